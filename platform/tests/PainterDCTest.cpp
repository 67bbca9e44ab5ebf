// The painter backend's pixels: GDI rules for lines, boxes, hatches, styled pens, raster
// operations, clipping, arcs and text. Pixel-exact checks draw without antialiasing.
#include "platform/PainterDC.h"
#include "platform/EmfPlayer.h"
#include "platform/tests/EmfTestBuilder.h"
#include "platform/EnhMetaFile.h"
#include "platform/FontEngine.h"
#include "platform/GdiObjects.h"
#include "platform/tests/TestImages.h"

#include <QBuffer>
#include <QFile>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {
namespace {

constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kBlack = 0x000000;

unsigned Px(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
constexpr unsigned Hex(ColorRef c) {
    return (static_cast<unsigned>(RedOf(c)) << 16) | (GreenOf(c) << 8) | BlueOf(c);
}

using PixelSet = std::set<std::pair<int, int>>;

PixelSet NonWhite(const QImage& image) {
    PixelSet s;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Px(image, x, y) != kWhite) s.insert({x, y});
    return s;
}

QRect InkBox(const QImage& image, unsigned background = kWhite) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Px(image, x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

using test::Objects;

struct LineCase {
    const char* name;
    std::vector<Point> points;  // a polyline
    PixelSet expected;
};

PixelSet Row(int x0, int x1, int y) {
    PixelSet s;
    for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}
PixelSet Column(int x, int y0, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y) s.insert({x, y});
    return s;
}
PixelSet Join(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

TEST(PainterDC, LinesLeaveOutTheirEndPixel) {
    const LineCase cases[] = {
        {"right", {{2, 5}, {12, 5}}, Row(2, 11, 5)},
        {"left", {{12, 5}, {2, 5}}, Row(3, 12, 5)},
        {"down", {{4, 1}, {4, 9}}, Column(4, 1, 8)},
        {"diagonal", {{0, 0}, {5, 5}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"polyline", {{2, 2}, {8, 2}, {8, 8}}, Join(Row(2, 7, 2), Column(8, 2, 7))},
        {"single point", {{3, 3}, {3, 3}}, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        RasterDC dc(20, 20, false);
        dc.MoveTo(c.points[0].x, c.points[0].y);
        for (size_t i = 1; i < c.points.size(); ++i) dc.LineTo(c.points[i].x, c.points[i].y);
        EXPECT_EQ(NonWhite(dc.Image()), c.expected);

        RasterDC poly(20, 20, false);
        poly.Polyline(c.points);
        EXPECT_EQ(NonWhite(poly.Image()), c.expected);
    }
}

TEST(PainterDC, OneSegmentLinesDrawAsTheSegmentsOfALongerLine) {
    // A lone segment takes a shorter way to the painter; with antialiasing on it must leave
    // the pixels a polyline leaves for the same segment (its first step has no length).
    const std::pair<Point, Point> segments[] = {
        {{2, 5}, {30, 5}},  {{30, 9}, {2, 9}},   {{7, 1}, {7, 30}},  {{11, 30}, {11, 2}},
        {{0, 0}, {25, 25}}, {{25, 3}, {3, 14}},  {{4, 28}, {9, 1}},  {{1, 20}, {30, 21}},
        {{6, 6}, {6, 6}},   {{-40, 12}, {60, 17}},
    };
    for (const auto& [a, b] : segments) {
        SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " to " << b.x << "," << b.y);
        RasterDC line(32, 32, true);
        Objects o;
        line.SelectObject(o(CreatePen(kPsSolid, 1, Rgb(0, 0, 160))));
        line.MoveTo(a.x, a.y);
        line.LineTo(b.x, b.y);

        RasterDC poly(32, 32, true);
        poly.SelectObject(o(CreatePen(kPsSolid, 1, Rgb(0, 0, 160))));
        const std::vector<Point> points = {a, a, b};
        poly.Polyline(points);
        EXPECT_EQ(line.Image(), poly.Image());
    }
}

TEST(PainterDC, BoxesExcludeRightAndBottom) {
    Objects o;
    const ColorRef red = Rgb(255, 0, 0);
    RasterDC dc(60, 30, false);
    dc.SelectObject(o(CreateSolidBrush(red)));
    dc.Rectangle(10, 10, 20, 15);
    const QImage& a = dc.Image();
    EXPECT_EQ(InkBox(a), QRect(QPoint(10, 10), QPoint(19, 14)));
    EXPECT_EQ(Px(a, 10, 10), kBlack);
    EXPECT_EQ(Px(a, 19, 14), kBlack);
    EXPECT_EQ(Px(a, 11, 11), Hex(red));
    EXPECT_EQ(Px(a, 18, 13), Hex(red));

    RasterDC fill(60, 30, false);
    fill.FillRect(Rect{30, 10, 40, 15}, o(CreateSolidBrush(red)));
    fill.FillRect(Rect{5, 5, 5, 9}, o(CreateSolidBrush(red)));  // empty: nothing
    EXPECT_EQ(InkBox(fill.Image()), QRect(QPoint(30, 10), QPoint(39, 14)));
    EXPECT_EQ(test::CountColor(fill.Image(), Hex(red)), 50);

    // Without a pen the figure is a pixel smaller; the ellipse stays inside its box too.
    RasterDC penless(60, 30, false);
    penless.SelectObject(GetStockObject(kNullPen));
    penless.SelectObject(o(CreateSolidBrush(red)));
    penless.Rectangle(10, 10, 20, 15);
    EXPECT_EQ(InkBox(penless.Image()), QRect(QPoint(10, 10), QPoint(18, 13)));
    RasterDC ellipse(60, 30, false);
    ellipse.Ellipse(30, 5, 50, 25);
    EXPECT_EQ(InkBox(ellipse.Image()), QRect(QPoint(30, 5), QPoint(49, 24)));
}

TEST(PainterDC, NullPenAndBrushDrawNothing) {
    RasterDC dc(40, 40, false);
    dc.SelectObject(GetStockObject(kNullPen));
    dc.SelectObject(GetStockObject(kNullBrush));
    dc.Rectangle(2, 2, 30, 30);
    dc.Ellipse(2, 2, 30, 30);
    dc.Pie(2, 2, 30, 30, 30, 16, 16, 2);
    const Point tri[] = {{1, 1}, {30, 5}, {5, 30}};
    dc.Polygon(tri);
    dc.MoveTo(0, 0);
    dc.LineTo(39, 39);
    EXPECT_TRUE(NonWhite(dc.Image()).empty());

    // A null brush leaves the inside of an outlined figure alone.
    RasterDC frame(40, 40, false);
    frame.SelectObject(GetStockObject(kNullBrush));
    frame.Rectangle(2, 2, 30, 30);
    EXPECT_EQ(Px(frame.Image(), 2, 2), kBlack);
    EXPECT_EQ(Px(frame.Image(), 15, 15), kWhite);
}

struct HatchCase {
    uint32_t hatch;
    std::function<bool(int, int)> line;  // pattern position (x % 8, y % 8)
};

TEST(PainterDC, HatchesAreEightPixelPatternsWithTransparentOrOpaqueGaps) {
    const HatchCase cases[] = {
        {kHsHorizontal, [](int, int y) { return y == 0; }},
        {kHsVertical, [](int x, int) { return x == 0; }},
        {kHsFDiagonal, [](int x, int y) { return x == y; }},
        {kHsBDiagonal, [](int x, int y) { return x + y == 7; }},
        {kHsCross, [](int x, int y) { return x == 0 || y == 0; }},
        {kHsDiagCross, [](int x, int y) { return x == y || x + y == 7; }},
    };
    const ColorRef blue = Rgb(0, 0, 255), green = Rgb(0, 200, 0), yellow = Rgb(255, 255, 0);
    for (const HatchCase& c : cases) {
        SCOPED_TRACE(c.hatch);
        for (int mode : {kTransparent, kOpaque}) {
            // The pattern is aligned to the brush origin, the device origin unless moved.
            for (Point origin : {Point{0, 0}, Point{3, -2}}) {
                Objects o;
                RasterDC dc(40, 40, false);
                dc.FillRect(Rect{0, 0, 40, 40}, o(CreateSolidBrush(green)));
                dc.SetBkMode(mode);
                dc.SetBkColor(yellow);
                dc.SetBrushOrg(origin.x, origin.y);
                // Starts off the pattern grid.
                dc.FillRect(Rect{3, 5, 35, 37}, o(CreateHatchBrush(c.hatch, blue)));
                const QImage& img = dc.Image();
                int wrong = 0;
                for (int y = 5; y < 37; ++y) {
                    for (int x = 3; x < 35; ++x) {
                        const int px = ((x - origin.x) % 8 + 8) % 8, py = ((y - origin.y) % 8 + 8) % 8;
                        unsigned want = c.line(px, py)    ? Hex(blue)
                                        : mode == kOpaque ? Hex(yellow)
                                                          : Hex(green);
                        wrong += Px(img, x, y) != want;
                    }
                }
                EXPECT_EQ(wrong, 0) << "mode " << mode << " origin " << origin.x << "," << origin.y
                                    << " " << test::SaveForInspection(img, "hatch").toStdString();
                EXPECT_EQ(Px(img, 2, 5), Hex(green));
                EXPECT_EQ(Px(img, 35, 36), Hex(green));
            }
        }
    }
}

// Lengths of the on and off runs along row y, from x0 to x1 inclusive.
std::vector<int> Runs(const QImage& img, int y, int x0, int x1, unsigned on) {
    std::vector<int> runs;
    bool state = Px(img, x0, y) == on;
    if (!state) runs.push_back(0);
    int n = 0;
    for (int x = x0; x <= x1; ++x) {
        bool s = Px(img, x, y) == on;
        if (s == state) {
            ++n;
        } else {
            runs.push_back(n);
            state = s;
            n = 1;
        }
    }
    runs.push_back(n);
    return runs;
}

TEST(PainterDC, StyledPens) {
    Objects o;
    const ColorRef red = Rgb(255, 0, 0), yellow = Rgb(255, 255, 0);
    // Cosmetic: the pattern counts pixels; gaps are transparent or the background colour.
    for (int mode : {kTransparent, kOpaque}) {
        RasterDC dc(80, 40, false);
        dc.SetBkMode(mode);
        dc.SetBkColor(yellow);
        dc.SelectObject(o(CreatePen(kPsDash, 1, red)));
        dc.MoveTo(0, 5);
        dc.LineTo(60, 5);
        const QImage& img = dc.Image();
        EXPECT_EQ(Runs(img, 5, 0, 59, Hex(red)), (std::vector<int>{18, 6, 18, 6, 12}));
        EXPECT_EQ(Px(img, 20, 5), mode == kOpaque ? Hex(yellow) : kWhite);
        EXPECT_EQ(Px(img, 60, 5), kWhite);
    }
    RasterDC dots(80, 40, false);
    dots.SelectObject(o(CreatePen(kPsDashDot, 0, red)));
    dots.MoveTo(0, 5);
    dots.LineTo(48, 5);
    EXPECT_EQ(Runs(dots.Image(), 5, 0, 47, Hex(red)), (std::vector<int>{9, 6, 3, 6, 9, 6, 3, 6}));

    // Geometric: the pattern grows with the width (flat caps show the plain lengths).
    LogBrush brush{kBsSolid, red, 0};
    RasterDC geo(80, 40, false);
    geo.SetBkMode(kTransparent);
    geo.SelectObject(o(ExtCreatePen(kPsGeometric | kPsDash | kPsEndCapFlat, 3, brush)));
    geo.MoveTo(0, 10);
    geo.LineTo(48, 10);
    // (A flat cap starts at the centre of the first pixel, which is then left out.)
    EXPECT_EQ(Runs(geo.Image(), 10, 1, 36, Hex(red)), (std::vector<int>{9, 3, 9, 3, 9, 3}));
    EXPECT_EQ(Runs(geo.Image(), 9, 1, 24, Hex(red)), (std::vector<int>{9, 3, 9, 3}));
    EXPECT_EQ(Px(geo.Image(), 4, 12), kWhite);
    // Round caps (the default) keep the period of the pattern.
    RasterDC round(80, 40, false);
    round.SelectObject(o(ExtCreatePen(kPsGeometric | kPsDash, 3, brush)));
    round.MoveTo(10, 10);
    round.LineTo(58, 10);
    std::vector<int> r = Runs(round.Image(), 10, 9, 57, Hex(red));
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0] + r[1], 12);
    EXPECT_EQ(r[2] + r[3], 12);

    // An old-style wide pen ignores the dash style and is solid with round ends.
    RasterDC wide(80, 40, false);
    wide.SelectObject(o(CreatePen(kPsDash, 5, red)));
    wide.MoveTo(10, 10);
    wide.LineTo(50, 10);
    EXPECT_EQ(Runs(wide.Image(), 10, 10, 50, Hex(red)), (std::vector<int>{41}));
    EXPECT_EQ(InkBox(wide.Image()).height(), 5);
}

TEST(PainterDC, InsideFramePenStaysInTheBox) {
    Objects o;
    RasterDC dc(40, 40, false);
    dc.SelectObject(o(CreatePen(kPsInsideFrame, 5, Rgb(0, 0, 255))));
    dc.Ellipse(5, 5, 35, 35);
    dc.Rectangle(5, 5, 35, 35);
    EXPECT_EQ(InkBox(dc.Image()), QRect(QPoint(5, 5), QPoint(34, 34)));
    EXPECT_EQ(Px(dc.Image(), 9, 20), Hex(Rgb(0, 0, 255)));
}

// Something non-uniform to draw over.
void DrawPicture(DeviceContext& dc, Objects& o) {
    dc.FillRect(Rect{0, 0, 20, 40}, o(CreateSolidBrush(Rgb(200, 30, 90))));
    dc.SelectObject(o(CreateHatchBrush(kHsDiagCross, Rgb(0, 90, 200))));
    dc.Ellipse(10, 5, 35, 30);
}

TEST(PainterDC, RasterOperations) {
    Objects o;
    RasterDC dc(40, 40, false);
    DrawPicture(dc, o);
    const QImage before = dc.Image();

    // Inverting twice gives the picture back, whatever the pen and brush.
    dc.SetROP2(kR2Not);
    dc.SelectObject(o(CreateSolidBrush(Rgb(1, 2, 3))));
    dc.Rectangle(5, 5, 30, 25);
    dc.MoveTo(0, 39);
    dc.LineTo(39, 0);
    EXPECT_EQ(Px(dc.Image(), 15, 15), ~Px(before, 15, 15) & 0xFFFFFF);
    EXPECT_GT(test::CompareImages(before, dc.Image(), 0).differing, 400);
    dc.Rectangle(5, 5, 30, 25);
    dc.MoveTo(0, 39);
    dc.LineTo(39, 0);
    EXPECT_EQ(test::CompareImages(before, dc.Image(), 0).differing, 0);

    // Exclusive or with the pen colour.
    RasterDC x(20, 20, false);
    x.SetROP2(kR2XorPen);
    x.SelectObject(o(CreatePen(kPsSolid, 1, Rgb(255, 0, 0))));
    x.MoveTo(0, 5);
    x.LineTo(10, 5);
    EXPECT_EQ(Px(x.Image(), 3, 5), 0x00FFFFu);
    x.MoveTo(0, 5);
    x.LineTo(10, 5);
    EXPECT_EQ(Px(x.Image(), 3, 5), kWhite);
    x.SetROP2(kR2Nop);
    x.MoveTo(0, 5);
    x.LineTo(10, 5);
    EXPECT_TRUE(NonWhite(x.Image()).empty());

    // InvertRect and pattern blits ignore the pen's raster operation.
    RasterDC inv(40, 40, false);
    DrawPicture(inv, o);
    inv.SetROP2(kR2Black);
    inv.InvertRect(Rect{0, 0, 40, 40});
    EXPECT_EQ(Px(inv.Image(), 5, 5), ~Px(before, 5, 5) & 0xFFFFFF);
    inv.PatBlt(0, 0, 40, 40, kRopDstInvert);
    EXPECT_EQ(test::CompareImages(before, inv.Image(), 0).differing, 0);
    inv.PatBlt(0, 0, 10, 10, kRopBlackness);
    inv.PatBlt(10, 0, 10, 10, kRopWhiteness);
    inv.SelectObject(o(CreateSolidBrush(Rgb(0, 255, 0))));
    inv.PatBlt(20, 0, 10, 10, kRopPatCopy);
    EXPECT_EQ(Px(inv.Image(), 9, 9), kBlack);
    EXPECT_EQ(Px(inv.Image(), 10, 9), kWhite);
    EXPECT_EQ(Px(inv.Image(), 29, 0), 0x00FF00u);
    EXPECT_EQ(Px(inv.Image(), 30, 0), Px(before, 30, 0));
}

TEST(PainterDC, ClipRegionsLimitDrawing) {
    Objects o;
    const ColorRef red = Rgb(255, 0, 0);
    RasterDC dc(40, 40, false);
    dc.IntersectClipRect(10, 10, 20, 25);
    dc.FillRect(Rect{0, 0, 40, 40}, o(CreateSolidBrush(red)));
    EXPECT_EQ(InkBox(dc.Image()), QRect(QPoint(10, 10), QPoint(19, 24)));

    RasterDC el(40, 40, false);
    el.SelectClipRgn(o(CreateEllipticRgn(0, 0, 40, 40)));
    el.FillRect(Rect{0, 0, 40, 40}, o(CreateSolidBrush(red)));
    EXPECT_EQ(Px(el.Image(), 20, 20), Hex(red));
    EXPECT_EQ(Px(el.Image(), 1, 1), kWhite);
    EXPECT_EQ(Px(el.Image(), 38, 38), kWhite);
    // Removing the clip region draws everywhere again.
    el.SelectClipRgn(0);
    el.FillRect(Rect{0, 0, 40, 40}, o(CreateSolidBrush(red)));
    EXPECT_EQ(test::CountColor(el.Image(), Hex(red)), 1600);
}

struct ArcCase {
    const char* name;
    int kind;  // 0 arc, 2 pie, 3 chord
    int direction;
    std::vector<std::pair<QPoint, bool>> probes;  // point, expected to be painted
};

TEST(PainterDC, ArcsRunFromStartRayToEndRay) {
    // Box 0..40, start ray to the right, end ray upwards.
    const ArcCase cases[] = {
        {"pie ccw", 2, kCounterClockwise,
         {{{28, 12}, true}, {{12, 12}, false}, {{12, 28}, false}, {{28, 28}, false}}},
        {"pie cw", 2, kClockwise,
         {{{28, 12}, false}, {{12, 12}, true}, {{12, 28}, true}, {{28, 28}, true}}},
        // The chord cuts off only the far part of the quadrant.
        {"chord ccw", 3, kCounterClockwise,
         {{{32, 8}, true}, {{24, 16}, false}, {{12, 12}, false}}},
        {"arc ccw", 0, kCounterClockwise,
         {{{34, 6}, true}, {{6, 6}, false}, {{34, 34}, false}, {{20, 20}, false}}},
    };
    Objects o;
    const ColorRef red = Rgb(255, 0, 0);
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        RasterDC dc(41, 41, false);
        dc.SelectObject(o(CreateSolidBrush(red)));
        dc.SetArcDirection(c.direction);
        switch (c.kind) {
        case 0: dc.Arc(0, 0, 41, 41, 40, 20, 20, 0); break;
        case 2: dc.Pie(0, 0, 41, 41, 40, 20, 20, 0); break;
        default: dc.Chord(0, 0, 41, 41, 40, 20, 20, 0); break;
        }
        const QImage& img = dc.Image();
        for (const auto& [p, painted] : c.probes) {
            EXPECT_EQ(Px(img, p.x(), p.y()) != kWhite, painted)
                << p.x() << "," << p.y() << " "
                << test::SaveForInspection(img, c.name).toStdString();
        }
    }
    // ArcTo: a line to the arc's start, then the arc; the position moves to the arc's end.
    RasterDC dc(41, 41, false);
    dc.MoveTo(0, 20);
    dc.ArcTo(10, 10, 31, 31, 40, 20, 20, 0);
    EXPECT_EQ(dc.CurrentPosition(), (Point{20, 10}));
    EXPECT_EQ(Px(dc.Image(), 5, 20), kBlack);
    EXPECT_EQ(Px(dc.Image(), 27, 13), kBlack);
    EXPECT_EQ(Px(dc.Image(), 13, 27), kWhite);
}

TEST(PainterDC, PolygonFillModes) {
    Objects o;
    const ColorRef red = Rgb(255, 0, 0);
    // A five-pointed star: the centre is inside for winding, outside for alternate.
    const Point star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
    for (int mode : {kAlternate, kWinding}) {
        RasterDC dc(41, 41, false);
        dc.SelectObject(GetStockObject(kNullPen));
        dc.SelectObject(o(CreateSolidBrush(red)));
        dc.SetPolyFillMode(mode);
        dc.Polygon(star);
        EXPECT_EQ(Px(dc.Image(), 20, 22) == Hex(red), mode == kWinding);
        EXPECT_EQ(Px(dc.Image(), 20, 6), Hex(red));
    }
    // Beziers pass through their end points.
    RasterDC bz(41, 41, false);
    const Point curve[] = {{0, 40}, {0, 0}, {40, 0}, {40, 40}};
    bz.PolyBezier(curve);
    EXPECT_EQ(Px(bz.Image(), 0, 39), kBlack);
    EXPECT_EQ(Px(bz.Image(), 20, 10), kBlack);
    EXPECT_EQ(Px(bz.Image(), 20, 30), kWhite);
}

LogFont TextFont(int32_t height, int32_t escapement = 0) {
    LogFont f;
    f.height = height;
    f.faceName = "Arial";
    f.escapement = escapement;
    return f;
}

TEST(PainterDC, TextAlignmentAndBackground) {
    Objects o;
    const ColorRef green = Rgb(0, 255, 0);
    GdiHandle font = o(CreateFontIndirect(TextFont(-20)));
    TextMetrics m = FontEngine::Instance().Metrics(TextFont(-20));

    struct AlignCase {
        uint32_t align;
        int inkBottom;  // last row of a capital's ink: just above the baseline
    };
    const AlignCase cases[] = {
        {kTaTop, 50 + m.ascent - 1},
        {kTaBaseline, 49},
        {kTaBottom, 50 - m.descent - 1},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.align);
        RasterDC dc(120, 100, false);
        dc.SelectObject(font);
        dc.SetBkMode(kTransparent);
        dc.SetTextAlign(c.align);
        dc.TextOut(10, 50, "HH");
        QRect ink = InkBox(dc.Image());
        EXPECT_EQ(ink.bottom(), c.inkBottom);
        EXPECT_NEAR(ink.left(), 10, 2);
        // Without antialiasing glyphs are drawn in the text colour only.
        EXPECT_EQ(test::CountColor(dc.Image(), kWhite) + test::CountColor(dc.Image(), kBlack),
                  120 * 100);
    }
    // Right and centre alignment around the reference point.
    RasterDC right(120, 100, false);
    right.SelectObject(font);
    right.SetTextAlign(kTaRight | kTaTop);
    right.SetBkMode(kTransparent);
    right.TextOut(100, 10, "HH");
    EXPECT_NEAR(InkBox(right.Image()).right(), 99, 2);

    // Opaque text fills its cell with the background colour; transparent text does not.
    RasterDC opaque(120, 100, false);
    opaque.SelectObject(font);
    opaque.SetBkColor(green);
    opaque.TextOut(10, 10, "Hi");
    Size extent = opaque.GetTextExtent("Hi");
    EXPECT_EQ(extent.cy, m.height);
    EXPECT_EQ(InkBox(opaque.Image()), QRect(10, 10, extent.cx, extent.cy));
    EXPECT_GT(test::CountColor(opaque.Image(), Hex(green)), extent.cx * extent.cy / 2);
    opaque.SetBkMode(kTransparent);
    opaque.SetTextColor(Rgb(0, 0, 255));
    opaque.TextOut(10, 50, "Hi");
    QRect blue = InkBox(opaque.Image().copy(0, 45, 120, 55));
    EXPECT_GT(test::CountColor(opaque.Image(), Hex(Rgb(0, 0, 255))), 20);
    EXPECT_LT(blue.width(), extent.cx + 1);

    // Update-CP text starts at the current position and moves it by its advance.
    RasterDC cp(120, 100, false);
    cp.SelectObject(font);
    cp.SetBkColor(green);
    cp.SetTextAlign(kTaUpdateCP);
    cp.MoveTo(30, 20);
    cp.TextOut(0, 0, "H");
    EXPECT_EQ(cp.CurrentPosition().x, 30 + cp.GetTextExtent("H").cx);
    EXPECT_EQ(InkBox(cp.Image()).topLeft(), QPoint(30, 20));
}

TEST(PainterDC, EscapementRotatesAboutTheReferencePoint) {
    Objects o;
    RasterDC dc(100, 140, false);
    dc.SelectObject(o(CreateFontIndirect(TextFont(-20, 900))));
    dc.SetBkMode(kTransparent);
    dc.TextOut(40, 120, "HHHH");
    QRect ink = InkBox(dc.Image());
    EXPECT_GT(ink.height(), 2 * ink.width())
        << test::SaveForInspection(dc.Image(), "escapement").toStdString();
    // Rotated counter-clockwise: the text runs upwards and its cell lies right of x.
    EXPECT_LE(ink.bottom(), 120);
    EXPECT_GE(ink.left(), 40);
    EXPECT_LT(ink.top(), 80);
}

TEST(PainterDC, UnderlineStrikeOutAndSymbolText) {
    Objects o;
    LogFont f = TextFont(-30);
    f.underline = true;
    RasterDC dc(200, 100, false);
    dc.SelectObject(o(CreateFontIndirect(f)));
    dc.SetBkMode(kTransparent);
    dc.SetTextAlign(kTaBaseline);
    dc.TextOut(10, 50, "__");
    // The underline is a full row below the baseline across the advance.
    int x1 = 10 + dc.GetTextExtent("__").cx - 1;
    int row = -1;
    for (int y = 50; y < 60 && row < 0; ++y)
        if (Px(dc.Image(), 11, y) == kBlack && Px(dc.Image(), x1 - 1, y) == kBlack) row = y;
    EXPECT_GE(row, 50);

    // Symbol text draws its mapped glyphs in the symbol face: alpha is neither the Latin 'a'
    // nor the sans alpha of DejaVu, and standard text in the symbol face's own family (as
    // pictures store it) draws the same.
    LogFont sym = TextFont(-30);
    sym.faceName = "Symbol";
    sym.charSet = kSymbolCharset;
    LogFont family = TextFont(-30);
    family.faceName = "Standard Symbols PS";
    LogFont dejavu = TextFont(-30);
    dejavu.faceName = "Tahoma";
    RasterDC s1(100, 60, false), s2(100, 60, false), s3(100, 60, false), s4(100, 60, false);
    s1.SelectObject(o(CreateFontIndirect(sym)));
    s1.TextOut(5, 5, "a");
    s2.SelectObject(o(CreateFontIndirect(family)));
    s2.TextOutW(5, 5, u"\u03B1");
    s3.SelectObject(o(CreateFontIndirect(dejavu)));
    s3.TextOut(5, 5, "a");
    s4.SelectObject(o(CreateFontIndirect(dejavu)));
    s4.TextOutW(5, 5, u"\u03B1");
    EXPECT_EQ(test::CompareImages(s1.Image(), s2.Image(), 0).differing, 0);
    EXPECT_GT(test::CompareImages(s1.Image(), s3.Image(), 0).differing, 10);
    EXPECT_GT(test::CompareImages(s1.Image(), s4.Image(), 0).differing, 10);
}

// The same picture in device units and in a mapping of ten logical units per pixel.
void DrawMapped(DeviceContext& dc, int unit, int ySign, Objects& o) {
    auto y = [&](int v) { return ySign * v * unit; };
    LogFont f = TextFont(-20 * unit);
    dc.SelectObject(o(CreateFontIndirect(f)));
    dc.SelectObject(o(CreatePen(kPsSolid, 3 * unit, Rgb(0, 0, 255))));
    dc.SelectObject(o(CreateSolidBrush(Rgb(255, 0, 0))));
    dc.Rectangle(10 * unit, y(10), 50 * unit, y(40));
    dc.SelectObject(GetStockObject(kBlackPen));
    dc.Pie(60 * unit, y(50), 100 * unit, y(90), 100 * unit, y(70), 80 * unit, y(50));
    dc.SetBkMode(kTransparent);
    dc.TextOut(60 * unit, y(10), "Hg");
}

TEST(PainterDC, MappingModesScaleFiguresPensAndText) {
    Objects o;
    RasterDC direct(160, 100, false);
    DrawMapped(direct, 1, 1, o);
    for (int ySign : {1, -1}) {
        SCOPED_TRACE(ySign);
        RasterDC mapped(160, 100, false);
        mapped.SetMapMode(kMmAnisotropic);
        mapped.SetWindowExt(10, 10);
        mapped.SetViewportExt(1, ySign);
        DrawMapped(mapped, 10, ySign, o);
        EXPECT_LE(test::CountUnmatched(direct.Image(), mapped.Image(), 0, 1), 0)
            << test::SaveForInspection(direct.Image(), "direct").toStdString() << " "
            << test::SaveForInspection(mapped.Image(), "mapped").toStdString();
        EXPECT_LE(test::CompareImages(direct.Image(), mapped.Image(), 0).differing, 10);
    }
}

TEST(PainterDC, ImagesCopiedFromARasterContextStayAsTheyWere) {
    Objects o;
    RasterDC dc(20, 20, false);
    QImage copy = dc.Image();
    dc.FillRect(Rect{0, 0, 20, 20}, o(CreateSolidBrush(Rgb(0, 0, 0))));
    EXPECT_EQ(Px(copy, 5, 5), kWhite);
    EXPECT_EQ(Px(dc.Image(), 5, 5), kBlack);
    // Contexts on absurd sizes draw nothing and do not crash.
    RasterDC none(-5, 0);
    none.Rectangle(0, 0, 10, 10);
    EXPECT_TRUE(none.Image().isNull());
}

TEST(PainterDC, ScaledDevicesDrawTheReferenceGeometry) {
    Objects o;
    // A device at twice the reference resolution shows the same picture, twice as large.
    QImage big(80, 80, QImage::Format_RGB32);
    big.fill(Qt::white);
    {
        PainterDC dc(&big, 2.0, false);
        EXPECT_EQ(dc.GetDeviceCaps(kCapHorzRes), 40);
        EXPECT_EQ(dc.GetDeviceCaps(kCapLogPixelsX), 96);
        EXPECT_EQ(dc.GetDeviceCaps(kCapTechnology), kDtRasDisplay);
        dc.SelectObject(o(CreateSolidBrush(Rgb(255, 0, 0))));
        dc.Rectangle(10, 10, 20, 15);
    }
    EXPECT_EQ(InkBox(big), QRect(QPoint(20, 20), QPoint(39, 29)));
    EXPECT_EQ(Px(big, 21, 21), kBlack);  // one reference pixel is two device pixels
    EXPECT_EQ(Px(big, 22, 22), Hex(Rgb(255, 0, 0)));
}

// Each pixel of `image` as a square of `ratio` pixels: what a window showed when it scaled a
// 1x backing image up.
QImage Blown(const QImage& image, int ratio) {
    return image.scaled(image.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// Aligned blocks of `ratio` x `ratio` device pixels that are not all one colour: none in an
// image blown up from 1x, many where the drawing really has the finer pixels.
int MixedBlocks(const QImage& image, int ratio) {
    int mixed = 0;
    for (int y = 0; y + ratio <= image.height(); y += ratio)
        for (int x = 0; x + ratio <= image.width(); x += ratio) {
            const unsigned first = Px(image, x, y);
            bool same = true;
            for (int dy = 0; dy < ratio && same; ++dy)
                for (int dx = 0; dx < ratio && same; ++dx) same = Px(image, x + dx, y + dy) == first;
            mixed += same ? 0 : 1;
        }
    return mixed;
}

TEST(PainterDC, HighDensitySurfacesHaveMoreDevicePixelsForTheSameGeometry) {
    // Drawing along the pixel grid at 2x is the 1x drawing with each pixel doubled: a one-pixel pen is
    // one reference pixel (two device pixels) wide, as on a printer, so a picture keeps its look
    // on any screen and in print. Raster operations still work: a rubber band drawn twice with
    // xor (and a caret inverted twice) leaves no trace.
    struct Case {
        const char* name;
        std::function<void(DeviceContext&, Objects&)> draw;
    };
    const Case cases[] = {
        {"lines",
         [](DeviceContext& dc, Objects&) {
             dc.MoveTo(2, 5);
             dc.LineTo(30, 5);
             dc.LineTo(30, 20);
         }},
        {"rectangle and fill",
         [](DeviceContext& dc, Objects& o) {
             dc.SelectObject(o(CreateSolidBrush(Rgb(255, 0, 0))));
             dc.Rectangle(3, 4, 20, 15);
             dc.FillRect(Rect{22, 2, 35, 9}, o(CreateSolidBrush(Rgb(0, 0, 255))));
         }},
        {"styled pen",
         [](DeviceContext& dc, Objects& o) {
             dc.SelectObject(o(CreatePen(kPsDash, 1, Rgb(0, 128, 0))));
             dc.MoveTo(1, 10);
             dc.LineTo(38, 10);
         }},
        {"xor rubber band and inverted caret",
         [](DeviceContext& dc, Objects& o) {
             dc.SelectObject(o(CreateSolidBrush(Rgb(200, 200, 0))));
             dc.Rectangle(0, 0, 20, 20);
             dc.SelectObject(o(CreatePen(kPsDot, 1, Rgb(255, 255, 255))));
             dc.SelectObject(GetStockObject(kNullBrush));
             dc.SetROP2(kR2XorPen);
             for (int i = 0; i < 2; ++i) dc.Rectangle(5, 5, 30, 18);
             dc.SetROP2(kR2CopyPen);
             for (int i = 0; i < 2; ++i) dc.InvertRect(Rect{12, 3, 13, 16});
             dc.InvertRect(Rect{33, 3, 34, 16});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Objects o;
        RasterDC one(40, 24, false);
        RasterDC two(40, 24, false, 2.0);
        c.draw(one, o);
        c.draw(two, o);
        EXPECT_EQ(two.Image().size(), QSize(80, 48));
        EXPECT_EQ(two.Width(), 40);
        EXPECT_EQ(two.PixelRatio(), 2.0);
        EXPECT_EQ(two.GetDeviceCaps(kCapHorzRes), 40);
        EXPECT_EQ(two.GetDeviceCaps(kCapVertRes), 24);
        EXPECT_EQ(test::CompareImages(two.Image(), Blown(one.Image(), 2), 0).differing, 0)
            << test::SaveForInspection(two.Image(), QString("hidpi-%1").arg(c.name)).toStdString();
    }
}

TEST(PainterDC, HighDensitySurfacesDrawTextAndSlopesAtTheirOwnResolution) {
    // Text and antialiased slopes are rasterised at device resolution: the 2x image is not the
    // 1x one blown up, yet has the same ink where the 1x one has it.
    Objects o;
    GdiHandle font = o(CreateFontIndirect(TextFont(-16)));
    auto draw = [&](DeviceContext& dc) {
        dc.SelectObject(font);
        dc.SetBkMode(kTransparent);
        dc.TextOut(4, 4, "Sharp text 2x");
        dc.MoveTo(4, 30);
        dc.LineTo(100, 40);
    };
    RasterDC one(120, 50);
    RasterDC two(120, 50, true, 2.0);
    draw(one);
    draw(two);
    const QImage blown = Blown(one.Image(), 2);
    EXPECT_EQ(MixedBlocks(blown, 2), 0);
    EXPECT_GT(MixedBlocks(two.Image(), 2), 150);
    EXPECT_EQ(test::CountUnmatched(two.Image(), blown, 96, 3), 0)
        << test::SaveForInspection(two.Image(), "hidpi-text").toStdString();
}

TEST(PainterDC, SurfacePixelRatiosAreWholeNumbers) {
    // A fractional ratio would put reference pixel edges between device pixels.
    const std::pair<double, double> cases[] = {{1.0, 1.0}, {0.5, 1.0}, {1.25, 2.0}, {2.0, 2.0},
                                               {3.0, 3.0}, {9.0, 4.0}, {std::nan(""), 1.0}};
    for (auto [widget, surface] : cases) EXPECT_EQ(SurfacePixelRatio(widget), surface) << widget;
    // Sizes too large for the ratio fall back to 1x rather than fail to allocate.
    RasterDC huge(20000, 10, false, 2.0);
    EXPECT_EQ(huge.PixelRatio(), 1.0);
    EXPECT_EQ(huge.Image().width(), 20000);
    // Rectangles map to the device pixels covering them.
    RasterDC dc(10, 10, false, 2.0);
    EXPECT_EQ(dc.DeviceRect(QRect(1, 2, 3, 4)), QRect(2, 4, 6, 8));
}

TEST(PainterDC, PdfOutputForPrinting) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("page.pdf");
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        PainterDC dc(&writer, 600.0 / 96.0);
        EXPECT_EQ(dc.GetDeviceCaps(kCapTechnology), kDtRasPrinter);
        EXPECT_EQ(dc.GetDeviceCaps(kCapLogPixelsY), 96);
        EXPECT_NEAR(dc.GetDeviceCaps(kCapHorzRes), writer.width() * 96.0 / 600.0, 1);
        Objects o;
        dc.SelectObject(o(CreateFontIndirect(TextFont(-20))));
        dc.SelectObject(o(CreateHatchBrush(kHsCross, Rgb(0, 0, 255))));
        dc.Ellipse(10, 10, 200, 100);
        dc.TextOut(20, 120, "Printed text");
        dc.SetROP2(kR2XorPen);  // no raster operations on paper: drawn plainly
        dc.Rectangle(10, 150, 100, 200);
        dc.End();
        dc.Rectangle(0, 0, 10, 10);  // ignored after End
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
}

// Runs a poppler tool and returns what it printed; nothing when it is missing or fails.
std::optional<QByteArray> RunTool(const QString& tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return std::nullopt;
    QProcess run;
    run.start(exe, args);
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit ||
        run.exitCode() != 0)
        return std::nullopt;
    return run.readAllStandardOutput();
}

// On paper a hatch is vector lines of its exact colour, aligned to the brush origin as on screen,
// and a picture is stored losslessly: no image for the hatch and no JPEG anywhere.
TEST(PainterDC, PrintedHatchesAreLinesAndPicturesLossless) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("hatch.pdf");
    const ColorRef green = Rgb(0, 160, 0), red = Rgb(200, 0, 0), yellow = Rgb(255, 255, 0);
    // A picture that JPEG could not keep exactly: sharp single-pixel colour changes.
    QImage picture(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y * 13) % 256, ((x ^ y) * 16) % 256));
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        PainterDC dc(&writer, 600.0 / 96.0);
        Objects o;
        dc.SetBrushOrg(3, 5);
        dc.SetBkMode(kTransparent);
        dc.SelectObject(GetStockObject(kNullPen));
        dc.SelectObject(o(CreateHatchBrush(kHsCross, green)));
        dc.Rectangle(10, 10, 90, 90);
        dc.FillRect(Rect{100, 10, 180, 90}, o(CreateHatchBrush(kHsCross, green)));
        dc.SetBkMode(kOpaque);
        dc.SetBkColor(yellow);
        dc.SelectObject(o(CreateHatchBrush(kHsFDiagonal, red)));
        dc.SelectObject(GetStockObject(kBlackPen));
        dc.Ellipse(10, 100, 90, 180);
        dc.StretchBlt(Rect{100, 100, 164, 164}, o(CreateBitmap(picture)), Rect{0, 0, 16, 16},
                      kRopSrcCopy);
        dc.FillRect(Rect{200, 10, 260, 70}, o(CreateDibPatternBrush(picture.copy(0, 0, 8, 8))));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_FALSE(pdf.contains("/DCTDecode"));

    if (QStandardPaths::findExecutable("pdfimages").isEmpty() ||
        QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler's tools are not installed";
    const QByteArray list = RunTool("pdfimages", {"-list", path}).value_or(QByteArray());
    // A header of two lines, then one line per image drawn on the page: the picture only,
    // stored losslessly (the pattern brush's tile is no page image; it is no JPEG either).
    const QList<QByteArray> rows = list.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 3) << list.constData();
    EXPECT_FALSE(rows[2].contains("jpeg")) << rows[2].constData();
    ASSERT_TRUE(RunTool("pdfimages", {"-png", path, dir.filePath("img")}));
    QImage stored(dir.filePath("img-000.png"));
    ASSERT_FALSE(stored.isNull());
    EXPECT_TRUE(stored.convertToFormat(QImage::Format_RGB32) == picture);

    // The page at 600 dpi: 6.25 device pixels a reference pixel. Hatch lines run through the
    // centres of the pixels the tile sets (origin 3, 5: x = 3.5 + 8k, y = 5.5 + 8k).
    ASSERT_TRUE(RunTool("pdftoppm", {"-r", "600", "-png", "-singlefile", "-x", "0", "-y", "0",
                                     "-W", "1200", "-H", "1200", path, dir.filePath("page")}));
    const QImage page = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const auto at = [&](double x, double y) {
        return page.pixel(static_cast<int>(x * 6.25), static_cast<int>(y * 6.25));
    };
    const QRgb g = qRgb(0, 160, 0), white = qRgb(255, 255, 255);
    struct Probe {
        double x, y;
        QRgb want;
        const char* what;
    };
    const Probe probes[] = {
        {51.5, 40, g, "vertical line x = 3.5 + 48, filled rectangle"},
        {40, 53.5, g, "horizontal line y = 5.5 + 48"},
        {55.5, 49.5, white, "between lines"},
        {6, 53.5, white, "left of the rectangle"},
        {131.5, 40, g, "vertical line in a rectangle filled directly"},
        {135.5, 49.5, white, "between lines of a rectangle filled directly"},
        // Forward diagonal of origin (3, 5): x - y = -2 + 8k, so (50.5, 148.5) is on a line.
        {50.5, 148.5, qRgb(200, 0, 0), "diagonal line in the ellipse"},
        {54.5, 148.5, qRgb(255, 255, 0), "opaque background between diagonals"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(at(p.x, p.y), p.want) << p.what << ": " << std::hex << at(p.x, p.y);
}

// A hatched pen prints the same way: the stroke's outline hatched with lines, no tile.
TEST(PainterDC, PrintedHatchedPensAreLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("pen.pdf");
    const ColorRef green = Rgb(0, 160, 0);
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        PainterDC dc(&writer, 600.0 / 96.0);
        Objects o;
        dc.SetBkMode(kTransparent);
        dc.SelectObject(o(ExtCreatePen(kPsGeometric | kPsSolid | kPsEndCapFlat, 40,
                                       LogBrush{kBsHatched, green, kHsVertical})));
        dc.MoveTo(10, 50);
        dc.LineTo(150, 50);
        dc.SelectObject(GetStockObject(kNullBrush));
        dc.Rectangle(10, 100, 150, 180);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A tile would be a pattern object of its own.
    EXPECT_FALSE(file.readAll().contains("/PatternType")) << "a hatched pen printed as a tiled pattern";

    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "poppler's tools are not installed";
    ASSERT_TRUE(RunTool("pdftoppm", {"-r", "600", "-png", "-singlefile", "-x", "0", "-y", "0", "-W", "1200",
                                     "-H", "1200", path, dir.filePath("page")}));
    const QImage page = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const auto at = [&](double x, double y) {
        return page.pixel(static_cast<int>(x * 6.25), static_cast<int>(y * 6.25));
    };
    // Vertical hatch lines at x = 0.5 + 8k (brush origin 0) within the 40-wide stroke, y 30..70.
    const QRgb g = qRgb(0, 160, 0), white = qRgb(255, 255, 255);
    EXPECT_EQ(at(48.5, 40), g) << "a line within the stroke";
    EXPECT_EQ(at(52.5, 40), white) << "between lines";
    EXPECT_EQ(at(48.5, 80), white) << "beyond the stroke's width";
    EXPECT_EQ(at(16.5, 140), g) << "a line within the rectangle's left side";
    EXPECT_EQ(at(80.5, 140), white) << "the rectangle's inside, not filled";
}

// ---- Figures far larger than the device ---------------------------------------------------

// A paint device that keeps what the painter is handed instead of drawing it: how far each
// call's ink reaches and how many dashes it asks for, which is the work the rasteriser does.
class RecordingEngine : public QPaintEngine {
public:
    struct Call {
        QRectF reach;       // the geometry's bounds grown by the pen
        double dashes = 0;  // dashes the pen's pattern lays along it
        double penWidth = 0;
        bool ellipse = false;
        int elements = 0;  // of the path handed over
        double length = 0;     // of the path, when stroked
        bool filled = false;   // with a brush
        double pixels = 0;     // of an image drawn
    };
    std::vector<Call> calls;

    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyPen) pen_ = state.pen();
        if (state.state() & DirtyBrush) brush_ = state.brush();
        if (state.state() & DirtyTransform) transform_ = state.transform();
    }
    void drawPath(const QPainterPath& path) override { Record(path); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        Record(path);
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            QPainterPath path(lines[i].p1());
            path.lineTo(lines[i].p2());
            Record(path);
        }
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            QPainterPath path;
            path.addRect(rects[i]);
            Record(path);
        }
    }
    void drawEllipse(const QRectF& r) override {
        QPainterPath path;
        path.addEllipse(r);
        Record(path, true);
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // An image: the box it fills, and its pixels as work of their own.
    void drawImage(const QRectF& r, const QImage& image, const QRectF&,
                   Qt::ImageConversionFlags) override {
        Call call;
        call.reach = transform_.mapRect(r);
        call.filled = true;
        call.pixels = double(image.width()) * image.height();
        calls.push_back(call);
    }
    // Text is left to the base engine, which fills the glyphs' outlines as a path.

private:
    void Record(const QPainterPath& local, bool ellipse = false) {
        const QPainterPath path = transform_.map(local);
        if (path.isEmpty()) return;
        Call call;
        call.reach = path.controlPointRect();
        call.ellipse = ellipse;
        call.elements = path.elementCount();
        call.filled = brush_.style() != Qt::NoBrush;
        if (pen_.style() != Qt::NoPen) {
            call.length = path.length();
            const double width = std::max(pen_.widthF(), 1.0);
            call.penWidth = width;
            call.reach.adjust(-width, -width, width, width);
            double period = 0;
            if (pen_.style() != Qt::SolidLine) {
                for (qreal v : pen_.dashPattern()) period += v * width;
            }
            if (period > 0) call.dashes = path.length() / period;
        }
        calls.push_back(call);
    }

    QPen pen_;
    QBrush brush_;
    QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(int width, int height) : width_(width), height_(height) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<RecordingEngine::Call>& Calls() const { return engine_.calls; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return width_;
        case PdmHeight: return height_;
        case PdmWidthMM: return width_ * 254 / 960;
        case PdmHeightMM: return height_ * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int width_, height_;
    mutable RecordingEngine engine_;
};

struct FarCase {
    const char* name;
    std::function<GdiHandle()> pen;  // on a white brush
    std::function<void(DeviceContext&)> draw;
};

TEST(PainterDC, FiguresFarLargerThanTheDeviceReachThePainterCutDown) {
    LogBrush red{kBsSolid, Rgb(255, 0, 0), 0};
    constexpr int32_t kBig = 2000000000;
    auto wideDash = [&] {
        return ExtCreatePen(kPsGeometric | kPsDash | kPsEndCapFlat, 2162689, red);
    };
    auto dash = [&] { return ExtCreatePen(kPsGeometric | kPsDashDot, 6, red); };
    auto cosmeticDot = [] { return CreatePen(kPsDot, 0, 0); };
    // Dashes of one pixel on a pen 2000 pixels wide: the pattern would repeat without end.
    auto fineDash = [&] { return ExtCreatePen(kPsGeometric | kPsUserStyle, 2000, red, {1, 1}); };
    const std::vector<FarCase> cases = {
        {"the picture of a long ellipse in a wide dashed pen", wideDash,
         [](DeviceContext& dc) {
             auto image = ParseEmf(test::WideDashedPenLongEllipse());
             ASSERT_TRUE(image);
             PlayEnhMetaFile(dc, *image, {0, 0, 816, 1056});
         }},
        {"ellipse in a wide dashed pen", wideDash,
         [](DeviceContext& dc) { dc.Ellipse(400 - 3700000, 9, 400 + 3700000, 991); }},
        {"filled ellipse", [] { return CreatePen(kPsNull, 0, 0); },
         [](DeviceContext& dc) { dc.Ellipse(-kBig, -kBig, 800, kBig); }},
        {"dashed ellipse", dash,
         [](DeviceContext& dc) { dc.Ellipse(-5000000, 100, 5000000, 10000000); }},
        {"dotted line", cosmeticDot,
         [](DeviceContext& dc) {
             dc.MoveTo(-kBig, 10);
             dc.LineTo(kBig, 900);
         }},
        {"dashed polyline", dash,
         [](DeviceContext& dc) {
             const Point points[] = {{-kBig, 50}, {100, 60}, {300, kBig}, {10, 250}};
             dc.Polyline(points);
         }},
        {"rectangle in a wide dashed pen", wideDash,
         [](DeviceContext& dc) { dc.Rectangle(50, 50, kBig, 200); }},
        {"dashed rounded rectangle", dash,
         [](DeviceContext& dc) { dc.RoundRect(50, 50, 90000000, 250, 4000000, 4000000); }},
        {"dashed arc, pie and chord", dash,
         [](DeviceContext& dc) {
             constexpr int32_t kHalf = kBig / 2;  // boxes whose sides fit in 32 bits
             dc.Arc(-kHalf, -kHalf, kHalf, kHalf, 0, 0, 400, 0);
             dc.Pie(-kHalf, 100, kHalf, kHalf, 0, 0, 400, 0);
             dc.Chord(-kHalf, 100, kHalf, kHalf, 0, 0, 400, 0);
         }},
        {"dashed curves", dash,
         [](DeviceContext& dc) {
             const Point points[] = {{400, 500}, {kBig, -kBig}, {-kBig, -kBig}, {400, 510}};
             dc.PolyBezier(points);
         }},
        {"dashed path", dash,
         [](DeviceContext& dc) {
             dc.BeginPath();
             dc.Ellipse(-kBig, -kBig, kBig, 700);
             dc.EndPath();
             dc.StrokeAndFillPath();
         }},
        {"endless fine dashes", fineDash,
         [](DeviceContext& dc) {
             std::vector<Point> zigzag;
             for (int i = 0; i < 200; ++i) zigzag.push_back({i % 2 ? 800 : 0, 5 * i});
             dc.Polyline(zigzag);
         }},
    };
    const QRectF page(0, 0, 816, 1056);
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDevice device(816, 1056);
        {
            PainterDC dc(&device);
            Objects o;
            dc.SelectObject(o(c.pen()));
            c.draw(dc);
        }
        ASSERT_FALSE(device.Calls().empty());
        double dashes = 0, work = 0;
        for (const RecordingEngine::Call& call : device.Calls()) {
            // Nothing the painter gets reaches far past the page, whatever the picture asked.
            EXPECT_TRUE(page.adjusted(-5000, -5000, 5000, 5000).contains(call.reach))
                << call.reach.x() << " " << call.reach.y() << " " << call.reach.width() << " "
                << call.reach.height();
            dashes += call.dashes;
            work += call.dashes * std::min(call.penWidth, 1400.0);
        }
        EXPECT_LE(dashes, 20000);
        EXPECT_LE(work, 2e7);
    }
}

TEST(PainterDC, FiguresCutDownKeepTheirDashesWhereTheyShow) {
    // A line from a million pixels away, cut down to the device, lays its dashes where the
    // same line started on the device lays them, when that start is a whole number of repeats
    // of the pattern further on.
    LogBrush red{kBsSolid, Rgb(255, 0, 0), 0};
    struct DashCase {
        const char* name;
        std::function<GdiHandle()> pen;
        int period;  // pixels
    };
    const DashCase cases[] = {
        {"cosmetic dots", [] { return CreatePen(kPsDot, 0, 0); }, 6},
        {"cosmetic dashes", [] { return CreatePen(kPsDash, 0, 0); }, 24},
        {"geometric dashes", [&] { return ExtCreatePen(kPsGeometric | kPsDash, 6, red); }, 24},
        {"wide flat dashes",
         [&] { return ExtCreatePen(kPsGeometric | kPsDash | kPsEndCapFlat, 20, red); }, 80},
    };
    for (const DashCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](int32_t repeats) {
            RasterDC dc(300, 60, false);
            Objects o;
            dc.SelectObject(o(c.pen()));
            dc.MoveTo(10 - repeats * c.period, 30);
            dc.LineTo(290, 30);
            return dc.Image().copy(10, 0, 290, 60);  // before 10 the far line has more dashes
        };
        const QImage near = draw(0);
        EXPECT_FALSE(NonWhite(near).empty());
        EXPECT_EQ(draw(1000000 / c.period), near);
    }
}

TEST(PainterDC, FiguresOnTheDeviceReachThePainterAsTheyAre) {
    // A dashed ellipse of an ordinary size is one ellipse in its dashed pen, not pieces.
    RecordingDevice device(816, 1056);
    {
        PainterDC dc(&device);
        Objects o;
        dc.SetBkMode(kTransparent);
        dc.SelectObject(o(ExtCreatePen(kPsGeometric | kPsDash, 5, LogBrush{kBsSolid, 0, 0})));
        dc.SelectObject(o(CreateSolidBrush(Rgb(0, 0, 255))));
        dc.Ellipse(-300, 100, 1000, 900);
    }
    ASSERT_EQ(device.Calls().size(), 1u);
    EXPECT_TRUE(device.Calls()[0].ellipse);
    EXPECT_GT(device.Calls()[0].dashes, 100);
}

// A joined point set: short steps back and forth across a band, as scattered measurements
// joined in order are, in pixels.
std::vector<Point> JoinedSteps(int count) {
    std::vector<Point> points;
    uint32_t seed = 7;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        points.push_back({20 + 2 * i, 150 + static_cast<int32_t>((seed >> 16) % 90) - 45});
    }
    return points;
}

struct JoinedCase {
    const char* name;
    uint32_t style;  // of ExtCreatePen, geometric
    int width;
    // The painter's pen the context makes of it.
    Qt::PenCapStyle cap;
    Qt::PenJoinStyle join;
    std::vector<qreal> dashes;  // in pen widths
};

// Wide pens stroke a long polyline in runs (a single stroke of thousands of short steps costs
// the painter seconds); the drawing must stay the one stroke it was: no run gaps or doubled
// caps at the joins, and each dash pattern going on across them.
TEST(PainterDC, LongPolylinesInWidePensAreStrokedInRunsThatLookAsOneStroke) {
    const ColorRef blue = Rgb(20, 40, 200);
    const std::vector<JoinedCase> cases = {
        {"solid, 2 pixels", kPsSolid, 2, Qt::RoundCap, Qt::RoundJoin, {}},
        {"solid, 9 pixels", kPsSolid, 9, Qt::RoundCap, Qt::RoundJoin, {}},
        {"dashed, 2 pixels", kPsDash, 2, Qt::RoundCap, Qt::RoundJoin, {2, 2}},
        {"dashed, 9 pixels", kPsDash, 9, Qt::RoundCap, Qt::RoundJoin, {2, 2}},
        {"dash-dotted, flat ends, mitred, 5 pixels", kPsDashDot | kPsEndCapFlat | kPsJoinMiter, 5,
         Qt::FlatCap, Qt::MiterJoin, {3, 1, 1, 1}},
        {"solid, flat ends, bevelled, 9 pixels", kPsSolid | kPsEndCapFlat | kPsJoinBevel, 9,
         Qt::FlatCap, Qt::BevelJoin, {}},
        // Square ends would show past the joins: stroked whole, as before.
        {"dashed, square ends, 6 pixels", kPsDash | kPsEndCapSquare, 6, Qt::SquareCap,
         Qt::RoundJoin, {2, 2}},
    };
    const std::vector<Point> points = JoinedSteps(300);
    constexpr int kW = 640, kH = 300;
    for (const JoinedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LogBrush brush{kBsSolid, blue, 0};
        RasterDC dc(kW, kH);
        {
            Objects o;
            dc.SelectObject(o(ExtCreatePen(kPsGeometric | c.style, c.width, brush)));
            dc.SetBkMode(kTransparent);
            dc.Polyline(points);
            dc.SelectObject(GetStockObject(kBlackPen));
        }
        // The painter stroking the whole polyline at once.
        QImage whole(kW, kH, dc.Image().format());
        whole.fill(Qt::white);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            QPen pen(QColor(20, 40, 200), c.width, Qt::SolidLine, c.cap, c.join);
            pen.setMiterLimit(10);
            if (!c.dashes.empty()) pen.setDashPattern(QList<qreal>(c.dashes.begin(), c.dashes.end()));
            p.setPen(pen);
            QPainterPath path(QPointF(points[0].x + 0.5, points[0].y + 0.5));
            for (const Point& pt : points) path.lineTo(pt.x + 0.5, pt.y + 0.5);
            p.drawPath(path);
        }
        // Where runs overlap, antialiased edge pixels are painted twice and come out a shade
        // darker; nothing else may differ: no pixel inked in one and paper in the other.
        const QImage& runs = dc.Image();
        int inked = 0, shaded = 0, wrong = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const QRgb a = runs.pixel(x, y), b = whole.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                inked += b != qRgb(255, 255, 255);
                shaded += d > 2;
                wrong += d > 96;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_LT(shaded, inked / 50) << "pixels a shade off of " << inked << " inked";

        // And the painter got the polyline in runs, none of them long.
        RecordingDevice device(kW, kH);
        {
            PainterDC rec(&device);
            Objects o;
            rec.SelectObject(o(ExtCreatePen(kPsGeometric | c.style, c.width, brush)));
            rec.Polyline(points);
            rec.SelectObject(GetStockObject(kBlackPen));
        }
        int longest = 0;
        for (const RecordingEngine::Call& call : device.Calls())
            longest = std::max(longest, call.elements);
        if (c.cap == Qt::SquareCap)
            EXPECT_EQ(longest, static_cast<int>(points.size()));
        else
            EXPECT_LE(longest, 64);
    }
}

// ---- The work of one picture ----------------------------------------------------------------

// What the rasteriser is asked to do for what a device shows, in about pixels: the area it
// fills, the edges it walks row by row, and stroked length by pen width with a dash weighed
// as the edges it hands over. Pens and heights count up to the device's size.
double RasterWork(const std::vector<RecordingEngine::Call>& calls, const QRectF& page) {
    const double diagonal = std::hypot(page.width(), page.height());
    double work = 0;
    for (const RecordingEngine::Call& call : calls) {
        const QRectF shown = call.reach.intersected(page);
        if (call.filled && !shown.isEmpty()) {
            work += shown.width() * shown.height();
            work += call.elements * std::min(call.reach.height(), page.height());
        }
        const double width = std::min(call.penWidth, diagonal);
        work += call.length * width + call.dashes * width * 256 + call.pixels;
    }
    return work;
}

// A picture at page size (its logical units are the page's pixels) drawing one figure many
// times with a pen and the white stock brush.
std::vector<uint8_t> RepeatedFigures(uint32_t penStyle, int32_t penWidth,
                                     std::vector<uint32_t> userStyle, int count,
                                     const std::function<Rect(int)>& box, bool ellipse = true,
                                     int rop2 = kR2CopyPen) {
    test::EmfBuilder b({0, 0, 8160, 10560});
    test::RecordBytes pen(emf::kExtCreatePen);
    pen.Words({1, 0, 0, 0, 0});
    pen.U32(kPsGeometric | penStyle).I32(penWidth);
    pen.U32(kBsSolid).U32(Rgb(255, 0, 0)).U32(0).U32(static_cast<uint32_t>(userStyle.size()));
    for (uint32_t v : userStyle) pen.U32(v);
    b.Add(pen);
    b.Add(test::SelectRecord(1));
    if (rop2 != kR2CopyPen) b.Add(emf::kSetRop2, {rop2});
    for (int i = 0; i < count; ++i) {
        const Rect r = box(i);
        b.Add(emf::kEllipse + (ellipse ? 0 : 1), {r.left, r.top, r.right, r.bottom});
    }
    return b.Bytes();
}

// A page-size picture drawing one line of text many times in red, in a font `em` pixels high.
std::vector<uint8_t> RepeatedText(int32_t em, const std::u16string& text, int count) {
    test::EmfBuilder b({0, 0, 8160, 10560});
    b.Add(test::FontRecord(1, -em, u"DejaVu Sans"));
    b.Add(test::SelectRecord(1));
    b.Add(emf::kSetTextColor, {static_cast<int32_t>(Rgb(255, 0, 0))});
    b.Add(emf::kSetBkMode, {kTransparent});
    for (int i = 0; i < count; ++i) b.Add(test::TextRecord(-(i * 37 % 400), i * 53 % 1000 - em / 2, text));
    return b.Bytes();
}

// A page-size picture drawing a blue image of `side` pixels square, stored as JPEG or PNG, in
// `count` boxes about the page's size.
std::vector<uint8_t> RepeatedImages(const char* format, int side, int count) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    const uint32_t size = static_cast<uint32_t>(encoded.size());
    const uint32_t compression = std::string_view(format) == "PNG" ? 5 : 4;
    test::EmfBuilder b({0, 0, 8160, 10560});
    for (int i = 0; i < count; ++i) {
        const Rect dest{30 + i % 7, 30 + i % 5, 786 - i % 3, 1026};
        test::RecordBytes r(emf::kStretchDiBits);
        r.Words({dest.left, dest.top, dest.right - 1, dest.bottom - 1});  // bounds
        r.Words({dest.left, dest.top, 0, 0, side, side});
        r.U32(80).U32(40).U32(120).U32(size);
        r.U32(0).U32(kRopSrcCopy).I32(dest.Width()).I32(dest.Height());
        // A header that names the encoding and the size: the pixels carry the rest.
        r.U32(40).I32(side).I32(side).U16(1).U16(0).U32(compression).U32(size);
        r.Words({0, 0, 0, 0});
        for (char c : encoded) r.U8(static_cast<uint8_t>(c));
        b.Add(r);
    }
    return b.Bytes();
}

struct BudgetCase {
    const char* name;
    std::vector<uint8_t> picture;
    bool cheapened;  // whether some figures must be drawn in their cheaper form
    QRgb ink = qRgb(255, 0, 0);  // the colour the figures, or their cheap forms, show in
};

// However many figures a picture holds, playing it does a bounded amount of work: past the
// picture's budget figures are drawn cheaply, in their place and colour. Small ordinary
// pictures are drawn as they are.
TEST(PainterDC, PicturesAreDrawnWithinOneBudgetForTheWholePicture) {
    // Long thin ellipses reaching far off the page in a dashed pen 1000 pixels wide, each
    // within the bound of one figure.
    auto longEllipse = [](int i) { return Rect{i, i, 3932220 + i, 7 * i}; };
    auto page = [](int i) { return Rect{30 + i % 7, 30, 786, 1026}; };
    const std::vector<BudgetCase> cases = {
        {"100 dashed ellipses far past the page",
         RepeatedFigures(kPsUserStyle, 1000, {1, 1}, 100, longEllipse), true},
        {"1000 dashed ellipses far past the page",
         RepeatedFigures(kPsUserStyle, 1000, {1, 1}, 1000, longEllipse), true},
        {"page ellipses in a solid pen 2000 pixels wide",
         RepeatedFigures(kPsSolid, 2000, {}, 200, page), true},
        {"page ellipses in a dashed pen 20000 pixels wide",
         RepeatedFigures(kPsDash, 20000, {}, 200, page), true},
        {"page rectangles in a dotted pen 60 pixels wide",
         RepeatedFigures(kPsDot, 60, {}, 2000, page, false), true},
        {"a few ordinary dashed ellipses",
         RepeatedFigures(kPsDash, 4, {}, 20, [](int i) { return Rect{10 * i, 20, 400 + 10 * i, 700}; }),
         false},
        {"page-high text runs", RepeatedText(2000, u"W@M#&%8B", 400), true},
        {"a page of ordinary text", RepeatedText(16, u"An ordinary line of text, 16 pixels high", 60),
         false},
        // An image past the budget is not decoded: its box is outlined in mid grey.
        {"large PNG images", RepeatedImages("PNG", 4096, 10), true, qRgb(128, 128, 128)},
        {"large JPEG images", RepeatedImages("JPG", 4096, 10), true, qRgb(128, 128, 128)},
        // Decoding a pixel costs more than drawing one: three photos of 16 megapixels are past
        // the budget, though their pixels alone are not, and one is drawn as it is.
        {"three large PNG images", RepeatedImages("PNG", 4096, 3), true, qRgb(128, 128, 128)},
        {"one large PNG image", RepeatedImages("PNG", 4096, 1), false, qRgb(0, 0, 255)},
    };
    const QRectF sheet(0, 0, 816, 1056);
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = ParseEmf(c.picture);
        ASSERT_TRUE(image);
        RecordingDevice device(816, 1056);
        PainterDC::PictureWork work;
        {
            PainterDC dc(&device);
            EXPECT_TRUE(PlayEnhMetaFile(dc, *image, {0, 0, 816, 1056}));
            work = dc.LastPictureWork();
        }
        // What the painter was handed, measured on its own terms, and what the context counted.
        const double handed = RasterWork(device.Calls(), sheet);
        EXPECT_LE(handed, 2 * PainterDC::PictureBudget()) << device.Calls().size() << " calls";
        // What the context did, whatever the picture: well under a second on one core (the
        // budget, and a one-pixel outline of each of the thousands of figures past it).
        constexpr double kMostWork = 1e8;
        EXPECT_LE(work.full + work.cheap, kMostWork);
        EXPECT_LE(work.full, PainterDC::PictureBudget());
        // A cheap figure is a one-pixel outline of what shows: a few times round the page.
        EXPECT_LE(work.cheap, work.cheapened * 4.0 * (816 + 1056));
        EXPECT_EQ(work.cheapened > 0, c.cheapened) << work.cheapened;

        // The cheap forms keep the figures' colour in their place.
        RasterDC raster(816, 1056, false);
        PlayEnhMetaFile(raster, *image, {0, 0, 816, 1056});
        int inked = 0;
        const QImage& drawn = raster.Image();
        for (int y = 0; y < drawn.height(); y += 2)
            for (int x = 0; x < drawn.width(); x += 2) inked += drawn.pixel(x, y) == c.ink;
        EXPECT_GT(inked, 100);
    }
}

// A window surface that keeps pictures shows a slow one again as it first drew it, without
// playing it, wherever the page beneath is changed; anything else is played as before.
TEST(PainterDC, ASurfaceShowsASlowPictureAgainWithoutPlayingIt) {
    auto page = [](int i) { return Rect{30 + i % 7, 30, 786, 1026}; };
    auto handle = [](const std::vector<uint8_t>& bytes) {
        return SetEnhMetaFileBits(bytes.data(), bytes.size());
    };
    // Heavy: wide pens round the page, filled with the white stock brush.
    const MetaHandle slow = handle(RepeatedFigures(kPsSolid, 300, {}, 60, page));
    const MetaHandle light = handle(
        RepeatedFigures(kPsDash, 4, {}, 3, [](int i) { return Rect{10 * i, 20, 400, 700}; }));
    // Heavy and drawn with a raster operation: its look depends on what lies beneath.
    const MetaHandle inverting =
        handle(RepeatedFigures(kPsSolid, 300, {}, 60, page, true, kR2Not));
    ASSERT_TRUE(slow && light && inverting);
    test::Objects objects;
    const GdiHandle white = objects(CreateSolidBrush(Rgb(255, 255, 255)));
    const GdiHandle blue = objects(CreateSolidBrush(Rgb(0, 0, 255)));
    const Rect sheet{0, 0, 816, 1056};

    // The page beneath: white with a blue band whose place changes from draw to draw.
    auto drawn = [&](PainterDC& dc, int band, MetaHandle picture, const Rect& dest) {
        dc.FillRect(sheet, white);
        dc.FillRect(Rect{band, 0, band + 200, 1056}, blue);
        PlayEnhMetaFile(dc, picture, dest);
        return dc.LastPictureWork();
    };
    auto played = [&](int band, MetaHandle picture, const Rect& dest) {
        RasterDC plain(816, 1056);
        drawn(plain, band, picture, dest);
        return plain.Image().copy();
    };
    const Rect whole{0, 0, 816, 1056}, moved{40, 20, 856, 1076};

    RasterDC surface(816, 1056);
    surface.KeepPictures(size_t{64} << 20);
    struct Draw {
        const char* what;
        int band;
        MetaHandle picture;
        Rect dest;
        bool kept;  // shown from what was kept, not played
    };
    const Draw draws[] = {
        {"the slow picture, first", 0, slow, whole, false},
        {"the slow picture again, over another page", 300, slow, whole, true},
        {"the slow picture at another place", 300, slow, moved, false},
        {"the slow picture at its first place again", 600, slow, whole, true},
        {"a light picture", 0, light, whole, false},
        {"the light picture again", 100, light, whole, false},
        {"a slow picture with a raster operation", 0, inverting, whole, false},
        {"the picture with a raster operation again", 300, inverting, whole, false},
    };
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.what);
        const PainterDC::PictureWork work = drawn(surface, d.band, d.picture, d.dest);
        EXPECT_EQ(work.full + work.cheap == 0, d.kept) << work.full;
        const test::ImageDiff diff =
            test::CompareImages(surface.Image(), played(d.band, d.picture, d.dest), 2);
        EXPECT_EQ(diff.differing, 0) << diff.maxChannel;
    }

    // A clip in force when the kept picture is shown holds as it does for playing.
    surface.FillRect(sheet, white);
    const int clipped = surface.IntersectClipRect(0, 0, 408, 1056);
    ASSERT_NE(clipped, 0);
    PlayEnhMetaFile(surface, slow, whole);
    surface.SelectClipRgn(0);
    EXPECT_EQ(surface.LastPictureWork().full, 0);
    const QImage shown = surface.Image();
    EXPECT_EQ(test::CountColor(shown.copy(408, 0, 408, 1056), 0xFFFFFF), 408 * 1056);
    EXPECT_GT(test::CountColor(shown.copy(0, 0, 408, 1056), 0xFF0000), 1000);

    // A picture gone is never shown from what was kept for it, even when a new one takes its
    // handle's place in memory.
    DeleteEnhMetaFile(slow);
    const MetaHandle other = handle(RepeatedFigures(kPsSolid, 300, {}, 60, page));
    drawn(surface, 0, other, whole);
    EXPECT_GT(surface.LastPictureWork().full, 0);
    for (MetaHandle h : {light, inverting, other}) DeleteEnhMetaFile(h);
}

}  // namespace
}  // namespace plat
