/*
 * Checks cGrid's drawing, its saved record and its axis check, all against the global GraphSpace
 * and Scale. Each drawing test sets a range, calls Place to offset GraphSpace by the border and
 * Update the grid, then draws with a logging device context made just before Draw, which records
 * each line with its pen colour, each ellipse with its brush style, and the polygons and texts.
 * Grid lines and axes are told apart only by pen colour. The record tests save a grid to a
 * cBinaryFile, reload it and compare bytes, and the axis tests pair CheckAxis with the resets and
 * notice that Load gives.
 */
#include "graph/model/cGrid.h"

#include "graph/model/tests/DrawLogDC.h"
#include "graph/model/GraphWindow.h"
#include "platform/PainterDC.h"
#include "platform/tests/ScopedValue.h"
#include "storage/cBinaryFile.h"
#include "graph/model/mGlobals.h"
#include "platform/tests/PrefixSweep.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace graph {
namespace {

using testing::DrawLogDC;

// Each test sets the axis colour on its grid. The grid colour is the one a new cGrid draws its
// grid lines with, since LinesOf(kGridColor) finds them without the test setting it.
constexpr plat::ColorRef kAxisColor = plat::Rgb(0, 0, 200);
constexpr plat::ColorRef kGridColor = plat::Rgb(170, 170, 170);

struct PenLine {
    plat::Point from;
    plat::Point to;
    plat::ColorRef color = 0;
};

// The log with each line's pen colour and the ellipses, to tell grid from axes.
class GridLogDC : public DrawLogDC {
public:
    std::vector<PenLine> penLines;
    std::vector<plat::Rect> ellipses;
    std::vector<uint32_t> ellipseBrushStyles;

    std::vector<PenLine> LinesOf(plat::ColorRef color) const {
        std::vector<PenLine> result;
        for (const auto& l : penLines)
            if (l.color == color) result.push_back(l);
        return result;
    }
    bool HasText(const std::string& text) const {
        return std::ranges::any_of(Texts(), [&](const auto& t) { return t.text == text; });
    }

protected:
    void OnLineTo(int32_t x, int32_t y) override {
        DrawLogDC::OnLineTo(x, y);
        // Each line is logged from the current position to its end, with the colour of the pen
        // that is selected at that moment.
        penLines.push_back({CurrentPosition(), {x, y}, Pen().color});
    }
    void OnEllipse(const plat::Rect& r) override {
        ellipses.push_back(r);
        // The brush style is kept beside each ellipse so the polar rings can be checked to be
        // hollow.
        ellipseBrushStyles.push_back(Brush().style);
    }
};

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starting from a fresh cSpace and a Scale of 26 gives every test the -5..5 range and 30
        // pixels a unit that the numbers below rely on.
        GraphSpace = cSpace();
        Scale = 26;
    }
    void TearDown() override {
        GraphSpace = cSpace();
        Scale = kDefaultScale;
    }
    // As the graph does before each drawing.
    static void Place(cGrid& grid) {
        const int32_t b = grid.GetBorderSize();
        // Offsetting by the border places the range that many pixels in from the image's edge, so
        // Left() and Top() equal the border size.
        GraphSpace.SetOffset(b, b);
        grid.Update();
    }
    static void SetRange(double minX, double maxX, double minY, double maxY) {
        GraphSpace.MinX = minX;
        GraphSpace.MaxX = maxX;
        GraphSpace.MinY = minY;
        GraphSpace.MaxY = maxY;
    }
};

bool Contains(const std::vector<plat::Point>& points, plat::Point p) {
    return std::find(points.begin(), points.end(), p) != points.end();
}

// With the default grid: border 16, range -5..5 at 30 pixels a unit, so Left is 16, Right is 16 +
// 10 × 30 = 316, and the origin is 16 + 5 × 30 = 166 on both axes.
TEST_F(GridTest, DefaultGridLaysAxesTicksAndLinesOnThePixelsOfTheRange) {
    cGrid grid;
    grid.AxisPenColor = kAxisColor;
    Place(grid);
    EXPECT_EQ(grid.GetBorderSize(), 16);
    EXPECT_DOUBLE_EQ(GraphSpace.PixelsPerUnitX, 30);
    EXPECT_DOUBLE_EQ(GraphSpace.PixelsPerUnitY, 30);
    EXPECT_EQ(grid.Left(), 16);
    EXPECT_EQ(grid.Right(), 316);
    EXPECT_EQ(grid.Top(), 16);
    EXPECT_EQ(grid.Bottom(), 316);
    EXPECT_EQ(grid.OriginX(), 166);
    EXPECT_EQ(grid.OriginY(), 166);

    GridLogDC dc;
    grid.Draw();

    // Grid lines every 30 pixels from edge to edge, through the origin.
    std::vector<PenLine> gridLines = dc.LinesOf(kGridColor);
    // There are 11 columns and 11 rows: ten one-unit steps across -5..5, plus the line that closes
    // them.
    ASSERT_EQ(gridLines.size(), 22u);
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
    for (const auto& l : gridLines) {
        if (l.from.x == l.to.x) {
            EXPECT_EQ(l.from.y, 16);
            EXPECT_EQ(l.to.y, 316);
            columns.push_back(l.from.x);
        } else {
            EXPECT_EQ(l.from.x, 16);
            EXPECT_EQ(l.to.x, 316);
            rows.push_back(l.from.y);
        }
    }
    std::sort(columns.begin(), columns.end());
    std::sort(rows.begin(), rows.end());
    const std::vector<int32_t> kSteps = {16, 46, 76, 106, 136, 166, 196, 226, 256, 286, 316};
    EXPECT_EQ(columns, kSteps);
    EXPECT_EQ(rows, kSteps);

    // Axes, their extensions to 2 x border beyond the range, and tick marks 5 pixels either side.
    std::vector<PenLine> axisLines = dc.LinesOf(kAxisColor);
    auto hasLine = [&](plat::Point a, plat::Point b) {
        return std::any_of(axisLines.begin(), axisLines.end(),
                           [&](const PenLine& l) { return l.from == a && l.to == b; });
    };
    // Each extension is 16 pixels long, from 316 out to 332 and from 16 back to 0, on both axes.
    EXPECT_TRUE(hasLine({16, 166}, {316, 166}));
    EXPECT_TRUE(hasLine({316, 166}, {332, 166}));
    EXPECT_TRUE(hasLine({16, 166}, {0, 166}));
    EXPECT_TRUE(hasLine({166, 16}, {166, 316}));
    EXPECT_TRUE(hasLine({166, 316}, {166, 332}));
    EXPECT_TRUE(hasLine({166, 16}, {166, 0}));
    for (int32_t x : kSteps) {
        // A tick runs 5 pixels either side of its axis, from 161 to 171, at every step except the
        // origin, where the other axis lies.
        EXPECT_EQ(hasLine({x, 161}, {x, 171}), x != 166) << x;
        EXPECT_EQ(hasLine({161, x}, {171, x}), x != 166) << x;
    }

    // Four arrow heads of size 8 in the axis colour; the right one's tip is at 340.
    ASSERT_EQ(dc.Polygons().size(), 4u);
    std::vector<plat::Point> tips;
    for (const auto& p : dc.Polygons()) {
        EXPECT_EQ(p.brush.color, kAxisColor);
        tips.insert(tips.end(), p.points.begin(), p.points.end());
    }
    // An arrow tip lies 8 pixels past the end of its extension: 332 + 8 = 340, and 0 - 8 = -8.
    EXPECT_TRUE(Contains(tips, {340, 166}));
    EXPECT_TRUE(Contains(tips, {-8, 166}));
    EXPECT_TRUE(Contains(tips, {166, -8}));
    EXPECT_TRUE(Contains(tips, {166, 340}));

    // Labels 1..5 and -1..-5 on each axis, none at 0, and the two names.
    for (const char* label : {"1", "2", "3", "4", "5", "-1", "-2", "-3", "-4", "-5"})
        EXPECT_EQ(std::ranges::count_if(dc.Texts(), [&](const auto& t) { return t.text == label; }),
                  2)
            << label;
    EXPECT_FALSE(dc.HasText("0"));
    ASSERT_TRUE(dc.HasText("x"));
    ASSERT_TRUE(dc.HasText("y"));
    int xLabels = 0;
    for (const auto& t : dc.Texts()) {
        if (t.text == "x") {
            // Ends at the tip of the extended axis, above it.
            EXPECT_LT(t.x, 332);
            // 166 - 8 - 5 = 153 is the arrow's size and the gap above the axis.
            EXPECT_LT(t.y, 166 - 8 - 5);
        } else if (t.text == "y") {
            EXPECT_EQ(t.x, 166 + 8 + 5);
            EXPECT_EQ(t.y, 0);
        } else if (t.y == 171) {
            // An x label: below the tick mark.
            ++xLabels;
        } else {
            // A y label: ends left of the tick mark.
            EXPECT_LT(t.x, 161) << t.text;
        }
    }
    EXPECT_EQ(xLabels, 10);
}

TEST_F(GridTest, AxesOutsideTheRangeRunAlongItsNearestEdge) {
    enum Where { kOrigin, kLow, kHigh };  // through the origin, along the left/top or right/bottom edge
    struct Case {
        double minX, maxX, minY, maxY;
        Where column;  // of the y axis: kLow is the left edge
        Where row;     // of the x axis: kLow is the top edge
        size_t arrows;
    };
    const Case kCases[] = {
        // First quadrant: the left and bottom arrows are switched off, the axes lie on the edges.
        {0, 10, 0, 10, kLow, kHigh, 2},
        {1, 10, -5, 5, kLow, kOrigin, 4},
        {-10, -1, -5, 5, kHigh, kOrigin, 4},
        {-5, 5, 1, 10, kOrigin, kHigh, 4},
        {-5, 5, -10, -1, kOrigin, kLow, 4},
        {100, 110, 100, 110, kLow, kHigh, 4},
    };
    for (const auto& c : kCases) {
        SetRange(c.minX, c.maxX, c.minY, c.maxY);
        cGrid grid;
        grid.AxisPenColor = kAxisColor;
        grid.HasGrid = false;
        Place(grid);
        GridLogDC dc;
        grid.Draw();
        EXPECT_EQ(dc.Polygons().size(), c.arrows) << c.minX << " " << c.minY;
        // The expected pixel column of the y axis, and below it the row of the x axis, turn each
        // case's Where into a pixel position.
        const int32_t column = c.column == kOrigin ? grid.OriginX() : c.column == kLow ? grid.Left() : grid.Right();
        const int32_t row = c.row == kOrigin ? grid.OriginY() : c.row == kLow ? grid.Top() : grid.Bottom();
        std::vector<PenLine> axisLines = dc.LinesOf(kAxisColor);
        auto hasLine = [&](plat::Point a, plat::Point b) {
            return std::any_of(axisLines.begin(), axisLines.end(),
                               [&](const PenLine& l) { return l.from == a && l.to == b; });
        };
        EXPECT_TRUE(hasLine({grid.Left(), row}, {grid.Right(), row})) << c.minX << " " << c.minY;
        EXPECT_TRUE(hasLine({column, grid.Top()}, {column, grid.Bottom()})) << c.minX << " " << c.minY;
        // The names go with their axes.
        for (const auto& t : dc.Texts()) {
            if (t.text == "x") {
                // The axis names follow their axis even when it sits on an edge, with the same 8 +
                // 5 offset the default grid uses.
                EXPECT_LT(t.y, row - 8 - 5) << c.minX << " " << c.minY;
            } else if (t.text == "y") {
                EXPECT_EQ(t.x, column + 8 + 5) << c.minX << " " << c.minY;
            }
        }
        EXPECT_TRUE(dc.HasText("x"));
        EXPECT_TRUE(dc.HasText("y"));
    }
}

// With 0 outside a range its axis runs along an edge; the labels of the ticks at the corner
// stay, clear of the other axis's arrow (its head and the line out to it).
TEST_F(GridTest, CornerTickLabelsStayClearOfTheArrows) {
    struct Case {
        double minX, maxX, minY, maxY;
        std::vector<std::string> labels;  // some of those that must be drawn
    };
    const Case kCases[] = {
        {1, 10, 100, 110, {"1", "10", "100", "110"}},
        {-10, -1, -110, -100, {"-1", "-10", "-100", "-110"}},
        {1, 10, -110, -100, {"1", "-100"}},
        {-10, -1, 100, 110, {"-1", "100"}},
        {-5, 5, 100, 110, {"100", "-5"}},
        {1, 10, -5, 5, {"1", "-5"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.minX) + " " + std::to_string(c.minY));
        SetRange(c.minX, c.maxX, c.minY, c.maxY);
        cGrid grid;
        grid.AxisPenColor = kAxisColor;
        grid.HasGrid = false;
        Place(grid);
        GridLogDC dc;
        grid.Draw();
        for (const std::string& label : c.labels) EXPECT_TRUE(dc.HasText(label)) << label;

        // What belongs to the arrows: their heads, and the axis lines beyond the view's edges.
        std::vector<plat::Rect> arrows;
        for (const auto& polygon : dc.Polygons()) {
            // The box starts at the extreme int32 values, so the first point of the polygon sets
            // all four sides.
            plat::Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
            for (const plat::Point& p : polygon.points) {
                box.left = std::min(box.left, p.x);
                box.top = std::min(box.top, p.y);
                box.right = std::max(box.right, p.x);
                box.bottom = std::max(box.bottom, p.y);
            }
            arrows.push_back(box);
        }
        for (const PenLine& l : dc.LinesOf(kAxisColor)) {
            // An axis carried on past an edge (tick marks are shorter, and cross the axis).
            const bool beyondX = l.from.y == l.to.y && (std::min(l.from.x, l.to.x) < grid.Left() ||
                                                        std::max(l.from.x, l.to.x) > grid.Right());
            const bool beyondY = l.from.x == l.to.x && (std::min(l.from.y, l.to.y) < grid.Top() ||
                                                        std::max(l.from.y, l.to.y) > grid.Bottom());
            // Ticks are 10 pixels long, which is less than the 16-pixel border, so only lines
            // carried out at least one border past an edge are taken as part of an arrow.
            const int32_t length = std::abs(l.to.x - l.from.x) + std::abs(l.to.y - l.from.y);
            if (!(beyondX || beyondY) || length < grid.GetBorderSize()) continue;
            arrows.push_back({std::min(l.from.x, l.to.x), std::min(l.from.y, l.to.y), std::max(l.from.x, l.to.x),
                              std::max(l.from.y, l.to.y)});
        }
        ASSERT_FALSE(arrows.empty());
        for (const auto& t : dc.Texts()) {
            if (t.text == "x" || t.text == "y") continue;
            // Each label is measured in its own font on a separate context. The system font is
            // selected back before the label's font is deleted, so the font being deleted is no
            // longer selected.
            plat::DeviceContext measure;
            const plat::GdiHandle font = plat::CreateFontIndirect(t.font);
            measure.SelectObject(font);
            const plat::Size size = measure.GetTextExtent(t.text);
            measure.SelectObject(plat::GetStockObject(plat::kSystemFont));
            plat::DeleteObject(font);
            for (const plat::Rect& a : arrows) {
                // A label cell touching the arrow's outermost pixel is no overlap (its ink
                // starts inside the cell).
                const bool overlaps = t.x < a.right && a.left < t.x + size.cx - 1 && t.y < a.bottom &&
                                      a.top < t.y + size.cy - 1;
                EXPECT_FALSE(overlaps) << "label " << t.text << " at " << t.x << "," << t.y << " size "
                                       << size.cx << "x" << size.cy << " over the arrow " << a.left << ","
                                       << a.top << "-" << a.right << "," << a.bottom;
            }
        }
    }
}

// What the grid draws, apart from the tick labels, lies within the visible range and its
// margin of three borders (the extended axes and their arrow heads).
TEST_F(GridTest, EverythingLiesWithinTheViewAndItsMargin) {
    struct Case {
        double minX, maxX, minY, maxY;
        int32_t gridSystem;
        size_t gridLines;
    };
    const Case kCases[] = {
        {-5, 5, -5, 5, 0, 22},
        {100, 110, 100, 110, 0, 22},
        {100000, 100010, 100000, 100010, 0, 22},
        {-110, -100, -5.5, 4.5, 0, 11 + 10},
        {1.5, 8.5, -0.5, 0.5, 0, 7 + 1},
        {100, 110, 100, 110, 1, 0},
    };
    for (const auto& c : kCases) {
        SetRange(c.minX, c.maxX, c.minY, c.maxY);
        cGrid grid;
        grid.AxisPenColor = kAxisColor;
        grid.GridSystem = c.gridSystem;
        Place(grid);
        GridLogDC dc;
        grid.Draw();
        // With the default border of 16, the margin is 16 + 8 = 24, and the right arrow's tip at
        // 340 is exactly Right 316 plus 24.
        const int32_t margin = grid.GetBorderSize() + grid.GetBorderSize() / 2;
        auto inView = [&](plat::Point p) {
            return p.x >= grid.Left() && p.x <= grid.Right() && p.y >= grid.Top() && p.y <= grid.Bottom();
        };
        auto inMargin = [&](plat::Point p) {
            return p.x >= grid.Left() - margin && p.x <= grid.Right() + margin && p.y >= grid.Top() - margin &&
                   p.y <= grid.Bottom() + margin;
        };
        const std::vector<PenLine> gridLines = dc.LinesOf(kGridColor);
        EXPECT_EQ(gridLines.size(), c.gridLines) << c.minX;
        for (const auto& l : gridLines) EXPECT_TRUE(inView(l.from) && inView(l.to)) << c.minX << " " << l.from.x;
        for (const auto& e : dc.ellipses) EXPECT_TRUE(inView({e.left, e.top}) && inView({e.right, e.bottom})) << c.minX;
        for (const auto& l : dc.LinesOf(kAxisColor)) EXPECT_TRUE(inMargin(l.from) && inMargin(l.to)) << c.minX;
        for (const auto& p : dc.Polygons())
            for (const plat::Point& v : p.points) EXPECT_TRUE(inMargin(v)) << c.minX;
        for (const auto& t : dc.Texts()) {
            if (t.text == "x" || t.text == "y") {
                EXPECT_TRUE(inMargin({t.x, t.y})) << c.minX << " " << t.text;
            }
        }
    }
}

// Ticks and labels only where the range has them: x from 1.5 to 8.5 has ticks 2 to 8.
TEST_F(GridTest, TicksOutsideTheRangeAreNotDrawn) {
    struct Case {
        double min, max;
        std::vector<std::string> labels;
    };
    const Case kCases[] = {
        {1.5, 8.5, {"2", "3", "4", "5", "6", "7", "8"}},
        {-8.5, -1.5, {"-8", "-7", "-6", "-5", "-4", "-3", "-2"}},
        {0.5, 3, {"1", "2", "3"}},
        {-3, 3, {"-3", "-2", "-1", "1", "2", "3"}},
    };
    for (const auto& c : kCases) {
        for (const bool xAxis : {true, false}) {
            // The axis under test gets the case's range. The other axis spans -50..50 with a step
            // of 100, so it has no tick inside its range and adds no labels.
            SetRange(xAxis ? c.min : -50, xAxis ? c.max : 50, xAxis ? -50 : c.min, xAxis ? 50 : c.max);
            cGrid grid;
            grid.AxisPenColor = kAxisColor;
            grid.HasGrid = false;
            grid.IncrementX.SetValue(xAxis ? "1" : "100");
            grid.IncrementY.SetValue(xAxis ? "100" : "1");
            Place(grid);
            GridLogDC dc;
            grid.Draw();
            std::vector<std::string> labels;
            for (const auto& t : dc.Texts())
                if (t.text != "x" && t.text != "y") labels.push_back(t.text);
            // The other axis, 100 units a tick over -50..50, has none.
            EXPECT_EQ(labels, c.labels) << c.min << " " << xAxis;
            for (const auto& l : dc.LinesOf(kAxisColor)) {
                // Ticks on the x axis are vertical and 10 pixels long. The test checks that each
                // of them falls inside the range's columns.
                if (xAxis && l.from.x == l.to.x && l.to.y - l.from.y == 10) {
                    EXPECT_GE(l.from.x, grid.Left());
                    EXPECT_LE(l.from.x, grid.Right());
                }
                if (!xAxis && l.from.y == l.to.y && l.to.x - l.from.x == 10) {
                    EXPECT_GE(l.from.y, grid.Top());
                    EXPECT_LE(l.from.y, grid.Bottom());
                }
            }
        }
    }
}

TEST_F(GridTest, SwitchesLeaveOutTheirParts) {
    cGrid grid;
    grid.AxisPenColor = kAxisColor;
    Place(grid);
    {
        grid.IsVisible = false;
        GridLogDC dc;
        grid.Draw();
        EXPECT_TRUE(dc.penLines.empty());
        EXPECT_TRUE(dc.Texts().empty());
        EXPECT_TRUE(dc.Polygons().empty());
        grid.IsVisible = true;
    }
    {
        grid.HasGrid = false;
        grid.HasTickMarks = false;
        // Turning off the top arrow also drops the extension that leads out to it, which leaves
        // three extensions and three heads.
        grid.HasTopArrow = false;
        GridLogDC dc;
        grid.Draw();
        EXPECT_TRUE(dc.LinesOf(kGridColor).empty());
        // Two axes and three extensions, no tick marks; the labels stay.
        EXPECT_EQ(dc.LinesOf(kAxisColor).size(), 5u);
        EXPECT_EQ(dc.Polygons().size(), 3u);
        EXPECT_TRUE(dc.HasText("5"));
    }
    {
        grid.HasXAxis = false;
        grid.HasYAxis = false;
        GridLogDC dc;
        grid.Draw();
        // With both axes off, neither axis lines nor labels are drawn, even though tick labels
        // were still drawn in the case above.
        EXPECT_TRUE(dc.penLines.empty());
        EXPECT_TRUE(dc.Texts().empty());
    }
}

TEST_F(GridTest, PolarGridDrawsHollowRingsOneStepApartInsideTheRange) {
    struct Case {
        int32_t sizeX, sizeY;
        std::vector<int32_t> radiiX;
    };
    const Case kCases[] = {
        {30, 30, {30, 60, 90, 120, 150}},
        // The step of the increment follows the size, so the range stays 10 units wide; rings
        // stop before the first box that leaves it on either axis.
        {30, 40, {30, 60, 90, 120, 150}},
    };
    for (const auto& c : kCases) {
        cGrid grid;
        grid.GridSystem = 1;
        // The arrow heads choose their own brush; only the rings are looked at here.
        grid.HasXAxis = false;
        grid.HasYAxis = false;
        grid.SizeX = c.sizeX;
        grid.SizeY = c.sizeY;
        Place(grid);
        GridLogDC dc;
        // Draw switches to a hollow brush for the rings and must select the DC's earlier brush
        // again afterwards.
        const plat::GdiHandle brushBefore = dc.CurrentBrushHandle();
        grid.Draw();
        EXPECT_TRUE(dc.LinesOf(kGridColor).empty());
        ASSERT_EQ(dc.ellipses.size(), c.radiiX.size());
        for (size_t i = 0; i < c.radiiX.size(); ++i) {
            const int32_t rx = c.radiiX[i];
            // Each y radius follows from its x radius: in the second case 30 / 30 × 40 gives 40,
            // so the rings reach 40, 80, … 200, which stays within the y range's 5 units of 40
            // pixels.
            const int32_t ry = rx / c.sizeX * c.sizeY;
            EXPECT_EQ(dc.ellipses[i], (plat::Rect{grid.OriginX() - rx, grid.OriginY() - ry,
                                                  grid.OriginX() + rx, grid.OriginY() + ry}));
            EXPECT_EQ(dc.ellipseBrushStyles[i], plat::kBsNull);
        }
        EXPECT_EQ(dc.CurrentBrushHandle(), brushBefore);
    }
}

// Every case must finish with at most 2 × kMaxLines grid lines and kMaxLines rings. A case shows
// the label "1" only when its ticks stay few enough to draw.
TEST_F(GridTest, HostileStepsAndSizesNeitherHangNorDivideByZero) {
    struct Case {
        const char* unit;
        int32_t sizeX;
        int32_t gridSystem;
        double range;
        bool ticksDrawn;
    };
    const Case kCases[] = {
        {"0", 30, 0, 5, false},          // no step: the scale stays, no ticks
        {"0.000001", 30, 0, 5, false},   // ten million ticks and lines
        {"1", 1, 0, 100000, false},      // a pixel apart over 200000 pixels
        {"1", 0, 0, 5, true},            // no size: every tick on the origin
        {"1", -30, 0, 5, true},          // a negative size mirrors the axis
        {"1", 0, 1, 5, true},            // rings that never grow
        {"1", 1, 1, 100000, false},
        {"1e-300", 30, 0, 5, false},
    };
    for (const auto& c : kCases) {
        SetRange(-c.range, c.range, -c.range, c.range);
        cGrid grid;
        grid.AxisPenColor = kAxisColor;
        grid.GridSystem = c.gridSystem;
        grid.IncrementX.SetValue(c.unit);
        grid.IncrementY.SetValue(c.unit);
        grid.SizeX = c.sizeX;
        grid.SizeY = c.sizeX;
        // Set before Place so the "0" unit case can show that Update leaves the scale at 40
        // instead of dividing by zero.
        GraphSpace.PixelsPerUnitX = 40;
        GraphSpace.PixelsPerUnitY = 40;
        Place(grid);
        if (std::string(c.unit) == "0") {
            EXPECT_DOUBLE_EQ(GraphSpace.PixelsPerUnitX, 40);
        }
        GridLogDC dc;
        grid.Draw();
        EXPECT_LE(dc.LinesOf(kGridColor).size(), 2u * cGrid::kMaxLines) << c.unit << " " << c.sizeX;
        EXPECT_LE(dc.ellipses.size(), static_cast<size_t>(cGrid::kMaxLines));
        EXPECT_EQ(dc.HasText("1"), c.ticksDrawn) << c.unit << " " << c.sizeX;
        EXPECT_TRUE(dc.HasText("x"));
    }
}

TEST_F(GridTest, DrawsIntoPixels) {
    cGrid grid;
    grid.AxisPenColor = plat::Rgb(255, 0, 0);
    grid.GridPenStyle = 0;
    grid.GridPenColor = plat::Rgb(0, 0, 255);
    Place(grid);
    plat::RasterDC dc(360, 360, false);
    // The raster context is made the drawing target only for this scope, and the earlier DrawDC
    // comes back when the scope ends.
    const plat::test::ScopedValue<plat::DeviceContext*> drawing(DrawDC, &dc);
    grid.Draw();
    const QImage& image = dc.Image();
    EXPECT_EQ(QColor(image.pixel(100, 166)), QColor(Qt::red));   // x axis
    EXPECT_EQ(QColor(image.pixel(166, 100)), QColor(Qt::red));   // y axis
    // The right arrow head spans 332 to 340, so pixel 334 lies inside it. Pixel (100, 100) lies
    // between the grid lines at 76 and 106.
    EXPECT_EQ(QColor(image.pixel(334, 166)), QColor(Qt::red));   // right arrow head
    EXPECT_EQ(QColor(image.pixel(46, 100)), QColor(Qt::blue));   // a grid column
    EXPECT_EQ(QColor(image.pixel(100, 226)), QColor(Qt::blue));  // a grid row
    EXPECT_EQ(QColor(image.pixel(100, 100)), QColor(Qt::white));
}

// Sets each of these fields by hand, so a saved and reloaded record has to carry every one of them
// to come out byte for byte the same.
void SetEveryField(cGrid& grid) {
    grid.Name = "Mine";
    grid.IsVisible = false;
    grid.GridOnTop = false;
    grid.GridSystem = 1;
    grid.GridType = 3;
    grid.GridStyle = 2;
    grid.IncrementX.SetValue("1/2");
    grid.IncrementY.SkipInterval = 2;
    grid.SizeX = 50;
    grid.SizeY = 25;
    grid.GridFont->Name = "Arial";
    grid.GridFont->Size = 20;
    grid.HasGrid = false;
    grid.HasXAxis = false;
    grid.HasYAxis = false;
    grid.HasTickMarks = false;
    grid.GridPenStyle = 2;
    grid.GridPenWidth = 3;
    grid.GridPenColor = plat::Rgb(1, 2, 3);
    grid.AxisPenStyle = 1;
    grid.AxisPenWidth = 4;
    grid.AxisPenColor = plat::Rgb(4, 5, 6);
    grid.AxisLabelX = "t";
    grid.AxisLabelY = "f(t)";
    grid.CenterLabelX = "cx";
    grid.CenterLabelY = "cy";
    grid.HasLeftArrow = false;
    grid.HasRightArrow = false;
    grid.HasTopArrow = false;
    grid.HasBottomArrow = false;
    grid.HasBorder = false;
}

std::string Record(const cGrid& grid) {
    storage::cBinaryFile file;
    grid.Save(file);
    return file.SaveToString();
}

TEST_F(GridTest, RecordHoldsSizesInHiMetricAndRoundTrips) {
    cGrid grid;
    storage::cBinaryFile file;
    grid.Save(file);
    // Reset rewinds the file so the saved record can be read back from its start.
    file.Reset();
    EXPECT_EQ(file.GetString(1), "");
    EXPECT_EQ(file.GetInt(1), 255);  // visible
    EXPECT_EQ(file.GetInt(1), 255);  // on top
    file.SkipBytes(3);
    cIncrement skipped;
    skipped.Load(file);
    skipped.Load(file);
    EXPECT_EQ(file.GetInt(4), 780);
    EXPECT_EQ(file.GetInt(4), 780);
    // The record ends with the margin, the private byte, the tick length and 60 zeros.
    const std::string bytes = file.SaveToString();
    // end is the index of the last byte, and the tail checks count back from it.
    const size_t end = bytes.size() - 1;
    EXPECT_EQ(bytes.substr(end - 69, 9), std::string("\xD0\x00\x00\x00\x00\x82\x00\x00\x00", 9));
    EXPECT_EQ(bytes.substr(end - 60, 60), std::string(60, '\0'));

    cGrid edited;
    SetEveryField(edited);
    const std::string record = Record(edited);
    storage::cBinaryFile in;
    in.LoadFromString(record);
    cGrid loaded;
    loaded.Load(in);
    // Load must read the record to its last byte and leave nothing over.
    EXPECT_EQ(in.Position(), in.BufferSize());
    EXPECT_EQ(Record(loaded), record);
    EXPECT_EQ(loaded.SizeX, 50);
    EXPECT_EQ(loaded.AxisLabelY, "f(t)");
    EXPECT_EQ(loaded.GridFont->Name, "Arial");
    EXPECT_EQ(loaded.GridFont->Size, 20);
    // The increments still share the grid's font.
    EXPECT_EQ(loaded.IncrementX.Font, loaded.GridFont);
    EXPECT_EQ(loaded.IncrementY.Font, loaded.GridFont);
    EXPECT_EQ(loaded.IncrementX.ToString(), "1/2");
}

TEST_F(GridTest, ShortRecordIsRefusedAndLeavesTheGridAsItWas) {
    cGrid edited;
    SetEveryField(edited);
    const std::string record = Record(edited);
    cGrid grid;
    const std::string before = Record(grid);
    // Every shorter prefix of the record must make Load throw. Afterwards the grid must still save
    // exactly as it did before, so a refused load leaves no field half read.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        record, [&grid](storage::cBinaryFile& in) { EXPECT_THROW(grid.Load(in), storage::BinaryFileError); },
        {.keepSpareZero = true});
    EXPECT_EQ(Record(grid), before);
    EXPECT_EQ(grid.IncrementX.Font, grid.GridFont);
}

TEST_F(GridTest, AxisCheckRefusesWhatCouldNotBeDrawnOrSaved) {
    struct Case {
        double min, max;
        const char* unit;
        double constant;
        int32_t size;
        bool kept;
    };
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const Case kCases[] = {
        {-5, 5, "1", 1, 30, true},
        {-5, 5, "0.001", 1, 30, true},
        {-5, 5, "1/2", 3.14159265, 5, true},
        {-5, 5, "Mon,Tue", 1, 125, true},
        {-5, 5, "-1", 1, 30, true},           // a negative unit mirrors the axis
        {-5, 5, "1", -3.14159265, 30, true},  // so does a negative constant
        {-5, 5, "1", 1, -30, true},
        {100000, 100010, "0.01", 1, 30, true},
        {-5, 5, "0.0001", 1, 30, false},  // 300000 pixels per unit
        {-5, 5, "1e-300", 1, 30, false},
        {-5, 5, "0", 1, 30, false},
        {-5, 5, "0.0", 1, 30, false},
        {-5, 5, "0/4", 1, 30, false},
        {-5, 5, "1", 0, 30, false},
        {-5, 5, "1", 0.00001, 30, false},  // stored as 0
        {-5, 5, "1", 1e6, 30, false},
        {-5, 5, "1", 1, 0, false},
        {-5, 5, "1000000", 1, 100000000, false},  // the size times the scale outgrows its field
        {200000, 200010, "0.001", 1, 30, false},  // six billion pixels from the origin
        {5, -5, "1", 1, 30, false},
        {2, 2, "1", 1, 30, false},
        {kNaN, 5, "1", 1, 30, false},
        {-5, 1e9, "1", 1, 30, false},
    };
    for (const auto& c : kCases) {
        const std::string why = cGrid::CheckAxis(c.min, c.max, c.unit, c.constant, c.size);
        EXPECT_EQ(why.empty(), c.kept) << c.min << " " << c.max << " " << c.unit << " " << c.constant << " " << c.size;
        // Whatever the check keeps draws and saves.
        if (why.empty()) {
            // Each kept case is then drawn and saved, and neither may throw.
            SetRange(c.min, c.max, c.min, c.max);
            cGrid grid;
            grid.IncrementX.ConstantValue = c.constant;
            grid.IncrementX.SetValue(c.unit);
            grid.SizeX = c.size;
            Place(grid);
            GridLogDC dc;
            grid.Draw();
            storage::cBinaryFile file;
            EXPECT_NO_THROW(GraphSpace.Save(file)) << c.unit;
            EXPECT_NO_THROW(grid.Save(file)) << c.unit;
        }
    }
}

TEST_F(GridTest, AnAxisTheCheckRefusesLoadsAsANewGridsAndTheNoticeSaysSo) {
    // As an older editor or another program could have written them; what is not part of the
    // axis stays as stored.
    struct Case {
        const char* what;
        bool x, y;
        std::function<void(cGrid&)> make;
        const char* notice;
    };
    const Case kCases[] = {
        {"a unit of 300000 pixels", true, false, [](cGrid& g) { g.IncrementX.SetValue("0.0001"); },
         "The X axis could not be read and was reset to its defaults."},
        {"a reversed range", false, true, [](cGrid&) { SetRange(-5, 5, 5, -5); },
         "The Y axis could not be read and was reset to its defaults."},
        {"an empty range", true, false, [](cGrid&) { SetRange(0, 0, -5, 5); },
         "The X axis could not be read and was reset to its defaults."},
        {"a range too far out for its unit", true, false,
         [](cGrid& g) {
             SetRange(0, 100000, -5, 5);
             g.IncrementX.SetValue("0.001");
         },
         "The X axis could not be read and was reset to its defaults."},
        {"both", true, true,
         [](cGrid& g) {
             SetRange(5, -5, 5, -5);
             g.IncrementY.ConstantValue = 1000;
         },
         "The X and Y axes could not be read and were reset to their defaults."},
        {"a negative unit, kept", false, false, [](cGrid& g) { g.IncrementX.SetValue("-1"); }, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The stored grid's axes are -5..5 before each case's make function changes them.
        SetRange(-5, 5, -5, 5);
        cGrid stored;
        stored.AxisLabelX = "t";
        stored.IncrementX.SkipInterval = 2;
        stored.IncrementX.ConstantText = "p";
        stored.IncrementY.ConstantText = "q";
        stored.SizeX = 40;
        stored.SizeY = 50;
        c.make(stored);
        storage::cBinaryFile in;
        GraphSpace.Save(in);
        stored.Save(in);
        // The space is copied as it was saved, before the load overwrites the global.
        const cSpace storedSpace = GraphSpace;
        in.Reset();
        // A different range before the load proves that the values checked afterwards come from
        // the file.
        SetRange(-1, 1, -1, 1);
        GraphSpace.Load(in);
        cGrid grid;
        // Filled with a stale notice, so the test shows that Load replaces it even when nothing is
        // reset.
        grid.LoadNotice = "left from before";
        ASSERT_NO_THROW(grid.Load(in));
        EXPECT_EQ(grid.LoadNotice, c.notice);
        EXPECT_EQ(grid.AxisLabelX, "t");
        EXPECT_EQ(grid.IncrementX.SkipInterval, 2) << "numbering is not part of the check";
        // A reset axis is a new graph's: range -5..5, unit 1, constant 1 without text, 30 pixels.
        EXPECT_EQ(GraphSpace.MinX, c.x ? -5 : storedSpace.MinX);
        EXPECT_EQ(GraphSpace.MaxX, c.x ? 5 : storedSpace.MaxX);
        EXPECT_EQ(GraphSpace.MinY, c.y ? -5 : storedSpace.MinY);
        EXPECT_EQ(GraphSpace.MaxY, c.y ? 5 : storedSpace.MaxY);
        EXPECT_EQ(grid.IncrementX.ToString(), c.x ? "1" : stored.IncrementX.ToString());
        EXPECT_EQ(grid.IncrementX.ConstantText, c.x ? "" : "p");
        EXPECT_EQ(grid.SizeX, c.x ? 30 : 40);
        EXPECT_EQ(grid.IncrementY.ConstantValue, c.y ? 1 : stored.IncrementY.ConstantValue);
        EXPECT_EQ(grid.IncrementY.ConstantText, c.y ? "" : "q");
        EXPECT_EQ(grid.SizeY, c.y ? 30 : 50);
        // What opened draws and saves again, and reopens without a notice.
        Place(grid);
        GridLogDC dc;
        grid.Draw();
        storage::cBinaryFile again;
        ASSERT_NO_THROW(GraphSpace.Save(again));
        ASSERT_NO_THROW(grid.Save(again));
        again.Reset();
        GraphSpace.Load(again);
        cGrid reopened;
        reopened.Load(again);
        EXPECT_EQ(reopened.LoadNotice, "");
    }
}

TEST_F(GridTest, ZeroUnitsSizesAndConstantsLoadAsThoseOfANewGrid) {
    // A zero unit, zero constant and zero sizes are saved and then read back as a new grid's
    // values. The Y axis keeps its 1/2 step.
    cGrid zero;
    zero.IncrementX.SetValue("0");
    zero.IncrementY.ConstantValue = 0;
    zero.IncrementY.SetValue("1/2");
    zero.SizeX = 0;
    zero.SizeY = 0;
    storage::cBinaryFile in;
    in.LoadFromString(Record(zero));
    cGrid grid;
    grid.Load(in);
    EXPECT_EQ(grid.IncrementX.ToString(), "1");
    EXPECT_EQ(grid.IncrementX.IncrementValue, 1);
    EXPECT_EQ(grid.IncrementY.ConstantValue, 1);
    EXPECT_EQ(grid.IncrementY.ToString(), "1/2");
    EXPECT_EQ(grid.IncrementY.IncrementValue, 0.5);
    EXPECT_EQ(grid.SizeX, 30);
    EXPECT_EQ(grid.SizeY, 30);
    Place(grid);
    // Pixels per unit is the size divided by the step: X gets 30 / 1 = 30, and Y gets 30 / 0.5 =
    // 60.
    EXPECT_DOUBLE_EQ(GraphSpace.PixelsPerUnitX, 30);
    EXPECT_DOUBLE_EQ(GraphSpace.PixelsPerUnitY, 60);
}

TEST_F(GridTest, MarginsFromADamagedRecordAreHeldToASaneSize) {
    std::string record = Record(cGrid());
    const size_t end = record.size() - 1;
    // Margin and tick length set to the largest 32-bit value.
    record.replace(end - 69, 4, "\xFF\xFF\xFF\x7F");
    record.replace(end - 64, 4, "\xFF\xFF\xFF\x7F");
    storage::cBinaryFile in;
    in.LoadFromString(record);
    cGrid grid;
    grid.Load(in);
    // The oversized margin is held at kMaxMargin, so the border is twice that. Drawing still gives
    // all four arrow heads.
    EXPECT_EQ(grid.GetBorderSize(), 2 * cGrid::kMaxMargin);
    Place(grid);
    GridLogDC dc;
    grid.Draw();
    EXPECT_EQ(dc.Polygons().size(), 4u);
}

TEST_F(GridTest, EditGoesToTheInstalledDialog) {
    cGrid grid;
    EXPECT_EQ(grid.ToString(), "Grid");
    // With no window installed, Edit does nothing and does not throw.
    grid.Edit();  // nothing installed: nothing happens
    struct GridDialog : GraphWindow {
        cGrid* edited = nullptr;
        void EditGrid(cGrid& g) override { edited = &g; }
    } dialog;
    {
        // The scoped service removes the dialog again at the end of the block.
        const plat::test::ScopedService<GraphWindow> installed(SetWindow, dialog);
        grid.Edit();
    }
    EXPECT_EQ(dialog.edited, &grid);
}

}  // namespace
}  // namespace graph
