// The function graph drawn at sub-pixel precision: what its picture records, that the picture's
// bounds stay those of the whole-pixel curve, and how it prints at 600 dpi.
#include "figure/shapes/cGraph.h"

#include "platform/tests/EmfRecordReader.h"
#include "platform/EmfRecorder.h"
#include "figure/shapes/FigureGraphics.h"
#include "platform/tests/ScopedValue.h"
#include "platform/FineScope.h"
#include "platform/PainterDC.h"
#include "figure/shapes/mGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace figure {
namespace {

constexpr int32_t kFine = plat::FineScope::kScale;
// Record types of the picture format.
constexpr uint32_t kSetWindowExtEx = 9, kSetViewportExtEx = 11, kSetMapMode = 17, kMoveToEx = 27, kSaveDc = 33,
                   kRestoreDc = 34, kCreatePen = 38, kLineTo = 54, kExtCreatePen = 95;

// The default grid at Scale 25: cells of 30 pixels, origin at (178, 178), x and y from -5 to 5.
struct Fixture {
    Fixture() { grid = std::make_shared<cGrid>(); }
    std::shared_ptr<cGraph> Graph(const std::string& text, int32_t penStyle = 0, int32_t penWidth = 1) {
        auto g = std::make_shared<cGraph>();
        g->CurrentGrid = grid;
        g->EquationString = text;
        g->PenStyle = penStyle;
        g->PenWidth = penWidth;
        g->Update();
        return g;
    }
    // What `draw` records, as the page records its picture.
    plat::EmfImage Record(const std::function<void(plat::DeviceContext&)>& draw) {
        plat::EmfRecorder recorder;
        DrawingDC = &recorder;
        draw(recorder);
        DrawingDC = dc.Previous();
        return recorder.Finish();
    }
    plat::test::ScopedValue<int32_t> scale{Scale, 25};
    plat::test::ScopedValue<plat::DeviceContext*> dc{DrawingDC, DrawingDC};
    std::shared_ptr<cGrid> grid;
};

// The curve as it was drawn before the finer mapping: one path through the whole pixel points.
void StrokeWhole(plat::DeviceContext& dc, const cGraph& g) {
    mGraphics::SetStyledPen(dc, g.PenStyle, g.PenWidth, g.PenColor);
    dc.BeginPath();
    for (size_t i = 0; i < g.Points().size(); ++i) {
        const cGraph::GraphPoint& p = g.Points()[i];
        if (p.penUp || i == 0) dc.MoveTo(p.x, p.y);
        else dc.LineTo(p.x, p.y);
    }
    dc.EndPath();
    dc.StrokePath();
}

// Curves of every kind of stroke: smooth, steep, broken by undefined stretches, cut at the
// grid's edges, and a level line whose pixel row lies a hair before a half (100.48).
const char* const kFunctions[] = {"x/3", "x^2/3", "4*sin(2x)", "1/x", "sqrt(x+1)", "tan(x)", "sqrt(4-x^2)",
                                  "2.584"};

TEST(GraphFine, FinePointsLieWithinHalfAPixelOfTheWholeOnes) {
    Fixture f;
    for (const char* text : kFunctions) {
        SCOPED_TRACE(text);
        const auto g = f.Graph(text);
        const auto& whole = g->Points();
        const auto& fine = g->FinePoints();
        ASSERT_FALSE(whole.empty());
        ASSERT_EQ(fine.size(), whole.size());
        size_t between = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_LE(std::abs(fine[i].x - whole[i].x * kFine), kFine / 2 - 1) << i;
            EXPECT_LE(std::abs(fine[i].y - whole[i].y * kFine), kFine / 2 - 1) << i;
            if (fine[i].x % kFine != 0 || fine[i].y % kFine != 0) ++between;
        }
        // Most samples fall between pixels; whole ones would be a staircase in print.
        EXPECT_GT(between, whole.size() / 2);
    }
}

TEST(GraphFine, FinePointsFollowTheFunctionToASixteenthOfAPixel) {
    Fixture f;
    const auto g = f.Graph("x^2/3");
    for (const plat::Point& p : g->FinePoints()) {
        const double x = (p.x / double(kFine) - 178) / 30;
        const double y = (178 - p.y / double(kFine)) / 30;
        // Half a sixteenth each way in x and y, seen through the slope (at most 10/3).
        EXPECT_NEAR(y, x * x / 3, (0.5 + 0.5 * 10.0 / 3) / kFine / 30 + 1e-9) << p.x << "," << p.y;
    }
}

// The recorded picture: the curve sits between a save and a restore, under a mapping of 16
// window units to one device unit that is undone before the restore (for readers that keep
// it); its vertices are the fine points, within half a pixel of the whole ones once mapped.
TEST(GraphFine, PictureRecordsTheFinePointsUnderASixteenthScale) {
    Fixture f;
    for (const char* text : kFunctions) {
        SCOPED_TRACE(text);
        const auto g = f.Graph(text);
        const auto records = plat::test::Records(f.Record([&](plat::DeviceContext&) { g->Redraw(); }));
        size_t at = 0;
        while (at < records.size() && records[at].type != kSaveDc) ++at;
        ASSERT_LT(at + 3, records.size());
        EXPECT_EQ(records[at + 1].type, kSetMapMode);
        EXPECT_EQ(records[at + 1].U32(8), uint32_t(plat::kMmAnisotropic));
        EXPECT_EQ(records[at + 2].type, kSetViewportExtEx);
        EXPECT_EQ(records[at + 2].Int32(8), 1);
        EXPECT_EQ(records[at + 2].Int32(12), 1);
        EXPECT_EQ(records[at + 3].type, kSetWindowExtEx);
        EXPECT_EQ(records[at + 3].Int32(8), kFine);
        EXPECT_EQ(records[at + 3].Int32(12), kFine);

        std::vector<plat::Point> vertices;
        uint32_t beforeRestore = 0;
        size_t restore = records.size();
        for (size_t i = at + 4; i < records.size(); ++i) {
            if (records[i].type == kMoveToEx || records[i].type == kLineTo)
                vertices.push_back({records[i].Int32(8), records[i].Int32(12)});
            if (records[i].type == kRestoreDc) {
                restore = i;
                break;
            }
            if (records[i].type == kSetMapMode) beforeRestore = records[i].U32(8);
        }
        EXPECT_LT(restore, records.size());
        EXPECT_EQ(beforeRestore, uint32_t(plat::kMmText));
        const auto& whole = g->Points();
        ASSERT_EQ(vertices.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_LT(std::abs(vertices[i].x / double(kFine) - whole[i].x), 0.5) << i;
            EXPECT_LT(std::abs(vertices[i].y / double(kFine) - whole[i].y), 0.5) << i;
        }
        EXPECT_EQ(vertices, g->FinePoints());
    }
}

// Pens come out as wide on the device as before: widths in logical units scale with the
// mapping, and the one-pixel pen stays one device pixel.
TEST(GraphFine, PenWidthsScaleWithTheFinerMapping) {
    struct Case {
        int32_t style, width;
        uint32_t record;
        uint32_t recordedStyle;
        int32_t recordedWidth;
    };
    const Case cases[] = {
        {0, 1, kCreatePen, plat::kPsSolid, 1},  // one device pixel at any mapping
        {0, 0, kCreatePen, plat::kPsSolid, 0},
        {0, 3, kCreatePen, plat::kPsSolid, 48},
        {2, 1, kExtCreatePen, plat::kPsGeometric | 2u, 16},
        {1, 4, kExtCreatePen, plat::kPsGeometric | 1u, 64},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << "/" << c.width);
        const auto g = f.Graph("x^2/3", c.style, c.width);
        const auto pens = plat::test::OfType(plat::test::Records(f.Record([&](plat::DeviceContext&) { g->Redraw(); })),
                                             c.record);
        ASSERT_EQ(pens.size(), 1u);
        if (c.record == kCreatePen) {
            EXPECT_EQ(pens[0].U32(12), c.recordedStyle);
            EXPECT_EQ(pens[0].Int32(16), c.recordedWidth);
        } else {
            EXPECT_EQ(pens[0].U32(28), c.recordedStyle);
            EXPECT_EQ(pens[0].Int32(32), c.recordedWidth);
        }
    }
}

// The page's picture takes its frame from the bounds of what it records: the finer curve must
// give the bounds of the whole-pixel one, for every pen.
TEST(GraphFine, PictureBoundsAreThoseOfTheWholePixelCurve) {
    const std::pair<int32_t, int32_t> pens[] = {{0, 1}, {0, 0}, {0, 2}, {0, 5}, {2, 1}, {3, 4}};
    Fixture f;
    for (const char* text : kFunctions) {
        for (const auto& [style, width] : pens) {
            SCOPED_TRACE(testing::Message() << text << " pen " << style << "/" << width);
            const auto g = f.Graph(text, style, width);
            const plat::EmfImage fine = f.Record([&](plat::DeviceContext&) { g->Redraw(); });
            const plat::EmfImage whole = f.Record([&](plat::DeviceContext& dc) { StrokeWhole(dc, *g); });
            EXPECT_EQ(fine.header.bounds, whole.header.bounds);
            EXPECT_EQ(fine.header.frame, whole.header.frame);
        }
    }
}

// At 600 dpi the printed curve follows the function: the ink of every device column is centred
// on one straight line to within half a device pixel, where the whole-pixel curve strays by up
// to a third of a screen pixel (two device pixels) in steps.
TEST(GraphFine, PrintsAt600DpiAsASmoothCurve) {
    constexpr double kRatio = 600.0 / 96;
    Fixture f;
    const auto g = f.Graph("x/3");
    const auto straightness = [&](const std::function<void(plat::DeviceContext&)>& draw, double* ink) {
        // Drawn as onto a 600-dpi printer page: a painter device scaled from screen pixels.
        QImage page(int(360 * kRatio), int(360 * kRatio), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            plat::PainterDC dc(&page, kRatio);
            DrawingDC = &dc;
            draw(dc);
            DrawingDC = f.dc.Previous();
        }
        const QImage image = page.convertToFormat(QImage::Format_Grayscale8);
        // Columns well inside the grid, clear of the curve's ends.
        std::vector<std::pair<double, double>> centres;
        double total = 0;
        for (int x = int(60 * kRatio); x < int(300 * kRatio); ++x) {
            double sum = 0, weighted = 0;
            for (int y = 0; y < image.height(); ++y) {
                const double dark = 255 - image.constScanLine(y)[x];
                sum += dark;
                weighted += dark * y;
            }
            if (sum <= 0) continue;
            centres.push_back({double(x), weighted / sum});
            total += sum / 255;
        }
        *ink = centres.empty() ? 0 : total / centres.size();
        // Residuals from the least-squares line through the centres.
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const auto& [x, y] : centres) {
            sx += x, sy += y, sxx += x * x, sxy += x * y;
        }
        const double n = double(centres.size());
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        const double offset = (sy - slope * sx) / n;
        double worst = 0;
        for (const auto& [x, y] : centres) worst = std::max(worst, std::abs(y - (slope * x + offset)));
        return worst;
    };
    double fineInk = 0, wholeInk = 0;
    const double fine = straightness([&](plat::DeviceContext&) { g->Redraw(); }, &fineInk);
    const double whole = straightness([&](plat::DeviceContext& dc) { StrokeWhole(dc, *g); }, &wholeInk);
    EXPECT_LT(fine, 0.5);
    EXPECT_GT(whole, 1.5);  // the staircase this mends
    // The one-pixel pen is still one screen pixel wide in print.
    EXPECT_NEAR(fineInk, wholeInk, 0.1 * wholeInk);
}

}  // namespace
}  // namespace figure
