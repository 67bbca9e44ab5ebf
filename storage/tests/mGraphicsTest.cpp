/*
 * Tests the pen and brush helpers in mGraphics against two device contexts: an EMF recorder, whose
 * output is split into records and checked at fixed byte offsets, and a raster DC, whose pixels
 * are checked. The pen tests check which pen record each style produces and that replacing a pen
 * leaves no extra live object. The brush tests cover solid and cross-hatched fills and the
 * released state, in which the stock null brush is selected.
 */
#include "storage/mGraphics.h"

#include "platform/EmfFormat.h"
#include "platform/tests/EmfRecordReader.h"
#include "platform/EmfRecorder.h"
#include "platform/PainterDC.h"

#include <gtest/gtest.h>

namespace storage {
namespace {

using plat::test::EmfRecord;
using plat::test::OfType;
using plat::test::Records;

TEST(Graphics, StyledPensAreRecordedAsTheyShouldBe) {
    struct Case {
        int32_t style;
        int32_t width;
        plat::ColorRef color;
        uint32_t recordType;
        uint32_t recordedStyle;
    };
    // Style 0 gives a plain CreatePen record. Styles 1 and 4 give ExtCreatePen records, geometric
    // with dash and dash-dot-dot respectively.
    const Case cases[] = {
        {0, 3, plat::Rgb(255, 0, 0), plat::emf::kCreatePen, plat::kPsSolid},
        {1, 3, plat::Rgb(0, 0, 255), plat::emf::kExtCreatePen, plat::kPsGeometric | plat::kPsDash},
        {4, 2, 0, plat::emf::kExtCreatePen, plat::kPsGeometric | plat::kPsDashDotDot},
    };
    for (const Case& c : cases) {
        plat::EmfRecorder rec;
        mGraphics::SetStyledPen(rec, c.style, c.width, c.color);
        mGraphics::DrawLine(rec, 0, 0, 50, 0);
        std::vector<EmfRecord> pens = OfType(Records(rec.Finish().bytes), c.recordType);
        ASSERT_EQ(pens.size(), 1u) << c.style;
        // Each record begins with 8 bytes of type and size and then a 4-byte object index at 8, so
        // LOGPEN starts at 12. For EXTLOGPEN, the four fields at 12 to 27 push the style to 28.
        if (c.recordType == plat::emf::kCreatePen) {
            // LOGPEN: style, width (x of a point), colour after the object index.
            EXPECT_EQ(pens[0].U32(12), c.recordedStyle);
            EXPECT_EQ(pens[0].U32(16), static_cast<uint32_t>(c.width));
            EXPECT_EQ(pens[0].U32(24), c.color);
        } else {
            // EXTLOGPEN after the index and four offset/size fields: style, width, brush style, colour.
            EXPECT_EQ(pens[0].U32(28), c.recordedStyle) << c.style;
            EXPECT_EQ(pens[0].U32(32), static_cast<uint32_t>(c.width));
            EXPECT_EQ(pens[0].U32(36), plat::kBsSolid);
            EXPECT_EQ(pens[0].U32(40), c.color);
        }
    }
}

// After the second SetPen, the first handle no longer resolves. The live object count stays the
// same after SetStyledPen, so each call deletes the pen it replaces.
TEST(Graphics, OnlyOnePenIsAliveAfterEachCall) {
    plat::EmfRecorder rec;
    mGraphics::SetPen(rec, plat::kPsSolid, 1, 0);
    const plat::GdiHandle first = mGraphics::CurrentPen();
    const size_t alive = plat::LiveObjectCount();
    mGraphics::SetPen(rec, plat::kPsDot, 1, plat::Rgb(255, 0, 0));
    EXPECT_EQ(plat::LookupObject(first), nullptr);  // deleted once the second replaced it
    EXPECT_EQ(rec.CurrentPenHandle(), mGraphics::CurrentPen());
    mGraphics::SetStyledPen(rec, 1, 2, 0);
    EXPECT_EQ(plat::LiveObjectCount(), alive);
    EXPECT_EQ(plat::KindOf(mGraphics::CurrentPen()), plat::ObjectKind::Pen);
}

TEST(Graphics, BrushesFillSolidHatchedOrNotAtAll) {
    plat::RasterDC dc(60, 20, false);
    // With a null pen, only the brush can paint, so the middle rectangle stays white once the
    // brush is released.
    mGraphics::SetPen(dc, plat::kPsNull, 1, 0);
    mGraphics::SetBrush(dc, plat::Rgb(0, 0, 255), 1);
    dc.Rectangle(0, 0, 20, 20);
    mGraphics::ReleaseBrush(dc);
    dc.Rectangle(20, 0, 40, 20);  // outline only (and the pen is null): nothing
    mGraphics::SetBrush(dc, plat::Rgb(255, 0, 0), 6);  // cross hatch
    dc.Rectangle(40, 0, 60, 20);
    mGraphics::ReleaseBrush(dc);
    const QImage& img = dc.Image();
    EXPECT_EQ(img.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(30, 10), qRgb(255, 255, 255));
    // A cross hatch paints whole rows and columns of the 8-pixel pattern, with gaps between.
    int red = 0, white = 0;
    // The scan covers the 17 by 17 inside of the hatched rectangle, 289 pixels, and counts both
    // red and white to show lines with gaps between them.
    for (int y = 1; y < 18; ++y)
        for (int x = 41; x < 58; ++x) (img.pixel(x, y) == qRgb(255, 0, 0) ? red : white)++;
    EXPECT_GT(red, 30);
    EXPECT_GT(white, 150);
    // ReleaseBrush leaves the stock null brush selected.
    EXPECT_EQ(dc.CurrentBrushHandle(), plat::GetStockObject(plat::kNullBrush));
}

TEST(Graphics, CrossHatchIsRecordedAsHatchStyleFour) {
    plat::EmfRecorder rec;
    mGraphics::SetBrush(rec, plat::Rgb(0, 255, 0), 6);
    rec.Rectangle(0, 0, 10, 10);
    mGraphics::ReleaseBrush(rec);
    rec.Rectangle(0, 0, 10, 10);
    std::vector<EmfRecord> all = Records(rec.Finish().bytes);
    std::vector<EmfRecord> brushes = OfType(all, plat::emf::kCreateBrushIndirect);
    ASSERT_EQ(brushes.size(), 1u);
    // The LOGBRUSH after the object index holds style at 12, colour at 16 and hatch at 20.
    EXPECT_EQ(brushes[0].U32(12), plat::kBsHatched);
    EXPECT_EQ(brushes[0].U32(16), plat::Rgb(0, 255, 0));
    EXPECT_EQ(brushes[0].U32(20), plat::kHsCross);
    // The second rectangle is drawn after the stock hollow brush was selected.
    bool hollowSelected = false;
    // A stock object is selected by its index ORed with the stock flag, read from the first
    // parameter at offset 8.
    for (const EmfRecord& r : all)
        if (r.type == plat::emf::kSelectObject &&
            r.U32(8) == (plat::emf::kStockObjectFlag | plat::kNullBrush))
            hollowSelected = true;
    EXPECT_TRUE(hollowSelected);
}

}  // namespace
}  // namespace storage
