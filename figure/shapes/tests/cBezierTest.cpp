/*
 * Tests a cubic curve between two page points. MakeCurve builds the curve on a FakeFigurePage. The
 * tests then call HotOrNot to pick what a following MoveRelative drags, Redraw into a DrawLog, and
 * Save and Load through cBinaryFile. Control points are hot only after a Redraw done while the
 * curve is selected, so tests that drag a control redraw first. ExpectLinksKept checks the page's
 * links after each structural change.
 */
#include "figure/shapes/cBezier.h"

#include "figure/shapes/tests/LineCircleFixture.h"
#include "figure/shapes/tests/LinkInvariant.h"
#include "storage/cBinaryFile.h"

#include <gtest/gtest.h>

namespace figure {
namespace {

using testing::DrawLog;
using testing::FakeFigurePage;

// Holds the two end points and the curve together, so each test can move one and check the others.
struct Curve {
    std::shared_ptr<cPoint> start, end;
    std::shared_ptr<cBezier> curve;
};

// The page's new curve: points at (x, y) and (x, y + 70), the start an arrow head.
Curve MakeCurve(FakeFigurePage& page, int32_t x = 100, int32_t y = 100) {
    Curve c;
    c.start = page.NewPoint(x, y, 1);
    c.end = page.NewPoint(x, y + 70);
    c.curve = page.Add(std::make_shared<cBezier>());
    c.curve->Create(c.start, c.end, "Bezier3");
    return c;
}

// Sets the global ScreenDrawing for one scope and puts the earlier value back in the destructor,
// so an early return out of a test still restores it.
class ScreenIs {
public:
    explicit ScreenIs(bool value) : previous_(ScreenDrawing) { ScreenDrawing = value; }
    ~ScreenIs() { ScreenDrawing = previous_; }

private:
    bool previous_;
};

TEST(Bezier, NewCurveControlsMidHandleAndTangents) {
    FakeFigurePage page;
    const Curve c = MakeCurve(page);
    // With ends at (100, 100) and (100, 170), the mid handle (100, 135) is both the midpoint of
    // the ends and the midpoint of the two controls.
    EXPECT_EQ(c.curve->FirstControl(), (plat::Point{80, 110}));
    EXPECT_EQ(c.curve->SecondControl(), (plat::Point{120, 160}));
    EXPECT_EQ(c.curve->MidHandle(), (plat::Point{100, 135}));
    // The arrow at the start points from the first control point through the start.
    EXPECT_NEAR(c.start->Rotation, -0.4636476f, 1e-6);
    // From control (80, 110) to start (100, 100) is (20, -10) in screen units, and atan2(-10, 20)
    // = -0.4636. At the end, from (120, 160) to (100, 170) is (-20, 10), which gives π - 0.4636.
    EXPECT_NEAR(c.curve->GetTangent(100, 170).value_or(99), -0.4636476f + 3.1415927f, 1e-6);
    // A point that is neither end still gets a value, 0, not an empty result.
    EXPECT_EQ(c.curve->GetTangent(1, 2), 0.0f);
    // Create registers the curve by name for updates on the start, and as the tangent source of
    // the end.
    EXPECT_EQ(c.start->UpdateObjects.Item("Bezier3"), c.curve);
    EXPECT_EQ(c.end->TangentObject.lock(), c.curve);
    testing::ExpectLinksKept(page.objects);
}

TEST(Bezier, AnEndCarriesOnlyItsOwnControlPoint) {
    FakeFigurePage page;
    const Curve c = MakeCurve(page);
    // Moving the start by (10, 5) carries the first control from (80, 110) to (90, 115) and leaves
    // the second one where it was.
    c.start->MoveRelative(10, 5);
    EXPECT_EQ(c.curve->FirstControl(), (plat::Point{90, 115}));
    EXPECT_EQ(c.curve->SecondControl(), (plat::Point{120, 160}));
    // The first control dragged onto the start gives no direction: the marker stays; then
    // straight below the start: a quarter turn up the screen.
    c.curve->IsSelected = true;
    DrawLog log;
    c.curve->Redraw();
    // This hit needs the selected redraw above; it also sets the drag mode that MoveRelative then
    // uses.
    ASSERT_TRUE(c.curve->HotOrNot(90, 115));
    const float before = c.start->Rotation;
    c.curve->MoveRelative(20, -10);
    EXPECT_EQ(c.curve->FirstControl(), (plat::Point{110, 105}));
    EXPECT_FALSE(c.curve->GetTangent(110, 105).has_value());
    EXPECT_EQ(c.start->Rotation, before);
    // The control is now at (110, 125), with the start at (110, 105), so atan2(-20, 0) = -π/2.
    c.curve->MoveRelative(0, 20);
    EXPECT_NEAR(c.start->Rotation, -1.5707964f, 1e-6);
}

TEST(Bezier, HandlesAreHotWithinEightPixelsAndControlsOnlyWhenDrawnSelected) {
    FakeFigurePage page;
    const Curve c = MakeCurve(page);
    DrawLog log;
    c.curve->Redraw();
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // The mid handle at (100, 135); the first control point at (80, 110).
    const Case unselected[] = {{108, 135, false}, {107, 138, true}, {100, 127, false}, {80, 110, false}};
    for (const Case& k : unselected) EXPECT_EQ(c.curve->HotOrNot(k.x, k.y), k.hit) << k.x << "," << k.y;
    c.curve->IsSelected = true;
    EXPECT_FALSE(c.curve->HotOrNot(80, 110));  // not drawn selected yet
    c.curve->Redraw();
    EXPECT_TRUE(c.curve->HotOrNot(80, 110));
    // A hit also records which part a following drag moves.
    EXPECT_EQ(c.curve->DragMode(), cBezier::kDragFirstControl);
    // (125, 164) is (5, 4) away from the second control at (120, 160).
    EXPECT_TRUE(c.curve->HotOrNot(125, 164));
    EXPECT_EQ(c.curve->DragMode(), cBezier::kDragSecondControl);
}

TEST(Bezier, DragsMoveTheCurveOrOneControlPoint) {
    FakeFigurePage page;
    const Curve c = MakeCurve(page);
    c.curve->IsSelected = true;
    DrawLog log;
    c.curve->Redraw();
    ASSERT_TRUE(c.curve->HotOrNot(80, 110));
    // Only the first control moves: (80, 110) + (20, -30) = (100, 80). The start stays at x 100.
    c.curve->MoveRelative(20, -30);
    EXPECT_EQ(c.curve->FirstControl(), (plat::Point{100, 80}));
    EXPECT_NEAR(c.start->Rotation, 1.5707964f, 1e-6);  // the control is now straight above
    EXPECT_EQ(c.start->Left, 100);

    // The whole curve: unselected, unaligned ends move and their controls follow; an aligned
    // end stays.
    ASSERT_TRUE(c.curve->HotOrNot(c.curve->MidHandle().x, c.curve->MidHandle().y));
    c.end->IsAligned = true;
    // The start goes from 100 to 105 and its control from (100, 80) to (105, 85). The aligned end
    // and its control (120, 160) stay put.
    c.curve->MoveRelative(5, 5);
    EXPECT_EQ(c.start->Left, 105);
    EXPECT_EQ(c.curve->FirstControl(), (plat::Point{105, 85}));
    EXPECT_EQ(c.end->Left, 100);
    EXPECT_EQ(c.curve->SecondControl(), (plat::Point{120, 160}));
}

TEST(Bezier, RedrawsTheCurveWithItsHandlesOnlyOnTheScreen) {
    FakeFigurePage page;
    const Curve c = MakeCurve(page);
    {
        DrawLog log;
        c.curve->Redraw();
        // Only the mid handle is logged here (the curve itself is not).
        ASSERT_FALSE(log.items.empty());
        for (const auto& item : log.items) EXPECT_EQ(item.kind, "blit");
    }
    {
        // With ScreenDrawing off, Redraw logs nothing, not even the handle.
        ScreenIs recording(false);
        DrawLog log;
        c.curve->Redraw();
        EXPECT_TRUE(log.items.empty());
    }
    // An invisible curve logs nothing either.
    c.curve->IsVisible = false;
    DrawLog none;
    c.curve->Redraw();
    EXPECT_TRUE(none.items.empty());
}

TEST(Bezier, MergeDeleteAndRecord) {
    FakeFigurePage page;
    const Curve c = MakeCurve(page);
    const auto dropped = page.NewPoint(300, 300);
    // A point dropped on the end becomes the curve's end. It takes the end's place at x 100, and
    // the second control keeps its place.
    c.end->AddPoint(dropped);
    EXPECT_EQ(c.curve->EndPoint.lock(), dropped);
    EXPECT_EQ(dropped->Left, 100);
    EXPECT_EQ(c.curve->SecondControl(), (plat::Point{120, 160}));
    testing::ExpectLinksKept(page.objects);

    storage::cBinaryFile file;
    // Saving, loading into a fresh curve and saving again must give the same bytes.
    c.curve->Save(file);
    file.Reset();
    auto r = std::make_shared<cBezier>();
    ASSERT_TRUE(r->Load(file)) << r->LoadRefusal();
    EXPECT_EQ(r->FirstControl(), c.curve->FirstControl());
    EXPECT_EQ(r->SecondControl(), c.curve->SecondControl());
    EXPECT_EQ(r->MidHandle(), c.curve->MidHandle());
    storage::cBinaryFile again;
    r->Save(again);
    EXPECT_EQ(again.SaveToString(), file.SaveToString());

    // Delete removes the curve together with its start and the point now serving as its end.
    c.curve->Delete();
    EXPECT_FALSE(page.Holds("Bezier3"));
    EXPECT_FALSE(page.Holds(c.start->ObjName));
    EXPECT_FALSE(page.Holds(dropped->ObjName));
    testing::ExpectLinksKept(page.objects);
}

}  // namespace
}  // namespace figure
