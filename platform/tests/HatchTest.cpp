#include "platform/Hatch.h"

#include "platform/GdiTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace plat {
namespace {

double Length(const std::vector<HatchSegment>& segments) {
    double total = 0;
    for (const HatchSegment& s : segments) total += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
    return total;
}

TEST(Hatch, LinesInsideAPolygonFollowItsFillMode) {
    const std::vector<HatchPoint> square{{0.5, 0.5}, {15.5, 0.5}, {15.5, 15.5}, {0.5, 15.5}};
    std::vector<HatchPoint> twice = square;
    twice.insert(twice.end(), square.begin(), square.end());
    // A square with a square hole, drawn as one outline: the hole is walked the other way
    // round, so both fill modes leave it empty.
    const std::vector<HatchPoint> framed{{0.5, 0.5},   {31.5, 0.5},  {31.5, 31.5}, {0.5, 31.5}, {0.5, 0.5},
                                         {8.5, 8.5},   {8.5, 23.5},  {23.5, 23.5}, {23.5, 8.5}, {8.5, 8.5}};
    struct Case {
        std::string name;
        uint32_t hatch;
        std::vector<HatchPoint> polygon;
        int fillMode;
        size_t segments;
        double length;
    };
    const Case cases[] = {
        {"horizontal, one line at y = 8", kHsHorizontal, square, kAlternate, 1, 15},
        {"cross, a line each way", kHsCross, square, kAlternate, 2, 30},
        {"square walked twice, alternate: empty", kHsHorizontal, twice, kAlternate, 0, 0},
        {"square walked twice, winding: filled", kHsHorizontal, twice, kWinding, 1, 15},
        {"framed, rows 8, 16 and 24 cut by the hole", kHsHorizontal, framed, kAlternate, 4, 3 * 31 - 15},
        {"framed, winding leaves the hole too", kHsHorizontal, framed, kWinding, 4, 3 * 31 - 15},
        {"too few points", kHsCross, {{0, 0}, {10, 10}}, kAlternate, 0, 0},
        {"a point not finite", kHsCross, {{0, 0}, {NAN, 10}, {10, 0}}, kAlternate, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HatchSegment> lines = HatchInside(c.hatch, c.polygon, c.fillMode, {0, 0});
        EXPECT_EQ(lines.size(), c.segments);
        EXPECT_NEAR(Length(lines), c.length, 1e-9);
    }
}

TEST(Hatch, DiagonalsRunThroughThePatternsPixels) {
    // A pattern pixel (x, y), counted from the origin, lies on a forward line where x == y and
    // on a backward line where x + y == 7, modulo 8.
    const HatchPoint origin{3, -2};
    const std::vector<HatchPoint> triangle{{-20.3, -15.7}, {41.2, 3.3}, {-5.5, 37.9}};
    for (const uint32_t hatch : {uint32_t{kHsFDiagonal}, uint32_t{kHsBDiagonal}}) {
        SCOPED_TRACE(hatch);
        const std::vector<HatchSegment> lines = HatchInside(hatch, triangle, kAlternate, origin);
        ASSERT_GT(lines.size(), 5u);
        for (const HatchSegment& s : lines) {
            const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
            EXPECT_NEAR(std::abs(dx), std::abs(dy), 1e-9);
            const double u = s.a.x - origin.x, v = s.a.y - origin.y;
            const double key = hatch == kHsFDiagonal ? u - v : u + v - 7;
            EXPECT_NEAR(std::remainder(key, 8), 0, 1e-9);
            // Both ends lie on the triangle's outline, not short of it or past it.
            for (const HatchPoint& p : {s.a, s.b}) {
                double nearest = INFINITY;
                for (size_t i = 0; i < 3; ++i) {
                    const HatchPoint& e0 = triangle[i];
                    const HatchPoint& e1 = triangle[(i + 1) % 3];
                    const double cross = (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x);
                    nearest = std::min(nearest, std::abs(cross) / std::hypot(e1.x - e0.x, e1.y - e0.y));
                }
                EXPECT_LT(nearest, 1e-9);
            }
        }
    }
}

}  // namespace
}  // namespace plat
