/*
 * Tests for cPoint and cPointSet: reading typed coordinates, drawing each marker style, connecting
 * and regression lines, saving and loading records, refusing damaged or unrepresentable ones, and
 * naming items. Drawing tests construct a log context and then call Draw, and expect what is drawn
 * to land in that log. The hollow-marker test instead swaps the global DrawDC for a raster for its
 * scope. The fixture sets the globals GraphSpace and Scale before each test and restores them
 * after, so expected pixels such as the origin at 216 rely on that setup.
 */
#include "graph/model/cPoint.h"
#include "graph/model/cPointSet.h"

#include "graph/model/tests/DrawLogDC.h"
#include "platform/PainterDC.h"
#include "storage/cBinaryFile.h"
#include "graph/model/mGlobals.h"
#include "platform/tests/PrefixSweep.h"
#include "platform/tests/ScopedValue.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace graph {
namespace {

// Adds ellipses, moves and polylines to the log.
class MarkerLogDC : public testing::DrawLogDC {
public:
    // Kept index for index with ellipseBrushes: each OnEllipse pushes one entry to both, so
    // ellipseBrushes[i] is the brush in effect when ellipses[i] was drawn.
    std::vector<plat::Rect> ellipses;
    std::vector<plat::LogBrush> ellipseBrushes;
    std::vector<plat::Point> moves;
    int polylines = 0;

protected:
    void OnEllipse(const plat::Rect& r) override {
        ellipses.push_back(r);
        // The brush is stored by value at the call, so later brush changes do not alter what was
        // recorded for this ellipse.
        ellipseBrushes.push_back(Brush());
    }
    void OnMoveTo(int32_t x, int32_t y) override { moves.push_back({x, y}); }
    void OnPolyline(std::span<const plat::Point> points) override {
        // The base is called first so its own line log still records the polyline; ConnectingLine
        // checks both that log and this count.
        DrawLogDC::OnPolyline(points);
        ++polylines;
    }
};

class PointTest : public ::testing::Test {
protected:
    // With offset 16 the origin lands at 216 and one unit spans 40 pixels, as the marker and
    // connecting-line expectations show.
    void SetUp() override {
        GraphSpace = cSpace();
        GraphSpace.SetOffset(16, 16);
        Scale = 26;
    }
    // Restores the globals so the next test starts from the default space and scale.
    void TearDown() override {
        GraphSpace = cSpace();
        Scale = kDefaultScale;
    }
    // Created through the set so the point takes the set's next automatic name.
    static void Add(cPointSet& set, double x, double y) {
        cPoint* p = set.CreateItem();
        p->x = x;
        p->y = y;
    }
};

TEST_F(PointTest, SetPointTakesLeadingNumbers) {
    struct Case {
        const char* x;
        const char* y;
        double ex, ey;
        const char* text;
    };
    // Each string is read for its leading number, surrounding spaces allowed, and what cannot be
    // read becomes 0. ToString is empty unless both strings were wholly numbers, so "2x" yields x
    // = 2 but no text, while "-0" shows as 0.
    const Case cases[] = {
        {"1.5", "abc", 1.5, 0, ""},
        {"1.5", "-2", 1.5, -2, "(1.5,-2)"},
        {"", "3", 0, 3, ""},
        {"2x", "0.25", 2, 0.25, ""},
        {" 1e3 ", "-0", 1000, 0, "(1000,0)"},
    };
    for (const Case& c : cases) {
        cPoint p;
        p.SetPoint(c.x, c.y);
        EXPECT_EQ(p.x, c.ex) << c.x;
        EXPECT_EQ(p.y, c.ey) << c.y;
        EXPECT_EQ(p.ToString(), c.text) << c.x << " " << c.y;
    }
}

TEST_F(PointTest, MarkersByStyle) {
    MarkerLogDC dc;
    cPoint p;
    p.Radius = 4;
    p.FillColor = plat::Rgb(0, 0, 200);
    // Filled circle at the origin, with a margin of 16 in the default space.
    p.Draw();
    ASSERT_EQ(dc.ellipses.size(), 1u);
    // The box runs from centre minus radius to centre plus radius plus one: 216 - 4 = 212 and 216
    // + 4 + 1 = 221.
    EXPECT_EQ(dc.ellipses[0].left, 212);
    EXPECT_EQ(dc.ellipses[0].top, 212);
    EXPECT_EQ(dc.ellipses[0].right, 221);
    EXPECT_EQ(dc.ellipses[0].bottom, 221);
    EXPECT_EQ(dc.ellipseBrushes[0].color, plat::Rgb(0, 0, 200));
    // Hollow circle: no brush.
    p.Style = 1;
    p.Draw();
    ASSERT_EQ(dc.ellipses.size(), 2u);
    // Only the difference from the filled brush is checked here;
    // HollowMarkerLeavesWhatLiesBelowItVisible pins it to the null brush.
    EXPECT_NE(dc.ellipseBrushes[1].style, dc.ellipseBrushes[0].style);
    // Square and diamond: closed five-vertex outlines with the thin pen of colour 4.
    p.Style = 2;
    p.Draw();
    p.Style = 3;
    p.Draw();
    ASSERT_EQ(dc.Polygons().size(), 2u);
    // Square corners are the centre plus or minus the radius (216 ± 4), with the first vertex
    // repeated to close the outline; the diamond puts the same extremes at the side midpoints.
    const std::vector<plat::Point> square = {{212, 212}, {220, 212}, {220, 220}, {212, 220}, {212, 212}};
    const std::vector<plat::Point> diamond = {{212, 216}, {216, 212}, {220, 216}, {216, 220}, {212, 216}};
    EXPECT_EQ(dc.Polygons()[0].points, square);
    EXPECT_EQ(dc.Polygons()[1].points, diamond);
    EXPECT_EQ(dc.Polygons()[0].pen.color, 4u);
    // Cross: two lines.
    p.Style = 4;
    p.Draw();
    // The cross is the two diagonals of the same 212..220 box.
    ASSERT_EQ(dc.Lines().size(), 2u);
    EXPECT_EQ(dc.Lines()[0].from, (plat::Point{212, 212}));
    EXPECT_EQ(dc.Lines()[0].to, (plat::Point{220, 220}));
    EXPECT_EQ(dc.Lines()[1].from, (plat::Point{220, 212}));
    EXPECT_EQ(dc.Lines()[1].to, (plat::Point{212, 220}));
    // Unknown style: nothing; a label is drawn at the lower right corner.
    dc.Clear();
    p.Style = 9;
    p.Label = "A";
    p.Draw();
    EXPECT_TRUE(dc.Lines().empty());
    EXPECT_TRUE(dc.Polygons().empty());
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].text, "A");
}

TEST_F(PointTest, HollowMarkerLeavesWhatLiesBelowItVisible) {
    // The context's own brush is a solid white one; the outline must not fill with it.
    MarkerLogDC dc;
    // Precondition: if the context's brush were already null, the check below would pass without
    // the marker choosing one.
    ASSERT_EQ(dc.Brush().style, plat::kBsSolid);
    cPoint p;
    p.Style = 1;
    p.Draw();
    ASSERT_EQ(dc.ellipses.size(), 1u);
    EXPECT_EQ(dc.ellipseBrushes[0].style, plat::kBsNull);

    // In pixels: the connecting line shows through the ring.
    plat::RasterDC raster(60, 60, false);
    // The raster becomes DrawDC for this scope, and the previous context is given back when the
    // test ends.
    const plat::test::ScopedValue<plat::DeviceContext*> drawing(DrawDC, &raster);
    GraphSpace.PixelsPerUnitX = 20;
    GraphSpace.PixelsPerUnitY = 20;
    GraphSpace.SetOffset(-70, -70);
    cPointSet set;
    // Operation 1 draws a line through the points before their markers (see ConnectingLine), so
    // the red line lies under both rings.
    set.SetOperation = 1;
    set.LineColor = plat::Rgb(255, 0, 0);
    set.LineWidth = 1;
    for (const auto& [x, y] : {std::pair{-1.0, 0.0}, std::pair{1.0, 0.0}}) {
        cPoint* q = set.CreateItem();
        q->x = x;
        q->y = y;
        q->Style = 1;
        q->Radius = 8;
    }
    set.Draw();
    const plat::Point first = {GraphSpace.XUnitToScreen(-1), GraphSpace.YUnitToScreen(0)};
    // Three pixels right of the first centre lies inside the radius-8 ring and on the line to the
    // second point; red there means the ring's inside was not painted over.
    EXPECT_EQ(QColor(raster.Image().pixel(first.x + 3, first.y)), QColor(Qt::red));
}

TEST_F(PointTest, MarkersAtTheEdgeOfThePixelRangeDoNotOverflow) {
    // A view 0..0.001 at a unit of 0.0001 puts x = 10000 three billion pixels out.
    GraphSpace.MinX = 0;
    GraphSpace.MaxX = 0.001;
    GraphSpace.PixelsPerUnitX = 300000;
    GraphSpace.PixelsPerUnitY = 300000;
    GraphSpace.SetOffset(16, 16);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Every style from 0 to 4 is tried at both signs, with a label so that its position is checked
    // too.
    for (int32_t style = 0; style <= 4; ++style) {
        for (double x : {10000.0, -10000.0}) {
            MarkerLogDC dc;
            cPoint p;
            p.x = x;
            p.y = -x;
            p.Style = style;
            p.Radius = 4;
            p.Label = "P";
            p.Draw();
            // A marker past the right edge is pinned to the largest int32, and one past the left
            // to the smallest.
            const int32_t edge = x > 0 ? kMax : kMin;
            for (const plat::Rect& r : dc.ellipses) {
                EXPECT_LE(r.left, r.right) << style;
                EXPECT_LE(r.top, r.bottom) << style;
                // The box stays ordered even with its centre clamped, and its outer side sits
                // exactly on the limit.
                EXPECT_EQ(x > 0 ? r.right : r.left, edge) << style;
            }
            for (const auto& poly : dc.Polygons())
                for (const plat::Point& v : poly.points) EXPECT_GE(std::abs(static_cast<int64_t>(v.x)), kMax - 4) << style;
            for (const auto& line : dc.Lines()) {
                EXPECT_GE(std::abs(static_cast<int64_t>(line.from.x)), kMax - 4) << style;
                EXPECT_GE(std::abs(static_cast<int64_t>(line.to.x)), kMax - 4) << style;
            }
            ASSERT_EQ(dc.Texts().size(), 1u);
            // The label sits at the clamped centre plus the radius; on the right this stays at
            // kMax, and on the left it is kMin + 4.
            EXPECT_EQ(dc.Texts()[0].x, x > 0 ? kMax : kMin + 4);
        }
    }
}

TEST_F(PointTest, CoordinatesReadBackShowAsTyped) {
    cPoint p;
    p.SetPoint("0.1", "-2.3");
    storage::cBinaryFile f;
    // Save writes into the buffer and Reset rewinds it, so Load reads back from the start.
    p.Save(f);
    f.Reset();
    cPoint q;
    q.Load(f);
    // 0.1 has no exact binary value, yet the loaded point still shows the text as typed.
    EXPECT_EQ(q.ToString(), "(0.1,-2.3)");
    // The shown text, taken again as a dialog does, stores the same bytes.
    const std::string shown = q.ToString();
    const size_t comma = shown.find(',');
    // Strips the parentheses: for "(0.1,-2.3)", with size 10 and the comma at 4, x is substr(1, 3)
    // = "0.1" and y is substr(5, 4) = "-2.3".
    q.SetPoint(shown.substr(1, comma - 1), shown.substr(comma + 1, shown.size() - comma - 2));
    storage::cBinaryFile again;
    q.Save(again);
    // Re-entering the shown text must reproduce the saved bytes exactly, not merely a value that
    // looks equal.
    EXPECT_EQ(again.SaveToString(), f.SaveToString());
    // Values typed in double precision keep their fifteen digits.
    p.SetPoint("0.123456789", "1E-7");
    // The exponent is written with a capital E and at least two digits.
    EXPECT_EQ(p.ToString(), "(0.123456789,1E-07)");
}

TEST_F(PointTest, ConnectingLine) {
    MarkerLogDC dc;
    cPointSet set;
    set.SetOperation = 1;
    Add(set, 0, 0);
    // With a single point the connection is one polyline that logs a single zero-length line, and
    // the marker still follows it.
    set.Draw();
    // One point: a zero-length stroke, then its marker.
    ASSERT_EQ(dc.Lines().size(), 1u);
    EXPECT_EQ(dc.Lines()[0].from, dc.Lines()[0].to);
    EXPECT_EQ(dc.polylines, 1);
    EXPECT_EQ(dc.ellipses.size(), 1u);
    dc.Clear();
    Add(set, 1, 1);
    Add(set, 2, 0);
    set.Draw();
    ASSERT_EQ(dc.Lines().size(), 3u);
    // At 40 pixels a unit from the origin at 216, the last point (2,0) is (296, 216).
    EXPECT_EQ(dc.Lines()[2].to, (plat::Point{296, 216}));  // not closed back to the first
}

TEST_F(PointTest, RegressionLines) {
    struct Case {
        std::vector<std::pair<double, double>> points;
        double slope, intercept;
    };
    const Case cases[] = {
        {{{0, 1}, {1, 3}, {2, 5}}, 2, 1},
        {{{1, 1}, {2, 2}, {3, 4}}, 1.5, -2.0 / 3},
    };
    // The fit is least squares. For (1,1),(2,2),(3,4) the means are 2 and 7/3, which gives slope
    // 3/2 and intercept 7/3 - 3 = -2/3. The line runs across x from -5 to 5.
    for (const Case& c : cases) {
        MarkerLogDC dc;
        cPointSet set;
        set.SetOperation = 2;
        for (auto [x, y] : c.points) Add(set, x, y);
        set.Draw();
        ASSERT_EQ(dc.Lines().size(), 1u);
        EXPECT_EQ(dc.Lines()[0].from,
                  (plat::Point{GraphSpace.XUnitToScreen(-5), GraphSpace.YUnitToScreen(c.intercept - 5 * c.slope)}));
        EXPECT_EQ(dc.Lines()[0].to,
                  (plat::Point{GraphSpace.XUnitToScreen(5), GraphSpace.YUnitToScreen(c.intercept + 5 * c.slope)}));
    }
    // No points, one point, all x equal: no line and no crash, markers still drawn.
    const std::vector<std::vector<std::pair<double, double>>> degenerate = {
        {}, {{1, 2}}, {{1, 2}, {1, 5}, {1, -3}}};
    for (const auto& pts : degenerate) {
        MarkerLogDC dc;
        cPointSet set;
        set.SetOperation = 2;
        for (auto [x, y] : pts) Add(set, x, y);
        set.Draw();
        // With zero or one point, or all x equal, the spread of x is zero; no line is drawn, but
        // each point's marker is.
        EXPECT_TRUE(dc.Lines().empty()) << pts.size();
        EXPECT_EQ(dc.ellipses.size(), pts.size());
    }
}

TEST_F(PointTest, SetNamesAndClears) {
    cPointSet set;
    // The project's loader recognises a set's kind by this name, and refuses a name it does not
    // know.
    EXPECT_STREQ(set.ClassName(), "cPointSet");
    EXPECT_EQ(set.CreateItem()->Name, "Point1");
    EXPECT_EQ(set.CreateItem()->Name, "Point2");
    set.DeleteItem("Point1");
    // Deleting a name that is not in the set changes nothing.
    set.DeleteItem("nothing");
    ASSERT_EQ(set.Points.size(), 1u);
    set.ClearPoints();
    EXPECT_TRUE(set.Points.empty());
    // Clearing does not reset the counter, so numbering goes on at Point3 rather than reusing
    // Point1.
    EXPECT_EQ(set.CreateItem()->Name, "Point3");
}

TEST_F(PointTest, RecordRoundTrip) {
    cPointSet set;
    set.Name = "Data";
    set.Label = "lab";
    set.IsVisible = false;
    set.SetOperation = 2;
    set.LineStyle = 1;
    set.LineWidth = 3;
    set.LineColor = plat::Rgb(1, 2, 3);
    set.LineLabel = "fit";
    cPoint* p = set.CreateItem();
    p->SetPoint("1.5", "-2");
    p->Label = "P";
    p->Style = 3;
    p->Radius = 4;
    p->PenWidth = 5;
    p->PenColor = plat::Rgb(9, 8, 7);
    p->FillStyle = 4;
    p->FillColor = plat::Rgb(6, 5, 4);
    p->IsVisible = false;
    p->LabelLocation = 2;
    set.CreateItem();
    storage::cBinaryFile f;
    set.Save(f);
    const std::string bytes = f.SaveToString();
    // Counter, two names, flags and colour, line label, count; first point's radius field.
    const size_t radiusAt = 4 + 5 + 4 + 4 + 4 + 4 + 2 + 7 + 2 + 8;
    EXPECT_EQ(static_cast<uint8_t>(bytes[radiusAt]), 104);
    f.Reset();
    cPointSet r;
    r.Load(f);
    // Load must consume exactly the record and leave no bytes unread.
    EXPECT_EQ(f.Position(), f.BufferSize());
    EXPECT_EQ(r.Name, "Data");
    EXPECT_EQ(r.Label, "lab");
    EXPECT_FALSE(r.IsVisible);
    EXPECT_EQ(r.SetOperation, 2);
    EXPECT_EQ(r.LineStyle, 1);
    EXPECT_EQ(r.LineWidth, 3);
    EXPECT_EQ(r.LineColor, plat::Rgb(1, 2, 3));
    EXPECT_EQ(r.LineLabel, "fit");
    ASSERT_EQ(r.Points.size(), 2u);
    const cPoint& q = *r.Points[0];
    EXPECT_EQ(q.Name, "Point1");
    EXPECT_EQ(q.Label, "P");
    EXPECT_EQ(q.ToString(), "(1.5,-2)");
    EXPECT_EQ(q.Style, 3);
    EXPECT_EQ(q.Radius, 4);
    EXPECT_EQ(q.PenWidth, 5);
    EXPECT_EQ(q.PenColor, plat::Rgb(9, 8, 7));
    EXPECT_EQ(q.FillStyle, 4);
    EXPECT_EQ(q.FillColor, plat::Rgb(6, 5, 4));
    EXPECT_FALSE(q.IsVisible);
    EXPECT_EQ(q.LabelLocation, 2);
    // A loaded point has coordinates even when it was saved without.
    EXPECT_EQ(r.Points[1]->ToString(), "(0,0)");
    // The loaded counter carries on, so the next name is Point3, as it would be in the saved set.
    EXPECT_EQ(r.CreateItem()->Name, "Point3");
}

TEST_F(PointTest, DamagedRecordsRefused) {
    cPointSet set;
    set.Name = "Data";
    set.CreateItem()->SetPoint("1", "2");
    set.CreateItem()->SetPoint("3", "4");
    storage::cBinaryFile f;
    set.Save(f);
    const std::string good = f.SaveToString();
    // Every shorter prefix of the good record must throw, and the failed load must leave the
    // target as it was: the same name and no points.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(good, [](storage::cBinaryFile& cut) {
        cPointSet r;
        r.Name = "keep";
        EXPECT_THROW(r.Load(cut), storage::BinaryFileError);
        EXPECT_EQ(r.Name, "keep");
        EXPECT_TRUE(r.Points.empty());
    });
    // Two points of one name.
    cPointSet twin;
    twin.CreateItem()->Name = "Same";
    twin.CreateItem()->Name = "Same";
    storage::cBinaryFile t;
    twin.Save(t);
    t.Reset();
    cPointSet r;
    // A duplicate name is refused on load even though Save wrote it without complaint.
    EXPECT_THROW(r.Load(t), storage::BinaryFileError);
}

TEST_F(PointTest, TwoPointsOfOneNameAreRefusedWhereverTheyLie) {
    // Forty points, enough for the table of names to grow while they are read.
    struct Case {
        const char* what;
        size_t first, second;  // the points given one name; equal: none
        const char* name;
    };
    const Case kCases[] = {
        {"the first two", 0, 1, "Same"},
        {"the first and the last", 0, 39, "Same"},
        {"the last two", 38, 39, "Same"},
        {"two empty names", 5, 30, ""},
        {"names that only look alike", 0, 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cPointSet set;
        set.Name = "Data";
        // Forty points named Point1 to Point40 by the set, all with the same coordinates.
        for (int i = 0; i < 40; ++i) set.CreateItem()->SetPoint("1", "2");
        // These differ from Point1 only by a trailing space, by case, or by a leading zero; names
        // compare exactly, so none of them counts as a twin.
        set.Points[1]->Name = "Point1 ";
        set.Points[2]->Name = "point1";
        set.Points[3]->Name = "Point01";
        if (c.first != c.second) set.Points[c.first]->Name = set.Points[c.second]->Name = c.name;
        storage::cBinaryFile f;
        set.Save(f);
        f.Reset();
        cPointSet r;
        r.Name = "keep";
        // Equal indices mean no twin was made, so only the look-alike names remain and the load
        // must succeed.
        if (c.first == c.second) {
            ASSERT_NO_THROW(r.Load(f));
            EXPECT_EQ(r.Points.size(), 40u);
            continue;
        }
        try {
            r.Load(f);
            ADD_FAILURE() << "loaded";
        } catch (const storage::BinaryFileError& e) {
            EXPECT_EQ(e.what(), "Two points of the set \"Data\" are named \"" + std::string(c.name) + "\".");
        }
        // A refused load leaves the set's name and points as they were.
        EXPECT_EQ(r.Name, "keep");
        EXPECT_TRUE(r.Points.empty());
    }
}

TEST_F(PointTest, ATwinFollowedByACutRecordIsRefusedForTheTwin) {
    // A point's name is checked once the next point has been read; when that read fails, the
    // twin before it is still what the refusal names.
    cPointSet set;
    set.Name = "Data";
    for (int i = 0; i < 3; ++i) set.CreateItem()->SetPoint("1", "2");
    set.Points[0]->Name = set.Points[1]->Name = "Same";
    storage::cBinaryFile f;
    set.Save(f);
    const std::string bytes = f.SaveToString();
    // Locates the third point's name; cutting three bytes into it makes the read of that point
    // fail.
    const size_t third = bytes.find("Point3");
    ASSERT_NE(third, std::string::npos);
    storage::cBinaryFile cut;
    cut.LoadFromString(std::string_view(bytes).substr(0, third + 3));
    cPointSet r;
    try {
        r.Load(cut);
        ADD_FAILURE() << "loaded";
    } catch (const storage::BinaryFileError& e) {
        // The error names the twin found before the cut, not the early end of the data.
        EXPECT_STREQ(e.what(), "Two points of the set \"Data\" are named \"Same\".");
    }
}

TEST_F(PointTest, PointsMadeAndDroppedInAnyOrderKeepTheirOwnFields) {
    // Points share their memory's blocks; no two living points may share a place.
    std::vector<std::unique_ptr<cPoint>> points;
    // made numbers each point and names it, so every survivor's x and Name must still agree.
    int made = 0;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 2500; ++i) {
            auto point = std::make_unique<cPoint>();
            point->Name = "P" + std::to_string(made);
            point->x = made++;
            points.push_back(std::move(point));
        }
        // Drop every third from the front half and the whole back quarter.
        size_t n = 0;
        // The vector's size does not change until the erase that follows the tests, so both bounds
        // use the size from before the round. In round one, 417 of the front 1250 points and the
        // last 625 go, which leaves 1458 of 2500.
        std::erase_if(points, [&](const std::unique_ptr<cPoint>&) {
            const size_t at = n++;
            return (at < points.size() / 2 && at % 3 == 0) || at >= points.size() * 3 / 4;
        });
    }
    std::set<const cPoint*> places;
    for (const auto& point : points) {
        // A point whose fields were overwritten through a shared place would carry a name that no
        // longer matches its x.
        EXPECT_EQ(point->Name, "P" + std::to_string(static_cast<int>(point->x)));
        places.insert(point.get());
    }
    // Every surviving point has its own address.
    EXPECT_EQ(places.size(), points.size());
    EXPECT_GT(points.size(), 2500u);
}

TEST_F(PointTest, CreateItemSkipsNamesInUseHoweverTheListWasChanged) {
    // Each case starts from Point1 and Point2 made by the set, then changes the list without it.
    const auto named = [](const char* name) {
        auto point = std::make_unique<cPoint>();
        point->Name = name;
        return point;
    };
    struct Case {
        const char* what;
        std::function<void(cPointSet&)> change;
        const char* next;
    };
    const Case kCases[] = {
        {"unchanged", [](cPointSet&) {}, "Point3"},
        {"the next name pushed", [&](cPointSet& s) { s.Points.push_back(named("Point3")); }, "Point4"},
        {"names not in the set's own form",
         [&](cPointSet& s) {
             // None of these is exactly "Point" followed by digits in the set's own form, so none
             // moves the next name past Point3.
             for (const char* n : {"Point03", "Point+3", "Point 3", "point3", "Point3x", "Point"})
                 s.Points.push_back(named(n));
         },
         "Point3"},
        {"the last point replaced", [&](cPointSet& s) { s.Points.back() = named("Point3"); }, "Point4"},
        {"the last point renamed", [](cPointSet& s) { s.Points.back()->Name = "Point3"; }, "Point4"},
        {"a point inserted first", [&](cPointSet& s) { s.Points.insert(s.Points.begin(), named("Point3")); },
         "Point4"},
        {"cleared, then one pushed", [&](cPointSet& s) {
             s.ClearPoints();
             // After clearing, a pushed Point4 does not stop Point3 from being chosen.
             s.Points.push_back(named("Point4"));
         },
         "Point3"},
        {"one deleted, one pushed in its place",
         [&](cPointSet& s) {
             s.DeleteItem("Point1");
             s.Points.push_back(named("Point3"));
         },
         "Point4"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cPointSet set;
        set.CreateItem();
        set.CreateItem();
        c.change(set);
        EXPECT_EQ(set.CreateItem()->Name, c.next);
        // And on through a run of names, some already taken, with no name twice.
        set.Points.push_back(named("Point40"));
        for (int i = 0; i < 100; ++i) set.CreateItem();
        std::set<std::string> names;
        for (const auto& point : set.Points) EXPECT_TRUE(names.insert(point->Name).second) << point->Name;
    }
    // A loaded set whose counter lies behind its names goes on after them.
    cPointSet many;
    for (int i = 0; i < 500; ++i) many.CreateItem();
    storage::cBinaryFile f;
    many.Save(f);
    std::string bytes = f.SaveToString();
    // Lowers the saved item counter far below the highest name, Point500.
    bytes[0] = 1;  // item counter 1
    storage::cBinaryFile in;
    in.LoadFromString(bytes);
    cPointSet loaded;
    loaded.Load(in);
    // Loading takes the names present into account, so numbering resumes at Point501.
    EXPECT_EQ(loaded.CreateItem()->Name, "Point501");
}

TEST_F(PointTest, WhatTheRecordCannotHoldIsRefusedNotStoredAsSomethingElse) {
    struct Case {
        const char* what;
        double x, y;
        const char* reason;  // "" when kept
    };
    const Case kCases[] = {
        {"1e300", 1e300, 0, "the x coordinate of the point \"Point1\" is 1E+300, and a graph keeps only numbers from "
                            "-214748 to 214748"},
        {"y beyond", 0, -214749, "the y coordinate of the point \"Point1\" is -214749"},
        {"the ends", -214748, 214748, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cPointSet set;
        cPoint* point = set.CreateItem();
        point->x = c.x;
        point->y = c.y;
        storage::cBinaryFile f;
        try {
            set.Save(f);
            // Reached only when Save did not throw, which only the case with an empty reason
            // allows.
            EXPECT_STREQ(c.reason, "");
        } catch (const storage::BinaryFileError& e) {
            // The expected reason must be a prefix of the message, so a longer message still
            // matches.
            EXPECT_EQ(std::string(e.what()).find(c.reason), 0u) << e.what();
            EXPECT_STRNE(c.reason, "");
        }
    }
    // A count field of two bytes: 65535 points are kept, one more is refused.
    cPointSet set;
    set.Name = "Many";
    // Points are pushed straight into the list, named P0, P1 and so on by the list's size at that
    // moment.
    const auto add = [&set] {
        auto point = std::make_unique<cPoint>();
        point->Name = "P" + std::to_string(set.Points.size());
        point->SetPoint("1", "2");
        set.Points.push_back(std::move(point));
    };
    while (set.Points.size() < 0xFFFF) add();
    storage::cBinaryFile full;
    // 65535 is the most that the two-byte count field can hold, so this set must still save and
    // load back whole.
    ASSERT_NO_THROW(set.Save(full));
    full.Reset();
    cPointSet back;
    back.Load(full);
    EXPECT_EQ(back.Points.size(), 0xFFFFu);
    while (set.Points.size() < 100000) add();
    storage::cBinaryFile over;
    try {
        // At 100000 points the count cannot fit in its field, so Save must throw rather than write
        // another count.
        set.Save(over);
        ADD_FAILURE() << "100000 points saved";
    } catch (const storage::BinaryFileError& e) {
        EXPECT_STREQ(e.what(), "the point set \"Many\" holds 100000, and at most 65535 can be kept");
    }
}

}  // namespace
}  // namespace graph
