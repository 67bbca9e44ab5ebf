/*
 * Tests mGraphics against two kinds of context. An EmfRecorder's finished bytes are parsed into
 * records and checked field by field, while a RasterDC's pixels and live GDI object count are read
 * directly. The font tests check the LOGFONTW fields written and that setting a new font frees the
 * old one. The grid tests cover ordinary, edge, empty, non-positive and very large ranges. The
 * handle tests check the icons, their centred placement, and how they are recorded.
 */
#include "figure/shapes/FigureGraphics.h"

#include "platform/EmfFormat.h"
#include "platform/EmfRecorder.h"
#include "platform/tests/EmfRecordReader.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace figure {
namespace {

using plat::test::EmfRecord;
using plat::test::OfType;
using plat::test::Records;

// These are the raster operation codes expected in the recorded blits: the first blit ANDs and the
// second paints with OR.
constexpr uint32_t kRopSrcAnd = 0x008800C6;
constexpr uint32_t kRopSrcPaint = 0x00EE0086;

TEST(FigureGraphics, SetFontRecordsTheFieldsOfATrueTypeFont) {
    plat::EmfRecorder rec;
    mGraphics::SetFont(rec, "Arial", -13, 700, true);
    std::vector<EmfRecord> fonts =
        OfType(Records(rec.Finish().bytes), plat::emf::kExtCreateFontIndirectW);
    ASSERT_EQ(fonts.size(), 1u);
    const EmfRecord& f = fonts[0];
    // LOGFONTW after the type, size and object index.
    EXPECT_EQ(static_cast<int32_t>(f.U32(12)), -13);  // height
    EXPECT_EQ(f.U32(16), 0u);                         // width
    EXPECT_EQ(f.U32(20), 0u);                         // escapement
    EXPECT_EQ(f.U32(24), 0u);                         // orientation
    EXPECT_EQ(f.U32(28), 700u);                       // weight
    ASSERT_GE(f.data.size(), 48u);
    // Bytes 32 to 39 hold the eight single-byte LOGFONTW fields.
    const std::vector<uint8_t> flags(f.data.begin() + 32, f.data.begin() + 40);
    // italic, underline, strike-out, charset, output and clipping precision, quality, family
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 0, 1, 7, 16, 2, 4}));
    // The face name starts at offset 40 in UTF-16, so its first four bytes hold 'A' in the low
    // half and 'r' in the high half.
    EXPECT_EQ(f.U32(40), 'A' | ('r' << 16));
}

TEST(FigureGraphics, SetFontKeepsOnlyTheLastFontAlive) {
    plat::RasterDC dc(20, 20);
    mGraphics::SetFont(dc, "Times New Roman", -10, 400, false);
    // The live GDI object count must be the same after the second font as after the first, and the
    // first handle must no longer name an object. Together these show that SetFont deletes the
    // font it replaces.
    const size_t live = plat::LiveObjectCount();
    const plat::GdiHandle first = mGraphics::CurrentFont();
    mGraphics::SetFont(dc, "Courier New", -12, 400, true);
    EXPECT_EQ(plat::LiveObjectCount(), live);
    EXPECT_EQ(plat::KindOf(first), plat::ObjectKind::None);
    EXPECT_EQ(dc.CurrentFontHandle(), mGraphics::CurrentFont());
    EXPECT_EQ(dc.Font().faceName, "Courier New");
    EXPECT_EQ(dc.Font().height, -12);
    EXPECT_TRUE(dc.Font().italic);
}

// Line records (MoveToEx, LineTo) as (x1, y1, x2, y2).
std::vector<std::vector<int32_t>> RecordedLines(plat::EmfRecorder& rec) {
    std::vector<std::vector<int32_t>> lines;
    for (const EmfRecord& r : Records(rec.Finish().bytes)) {
        // Offsets 8 and 12 of each record are read as a point. A MoveToEx opens a line and the
        // next LineTo completes it; a LineTo with no open start is ignored.
        const auto x = static_cast<int32_t>(r.U32(8)), y = static_cast<int32_t>(r.U32(12));
        if (r.type == plat::emf::kMoveToEx) lines.push_back({x, y});
        if (r.type == plat::emf::kLineTo && !lines.empty() && lines.back().size() == 2) {
            lines.back().push_back(x);
            lines.back().push_back(y);
        }
    }
    return lines;
}

TEST(FigureGraphics, GridLinesRunFromTheFirstLineToTheLastStepThatFits) {
    struct Case {
        int32_t x1, y1, x2, y2, stepX, stepY;
        std::vector<std::vector<int32_t>> lines;
    };
    // In the first case, x runs from 10 to 30 in steps of 10, giving verticals at 10, 20 and 30
    // that span y 10 to 40. Steps of 15 in y then give horizontals at 10, 25 and 40, listed after
    // the verticals.
    const Case cases[] = {
        {10, 10, 30, 40, 10, 15,
         {{10, 10, 10, 40}, {20, 10, 20, 40}, {30, 10, 30, 40},
          {10, 10, 30, 10}, {10, 25, 30, 25}, {10, 40, 30, 40}}},
        // Steps that miss the far edge stop short of it.
        {0, 0, 25, 9, 10, 10, {{0, 0, 0, 9}, {10, 0, 10, 9}, {20, 0, 20, 9}, {0, 0, 25, 0}}},
        // A single node, and a grid whose far edge lies before its start.
        {5, 5, 5, 5, 3, 3, {{5, 5, 5, 5}, {5, 5, 5, 5}}},
        {5, 5, 4, 4, 1, 1, {}},
        // Steps that are not positive draw nothing in their direction instead of never ending.
        {0, 0, 20, 20, 0, 10, {{0, 0, 20, 0}, {0, 10, 20, 10}, {0, 20, 20, 20}}},
        {0, 0, 20, 20, 10, -1, {{0, 0, 0, 20}, {10, 0, 10, 20}, {20, 0, 20, 20}}},
        // Beyond 2^24 a single counter stops moving with small steps: the loop ends there.
        {16777214, 0, 16777300, 0, 1, 100000,
         {{16777214, 0, 16777214, 0}, {16777215, 0, 16777215, 0}, {16777216, 0, 16777216, 0},
          {16777214, 0, 16777300, 0}}},
    };
    for (const Case& c : cases) {
        plat::EmfRecorder rec;
        // The streamed values name a failing case by its x range and x step.
        mGraphics::DrawGridLines(rec, c.x1, c.y1, c.x2, c.y2, c.stepX, c.stepY);
        EXPECT_EQ(RecordedLines(rec), c.lines) << c.x1 << " " << c.x2 << " " << c.stepX;
    }
}

TEST(FigureGraphics, GridLinesAreDrawnWithTheCurrentPen) {
    plat::RasterDC dc(40, 40, false);
    // A 1-pixel blue pen and a 10-pixel grid from (5,5) to (25,25) put lines at 5, 15 and 25.
    // (15,12) lies on the middle vertical and (12,25) on the last horizontal. (12,12) is inside a
    // cell and (30,12) is past the grid, so both keep the white background.
    mGraphics::SetPen(dc, plat::kPsSolid, 1, plat::Rgb(0, 0, 255));
    mGraphics::DrawGridLines(dc, 5, 5, 25, 25, 10, 10);
    const QImage& image = dc.Image();
    EXPECT_EQ(image.pixel(15, 12), qRgb(0, 0, 255));  // on a vertical line
    EXPECT_EQ(image.pixel(12, 25), qRgb(0, 0, 255));  // on a horizontal line
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(30, 12), qRgb(255, 255, 255));
}

TEST(FigureGraphics, HandleIconsAreSixDistinctSmallPictures) {
    // Each icon must be 18 by 18, have more than 20 opaque pixels without being fully opaque, and
    // differ from every earlier icon. Numbers 0 and 7 must give null images.
    for (int i = 1; i <= mGraphics::kHandleIconCount; ++i) {
        const QImage icon = mGraphics::HandleIcon(i);
        ASSERT_EQ(icon.size(), QSize(18, 18)) << i;
        int opaque = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) opaque += qAlpha(icon.pixel(x, y)) != 0;
        EXPECT_GT(opaque, 20) << i;
        EXPECT_LT(opaque, 18 * 18) << i;  // transparent around the mark
        for (int j = 1; j < i; ++j) EXPECT_NE(icon, mGraphics::HandleIcon(j)) << i << " " << j;
    }
    EXPECT_TRUE(mGraphics::HandleIcon(0).isNull());
    EXPECT_TRUE(mGraphics::HandleIcon(7).isNull());
}

TEST(FigureGraphics, HandleIsCentredAndLeavesTheBackgroundAroundIt) {
    const QRgb background = qRgb(0, 200, 0);
    for (int i = 1; i <= mGraphics::kHandleIconCount; ++i) {
        plat::RasterDC dc(60, 60, false);
        const plat::GdiHandle brush = plat::CreateSolidBrush(plat::Rgb(0, 200, 0));
        dc.FillRect(plat::Rect{0, 0, 60, 60}, brush);
        plat::DeleteObject(brush);
        mGraphics::DrawHandle(dc, i, 30, 25);
        const QImage& image = dc.Image();
        const QImage icon = mGraphics::HandleIcon(i);
        int wrong = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                // An 18-by-18 icon centred on (30,25) covers x 21 to 38 and y 16 to 33, so ix and
                // iy index into the icon. Only the icon's opaque pixels may differ from the green
                // background.
                const int ix = x - 21, iy = y - 16;
                QRgb expected = background;
                if (ix >= 0 && iy >= 0 && ix < 18 && iy < 18 && qAlpha(icon.pixel(ix, iy)) != 0)
                    expected = icon.pixel(ix, iy) | 0xFF000000u;
                wrong += (image.pixel(x, y) | 0xFF000000u) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "icon " << i;
    }
}

TEST(FigureGraphics, HandleIsRecordedAsAMaskedBlitAndUnknownIconsDrawNothing) {
    plat::EmfRecorder rec;
    // Icons 0 and 7 must record nothing, so both blits come from icon 4 at (100,40). Its
    // destination corner is (91,31), 9 less than the centre on each axis, and its size is 18 by
    // 18.
    mGraphics::DrawHandle(rec, 0, 50, 50);
    mGraphics::DrawHandle(rec, 7, 50, 50);
    mGraphics::DrawHandle(rec, 4, 100, 40);
    std::vector<EmfRecord> blits = OfType(Records(rec.Finish().bytes), plat::emf::kStretchDiBits);
    ASSERT_EQ(blits.size(), 2u);
    for (const EmfRecord& b : blits) {
        EXPECT_EQ(b.U32(24), 91u);  // x - 9
        EXPECT_EQ(b.U32(28), 31u);  // y - 9
        EXPECT_EQ(b.U32(72), 18u);
        EXPECT_EQ(b.U32(76), 18u);
    }
    EXPECT_EQ(blits[0].U32(68), kRopSrcAnd);
    EXPECT_EQ(blits[1].U32(68), kRopSrcPaint);
}

}  // namespace
}  // namespace figure
