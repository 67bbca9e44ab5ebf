// Playback of enhanced metafiles: mapping into a destination box, the caller's state, foreign
// coordinate spaces, objects, clipping, text and bitmaps; the picture handle table.
#include "platform/EmfPlayer.h"
#include "platform/tests/EmfRecordReader.h"
#include "platform/EmfRecorder.h"
#include "platform/tests/EmfTestBuilder.h"
#include "platform/EnhMetaFile.h"
#include "platform/PainterDC.h"
#include "platform/tests/TestImages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {
namespace {

using test::ClipRegionRecord;
using test::EmfBuilder;
using test::Objects;
using test::FontRecord;
using test::RecordBytes;
using test::RectangleRecord;
using test::SelectRecord;
using test::SolidBrushRecord;
using test::StockRecord;
using test::TextRecord;
using test::XFormRecord;

// Tests of the metafile player and of the picture handle table, written with gtest. Most tests
// build a picture record by record with EmfBuilder and RecordBytes, then parse it with ParseEmf.
// They play it with PlayEnhMetaFile into a RasterDC, an EmfRecorder, or both, and then count or
// sample pixels of the result. Many also replay what a recording captured, to check that direct
// playback and playback through a recording agree. Local helpers lay out by hand the bytes of
// records the builder does not make: gradients, pattern brushes, brush pens and DIB blits. Their
// offsets must match the layouts the player reads. Live object and live metafile counts are taken
// before and after, to check that playback and the handle table release everything they create.
constexpr unsigned kBlack = 0x000000;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kRed = 0xFF0000;  // QRgb order

// Parses with the error text kept, so that a failed parse reports why. On failure the expectation
// marks the test failed, but an empty EmfImage is still returned and the caller keeps running.
EmfImage Parsed(const std::vector<uint8_t>& bytes) {
    std::string why;
    auto image = ParseEmf(bytes, &why);
    EXPECT_TRUE(image.has_value()) << why;
    return image ? std::move(*image) : EmfImage{};
}

// Plays a picture into a fresh non-antialiased raster of the given size.
QImage Play(const std::vector<uint8_t>& bytes, Rect dest = {0, 0, 100, 100}, int width = 100,
            int height = 100) {
    EmfImage image = Parsed(bytes);
    RasterDC dc(width, height, false);
    EXPECT_TRUE(PlayEnhMetaFile(dc, image, dest));
    // Copied because dc is destroyed on return; copy() gives the caller pixels that do not depend
    // on the context's own image.
    return dc.Image().copy();
}

// Crops a copy of the area first, so only pixels inside that rectangle are counted against rgb.
int CountIn(const QImage& image, const QRect& area, unsigned rgb) {
    return test::CountColor(image.copy(area), rgb);
}

// Black fill, no outline: shapes cover exactly their box.
EmfBuilder FillBuilder() {
    EmfBuilder b;
    // The stock selections come first, so every shape added later fills with black and draws no
    // outline.
    b.Add(StockRecord(kNullPen)).Add(StockRecord(kBlackBrush));
    return b;
}

// Most of `box` is black and hardly anything outside it is.
void ExpectBlackBox(const QImage& image, const QRect& box, const std::string& what) {
    const int inside = CountIn(image, box, kBlack);
    const int outside = test::CountColor(image, kBlack) - inside;
    const int area = box.width() * box.height();
    // At least 90 percent of the box must be black, and stray black outside it may be at most one
    // row plus one column. For a 20 x 20 box that means at least 360 pixels inside and at most 40
    // outside.
    EXPECT_GE(inside, area * 9 / 10) << what;
    EXPECT_LE(outside, box.width() + box.height()) << what;
    // The image is saved for inspection only when the coverage check fails, not when only the
    // stray count is too high.
    if (inside < area * 9 / 10) test::SaveForInspection(image, QString::fromStdString(what));
}

TEST(EmfPlayer, StretchesFrameIntoDestinationBox) {
    EmfBuilder b = FillBuilder();
    b.Add(RectangleRecord(0, 0, 50, 50));
    // Slot 1 of the picture's handle table gets the red brush, and it is selected before the
    // second quarter is drawn.
    b.Add(SolidBrushRecord(1, Rgb(255, 0, 0))).Add(SelectRecord(1));
    b.Add(RectangleRecord(50, 50, 100, 100));
    // A 100x100 picture into a 50x50 box at (10, 10).
    // Without a pen a rectangle fills one pixel less each way: 24x24 pixels each.
    QImage out = Play(b.Bytes(), {10, 10, 60, 60});
    // Picture (0,0)-(50,50) is halved onto (10,10)-(35,35), so the count covers that 25 x 25
    // square. 576 is 24 squared, and the tolerance of 10 absorbs rounding at the edges.
    EXPECT_NEAR(CountIn(out, QRect(10, 10, 25, 25), kBlack), 576, 10);
    // The red quarter, picture (50,50)-(100,100), lands on (35,35)-(60,60).
    EXPECT_NEAR(CountIn(out, QRect(35, 35, 25, 25), kRed), 576, 10);
    // Points (5,5) and (65,65) lie outside the box. Point (45,20) is inside it but maps back to
    // picture point (70,20), in the top-right quarter where nothing was drawn.
    EXPECT_EQ(QColor(out.pixel(5, 5)).rgb() & 0xFFFFFF, kWhite);
    EXPECT_EQ(QColor(out.pixel(65, 65)).rgb() & 0xFFFFFF, kWhite);
    EXPECT_EQ(QColor(out.pixel(45, 20)).rgb() & 0xFFFFFF, kWhite);

    // The destination is in the caller's logical units: the caller's transform applies too.
    EmfImage image = Parsed(b.Bytes());
    RasterDC dc(100, 100, false);
    // Halving plus an offset of 20 moves the box (0,0)-(100,100) to device (20,0)-(70,50), so the
    // black quarter lands on (20,0)-(45,25).
    dc.SetWorldTransform(XForm{0.5f, 0, 0, 0.5f, 20, 0});
    ASSERT_TRUE(PlayEnhMetaFile(dc, image, {0, 0, 100, 100}));
    ExpectBlackBox(dc.Image(), QRect(20, 0, 25, 25), "caller transform");

    // A box given right to left and bottom to top mirrors the picture.
    QImage mirrored = Play(b.Bytes(), {100, 100, 0, 0});
    // Reversed corners flip both axes, so the black quarter from picture (0,0)-(50,50) ends up in
    // the bottom-right quarter of the image.
    ExpectBlackBox(mirrored, QRect(50, 50, 50, 50), "mirrored");
}

TEST(EmfPlayer, CallerStateIsUntouched) {
    RasterDC dc(100, 100, false);
    // The caller selects its own pen and brush and sets every attribute the picture will change,
    // plus a transform, a clip and a current position. Each one is compared after playback.
    GdiHandle pen = CreatePen(kPsDash, 3, Rgb(0, 128, 0));
    GdiHandle brush = CreateSolidBrush(Rgb(0, 0, 255));
    dc.SelectObject(pen);
    dc.SelectObject(brush);
    dc.SetTextColor(Rgb(255, 0, 0));
    dc.SetBkColor(Rgb(255, 255, 0));
    dc.SetBkMode(kTransparent);
    dc.SetTextAlign(kTaBaseline | kTaCenter);
    dc.SetROP2(kR2XorPen);
    dc.SetPolyFillMode(kWinding);
    dc.SetArcDirection(kClockwise);
    dc.SetWorldTransform(XForm{1, 0, 0, 1, 3, 4});
    dc.IntersectClipRect(0, 0, 80, 90);
    dc.MoveTo(7, 9);
    // Save depth, live object count and clip region are taken before playback, and each must be
    // the same afterwards.
    const int depth = dc.SaveDepth();
    const size_t objects = LiveObjectCount();
    const std::optional<QRegion> clip = dc.ClipRegion();

    // A picture that changes everything it can and leaves its own saves open.
    EmfBuilder b;
    // Each record below changes one of the caller's attributes to a value that differs from the
    // caller's.
    b.Add(emf::kSetTextColor, {0x00112233}).Add(emf::kSetBkColor, {0x00445566});
    b.Add(emf::kSetBkMode, {kOpaque}).Add(emf::kSetTextAlign, {kTaUpdateCP});
    b.Add(emf::kSetRop2, {kR2Not}).Add(emf::kSetPolyFillMode, {kAlternate});
    b.Add(emf::kSetArcDirection, {kCounterClockwise}).Add(emf::kMoveToEx, {50, 60});
    b.Add(test::PenRecord(1, kPsSolid, 5, Rgb(1, 2, 3))).Add(SelectRecord(1));
    b.Add(SolidBrushRecord(2, Rgb(4, 5, 6))).Add(SelectRecord(2));
    b.Add(FontRecord(3, -30, u"Arial")).Add(SelectRecord(3));
    // These two saves are still open when the picture ends, so the player has to unwind them
    // itself.
    b.Add(emf::kSaveDc, {}).Add(emf::kSaveDc, {});
    b.Add(XFormRecord(emf::kSetWorldTransform, 2, 0, 0, 2, 1, 1));
    b.Add(ClipRegionRecord({{0, 0, 100, 100}}, kRgnCopy));
    // The picture switches the mapping mode and window extent even though the caller never set
    // either.
    b.Add(emf::kSetMapMode, {kMmAnisotropic}).Add(emf::kSetWindowExtEx, {10, 10});
    b.Add(RectangleRecord(0, 0, 5, 5)).Add(emf::kLineTo, {9, 9});
    b.Add(emf::kRestoreDc, {-7});  // more than the picture saved: ignored
    // A picture with open saves and a restore deeper than its saves still plays with success
    // reported.
    ASSERT_TRUE(PlayEnhMetaFile(dc, Parsed(b.Bytes()), {0, 0, 100, 100}));

    EXPECT_EQ(dc.CurrentPenHandle(), pen);
    EXPECT_EQ(dc.CurrentBrushHandle(), brush);
    EXPECT_EQ(dc.TextColor(), Rgb(255, 0, 0));
    EXPECT_EQ(dc.BkColor(), Rgb(255, 255, 0));
    EXPECT_EQ(dc.BkMode(), kTransparent);
    EXPECT_EQ(dc.TextAlign(), kTaBaseline | kTaCenter);
    EXPECT_EQ(dc.ROP2(), kR2XorPen);
    EXPECT_EQ(dc.PolyFillMode(), kWinding);
    EXPECT_EQ(dc.ArcDirection(), kClockwise);
    EXPECT_EQ(dc.WorldTransform(), (XForm{1, 0, 0, 1, 3, 4}));
    // The caller never set a mapping mode, so kMmText is expected back after the picture's
    // anisotropic mode.
    EXPECT_EQ(dc.MapMode(), kMmText);
    // The position comes back as the caller left it, although the picture moved to (50,60) and
    // drew a line to (9,9).
    EXPECT_EQ(dc.CurrentPosition(), (Point{7, 9}));
    EXPECT_EQ(dc.SaveDepth(), depth);
    EXPECT_EQ(dc.ClipRegion(), clip);
    // Every object the picture created is gone again.
    EXPECT_EQ(LiveObjectCount(), objects);
    // Stock objects replace the caller's pen and brush first, so neither is still selected when it
    // is deleted.
    dc.SelectObject(GetStockObject(kBlackPen));
    dc.SelectObject(GetStockObject(kWhiteBrush));
    DeleteObject(pen);
    DeleteObject(brush);
}

// What the caller draws after a picture: a red square with a black outline and a line.
void DrawAfter(DeviceContext& dc) {
    dc.Rectangle(20, 20, 80, 80);
    dc.MoveTo(10, 90);
    dc.LineTo(90, 90);
}

struct LeftoverCase {
    const char* name;
    std::vector<std::vector<uint8_t>> records;
    // False for a case whose end record is cut off after parsing, to play a picture that ends
    // without one.
    bool withEof = true;
};

TEST(EmfPlayer, WhatAPictureLeavesBehindNeverReachesLaterDrawing) {
    // Builds a record of the given type from signed 32-bit words.
    auto words = [](uint32_t type, std::initializer_list<int32_t> w) {
        return RecordBytes(type).Words(w).End();
    };
    // A polyline whose point count reaches far past its record: playback stops there.
    const std::vector<uint8_t> broken = words(emf::kPolyline, {0, 0, 0, 0, 1000000, 1, 2});
    // Each case leaves one kind of state behind at its end: an open or unused path, a clip, a
    // transform, a mapping, null objects, a raster operation, or unbalanced saves and restores.
    const LeftoverCase cases[] = {
        {"open path", {words(emf::kBeginPath, {}), words(emf::kMoveToEx, {5, 5}),
                       words(emf::kLineTo, {50, 50})}},
        {"closed path never used", {words(emf::kBeginPath, {}), RectangleRecord(1, 1, 9, 9),
                                    words(emf::kEndPath, {})}},
        {"open path, no end of file", {words(emf::kBeginPath, {}), words(emf::kMoveToEx, {5, 5})},
         false},
        {"open path, then a damaged record", {words(emf::kBeginPath, {}), broken,
                                              RectangleRecord(1, 1, 9, 9)}},
        {"clip", {words(emf::kIntersectClipRect, {0, 0, 5, 5})}},
        {"transform", {XFormRecord(emf::kSetWorldTransform, 0.1f, 0, 0, 0.1f, 90, 90)}},
        {"mapping", {words(emf::kSetMapMode, {kMmAnisotropic}),
                     words(emf::kSetWindowExtEx, {1000, 1000}),
                     words(emf::kSetViewportExtEx, {1, 1})}},
        {"null pen and brush", {StockRecord(kNullPen), StockRecord(kNullBrush)}},
        {"raster operations", {words(emf::kSetRop2, {kR2Nop})}},
        {"inverting raster operation", {words(emf::kSetRop2, {kR2Not})}},
        {"unbalanced saves", {words(emf::kSaveDc, {}), words(emf::kSaveDc, {}),
                              words(emf::kBeginPath, {}), words(emf::kSaveDc, {}),
                              words(emf::kExcludeClipRect, {0, 0, 100, 100})}},
        {"restores beyond its saves", {words(emf::kBeginPath, {}), words(emf::kRestoreDc, {-3}),
                                       StockRecord(kNullPen)}},
    };
    // The caller's state is a new red brush and the stock black pen. It is set up the same way on
    // every context, so the reference and each played context differ only by the picture.
    auto callerState = [](DeviceContext& dc, Objects& o) {
        dc.SelectObject(o(CreateSolidBrush(Rgb(255, 0, 0))));
        dc.SelectObject(GetStockObject(kBlackPen));
    };
    Objects o;
    // The reference is what DrawAfter gives on a fresh context with no picture played at all.
    RasterDC reference(100, 100, false);
    callerState(reference, o);
    DrawAfter(reference);
    const QImage expected = reference.Image().copy();
    for (const LeftoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmfBuilder b;
        for (const auto& r : c.records) b.Add(r);
        // Parsed without the error text; every case still has its end record at this point.
        auto image = ParseEmf(b.Bytes());
        ASSERT_TRUE(image.has_value());
        // The parser refuses pictures without an end record; images handed over directly may
        // still lack one.
        if (!c.withEof) image->bytes.resize(image->bytes.size() - 20);

        RasterDC dc(100, 100, false);
        callerState(dc, o);
        // The result is not checked, because a truncated picture or a damaged record may make
        // playback report failure. The state must be restored either way.
        PlayEnhMetaFile(dc, *image, {0, 0, 100, 100});
        EXPECT_FALSE(dc.InPath());
        EXPECT_TRUE(dc.CurrentPath().isEmpty());
        // kR2CopyPen is the mode the context starts with. A leftover kR2Nop would leave
        // DrawAfter's pixels unchanged, and a leftover kR2Not would invert them.
        EXPECT_EQ(dc.ROP2(), kR2CopyPen);
        // No save may stay open, including the three saves of the unbalanced case.
        EXPECT_EQ(dc.SaveDepth(), 0);
        DrawAfter(dc);
        // With a tolerance of 0, the caller's drawing must match the reference pixel for pixel.
        EXPECT_EQ(test::CompareImages(dc.Image(), expected, 0).differing, 0)
            << test::SaveForInspection(dc.Image(), QString("leftover-") + c.name).toStdString();

        // Played into a recording, the picture must leave any reader in the same clean state.
        EmfRecorder recorder(Rect{0, 0, 2646, 2646});
        callerState(recorder, o);
        PlayEnhMetaFile(recorder, *image, {0, 0, 100, 100});
        DrawAfter(recorder);
        // Finish ends the recording. The picture played into it and the caller's drawing are now
        // records of one new picture, which is played again below.
        EmfImage rerecorded = recorder.Finish();
        RasterDC replayed(100, 100, false);
        ASSERT_TRUE(PlayEnhMetaFile(replayed, rerecorded, {0, 0, 100, 100}));
        EXPECT_LE(test::CountUnmatched(replayed.Image(), expected, 0, 1), 0)
            << test::SaveForInspection(replayed.Image(), QString("leftover-rec-") + c.name)
                   .toStdString();
    }

    // A caller that is building a path of its own keeps it, whatever the picture does.
    EmfBuilder b;
    // The picture builds and closes a path it never uses, then moves the position to (40,40).
    b.Add(words(emf::kBeginPath, {})).Add(RectangleRecord(1, 1, 9, 9));
    b.Add(words(emf::kEndPath, {})).Add(words(emf::kMoveToEx, {40, 40}));
    const EmfImage picture = Parsed(b.Bytes());
    auto withCallerPath = [&](DeviceContext& dc) {
        callerState(dc, o);
        // Before playback the caller's path is open and holds one segment, (10,10) to (60,10).
        dc.BeginPath();
        dc.MoveTo(10, 10);
        dc.LineTo(60, 10);
        const QPainterPath before = dc.CurrentPath();
        EXPECT_TRUE(PlayEnhMetaFile(dc, picture, {0, 0, 100, 100}));
        EXPECT_TRUE(dc.InPath());
        EXPECT_EQ(dc.CurrentPath(), before);
        // Continuing to (60,60) relies on the current position still being (60,10) after playback,
        // not the picture's (40,40).
        dc.LineTo(60, 60);
        dc.EndPath();
        dc.StrokePath();
    };
    RasterDC dc(100, 100, false);
    withCallerPath(dc);
    // The stroked path's second segment runs down x = 60 from y = 10 to y = 60. More than 40 black
    // pixels in that 3-pixel-wide column show it started where the caller's path left off.
    EXPECT_GT(CountIn(dc.Image(), QRect(58, 10, 3, 50), kBlack), 40);
    // The same steps go into a recording, whose replay must match the raster result.
    EmfRecorder recorder(Rect{0, 0, 2646, 2646});
    withCallerPath(recorder);
    RasterDC replayed(100, 100, false);
    ASSERT_TRUE(PlayEnhMetaFile(replayed, recorder.Finish(), {0, 0, 100, 100}));
    // The recording's frame is a fraction of a pixel larger than 100 pixels: ends may shift.
    EXPECT_EQ(test::CountUnmatched(replayed.Image(), dc.Image(), 0, 1), 0);
}

// Points in the 16-bit form after bounds and count (POLYLINETO16, POLYBEZIERTO16, ...).
std::vector<uint8_t> Points16(uint32_t type, std::initializer_list<Point> points) {
    RecordBytes r(type);
    // The bounds are four zero words, followed by the point count. Each coordinate is then cut to
    // 16 bits, so its value must fit that range.
    r.Words({0, 0, 0, 0}).U32(static_cast<uint32_t>(points.size()));
    for (const Point& p : points) {
        r.U16(static_cast<uint16_t>(p.x)).U16(static_cast<uint16_t>(p.y));
    }
    return r.End();
}

struct FigureCase {
    const char* name;
    std::vector<std::vector<uint8_t>> records;
    std::vector<QRect> figures;  // each must be drawn in; nothing may be drawn outside them
};

TEST(EmfPlayer, EveryMoveInAPathStartsAFigureOfItsOwn) {
    auto words = [](uint32_t type, std::initializer_list<int32_t> w) {
        return RecordBytes(type).Words(w).End();
    };
    // Records shared by the cases: start and end of a path, stroke and fill with zero bounds, and
    // a figure close.
    const auto begin = words(emf::kBeginPath, {});
    const auto end = words(emf::kEndPath, {});
    const auto stroke = words(emf::kStrokePath, {0, 0, 0, 0});
    const auto fill = words(emf::kFillPath, {0, 0, 0, 0});
    const auto close = words(emf::kCloseFigure, {});
    // Two horizontal strokes, (10,20)-(40,20) and (60,80)-(90,80): a join would run across the
    // middle of the picture.
    const std::vector<QRect> strokes = {QRect(7, 17, 36, 7), QRect(57, 77, 36, 7)};
    // A POLYDRAW record of four points: two moves, each followed by a line. 6 and 2 are GDI's
    // point types for a move and a line.
    RecordBytes polyDraw(emf::kPolyDraw);
    polyDraw.Words({0, 0, 0, 0}).U32(4).Words({10, 20, 40, 20, 60, 80, 90, 80});
    polyDraw.U8(6).U8(2).U8(6).U8(2);
    // Two squares as closed figures, and two triangles left open.
    std::vector<std::vector<uint8_t>> squares = {
        begin, words(emf::kMoveToEx, {10, 10}), Points16(emf::kPolylineTo16, {{40, 10}, {40, 40}, {10, 40}}),
        close, words(emf::kMoveToEx, {60, 60}), Points16(emf::kPolylineTo16, {{90, 60}, {90, 90}, {60, 90}}),
        close, end};
    // Each 30-unit square with one pixel of allowance each way: (10,10)-(40,40) lies within
    // (9,9)-(41,41).
    const std::vector<QRect> squareAreas = {QRect(9, 9, 33, 33), QRect(59, 59, 33, 33)};
    // The squares' path becomes the clip, so a full-picture rectangle with no outline can only
    // paint inside the squares.
    std::vector<std::vector<uint8_t>> clipped = squares;
    clipped.push_back(words(emf::kSelectClipPath, {kRgnCopy}));
    clipped.push_back(StockRecord(kNullPen));
    clipped.push_back(RectangleRecord(0, 0, 100, 100));
    std::vector<std::vector<uint8_t>> filledSquares = squares;
    filledSquares.push_back(fill);
    // Every case draws two separate figures. If the second move joined the first figure, the join
    // would put black between the areas, and the outside count would catch it.
    const FigureCase cases[] = {
        {"moves and lines, stroked",
         {begin, words(emf::kMoveToEx, {10, 20}), words(emf::kLineTo, {40, 20}),
          words(emf::kMoveToEx, {60, 80}), words(emf::kLineTo, {90, 80}), end, stroke},
         strokes},
        {"16-bit polylines to, stroked",
         {begin, words(emf::kMoveToEx, {10, 20}), Points16(emf::kPolylineTo16, {{25, 20}, {40, 20}}),
          words(emf::kMoveToEx, {60, 80}), Points16(emf::kPolylineTo16, {{75, 80}, {90, 80}}), end,
          stroke},
         strokes},
        {"16-bit beziers to, stroked",
         {begin, words(emf::kMoveToEx, {10, 20}),
          Points16(emf::kPolyBezierTo16, {{20, 20}, {30, 20}, {40, 20}}),
          words(emf::kMoveToEx, {60, 80}),
          Points16(emf::kPolyBezierTo16, {{70, 80}, {80, 80}, {90, 80}}), end, stroke},
         strokes},
        {"point-and-kind record, stroked", {begin, polyDraw.End(), end, stroke}, strokes},
        {"widened and filled",
         {test::PenRecord(2, kPsSolid, 5, 0), SelectRecord(2), begin,
          words(emf::kMoveToEx, {10, 20}), words(emf::kLineTo, {40, 20}),
          words(emf::kMoveToEx, {60, 80}), words(emf::kLineTo, {90, 80}), end,
          words(emf::kWidenPath, {}), fill},
         strokes},
        {"open triangles, filled",
         {begin, words(emf::kMoveToEx, {10, 10}), words(emf::kLineTo, {40, 10}),
          words(emf::kLineTo, {10, 40}), words(emf::kMoveToEx, {60, 90}),
          words(emf::kLineTo, {90, 90}), words(emf::kLineTo, {90, 60}), end, fill},
         squareAreas},
        {"closed squares, filled", filledSquares, squareAreas},
        {"closed squares as the clip", clipped, squareAreas},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmfBuilder b;
        // Every case starts with a black brush and a 3-pixel black pen in slot 1, so both strokes
        // and fills come out black.
        b.Add(StockRecord(kBlackBrush)).Add(test::PenRecord(1, kPsSolid, 3, 0)).Add(SelectRecord(1));
        for (const auto& r : c.records) b.Add(r);
        const QImage out = Play(b.Bytes());
        int inside = 0;
        for (const QRect& area : c.figures) {
            const int here = CountIn(out, area, kBlack);
            // A figure needs more black pixels than twice its area's width; for a 36-wide stroke
            // area that is more than 72.
            EXPECT_GT(here, area.width() * 2) << area.x() << "," << area.y();
            inside += here;
        }
        // Every black pixel must lie in one of the listed areas, so any stroke or fill that joins
        // the two figures fails.
        EXPECT_EQ(test::CountColor(out, kBlack) - inside, 0)
            << test::SaveForInspection(out, QString("figures-") + c.name).toStdString();
    }
}

TEST(EmfPlayer, PictureStartsFromDefaultState) {
    // The caller's blue brush, null pen and red text must not leak into the picture.
    RasterDC dc(100, 100, false);
    // The caller selects a blue brush, a null pen and a red text colour. None of them may show,
    // because the picture starts from the defaults.
    GdiHandle brush = CreateSolidBrush(Rgb(0, 0, 255));
    dc.SelectObject(brush);
    dc.SelectObject(GetStockObject(kNullPen));
    dc.SetTextColor(Rgb(255, 0, 0));
    EmfBuilder b;
    b.Add(RectangleRecord(10, 10, 90, 90));
    ASSERT_TRUE(PlayEnhMetaFile(dc, Parsed(b.Bytes()), {0, 0, 100, 100}));
    const QImage& out = dc.Image();
    EXPECT_EQ(test::CountColor(out, 0x0000FF), 0);
    EXPECT_GT(CountIn(out, QRect(9, 40, 3, 20), kBlack), 10);   // the default black outline
    EXPECT_EQ(QColor(out.pixel(50, 50)).rgb() & 0xFFFFFF, kWhite);  // white brush
    // The stock brush goes in first, so the blue brush is no longer selected when it is deleted.
    dc.SelectObject(GetStockObject(kWhiteBrush));
    DeleteObject(brush);
}

TEST(EmfPlayer, UnknownRecordsAreSkipped) {
    EmfBuilder b = FillBuilder();
    // 0x7777 is not a record type the player knows; its three words must be skipped using its
    // stated size.
    b.Add(0x7777, {1, 2, 3});
    // A comment record with 8 bytes of data, holding two arbitrary words.
    b.Add(RecordBytes(emf::kComment).U32(8).U32(0x2B464D45).U32(0xDEADBEEF));
    // The first type number past the last known one.
    b.Add(emf::kLastRecordType + 1, {});
    b.Add(emf::kSetIcmMode, {2});
    // After all of these, the rectangle must still land at (20,20)-(40,40).
    b.Add(RectangleRecord(20, 20, 40, 40));
    ExpectBlackBox(Play(b.Bytes()), QRect(20, 20, 20, 20), "after unknown records");
}

struct MappingCase {
    const char* name;
    std::vector<std::vector<uint8_t>> setup;
    Rect drawn;     // the rectangle record, in the picture's logical units
    QRect expected; // where it lands in pixels (picture played 1:1)
};

TEST(EmfPlayer, ForeignCoordinateSpacesPlayWhereExpected) {
    using R = RecordBytes;
    auto words = [](uint32_t type, std::initializer_list<int32_t> w) {
        return R(type).Words(w).End();
    };
    const std::vector<uint8_t> window1000 = words(emf::kSetWindowExtEx, {1000, 1000});
    const std::vector<uint8_t> viewport100 = words(emf::kSetViewportExtEx, {100, 100});
    const std::vector<uint8_t> aniso = words(emf::kSetMapMode, {kMmAnisotropic});
    // Worked page cases. Extents of 1000 to 100 scale by 0.1, so (200,200)-(600,600) lands on
    // (20,20)-(60,60). Origins (100,100) and (10,0) give y = (200-100)*0.1 + 0 = 10. A viewport
    // extent of -100 with origin y 100 maps y to 100 - y. Isotropic mode takes the smaller scale,
    // 0.5. Scaling the viewport by 1/2 and 1/4 maps y 40..200 to 10..50. In himetric, 1000 pixels
    // per 100 mm give 0.1 pixel per unit, with y negated.
    const MappingCase cases[] = {
        {"anisotropic extents",
         {aniso, window1000, viewport100},
         {200, 200, 600, 600},
         QRect(20, 20, 40, 40)},
        {"anisotropic origins",
         {aniso, window1000, viewport100, words(emf::kSetWindowOrgEx, {100, 100}),
          words(emf::kSetViewportOrgEx, {10, 0})},
         {200, 200, 600, 600},
         QRect(20, 10, 40, 40)},
        {"anisotropic flipped y",
         {aniso, words(emf::kSetWindowExtEx, {100, 100}),
          words(emf::kSetViewportExtEx, {100, -100}), words(emf::kSetViewportOrgEx, {0, 100})},
         {10, 10, 30, 50},
         QRect(10, 50, 20, 40)},
        {"isotropic keeps the aspect",
         {words(emf::kSetMapMode, {kMmIsotropic}), words(emf::kSetWindowExtEx, {100, 100}),
          words(emf::kSetViewportExtEx, {100, 50})},
         {0, 0, 100, 100},
         QRect(0, 0, 50, 50)},
        {"scaled viewport extents",
         {aniso, words(emf::kSetWindowExtEx, {100, 100}), words(emf::kSetViewportExtEx, {100, 100}),
          words(emf::kScaleViewportExtEx, {1, 2, 1, 4})},
         {20, 40, 100, 200},
         QRect(10, 10, 40, 40)},
        {"extents ignored outside the scalable modes",
         {words(emf::kSetWindowExtEx, {1000, 1000})},
         {20, 20, 40, 40},
         QRect(20, 20, 20, 20)},
        {"himetric is y-up",
         {words(emf::kSetMapMode, {kMmHiMetric})},
         {100, -100, 500, -500},
         QRect(10, 10, 40, 40)},
        {"world scale and offset",
         {XFormRecord(emf::kSetWorldTransform, 2, 0, 0, 2, 10, 10)},
         {0, 0, 20, 20},
         QRect(10, 10, 40, 40)},
        {"world left multiply scales first",
         {XFormRecord(emf::kSetWorldTransform, 1, 0, 0, 1, 10, 10),
          XFormRecord(emf::kModifyWorldTransform, 2, 0, 0, 2, 0, 0, kMwtLeftMultiply)},
         {0, 0, 20, 20},
         QRect(10, 10, 40, 40)},
        {"world right multiply translates first",
         {XFormRecord(emf::kSetWorldTransform, 1, 0, 0, 1, 10, 10),
          XFormRecord(emf::kModifyWorldTransform, 2, 0, 0, 2, 0, 0, kMwtRightMultiply)},
         {0, 0, 20, 20},
         QRect(20, 20, 40, 40)},
        {"world rotated a quarter turn",
         {XFormRecord(emf::kSetWorldTransform, 0, 1, -1, 0, 100, 0)},
         {10, 20, 50, 40},
         QRect(60, 10, 20, 40)},
        {"world and page together",
         {XFormRecord(emf::kSetWorldTransform, 2, 0, 0, 2, 0, 0), aniso,
          words(emf::kSetWindowExtEx, {200, 200}), words(emf::kSetViewportExtEx, {100, 100})},
         {20, 20, 60, 60},
         QRect(20, 20, 40, 40)},
        {"singular world transform is refused",
         {XFormRecord(emf::kSetWorldTransform, 0, 0, 0, 0, 5, 5)},
         {20, 20, 40, 40},
         QRect(20, 20, 20, 20)},
        {"identity reset",
         {XFormRecord(emf::kSetWorldTransform, 3, 0, 0, 3, 0, 0),
          XFormRecord(emf::kModifyWorldTransform, 0, 0, 0, 0, 0, 0, kMwtIdentity)},
         {20, 20, 40, 40},
         QRect(20, 20, 20, 20)},
    };
    // World cases map (x, y) to (x*eM11 + y*eM21 + eDx, x*eM12 + y*eM22 + eDy). The quarter turn
    // sends (10,20)-(50,40) to x = 100 - y, which is 60..80, and y = x, which is 10..50. Left
    // multiply scales 0..20 to 0..40 and then adds 10. Right multiply adds 10 first, giving
    // 20..60. A world scale of 2 with a page scale of 0.5 cancels out, and a zero matrix is
    // refused, leaving identity.
    for (const MappingCase& c : cases) {
        EmfBuilder b = FillBuilder();
        for (const auto& r : c.setup) b.Add(r);
        // Drawn after the setup records, with FillBuilder's null pen and black brush.
        b.Add(RectangleRecord(c.drawn.left, c.drawn.top, c.drawn.right, c.drawn.bottom));
        ExpectBlackBox(Play(b.Bytes()), c.expected, c.name);
    }
}

TEST(EmfPlayer, StockObjectsWorkAndBadIndicesAreIgnored) {
    // Counted before the picture, to prove that every object the picture creates is released
    // again.
    const size_t objects = LiveObjectCount();
    EmfBuilder b({0, 0, 1000, 1000}, 4);
    b.Add(StockRecord(kNullPen));
    b.Add(SolidBrushRecord(1, Rgb(255, 0, 0))).Add(SelectRecord(1));
    // Selecting and deleting each bad index must change nothing: 0, indices no object was created
    // at, an index far out of range, and an unknown stock number. The red brush stays selected
    // throughout.
    for (uint32_t bad : {0u, 3u, 4u, 99u, 0x7FFFFFFFu, emf::kStockObjectFlag | 999u}) {
        b.Add(SelectRecord(bad));
        b.Add(emf::kDeleteObject, {static_cast<int32_t>(bad)});
    }
    b.Add(SolidBrushRecord(200, Rgb(0, 0, 255)));  // beyond the table: dropped
    b.Add(SelectRecord(200));
    b.Add(RectangleRecord(0, 0, 50, 100));
    b.Add(StockRecord(kBlackBrush)).Add(RectangleRecord(50, 0, 100, 100));
    // Deleting the selected brush keeps it usable until something replaces it.
    b.Add(SelectRecord(1)).Add(emf::kDeleteObject, {1}).Add(RectangleRecord(50, 0, 60, 10));
    QImage out = Play(b.Bytes());
    // With no pen, rectangle (0,0)-(50,100) fills 49 x 99 = 4851 pixels, so at least 4800 must be
    // red.
    EXPECT_GE(CountIn(out, QRect(0, 0, 50, 100), kRed), 4800);
    // The black rectangle fills up to x 99 and y 99, so the area (60,10)-(100,100) holds 39 x 89 =
    // 3471 black pixels, at least 3400.
    EXPECT_GE(CountIn(out, QRect(60, 10, 40, 90), kBlack), 3400);
    // The red brush, deleted but still selected, fills 9 x 9 = 81 pixels of (50,0)-(60,10).
    EXPECT_GE(CountIn(out, QRect(50, 0, 10, 10), kRed), 80);
    // No blue appears anywhere: the brush at index 200 was never stored, so selecting it kept the
    // red brush for the left half.
    EXPECT_EQ(test::CountColor(out, 0x0000FF), 0);
    EXPECT_EQ(LiveObjectCount(), objects);
}

TEST(EmfPlayer, PictureSaveLevelsRestoreObjectsAndTransform) {
    EmfBuilder b = FillBuilder();
    b.Add(SolidBrushRecord(1, Rgb(255, 0, 0))).Add(SolidBrushRecord(2, Rgb(0, 0, 255)));
    // Levels 1 and 2 are both saved with the red brush selected.
    b.Add(SelectRecord(1)).Add(emf::kSaveDc, {}).Add(emf::kSaveDc, {});
    b.Add(SelectRecord(2)).Add(XFormRecord(emf::kSetWorldTransform, 4, 0, 0, 4, 0, 0));
    // Relative -1 restores the latest save, level 2: red brush and no transform. So the next
    // rectangle is red and unscaled rather than blue at four times the size.
    b.Add(emf::kRestoreDc, {-1});
    b.Add(RectangleRecord(0, 0, 20, 20));  // red, unscaled
    b.Add(SelectRecord(2)).Add(emf::kRestoreDc, {1});  // absolute level 1: red again
    b.Add(RectangleRecord(50, 50, 70, 70));
    b.Add(emf::kRestoreDc, {1});  // nothing left to restore: ignored
    QImage out = Play(b.Bytes());
    // With no pen, each 20-unit rectangle fills 19 x 19 = 361 pixels.
    EXPECT_GE(CountIn(out, QRect(0, 0, 20, 20), kRed), 350);
    EXPECT_GE(CountIn(out, QRect(50, 50, 20, 20), kRed), 350);
    // All red must lie in the two small squares. A rectangle scaled by 4 would have covered
    // (0,0)-(80,80).
    EXPECT_EQ(test::CountColor(out, kRed), CountIn(out, QRect(0, 0, 20, 20), kRed) +
                                                CountIn(out, QRect(50, 50, 20, 20), kRed));
    EXPECT_EQ(test::CountColor(out, 0x0000FF), 0);
}

TEST(EmfPlayer, ClipRegionsScaleAndStayInsideCallerClip) {
    // The picture's clip region is in its device units and scales with the box.
    EmfBuilder b = FillBuilder();
    b.Add(ClipRegionRecord({{0, 0, 50, 100}}, kRgnCopy));
    b.Add(RectangleRecord(0, 0, 100, 100));
    // Box (0,0)-(50,50) halves the picture, so the clip (0,0)-(50,100) becomes (0,0)-(25,50).
    ExpectBlackBox(Play(b.Bytes(), {0, 0, 50, 50}), QRect(0, 0, 25, 50), "scaled clip");

    // Clip rectangles in logical units; exclusion leaves a hole.
    EmfBuilder rects = FillBuilder();
    rects.Add(emf::kIntersectClipRect, {10, 10, 60, 60});
    // Excluding (10,10)-(60,30) from (10,10)-(60,60) leaves (10,30)-(60,60).
    rects.Add(emf::kExcludeClipRect, {10, 10, 60, 30});
    rects.Add(RectangleRecord(0, 0, 100, 100));
    ExpectBlackBox(Play(rects.Bytes()), QRect(10, 30, 50, 30), "clip rectangles");

    // Clip rectangles turn with the world transform.
    EmfBuilder turned = FillBuilder();
    // The same quarter turn as in the mapping test: x' = 100 - y and y' = x. So the clip
    // (10,20)-(50,40) covers (60,10)-(80,50), and the huge rectangle shows only inside it.
    turned.Add(XFormRecord(emf::kSetWorldTransform, 0, 1, -1, 0, 100, 0));
    turned.Add(emf::kIntersectClipRect, {10, 20, 50, 40});
    turned.Add(RectangleRecord(-200, -200, 200, 200));
    ExpectBlackBox(Play(turned.Bytes()), QRect(60, 10, 20, 40), "quarter-turned clip");
    EmfBuilder diamond = FillBuilder();
    // 0.6 and 0.8 form a rotation, so the 40 x 40 clip keeps its area of 1600 pixels. Its centre
    // (20,20) maps to (20*0.6 - 20*0.8 + 50, 20*0.8 + 20*0.6 + 10) = (46,38). Its corner (0,0)
    // maps to (50,10), the top-most point, so (50,5) lies above the clip.
    diamond.Add(XFormRecord(emf::kSetWorldTransform, 0.6f, 0.8f, -0.8f, 0.6f, 50, 10));
    diamond.Add(emf::kIntersectClipRect, {0, 0, 40, 40});
    diamond.Add(RectangleRecord(-200, -200, 200, 200));
    QImage diamondOut = Play(diamond.Bytes());
    EXPECT_NEAR(test::CountColor(diamondOut, kBlack), 1600, 80);
    EXPECT_EQ(QColor(diamondOut.pixel(50, 40)).rgb() & 0xFFFFFF, kBlack);  // centre (46, 38)
    EXPECT_EQ(QColor(diamondOut.pixel(50, 5)).rgb() & 0xFFFFFF, kWhite);

    // Replacing the clip, or removing it, never reaches outside the caller's clip.
    RasterDC dc(100, 100, false);
    // The caller's clip limits everything to x below 40.
    dc.IntersectClipRect(0, 0, 40, 100);
    EmfBuilder wide = FillBuilder();
    // The picture's own clip covers the whole picture, which is wider than the caller's clip.
    wide.Add(ClipRegionRecord({{0, 0, 100, 100}}, kRgnCopy));
    wide.Add(RectangleRecord(0, 0, 100, 50));
    // An extended clip record with a region size of 0 in copy mode drops the picture's clip, so
    // the bottom half is drawn with no picture clip.
    wide.Add(RecordBytes(emf::kExtSelectClipRgn).U32(0).U32(kRgnCopy).End());
    wide.Add(RectangleRecord(0, 50, 100, 100));
    ASSERT_TRUE(PlayEnhMetaFile(dc, Parsed(wide.Bytes()), {0, 0, 100, 100}));
    // Both halves must stop at x 40: the caller's clip bounds both the picture's clip and the
    // absence of one.
    ExpectBlackBox(dc.Image(), QRect(0, 0, 40, 100), "caller clip");
}

TEST(EmfPlayer, TextUsesSelectedFontColourAndAdvances) {
    EmfBuilder b;
    b.Add(FontRecord(1, -24, u"Arial")).Add(SelectRecord(1));
    b.Add(emf::kSetTextColor, {static_cast<int32_t>(Rgb(255, 0, 0))});
    b.Add(emf::kSetBkMode, {kTransparent});
    // The advance list {50, 50} puts the second H 50 units right of the first, at x 60, whatever
    // the font's own widths are.
    b.Add(TextRecord(10, 10, u"HH", {50, 50}));
    QImage out = Play(b.Bytes());
    // Both letters drawn, the second one 50 units to the right; nothing in between.
    EXPECT_GT(CountIn(out, QRect(8, 8, 25, 30), kRed), 20);
    EXPECT_GT(CountIn(out, QRect(58, 8, 25, 30), kRed), 20);
    // No red in the gap between the letters, and none below y 45, past the letters' height.
    EXPECT_EQ(CountIn(out, QRect(36, 0, 20, 100), kRed), 0);
    EXPECT_EQ(CountIn(out, QRect(0, 45, 100, 55), kRed), 0);

    // Opaque text fills its rectangle with the background colour first.
    EmfBuilder opaque;
    opaque.Add(emf::kSetBkColor, {static_cast<int32_t>(Rgb(0, 0, 0))});
    // An empty string with the rectangle (5,5)-(45,25) and option flag 0x0002. Only the rectangle
    // is painted, in the black background colour.
    opaque.Add(TextRecord(10, 10, u"", {}, 0x0002, {5, 5, 45, 25}));
    ExpectBlackBox(Play(opaque.Bytes()), QRect(5, 5, 40, 20), "opaque text box");

    // A symbol-charset font reads both its codes and their private-use forms alike.
    auto symbol = [](const std::u16string& text) {
        EmfBuilder s;
        s.Add(FontRecord(1, -30, u"Symbol", kSymbolCharset)).Add(SelectRecord(1));
        s.Add(TextRecord(10, 10, text));
        return Play(s.Bytes());
    };
    QImage codes = symbol(u"ap");
    QImage privateUse = symbol(u"\xF061\xF070");
    // The plain codes must draw something, and the private-use string must then give an identical
    // image.
    EXPECT_GT(test::CountColor(codes, kBlack, 100), 20);
    EXPECT_EQ(test::CompareImages(codes, privateUse, 0).differing, 0);
}

struct TextMappingCase {
    const char* name;
    std::vector<std::vector<uint8_t>> setup;
    Point reference;  // logical; lands on pixel (50, 50)
    // A reversed box mirrors the picture; only the last case uses one.
    Rect dest{0, 0, 100, 100};
};

// Rotated text under mappings that flip an axis: drawn upright (never mirrored), turned by
// its escapement as seen on the device, and where the bounds computation says it is.
TEST(EmfPlayer, RotatedTextIsUprightAndInsideItsBounds) {
    auto words = [](uint32_t type, std::initializer_list<int32_t> w) {
        return RecordBytes(type).Words(w).End();
    };
    const TextMappingCase mappings[] = {
        {"device units", {}, {50, 50}},
        {"anisotropic, y flipped by the viewport",
         {words(emf::kSetMapMode, {kMmAnisotropic}), words(emf::kSetWindowExtEx, {100, 100}),
          words(emf::kSetViewportExtEx, {100, -100}), words(emf::kSetViewportOrgEx, {0, 100})},
         {50, 50}},
        {"anisotropic, y flipped by the window",
         {words(emf::kSetMapMode, {kMmAnisotropic}), words(emf::kSetWindowExtEx, {200, -200}),
          words(emf::kSetViewportExtEx, {100, 100}), words(emf::kSetWindowOrgEx, {0, 200})},
         {100, 100}},
        {"world transform flips y", {XFormRecord(emf::kSetWorldTransform, 1, 0, 0, -1, 0, 100)},
         {50, 50}},
        {"low metric (y up)", {words(emf::kSetMapMode, {kMmLoMetric})}, {50, -50}},
        {"destination box mirrored", {}, {50, 50}, {100, 0, 0, 100}},
    };
    for (const TextMappingCase& m : mappings) {
        for (int escapement : {0, 900, 450, 2700, 1800}) {
            const std::string name = std::string(m.name) + ", " + std::to_string(escapement);
            SCOPED_TRACE(name);
            // A heavy red W at the reference point and a blue full stop 30 units further on
            // along the baseline; both in the same font.
            // 20 pixels high; the window case halves logical units.
            const int height = m.reference.y == 100 ? -40 : -20;
            // step is 30 pixels in every case: 30 units at height -20, or 60 half-size units at
            // height -40.
            const int step = -height * 3 / 2;
            EmfBuilder b;
            for (const auto& r : m.setup) b.Add(r);
            // The escapement is in tenths of a degree: 900 is a quarter turn and 1800 a half turn.
            b.Add(FontRecord(1, height, u"Arial", kAnsiCharset, escapement)).Add(SelectRecord(1));
            b.Add(emf::kSetBkMode, {kTransparent});
            // Baseline-left alignment puts the start of both strings' baselines on the reference
            // point.
            b.Add(emf::kSetTextAlign, {kTaBaseline | kTaLeft});
            b.Add(emf::kSetTextColor, {static_cast<int32_t>(Rgb(255, 0, 0))});
            b.Add(TextRecord(m.reference.x, m.reference.y, u"W"));
            b.Add(emf::kSetTextColor, {static_cast<int32_t>(Rgb(0, 0, 255))});
            // The space advances by step and the full stop by step / 3, so the full stop starts
            // step units along the baseline from the W.
            b.Add(TextRecord(m.reference.x, m.reference.y, u" .", {step, step / 3}));
            RasterDC dc(100, 100, false);
            // Bounds accumulation is reset and enabled, so GetBoundsRect reports only what the
            // picture drew.
            dc.SetBoundsRect(nullptr, kDcbEnable | kDcbReset);
            ASSERT_TRUE(PlayEnhMetaFile(dc, Parsed(b.Bytes()), m.dest));
            Rect bounds;
            dc.GetBoundsRect(&bounds, 0);
            const QImage& out = dc.Image();

            QPointF red, blue;
            int reds = 0, blues = 0, outside = 0;
            for (int y = 0; y < out.height(); ++y) {
                for (int x = 0; x < out.width(); ++x) {
                    const QRgb p = out.pixel(x, y);
                    // Everything that is not white counts as drawn and must lie within the bounds.
                    if (p == qRgb(255, 255, 255)) continue;
                    // Glyph pixels lie inside the bounds, give or take a pixel of rounding.
                    if (x < bounds.left - 1 || x > bounds.right || y < bounds.top - 1 ||
                        y > bounds.bottom)
                        ++outside;
                    // Red and blue positions are summed here and divided by their counts below,
                    // giving each colour's centroid.
                    if (qRed(p) > 128 && qBlue(p) < 128) red += QPointF(x, y), ++reds;
                    if (qBlue(p) > 128 && qRed(p) < 128) blue += QPointF(x, y), ++blues;
                }
            }
            ASSERT_GT(reds, 10);
            ASSERT_GT(blues, 1);
            EXPECT_EQ(outside, 0) << "bounds " << bounds.left << "," << bounds.top << " "
                                  << bounds.right << "," << bounds.bottom << "; "
                                  << test::SaveForInspection(out, QString::fromStdString(name))
                                         .toStdString();
            // On the device the baseline runs at the escapement, counter-clockwise, and the
            // full stop sits low in the line (towards the cell's bottom).
            const double a = escapement / 10.0 * 3.14159265358979 / 180.0;
            // Device y grows downward, so counter-clockwise reading runs along (cos a, -sin a),
            // and down is that direction turned a quarter clockwise on screen. At 900, along is
            // (0,-1), upward, and down is (1,0).
            const QPointF along(std::cos(a), -std::sin(a)), down(std::sin(a), std::cos(a));
            // The offset from the W's centroid to the full stop's centroid.
            const QPointF d = blue / blues - red / reds;
            // The full stop begins 30 pixels along the baseline from the W's start, so its
            // centroid must lie more than 10 pixels ahead of the W's.
            EXPECT_GT(d.x() * along.x() + d.y() * along.y(), 10) << "reading direction";
            // A full stop sits low in its cell while a W fills it, so in upright text the offset
            // has a positive component towards down. Mirrored text would make it negative.
            EXPECT_GT(d.x() * down.x() + d.y() * down.y(), 1.5) << "upright, not mirrored";
        }
    }
}

// A GRADIENTFILL record: vertices (x, y, 8-bit colour widened to 16 bits) and the indexes.
std::vector<uint8_t> GradientRecord(uint32_t mode, const std::vector<std::pair<Point, ColorRef>>& corners,
                                    const std::vector<uint32_t>& mesh) {
    // Triangles take three vertex indexes each and rectangles two; the mesh size divided by this
    // gives the number of shapes.
    const uint32_t per = mode == kGradientFillTriangle ? 3 : 2;
    RecordBytes r(emf::kGradientFill);
    // Bounds (0,0,-1,-1), followed by the vertex count.
    r.Words({0, 0, -1, -1}).U32(static_cast<uint32_t>(corners.size()));
    r.U32(static_cast<uint32_t>(mesh.size() / per)).U32(mode);
    for (const auto& [p, c] : corners) {
        r.I32(p.x).I32(p.y);
        // Each 8-bit channel goes into the high byte of its 16-bit field, so 255 becomes 0xFF00.
        // The fourth field, alpha, is 0.
        r.U16(static_cast<uint16_t>(RedOf(c) << 8)).U16(static_cast<uint16_t>(GreenOf(c) << 8));
        r.U16(static_cast<uint16_t>(BlueOf(c) << 8)).U16(0);
    }
    for (uint32_t i : mesh) r.U32(i);
    if (per == 2) {
        // One zero word per rectangle, so each rectangle takes three 32-bit words, as a triangle
        // does.
        for (size_t i = 0; i < mesh.size() / 2; ++i) r.U32(0);  // padding after rectangles
    }
    return r.End();
}

// A pattern brush record of a bottom-up DIB of `bits` bits a pixel: `pixels` (top row first)
// are colours for 24 bits, palette indexes otherwise.
std::vector<uint8_t> PatternRecord(uint32_t type, uint32_t index, int width, int height, int bits,
                                   const std::vector<ColorRef>& palette,
                                   const std::vector<uint32_t>& pixels) {
    // Rows are padded to whole 32-bit words: a 4-pixel row is 4 bytes at 1 or 8 bits per pixel,
    // and 12 bytes at 24.
    const uint32_t stride = static_cast<uint32_t>((width * bits + 31) / 32 * 4);
    // A 40-byte BITMAPINFOHEADER followed by 4 bytes per colour-table entry.
    const uint32_t bmiSize = 40 + 4 * static_cast<uint32_t>(palette.size());
    RecordBytes r(type);
    // The index and usage come first. Then the bitmap info at byte 32 (8 bytes of type and size
    // plus six 32-bit fields), its size, the offset of the bits right after it, and their size.
    r.U32(index).U32(0).U32(32).U32(bmiSize).U32(32 + bmiSize).U32(stride * height);
    // A positive height marks a bottom-up bitmap; one plane and no compression.
    r.U32(40).I32(width).I32(height).U16(1).U16(static_cast<uint16_t>(bits)).U32(0);
    // The colours-used field holds the palette size; the resolutions and important colours are 0.
    r.U32(stride * height).Words({0, 0, static_cast<int32_t>(palette.size()), 0});
    // Colour-table entries are stored blue, green, red, then a zero byte.
    for (ColorRef c : palette) r.U8(BlueOf(c)).U8(GreenOf(c)).U8(RedOf(c)).U8(0);
    // Rows are written last row first, the order a bottom-up bitmap stores them.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixels[static_cast<size_t>(y * width + x)];
            switch (bits) {
            // The leftmost pixel goes into the highest bit of its byte.
            case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
            case 8: row[x] = static_cast<uint8_t>(v); break;
            // At 24 bits, each pixel is a blue, a green and a red byte.
            default:
                row[x * 3] = static_cast<uint8_t>(BlueOf(v));
                row[x * 3 + 1] = static_cast<uint8_t>(GreenOf(v));
                row[x * 3 + 2] = static_cast<uint8_t>(RedOf(v));
            }
        }
        for (uint8_t b : row) r.U8(b);
    }
    return r.End();
}

// A geometric pen with flat ends stroking with a brush: `hatch` for kBsHatched, or the bitmap
// of a pattern-brush record (made by PatternRecord) following the pen for a pattern pen.
std::vector<uint8_t> BrushPenRecord(uint32_t index, int32_t width, uint32_t brushStyle,
                                    ColorRef color, uint32_t hatch,
                                    const std::vector<uint8_t>& patternBrush = {}) {
    // 56 = 8 bytes of type and size, 4 for the index, 16 for the four bitmap offset and size
    // words, and 28 for the pen's seven words: style, width, brush style, colour, hatch, style
    // count and the one reserved style entry.
    constexpr uint32_t kBmiAt = 56;  // after the one style entry the structure reserves
    RecordBytes r(emf::kExtCreatePen);
    r.U32(index);
    if (patternBrush.empty()) {
        // No bitmap, so zero offsets and sizes.
        r.Words({0, 0, 0, 0});
    } else {
        // Reads a 32-bit field of the pattern record at a byte offset, in host byte order.
        auto field = [&](size_t at) {
            uint32_t v;
            std::memcpy(&v, patternBrush.data() + at, 4);
            return v;
        };
        // In PatternRecord's layout, byte 20 holds the bitmap info size and byte 28 the size of
        // the bits.
        const uint32_t bmiSize = field(20), bitsSize = field(28);
        // The bitmap info starts at 56, right after the pen, and the bits follow straight after
        // the info.
        r.U32(kBmiAt).U32(bmiSize).U32(kBmiAt + bmiSize).U32(bitsSize);
    }
    r.U32(kPsGeometric | kPsEndCapFlat).I32(width).U32(brushStyle).U32(color).U32(hatch);
    // A style count of 0, then the reserved style entry.
    r.U32(0).U32(0);
    // Copies the pattern record from byte 32 on, which is its bitmap info and bits. Its type, size
    // and six fields are dropped.
    for (size_t i = 32; i < patternBrush.size(); ++i) r.U8(patternBrush[i]);
    return r.End();
}

// Marks pixels whose colour is not checked; the sampling loop skips them.
constexpr ColorRef kAny = 0xFFFFFFFF;

struct ShadeCase {
    const char* name;
    std::vector<std::vector<uint8_t>> records;
    // The colour GDI gives the pixel (x, y) of a 110 x 110 image the picture is played into at
    // `dest`, or kAny where either would do.
    std::function<ColorRef(int x, int y)> expected;
    Rect dest{0, 0, 100, 100};
};

// Moves each channel the fraction t of the way from a to b and truncates: Mix(red, blue, 0.5)
// gives (127, 0, 127).
ColorRef Mix(ColorRef a, ColorRef b, double t) {
    auto ch = [t](int x, int y) { return static_cast<int>(x + (y - x) * t); };
    return Rgb(ch(RedOf(a), RedOf(b)), ch(GreenOf(a), GreenOf(b)), ch(BlueOf(a), BlueOf(b)));
}

// Gradient fills, pattern brushes and pens stroking with a hatch or pattern, at chosen pixels
// against the colours GDI gives them (interpolated at pixel centres; patterns tiled from the
// device origin), directly and after the picture was played into a recording.
TEST(EmfPlayer, GradientsAndPatternBrushesAndPensPaintAsGdiDoes) {
    constexpr ColorRef kW = Rgb(255, 255, 255);
    const ColorRef red = Rgb(255, 0, 0), green = Rgb(0, 255, 0), blue = Rgb(0, 0, 255);
    const ColorRef black = 0, yellow = Rgb(255, 255, 0), cyan = Rgb(0, 255, 255);
    const ColorRef magenta = Rgb(255, 0, 255);
    // A 4 x 2 tile, top row first.
    const std::vector<ColorRef> tile = {red, green, blue, black, kW, yellow, cyan, magenta};
    // The same colours as raw values, for the 24-bit pattern. tileIndexes reach them through an
    // 8-entry colour table instead.
    std::vector<uint32_t> tileColours(tile.begin(), tile.end());
    const std::vector<uint32_t> tileIndexes = {0, 1, 2, 3, 4, 5, 6, 7};
    // Colour-table indexes for 1-bit tiles: 1 at the even columns of the top row and the odd
    // columns of the bottom row.
    const std::vector<uint32_t> checker = {1, 0, 1, 0, 0, 1, 0, 1};
    // A half-open box: l and t are inside, r and b are not.
    auto inBox = [](int x, int y, int l, int t, int r, int b) {
        return x >= l && x < r && y >= t && y < b;
    };
    // Fills [10, 100) x [10, 100) of the picture with the pattern brush in slot 1.
    const std::vector<std::vector<uint8_t>> fill = {StockRecord(kNullPen), SelectRecord(1),
                                                    RectangleRecord(10, 10, 101, 101)};
    // Returns the records given in before, then the brush record, then the fill.
    auto pattern = [&](std::vector<uint8_t> brush, std::vector<std::vector<uint8_t>> before = {}) {
        before.push_back(std::move(brush));
        before.insert(before.end(), fill.begin(), fill.end());
        return before;
    };
    // The picture lands 3 right and 5 down: the tiles still start at the device origin.
    auto tiled = [&](const std::vector<ColorRef>& colours) {
        // Everything outside the shifted fill area is white. Inside it, the tile entry is chosen
        // by device x modulo 4 and y modulo 2.
        return [&, colours](int x, int y) -> ColorRef {
            if (!inBox(x, y, 13, 15, 103, 105)) return kW;
            return colours[static_cast<size_t>((y % 2) * 4 + x % 4)];
        };
    };
    const Rect shifted{3, 5, 103, 105};
    const ShadeCase cases[] = {
        {"horizontal rectangle",
         {GradientRecord(kGradientFillRectH, {{{10, 10}, red}, {{90, 50}, blue}}, {0, 1})},
         [&](int x, int y) {
             // Colours are interpolated at pixel centres: x = 50 gives t = 40.5 / 80, about 0.51.
             return inBox(x, y, 10, 10, 90, 50) ? Mix(red, blue, (x + 0.5 - 10) / 80) : kW;
         }},
        {"vertical rectangle, corners given the other way round",
         {GradientRecord(kGradientFillRectV, {{{90, 95}, red}, {{10, 55}, green}}, {0, 1})},
         [&](int x, int y) {
             // The first vertex, (90,95), is red and the second, (10,55), is green. So the
             // gradient runs from green at the top edge, y 55, to red at the bottom.
             return inBox(x, y, 10, 55, 90, 95) ? Mix(green, red, (y + 0.5 - 55) / 40) : kW;
         }},
        {"horizontal rectangle under a mirroring transform",
         {XFormRecord(emf::kSetWorldTransform, -1, 0, 0, 1, 100, 0),
          GradientRecord(kGradientFillRectH, {{{10, 10}, red}, {{90, 50}, blue}}, {0, 1})},
         [&](int x, int y) {
             // The transform sends x to 100 - x, so red moves to device x 90 and blue to x 10; the
             // box maps onto itself.
             return inBox(x, y, 10, 10, 90, 50) ? Mix(red, blue, (90 - x - 0.5) / 80) : kW;
         }},
        {"triangle",
         {GradientRecord(kGradientFillTriangle,
                         {{{10, 10}, red}, {{90, 10}, green}, {{10, 90}, blue}, {{0, 0}, black}},
                         {0, 1, 2, 0, 1, 9})},  // the second names a missing vertex
         [&](int x, int y) -> ColorRef {
             // g and b are the weights of the green vertex (90,10) and the blue vertex (10,90) at
             // the pixel centre; red takes the remainder.
             const double g = (x + 0.5 - 10) / 80, b = (y + 0.5 - 10) / 80;
             // A pixel whose weights sum to within 0.02 of 1, that is within 1.6 in x + y of the
             // slanted edge, may go either way.
             if (std::abs(g + b - 1) < 0.02) return kAny;  // on the slanted edge
             // Only the first triangle is expected: the second one names vertex 9 of four, and the
             // black fourth vertex never shows.
             if (x < 10 || y < 10 || g + b > 1) return kW;
             return Rgb(static_cast<int>(255 * (1 - g - b)), static_cast<int>(255 * g),
                        static_cast<int>(255 * b));
         }},
        {"24-bit pattern", pattern(PatternRecord(emf::kCreateDibPatternBrushPt, 1, 4, 2, 24, {},
                                                 tileColours)),
         tiled(tile), shifted},
        {"8-bit pattern", pattern(PatternRecord(emf::kCreateDibPatternBrushPt, 1, 4, 2, 8, tile,
                                                tileIndexes)),
         tiled(tile), shifted},
        {"1-bit pattern with its colour table",
         pattern(PatternRecord(emf::kCreateDibPatternBrushPt, 1, 4, 2, 1, {red, blue}, checker)),
         tiled({blue, red, blue, red, red, blue, red, blue}), shifted},
        {"monochrome brush in the text and background colours",
         pattern(PatternRecord(emf::kCreateMonoBrush, 1, 4, 2, 1, {black, kW}, checker),
                 {RecordBytes(emf::kSetTextColor).U32(green).End(),
                  RecordBytes(emf::kSetBkColor).U32(yellow).End()}),
         tiled({yellow, green, yellow, green, green, yellow, green, yellow}), shifted},
        // A brush origin the picture sets is a point of its own device space: (2, 0) of the
        // picture lands on (5, 5) of the image, and the tiles start there.
        {"pattern from the picture's brush origin",
         pattern(PatternRecord(emf::kCreateDibPatternBrushPt, 1, 4, 2, 24, {}, tileColours),
                 {RecordBytes(emf::kSetBrushOrgEx).Words({2, 0}).End()}),
         [&](int x, int y) -> ColorRef {
             // Tile columns and rows count from the origin (5,5), so x = 13 gives column (13 - 5)
             // % 4 = 0. Pixels left of or above the origin never get here, so the remainders are
             // never negative.
             if (!inBox(x, y, 13, 15, 103, 105)) return kW;
             return tile[static_cast<size_t>(((y - 5) % 2) * 4 + (x - 5) % 4)];
         },
         shifted},
        {"hatch from the picture's brush origin",
         {RecordBytes(emf::kCreateBrushIndirect).Words({1, kBsHatched, 0, kHsCross}).End(),
          RecordBytes(emf::kSetBrushOrgEx).Words({2, 3}).End(), StockRecord(kNullPen),
          SelectRecord(1), RectangleRecord(10, 10, 101, 101)},
         [&](int x, int y) -> ColorRef {
             if (!inBox(x, y, 13, 15, 103, 105)) return kW;
             // The brush origin (2,3) lands on (5,8), so the cross lines run at x = 5 + 8k and y =
             // 8 + 8k.
             return (x - 5) % 8 == 0 || (y - 8) % 8 == 0 ? black : kW;
         },
         shifted},
    };
    // Wide pens stroking a line through y = 30 of the picture, [10, 90] long, with their
    // brush: the hatch or the tile shows in the stroke, tiled from the device origin as fills are.
    auto stroke = [](std::vector<std::vector<uint8_t>> before) {
        // Selects the pen in slot 1 and draws (10,30)-(90,30). Flat ends keep the stroke to x
        // 10..90 and the width of 20 spans y 20..40, which is device (13,25)-(93,45) after the
        // shift.
        before.push_back(SelectRecord(1));
        before.push_back(RecordBytes(emf::kMoveToEx).Words({10, 30}).End());
        before.push_back(RecordBytes(emf::kLineTo).Words({90, 30}).End());
        return before;
    };
    auto stroked = [&](std::function<ColorRef(int x, int y)> brushColour) {
        return [&, brushColour](int x, int y) -> ColorRef {
            // Inside the stroke the brush colour is checked; a margin around its edges may go
            // either way; anything further out must be white.
            if (inBox(x, y, 15, 27, 92, 44)) return brushColour(x, y);
            return inBox(x, y, 11, 23, 95, 48) ? kAny : kW;
        };
    };
    const std::vector<uint8_t> colourTile =
        PatternRecord(emf::kCreateDibPatternBrushPt, 1, 4, 2, 24, {}, tileColours);
    const std::vector<uint8_t> checkerTile =
        PatternRecord(emf::kCreateMonoBrush, 1, 4, 2, 1, {black, kW}, checker);
    // The cross hatch with a transparent background draws red lines where x or y is a multiple of
    // 8 and leaves the gaps white. The forward diagonal draws blue lines where x and y agree
    // modulo 8, over an opaque yellow background.
    const ShadeCase penCases[] = {
        {"hatched pen, transparent",
         stroke({RecordBytes(emf::kSetBkMode).U32(kTransparent).End(),
                 BrushPenRecord(1, 20, kBsHatched, red, kHsCross)}),
         stroked([&](int x, int y) { return x % 8 == 0 || y % 8 == 0 ? red : kW; }), shifted},
        {"hatched pen, opaque: the gaps in the background colour",
         stroke({RecordBytes(emf::kSetBkColor).U32(yellow).End(),
                 BrushPenRecord(1, 20, kBsHatched, blue, kHsFDiagonal)}),
         stroked([&](int x, int y) { return x % 8 == y % 8 ? blue : yellow; }), shifted},
        {"pattern pen with its tile after the pen",
         stroke({BrushPenRecord(1, 20, kBsDibPatternPt, 0, 0, colourTile)}),
         stroked([&](int x, int y) { return tile[static_cast<size_t>((y % 2) * 4 + x % 4)]; }),
         shifted},
        {"pattern pen from the picture's brush origin",
         stroke({RecordBytes(emf::kSetBrushOrgEx).Words({2, 0}).End(),
                 BrushPenRecord(1, 20, kBsDibPatternPt, 0, 0, colourTile)}),
         stroked([&](int x, int y) {
             // The picture's brush origin (2,0) is device (5,5), as for the pattern fill.
             return tile[static_cast<size_t>(((y - 5) % 2) * 4 + (x - 5) % 4)];
         }),
         shifted},
        {"monochrome pattern pen in the text and background colours",
         stroke({RecordBytes(emf::kSetTextColor).U32(green).End(),
                 RecordBytes(emf::kSetBkColor).U32(yellow).End(),
                 BrushPenRecord(1, 20, kBsPattern, 0, 0, checkerTile)}),
         stroked([&](int x, int y) {
             // A 1 bit takes the background colour, yellow, and a 0 bit the text colour, green,
             // whatever the record's colour table holds.
             return checker[static_cast<size_t>((y % 2) * 4 + x % 4)] ? yellow : green;
         }),
         shifted},
    };
    // Pointers let both arrays run through one loop without copying the cases.
    std::vector<const ShadeCase*> all;
    for (const ShadeCase& c : cases) all.push_back(&c);
    for (const ShadeCase& c : penCases) all.push_back(&c);
    for (const ShadeCase* pc : all) {
        const ShadeCase& c = *pc;
        SCOPED_TRACE(c.name);
        EmfBuilder b;
        for (const auto& r : c.records) b.Add(r);
        const EmfImage picture = Parsed(b.Bytes());
        RasterDC direct(110, 110, false);
        ASSERT_TRUE(PlayEnhMetaFile(direct, picture, c.dest));
        EmfRecorder recorder(Rect{0, 0, 2910, 2910});  // 110 pixels
        // The same picture is played into a recording, and the recording is replayed 1:1 into 110
        // pixels. Both results must show the expected colours.
        ASSERT_TRUE(PlayEnhMetaFile(recorder, picture, c.dest));
        RasterDC replayed(110, 110, false);
        ASSERT_TRUE(PlayEnhMetaFile(replayed, recorder.Finish(), {0, 0, 110, 110}));
        for (const QImage& out : {direct.Image().copy(), replayed.Image().copy()}) {
            int wrong = 0;
            // Every third pixel in each direction is sampled, 37 x 37 per image.
            for (int y = 0; y < 110; y += 3) {
                for (int x = 0; x < 110; x += 3) {
                    const ColorRef want = c.expected(x, y);
                    if (want == kAny) continue;
                    const QRgb got = out.pixel(x, y);
                    // The largest channel difference must be at most 6 for the pixel to count as
                    // right.
                    const int diff = std::max({std::abs(qRed(got) - RedOf(want)),
                                               std::abs(qGreen(got) - GreenOf(want)),
                                               std::abs(qBlue(got) - BlueOf(want))});
                    if (diff > 6) {
                        // Only the first three wrong pixels are reported one by one.
                        if (wrong++ < 3)
                            ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                                          << (got & 0xFFFFFF) << ", GDI gives " << want;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << test::SaveForInspection(out, QString("shade-") + c.name).toStdString();
        }
    }
}

TEST(EmfPlayer, BitmapsKeepTheirOrientation) {
    // 2x2 pixels, top row red and green, bottom row blue and black, stretched to 100x100.
    EmfBuilder b;
    b.Add(test::StretchDibRecord({0, 0, 100, 100}, 2, 2,
                                 {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(0, 0, 0)}));
    QImage out = Play(b.Bytes());
    EXPECT_EQ(out.pixel(25, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(out.pixel(75, 25) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(out.pixel(25, 75) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(out.pixel(75, 75) & 0xFFFFFF, 0x000000u);

    // A top-down 1-bit bitmap with a colour table: red and blue in a checkerboard.
    RecordBytes mono(emf::kStretchDiBits);
    // Bounds (0,0)-(99,99), destination (0,0), and source (0,0) of 2 x 2. The bitmap info at byte
    // 80 is 48 bytes: a 40-byte header plus two colours. The bits are at 128 = 80 + 48 and take 8
    // bytes: two rows of 4.
    mono.Words({0, 0, 99, 99, 0, 0, 0, 0, 2, 2}).U32(80).U32(48).U32(128).U32(8);
    // Usage 0 and a plain source copy, stretched to 100 x 100.
    mono.U32(0).U32(kRopSrcCopy).Words({100, 100});
    // A height of -2 makes the bitmap top-down; 1 bit per pixel, no compression, 8 bytes of image
    // and two colours used.
    mono.U32(40).I32(2).I32(-2).U16(1).U16(1).U32(0).U32(8).Words({0, 0, 2, 0});
    mono.U32(0x00FF0000).U32(0x000000FF);  // index 0 red, index 1 blue
    mono.U32(0x40).U32(0x80);              // rows 01 and 10
    EmfBuilder monoPicture;
    monoPicture.Add(std::move(mono));
    QImage checker = Play(monoPicture.Bytes());
    EXPECT_EQ(checker.pixel(25, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(checker.pixel(75, 25) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(checker.pixel(25, 75) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(checker.pixel(75, 75) & 0xFFFFFF, 0xFF0000u);

    // A blit without a source paints with the brush or inverts.
    EmfBuilder pat = FillBuilder();
    // Destination (10,10) of 30 x 30 with a pattern-copy operation, source origin (0,0) and an
    // identity source transform. The background colour, usage and every source offset and size are
    // zero, so there is no source bitmap.
    pat.Add(RecordBytes(emf::kBitBlt)
                .Words({0, 0, 0, 0, 10, 10, 30, 30})
                .U32(kRopPatCopy)
                .Words({0, 0})
                .F32(1).F32(0).F32(0).F32(1).F32(0).F32(0)
                .Words({0, 0, 0, 0, 0, 0})
                .End());
    ExpectBlackBox(Play(pat.Bytes()), QRect(10, 10, 30, 30), "pattern blit");
}

TEST(EmfPlayer, PlayingIntoARecordingGivesASoundPicture) {
    EmfBuilder b = FillBuilder();
    // A saved level holds a red brush, a doubling transform and a clip, and it is restored before
    // the blue line is drawn.
    b.Add(emf::kSaveDc, {});
    b.Add(SolidBrushRecord(1, Rgb(255, 0, 0))).Add(SelectRecord(1));
    b.Add(XFormRecord(emf::kSetWorldTransform, 2, 0, 0, 2, 0, 0));
    b.Add(ClipRegionRecord({{0, 0, 60, 100}}, kRgnCopy));
    // Doubled, this rectangle covers picture (0,0)-(100,50), and the clip (0,0)-(60,100) trims it
    // to (0,0)-(60,50).
    b.Add(RectangleRecord(0, 0, 50, 25));
    b.Add(emf::kRestoreDc, {-1});
    b.Add(test::PenRecord(2, kPsSolid, 3, Rgb(0, 0, 255))).Add(SelectRecord(2));
    b.Add(emf::kMoveToEx, {10, 90}).Add(emf::kLineTo, {90, 90});
    const EmfImage picture = Parsed(b.Bytes());

    EmfRecorder recorder(Rect{0, 0, 2646, 2646});
    // The recorder's caller selects a gray brush; the picture must not change what later records
    // draw with.
    recorder.SelectObject(GetStockObject(kGrayBrush));
    ASSERT_TRUE(PlayEnhMetaFile(recorder, picture, {0, 0, 100, 100}));
    recorder.Rectangle(0, 0, 10, 10);  // after playback: the caller's gray brush again
    EmfImage recorded = recorder.Finish();
    std::string why;
    // The recorded bytes must parse on their own as a complete picture.
    auto reparsed = ParseEmf(recorded.bytes, &why);
    ASSERT_TRUE(reparsed.has_value()) << why;

    // The direct raster goes through the same caller steps, for comparison.
    RasterDC direct(100, 100, false);
    direct.SelectObject(GetStockObject(kGrayBrush));
    ASSERT_TRUE(PlayEnhMetaFile(direct, picture, {0, 0, 100, 100}));
    direct.Rectangle(0, 0, 10, 10);
    RasterDC replayed(100, 100, false);
    const EmfHeader& h = reparsed->header;
    // The frame is converted from hundredths of a millimetre to pixels at 96 per inch, so a frame
    // of 2646 rounds to 100.
    const int w = static_cast<int>(std::lround((h.frame.right - h.frame.left) * 96 / 2540.0));
    const int hgt = static_cast<int>(std::lround((h.frame.bottom - h.frame.top) * 96 / 2540.0));
    ASSERT_TRUE(PlayEnhMetaFile(replayed, *reparsed, {0, 0, w, hgt}));
    // At most 20 pixels may be left unmatched between direct and replayed output.
    EXPECT_LE(test::CountUnmatched(direct.Image(), replayed.Image(), 40, 1), 20)
        << test::SaveForInspection(replayed.Image(), "played-into-recording").toStdString();
}

TEST(EmfPlayer, RecordedGoldenPicturesPlay) {
    // Every .emf file in the test data's emf directory, taken in name order.
    QDir dir(QStringLiteral(ORV_TESTDATA "/emf"));
    for (const QString& name : dir.entryList({"*.emf"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray data = f.readAll();
        std::string why;
        auto image = ParseEmf(std::vector<uint8_t>(data.begin(), data.end()), &why);
        ASSERT_TRUE(image.has_value()) << name.toStdString() << ": " << why;
        RasterDC dc(200, 200);
        EXPECT_TRUE(PlayEnhMetaFile(dc, *image, {0, 0, 200, 200})) << name.toStdString();
        // Some white must remain, and not every pixel may be white: the picture drew something and
        // did not cover everything.
        EXPECT_GT(test::CountColor(dc.Image(), kWhite), 0) << name.toStdString();
        EXPECT_LT(test::CountColor(dc.Image(), kWhite), 200 * 200) << name.toStdString();
    }
}

TEST(EnhMetaFile, HandleTableKeepsPictures) {
    EmfBuilder b = FillBuilder();
    b.Add(RectangleRecord(0, 0, 10, 10));
    // The picture holds a header, two stock selections, a rectangle and the end record, which are
    // the five records checked below.
    std::vector<uint8_t> bytes = b.Bytes();
    const size_t before = LiveMetaFileCount();

    // Spare bytes after the stated size (clipboard padding) are not part of the picture.
    std::vector<uint8_t> padded = bytes;
    // Seven spare zero bytes beyond the size the header states.
    padded.insert(padded.end(), {0, 0, 0, 0, 0, 0, 0});
    MetaHandle h = SetEnhMetaFileBits(padded.data(), padded.size());
    ASSERT_NE(h, 0u);
    // Only the stated size is kept, so the padding is dropped.
    EXPECT_EQ(GetEnhMetaFileSize(h), bytes.size());
    EXPECT_EQ(GetEnhMetaFileBits(h), bytes);
    auto header = GetEnhMetaFileHeader(h);
    ASSERT_TRUE(header.has_value());
    // The default frame is 0..1000 hundredths of a millimetre, 10 mm, on a device of 1000 pixels
    // for 100 mm. The micrometre size is the millimetre size times 1000.
    EXPECT_EQ(header->frame, (Rect{0, 0, 1000, 1000}));
    EXPECT_EQ(header->device, (Size{1000, 1000}));
    EXPECT_EQ(header->millimetres, (Size{100, 100}));
    EXPECT_EQ(header->micrometres, (Size{100000, 100000}));
    EXPECT_EQ(header->records, 5u);
    EXPECT_EQ(header->handles, 8u);

    // A copy is a second picture with its own handle, and both count as live.
    MetaHandle copy = CopyEnhMetaFile(h);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, h);
    EXPECT_EQ(LiveMetaFileCount(), before + 2);
    EXPECT_TRUE(DeleteEnhMetaFile(h));
    // A second delete of the same handle fails.
    EXPECT_FALSE(DeleteEnhMetaFile(h));
    EXPECT_EQ(GetEnhMetaFileBits(copy), bytes);
    RasterDC dc(100, 100, false);
    EXPECT_TRUE(PlayEnhMetaFile(dc, copy, {0, 0, 100, 100}));
    // Playback through the deleted handle fails.
    EXPECT_FALSE(PlayEnhMetaFile(dc, h, {0, 0, 100, 100}));
    EXPECT_TRUE(DeleteEnhMetaFile(copy));
    EXPECT_EQ(LiveMetaFileCount(), before);

    // No picture and unknown handles do nothing.
    EXPECT_EQ(SetEnhMetaFileBits(bytes.data(), 40), 0u);
    EXPECT_EQ(SetEnhMetaFileBits(nullptr, 0), 0u);
    EXPECT_EQ(CopyEnhMetaFile(0), 0u);
    // h was deleted above, so it now counts as an unknown handle.
    EXPECT_EQ(GetEnhMetaFileSize(h), 0u);
    EXPECT_TRUE(GetEnhMetaFileBits(0).empty());
    EXPECT_FALSE(GetEnhMetaFileHeader(h).has_value());
    EXPECT_FALSE(DeleteEnhMetaFile(0));
    EXPECT_EQ(AddEnhMetaFile(EmfImage{}), 0u);
}

TEST(EnhMetaFile, HeaderExtensionsAreReadOnlyWhenPresent) {
    // The default picture has a 108-byte header: the 88-byte base plus 20 bytes of extension
    // fields.
    std::vector<uint8_t> full = EmfBuilder().Bytes();
    // The same picture with the 88-byte base header: drop the 20 extension bytes.
    std::vector<uint8_t> base(full.begin(), full.begin() + 88);
    base.insert(base.end(), full.begin() + 108, full.end());
    auto put = [&](size_t at, uint32_t v) { std::memcpy(base.data() + at, &v, 4); };
    // Byte 4 is the header record's size and byte 48 the picture's total size; both shrink by 20.
    put(4, 88);
    put(48, static_cast<uint32_t>(base.size()));
    auto image = ParseEmf(base);
    ASSERT_TRUE(image.has_value());
    // Without the extension bytes the micrometre size reads as zero, while the device size from
    // the base header is still read.
    EXPECT_EQ(image->header.micrometres, (Size{0, 0}));
    EXPECT_EQ(image->header.device, (Size{1000, 1000}));

    // A description straight after the base header means the extension fields are not
    // there, whatever the bytes at their place hold.
    std::vector<uint8_t> described(full.begin(), full.begin() + 108);
    // Resized to 120, the header record gains 12 zero bytes. The description at byte 88 covers the
    // place where the extension fields would be.
    described.resize(120, 0);
    auto set = [&](size_t at, uint32_t v) { std::memcpy(described.data() + at, &v, 4); };
    set(4, 120);
    set(60, 5);   // five characters
    set(64, 88);  // right after the base header
    // The records follow the enlarged header, and byte 48 is then set to the new total.
    described.insert(described.end(), full.begin() + 108, full.end());
    set(48, static_cast<uint32_t>(described.size()));
    auto withText = ParseEmf(described);
    ASSERT_TRUE(withText.has_value());
    EXPECT_EQ(withText->header.descriptionChars, 5u);
    // The micrometre size reads as zero, although the bytes in its place still hold the full
    // header's values.
    EXPECT_EQ(withText->header.micrometres, (Size{0, 0}));
}

// A STRETCHDIBITS record of a 2 x 2 bitmap into (0, 0, 100, 100): its header (with colour table
// or masks) and pixel bytes as given, the source part at (xSrc, 0) of cxSrc x 2.
std::vector<uint8_t> DibRecord(std::vector<uint8_t> info, std::vector<uint8_t> bits, uint32_t usage = 0,
                               int32_t cxSrc = 2, int32_t xSrc = 0) {
    RecordBytes r(emf::kStretchDiBits);
    const uint32_t infoSize = static_cast<uint32_t>(info.size());
    // Bounds (0,0)-(99,99), destination (0,0), and the source part at (xSrc,0) of cxSrc x 2.
    r.Words({0, 0, 99, 99, 0, 0, xSrc, 0, cxSrc, 2});
    // The bitmap info starts at byte 80, where the fixed fields end, and the bits follow right
    // after it.
    r.U32(80).U32(infoSize).U32(80 + infoSize).U32(static_cast<uint32_t>(bits.size()));
    // usage says how the colour table is read; the copy is stretched to 100 x 100.
    r.U32(usage).U32(kRopSrcCopy).Words({100, 100});
    for (uint8_t b : info) r.U8(b);
    for (uint8_t b : bits) r.U8(b);
    return r.End();
}

// A BITMAPINFOHEADER of a 2 x `height` bitmap, then `extra` (colour table or masks).
std::vector<uint8_t> DibInfo(int32_t height, uint16_t bitCount, uint32_t compression,
                             std::initializer_list<uint32_t> extra = {}) {
    // A record writer of type 0, used only as a byte buffer.
    RecordBytes h(0);
    // Header size 40, width 2 and one plane. The image size is 0, and the resolutions and colour
    // counts are all 0.
    h.U32(40).I32(2).I32(height).U16(1).U16(bitCount).U32(compression).U32(0).Words({0, 0, 0, 0});
    for (uint32_t v : extra) h.U32(v);
    std::vector<uint8_t> bytes = h.End();
    return std::vector<uint8_t>(bytes.begin() + 8, bytes.end());  // without type and size
}

std::vector<uint8_t> Slice(const test::EmfRecord& r, size_t at, size_t size) {
    // Out-of-range offsets give an empty vector, so a bad offset compares unequal instead of
    // reading past the record.
    if (at + size > r.data.size()) return {};
    return std::vector<uint8_t>(r.data.begin() + static_cast<long>(at), r.data.begin() + static_cast<long>(at + size));
}

// The everyday 32-bit bitmap: blue, green, red, then a spare byte that is no alpha, whatever it
// holds. Every channel distinct, so that a swapped or shifted one shows.
TEST(EmfPlayer, ThirtyTwoBitPixelsKeepTheirChannelsAndIgnoreTheSpareByte) {
    EmfBuilder b;
    // The bitmap is bottom-up, so the first four bytes are the bottom-left pixel: blue 12, green
    // 34, red 56.
    b.Add(DibRecord(DibInfo(2, 32, 0), {0x12, 0x34, 0x56, 0x9A, 0xAB, 0xCD, 0xEF, 0x00,     // bottom row
                                        0x01, 0x80, 0xFE, 0xFF, 0x77, 0x00, 0x33, 0x55}));  // top row
    const QImage out = Play(b.Bytes());
    // The top-left pixel is 01 80 FE FF: red FE, green 80, blue 01.
    EXPECT_EQ(out.pixel(25, 25), 0xFFFE8001u);
    EXPECT_EQ(out.pixel(75, 25), 0xFF330077u);
    EXPECT_EQ(out.pixel(25, 75), 0xFF563412u);
    // The spare 00 does not make this pixel transparent: alpha stays FF.
    EXPECT_EQ(out.pixel(75, 75), 0xFFEFCDABu);
}

TEST(EmfPlayer, PlayingIntoARecordingKeepsBitmapsAsStored) {
    // Small bitmaps of a few colours in the encodings pictures use.
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
        bool kept;  // stored as it came; otherwise decoded and stored as 32-bit pixels
    };
    // Usage 1 in the palette case, and in the last case xSrc 1 with width 2, which asks for
    // columns 1 and 2 of a 2-wide bitmap. These are the two cases the recorder decodes.
    const Case cases[] = {
        {"24-bit, bottom-up",
         test::StretchDibRecord({0, 0, 100, 100}, 2, 2, {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 255, 255)}),
         true},
        {"1-bit, top-down, with a colour table",
         DibRecord(DibInfo(-2, 1, 0, {0x00FF0000, 0x000000FF}), {0x40, 0, 0, 0, 0x80, 0, 0, 0}), true},
        {"16-bit, 5-6-5 masks",
         DibRecord(DibInfo(2, 16, 3, {0xF800, 0x07E0, 0x001F}), {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}),
         true},
        {"32-bit, bottom-up",
         DibRecord(DibInfo(2, 32, 0), {0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}), true},
        {"indexes into a palette",
         DibRecord(DibInfo(-2, 1, 0, {0x00FF0000, 0x000000FF}), {0x40, 0, 0, 0, 0x80, 0, 0, 0}, 1), false},
        {"a part reaching past the bitmap",
         DibRecord(DibInfo(2, 32, 0), {0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}, 0, 2, 1),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfBuilder b;
        b.Add(std::vector<uint8_t>(c.record));
        const EmfImage picture = Parsed(b.Bytes());
        EmfRecorder recorder(Rect{0, 0, 2646, 2646});
        // Playing into the recording must succeed for every encoding.
        ASSERT_TRUE(PlayEnhMetaFile(recorder, picture, {0, 0, 100, 100}));
        const EmfImage recorded = recorder.Finish();

        // Exactly one blit must come out of the recording.
        const std::vector<test::EmfRecord> blits = test::OfType(test::Records(recorded), emf::kStretchDiBits);
        ASSERT_EQ(blits.size(), 1u);
        const test::EmfRecord& ours = blits[0];
        const test::EmfRecord theirs{emf::kStretchDiBits, c.record};
        // Counting from the record's start, type and size included, byte 48 holds the bitmap info
        // offset, 52 its size, 56 the offset of the bits and 60 their size.
        const std::vector<uint8_t> info = Slice(ours, ours.U32(48), ours.U32(52));
        const std::vector<uint8_t> bits = Slice(ours, ours.U32(56), ours.U32(60));
        if (c.kept) {
            EXPECT_EQ(info, Slice(theirs, theirs.U32(48), theirs.U32(52)));
            EXPECT_EQ(bits, Slice(theirs, theirs.U32(56), theirs.U32(60)));
            EXPECT_EQ(ours.U32(64), theirs.U32(64));  // what the colour table holds
        } else {
            // Bits per pixel sit 14 bytes into the bitmap info, after its size, width, height and
            // planes; the recorded info is read at byte 80.
            EXPECT_EQ(ours.Byte(80 + 14), 32);  // bits per pixel
        }
        // Either way the new picture draws what the bitmap draws.
        const QImage direct = Play(b.Bytes());
        const QImage replayed = Play(recorded.bytes);
        // The whole raster must be exactly equal.
        EXPECT_EQ(direct, replayed) << test::SaveForInspection(replayed, QString("kept-") + c.name).toStdString();
    }
}

}  // namespace
}  // namespace plat
