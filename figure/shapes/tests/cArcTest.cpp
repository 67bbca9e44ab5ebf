/*
 * Tests cArc, a circle arc about a centre point that runs from a start point to an end point,
 * built through MakeArc on a FakeFigurePage. Create links the three points and places a handle,
 * and the hit test follows the arc's angular range. End points and attached points stay on the
 * circle as they or the arc move, and a resize carries every point with the radius. A point chain
 * that would loop through the centre is broken, and drawing goes through the logged arc calls.
 * Delete frees points nothing else uses, and the record round-trips while damaged copies are
 * refused.
 */
#include "figure/shapes/cArc.h"

#include "figure/shapes/tests/ArcLog.h"
#include "storage/cBinaryFile.h"
#include "figure/shapes/cLine.h"
#include "platform/tests/PrefixSweep.h"
#include "platform/tests/ScopedValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace figure {
namespace {

using testing::ArcLog;
using testing::FakeFigurePage;

// The arc the page makes: a half circle on the right of the centre.
std::shared_ptr<cArc> MakeArc(FakeFigurePage& page, int32_t x, int32_t y, int32_t radius = 30) {
    const auto centre = page.NewPoint(x, y);
    const auto start = page.NewPoint(x, y + radius);
    const auto end = page.NewPoint(x, y - radius);
    const auto arc = page.Add(std::make_shared<cArc>());
    // The radius is passed to Create apart from the points, which sit exactly that far below and
    // above the centre on screen.
    arc->Create(centre, start, end, radius, "Arc" + std::to_string(++page.counter));
    return arc;
}

TEST(Arc, CreateAttachesItsEndPointsAndPlacesTheHandle) {
    FakeFigurePage page;
    const auto a = MakeArc(page, 100, 100);
    const auto s = a->StartPoint(), e = a->EndPoint();
    ASSERT_TRUE(s && e && a->Center());
    EXPECT_EQ(a->Left, 100);
    EXPECT_EQ(a->Top, 100);
    EXPECT_EQ(a->Layer, 2);
    for (const auto& p : {s, e, a->Center()}) EXPECT_EQ(p->UpdateObjects.Item(a->ObjName), a);
    EXPECT_EQ(s->ConstraintObject.lock(), a);
    // The end point's tangent link, not its constraint link, names the arc.
    EXPECT_EQ(e->TangentObject.lock(), a);
    EXPECT_TRUE(a->Center()->ConstraintObject.expired());
    // Positions are kept as offsets divided by the radius: the start, 30 below the centre, gives 1
    // and the end gives -1.
    EXPECT_FLOAT_EQ(s->PositionY, 1);
    EXPECT_FLOAT_EQ(e->PositionY, -1);
    // Centre on the chord: the handle sits at the right end of the horizontal diameter.
    EXPECT_EQ(a->HandleX(), 130);
    EXPECT_EQ(a->HandleY(), 100);
    a->MouseOver();
    EXPECT_EQ(page.status, (std::vector<std::string>{"Select", "Arc (Radius = 0.8 cm)"}));
}

TEST(Arc, HitTestFollowsTheAngularRange) {
    FakeFigurePage page;
    // Start at 240 degrees, end at 60 degrees about the centre (y up): the arc passes angle 0.
    const auto centre = page.NewPoint(200, 200);
    const auto start = page.NewPoint(175, 243);
    const auto end = page.NewPoint(225, 157);
    const auto a = page.Add(std::make_shared<cArc>());
    a->Create(centre, start, end, 50, "Arc1");
    ASSERT_EQ(a->HandleX(), 250);
    struct Case {
        int32_t x, y;
        bool hit;
        // Drag mode after the test: 1 on the resize handle, 2 on the arc, 0 on a miss.
        int32_t mode;
    };
    const Case cases[] = {
        {250, 200, true, 1},   // 0 degrees, on the handle
        {249, 209, true, 2},   // just below 0 degrees, clear of the handle
        {200, 250, true, 2},   // 270 degrees
        {150, 200, false, 2},  // 180 degrees: on the ring, outside the arc
        {175, 157, false, 2},  // 120 degrees
        {200, 200, false, 0},  {146, 200, false, 0}, {INT32_MIN, INT32_MAX, false, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(a->HotOrNot(k.x, k.y), k.hit) << k.x << "," << k.y;
        EXPECT_EQ(a->DragMode(), k.mode) << k.x << "," << k.y;
    }
    // A point can still be dropped on the missing part of the circle.
    const auto free = page.NewPoint(140, 200);
    // CheckDrop accepts any point of the circle, and AddPoint then pulls the point at (140, 200),
    // 60 out, in to (150, 200) on it.
    EXPECT_TRUE(a->CheckDrop(150, 200, free));
    a->AddPoint(free);
    EXPECT_EQ(free->ConstraintObject.lock(), a);
    EXPECT_EQ(free->Left, 150);
    EXPECT_EQ(free->Top, 200);
}

TEST(Arc, DraggedEndPointSlidesOnTheCircleAlone) {
    FakeFigurePage page;
    const auto a = MakeArc(page, 100, 100);
    const auto s = a->StartPoint(), e = a->EndPoint();
    // Distance from the centre is hypot(40, 30) = 50, scaled to the radius 30: 100 + 40 * 30 / 50
    // = 124 and 100 + 30 * 30 / 50 = 118. Only the dragged end moves.
    s->MoveRelative(40, 0);  // towards (140, 130): distance 50
    EXPECT_EQ(s->Left, 124);
    EXPECT_EQ(s->Top, 118);
    EXPECT_EQ(e->Left, 100);
    EXPECT_EQ(e->Top, 70);
    EXPECT_EQ(a->Center()->Left, 100);
    // Onto the centre: no direction there, so it keeps the one it had.
    s->Move(100, 100, s.get());
    EXPECT_EQ(s->Left, 124);
    EXPECT_EQ(s->Top, 118);

    // Its own points cannot be attached a second time.
    for (const auto& p : {a->Center(), s, e}) a->AddPoint(p);
    EXPECT_EQ(a->AttachedPoints(), (std::vector<std::shared_ptr<cPoint>>{s, e}));
    EXPECT_TRUE(a->Center()->ConstraintObject.expired());
}

TEST(Arc, PointDroppedOnAnEndPointTakesItsPlace) {
    FakeFigurePage page;
    const auto a = MakeArc(page, 100, 100);
    const auto e = a->EndPoint();
    const auto q = page.NewPoint(0, 0);
    // Adding a point to an end point makes it the arc's new end: q takes e's place at (100, 70)
    // and e leaves the page.
    e->AddPoint(q);
    EXPECT_EQ(a->EndPoint(), q);
    EXPECT_FALSE(page.Holds(e->ObjName));
    EXPECT_EQ(q->ConstraintObject.lock(), a);
    EXPECT_EQ(q->Left, 100);
    EXPECT_EQ(q->Top, 70);
    // Rounded distance 42: 100 + 30 * 30 / 42 and 100 - 30 * 30 / 42 round to 121 and 79.
    q->MoveRelative(30, 0);  // towards (130, 70): rounded distance 42
    EXPECT_EQ(q->Left, 121);
    EXPECT_EQ(q->Top, 79);
}

TEST(Arc, ResizeAndMoveCarryEveryPoint) {
    FakeFigurePage page;
    const auto a = MakeArc(page, 100, 100);
    const auto p = page.NewPoint(60, 100);
    a->AddPoint(p);
    // The point at (60, 100), 40 from the centre, is pulled onto the circle at 30, so x becomes
    // 70.
    EXPECT_EQ(p->Left, 70);

    // (121, 79) lies on the ring, away from the handle, so this drag moves the whole arc.
    ASSERT_TRUE(a->HotOrNot(121, 79));
    EXPECT_EQ(a->DragMode(), 2);
    a->MoveRelative(10, 5);
    EXPECT_EQ(a->Left, 110);
    EXPECT_EQ(a->Top, 105);
    EXPECT_EQ(a->StartPoint()->Left, 110);
    EXPECT_EQ(a->StartPoint()->Top, 135);
    // The attached point moves with the arc by the same (10, 5).
    EXPECT_EQ(p->Left, 80);
    EXPECT_EQ(p->Top, 105);
    a->Center()->IsAligned = true;
    a->MoveRelative(10, 10);
    // While the centre is aligned, the arc does not move.
    EXPECT_EQ(a->Left, 110);

    // (140, 105) is the handle, the centre plus the radius of 30.
    ASSERT_TRUE(a->HotOrNot(140, 105));
    a->MouseOver();
    EXPECT_EQ(page.status[0], "Resize");
    a->MoveRelative(10, 0);
    // Pulling the handle 10 further out makes the radius 40. The ends follow to 105 plus and minus
    // 40, and the attached point to 110 - 40 = 70.
    EXPECT_EQ(a->Radius, 40);
    EXPECT_EQ(a->StartPoint()->Top, 145);
    EXPECT_EQ(a->EndPoint()->Top, 65);
    EXPECT_EQ(p->Left, 70);
    ASSERT_TRUE(a->HotOrNot(150, 105));
    a->MoveRelative(-35, 0);  // 5 from the centre
    // With the handle pulled to 5 from the centre the radius comes out as 10, not 5, and the end
    // follows to 105 - 10 = 95.
    EXPECT_EQ(a->Radius, 10);
    EXPECT_EQ(a->EndPoint()->Top, 95);
}

TEST(Arc, CentreHungOnItsOwnArcIsFreedInsteadOfLooping) {
    FakeFigurePage page;
    const auto a = MakeArc(page, 100, 100);
    const auto centre = a->Center();
    const auto end = page.NewPoint(200, 200);
    const auto far = page.NewPoint(300, 300);
    const auto line = page.Add(std::make_shared<cLine>());
    line->Create(far, end, "Line50");
    // End sits on the arc, and the arc's centre goes on the line through end, so moving the centre
    // would move the arc, then end, then the line, then the centre again.
    a->AddPoint(end);
    line->AddPoint(centre);
    ASSERT_EQ(centre->ConstraintObject.lock(), line);
    centre->MoveRelative(5, 5);
    // The chain is broken at the centre, which loses its constraint, while end stays on the arc.
    EXPECT_TRUE(centre->ConstraintObject.expired());
    EXPECT_EQ(end->ConstraintObject.lock(), a);
}

TEST(Arc, RedrawsArcOrPieCounterClockwise) {
    FakeFigurePage page;
    const auto a = MakeArc(page, 100, 100);
    a->PenColor = 0x00FF00;
    ArcLog log;
    a->Redraw();
    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(log.items[0].kind, "arc");
    // The box runs from 70 to 131, one past the far edge, followed by the start at (100, 130) and
    // the end at (100, 70).
    EXPECT_EQ(log.items[0].points, (std::vector<plat::Point>{{70, 70}, {131, 131}, {100, 130}, {100, 70}}));
    EXPECT_EQ(log.items[0].pen, 0x00FF00u);
    EXPECT_EQ(log.ArcDirection(), plat::kCounterClockwise);

    a->FillStyle = 1;
    a->FillColor = 0xABCDEF;
    a->IsSelected = true;
    a->IsVisible = false;
    // With a fill the arc is drawn as a pie. While selected it is drawn even though hidden, with
    // pen 255, and its handle is blitted.
    a->Redraw();
    ASSERT_GE(log.items.size(), 3u);
    EXPECT_EQ(log.items[1].kind, "pie");
    EXPECT_EQ(log.items[1].pen, 255u);
    EXPECT_EQ(log.items[1].brush, 0xABCDEFu);
    EXPECT_EQ(log.items[2].kind, "blit");
    // The handle image goes 9 up and to the left of the handle at (130, 100).
    EXPECT_EQ(log.items[2].points[0], (plat::Point{130 - 9, 100 - 9}));

    a->IsSelected = false;
    const size_t drawn = log.items.size();
    a->Redraw();
    // Hidden and no longer selected, a redraw adds nothing to the log.
    EXPECT_EQ(log.items.size(), drawn);
}

TEST(Arc, DeleteReleasesItsPointsUnlessUsedElsewhere) {
    FakeFigurePage page;
    const auto a = MakeArc(page, 100, 100);
    const auto centre = a->Center(), s = a->StartPoint(), e = a->EndPoint();
    const auto p = page.NewPoint(60, 100);
    a->AddPoint(p);
    const auto other = page.NewPoint(0, 0);
    const auto line = page.Add(std::make_shared<cLine>());
    // The line shares the start point, so Delete must leave it on the page.
    line->Create(s, other, "Line9");
    a->Delete();
    EXPECT_FALSE(page.Holds(a->ObjName));
    // The attached point, the centre and the end are used only by the arc, so they leave the page
    // with it.
    EXPECT_FALSE(page.Holds(p->ObjName));
    EXPECT_FALSE(page.Holds(centre->ObjName));
    EXPECT_FALSE(page.Holds(e->ObjName));
    ASSERT_TRUE(page.Holds(s->ObjName));
    EXPECT_TRUE(s->ConstraintObject.expired());
    // The start point keeps only its tie to the line: its constraint to the arc expires and the
    // arc leaves its update list.
    EXPECT_EQ(s->TangentObject.lock(), line);
    EXPECT_FALSE(s->UpdateObjects.Contains(a->ObjName));
}

TEST(Arc, RecordRoundTripsAndDamagedRecordsAreRefused) {
    FakeFigurePage page;
    const auto a = MakeArc(page, 100, 100, 31);
    const auto p = page.NewPoint(60, 100);
    a->AddPoint(p);
    a->LockLevel = 1;
    a->PenStyle = 3;
    a->PenWidth = 4;
    a->PenColor = 0x010203;
    a->FillStyle = 7;
    a->FillColor = 0x0A0B0C;
    storage::cBinaryFile file;
    a->Save(file);
    // Offset of the radius: the name with its length byte, fields of 1, 1, 1, 2 and 4 bytes, then
    // 1 and 4 more.
    const size_t radiusAt = 1 + a->ObjName.size() + 1 + 1 + 1 + 2 + 4 + 1 + 4;
    size_t names = 0;
    for (const auto& q : {a->Center(), a->StartPoint(), a->EndPoint(), p}) names += 1 + q->ObjName.size();
    // After the radius come four point names (centre, start, end, attached point), each a length
    // byte and text, then 2 and 20 more bytes.
    ASSERT_EQ(file.BufferSize(), radiusAt + 4 + names + 2 + 20);
    file.Reset();
    file.SkipBytes(static_cast<int32_t>(radiusAt));
    // Radius 31 is stored multiplied by the page scale of 26.
    EXPECT_EQ(file.GetInt(4), 31 * 26);

    auto r = std::make_shared<cArc>();
    file.Reset();
    ASSERT_TRUE(r->Load(file));
    // Load consumes the whole record.
    EXPECT_EQ(file.Position(), file.BufferSize());
    EXPECT_EQ(r->ObjName, a->ObjName);
    EXPECT_EQ(r->LockLevel, 1);
    EXPECT_EQ(r->PenStyle, 3);
    EXPECT_EQ(r->PenWidth, 4);
    EXPECT_EQ(r->PenColor, 0x010203u);
    EXPECT_EQ(r->FillStyle, 7);
    EXPECT_EQ(r->FillColor, 0x0A0B0Cu);
    EXPECT_EQ(r->Radius, 31);
    // Load links back to the same point objects the page holds.
    EXPECT_EQ(r->Center(), a->Center());
    EXPECT_EQ(r->StartPoint(), a->StartPoint());
    EXPECT_EQ(r->EndPoint(), a->EndPoint());
    EXPECT_EQ(r->AttachedPoints(), a->AttachedPoints());
    storage::cBinaryFile again;
    r->Save(again);
    EXPECT_EQ(again.SaveToString(), file.SaveToString());

    const std::string bytes = file.SaveToString();
    // Every shorter prefix is refused without touching the object: the radius stays 5 and no start
    // point is set.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        bytes,
        [](storage::cBinaryFile& cut) {
            cArc s;
            s.Radius = 5;
            EXPECT_FALSE(s.Load(cut));
            EXPECT_EQ(s.Radius, 5);
            EXPECT_FALSE(s.StartPoint());
        },
        {.keepSpareZero = true});
    // With the global Scale at 0 for this scope, the full record is refused as well.
    const plat::test::ScopedValue<int32_t> unscaled(Scale, 0);
    storage::cBinaryFile noScale;
    noScale.LoadFromString(bytes);
    cArc s;
    EXPECT_FALSE(s.Load(noScale));
}

}  // namespace
}  // namespace figure
