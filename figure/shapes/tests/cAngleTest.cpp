/*
 * Tests cAngle, the mark drawn between two rays that meet at a vertex point. The tests cover which
 * of the two angles it marks, how each style is drawn through the logged arc calls, and how it is
 * hit. They also cover how it leaves the page, and how its record is written, read back and
 * refused when cut short or when the page scale is zero. Every case builds its three points and
 * the angle on a FakeFigurePage through MakeAngle. Coordinates are screen ones, so y grows
 * downwards and a ray at 90 degrees points up.
 */
#include "figure/shapes/cAngle.h"

#include "figure/shapes/tests/ArcLog.h"
#include "storage/cBinaryFile.h"
#include "platform/tests/PrefixSweep.h"
#include "platform/tests/ScopedValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace figure {
namespace {

using testing::ArcLog;
using testing::FakeFigurePage;

// The three points and the angle built on them, in the order Create takes them: A on the first
// ray, B the vertex, C on the second ray.
struct Marked {
    std::shared_ptr<cPoint> a, b, c;
    std::shared_ptr<cAngle> angle;
};

Marked MakeAngle(FakeFigurePage& page, plat::Point a, plat::Point b, plat::Point c) {
    Marked m{page.NewPoint(a.x, a.y), page.NewPoint(b.x, b.y), page.NewPoint(c.x, c.y), nullptr};
    m.angle = page.Add(std::make_shared<cAngle>());
    // The page counter gives each angle a unique name, so one page can hold the angles of all the
    // cases.
    m.angle->Create(m.a, m.b, m.c, "Angle" + std::to_string(++page.counter));
    return m;
}

TEST(Angle, MarksTheSmallerAngleWhicheverWayRound) {
    FakeFigurePage page;
    struct Case {
        plat::Point a, b, c;
        double start, theta;
        const char* text;
    };
    // Start is the screen angle, y taken upwards, of the ray that begins the smaller
    // counterclockwise sweep. A at (10, 10) lies at -45 degrees and C at (-10, 10) at -135
    // degrees, so the sweep starts on C at -2.3561945 and runs 90 degrees to A. In the last case C
    // is three times A, so the rays coincide and start is atan(10 / 30) = 0.3217506.
    const Case cases[] = {
        {{100, 0}, {0, 0}, {0, -100}, 0, 1.5707964, "Angle (90.0 deg)"},   // C straight above the vertex
        {{0, -100}, {0, 0}, {100, 0}, 0, 1.5707964, "Angle (90.0 deg)"},   // swapped
        {{100, 0}, {0, 0}, {-100, 0}, 0, 3.1415927, "Angle (180.0 deg)"},  // straight
        {{-100, 0}, {0, 0}, {0, 100}, 3.1415927, 1.5707964, "Angle (90.0 deg)"},
        {{10, 10}, {0, 0}, {-10, 10}, -2.3561945, 1.5707964, "Angle (90.0 deg)"},  // through 270 degrees
        {{50, 0}, {0, 0}, {50, 0}, 0, 0, "Angle (0.0 deg)"},  // rays that coincide
        {{30, -10}, {0, 0}, {90, -30}, 0.3217506, 0, "Angle (0.0 deg)"},
    };
    for (const Case& k : cases) {
        const Marked m = MakeAngle(page, k.a, k.b, k.c);
        EXPECT_NEAR(m.angle->Theta(), k.theta, 1e-5) << k.text;
        // Start angles are compared modulo a full turn, so -pi/2 and 3pi/2 count as equal.
        EXPECT_NEAR(std::remainder(m.angle->StartAngle() - k.start, 6.283185307), 0, 1e-5) << k.text;
        m.angle->MouseOver();
        // MouseOver shows the cursor hint and the angle in degrees to one decimal place.
        EXPECT_EQ(page.status, (std::vector<std::string>{"Select", k.text}));
    }
    // Moving a point re-marks the angle.
    const Marked m = MakeAngle(page, {100, 0}, {0, 0}, {0, -100});
    // The angle is on its vertex's update list, which is how moving a point reaches it.
    EXPECT_EQ(m.b->UpdateObjects.Item(m.angle->ObjName), m.angle);
    // C moves from (0, -100) to (-100, 0), opposite A, so the angle opens to 180 degrees while
    // radius and spacing keep their values.
    m.c->MoveRelative(-100, 100);
    EXPECT_NEAR(m.angle->Theta(), 3.1415927, 1e-5);
    EXPECT_EQ(m.angle->Radius, 29);
    EXPECT_EQ(m.angle->Spacing, 12);
}

TEST(Angle, CoincidingRaysDrawNothingAndAreNeverHit) {
    FakeFigurePage page;
    const Marked m = MakeAngle(page, {40, 0}, {0, 0}, {90, 0});
    ASSERT_EQ(m.angle->Theta(), 0);
    // Every style, the automatic one included, must draw nothing when theta is 0.
    for (int32_t style : {cAngle::kAutomatic, cAngle::kTicks, cAngle::kArcs, cAngle::kSquare}) {
        m.angle->Style = style;
        ArcLog log;
        m.angle->Redraw();
        EXPECT_TRUE(log.items.empty()) << "style " << style;
    }
    // Anywhere on the ring of radius 29, the rays' direction included.
    for (const plat::Point at : {plat::Point{29, 0}, plat::Point{0, 29}, plat::Point{-29, 0}, plat::Point{0, -29}})
        EXPECT_FALSE(m.angle->HotOrNot(at.x, at.y)) << at.x << "," << at.y;
    // Opened again, it is drawn and hit as before.
    m.c->Move(0, -90, nullptr);
    // (21, -21) is about 29.7 from the vertex, on the bisector of the new right angle, so the mark
    // is hit again.
    EXPECT_TRUE(m.angle->HotOrNot(21, -21));
}

TEST(Angle, RightAngleDrawsTheSquareUnderTheAutomaticStyle) {
    FakeFigurePage page;
    const Marked m = MakeAngle(page, {100, 0}, {0, 0}, {0, -100});
    EXPECT_EQ(m.angle->EffectiveStyle(), cAngle::kSquare);
    ArcLog log;
    m.angle->Redraw();
    // r = 29, d = round(20.5); the corner on the bisector at (20.5, -20.5).
    std::vector<std::pair<std::string, plat::Point>> drawn;
    // Only each call's kind and first point are compared.
    for (const auto& item : log.items) drawn.emplace_back(item.kind, item.points[0]);
    EXPECT_EQ(drawn, (std::vector<std::pair<std::string, plat::Point>>{
                         {"moveto", {21, -21}}, {"lineto", {21, 0}}, {"moveto", {21, -21}}, {"lineto", {0, -21}}}));

    // Just outside the tolerance it becomes an arc with a tick.
    m.c->Move(-6, -100, nullptr);
    EXPECT_EQ(m.angle->EffectiveStyle(), cAngle::kTicks);
}

TEST(Angle, TicksSpreadOverANarrowAngle) {
    FakeFigurePage page;
    // C at (955, -296) is about 1000 from the vertex, at atan(296 / 955), close to 0.3 radians
    // above A's ray.
    const Marked m = MakeAngle(page, {1000, 0}, {0, 0}, {955, -296});
    m.angle->Style = cAngle::kTicks;
    m.angle->AngleNumber = 3;
    m.angle->Radius = 290;
    m.angle->Update(nullptr);
    const double theta = m.angle->Theta();
    ASSERT_NEAR(theta, 0.3, 0.001);
    ArcLog log;
    m.angle->Redraw();
    // One arc, then an inner and an outer point for each of the three ticks.
    ASSERT_EQ(log.items.size(), 7u);
    EXPECT_EQ(log.items[0].kind, "arc");
    // The arc's box runs from -290 to 291, one past the radius on the right and bottom, and the
    // arc goes from A's point to C's.
    EXPECT_EQ(log.items[0].points,
              (std::vector<plat::Point>{{-290, -290}, {291, 291}, {1000, 0}, {955, -296}}));
    // Spacing 116: ticks from radius 232 to 348, a quarter of the angle apart.
    for (int i = 1; i <= 3; ++i) {
        const plat::Point inner = log.items[2 * i - 1].points[0], outer = log.items[2 * i].points[0];
        EXPECT_NEAR(std::hypot(inner.x, inner.y), 232, 1);
        EXPECT_NEAR(std::hypot(outer.x, outer.y), 348, 1);
        // Three ticks cut the angle into quarters, so tick i sits at i times theta over 4.
        EXPECT_NEAR(std::atan2(-outer.y, outer.x), i * theta / 4, 0.005) << i;
    }
}

TEST(Angle, ConcentricArcsAndHitTest) {
    FakeFigurePage page;
    const Marked m = MakeAngle(page, {100, 0}, {0, 0}, {0, -100});
    m.angle->Style = cAngle::kArcs;
    m.angle->AngleNumber = 3;
    ArcLog log;
    m.angle->Redraw();
    ASSERT_EQ(log.items.size(), 3u);
    // The arcs are spaced 12 apart from radius 29, so the third has radius 29 + 2 * 12 = 53 and
    // its box starts at (-53, -53).
    EXPECT_EQ(log.items[2].points[0], (plat::Point{-53, -53}));
    EXPECT_EQ(log.items[2].points[2], (plat::Point{100, 0}));
    // A count beyond what the record holds draws no more than it holds.
    m.angle->AngleNumber = 1 << 30;
    log.items.clear();
    m.angle->Redraw();
    // The count is capped at 255, the largest value of the single byte it is stored in.
    EXPECT_EQ(log.items.size(), 255u);

    struct Case {
        int32_t x, y;
        bool hit;
    };
    // (20, -20) is 28.3 out, inside the marked quadrant. (20, 20) and (-20, -20) are at that
    // distance but outside it, and (33, -1) is too far from radius 29. The vertex and INT32_MIN
    // miss, the latter without overflow.
    const Case cases[] = {{20, -20, true}, {20, 20, false}, {-20, -20, false}, {29, -1, true},
                          {33, -1, false}, {0, 0, false},   {INT32_MIN, 0, false}};
    for (const Case& k : cases) EXPECT_EQ(m.angle->HotOrNot(k.x, k.y), k.hit) << k.x << "," << k.y;
    // An angle takes no dropped points, not even one of its own.
    EXPECT_FALSE(m.angle->CheckDrop(20, -20, m.a));
}

TEST(Angle, DeleteLeavesItsPointsOnThePage) {
    FakeFigurePage page;
    const Marked m = MakeAngle(page, {100, 0}, {0, 0}, {0, -100});
    // Deleting the angle removes only the angle: its points stay on the page, unlinked from it,
    // and its link to A is cleared.
    m.angle->Delete();
    EXPECT_FALSE(page.Holds(m.angle->ObjName));
    for (const auto& p : {m.a, m.b, m.c}) {
        EXPECT_TRUE(page.Holds(p->ObjName));
        EXPECT_FALSE(p->UpdateObjects.Contains(m.angle->ObjName));
    }
    EXPECT_FALSE(m.angle->PointA.lock());

    const Marked n = MakeAngle(page, {100, 0}, {0, 0}, {0, -100});
    const auto other = page.NewPoint(5, 5);
    // ReplacePoint swaps only the link that held the old point, leaving A as it was.
    n.angle->ReplacePoint(n.b, other);
    EXPECT_EQ(n.angle->PointB.lock(), other);
    EXPECT_EQ(n.angle->PointA.lock(), n.a);
}

TEST(Angle, RecordRoundTripsAndDamagedRecordsAreRefused) {
    FakeFigurePage page;
    const Marked m = MakeAngle(page, {100, 0}, {0, 0}, {0, -100});
    cAngle& g = *m.angle;
    g.LockLevel = 1;
    g.PenStyle = 2;
    g.PenWidth = 3;
    g.PenColor = 0x010203;
    g.Style = 2;
    g.AngleNumber = 4;
    storage::cBinaryFile file;
    g.Save(file);
    // Offset past the name with its length byte, fields of 1, 1, 1, 2 and 4 bytes, the style byte,
    // two 4-byte fields and the one-byte count.
    const size_t reservedAt = 1 + g.ObjName.size() + 1 + 1 + 1 + 2 + 4 + 1 + 4 + 4 + 1;
    // The record ends with 19 more bytes and the three point names, each a length byte and text;
    // sizing all three from A's name needs the names to be of equal length.
    ASSERT_EQ(file.BufferSize(), reservedAt + 19 + 3 * (1 + m.a->ObjName.size()));
    file.Reset();
    file.SkipBytes(static_cast<int32_t>(reservedAt - 9));
    // Radius 29 and spacing 12 are stored multiplied by the page scale of 26.
    EXPECT_EQ(file.GetInt(4), 29 * 26);
    EXPECT_EQ(file.GetInt(4), 12 * 26);
    EXPECT_EQ(file.GetInt(1), 4);

    cAngle r;
    file.Reset();
    ASSERT_TRUE(r.Load(file));
    // Load must consume the whole record, leaving no bytes over.
    EXPECT_EQ(file.Position(), file.BufferSize());
    EXPECT_EQ(r.ObjName, g.ObjName);
    EXPECT_EQ(r.LockLevel, 1);
    EXPECT_EQ(r.PenStyle, 2);
    EXPECT_EQ(r.PenWidth, 3);
    EXPECT_EQ(r.PenColor, 0x010203u);
    EXPECT_EQ(r.Style, 2);
    EXPECT_EQ(r.Radius, 29);
    EXPECT_EQ(r.Spacing, 12);
    EXPECT_EQ(r.AngleNumber, 4);
    EXPECT_EQ(r.PointA.lock(), m.a);
    EXPECT_EQ(r.PointB.lock(), m.b);
    EXPECT_EQ(r.PointC.lock(), m.c);
    storage::cBinaryFile again;
    r.Save(again);
    EXPECT_EQ(again.SaveToString(), file.SaveToString());

    const std::string bytes = file.SaveToString();
    // Every shorter prefix must be refused and leave the object as it was: the radius set
    // beforehand stays 5 and no point gets linked.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        bytes,
        [](storage::cBinaryFile& cut) {
            cAngle s;
            s.Radius = 5;
            EXPECT_FALSE(s.Load(cut));
            EXPECT_EQ(s.Radius, 5);
            EXPECT_FALSE(s.PointA.lock());
        },
        {.keepSpareZero = true});
    // With the global Scale set to 0 for this scope, even the whole record is refused.
    const plat::test::ScopedValue<int32_t> unscaled(Scale, 0);
    storage::cBinaryFile noScale;
    noScale.LoadFromString(bytes);
    cAngle s;
    EXPECT_FALSE(s.Load(noScale));
}

}  // namespace
}  // namespace figure
