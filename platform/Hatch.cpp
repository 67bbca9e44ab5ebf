#include "platform/Hatch.h"

#include "platform/GdiTypes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace plat {

std::vector<HatchSegment> HatchLines(uint32_t hatch, double left, double top, double right, double bottom,
                                     HatchPoint origin) {
    std::vector<HatchSegment> lines;
    if (!(right >= left) || !(bottom >= top)) return lines;
    left -= 1, right += 1, top -= 1, bottom += 1;
    // Every value v = base + 8k with lo <= v <= hi.
    auto each = [](double base, double lo, double hi, auto&& add) {
        for (double k = std::ceil((lo - base) / 8); base + 8 * k <= hi; ++k) add(base + 8 * k);
    };
    const bool horizontal = hatch == kHsHorizontal || hatch == kHsCross;
    const bool vertical = hatch == kHsVertical || hatch == kHsCross;
    const bool forward = hatch == kHsFDiagonal || hatch == kHsDiagCross;
    const bool backward = hatch == kHsBDiagonal || hatch == kHsDiagCross;
    if (horizontal) each(origin.y, top, bottom, [&](double y) { lines.push_back({{left, y}, {right, y}}); });
    if (vertical) each(origin.x, left, right, [&](double x) { lines.push_back({{x, top}, {x, bottom}}); });
    // The pattern's forward diagonal is its pixels with x == y, the backward one those with
    // x + y == 7, counted from the origin.
    if (forward)
        each(origin.x - origin.y, left - bottom, right - top,
             [&](double c) { lines.push_back({{left, left - c}, {right, right - c}}); });
    if (backward)
        each(origin.x + origin.y + 7, left + top, right + bottom,
             [&](double c) { lines.push_back({{left, c - left}, {right, c - right}}); });
    return lines;
}

std::vector<HatchSegment> HatchInside(uint32_t hatch, std::span<const HatchPoint> polygon, int fillMode,
                                      HatchPoint origin) {
    std::vector<HatchSegment> inside;
    if (polygon.size() < 3) return inside;
    double left = polygon[0].x, right = left, top = polygon[0].y, bottom = top;
    for (const HatchPoint& p : polygon) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return inside;
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    struct Crossing {
        double t;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (const HatchSegment& line : HatchLines(hatch, left, top, right, bottom, origin)) {
        // Where each edge crosses the line, as a fraction along it, and from which side: an
        // edge counts from the side it starts on, half-open, so a vertex on the line counts once.
        const double dx = line.b.x - line.a.x, dy = line.b.y - line.a.y;
        auto side = [&](const HatchPoint& p) { return dx * (p.y - line.a.y) - dy * (p.x - line.a.x); };
        crossings.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const HatchPoint& p = polygon[i];
            const HatchPoint& q = polygon[(i + 1) % polygon.size()];
            const double sp = side(p), sq = side(q);
            if ((sp < 0) == (sq < 0)) continue;
            const double u = sp / (sp - sq);
            const double x = p.x + (q.x - p.x) * u, y = p.y + (q.y - p.y) * u;
            const double t = std::abs(dx) >= std::abs(dy) ? (x - line.a.x) / dx : (y - line.a.y) / dy;
            crossings.push_back({t, sp < 0 ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.t < r.t; });
        int winding = 0;
        size_t count = 0;
        std::optional<double> start;
        std::optional<std::pair<double, double>> last;  // the last piece of this line, [t0, t1]
        for (const Crossing& c : crossings) {
            winding += c.direction;
            ++count;
            const bool filled = fillMode == kWinding ? winding != 0 : count % 2 == 1;
            if (filled && !start) {
                // An outline that leaves and comes back at one point (a seam walked both ways)
                // does not break the line there.
                if (last && last->second == c.t) {
                    start = last->first;
                    inside.pop_back();
                    last.reset();
                } else {
                    start = c.t;
                }
            } else if (!filled && start) {
                if (c.t > *start) {
                    inside.push_back({{line.a.x + dx * *start, line.a.y + dy * *start},
                                      {line.a.x + dx * c.t, line.a.y + dy * c.t}});
                    last = {*start, c.t};
                }
                start.reset();
            }
        }
    }
    return inside;
}

}  // namespace plat
