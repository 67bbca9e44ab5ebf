// Every drawing is made twice: straight into an image, and recorded as a metafile that is then
// played into an image of the same size. The two must agree, allowing for antialiasing at edges.
#include "platform/EmfFormat.h"
#include "platform/EmfPlayer.h"
#include "platform/EmfRecorder.h"
#include "platform/FineScope.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"
#include "platform/tests/EmfRecordReader.h"
#include "platform/tests/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace plat {
namespace {

// Pixel size shared by the direct image, the recorder's frame and every playback target, so the
// pictures line up pixel for pixel.
constexpr int kW = 160;
constexpr int kH = 120;

using test::Objects;

using Drawing = std::function<void(DeviceContext&)>;

// One drawing, run once straight into a RasterDC and once through an EmfRecorder, so it may only
// use DeviceContext calls.
struct Row {
    const char* name;
    Drawing draw;
    int allowed = 0;  // unmatched pixels tolerated beyond edge antialiasing
};

// Selects a pen made by CreatePen, passed through the row's Objects before it is selected.
void Pen(DeviceContext& dc, Objects& o, uint32_t style, int width, ColorRef c) {
    dc.SelectObject(o(CreatePen(style, width, c)));
}

// Selects a pen made by ExtCreatePen with a solid brush of colour c, ORing kPsGeometric onto the
// given style bits.
void GeometricPen(DeviceContext& dc, Objects& o, uint32_t style, int width, ColorRef c) {
    dc.SelectObject(o(ExtCreatePen(kPsGeometric | style, width, LogBrush{kBsSolid, c, 0})));
}

// Selects a font built from these arguments; the other LogFont fields keep their defaults.
void Font(DeviceContext& dc, Objects& o, const char* face, int height, int escapement = 0,
          uint8_t charset = kDefaultCharset, bool underline = false, bool strike = false,
          int weight = kFwNormal, bool italic = false) {
    LogFont f;
    f.height = height;
    f.escapement = escapement;
    // Orientation follows escapement, so the glyphs turn together with the baseline.
    f.orientation = escapement;
    f.charSet = charset;
    f.underline = underline;
    f.strikeOut = strike;
    f.weight = weight;
    f.italic = italic;
    f.faceName = face;
    dc.SelectObject(o(CreateFontIndirect(f)));
}

// The static vector is built on the first call, and both test cases then walk the same drawings.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"cosmetic lines and polyline", [](DeviceContext& dc) {
             Objects o;
             Pen(dc, o, kPsSolid, 1, Rgb(200, 0, 0));
             dc.MoveTo(5, 5);
             dc.LineTo(150, 5);
             dc.LineTo(150, 100);
             const Point pts[] = {{10, 20}, {60, 90}, {100, 30}, {140, 110}};
             dc.Polyline(pts);
             const Point more[] = {{20, 110}, {5, 60}};
             dc.PolylineTo(more);
         }},
        {"styled cosmetic pens", [](DeviceContext& dc) {
             Objects o;
             // Each style gets its own 1-pixel line, 12 pixels below the last, starting at y 10.
             uint32_t styles[] = {kPsDash, kPsDot, kPsDashDot, kPsDashDotDot};
             int y = 10;
             for (uint32_t s : styles) {
                 Pen(dc, o, s, 1, Rgb(0, 0, 160));
                 dc.MoveTo(10, y);
                 dc.LineTo(150, y);
                 y += 12;
             }
             // The last dashed line is drawn in opaque mode on yellow, so its gaps are filled
             // rather than left.
             dc.SetBkMode(kOpaque);
             dc.SetBkColor(Rgb(255, 255, 0));
             Pen(dc, o, kPsDash, 1, 0);
             dc.MoveTo(10, 80);
             dc.LineTo(150, 80);
         }},
        // Gaps of styled pens and hatches and the cells of text take the background colour in
        // opaque mode only; a non-white colour makes both a filled and a left gap visible.
        {"background mode: styled pens, hatch and text", [](DeviceContext& dc) {
             Objects o;
             dc.SetBkColor(Rgb(255, 230, 0));
             Font(dc, o, "Arial", -12);
             const int modes[] = {kOpaque, kTransparent};
             // Column i gets modes[i]: opaque on the left, transparent starting 78 pixels to the
             // right.
             for (int i = 0; i < 2; ++i) {
                 dc.SetBkMode(modes[i]);
                 const int left = 5 + i * 78;
                 int y = 6;
                 for (uint32_t style : {kPsDash, kPsDot, kPsDashDot, kPsDashDotDot}) {
                     Pen(dc, o, style, 1, Rgb(0, 0, 160));
                     dc.MoveTo(left, y);
                     dc.LineTo(left + 70, y);
                     // Each style also gets a vertical stroke, placed 6 pixels per unit of the
                     // style constant's value.
                     dc.MoveTo(left + 4 + 6 * static_cast<int>(style), 40);
                     dc.LineTo(left + 4 + 6 * static_cast<int>(style), 70);
                     y += 7;
                 }
                 Pen(dc, o, kPsSolid, 1, 0);
                 dc.SelectObject(o(CreateHatchBrush(kHsDiagCross, Rgb(160, 0, 0))));
                 dc.Rectangle(left + 30, 36, left + 70, 76);
                 dc.TextOut(left, 84, "Grid 12");
                 // Grid lines of the graphs: geometric styled pens, one and three wide.
                 GeometricPen(dc, o, kPsDash, 1, Rgb(0, 120, 0));
                 dc.MoveTo(left, 102);
                 dc.LineTo(left + 70, 102);
                 GeometricPen(dc, o, kPsDot, 3, Rgb(0, 120, 0));
                 dc.MoveTo(left, 110);
                 dc.LineTo(left + 70, 110);
                 // The ellipse gets no fill, so only its dashed outline shows the background in
                 // the gaps.
                 dc.SelectObject(GetStockObject(kNullBrush));
                 Pen(dc, o, kPsDash, 1, Rgb(0, 0, 160));
                 dc.Ellipse(left + 2, 36, left + 28, 76);
             }
         }},
        {"wide geometric pens", [](DeviceContext& dc) {
             Objects o;
             // A 5-wide dashed geometric pen, followed by a 3-wide dash-dot one on a slanted line.
             GeometricPen(dc, o, kPsDash, 5, Rgb(0, 128, 0));
             dc.MoveTo(10, 20);
             dc.LineTo(150, 20);
             GeometricPen(dc, o, kPsDashDot, 3, Rgb(128, 0, 128));
             dc.MoveTo(10, 50);
             dc.LineTo(150, 90);
             // CreatePen with width 7, for comparison with the geometric pens above.
             Pen(dc, o, kPsSolid, 7, Rgb(0, 0, 0));
             dc.MoveTo(20, 100);
             dc.LineTo(140, 100);
         }},
        {"filled rectangles, ellipse, round rect", [](DeviceContext& dc) {
             Objects o;
             Pen(dc, o, kPsSolid, 1, 0);
             dc.SelectObject(o(CreateSolidBrush(Rgb(0, 0, 255))));
             dc.Rectangle(10, 10, 60, 50);
             dc.SelectObject(o(CreateSolidBrush(Rgb(255, 128, 0))));
             dc.Ellipse(70, 10, 150, 60);
             // The null brush leaves the round rect as an outline only. The null pen below leaves
             // the last rectangle as fill only.
             dc.SelectObject(GetStockObject(kNullBrush));
             dc.RoundRect(10, 60, 80, 110, 20, 20);
             dc.SelectObject(GetStockObject(kNullPen));
             dc.SelectObject(o(CreateSolidBrush(Rgb(0, 160, 0))));
             dc.Rectangle(90, 70, 150, 110);
         }},
        {"hatched brushes, transparent and opaque", [](DeviceContext& dc) {
             Objects o;
             Pen(dc, o, kPsSolid, 1, 0);
             // Hatch indices 0 through 5 in columns 25 pixels apart; this top row is drawn in the
             // default background mode.
             for (uint32_t h = 0; h < 6; ++h) {
                 dc.SelectObject(o(CreateHatchBrush(h, Rgb(200, 0, 0))));
                 int x = 5 + static_cast<int>(h) * 25;
                 dc.Rectangle(x, 5, x + 22, 55);
             }
             // The same hatches again in opaque mode, so the spaces between hatch lines take the
             // light blue background.
             dc.SetBkMode(kOpaque);
             dc.SetBkColor(Rgb(220, 220, 255));
             for (uint32_t h = 0; h < 6; ++h) {
                 dc.SelectObject(o(CreateHatchBrush(h, Rgb(0, 0, 128))));
                 int x = 5 + static_cast<int>(h) * 25;
                 dc.Rectangle(x, 60, x + 22, 110);
             }
         }},
        {"fill and invert rectangles", [](DeviceContext& dc) {
             Objects o;
             // FillRect takes the brush as an argument instead of selecting it. The hatch overlaps
             // the first fill, and InvertRect then crosses both.
             dc.FillRect(Rect{10, 10, 100, 60}, o(CreateSolidBrush(Rgb(0, 200, 200))));
             dc.FillRect(Rect{50, 40, 150, 110}, o(CreateHatchBrush(kHsDiagCross, Rgb(0, 0, 0))));
             dc.InvertRect(Rect{30, 30, 80, 90});
         }},
        {"arcs, pies and chords both ways", [](DeviceContext& dc) {
             Objects o;
             Pen(dc, o, kPsSolid, 2, Rgb(0, 0, 0));
             dc.SelectObject(o(CreateSolidBrush(Rgb(255, 200, 0))));
             // The arc's start point (75,30) is the right edge's midpoint; it ends at the top
             // centre (40,5).
             dc.Arc(5, 5, 75, 55, 75, 30, 40, 5);
             dc.Pie(80, 5, 150, 55, 150, 30, 115, 5);
             // Arcs, chords and pies from here on run clockwise, so the second pie is the other
             // slice of the same box.
             dc.SetArcDirection(kClockwise);
             dc.Chord(5, 60, 75, 110, 75, 85, 40, 60);
             dc.Pie(80, 60, 150, 110, 150, 85, 115, 60);
         }},
        {"polygons with both fill modes", [](DeviceContext& dc) {
             Objects o;
             Pen(dc, o, kPsSolid, 1, Rgb(0, 0, 0));
             dc.SelectObject(o(CreateSolidBrush(Rgb(100, 100, 255))));
             // The five points make a self-crossing star. The first star uses the context's
             // starting fill mode and the second uses kWinding, so they differ only in the inner
             // pentagon.
             const Point star[] = {{40, 5}, {65, 100}, {5, 40}, {75, 40}, {15, 100}};
             dc.Polygon(star);
             dc.SetPolyFillMode(kWinding);
             const Point star2[] = {{120, 5}, {145, 100}, {85, 40}, {155, 40}, {95, 100}};
             dc.Polygon(star2);
         }},
        {"bezier curves", [](DeviceContext& dc) {
             Objects o;
             Pen(dc, o, kPsSolid, 2, Rgb(150, 0, 0));
             // The seven points are a start point and two cubic segments of three points each.
             const Point pts[] = {{10, 100}, {40, 0}, {80, 140}, {110, 20}, {130, 0}, {150, 50}, {150, 110}};
             dc.PolyBezier(pts);
             dc.MoveTo(10, 10);
             // PolyBezierTo starts at the current position (10,10) set by MoveTo, so three points
             // make one segment.
             const Point to[] = {{50, 60}, {90, 0}, {140, 40}};
             dc.PolyBezierTo(to);
         }},
        {"text: faces, alignment, background", [](DeviceContext& dc) {
             Objects o;
             Font(dc, o, "Times New Roman", -18);
             dc.SetTextColor(Rgb(0, 0, 128));
             dc.TextOut(5, 5, "Times x+1");
             // Underline, strike-out and bold, drawn on an opaque pale-yellow background.
             Font(dc, o, "Arial", -14, 0, kDefaultCharset, true, true, kFwBold);
             dc.SetBkMode(kOpaque);
             dc.SetBkColor(Rgb(255, 255, 150));
             dc.TextOut(5, 35, "Arial bold");
             dc.SetBkMode(kTransparent);
             Font(dc, o, "Courier New", 16, 0, kDefaultCharset, false, false, kFwNormal, true);
             // Alignment moves the reference point, so (155,80) is where the right end of the
             // baseline sits.
             dc.SetTextAlign(kTaRight | kTaBaseline);
             dc.TextOut(155, 80, "Mono");
             dc.SetTextAlign(kTaCenter | kTaBottom);
             Font(dc, o, "Times New Roman", -16);
             dc.TextOut(80, 115, "centre \x80");
         }},
        {"rotated and symbol text", [](DeviceContext& dc) {
             Objects o;
             // Escapement is in tenths of a degree, so 900 sets the baseline vertical and 450 sets
             // it diagonal.
             Font(dc, o, "Arial", -16, 900);
             dc.TextOut(20, 110, "Up");
             Font(dc, o, "Arial", -16, 450);
             dc.TextOut(50, 90, "Slope");
             Font(dc, o, "Symbol", -20, 0, kSymbolCharset);
             dc.TextOut(90, 10, "abp\xB9\xA5");
         }},
        {"symbol face pieces", [](DeviceContext& dc) {
             // Fence, integral and arrow pieces, and the angle brackets: stored as standard
             // characters, drawn again from the symbol face.
             Objects o;
             // Each string's bytes are drawn with the symbol charset, and a replay must reproduce
             // them through the same face.
             Font(dc, o, "Symbol", -36, 0, kSymbolCharset);
             dc.TextOut(5, 5, "\xE6\xE9\xEC\xF3\xF6\xF9\xFC");
             dc.TextOut(5, 45, "\xE7\xEA\xED\xEF\xF4\xF7\xFA\xFD");
             dc.TextOut(5, 85, "\xE8\xEB\xEE\xF5\xF8\xFB\xFE\xE1\xF1\xBD\xBE");
         }},
        {"clip rectangle and ellipse region", [](DeviceContext& dc) {
             Objects o;
             dc.SelectObject(o(CreateSolidBrush(Rgb(0, 150, 0))));
             // The clip is the intersection with (20,20)-(140,100), so only part of the top
             // rectangle appears.
             dc.IntersectClipRect(20, 20, 140, 100);
             dc.Rectangle(0, 0, 160, 60);
             GdiHandle rgn = o(CreateEllipticRgn(40, 50, 120, 115));
             dc.SelectClipRgn(rgn);
             dc.SelectObject(o(CreateSolidBrush(Rgb(200, 0, 0))));
             dc.Rectangle(0, 0, 160, 120);
             // The line at y 118 lies outside both the clip rectangle (which ends at 100) and the
             // ellipse (which ends at 115), so it appears only if selecting 0 lifts the clip.
             dc.SelectClipRgn(0);
             dc.MoveTo(0, 118);
             dc.LineTo(160, 118);
         }},
        {"raster operations", [](DeviceContext& dc) {
             Objects o;
             // The black and red grounds give the raster operations known pixels to combine with.
             dc.FillRect(Rect{0, 0, 80, 120}, o(CreateSolidBrush(Rgb(0, 0, 0))));
             dc.FillRect(Rect{80, 0, 160, 60}, o(CreateSolidBrush(Rgb(255, 0, 0))));
             // The unfilled rectangle's outline is drawn with kR2Not over both grounds, and the
             // two green lines use XOR and NOT-XOR.
             dc.SetROP2(kR2Not);
             dc.SelectObject(GetStockObject(kNullBrush));
             dc.Rectangle(40, 20, 120, 100);
             dc.SetROP2(kR2XorPen);
             Pen(dc, o, kPsSolid, 3, Rgb(0, 255, 0));
             dc.MoveTo(10, 60);
             dc.LineTo(150, 60);
             dc.SetROP2(kR2NotXorPen);
             dc.MoveTo(10, 90);
             dc.LineTo(150, 110);
             // The last mode is set back to kR2CopyPen, which also puts a SetROP2 record at the
             // end of the recording.
             dc.SetROP2(kR2CopyPen);
         }},
        {"paths", [](DeviceContext& dc) {
             Objects o;
             Pen(dc, o, kPsSolid, 3, Rgb(0, 0, 150));
             dc.SelectObject(o(CreateSolidBrush(Rgb(255, 220, 220))));
             // The first path holds a closed triangle and an ellipse, and both are stroked and
             // filled together.
             dc.BeginPath();
             dc.MoveTo(10, 10);
             dc.LineTo(70, 10);
             dc.LineTo(40, 60);
             dc.CloseFigure();
             dc.Ellipse(80, 10, 150, 60);
             dc.EndPath();
             dc.StrokeAndFillPath();
             dc.BeginPath();
             dc.MoveTo(10, 70);
             const Point to[] = {{40, 120}, {80, 40}, {110, 110}};
             // A curve path starts at the MoveTo point and is only stroked; the last path is a
             // rectangle that is only filled.
             dc.PolyBezierTo(to);
             dc.EndPath();
             dc.StrokePath();
             dc.BeginPath();
             dc.Rectangle(120, 70, 150, 110);
             dc.EndPath();
             dc.FillPath();
         }},
        {"bitmap blits", [](DeviceContext& dc) {
             Objects o;
             QImage img(8, 8, QImage::Format_ARGB32);
             // An 8 by 8 checkerboard of red and blue, blitted once at its own size and once
             // stretched to 80 by 80.
             for (int y = 0; y < 8; ++y)
                 for (int x = 0; x < 8; ++x)
                     img.setPixel(x, y, ((x + y) % 2) ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
             GdiHandle bmp = o(CreateBitmap(img));
             dc.BitBlt(5, 5, 8, 8, bmp, 0, 0, kRopSrcCopy);
             dc.StretchBlt(Rect{20, 20, 100, 100}, bmp, Rect{0, 0, 8, 8}, kRopSrcCopy);
         }, 40},
        {"transforms and saved states", [](DeviceContext& dc) {
             Objects o;
             dc.SelectObject(o(CreateSolidBrush(Rgb(0, 120, 200))));
             // Save, transform, draw, restore: the last rectangle at (5,90) must come out with
             // neither the rotation nor the page mapping.
             dc.SaveDC();
             // A 30-degree rotation (cosine 0.866, sine 0.5) moved to (60,10).
             dc.SetWorldTransform(XForm{0.8660254f, 0.5f, -0.5f, 0.8660254f, 60, 10});
             dc.Rectangle(0, 0, 60, 30);
             dc.RestoreDC(-1);
             dc.SaveDC();
             // A window of 100 to a viewport of 50 halves the size. With the viewport origin at
             // (80,60), the ellipse lands at roughly (80,60)-(140,110).
             dc.SetMapMode(kMmAnisotropic);
             dc.SetWindowExt(100, 100);
             dc.SetViewportExt(50, 50);
             dc.SetViewportOrg(80, 60);
             dc.Ellipse(0, 0, 120, 100);
             dc.RestoreDC(-1);
             dc.Rectangle(5, 90, 30, 115);
         }},
        {"gradient fills and pattern brushes", [](DeviceContext& dc) {
             Objects o;
             // Three vertices; the rectangle mesh uses the first two as corners, and the triangle
             // mesh uses all three.
             const TriVertex corners[] = {{5, 5, 0xFF00, 0, 0, 0},
                                          {75, 55, 0, 0, 0xFF00, 0},
                                          {150, 5, 0, 0xFF00, 0, 0}};
             const uint32_t rect[] = {0, 1};
             dc.GradientFill(corners, rect, kGradientFillRectH);
             const uint32_t triangle[] = {0, 1, 2};
             dc.GradientFill(corners, triangle, kGradientFillTriangle);
             // A 5 by 3 two-colour tile. Its odd size makes any shift of the pattern's phase show
             // up.
             QImage tile(5, 3, QImage::Format_RGB32);
             for (int y = 0; y < 3; ++y)
                 for (int x = 0; x < 5; ++x)
                     tile.setPixel(x, y, (x + y) % 2 ? qRgb(200, 0, 100) : qRgb(0, 150, 250));
             dc.SelectObject(GetStockObject(kNullPen));
             dc.SelectObject(o(CreateDibPatternBrush(tile)));
             dc.Rectangle(10, 60, 80, 115);
             // The monochrome pattern brush below takes its two colours from these text and
             // background colours, as the comment above the pen row says.
             dc.SetTextColor(Rgb(0, 100, 0));
             dc.SetBkColor(Rgb(255, 255, 0));
             dc.SelectObject(o(CreateMonoPatternBrush(tile)));
             dc.Ellipse(85, 60, 155, 115);
             dc.SelectObject(GetStockObject(kWhiteBrush));
         }},
        {"brush origin, saved and restored", [](DeviceContext& dc) {
             Objects o;
             QImage tile(5, 3, QImage::Format_RGB32);
             for (int y = 0; y < 3; ++y)
                 for (int x = 0; x < 5; ++x)
                     tile.setPixel(x, y, x == 0 || y == 0 ? qRgb(0, 0, 200) : qRgb(255, 200, 0));
             dc.SelectObject(GetStockObject(kNullPen));
             // The origin (3,5) is set before the hatched rectangle is drawn.
             dc.SetBrushOrg(3, 5);
             dc.SelectObject(o(CreateHatchBrush(kHsCross, Rgb(160, 0, 0))));
             dc.Rectangle(5, 5, 75, 55);
             // Inside the save, the origin (2,1) applies to the tile rectangle. After the restore,
             // the last FillRect has to use (3,5) again.
             dc.SaveDC();
             dc.SetBrushOrg(2, 1);
             dc.SelectObject(o(CreateDibPatternBrush(tile)));
             dc.Rectangle(85, 5, 155, 55);
             dc.RestoreDC(-1);
             dc.FillRect(Rect{5, 65, 155, 115}, o(CreateDibPatternBrush(tile)));
         }},
        // Geometric pens stroke with their brush: hatches in both background modes, a colour
        // tile and a monochrome one in the text and background colours, thin and wide, styled
        // and plain, on lines and outlines, from a brush origin of the context.
        {"hatched and pattern pens", [](DeviceContext& dc) {
             Objects o;
             QImage tile(5, 3, QImage::Format_RGB32);
             for (int y = 0; y < 3; ++y)
                 for (int x = 0; x < 5; ++x)
                     tile.setPixel(x, y, x == 0 || y == 0 ? qRgb(0, 0, 200) : qRgb(255, 200, 0));
             // A 4 by 4 black and white grid, set white wherever x plus y is not a multiple of 3.
             QImage mono(4, 4, QImage::Format_RGB32);
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 4; ++x)
                     mono.setPixel(x, y, (x + y) % 3 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
             // Each pen is geometric with the given style, width and brush, so it strokes with its
             // brush and not with a plain colour.
             auto pen = [&](uint32_t style, int width, LogBrush brush) {
                 dc.SelectObject(o(ExtCreatePen(kPsGeometric | style, width, brush)));
             };
             dc.SelectObject(GetStockObject(kNullBrush));
             dc.SetBkMode(kTransparent);
             pen(kPsSolid, 1, LogBrush{kBsHatched, Rgb(200, 0, 0), kHsVertical});
             dc.MoveTo(5, 5);
             dc.LineTo(150, 5);
             // A 12-wide pen with flat ends, hatched with a diagonal cross in transparent mode.
             pen(kPsSolid | kPsEndCapFlat, 12, LogBrush{kBsHatched, Rgb(0, 0, 160), kHsDiagCross});
             dc.MoveTo(5, 20);
             dc.LineTo(150, 20);
             dc.SetBkMode(kOpaque);
             dc.SetBkColor(Rgb(0, 220, 0));
             pen(kPsSolid, 9, LogBrush{kBsHatched, Rgb(120, 0, 120), kHsBDiagonal});
             dc.Rectangle(10, 35, 70, 75);
             // kBsDibPattern carries the colour tile through the pattern pointer. Its colour and
             // hatch fields stay 0.
             LogBrush colour{kBsDibPattern, 0, 0};
             colour.pattern = std::make_shared<const QImage>(tile);
             dc.SetBrushOrg(2, 1);
             pen(kPsSolid | kPsJoinMiter, 11, colour);
             dc.Ellipse(85, 35, 150, 80);
             LogBrush two{kBsPattern, 0, 0};
             two.pattern = std::make_shared<const QImage>(mono);
             dc.SetTextColor(Rgb(160, 0, 0));
             dc.SetBkColor(Rgb(255, 230, 0));
             pen(kPsDash | kPsEndCapFlat, 8, two);
             const Point zigzag[] = {{10, 90}, {40, 110}, {70, 90}, {100, 110}, {150, 90}};
             dc.Polyline(zigzag);
             // Selecting the stock black pen at the end leaves no created pen selected.
             dc.SelectObject(GetStockObject(kBlackPen));
         }},
        {"pixels", [](DeviceContext& dc) {
             // Fifty single pixels stepping 2 right and 1 down, from (10,10) to (108,59).
             for (int i = 0; i < 50; ++i) dc.SetPixel(10 + i * 2, 10 + i, Rgb(255, 0, 255));
         }},
    };
    return rows;
}

// copy() takes a deep copy of the pixels before dc goes out of scope at return.
QImage Direct(const Drawing& draw) {
    RasterDC dc(kW, kH);
    draw(dc);
    return dc.Image().copy();
}

// k converts pixels at 96 per inch to hundredths of a millimetre (2540 per inch). For example, 160
// × 26.458 rounds to 4233 and 120 × 26.458 rounds to 3175.
QImage ThroughMetafile(const Drawing& draw) {
    const double k = 2540.0 / 96.0;
    EmfRecorder rec(Rect{0, 0, static_cast<int32_t>(std::lround(kW * k)),
                         static_cast<int32_t>(std::lround(kH * k))});
    draw(rec);
    EmfImage image = rec.Finish();
    RasterDC dc(kW, kH);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function. A failed
    // playback is reported and the image is still returned for comparison.
    EXPECT_TRUE(PlayEnhMetaFile(dc, image, Rect{0, 0, kW, kH}));
    return dc.Image().copy();
}

TEST(EmfRoundTrip, PlayedPictureMatchesDirectDrawing) {
    // SCOPED_TRACE names the row in every failure reported inside this iteration.
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        QImage direct = Direct(row.draw);
        QImage played = ThroughMetafile(row.draw);
        // Something must have been drawn at all, or the comparison proves nothing.
        ASSERT_LT(test::CountColor(direct, 0xFFFFFF), kW * kH) << "blank drawing";
        const int unmatched = test::CountUnmatched(direct, played, 60, 1);
        // Beyond the row's allowance, both images are saved, under names with spaces and commas
        // turned to underscores, and their paths go in the failure message.
        if (unmatched > row.allowed) {
            QString name = QString::fromUtf8(row.name).replace(' ', '_').replace(',', '_');
            ADD_FAILURE() << unmatched << " pixels differ; see "
                          << test::SaveForInspection(direct, "direct_" + name).toStdString() << " and "
                          << test::SaveForInspection(played, "played_" + name).toStdString();
        }
    }
}

// Playing into another recording and then into an image gives the same picture again.
TEST(EmfRoundTrip, PlayingIntoARecordingKeepsThePicture) {
    // The same frame as in ThroughMetafile, so both recordings describe the same picture size.
    const double k = 2540.0 / 96.0;
    const Rect frame{0, 0, static_cast<int32_t>(std::lround(kW * k)),
                     static_cast<int32_t>(std::lround(kH * k))};
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        EmfRecorder first(frame);
        row.draw(first);
        EmfImage once = first.Finish();
        EmfRecorder second(frame);
        // An unusual text colour set before playback must still be there afterwards: playing a
        // picture must not change the target's own state.
        second.SetTextColor(Rgb(1, 2, 3));
        ASSERT_TRUE(PlayEnhMetaFile(second, once, Rect{0, 0, kW, kH}));
        EXPECT_EQ(second.TextColor(), Rgb(1, 2, 3));
        EmfImage twice = second.Finish();
        // Both recordings are played into fresh images, so any difference comes from the second
        // recording alone.
        RasterDC a(kW, kH), b(kW, kH);
        PlayEnhMetaFile(a, once, Rect{0, 0, kW, kH});
        PlayEnhMetaFile(b, twice, Rect{0, 0, kW, kH});
        EXPECT_LE(test::CountUnmatched(a.Image(), b.Image(), 60, 1), row.allowed);
    }
}


// ---- Pen widths of a picture played into another recording ----------------------------------

// A pen as a drawing record finds it: its width on the device; the width a reader gets that
// scales pens by the page mapping only; and the width a reader gets that sizes a pen once, by
// the mapping in force where the pen is made (as other programs do).
struct Stroke {
    // A cosmetic stroke has no width to compare, and the checks skip it.
    bool cosmetic = false;
    // Pen width × page factor × world factor, taken at the moment of the stroke.
    double device = 0;
    // The same width with the world factor left out.
    double pageOnly = 0;
    // The width scaled once, by the mapping and transform in force at the record that made the
    // pen.
    double asMade = 0;
};

// Reads 4 bytes of the record at byte offset "at" and reinterprets their bits as a float. memcpy
// avoids aliasing a uint32_t as a float.
float FloatAt(const test::EmfRecord& r, size_t at) {
    const uint32_t bits = r.U32(at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Walks the records as a reader does, tracking the page mapping, the world transform and the
// selected pen, and gives the pen of every record that strokes. `keepsMapping`: as a reader that
// keeps the mapping and transform across a restore.
std::vector<Stroke> StrokesOf(const EmfImage& image, bool keepsMapping) {
    // A pen as the walker knows it; the default is the stock black pen: cosmetic with width 0.
    struct Pen {
        bool cosmetic = true;
        double width = 0;
        double asMade = 0;
    };
    // The part of the context this walker follows. SaveDc copies all of it, including the selected
    // pen.
    struct State {
        int mode = kMmText;
        double windowX = 1, windowY = 1, viewportX = 1, viewportY = 1;
        double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
        Pen pen;
        // Lengths scale by the page mapping's and the world transform's area factors.
        double Page() const {
            // Text mode is one to one. Otherwise each axis scales by viewport over window;
            // isotropic uses the smaller axis for both; the result is the geometric mean. Example:
            // 1600 mapped to 100 gives 1/16.
            if (mode == kMmText) return 1;
            double sx = std::abs(viewportX / windowX), sy = std::abs(viewportY / windowY);
            if (mode == kMmIsotropic) sx = sy = std::min(sx, sy);
            return std::sqrt(sx * sy);
        }
        // The square root of the absolute determinant. A 0.25 scale gives 0.25, and a rotation
        // scaled by 0.5 gives 0.5. Translations do not count.
        double World() const { return std::sqrt(std::abs(m11 * m22 - m12 * m21)); }
    };
    // Pens keyed by the object index a create record gives them. A later create with the same
    // index replaces the entry.
    std::map<uint32_t, Pen> table;
    State st;
    std::vector<State> saved;
    std::vector<Stroke> strokes;
    for (const test::EmfRecord& r : test::Records(image)) {
        switch (r.type) {
        case emf::kCreatePen: {
            const double width = r.Int32(16);
            // Width comes from byte 16 of the record, and the pen index from byte 8. Widths 0 or 1
            // are counted as cosmetic. asMade uses the mapping at this record.
            table[r.U32(8)] = Pen{width <= 1, width, width * st.Page() * st.World()};
            break;
        }
        case emf::kExtCreatePen: {
            const double width = r.U32(32);
            // Width comes from byte 32. A pen counts as cosmetic unless the type bits of its style
            // (at byte 28) are geometric.
            table[r.U32(8)] = Pen{(r.U32(28) & kPsTypeMask) != kPsGeometric, width, width * st.Page() * st.World()};
            break;
        }
        case emf::kSelectObject:
            // The stock black pen resets to the default Pen. Any other stock object, or an unknown
            // index, leaves the current pen as it was.
            if (r.U32(8) == (emf::kStockObjectFlag | kBlackPen)) st.pen = Pen{};
            if (auto it = table.find(r.U32(8)); it != table.end()) st.pen = it->second;
            break;
        case emf::kSetMapMode:
            st.mode = r.Int32(8);
            // Only text, isotropic and anisotropic modes are followed; any other mode fails the
            // test instead of being measured wrongly.
            if (st.mode != kMmText && st.mode != kMmIsotropic && st.mode != kMmAnisotropic)
                ADD_FAILURE() << "a metric mapping: not measured here";
            break;
        case emf::kSetWindowExtEx:
            st.windowX = r.Int32(8);
            st.windowY = r.Int32(12);
            break;
        case emf::kSetViewportExtEx:
            st.viewportX = r.Int32(8);
            st.viewportY = r.Int32(12);
            break;
        case emf::kSetWorldTransform:
        case emf::kModifyWorldTransform: {
            // The four linear terms of the transform start at byte 8. The offsets are not read,
            // since they do not scale lengths.
            const double a = FloatAt(r, 8), b = FloatAt(r, 12), c = FloatAt(r, 16), d = FloatAt(r, 20);
            // SetWorldTransform always replaces the matrix; ModifyWorldTransform reads its mode
            // from byte 32.
            const int mode = r.type == emf::kSetWorldTransform ? kMwtSet : r.Int32(32);
            if (mode == kMwtIdentity) {
                st.m11 = st.m22 = 1, st.m12 = st.m21 = 0;
            } else if (mode == kMwtSet) {
                st.m11 = a, st.m12 = b, st.m21 = c, st.m22 = d;
            } else if (mode == kMwtLeftMultiply) {
                // Left multiply computes record × current, using a copy of the current state so
                // none of the terms read values already overwritten.
                const State w = st;
                st.m11 = a * w.m11 + b * w.m21, st.m12 = a * w.m12 + b * w.m22;
                st.m21 = c * w.m11 + d * w.m21, st.m22 = c * w.m12 + d * w.m22;
            } else {
                ADD_FAILURE() << "world transform mode " << mode << " not measured here";
            }
            break;
        }
        case emf::kSaveDc: saved.push_back(st); break;
        case emf::kRestoreDc: {
            const int32_t which = r.Int32(8);
            // A negative argument counts back from the top: with 2 saves, -1 keeps 1 and restores
            // saved[1]. A positive argument is a 1-based position. A count larger than the stack
            // wraps the unsigned index and is skipped by the check below.
            const size_t keep = which < 0 ? saved.size() - static_cast<size_t>(-which) : static_cast<size_t>(which - 1);
            if (keep >= saved.size()) break;
            const State now = st;
            st = saved[keep];
            saved.resize(keep);
            // This reader takes only the pen back from the saved state and keeps the mapping and
            // transform that were current before the restore.
            if (keepsMapping) {
                const Pen pen = st.pen;
                st = now;
                st.pen = pen;
            }
            break;
        }
        case emf::kLineTo:
        case emf::kPolyline:
        case emf::kPolyline16:
        case emf::kPolylineTo:
        case emf::kPolylineTo16:
        case emf::kPolyBezier:
        case emf::kPolyBezier16:
        case emf::kPolyPolyline:
        case emf::kPolyPolyline16:
        case emf::kRectangle:
        case emf::kEllipse:
        case emf::kArc:
        case emf::kStrokePath:
            // Each stroking record adds one entry, scaled by the state at that record. asMade
            // instead keeps the scale from when the pen was made.
            strokes.push_back({st.pen.cosmetic, st.pen.width * st.Page() * st.World(), st.pen.width * st.Page(),
                               st.pen.asMade});
            break;
        default: break;
        }
    }
    return strokes;
}

// The pixel count minus the pixels that CountColor finds white at the tolerance given.
int Ink(const QImage& image) { return image.width() * image.height() - test::CountColor(image, 0xFFFFFF, 40); }

// A picture replayed into a recording (as the host copies, exports and prints pictures) keeps
// every pen's width on the device, and keeps it where other readers look for it: in the page
// mapping, with no world transform scaling the pen, in force where the pen is made. One-pixel
// pens stay one pixel.
TEST(EmfRoundTrip, PlayingIntoARecordingKeepsEveryPensWidthForOtherReaders) {
    struct Case {
        const char* name;
        double width;  // device pixels of every stroke; 0 for cosmetic pens
        Drawing draw;
    };
    // Every case draws one straight polyline and one Bezier; its points are multiplied by scale,
    // so each case's mapping brings them back to the same pixels.
    const auto strokes = [](DeviceContext& dc, int scale) {
        const Point line[] = {{10 * scale, 60 * scale}, {150 * scale, 60 * scale}};
        dc.Polyline(line);
        const Point curve[] = {{10 * scale, 100 * scale}, {50 * scale, 10 * scale},
                               {110 * scale, 110 * scale}, {150 * scale, 20 * scale}};
        dc.PolyBezier(curve);
    };
    const ColorRef red = Rgb(200, 0, 0);
    const Case cases[] = {
        {"fine units over a text-mode page, as the graph editor records", 3, [&](DeviceContext& dc) {
             FineScope fine(dc);
             ASSERT_TRUE(fine.Active());
             // The whole-unit width 3 goes through FineScope::PenWidth, and the case expects 3
             // device pixels on every stroke.
             fine.Adopt(CreatePen(kPsSolid, FineScope::PenWidth(kPsSolid, 3, false), red));
             strokes(dc, FineScope::kScale);
         }},
        {"whole units before and after fine ones", 3, [&](DeviceContext& dc) {
             Objects o;
             Pen(dc, o, kPsSolid, 3, red);
             strokes(dc, 1);
             {
                 FineScope fine(dc);
                 ASSERT_TRUE(fine.Active());
                 fine.Adopt(CreatePen(kPsSolid, FineScope::PenWidth(kPsSolid, 3, false), red));
                 strokes(dc, FineScope::kScale);
             }
             strokes(dc, 1);
         }},
        {"isotropic page in sixteenths", 3, [&](DeviceContext& dc) {
             Objects o;
             dc.SetMapMode(kMmIsotropic);
             // Window 1600 over viewport 100 gives a page factor of 1/16, so the 48-unit pen comes
             // to 3 pixels and scale 16 brings the points back.
             dc.SetWindowExt(1600, 1600);
             dc.SetViewportExt(100, 100);
             dc.SelectObject(o(CreatePen(kPsSolid, 48, red)));
             strokes(dc, 16);
         }},
        {"scaling world transform", 4, [&](DeviceContext& dc) {
             Objects o;
             // A world factor of 0.25 takes the 16-unit pen to 4 pixels.
             dc.SetWorldTransform(XForm{0.25f, 0, 0, 0.25f, 0, 0});
             GeometricPen(dc, o, kPsSolid, 16, red);
             strokes(dc, 4);
         }},
        {"page mapping and world transform together", 4, [&](DeviceContext& dc) {
             Objects o;
             dc.SetMapMode(kMmAnisotropic);
             // The page factor 0.5 times the world factor 0.5 takes the 16-unit pen to 4 pixels.
             dc.SetWindowExt(40, 40);
             dc.SetViewportExt(20, 20);
             dc.SetWorldTransform(XForm{0.5f, 0, 0, 0.5f, 0, 0});
             Pen(dc, o, kPsSolid, 16, red);
             strokes(dc, 4);
         }},
        {"turned and scaled world transform", 4, [&](DeviceContext& dc) {
             Objects o;
             // A 30-degree turn scaled by half: the determinant is 0.433² + 0.25² = 0.25, so the
             // world factor is 0.5 and the 8-unit pen comes to 4 pixels.
             const float c = 0.5f * 0.8660254f, s = 0.5f * 0.5f;
             dc.SetWorldTransform(XForm{c, s, -s, c, 40, -20});
             Pen(dc, o, kPsSolid, 8, red);
             strokes(dc, 2);
         }},
        {"dashed geometric pen in fine units", 3, [&](DeviceContext& dc) {
             FineScope fine(dc);
             ASSERT_TRUE(fine.Active());
             const uint32_t style = kPsGeometric | kPsDash | kPsEndCapFlat;
             fine.Adopt(ExtCreatePen(style, FineScope::PenWidth(style, 3, true), LogBrush{kBsSolid, red, 0}));
             strokes(dc, FineScope::kScale);
         }},
        {"cosmetic pens under a scale", 0, [&](DeviceContext& dc) {
             Objects o;
             // Both the mapping and the transform halve lengths, but the width-1 CreatePen and the
             // kPsCosmetic pen must both stay cosmetic, so their width is not checked.
             dc.SetMapMode(kMmAnisotropic);
             dc.SetWindowExt(2, 2);
             dc.SetViewportExt(1, 1);
             dc.SetWorldTransform(XForm{0.5f, 0, 0, 0.5f, 0, 0});
             Pen(dc, o, kPsSolid, 1, red);
             strokes(dc, 4);
             dc.SelectObject(o(ExtCreatePen(kPsCosmetic | kPsDot, 1, LogBrush{kBsSolid, red, 0})));
             strokes(dc, 4);
         }},
    };
    const double k = 2540.0 / 96.0;
    const Rect frame{0, 0, static_cast<int32_t>(std::lround(kW * k)), static_cast<int32_t>(std::lround(kH * k))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfRecorder first(frame);
        c.draw(first);
        const EmfImage once = first.Finish();
        EmfRecorder second(frame);
        ASSERT_TRUE(PlayEnhMetaFile(second, once, Rect{0, 0, kW, kH}));
        const EmfImage twice = second.Finish();

        // Both reader models are checked against the same pair of recordings.
        for (const bool keepsMapping : {false, true}) {
            SCOPED_TRACE(keepsMapping ? "a reader keeping the mapping across restores" : "restoring reader");
            const std::vector<Stroke> before = StrokesOf(once, keepsMapping), after = StrokesOf(twice, keepsMapping);
            ASSERT_FALSE(before.empty());
            // Replaying must produce exactly one stroking record for each one in the first
            // recording, so strokes can be compared by position.
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < before.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(before[i].cosmetic, c.width == 0);
                EXPECT_EQ(after[i].cosmetic, before[i].cosmetic);
                // From here each check allows 1 percent of the expected width.
                if (before[i].cosmetic) continue;
                EXPECT_NEAR(before[i].device, c.width, c.width * 0.01);
                EXPECT_NEAR(after[i].device, c.width, c.width * 0.01);
                // This is the width a reader gets when it ignores the world transform. After the
                // replay, it alone must equal the device width.
                EXPECT_NEAR(after[i].pageOnly, c.width, c.width * 0.01) << "the page mapping alone does not give the pen its width";
                EXPECT_NEAR(after[i].asMade, c.width, c.width * 0.01) << "the pen is made under another mapping";
            }
        }

        // And our own player draws both alike.
        RasterDC a(kW, kH), b(kW, kH);
        PlayEnhMetaFile(a, once, Rect{0, 0, kW, kH});
        PlayEnhMetaFile(b, twice, Rect{0, 0, kW, kH});
        // More than 100 inked pixels, so the comparisons below cannot pass on an empty picture.
        ASSERT_GT(Ink(a.Image()), 100);
        EXPECT_NEAR(Ink(b.Image()), Ink(a.Image()), Ink(a.Image()) * 0.02);
        // With an allowance of 0, the two playbacks may not differ by even one pixel.
        EXPECT_LE(test::CountUnmatched(a.Image(), b.Image(), 60, 1), 0);
    }
}

}  // namespace
}  // namespace plat
