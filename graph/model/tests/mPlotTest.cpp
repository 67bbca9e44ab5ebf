// Curves and shaded outlines cut to the plot area and recorded finer than a pixel: the cutting
// itself, and the recorded picture as a reader that ignores clip regions would show it.
#include "graph/model/mPlot.h"

#include "platform/EmfFormat.h"
#include "platform/EmfPlayer.h"
#include "platform/EnhMetaFile.h"
#include "platform/PainterDC.h"
#include "graph/model/cEquationSet.h"
#include "graph/model/cInequalitySet.h"
#include "storage/cMetaFile.h"
#include "graph/model/cPointSet.h"
#include "graph/model/cProject.h"
#include "graph/model/mGlobals.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace graph {
namespace {

const PlotArea kRect{true, false, 16, 16, 316, 316};
const PlotArea kEllipse{true, true, 16, 16, 316, 316};

// Within the ellipse inscribed in the area, up to `slack` pixels outside it.
bool InEllipse(const PlotPoint& p, const PlotArea& a, double slack) {
    const double rx = (a.right - a.left) / 2, ry = (a.bottom - a.top) / 2;
    const double dx = (p.x - (a.left + a.right) / 2) / (rx + slack);
    const double dy = (p.y - (a.top + a.bottom) / 2) / (ry + slack);
    return dx * dx + dy * dy <= 1 + 1e-9;
}

TEST(PlotClipTest, PolylinesAreCutIntoTheRunsInsideTheArea) {
    struct Case {
        const char* name;
        PlotArea area;
        PlotRun line;
        std::vector<PlotRun> runs;
    };
    const Case cases[] = {
        {"inside", kRect, {{20, 20}, {100, 50}}, {{{20, 20}, {100, 50}}}},
        {"leaves at the top", kRect, {{100, 100}, {100, -100}}, {{{100, 100}, {100, 16}}}},
        // The last pixel column inside is 315: the clip region leaves out the right edge.
        {"crosses", kRect, {{0, 100}, {400, 100}}, {{{16, 100}, {315, 100}}}},
        {"out and back in", kRect, {{100, 100}, {100, 0}, {200, 0}, {200, 100}},
         {{{100, 100}, {100, 16}}, {{200, 16}, {200, 100}}}},
        {"wholly outside", kRect, {{0, 0}, {400, 0}}, {}},
        {"not finite", kRect, {{20, 20}, {NAN, 20}, {40, 40}, {50, 50}}, {{{40, 40}, {50, 50}}}},
        {"unbounded", PlotArea{}, {{-5000, 1e6}, {5000, -1e6}}, {{{-5000, 1e6}, {5000, -1e6}}}},
        // A diameter of the circle of radius 149.5 about (165.5, 165.5).
        {"through the ellipse", kEllipse, {{0, 165.5}, {400, 165.5}}, {{{16, 165.5}, {315, 165.5}}}},
        {"past the ellipse's corner", kEllipse, {{17, 17}, {40, 17}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto runs = ClipPolyline(c.line, c.area);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            ASSERT_EQ(runs[i].size(), c.runs[i].size());
            for (size_t j = 0; j < runs[i].size(); ++j) {
                EXPECT_NEAR(runs[i][j].x, c.runs[i][j].x, 1e-9);
                EXPECT_NEAR(runs[i][j].y, c.runs[i][j].y, 1e-9);
            }
        }
    }
}

TEST(PlotClipTest, OutlinesAreCutToTheRectangleOrTheEllipse) {
    // A band across the whole window, far wider than the area.
    const PlotRun band{{-1000, 100}, {1000, 100}, {1000, 200}, {-1000, 200}};
    PlotRun cut = ClipOutline(band, kRect);
    ASSERT_GE(cut.size(), 4u);
    for (const auto& p : cut) {
        EXPECT_GE(p.x, 16);
        EXPECT_LE(p.x, 316);
        EXPECT_GE(p.y, 100);
        EXPECT_LE(p.y, 200);
    }
    cut = ClipOutline(band, kEllipse);
    ASSERT_GT(cut.size(), 8u);
    for (const auto& p : cut) EXPECT_TRUE(InEllipse(p, kEllipse, 1e-6)) << p.x << "," << p.y;
    // Nothing left, and a broken outline, draw nothing.
    EXPECT_TRUE(ClipOutline({{0, 0}, {10, 0}, {10, 10}}, kRect).empty());
    EXPECT_TRUE(ClipOutline({{20, 20}, {NAN, 30}, {40, 40}}, kRect).empty());
}

// ---- The recorded picture ----

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
int32_t I32(const std::vector<uint8_t>& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

struct Record {
    uint32_t type;
    size_t offset;
};
std::vector<Record> Records(const std::vector<uint8_t>& bytes) {
    std::vector<Record> records;
    for (size_t at = 0; at + 8 <= bytes.size();) {
        const uint32_t size = U32(bytes, at + 4);
        records.push_back({U32(bytes, at), at});
        if (size < 8) break;
        at += size;
    }
    return records;
}

// The picture with every record that sets or changes a clip region left out, as a reader
// that ignores them plays it.
std::vector<uint8_t> WithoutClipping(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    uint32_t count = 0;
    for (const Record& r : Records(bytes)) {
        using namespace plat::emf;
        if (r.type == kExtSelectClipRgn || r.type == kIntersectClipRect || r.type == kExcludeClipRect ||
            r.type == kSelectClipPath)
            continue;
        out.insert(out.end(), bytes.begin() + static_cast<long>(r.offset),
                   bytes.begin() + static_cast<long>(r.offset + U32(bytes, r.offset + 4)));
        ++count;
    }
    const uint32_t size = static_cast<uint32_t>(out.size());
    std::memcpy(out.data() + 48, &size, 4);   // the header's byte count
    std::memcpy(out.data() + 52, &count, 4);  // and record count
    return out;
}

class PlotPictureTest : public ::testing::Test {
protected:
    void SetUp() override { GraphSpace = cSpace(); }
    void TearDown() override {
        GraphSpace = cSpace();
        DrawDC = nullptr;
    }

    // The default graph with a wide red parabola that leaves the window at the top, a blue
    // region above another, and a green line joining points beyond the range.
    static void Fill(cProject& project, int32_t gridSystem, int32_t shadeStyle) {
        project.CreateDefaultSets();
        project.Grid.GridSystem = gridSystem;
        cEquation* curve = dynamic_cast<cEquationSet*>(project.Find("Equations"))->CreateItem();
        curve->Expression.Submit("x^2");
        curve->PenColor = plat::Rgb(255, 0, 0);
        curve->PenWidth = 3;
        auto* region = dynamic_cast<cInequalitySet*>(project.Find("Inequalities"));
        cEquation* bound = region->CreateItem();
        bound->Expression.Submit("x^2/2-3");
        bound->Operator = 2;
        bound->PenColor = plat::Rgb(0, 0, 255);
        region->ShadeColor = plat::Rgb(0, 0, 255);
        region->ShadeStyle = shadeStyle;
        auto* points = dynamic_cast<cPointSet*>(project.Find("Points"));
        points->SetOperation = 1;
        points->LineColor = plat::Rgb(0, 160, 0);
        points->LineWidth = 2;
        for (auto [x, y] : {std::pair{-9.0, -9.0}, {0.0, 4.0}, {9.0, -9.0}}) {
            cPoint* p = points->CreateItem();
            p->x = x;
            p->y = y;
            p->IsVisible = false;
        }
    }

    static std::vector<uint8_t> Record(cProject& project) {
        storage::cMetaFile picture;
        DrawDC = picture.StartRecord();
        project.Draw();
        picture.EndRecord();
        DrawDC = nullptr;
        std::vector<uint8_t> bytes = plat::GetEnhMetaFileBits(picture.hMF);
        picture.Delete();
        return bytes;
    }
};

bool Coloured(QRgb p) {
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    return r - std::max(g, b) > 60 || g - std::max(r, b) > 60 || b - std::max(r, g) > 60;
}

TEST_F(PlotPictureTest, PlayedWithoutItsClipRegionNothingLeavesThePlotArea) {
    for (const int32_t gridSystem : {0, 1}) {
        for (const int32_t shade : {1, 5}) {
            SCOPED_TRACE("grid " + std::to_string(gridSystem) + ", shading " + std::to_string(shade));
            GraphSpace = cSpace();
            cProject project;
            Fill(project, gridSystem, shade);
            const std::vector<uint8_t> bytes = Record(project);
            auto image = plat::ParseEmf(WithoutClipping(bytes));
            ASSERT_TRUE(image.has_value());
            const plat::Rect bounds = image->header.bounds;
            const int w = bounds.right - bounds.left + 1, h = bounds.bottom - bounds.top + 1;
            // The frame is the grid's, from arrow tip to arrow tip, not grown by the curves.
            EXPECT_NEAR(w, 348, 2);
            EXPECT_NEAR(h, 348, 2);

            // Played at its own size with a margin around it, where ink beyond the frame shows.
            constexpr int kMargin = 60;
            QImage canvas(w + 2 * kMargin, h + 2 * kMargin, QImage::Format_RGB32);
            canvas.fill(Qt::white);
            {
                plat::PainterDC dc(&canvas);
                ASSERT_TRUE(plat::PlayEnhMetaFile(dc, *image, plat::Rect{kMargin, kMargin, kMargin + w, kMargin + h}));
            }
            // The area (16..316 when recorded) where the picture lands, with room for the
            // widest pen's half width and its antialiased edge.
            const double shift = kMargin - bounds.left;
            const PlotArea area{true, gridSystem != 0, 16 + shift, 16 + shift, 316 + shift, 316 + shift};
            constexpr double kPenReach = 3;
            int outsideFrame = 0, outsideArea = 0, coloured = 0;
            for (int y = 0; y < canvas.height(); ++y) {
                for (int x = 0; x < canvas.width(); ++x) {
                    const QRgb p = canvas.pixel(x, y);
                    const bool inFrame = x >= kMargin && x < kMargin + w && y >= kMargin && y < kMargin + h;
                    if (!inFrame && p != qRgb(255, 255, 255)) ++outsideFrame;
                    if (!Coloured(p)) continue;
                    ++coloured;
                    const PlotPoint c{x + 0.5, y + 0.5};
                    const bool inArea = area.elliptic ? InEllipse(c, area, kPenReach)
                                                      : c.x >= area.left - kPenReach && c.x <= area.right + kPenReach &&
                                                            c.y >= area.top - kPenReach && c.y <= area.bottom + kPenReach;
                    if (!inArea) ++outsideArea;
                }
            }
            EXPECT_EQ(outsideFrame, 0);
            EXPECT_EQ(outsideArea, 0);
            EXPECT_GT(coloured, 1000) << "the sets are drawn";
        }
    }
}

TEST_F(PlotPictureTest, CurveVerticesAreRecordedInSixteenthsOfAPixel) {
    cProject project;
    project.CreateDefaultSets();
    cEquation* curve = dynamic_cast<cEquationSet*>(project.Find("Equations"))->CreateItem();
    // A line, so that every vertex, cut ends too, lies on it.
    curve->Expression.Submit("x/3+0.1234");
    const std::vector<uint8_t> bytes = Record(project);

    bool fine = false, mapped = false;
    int vertices = 0, offGrid = 0;
    for (const auto& r : Records(bytes)) {
        using namespace plat::emf;
        if (r.type == kSetWindowExtEx && I32(bytes, r.offset + 8) == kSubPixel && I32(bytes, r.offset + 12) == kSubPixel)
            fine = mapped = true;
        if (r.type == kRestoreDc) fine = false;
        if (!fine || (r.type != kPolyline16 && r.type != kPolyline)) continue;
        // Bounds (16 bytes) and count after the type and size, then the points.
        const uint32_t count = U32(bytes, r.offset + 24);
        for (uint32_t i = 0; i < count; ++i) {
            int32_t x, y;
            if (r.type == kPolyline16) {
                int16_t xy[2];
                std::memcpy(xy, bytes.data() + r.offset + 28 + 4 * i, 4);
                x = xy[0];
                y = xy[1];
            } else {
                x = I32(bytes, r.offset + 28 + 8 * i);
                y = I32(bytes, r.offset + 32 + 8 * i);
            }
            ++vertices;
            if (x % kSubPixel != 0 || y % kSubPixel != 0) ++offGrid;
            // Where the exact line is at this x, in pixels: within a rounding of a sixteenth.
            const double px = double(x) / kSubPixel, py = double(y) / kSubPixel;
            const double t = (px - GraphSpace.XUnitToPixel(0)) / GraphSpace.PixelsPerUnitX;
            EXPECT_NEAR(py, GraphSpace.YUnitToPixel(t / 3 + 0.1234), 1.0 / kSubPixel) << "at " << px;
            EXPECT_GE(px, 16);
            EXPECT_LE(px, 315);
        }
    }
    EXPECT_TRUE(mapped) << "a mapping of sixteen units to the pixel";
    EXPECT_GT(vertices, 100);
    EXPECT_GT(offGrid, vertices / 2);
}

TEST_F(PlotPictureTest, AtScreenSizeTheFineCurveDrawsAsTheWholePixelOneDid) {
    // The same curve recorded finely and stroked at whole pixels, as it was before: on the
    // screen they differ only where antialiasing shades the curve's edge.
    cEquation e;
    e.Expression.Submit("sin(x)*3");
    e.PenColor = plat::Rgb(255, 0, 0);
    GraphSpace.SetOffset(0, 0);
    for (const int32_t width : {1, 2, 5}) {
        SCOPED_TRACE(width);
        e.PenWidth = width;
        QImage fine(300, 300, QImage::Format_RGB32), whole(300, 300, QImage::Format_RGB32);
        fine.fill(Qt::white);
        whole.fill(Qt::white);
        {
            plat::PainterDC dc(&fine);
            DrawDC = &dc;
            e.Draw();
        }
        {
            plat::PainterDC dc(&whole);
            dc.SelectObject(plat::CreatePen(plat::kPsSolid, width, e.PenColor));
            dc.BeginPath();
            dc.MoveTo(GraphSpace.XUnitToScreen(-5), GraphSpace.YUnitToScreen(3 * std::sin(-5.0)));
            for (int i = 1; i <= 300; ++i) {
                const double x = -5 + i / 30.0;
                dc.LineTo(GraphSpace.XUnitToScreen(x), GraphSpace.YUnitToScreen(3 * std::sin(x)));
            }
            dc.EndPath();
            dc.StrokePath();
        }
        DrawDC = nullptr;
        auto ink = [](const QImage& image, int x, int y) { return (255 - qGreen(image.pixel(x, y))) / 255.0; };
        double inkFine = 0, inkWhole = 0;
        int far = 0;
        for (int y = 1; y < 299; ++y) {
            for (int x = 1; x < 299; ++x) {
                inkFine += ink(fine, x, y);
                inkWhole += ink(whole, x, y);
                if (ink(fine, x, y) < 0.25) continue;
                // Every well-inked pixel of the fine curve touches ink of the whole-pixel one.
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) near = near || ink(whole, x + dx, y + dy) > 0;
                if (!near) ++far;
            }
        }
        EXPECT_EQ(far, 0);
        EXPECT_NEAR(inkFine, inkWhole, inkWhole * 0.15);
    }
}

// A point wholly outside the area is left out of the picture, since a reader that ignores the
// clip region would show its marker beyond the plot; one across the edge stays for the region
// to cut. Positions are fractions of the area across and down, then pixels beyond that.
struct MarkerCase {
    const char* where;
    int32_t gridSystem;
    double across, down, dx, dy;
    bool drawn;
};
// Markers of radius 4 and pen width 2 reach at most 6 pixels from their centre.
const MarkerCase kMarkerCases[] = {
    {"centre", 0, 0.5, 0.5, 0, 0, true},
    {"across the left edge", 0, 0, 0.5, -3, 0, true},
    {"across the right edge", 0, 1, 0.5, 3, 0, true},
    {"across the top edge", 0, 0.5, 0, 0, -3, true},
    {"across the bottom edge", 0, 0.5, 1, 0, 3, true},
    {"across a corner", 0, 1, 1, 3, 3, true},
    {"left of the plot", 0, 0, 0.5, -12, 0, false},
    {"right of the plot", 0, 1, 0.5, 12, 0, false},
    {"above the plot", 0, 0.5, 0, 0, -12, false},
    {"below the plot", 0, 0.5, 1, 0, 12, false},
    {"beyond a corner", 0, 0, 1, -12, 12, false},
    {"polar centre", 1, 0.5, 0.5, 0, 0, true},
    {"polar across the top of the circle", 1, 0.5, 0, 0, -3, true},
    {"polar across the circle at 45 degrees", 1, 0.5 + 0.5 * std::numbers::sqrt2 / 2,
     0.5 - 0.5 * std::numbers::sqrt2 / 2, 2, -2, true},
    {"polar in the plot's corner, outside the circle", 1, 1, 0, -12, 12, false},
    {"polar left of the plot", 1, 0, 0.5, -12, 0, false},
};

TEST_F(PlotPictureTest, MarkersWhollyOutsideThePlotAreLeftOut) {
    // The records markers are drawn with, counted over the whole picture.
    auto markerRecords = [](const std::vector<uint8_t>& bytes) {
        int count = 0;
        for (const auto& r : Records(bytes)) {
            namespace emf = plat::emf;
            if (r.type == emf::kEllipse || r.type == emf::kPolygon || r.type == emf::kPolygon16 ||
                r.type == emf::kLineTo)
                ++count;
        }
        return count;
    };
    for (const MarkerCase& c : kMarkerCases) {
        SCOPED_TRACE(c.where);
        GraphSpace = cSpace();
        cProject project;
        project.CreateDefaultSets();
        project.Grid.GridSystem = c.gridSystem;
        const int grid = markerRecords(Record(project));
        const double x = GraphSpace.MinX + c.across * (GraphSpace.MaxX - GraphSpace.MinX) + c.dx / GraphSpace.PixelsPerUnitX;
        const double y = GraphSpace.MaxY - c.down * (GraphSpace.MaxY - GraphSpace.MinY) - c.dy / GraphSpace.PixelsPerUnitY;
        auto* points = dynamic_cast<cPointSet*>(project.Find("Points"));
        // One point of each marker style: circle, ring, square, diamond, cross (two lines).
        for (int32_t style = 0; style <= 4; ++style) {
            cPoint* p = points->CreateItem();
            p->x = x;
            p->y = y;
            p->Style = style;
            p->Radius = 4;
            p->PenWidth = 2;
        }
        EXPECT_EQ(markerRecords(Record(project)) - grid, c.drawn ? 6 : 0);
    }
}

}  // namespace
}  // namespace graph
