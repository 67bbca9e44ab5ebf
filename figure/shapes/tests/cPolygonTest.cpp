/*
 * Tests cPolygon on a FakeFigurePage. MakePolygon builds a named polygon and links one new page
 * point per vertex, so each vertex lists the polygon in its UpdateObjects. PolygonLog records each
 * polygon draw so that Redraw's pen, brush and points can be checked. The tests cover drawing, hit
 * testing, dragging, merging a dropped vertex, deleting with shared vertices, and the binary
 * record, including cut and oversized records.
 */
#include "figure/shapes/cPolygon.h"

#include "figure/shapes/tests/LineCircleFixture.h"
#include "storage/cBinaryFile.h"
#include "platform/tests/PrefixSweep.h"

#include <gtest/gtest.h>

namespace figure {
namespace {

using testing::FakeFigurePage;

class PolygonLog : public testing::DrawLog {
protected:
    // Copies the span into an owned vector so that the tests can compare the logged points with
    // VertexArray() after the call.
    void OnPolygon(std::span<const plat::Point> points) override {
        Log("polygon", {points.begin(), points.end()});
    }
};

struct PolygonOn {
    std::vector<std::shared_ptr<cPoint>> points;
    std::shared_ptr<cPolygon> polygon;
};

// The page counter is pre-incremented, so names run Polygon1, Polygon2 and so on, and the order of
// the points in "at" becomes the polygon's vertex order.
PolygonOn MakePolygon(FakeFigurePage& page, std::vector<plat::Point> at) {
    PolygonOn p;
    p.polygon = page.Add(std::make_shared<cPolygon>());
    p.polygon->Create("Polygon" + std::to_string(++page.counter));
    for (const plat::Point& v : at) {
        p.points.push_back(page.NewPoint(v.x, v.y));
        p.polygon->AddPoint(p.points.back());
    }
    return p;
}

TEST(Polygon, FollowsEveryVertexAndDrawsClosedAndFilled) {
    FakeFigurePage page;
    const PolygonOn p = MakePolygon(page, {{0, 0}, {100, 0}, {0, 100}});
    for (const auto& v : p.points) EXPECT_EQ(v->UpdateObjects.Item(p.polygon->ObjName), p.polygon);
    // A vertex dragged: the drawing array follows it.
    p.points[2]->Move(50, 80, nullptr);
    EXPECT_EQ(p.polygon->VertexArray(), (std::vector<plat::Point>{{0, 0}, {100, 0}, {50, 80}}));

    p.polygon->FillStyle = 1;
    p.polygon->FillColor = 0x00FF00;
    p.polygon->PenColor = 0x0000AA;
    p.polygon->PenWidth = 2;
    PolygonLog log;
    p.polygon->Redraw();
    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(log.items[0].kind, "polygon");
    EXPECT_EQ(log.items[0].points, p.polygon->VertexArray());
    EXPECT_EQ(log.items[0].pen, 0x0000AAu);
    EXPECT_EQ(log.items[0].penWidth, 2);
    EXPECT_EQ(log.items[0].brush, 0x00FF00u);

    // Selected draws in the selection colour; invisible draws nothing, selected or not.
    p.polygon->IsSelected = true;
    // Fill is turned off for the selected draw, so only the pen colour is checked there.
    p.polygon->FillStyle = 0;
    p.polygon->Redraw();
    ASSERT_EQ(log.items.size(), 2u);
    EXPECT_EQ(log.items[1].pen, 255u);
    p.polygon->IsVisible = false;
    p.polygon->Redraw();
    EXPECT_EQ(log.items.size(), 2u);

    p.polygon->MouseOver();
    // MouseOver writes a "Select" hint with the shape kind to the page status.
    EXPECT_EQ(page.status, (std::vector<std::string>{"Select", "Polygon"}));
}

TEST(Polygon, HitOnEdgesOnlyNotInside) {
    FakeFigurePage page;
    const PolygonOn p = MakePolygon(page, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    p.polygon->FillStyle = 1;
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // These cases use a 100x100 square. The midpoints of all four edges hit, including the closing
    // edge from (0,100) back to (0,0). The centre and (20,20) miss even with FillStyle 1, so
    // filling does not make the inside hot. A point 8 units outside an edge misses, and extreme
    // coordinates must still answer false.
    const Case cases[] = {{50, 0, true},   {100, 50, true}, {50, 100, true},         {0, 50, true},  // closing edge
                          {50, 50, false}, {20, 20, false}, {50, -8, false},         {150, 50, false},
                          {0, 0, true},    {INT32_MIN, INT32_MAX, false}};
    for (const Case& c : cases) EXPECT_EQ(p.polygon->HotOrNot(c.x, c.y), c.hit) << c.x << "," << c.y;
    // The polygon itself refuses a point dropped on its edge; merging is done by the vertex
    // points.
    EXPECT_FALSE(p.polygon->CheckDrop(50, 0, page.NewPoint(1, 1)));
    cPolygon empty;
    EXPECT_FALSE(empty.HotOrNot(0, 0));
}

TEST(Polygon, DragMovesUnselectedVerticesAndClearsSnapping) {
    FakeFigurePage page;
    const PolygonOn p = MakePolygon(page, {{0, 0}, {100, 0}, {0, 100}});
    // All vertices start aligned. MoveRelative(5,7) shifts and unaligns only the unselected
    // vertices, so (0,100) goes to (5,107) while selected vertex 1 stays at (100,0) and stays
    // aligned.
    for (const auto& v : p.points) v->IsAligned = true;
    p.points[1]->IsSelected = true;
    p.polygon->MoveRelative(5, 7);
    EXPECT_EQ(p.points[0]->Left, 5);
    EXPECT_EQ(p.points[0]->Top, 7);
    EXPECT_FALSE(p.points[0]->IsAligned);
    EXPECT_EQ(p.points[1]->Left, 100);
    EXPECT_TRUE(p.points[1]->IsAligned);
    EXPECT_EQ(p.points[2]->Top, 107);
    EXPECT_EQ(p.polygon->VertexArray(), (std::vector<plat::Point>{{5, 7}, {100, 0}, {5, 107}}));
}

TEST(Polygon, MergedVertexKeepsItsPlaceInTheOrder) {
    FakeFigurePage page;
    const PolygonOn p = MakePolygon(page, {{0, 0}, {100, 0}, {0, 100}});
    const auto dropped = page.NewPoint(90, 10);
    // The dropped point starts at (90,10). After the merge it takes vertex 1's index and its
    // position (100,0), and the polygon then follows the new point.
    ASSERT_TRUE(p.points[1]->CheckDrop(100, 0, dropped));
    p.points[1]->AddPoint(dropped);
    const auto items = p.polygon->Vertices().Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], p.points[0]);
    EXPECT_EQ(items[1], dropped);
    EXPECT_EQ(items[2], p.points[2]);
    EXPECT_EQ(p.polygon->VertexArray()[1], (plat::Point{100, 0}));
    dropped->Move(120, 20, nullptr);
    EXPECT_EQ(p.polygon->VertexArray()[1], (plat::Point{120, 20}));
}

TEST(Polygon, DeleteKeepsVerticesOtherShapesUse) {
    FakeFigurePage page;
    const PolygonOn a = MakePolygon(page, {{0, 0}, {100, 0}, {0, 100}});
    const auto b = page.Add(std::make_shared<cPolygon>());
    b->Create("Shared");
    // Vertex 0 is also used by b, so Delete keeps it on the page and only b stays in its
    // UpdateObjects.
    b->AddPoint(a.points[0]);
    a.polygon->Delete();
    EXPECT_FALSE(page.Holds(a.polygon->ObjName));
    EXPECT_TRUE(page.Holds(a.points[0]->ObjName));
    EXPECT_FALSE(page.Holds(a.points[1]->ObjName));
    EXPECT_FALSE(page.Holds(a.points[2]->ObjName));
    EXPECT_EQ(a.points[0]->UpdateObjects.Items(), std::vector<std::shared_ptr<FigureShape>>{b});
}

TEST(Polygon, RecordRoundTripsAndDamagedRecordsAreRefused) {
    FakeFigurePage page;
    const PolygonOn p = MakePolygon(page, {{0, 0}, {100, 0}, {0, 100}});
    p.polygon->LockLevel = 2;
    p.polygon->IsVisible = false;
    p.polygon->PenStyle = 3;
    p.polygon->PenWidth = 300;
    p.polygon->PenColor = 0x123456;
    p.polygon->FillStyle = 4;
    p.polygon->FillColor = 0xABCDEF;
    p.polygon->IsOutlined = false;
    storage::cBinaryFile file;
    p.polygon->Save(file);
    size_t names = 0;
    for (const auto& v : p.points) names += 1 + v->ObjName.size();
    // The size adds a one-byte length prefix for the polygon's name and for each vertex name, the
    // fixed-width fields, a two-byte vertex count and 30 trailing bytes. countAt below uses the
    // same layout.
    ASSERT_EQ(file.BufferSize(), 1 + p.polygon->ObjName.size() + 1 + 1 + 1 + 2 + 4 + 1 + 4 + 1 + 2 + names + 30);

    auto r = std::make_shared<cPolygon>();
    file.Reset();
    ASSERT_TRUE(r->Load(file));
    EXPECT_EQ(file.Position(), file.BufferSize());
    EXPECT_EQ(r->ObjName, p.polygon->ObjName);
    EXPECT_EQ(r->LockLevel, 2);
    EXPECT_FALSE(r->IsVisible);
    EXPECT_EQ(r->PenStyle, 3);
    EXPECT_EQ(r->PenWidth, 300);
    EXPECT_EQ(r->PenColor, 0x123456u);
    EXPECT_EQ(r->FillStyle, 4);
    EXPECT_EQ(r->FillColor, 0xABCDEFu);
    EXPECT_FALSE(r->IsOutlined);
    EXPECT_EQ(r->Vertices().Items(), p.polygon->Vertices().Items());
    // Update is called first so that the vertex array is built from the loaded vertices before it
    // is compared.
    r->Update(nullptr);
    EXPECT_EQ(r->VertexArray(), p.polygon->VertexArray());
    storage::cBinaryFile again;
    r->Save(again);
    EXPECT_EQ(again.SaveToString(), file.SaveToString());

    const std::string bytes = file.SaveToString();
    // Each cut prefix must be refused and must leave the target unchanged, with its name kept and
    // no vertices.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        bytes,
        [](storage::cBinaryFile& cut) {
            cPolygon s;
            s.ObjName = "Keep";
            EXPECT_FALSE(s.Load(cut));
            EXPECT_EQ(s.ObjName, "Keep");
            EXPECT_EQ(s.Vertices().Count(), 0u);
        },
        {.keepSpareZero = true});
    std::string huge = bytes;
    const size_t countAt = bytes.size() - 30 - names - 2;
    // Setting the two-byte vertex count to 0xFFFF claims far more vertex names than the record
    // holds, so Load must refuse it.
    huge[countAt] = '\xFF';
    huge[countAt + 1] = '\xFF';
    storage::cBinaryFile hugeFile;
    hugeFile.LoadFromString(huge);
    cPolygon s;
    EXPECT_FALSE(s.Load(hugeFile));
}

}  // namespace
}  // namespace figure
