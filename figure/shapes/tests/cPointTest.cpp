/*
 * Tests cPoint, the point that lines, circles and paths are built on, together with
 * ShapeCollection, the case-insensitive set of weak links a point keeps to the shapes that depend
 * on it. FakeShape stands in for those shapes and logs every call a point makes to it, so the
 * tests can check when a point asks a shape to constrain, update, replace or remove it. A point
 * links outward in three ways: ConstraintObject is the shape it slides on, TangentObject the shape
 * that turns its marker, and UpdateObjects its dependants. The tests cover sizing by Scale, hit
 * and drop tests, markers, moves, merging and detaching, drawing, and the binary record with its
 * refusals.
 */
#include "figure/shapes/cPoint.h"

#include "figure/shapes/tests/FakeFigurePage.h"
#include "figure/shapes/tests/LineCircleFixture.h"
#include "figure/shapes/tests/LinkInvariant.h"
#include "figure/shapes/cCircle.h"
#include "figure/shapes/cLine.h"

#include "platform/DeviceContext.h"
#include "figure/shapes/FigurePage.h"
#include "platform/GdiObjects.h"
#include "figure/shapes/ShapeRecord.h"
#include "storage/cBinaryFile.h"
#include "figure/shapes/mGlobals.h"
#include "platform/tests/PrefixSweep.h"
#include "platform/tests/ScopedValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace figure {
namespace {

// A shape built on points, standing in for the line and its kin: it logs the calls the points
// make, projects positions onto the horizontal line y = kRailY and has a fixed direction.
class FakeShape : public FigureShape {
public:
    // Every point attached to this shape is constrained onto this y.
    static constexpr int32_t kRailY = 50;

    std::vector<std::string> calls;
    // What GetTangent returns for any position; empty means no direction.
    std::optional<float> tangent;

    std::string_view ClassName() const override { return "cFake"; }
    void Redraw() override {}
    // Logs "Update" with the sender's name, or "-" when there is none.
    void Update(FigureShape* Sender) override {
        calls.push_back("Update " + (Sender ? Sender->ObjName : std::string("-")));
    }
    // Projects onto y = kRailY and stores x / 100 as the point's parameter, so x = 35 gives
    // PositionX 0.35.
    void ConstrainPoint(int32_t& PosX, int32_t& PosY, const std::shared_ptr<cPoint>& Point) override {
        PosY = kRailY;
        Point->PositionX = static_cast<float>(PosX) / 100;
        calls.push_back("Constrain " + Point->ObjName);
    }
    void ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) override {
        calls.push_back("Replace " + OldPoint->ObjName + " " + NewPoint->ObjName);
    }
    // Besides logging, it clears the point's constraint and tangent links, so a removed point ends
    // up free.
    void RemovePoint(const std::shared_ptr<cPoint>& Point) override {
        calls.push_back("Remove " + Point->ObjName);
        Point->ConstraintObject.reset();
        Point->TangentObject.reset();
    }
    std::optional<float> GetTangent(int32_t, int32_t) override { return tangent; }
    void Save(storage::cBinaryFile&) override {}
    bool Load(storage::cBinaryFile&) override { return true; }
};

using testing::FakeFigurePage;

// A stand-in shape of that name on the page.
std::shared_ptr<FakeShape> AddShape(FakeFigurePage& page, const std::string& name) {
    // The shape goes straight into page.objects, so the page can find it by name, but no point is
    // linked to it.
    auto s = std::make_shared<FakeShape>();
    s->ObjName = name;
    page.objects.push_back(s);
    return s;
}

TEST(Point, CreateSizesDotsAndMarkersByScale) {
    struct Case {
        int32_t scale;
        int32_t style;
        int32_t radius;
    };
    // The radius falls as Scale grows and never goes below 2. At scale 26, style 1 gets 6, twice
    // the style 0 radius of 3; at scale 1 the radius reaches 70.
    const Case cases[] = {
        {26, 0, 3}, {26, 1, 6}, {25, 0, 3}, {1, 0, 70}, {80, 0, 2}, {80, 6, 2}, {200, 1, 2},
        // No scale yet: the lower bound instead of a division by zero.
        {0, 1, 2},
    };
    for (const Case& c : cases) {
        const plat::test::ScopedValue<int32_t> scale(Scale, c.scale);
        cPoint p;
        // Create also makes the point visible with FillStyle 1, whatever its style.
        p.Create(10, 20, c.style, "Arrow1");
        EXPECT_EQ(p.Radius, c.radius) << "scale " << c.scale << " style " << c.style;
        EXPECT_EQ(p.Left, 10);
        EXPECT_EQ(p.Top, 20);
        EXPECT_EQ(p.FillStyle, 1);
        EXPECT_TRUE(p.IsVisible);
        EXPECT_EQ(p.ObjName, "Arrow1");
    }
}

TEST(Point, HitsOnlyStrictlyInsideRadiusPlusFive) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    FakeFigurePage page;
    const auto target = page.NewPoint(100, 100);  // radius 3: reach 8
    const auto dropped = page.NewPoint(0, 0);
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // 107 is 7 away and hits, while 108 is exactly 8 and misses. (105, 106) is about 7.81 away and
    // hits, while (106, 106) at about 8.49 misses, so the reach is a straight-line distance. The
    // last case lies about two billion pixels away on each axis and must still miss.
    const Case cases[] = {{100, 100, true}, {107, 100, true}, {108, 100, false}, {100, 92, false},
                          {105, 106, true}, {106, 106, false}, {-2000000000, 2000000000, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(target->HotOrNot(c.x, c.y), c.hit) << c.x << "," << c.y;
        // For a free point dropped on it, CheckDrop agrees with HotOrNot at every position.
        EXPECT_EQ(target->CheckDrop(c.x, c.y, dropped), c.hit) << c.x << "," << c.y;
    }
}

TEST(Point, CheckDropRefusesMergesThatWouldBreakLinks) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    FakeFigurePage page;
    const auto target = page.NewPoint(100, 100);
    const auto dropped = page.NewPoint(0, 0);
    const auto shared = AddShape(page, "Line9");
    // A free point is accepted, but dropping the target on itself, or dropping nothing, is
    // refused.
    EXPECT_TRUE(target->CheckDrop(100, 100, dropped));
    EXPECT_FALSE(target->CheckDrop(100, 100, target));
    EXPECT_FALSE(target->CheckDrop(100, 100, nullptr));

    dropped->ConstraintObject = shared;  // an attached point cannot be dropped
    EXPECT_FALSE(target->CheckDrop(100, 100, dropped));
    dropped->ConstraintObject.reset();

    // Points carrying many shapes: one shared among them is found wherever it stands.
    std::vector<std::shared_ptr<FigureShape>> lines;
    // Twelve dependants split six and six share none, so the merge is allowed. Adding lines[3] to
    // the dropped point as well makes one shape depend on both points, which is refused.
    for (int i = 0; i < 12; ++i) lines.push_back(AddShape(page, "Line" + std::to_string(20 + i)));
    for (int i = 0; i < 6; ++i) target->UpdateObjects.Add(lines[i]->ObjName, lines[i]);
    for (int i = 6; i < 12; ++i) dropped->UpdateObjects.Add(lines[i]->ObjName, lines[i]);
    EXPECT_TRUE(target->CheckDrop(100, 100, dropped));
    dropped->UpdateObjects.Add(lines[3]->ObjName, lines[3]);
    EXPECT_FALSE(target->CheckDrop(100, 100, dropped));
    target->UpdateObjects.Clear();
    dropped->UpdateObjects.Clear();

    // The other end of the same line.
    target->UpdateObjects.Add(shared->ObjName, shared);
    dropped->UpdateObjects.Add(shared->ObjName, shared);
    EXPECT_FALSE(target->CheckDrop(100, 100, dropped));
    target->UpdateObjects.Clear();

    // The target slides on a shape built on the dropped point.
    target->ConstraintObject = shared;
    // The dropped point still lists Line9 among its dependants, so the target's constraint shape
    // depends on the point it would merge with.
    EXPECT_FALSE(target->CheckDrop(100, 100, dropped));
}

// Markers at (100, 100) with r = 6, turned by rotation (and the tangent shape when given).
TEST(Point, MarkersAreBuiltBehindTheTipAndTurnWithTheTangent) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    using V = std::vector<plat::Point>;
    struct Case {
        int32_t style;
        std::optional<float> tangent;
        bool reverse;
        float rotation;
        V vertices;
        bool filled;
    };
    const float kHalfPi = 1.5707964f;
    // Style 2 with tangent 0 has its tip at the point and its base 2r = 12 behind at x 88,
    // spanning ±r across. Reversed, the base moves to x 112. Tangent π/2 turns the marker so that
    // it trails toward smaller y.
    const Case cases[] = {
        {2, 0.0f, false, 0, V{{88, 94}, {100, 100}, {88, 106}, {88, 94}}, true},
        {2, 0.0f, true, 0, V{{112, 106}, {100, 100}, {112, 94}, {112, 106}}, true},
        {1, kHalfPi, false, 0, V{{100, 100}, {106, 88}, {100, 94}, {94, 88}, {100, 100}}, true},
        {3, std::nullopt, false, 0, V{{100, 94}, {100, 106}}, false},
        {4, std::nullopt, false, 0, V{{94, 94}, {106, 94}, {106, 106}, {94, 106}, {94, 94}}, true},
        {5, std::nullopt, false, 0, V{{100, 94}, {106, 100}, {100, 106}, {94, 100}, {100, 94}}, true},
        {6, std::nullopt, false, kHalfPi, V{{106, 88}, {100, 100}, {94, 88}}, false},
        // A free marker keeps the angle it was given, reversed or not.
        {6, std::nullopt, true, 0, V{{88, 94}, {100, 100}, {88, 106}}, false},
        {0, std::nullopt, false, 0, V{}, false},
        {9, std::nullopt, false, 0, V{}, false},
    };
    for (const Case& c : cases) {
        FakeFigurePage page;
        const auto shape = AddShape(page, "Line1");
        // The fake shape's GetTangent decides the direction; with no tangent, the marker keeps
        // Rotation.
        shape->tangent = c.tangent;
        auto p = std::make_shared<cPoint>();
        p->Create(100, 100, 1, "Arrow1");
        p->Style = c.style;
        p->Rotation = c.rotation;
        p->ReverseDirection = c.reverse;
        p->TangentObject = shape;
        p->Update(nullptr);
        p->Update(nullptr);  // a second update must not turn it again
        const auto marker = p->Marker();
        EXPECT_EQ(V(marker.begin(), marker.end()), c.vertices) << "style " << c.style;
        EXPECT_EQ(p->MarkerFilled(), c.filled) << "style " << c.style;
    }
}

TEST(Point, MoveUpdatesDependantsAndProjectsAttachedPoints) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    FakeFigurePage page;
    const auto p = page.NewPoint(10, 20);
    const auto rail = AddShape(page, "Line5");
    const auto dependant = AddShape(page, "Circle6");
    p->UpdateObjects.Add(dependant->ObjName, dependant);

    // The first point on the page is named Point1, so the dependant logs that as the sender.
    p->MoveRelative(5, -3);
    EXPECT_EQ(p->Left, 15);
    EXPECT_EQ(p->Top, 17);
    EXPECT_EQ(dependant->calls, std::vector<std::string>{"Update Point1"});

    // Attached: a drag slides the point along its shape and ends its grid alignment.
    p->ConstraintObject = rail;
    p->IsAligned = true;
    // The fake rail sets y to 50 and PositionX to 35 / 100.
    p->MoveRelative(20, 7);
    EXPECT_EQ(p->Left, 35);
    EXPECT_EQ(p->Top, FakeShape::kRailY);
    EXPECT_FLOAT_EQ(p->PositionX, 0.35f);
    EXPECT_FALSE(p->IsAligned);

    // Its own shape and the page's transforms (no sender) place it as given.
    p->IsAligned = true;
    // With its own constraint shape as sender, the point is placed as given and the rail is not
    // asked to constrain it again; the same holds with no sender.
    p->Move(70, 80, rail.get());
    EXPECT_EQ(p->Top, 80);
    p->Move(71, 81, nullptr);
    EXPECT_EQ(p->Top, 81);
    EXPECT_TRUE(p->IsAligned);
    EXPECT_EQ(rail->calls, std::vector<std::string>{"Constrain Point1"});
    // One update for each of the four moves.
    EXPECT_EQ(dependant->calls.size(), 4u);
}

TEST(Point, DroppedPointTakesThePlaceAndShapesOfTheTarget) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    FakeFigurePage page;
    const auto target = page.NewPoint(100, 100);
    const auto dropped = page.NewPoint(90, 95);
    // The rail runs from (0, 100) to (200, 100), and the target at (100, 100) is halfway along it,
    // hence PositionX 0.5.
    const auto railStart = page.NewPoint(0, 100), railEnd = page.NewPoint(200, 100), far = page.NewPoint(100, 300);
    const auto rail = page.Add(std::make_shared<cLine>());
    rail->Create(railStart, railEnd, "Line3");
    const auto line = page.Add(std::make_shared<cLine>());
    line->Create(far, target, "Line4");
    rail->AddPoint(target);
    target->TangentObject = line;
    ASSERT_FLOAT_EQ(target->PositionX, 0.5f);

    // AddPoint merges the dropped point into the target. The target, Point1, leaves the page, and
    // the dropped point takes over its place, parameter, rail, tangent shape and dependants, and
    // becomes Line4's end point.
    target->AddPoint(dropped);
    EXPECT_FALSE(page.Holds("Point1"));
    EXPECT_EQ(dropped->Left, 100);
    EXPECT_EQ(dropped->Top, 100);
    EXPECT_FLOAT_EQ(dropped->PositionX, 0.5f);
    EXPECT_EQ(dropped->ConstraintObject.lock(), rail);
    EXPECT_EQ(dropped->TangentObject.lock(), line);
    EXPECT_EQ(dropped->UpdateObjects.Item("Line4"), line);
    EXPECT_EQ(rail->AttachedPoints(), std::vector<std::shared_ptr<cPoint>>{dropped});
    EXPECT_EQ(line->EndPoint.lock(), dropped);
    testing::ExpectLinksKept(page.objects);
}

TEST(Point, DetachGivesEachDependantItsOwnNewPoint) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    FakeFigurePage page;
    const auto p = page.NewPoint(40, 60);
    const auto centre = page.NewPoint(40, 100);
    const auto rail = page.Add(std::make_shared<cCircle>());
    // The circle about (40, 100) with radius 40 has its top at (40, 60), where p sits.
    rail->Create(centre, 40, "Circle2");
    rail->AddPoint(p);
    const auto a = page.NewPoint(0, 0), b = page.NewPoint(90, 0);
    const auto first = page.Add(std::make_shared<cLine>());
    first->Create(p, a, "Line7");
    const auto ring = page.Add(std::make_shared<cCircle>());
    ring->Create(p, 20, "Circle8");
    const auto second = page.Add(std::make_shared<cLine>());
    second->Create(b, p, "Line9");
    // Points are numbered in order of creation: p is Point1, the centre Point2, and a and b Point3
    // and Point4, so the new points are Point5 to Point7.
    const std::vector<std::shared_ptr<FigureShape>> shapes = {first, ring, second};

    // DetachPoint gives each dependant, in the order they were built, a fresh point at p's
    // position with only that shape as dependant and tangent. It then removes p from the page and
    // from the rail.
    p->DetachPoint();
    EXPECT_FALSE(page.Holds("Point1"));
    EXPECT_TRUE(rail->AttachedPoints().empty());
    for (size_t i = 0; i < shapes.size(); ++i) {
        const std::string fresh = "Point" + std::to_string(i + 5);
        const auto q = std::dynamic_pointer_cast<cPoint>(page.GetGeometricObject(fresh));
        ASSERT_TRUE(q) << fresh;
        EXPECT_EQ(q->Left, 40);
        EXPECT_EQ(q->Top, 60);
        EXPECT_EQ(q->TangentObject.lock(), shapes[i]);
        EXPECT_EQ(q->UpdateObjects.Items(), std::vector<std::shared_ptr<FigureShape>>{shapes[i]});
        const auto defining = shapes[i]->DefiningPoints();
        EXPECT_NE(std::find(defining.begin(), defining.end(), q), defining.end());
    }
    testing::ExpectLinksKept(page.objects);

    // Without dependants it is only freed from its shape.
    const auto lone = page.NewPoint(5, 5);
    rail->AddPoint(lone);
    // With no dependants the point stays on the page; only its constraint is cleared.
    lone->DetachPoint();
    EXPECT_TRUE(page.Holds(lone->ObjName));
    EXPECT_TRUE(lone->ConstraintObject.expired());
    testing::ExpectLinksKept(page.objects);
}

TEST(Point, DeleteRefusesWhileShapesAreBuiltOnThePoint) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    FakeFigurePage page;
    const auto p = page.NewPoint(1, 2);
    const auto line = AddShape(page, "Line2");
    const auto rail = AddShape(page, "Line3");
    p->UpdateObjects.Add(line->ObjName, line);
    p->ConstraintObject = rail;
    // A dependant blocks deletion, and the rail is not told of any removal.
    p->Delete();
    EXPECT_TRUE(page.Holds("Point1"));
    EXPECT_TRUE(rail->calls.empty());

    // Keys match without regard to case, so "line2" removes Line2.
    p->UpdateObjects.Remove("line2");
    // Now Delete goes ahead, and the rail's RemovePoint is called for the point.
    p->Delete();
    EXPECT_FALSE(page.Holds("Point1"));
    EXPECT_EQ(rail->calls, std::vector<std::string>{"Remove Point1"});
}

TEST(Point, MouseOverNamesPointsAndArrows) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    FakeFigurePage page;
    // The third argument is the style: style 0 is described as a Point in the page status, and
    // style 3 as an Arrow.
    page.NewPoint(0, 0, 0)->MouseOver();
    EXPECT_EQ(page.status, (std::vector<std::string>{"Select", "Point"}));
    page.NewPoint(0, 0, 3)->MouseOver();
    EXPECT_EQ(page.status, (std::vector<std::string>{"Select", "Arrow"}));
}

// The shared drawing log, with the polygons and polylines a point's markers are drawn with.
class MarkerLog : public testing::DrawLog {
protected:
    // Each drawing hook logs its kind with the vertices it was given.
    void OnPolygon(std::span<const plat::Point> pts) override { Log("polygon", {pts.begin(), pts.end()}); }
    void OnPolyline(std::span<const plat::Point> pts) override { Log("polyline", {pts.begin(), pts.end()}); }
};

TEST(Point, RedrawDrawsDotMarkerAndDropRing) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    const plat::ColorRef kGreen = 0x00FF00;
    {
        MarkerLog log;
        cPoint p;
        p.Create(50, 40, 0, "Point1");
        p.PenColor = kGreen;
        p.Redraw();
        ASSERT_EQ(log.items.size(), 1u);
        EXPECT_EQ(log.items[0].kind, "ellipse");
        // The dot's box runs from r = 3 before the centre to r + 1 after it: (47, 37) to (54, 44)
        // about (50, 40).
        EXPECT_EQ(log.items[0].points, (std::vector<plat::Point>{{47, 37}, {54, 44}}));
        EXPECT_EQ(log.items[0].pen, kGreen);
        EXPECT_EQ(log.items[0].brushStyle, plat::kBsSolid);
        EXPECT_EQ(log.items[0].brush, kGreen);

        p.IsVisible = false;
        p.Redraw();
        EXPECT_EQ(log.items.size(), 1u);  // hidden unless selected
    }
    {
        MarkerLog log;
        cPoint p;
        p.Create(50, 40, 0, "Point1");
        p.IsSelected = true;
        p.IsVisible = false;
        // A selected point is drawn even while hidden, and CanDrop adds a ring first, whose box
        // from (42, 32) to (59, 49) uses the hit reach r + 5 = 8.
        p.CanDrop = true;
        p.Redraw();
        ASSERT_EQ(log.items.size(), 2u);
        EXPECT_EQ(log.items[0].points, (std::vector<plat::Point>{{42, 32}, {59, 49}}));
        EXPECT_EQ(log.items[0].pen, 16711680u);
        EXPECT_EQ(log.items[0].brush, 16761024u);
        EXPECT_EQ(log.items[1].pen, 255u);
        EXPECT_EQ(log.items[1].brush, 255u);
        // Drawing the ring clears CanDrop.
        EXPECT_FALSE(p.CanDrop);
        p.Redraw();
        EXPECT_EQ(log.items.size(), 3u);  // the ring shows once
    }
    {
        MarkerLog log;
        cPoint p;
        // Style 6 is drawn as a polyline in the pen colour; after Style 2 and Update the marker is
        // a polygon filled with the pen colour.
        p.Create(100, 100, 6, "Arrow1");
        p.PenColor = kGreen;
        p.Redraw();
        p.Style = 2;
        // Update rebuilds the marker after the style change.
        p.Update(nullptr);
        p.Redraw();
        ASSERT_EQ(log.items.size(), 2u);
        EXPECT_EQ(log.items[0].kind, "polyline");
        EXPECT_EQ(log.items[0].points, (std::vector<plat::Point>{{88, 94}, {100, 100}, {88, 106}}));
        EXPECT_EQ(log.items[0].pen, kGreen);
        EXPECT_EQ(log.items[1].kind, "polygon");
        EXPECT_EQ(log.items[1].brush, kGreen);
    }
}

// Where RichPoint's record holds its dependant count: after the name, position, flags,
// pen/fill/radius/style/reverse, floats and the two references.
constexpr int32_t kCountAt = (1 + 6) + 8 + 3 + 18 + 12 + (1 + 5) + (1 + 7);

// A point with every field set and every link pointing at a page shape.
std::shared_ptr<cPoint> RichPoint(FakeFigurePage& page) {
    // Circle8 is both the tangent shape and a dependant; Arc9 is only a dependant.
    const auto p = page.NewPoint(100, 200, 2);
    const auto rail = AddShape(page, "Line7");
    const auto a = AddShape(page, "Circle8");
    const auto b = AddShape(page, "Arc9");
    p->IsAligned = true;
    p->IsVisible = false;
    p->PenStyle = 2;
    p->PenWidth = 300;
    p->PenColor = 0x123456;
    p->FillStyle = 5;
    p->FillColor = 0xABCDEF;
    p->Radius = 7;
    p->ReverseDirection = true;
    p->Rotation = 1.25f;
    p->PositionX = 0.5f;
    p->PositionY = -0.75f;
    p->ConstraintObject = rail;
    p->TangentObject = a;
    p->UpdateObjects.Add("Circle8", a);
    p->UpdateObjects.Add("Arc9", b);
    return p;
}

TEST(Point, RecordStoresPixelsAsHimetricAndKeepsEveryLink) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    FakeFigurePage page;
    const auto p = RichPoint(page);
    storage::cBinaryFile file;
    p->Save(file);
    // name, position, flags, pen/fill/radius/style/reverse, floats, references, count, the
    // dependants' names, reserved
    ASSERT_EQ(file.BufferSize(), kCountAt + 2 + (1 + 7) + (1 + 4) + 20);

    file.Reset();
    EXPECT_EQ(file.GetString(1), "Point1");
    // Positions are stored as pixels times Scale: 100 × 26 = 2600 and 200 × 26 = 5200.
    EXPECT_EQ(file.GetInt(4), 2600);
    EXPECT_EQ(file.GetInt(4), 5200);
    EXPECT_EQ(file.GetInt(1), 0);    // hidden
    EXPECT_EQ(file.GetInt(1), 255);  // aligned
    file.SkipBytes(1 + 1 + 2 + 4 + 1 + 4);
    // Radius 7 likewise becomes 7 × 26 = 182.
    EXPECT_EQ(file.GetInt(4), 7 * 26);

    auto q = std::make_shared<cPoint>();
    // The selection is not part of the record, and Load must clear it.
    q->IsSelected = true;
    file.Reset();
    ASSERT_TRUE(q->Load(file));
    // Load reads up to the end of the buffer, leaving nothing behind.
    EXPECT_EQ(file.Position(), file.BufferSize());
    EXPECT_EQ(q->ObjName, "Point1");
    EXPECT_EQ(q->Left, 100);
    EXPECT_EQ(q->Top, 200);
    EXPECT_FALSE(q->IsVisible);
    EXPECT_TRUE(q->IsAligned);
    EXPECT_FALSE(q->IsSelected);
    EXPECT_EQ(q->PenStyle, 2);
    EXPECT_EQ(q->PenWidth, 300);
    EXPECT_EQ(q->PenColor, 0x123456u);
    EXPECT_EQ(q->FillStyle, 5);
    EXPECT_EQ(q->FillColor, 0xABCDEFu);
    EXPECT_EQ(q->Radius, 7);
    EXPECT_EQ(q->Style, 2);
    EXPECT_TRUE(q->ReverseDirection);
    EXPECT_FLOAT_EQ(q->Rotation, 1.25f);
    EXPECT_FLOAT_EQ(q->PositionX, 0.5f);
    EXPECT_FLOAT_EQ(q->PositionY, -0.75f);
    // Links come back as the page's shapes of the stored names.
    EXPECT_EQ(q->ConstraintObject.lock(), page.GetGeometricObject("Line7"));
    EXPECT_EQ(q->TangentObject.lock(), page.GetGeometricObject("Circle8"));
    EXPECT_EQ(q->UpdateObjects.Items(), p->UpdateObjects.Items());

    // Saved again, the record is the same bytes.
    storage::cBinaryFile again;
    q->Save(again);
    EXPECT_EQ(again.SaveToString(), file.SaveToString());
}

TEST(Point, RecordReadsUnderAnotherScaleAndDropsUnknownNames) {
    FakeFigurePage page;
    storage::cBinaryFile file;
    {
        const plat::test::ScopedValue<int32_t> scale(Scale, 26);
        cPoint p;
        p.Create(501, 3, 0, "Point4");
        p.Radius = 3;
        p.Save(file);
    }
    // 13026 / 25 = 521.04, 78 / 25 = 3.12; Radius 78 / 25
    const plat::test::ScopedValue<int32_t> scale(Scale, 25);
    cPoint q;
    file.Reset();
    ASSERT_TRUE(q.Load(file));
    EXPECT_EQ(q.Left, 521);
    EXPECT_EQ(q.Top, 3);
    EXPECT_EQ(q.Radius, 3);
    EXPECT_TRUE(q.ConstraintObject.expired());  // "!" names nothing
    EXPECT_TRUE(q.TangentObject.expired());

    // Halves round to even: 2 x 26 + 13 = 65 -> 2.5 -> 2.
    storage::cBinaryFile halves;
    const plat::test::ScopedValue<int32_t> scale26(Scale, 26);
    // A hand-made record: a name followed by two lengths, read back at scale 26.
    record::PutName(halves, "P");
    halves.PutInt(65, 4);
    halves.PutInt(-65, 4);
    halves.LoadFromString(halves.SaveToString());
    record::GetName(halves);
    EXPECT_EQ(record::GetPixels(halves), 2);
    EXPECT_EQ(record::GetPixels(halves), -2);

    // Dependants the page does not hold are left out.
    storage::cBinaryFile deps;
    cPoint r;
    r.ObjName = "Point5";
    const auto known = AddShape(page, "Line1");
    r.UpdateObjects.Add("Line1", known);
    r.Save(deps);
    // Clearing the page leaves Line1 unknown when the record is read.
    page.objects.clear();
    cPoint s;
    deps.Reset();
    ASSERT_TRUE(s.Load(deps));
    EXPECT_TRUE(s.UpdateObjects.Empty());
}

TEST(Point, SavedPixelsSaturateInsteadOfOverflowing) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    cPoint p;
    // 100000000 × 26 = 2.6 billion is beyond the 32-bit range, so the stored values clamp to
    // INT32_MAX and INT32_MIN.
    p.Create(100000000, -100000000, 0, "Point1");
    storage::cBinaryFile file;
    p.Save(file);
    file.Reset();
    file.GetString(1);
    EXPECT_EQ(file.GetInt(4), INT32_MAX);
    EXPECT_EQ(file.GetInt(4), INT32_MIN);
}

TEST(Point, DamagedRecordsAreRefusedAndLeaveThePointAsItWas) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    FakeFigurePage page;
    const auto full = RichPoint(page);
    storage::cBinaryFile good;
    full->Save(good);
    const std::string bytes = good.SaveToString();  // data and the spare zero byte

    // Every cut short of the whole record.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        bytes,
        [](storage::cBinaryFile& cut) {
            cPoint q;
            q.Create(7, 8, 0, "Keep");
            // Each cut record must fail to load and leave the name, position and empty dependants
            // as Create set them.
            EXPECT_FALSE(q.Load(cut));
            EXPECT_EQ(q.ObjName, "Keep");
            EXPECT_EQ(q.Left, 7);
            EXPECT_TRUE(q.UpdateObjects.Empty());
        },
        {.keepSpareZero = true});
    // A dependant count far beyond the data.
    {
        std::string huge = bytes;
        // The count becomes 0xFFFF, far more names than the remaining bytes hold.
        huge[kCountAt] = '\xFF';
        huge[kCountAt + 1] = '\xFF';
        storage::cBinaryFile file;
        file.LoadFromString(huge);
        cPoint q;
        EXPECT_FALSE(q.Load(file));
    }
    // No scale to read lengths with.
    {
        const plat::test::ScopedValue<int32_t> none(Scale, 0);
        storage::cBinaryFile file;
        file.LoadFromString(bytes);
        cPoint q;
        // With Scale 0, Load refuses before taking even the name.
        EXPECT_FALSE(q.Load(file));
        EXPECT_EQ(q.ObjName, "");
    }
}

TEST(ShapeCollection, KeysAreUniqueWithoutRegardToCaseAndLinksAreWeak) {
    ShapeCollection c;
    auto a = std::make_shared<FakeShape>();
    auto b = std::make_shared<FakeShape>();
    EXPECT_TRUE(c.Add("Line1", a));
    // A key differing only in case is a duplicate and is refused; a null shape is refused as well.
    EXPECT_FALSE(c.Add("LINE1", b));
    EXPECT_FALSE(c.Add("Line2", nullptr));
    EXPECT_TRUE(c.Add("Line2", b));
    EXPECT_EQ(c.Item("line1"), a);
    // Items keeps the order in which shapes were added.
    EXPECT_EQ(c.Items(), (std::vector<std::shared_ptr<FigureShape>>{a, b}));
    // Links are weak: once a's only owner lets go, Line1 no longer counts.
    a.reset();
    EXPECT_EQ(c.Count(), 1u);
    EXPECT_FALSE(c.Contains("Line1"));
    EXPECT_TRUE(c.Add("Line1", b));  // a gone shape's key is free again
    EXPECT_TRUE(c.Remove("line2"));
    // Removing an absent key returns false.
    EXPECT_FALSE(c.Remove("line2"));
    EXPECT_EQ(c.Count(), 1u);
}

}  // namespace
}  // namespace figure
