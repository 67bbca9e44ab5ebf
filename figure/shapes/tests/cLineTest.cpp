#include "figure/shapes/cLine.h"

#include "figure/shapes/tests/LineCircleFixture.h"
#include "figure/shapes/tests/LinkInvariant.h"
#include "figure/shapes/cAngle.h"
#include "storage/cBinaryFile.h"
#include "platform/tests/PrefixSweep.h"

#include <gtest/gtest.h>

#include <cmath>

namespace figure {
namespace {

using testing::DrawLog;
using testing::FakeFigurePage;

struct LineOn {
    std::shared_ptr<cPoint> start, end;
    std::shared_ptr<cLine> line;
};

LineOn MakeLine(FakeFigurePage& page, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t endStyle = 0) {
    LineOn l;
    l.start = page.NewPoint(x1, y1);
    l.end = page.NewPoint(x2, y2, endStyle);
    l.line = page.Add(std::make_shared<cLine>());
    l.line->Create(l.start, l.end, "Line" + std::to_string(++page.counter));
    return l;
}

TEST(Line, CreateLinksBothEndsAndMeasures) {
    FakeFigurePage page;
    const LineOn l = MakeLine(page, 0, 0, 30, 40);
    EXPECT_DOUBLE_EQ(l.line->Length(), 50);
    EXPECT_EQ(l.line->Left, 0);
    EXPECT_EQ(l.line->Top, 0);
    for (const auto& p : {l.start, l.end}) {
        EXPECT_EQ(p->TangentObject.lock(), l.line);
        EXPECT_EQ(p->UpdateObjects.Item(l.line->ObjName), l.line);
    }
    // Coinciding ends: a tiny length keeps fractions defined, attached points sit on the end.
    const LineOn z = MakeLine(page, 7, 9, 7, 9);
    EXPECT_DOUBLE_EQ(z.line->Length(), 0.01);
    const auto q = page.NewPoint(50, 60);
    z.line->AddPoint(q);
    EXPECT_EQ(q->Left, 7);
    EXPECT_EQ(q->Top, 9);
    EXPECT_FLOAT_EQ(q->PositionX, 0);
}

// Counts the updates a point passes on to it.
struct CountingShape : FigureShape {
    int64_t updates = 0;
    std::string_view ClassName() const override { return "cCounting"; }
    void Redraw() override {}
    void Update(FigureShape*) override { ++updates; }
    void Save(storage::cBinaryFile&) override {}
    bool Load(storage::cBinaryFile&) override { return true; }
};

// A ladder of lines, each on two points attached to the line before: every rung reaches the
// next along two roads, so a move of the first line updates the last rung 2^rungs times. A
// move sets off a bounded amount of work however many rungs there are.
// Rungs on `base`: each a line on two points attached to the line before. The last rung.
LineOn Ladder(FakeFigurePage& page, const LineOn& base, int rungs) {
    LineOn rung = base;
    for (int i = 0; i < rungs; ++i) {
        const auto a = page.NewPoint(250, 0), b = page.NewPoint(750, 0);
        rung.line->AddPoint(a);
        rung.line->AddPoint(b);
        LineOn next{a, b, page.Add(std::make_shared<cLine>())};
        next.line->Create(a, b, "Line" + std::to_string(++page.counter));
        rung = next;
    }
    return rung;
}

TEST(Line, AMoveThroughALadderOfLinesDoesBoundedWork) {
    FakeFigurePage page;
    const LineOn first = MakeLine(page, 0, 0, 1000, 0);
    const LineOn last = Ladder(page, first, 22);
    const auto counter = std::make_shared<CountingShape>();
    ASSERT_TRUE(last.start->UpdateObjects.Add("Counter", counter));

    first.end->Move(1000, 400, nullptr);
    EXPECT_GT(counter->updates, 0);
    EXPECT_LE(counter->updates, CascadeScope::kMostUpdates);

    // A ladder of a few rungs is carried whole, as before.
    FakeFigurePage small;
    const LineOn base = MakeLine(small, 0, 0, 1000, 0);
    const LineOn top = Ladder(small, base, 4);
    base.end->Move(1000, 400, nullptr);
    EXPECT_LT(CascadeScope::Spent(), 1000);
    // Every rung lies along the first line, which now climbs 400 in 1000.
    EXPECT_EQ(top.start->Top, top.end->Top - (top.end->Left - top.start->Left) * 400 / 1000);
}

TEST(Line, HitTestWidthComesFromWholePixelDistances) {
    FakeFigurePage page;
    const LineOn l = MakeLine(page, 0, 0, 100, 0);
    const auto free = page.NewPoint(500, 500);
    struct Case {
        int32_t x, y;
        bool hit;
    };
    const Case cases[] = {{50, 0, true},  {50, 7, true},   {50, -7, true},          {50, 8, false},
                          {0, 0, true},   {100, 0, true},  {-1, 0, false},          {101, 0, false},
                          {5, 2, true},   {5, 3, false},   {INT32_MIN, INT32_MAX, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(l.line->HotOrNot(c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(l.line->CheckDrop(c.x, c.y, free), c.hit) << c.x << "," << c.y;
    }
    // Its own end points are never dropped on it.
    EXPECT_FALSE(l.line->CheckDrop(50, 0, l.start));
    EXPECT_FALSE(l.line->CheckDrop(50, 0, l.end));
}

TEST(Line, AttachedPointsKeepTheirFractionAndStayOnTheSegment) {
    FakeFigurePage page;
    const LineOn l = MakeLine(page, 0, 0, 100, 0);
    const auto p = page.NewPoint(30, 10);
    p->IsSelected = true;
    l.line->AddPoint(p);
    EXPECT_EQ(p->ConstraintObject.lock(), l.line);
    EXPECT_EQ(p->TangentObject.lock(), l.line);
    EXPECT_FALSE(p->IsSelected);
    EXPECT_EQ(p->Left, 30);
    EXPECT_EQ(p->Top, 0);
    EXPECT_FLOAT_EQ(p->PositionX, 0.3f);

    // Moving an end point carries the attached point to the same fraction.
    l.end->Move(160, 120, nullptr);
    EXPECT_EQ(p->Left, 48);
    EXPECT_EQ(p->Top, 36);

    // Dragged beyond either end it stops there.
    struct Case {
        int32_t dx, dy, x, y;
        float t;
    };
    const Case cases[] = {{500, 500, 160, 120, 1}, {-900, -100, 0, 0, 0}, {80, 60, 80, 60, 0.5f}};
    for (const Case& c : cases) {
        p->MoveRelative(c.dx, c.dy);
        EXPECT_EQ(p->Left, c.x);
        EXPECT_EQ(p->Top, c.y);
        EXPECT_FLOAT_EQ(p->PositionX, c.t);
    }

    // Its own end points and points attached elsewhere are not attached.
    l.line->AddPoint(l.start);
    EXPECT_TRUE(l.start->ConstraintObject.expired());
    const LineOn other = MakeLine(page, 0, 50, 100, 50);
    other.line->AddPoint(p);
    EXPECT_EQ(p->ConstraintObject.lock(), l.line);
    EXPECT_EQ(other.line->AttachedPoints().size(), 0u);

    l.line->RemovePoint(p);
    EXPECT_TRUE(p->ConstraintObject.expired());
    EXPECT_TRUE(p->TangentObject.expired());
    EXPECT_EQ(l.line->AttachedPoints().size(), 0u);
}

TEST(Line, DragMovesOnlyEndsNotAlignedOrSelected) {
    FakeFigurePage page;
    const LineOn l = MakeLine(page, 10, 10, 50, 10);
    l.start->IsAligned = true;
    l.line->MoveRelative(5, 7);
    EXPECT_EQ(l.start->Left, 10);
    EXPECT_EQ(l.start->Top, 10);
    EXPECT_EQ(l.end->Left, 55);
    EXPECT_EQ(l.end->Top, 17);
    l.start->IsAligned = false;
    l.end->IsSelected = true;
    l.line->MoveRelative(1, 1);
    EXPECT_EQ(l.start->Left, 11);
    EXPECT_EQ(l.end->Left, 55);

    // Both ends selected: the whole line is being dragged and attached points are not projected.
    const auto p = page.NewPoint(30, 10);
    l.start->IsSelected = true;
    int32_t x = 3, y = 99;
    l.line->ConstrainPoint(x, y, p);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 99);
}

TEST(Line, EndMarkersTurnAlongTheLine) {
    const float kHalfPi = 1.5707964f;
    struct Case {
        int32_t x1, y1, x2, y2;
        float angle;
    };
    const Case cases[] = {
        {0, 0, 100, 0, 0},   {100, 0, 0, 0, 3.1415927f},   {0, 0, 0, 100, kHalfPi},
        {0, 100, 0, 0, -kHalfPi},  // up the screen: the marker points up
        {0, 0, 100, 100, 0.7853982f},
    };
    for (const Case& c : cases) {
        FakeFigurePage page;
        const LineOn l = MakeLine(page, c.x1, c.y1, c.x2, c.y2, 2);
        EXPECT_NEAR(l.line->GetTangent(0, 0).value_or(99), c.angle, 1e-6);
        EXPECT_NEAR(l.end->Rotation, c.angle, 1e-6);
    }
    // Drawn right to left, the arrow head's base lies to the right of its tip.
    FakeFigurePage page;
    const LineOn l = MakeLine(page, 100, 0, 0, 0, 2);
    const auto marker = l.end->Marker();
    ASSERT_EQ(marker.size(), 4u);
    EXPECT_EQ(marker[1], (plat::Point{0, 0}));
    EXPECT_EQ(marker[0].x, 2 * l.end->Radius);
}

TEST(Line, DeleteTakesAlongOnlyPointsNothingElseUses) {
    FakeFigurePage page;
    const LineOn a = MakeLine(page, 0, 0, 100, 0);
    const auto b = page.Add(std::make_shared<cLine>());
    const auto far = page.NewPoint(100, 100);
    b->Create(a.end, far, "Line9");
    const auto onA = page.NewPoint(50, 0);
    a.line->AddPoint(onA);

    a.line->Delete();
    EXPECT_FALSE(page.Holds(a.line->ObjName));
    EXPECT_FALSE(page.Holds(a.start->ObjName));
    EXPECT_FALSE(page.Holds(onA->ObjName));
    EXPECT_TRUE(onA->ConstraintObject.expired());
    EXPECT_TRUE(page.Holds(a.end->ObjName));
    EXPECT_EQ(a.end->UpdateObjects.Items(), std::vector<std::shared_ptr<FigureShape>>{b});
}

TEST(Line, DroppedPointReplacesAnEndAndAnAttachedPoint) {
    FakeFigurePage page;
    const LineOn l = MakeLine(page, 0, 0, 100, 0);
    const auto dropped = page.NewPoint(3, 4);
    ASSERT_TRUE(l.start->CheckDrop(0, 0, dropped));
    l.start->AddPoint(dropped);
    EXPECT_EQ(l.line->StartPoint.lock(), dropped);
    EXPECT_EQ(dropped->Left, 0);
    EXPECT_EQ(dropped->UpdateObjects.Item(l.line->ObjName), l.line);
    EXPECT_FALSE(page.Holds(l.start->ObjName));

    const auto onLine = page.NewPoint(40, 0);
    l.line->AddPoint(onLine);
    const auto second = page.NewPoint(90, 90);
    onLine->AddPoint(second);
    EXPECT_EQ(l.line->AttachedPoints(), std::vector<std::shared_ptr<cPoint>>{second});
    EXPECT_EQ(second->ConstraintObject.lock(), l.line);
    // The survivor now follows the line.
    l.line->StartPoint.lock()->Move(0, 100, nullptr);
    EXPECT_EQ(second->Left, 40);
    EXPECT_EQ(second->Top, 60);
}

// The dropped end jumps the last pixels onto the target: every shape built on it follows, its
// own line included, whatever the target's shapes do when they take it over.
TEST(Line, MergedEndCarriesItsOwnLineToTheTarget) {
    for (const bool targetHasAngle : {false, true}) {
        FakeFigurePage page;
        const LineOn l = MakeLine(page, 0, 0, 96, 96);
        ASSERT_DOUBLE_EQ(l.line->Length(), 136);
        const auto target = page.NewPoint(100, 100);
        if (targetHasAngle) {
            const auto a = page.NewPoint(200, 100), c = page.NewPoint(100, 0);
            page.Add(std::make_shared<cAngle>())->Create(a, target, c, "Arc90");
        }
        ASSERT_TRUE(target->CheckDrop(96, 96, l.end));
        target->AddPoint(l.end);
        EXPECT_EQ(l.end->Left, 100);
        EXPECT_DOUBLE_EQ(l.line->Length(), 141) << targetHasAngle;
        DrawLog log;
        l.line->Redraw();
        ASSERT_EQ(log.items.size(), 2u);
        EXPECT_EQ(log.items[1].points[0], (plat::Point{100, 100})) << targetHasAngle;
        testing::ExpectLinksKept(page.objects);
    }
}

// Ends that meet give no direction: the line and its arrow heads keep the one they had.
TEST(Line, CoincidingEndsKeepThePreviousTangent) {
    FakeFigurePage page;
    const LineOn l = MakeLine(page, 0, 0, 0, -50, 2);
    ASSERT_NEAR(l.end->Rotation, -1.5707964f, 1e-6);
    l.end->Move(0, 0, nullptr);
    EXPECT_NEAR(l.line->GetTangent(0, 0).value_or(99), -1.5707964f, 1e-6);
    EXPECT_NEAR(l.end->Rotation, -1.5707964f, 1e-6);
    l.end->Move(30, 0, nullptr);
    EXPECT_NEAR(l.end->Rotation, 0, 1e-6);
}

TEST(Line, DetachedSharedEndGivesEachLineItsOwnPoint) {
    FakeFigurePage page;
    const LineOn a = MakeLine(page, 0, 0, 100, 0);
    const auto b = page.Add(std::make_shared<cLine>());
    b->Create(a.end, page.NewPoint(100, 100), "Line9");
    a.end->DetachPoint();
    EXPECT_FALSE(page.Holds(a.end->ObjName));
    const auto endA = a.line->EndPoint.lock();
    const auto startB = b->StartPoint.lock();
    ASSERT_TRUE(endA && startB);
    EXPECT_NE(endA, startB);
    EXPECT_EQ(endA->TangentObject.lock(), a.line);
    EXPECT_EQ(startB->UpdateObjects.Items(), std::vector<std::shared_ptr<FigureShape>>{b});
    endA->Move(100, 50, nullptr);
    EXPECT_EQ(startB->Top, 0);
    EXPECT_DOUBLE_EQ(a.line->Length(), 112);
}

TEST(Line, RedrawsOneSegmentWithItsPen) {
    FakeFigurePage page;
    const LineOn l = MakeLine(page, 10, 20, 110, 20);
    l.line->PenColor = 0x00FF00;
    l.line->PenWidth = 3;
    DrawLog log;
    l.line->Redraw();
    ASSERT_EQ(log.items.size(), 2u);
    EXPECT_EQ(log.items[0].points, (std::vector<plat::Point>{{10, 20}}));
    EXPECT_EQ(log.items[1].kind, "lineto");
    EXPECT_EQ(log.items[1].points, (std::vector<plat::Point>{{110, 20}}));
    EXPECT_EQ(log.items[1].pen, 0x00FF00u);
    EXPECT_EQ(log.items[1].penWidth, 3);

    l.line->IsVisible = false;
    l.line->Redraw();
    EXPECT_EQ(log.items.size(), 2u);
    l.line->IsSelected = true;
    l.line->Redraw();
    ASSERT_EQ(log.items.size(), 4u);
    EXPECT_EQ(log.items[3].pen, 255u);
}

TEST(Line, MouseOverGivesTheLengthInCentimetres) {
    FakeFigurePage page;
    const LineOn l = MakeLine(page, 0, 0, 0, 100);
    l.line->MouseOver();
    EXPECT_EQ(page.status, (std::vector<std::string>{"Select", "Line (Length = 2.6 cm)"}));
}

TEST(Line, RecordRoundTripsAndDamagedRecordsAreRefused) {
    FakeFigurePage page;
    const LineOn l = MakeLine(page, 0, 0, 100, 0);
    const auto p = page.NewPoint(20, 0);
    const auto q = page.NewPoint(70, 0);
    l.line->AddPoint(p);
    l.line->AddPoint(q);
    l.line->LockLevel = 3;
    l.line->IsVisible = false;
    l.line->PenStyle = 2;
    l.line->PenWidth = 300;
    l.line->PenColor = 0x123456;
    storage::cBinaryFile file;
    l.line->Save(file);
    const auto name = [](const std::shared_ptr<cPoint>& x) { return 1 + x->ObjName.size(); };
    ASSERT_EQ(file.BufferSize(), 1 + l.line->ObjName.size() + 1 + 1 + 1 + 2 + 4 + name(l.start) + name(l.end) + 2 +
                                     name(p) + name(q) + 20);

    auto r = std::make_shared<cLine>();
    r->IsSelected = true;
    file.Reset();
    ASSERT_TRUE(r->Load(file));
    EXPECT_EQ(file.Position(), file.BufferSize());
    EXPECT_EQ(r->ObjName, l.line->ObjName);
    EXPECT_EQ(r->LockLevel, 3);
    EXPECT_FALSE(r->IsVisible);
    EXPECT_FALSE(r->IsSelected);
    EXPECT_EQ(r->PenStyle, 2);
    EXPECT_EQ(r->PenWidth, 300);
    EXPECT_EQ(r->PenColor, 0x123456u);
    EXPECT_EQ(r->StartPoint.lock(), l.start);
    EXPECT_EQ(r->EndPoint.lock(), l.end);
    EXPECT_EQ(r->AttachedPoints(), l.line->AttachedPoints());
    storage::cBinaryFile again;
    r->Save(again);
    EXPECT_EQ(again.SaveToString(), file.SaveToString());

    // Every cut short of the whole record, and a count far beyond the data.
    const std::string bytes = file.SaveToString();
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        bytes,
        [](storage::cBinaryFile& cut) {
            cLine s;
            s.ObjName = "Keep";
            EXPECT_FALSE(s.Load(cut));
            EXPECT_EQ(s.ObjName, "Keep");
            EXPECT_TRUE(s.StartPoint.expired());
        },
        {.keepSpareZero = true});
    std::string huge = bytes;
    const size_t countAt = bytes.size() - 20 - name(p) - name(q) - 2;
    huge[countAt] = '\xFF';
    huge[countAt + 1] = '\xFF';
    storage::cBinaryFile hugeFile;
    hugeFile.LoadFromString(huge);
    cLine s;
    EXPECT_FALSE(s.Load(hugeFile));

    // End points the page does not hold, or that are not points: the line cannot stand.
    page.objects.clear();
    storage::cBinaryFile orphan;
    orphan.LoadFromString(bytes);
    cLine t;
    EXPECT_FALSE(t.Load(orphan));
    EXPECT_NE(t.LoadRefusal().find("start point"), std::string::npos) << t.LoadRefusal();
    EXPECT_TRUE(t.StartPoint.expired());
}

}  // namespace
}  // namespace figure
