/*
 * Tests a circle drawn around a centre point, with a resize handle on its right and points that
 * can be attached to its ring. MakeCircle adds a centre point and a circle to a FakeFigurePage.
 * HotOrNot picks the handle (mode 1) or the ring (mode 2), and MoveRelative then resizes or moves
 * the circle. Attached points keep their direction from the centre in PositionX and PositionY,
 * measured in radius units. Other tests cover sliding an attached point, constraint cycles through
 * the centre, tangents, drawing into a DrawLog, deletion that spares shared centres, and saving
 * and loading through cBinaryFile.
 */
#include "figure/shapes/cCircle.h"

#include "figure/shapes/tests/LineCircleFixture.h"
#include "figure/shapes/tests/LinkInvariant.h"
#include "storage/cBinaryFile.h"
#include "figure/shapes/cLine.h"
#include "platform/tests/PrefixSweep.h"
#include "platform/tests/ScopedValue.h"

#include <gtest/gtest.h>

namespace figure {
namespace {

using testing::DrawLog;
using testing::FakeFigurePage;

// Creates the centre point first, then the circle around it under a numbered name.
std::shared_ptr<cCircle> MakeCircle(FakeFigurePage& page, int32_t x, int32_t y, int32_t radius = 30) {
    const auto centre = page.NewPoint(x, y);
    const auto circle = page.Add(std::make_shared<cCircle>());
    circle->Create(centre, radius, "Circle" + std::to_string(++page.counter));
    return circle;
}

TEST(Circle, CreateRegistersWithTheCentreOnly) {
    FakeFigurePage page;
    const auto c = MakeCircle(page, 100, 80);
    const auto centre = c->Center();
    ASSERT_TRUE(centre);
    EXPECT_EQ(c->Left, 100);
    EXPECT_EQ(c->Top, 80);
    EXPECT_EQ(c->Radius, 30);
    EXPECT_EQ(centre->UpdateObjects.Item(c->ObjName), c);
    // The centre updates the circle but gets no tangent from it.
    EXPECT_TRUE(centre->TangentObject.expired());
}

TEST(Circle, HitTestPrefersTheHandleThenTheRing) {
    FakeFigurePage page;
    const auto c = MakeCircle(page, 100, 100);  // handle at (130, 100)
    struct Case {
        int32_t x, y;
        bool hit;
        int32_t mode;
    };
    // The handle hits within 7 on each axis, so (137, 107) hits. The ring hits when the rounded
    // distance from the centre differs from the radius by at most 3: 33 hits, while 34 and 26
    // miss. Every miss resets the drag mode to 0.
    const Case cases[] = {
        {130, 100, true, 1}, {137, 107, true, 1}, {122, 100, false, 0}, {123, 93, true, 1},
        {138, 100, false, 0},                                          // past the handle, off the ring
        {70, 100, true, 2},  {67, 100, true, 2},  {66, 100, false, 0},  // rounded distance 34 is out
        {74, 100, false, 0}, {100, 133, true, 2}, {100, 100, false, 0}, {INT32_MIN, INT32_MIN, false, 0},
    };
    const auto free = page.NewPoint(0, 0);
    for (const Case& c2 : cases) {
        EXPECT_EQ(c->HotOrNot(c2.x, c2.y), c2.hit) << c2.x << "," << c2.y;
        EXPECT_EQ(c->DragMode(), c2.mode) << c2.x << "," << c2.y;
    }
    // CheckDrop uses the same ring band.
    EXPECT_TRUE(c->CheckDrop(67, 100, free));
    EXPECT_FALSE(c->CheckDrop(66, 100, free));
}

TEST(Circle, ResizeKeepsAttachedPointsOnTheirRaysAndStopsAtTen) {
    FakeFigurePage page;
    const auto c = MakeCircle(page, 100, 100);
    const auto top = page.NewPoint(100, 50);
    const auto diagonal = page.NewPoint(130, 130);
    // An attached point is projected onto the ring, so (100, 50) lands on (100, 70). Its position
    // is its offset over the radius: (70 - 100) / 30 = -1.
    c->AddPoint(top);
    c->AddPoint(diagonal);
    EXPECT_EQ(top->ConstraintObject.lock(), c);
    EXPECT_EQ(top->TangentObject.lock(), c);
    EXPECT_EQ(top->Top, 70);
    EXPECT_FLOAT_EQ(top->PositionY, -1);
    // Rounded distance 42: (130 - 100) * 30 / 42 = 21.43.
    EXPECT_EQ(diagonal->Left, 121);
    EXPECT_EQ(diagonal->Top, 121);
    // PositionX is (121 - 100) / 30 = 0.7.
    EXPECT_FLOAT_EQ(diagonal->PositionX, 0.7f);

    ASSERT_TRUE(c->HotOrNot(130, 100));
    c->MouseOver();
    EXPECT_EQ(page.status[0], "Resize");
    // A handle drag resizes by its horizontal part only: 30 + 30 = 60, and the 99 down is ignored.
    // Attached points scale with it: the top goes to 100 - 60 = 40 and the diagonal to 100 + 0.7 *
    // 60 = 142.
    c->MoveRelative(30, 99);
    EXPECT_EQ(c->Radius, 60);
    EXPECT_EQ(top->Top, 40);
    EXPECT_EQ(diagonal->Left, 142);
    EXPECT_EQ(diagonal->Top, 142);

    // 25 to the left of a radius of 30 stops at 10.
    c->Radius = 30;
    c->MoveRelative(-25, 0);
    EXPECT_EQ(c->Radius, 10);
    // The top point follows to 100 - 10.
    EXPECT_EQ(top->Top, 90);
}

TEST(Circle, RingDragMovesTheCentreUnlessItIsAlignedOrSelected) {
    FakeFigurePage page;
    const auto c = MakeCircle(page, 100, 100);
    const auto p = page.NewPoint(100, 130);
    c->AddPoint(p);
    ASSERT_TRUE(c->HotOrNot(70, 100));
    c->MouseOver();
    EXPECT_EQ(page.status, (std::vector<std::string>{"Select", "Circle (Radius = 0.8 cm)"}));
    // A ring drag moves the centre by (10, -5), and the attached point follows from (100, 130) to
    // (110, 125).
    c->MoveRelative(10, -5);
    EXPECT_EQ(c->Center()->Left, 110);
    EXPECT_EQ(c->Left, 110);
    EXPECT_EQ(c->Top, 95);
    EXPECT_EQ(p->Left, 110);
    EXPECT_EQ(p->Top, 125);

    // With the centre aligned, the whole circle stays in place.
    c->Center()->IsAligned = true;
    c->MoveRelative(10, 10);
    EXPECT_EQ(c->Left, 110);
    c->Center()->IsAligned = false;
    // With the centre selected, a drag by (10, 10) on the handle at (140, 95) leaves the radius at
    // 30.
    c->Center()->IsSelected = true;
    ASSERT_TRUE(c->HotOrNot(140, 95));
    c->MoveRelative(10, 10);
    EXPECT_EQ(c->Radius, 30);
}

TEST(Circle, DraggedAttachedPointSlidesAlongTheRing) {
    FakeFigurePage page;
    const auto c = MakeCircle(page, 0, 0, 50);
    const auto p = page.NewPoint(50, 0);
    c->AddPoint(p);
    p->MoveRelative(0, 200);  // towards (50, 200): rounded distance 206
    // Towards (50, 200), at rounded distance 206: 50 * 50 / 206 rounds to 12 and 200 * 50 / 206
    // rounds to 49.
    EXPECT_EQ(p->Left, 12);
    EXPECT_EQ(p->Top, 49);
    // Onto the centre: no direction there, so it keeps the one it had.
    p->Move(0, 0, p.get());
    EXPECT_EQ(p->Left, 12);
    EXPECT_EQ(p->Top, 49);
    // The kept direction is 12 / 50 = 0.24 in radius units.
    EXPECT_FLOAT_EQ(p->PositionX, 0.24f);
}

TEST(Circle, RefusesItsOwnCentreAndFreesACentreHungOnItself) {
    FakeFigurePage page;
    const auto c = MakeCircle(page, 100, 100);
    const auto centre = c->Center();
    // Its own centre is no drop target and is not taken: the centre stays the centre.
    centre->Move(128, 101, nullptr);
    EXPECT_FALSE(c->CheckDrop(128, 101, centre));
    c->AddPoint(centre);
    EXPECT_TRUE(centre->ConstraintObject.expired());
    EXPECT_TRUE(c->AttachedPoints().empty());
    EXPECT_EQ(centre->Left, 128);
    EXPECT_EQ(centre->Top, 101);
    EXPECT_EQ(c->Left, 128);
    EXPECT_EQ(c->Top, 101);
    testing::ExpectLinksKept(page.objects);
    // The centre goes back to (100, 100) before the longer cycle is built.
    centre->Move(100, 100, nullptr);

    // A longer cycle: the centre slides on a line whose end is attached to the circle.
    const auto end = page.NewPoint(200, 200);
    const auto far = page.NewPoint(300, 300);
    const auto line = page.Add(std::make_shared<cLine>());
    line->Create(far, end, "Line50");
    c->AddPoint(end);
    line->AddPoint(centre);
    // The line now constrains the circle's own centre, while the circle constrains the line's end.
    EXPECT_EQ(centre->ConstraintObject.lock(), line);
    // The drag runs centre -> circle -> end -> line -> centre -> circle again, which frees the centre.
    centre->MoveRelative(5, 5);
    EXPECT_TRUE(centre->ConstraintObject.expired());
    EXPECT_EQ(line->AttachedPoints().size(), 0u);
    EXPECT_EQ(end->ConstraintObject.lock(), c);
    testing::ExpectLinksKept(page.objects);
}

TEST(Circle, TangentRunsClockwiseOnTheScreen) {
    FakeFigurePage page;
    const auto c = MakeCircle(page, 100, 100);
    struct Case {
        int32_t x, y;
        float angle;
    };
    // Angles start at 0 straight up the screen and run through π/2 at the right, π below and 3π/2
    // at the left. The centre itself gives π/2.
    const Case cases[] = {{130, 100, 1.5707964f}, {100, 130, 3.1415927f}, {70, 100, 4.712389f},
                          {100, 70, 0},           {100, 100, 1.5707964f}, {130, 130, 2.3561945f}};
    for (const Case& k : cases) EXPECT_NEAR(c->GetTangent(k.x, k.y).value_or(99), k.angle, 1e-6) << k.x << "," << k.y;
}

TEST(Circle, RedrawsRingFillAndHandle) {
    FakeFigurePage page;
    const auto c = MakeCircle(page, 50, 40, 20);
    c->PenColor = 0x00FF00;
    c->PenWidth = 2;
    DrawLog log;
    c->Redraw();
    ASSERT_EQ(log.items.size(), 1u);
    // The box runs from the centre minus the radius to the centre plus the radius plus one: (30,
    // 20) to (71, 61).
    EXPECT_EQ(log.items[0].points, (std::vector<plat::Point>{{30, 20}, {71, 61}}));
    EXPECT_EQ(log.items[0].pen, 0x00FF00u);
    EXPECT_EQ(log.items[0].penWidth, 2);
    EXPECT_EQ(log.items[0].brushStyle, plat::kBsNull);  // no fill even on a fresh context

    c->FillStyle = 1;
    c->FillColor = 0xABCDEF;
    // Selected but invisible: the ring is drawn with pen 255 and the solid fill, then the handle
    // at (70, 40) is blitted 9 up and left of its place.
    c->IsSelected = true;
    c->IsVisible = false;
    c->Redraw();
    ASSERT_GE(log.items.size(), 3u);
    EXPECT_EQ(log.items[1].pen, 255u);
    EXPECT_EQ(log.items[1].brushStyle, plat::kBsSolid);
    EXPECT_EQ(log.items[1].brush, 0xABCDEFu);
    EXPECT_EQ(log.items[2].kind, "blit");
    EXPECT_EQ(log.items[2].points[0], (plat::Point{70 - 9, 40 - 9}));

    // Deselected while invisible, nothing more is drawn.
    c->IsSelected = false;
    const size_t drawn = log.items.size();
    c->Redraw();
    EXPECT_EQ(log.items.size(), drawn);
}

TEST(Circle, DeleteReleasesCentreAndAttachedPoints) {
    FakeFigurePage page;
    const auto c = MakeCircle(page, 100, 100);
    const auto centre = c->Center();
    const auto p = page.NewPoint(100, 130);
    c->AddPoint(p);
    // keeper shares nothing and must survive both deletions, while shared uses the same centre as
    // c.
    const auto keeper = MakeCircle(page, 0, 0);
    const auto shared = page.Add(std::make_shared<cCircle>());
    shared->Create(centre, 40, "Circle99");
    // Deleting c removes it and its attached point. The centre stays on the page while shared
    // still uses it.
    c->Delete();
    EXPECT_FALSE(page.Holds(c->ObjName));
    EXPECT_FALSE(page.Holds(p->ObjName));
    EXPECT_TRUE(p->ConstraintObject.expired());
    EXPECT_TRUE(page.Holds(centre->ObjName));  // still the centre of another circle
    EXPECT_FALSE(centre->UpdateObjects.Contains(c->ObjName));

    // The last circle on the centre takes the centre with it.
    shared->Delete();
    EXPECT_FALSE(page.Holds(centre->ObjName));
    EXPECT_TRUE(page.Holds(keeper->ObjName));
}

TEST(Circle, RecordRoundTripsAndDamagedRecordsAreRefused) {
    FakeFigurePage page;
    const auto c = MakeCircle(page, 100, 100, 31);
    const auto p = page.NewPoint(100, 130);
    c->AddPoint(p);
    c->LockLevel = 1;
    c->PenStyle = 3;
    c->PenWidth = 4;
    c->PenColor = 0x010203;
    c->FillStyle = 7;
    c->FillColor = 0x0A0B0C;
    storage::cBinaryFile file;
    c->Save(file);
    // The offset of the radius field: the name's length plus the fixed-width fields stored before
    // it.
    const size_t radiusAt = 1 + c->ObjName.size() + 1 + 1 + 1 + 2 + 4 + 1 + 4;
    ASSERT_EQ(file.BufferSize(), radiusAt + 4 + 1 + c->Center()->ObjName.size() + 2 + 1 + p->ObjName.size() + 20);
    file.Reset();
    file.SkipBytes(static_cast<int32_t>(radiusAt));
    // The radius is stored as pixels times Scale, here 31 * 26.
    EXPECT_EQ(file.GetInt(4), 31 * 26);

    auto r = std::make_shared<cCircle>();
    file.Reset();
    ASSERT_TRUE(r->Load(file));
    EXPECT_EQ(file.Position(), file.BufferSize());
    EXPECT_EQ(r->ObjName, c->ObjName);
    EXPECT_EQ(r->LockLevel, 1);
    EXPECT_EQ(r->PenStyle, 3);
    EXPECT_EQ(r->PenWidth, 4);
    EXPECT_EQ(r->PenColor, 0x010203u);
    EXPECT_EQ(r->FillStyle, 7);
    EXPECT_EQ(r->FillColor, 0x0A0B0Cu);
    EXPECT_EQ(r->Radius, 31);
    // Load resolves the centre and the attached points to the same point objects that the original
    // uses.
    EXPECT_EQ(r->Center(), c->Center());
    EXPECT_EQ(r->AttachedPoints(), c->AttachedPoints());
    storage::cBinaryFile again;
    r->Save(again);
    EXPECT_EQ(again.SaveToString(), file.SaveToString());

    const std::string bytes = file.SaveToString();
    // Each truncated prefix is refused without touching the radius or setting a centre.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        bytes,
        [](storage::cBinaryFile& cut) {
            cCircle s;
            s.Radius = 5;
            EXPECT_FALSE(s.Load(cut));
            EXPECT_EQ(s.Radius, 5);
            EXPECT_FALSE(s.Center());
        },
        {.keepSpareZero = true});
    // With Scale at 0, the whole record is refused. ScopedValue puts Scale back afterwards.
    const plat::test::ScopedValue<int32_t> unscaled(Scale, 0);
    storage::cBinaryFile noScale;
    noScale.LoadFromString(bytes);
    cCircle s;
    EXPECT_FALSE(s.Load(noScale));
}

}  // namespace
}  // namespace figure
