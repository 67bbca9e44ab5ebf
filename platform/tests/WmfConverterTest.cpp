// Windows metafiles converted into enhanced metafiles: a small placeable picture plays with
// its shapes, colours and frame; a plain one takes its window as frame; broken files are refused.
#include "platform/EmfPlayer.h"
#include "platform/PainterDC.h"
#include "platform/tests/TestImages.h"
#include "platform/WmfConverter.h"
#include "platform/tests/WmfTestBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace plat {
namespace {

using test::WmfBuilder;

// A red square in the left half, a blue ellipse in the right half (the second brush reuses the
// first one's slot), a caption, in a 1 x 0.5 inch box of 1000 units per inch.
WmfBuilder SamplePicture() {
    WmfBuilder b;
    b.Rec(0x020B, {0, 0})                      // SETWINDOWORG
        .Rec(0x020C, {500, 1000})              // SETWINDOWEXT (y, x)
        .Rec(0x0103, {1})                      // SETMAPMODE text: ignored for a framed picture
        .Rec(0x02FC, {0, 0x00FF, 0x0000, 0})   // CREATEBRUSHINDIRECT solid red -> slot 0
        .Rec(0x012D, {0})                      // SELECTOBJECT
        .Rec(0x02FA, {5, 0, 0, 0, 0})          // CREATEPENINDIRECT null pen -> slot 1
        .Rec(0x012D, {1})
        .Rec(0x041B, {500, 500, 0, 0})         // RECTANGLE bottom, right, top, left
        .Rec(0x01F0, {0})                      // DELETEOBJECT slot 0
        .Rec(0x02FC, {0, 0x0000, 0x00FF, 0})   // blue -> slot 0 again
        .Rec(0x012D, {0})
        .Rec(0x012D, {300})                    // an index beyond the table is skipped
        .Rec(0x0418, {400, 900, 100, 600})     // ELLIPSE
        .Rec(0x0209, {0x0000, 0x0000})         // SETTEXTCOLOR black
        .Rec(0x0102, {1})                      // SETBKMODE transparent
        .Rec(0x0521, {2, 'O' | ('k' << 8), 450, 20});  // TEXTOUT "Ok" at (20, 450)
    return b;
}

TEST(WmfConverter, PlaceablePictureKeepsItsFrameAndDrawsItsShapes) {
    const std::vector<uint8_t> wmf = SamplePicture().Build(true);
    ASSERT_TRUE(LooksLikeWmf(wmf));
    std::string why;
    const std::optional<EmfImage> emf = ConvertWmfToEmf(wmf, &why);
    ASSERT_TRUE(emf) << why;
    ASSERT_TRUE(ParseEmf(emf->bytes));
    EXPECT_EQ(emf->header.frame.right - emf->header.frame.left, 2540);
    EXPECT_EQ(emf->header.frame.bottom - emf->header.frame.top, 1270);

    RasterDC dc(96, 48, false);
    ASSERT_TRUE(PlayEnhMetaFile(dc, *emf, Rect{0, 0, 96, 48}));
    const QImage& image = dc.Image();
    EXPECT_EQ(image.pixel(20, 24) & 0xFFFFFF, 0xFF0000u);  // red square
    EXPECT_EQ(image.pixel(72, 24) & 0xFFFFFF, 0x0000FFu);  // blue ellipse centre
    EXPECT_EQ(image.pixel(94, 2) & 0xFFFFFF, 0xFFFFFFu);   // outside both
    EXPECT_EQ(image.pixel(55, 24) & 0xFFFFFF, 0xFFFFFFu);  // between them
}

TEST(WmfConverter, PlainMetafileIsFramedByItsWindowInTwips) {
    WmfBuilder b;
    b.Rec(0x020B, {0, 0}).Rec(0x020C, {720, 1440}).Rec(0x041B, {720, 720, 0, 0});
    const std::optional<EmfImage> emf = ConvertWmfToEmf(b.Build(false));
    ASSERT_TRUE(emf);
    EXPECT_EQ(emf->header.frame.right - emf->header.frame.left, 2540);
    EXPECT_EQ(emf->header.frame.bottom - emf->header.frame.top, 1270);
}

TEST(WmfConverter, BrokenFilesAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const auto good = SamplePicture();
    std::vector<Case> cases = {
        {"empty", {}},
        {"key only", {0xD7, 0xCD, 0xC6, 0x9A}},
        {"zero units per inch", good.Build(true, 1000, 500, 0)},
        {"empty bounding box", good.Build(true, 0, 500)},
        {"not a metafile", std::vector<uint8_t>(64, 0x41)},
        {"record size zero", WmfBuilder().Raw({0, 0, 0, 0, 0x1B, 0x04}).Build(true)},
        {"record beyond the end", WmfBuilder().Raw({0xFF, 0xFF, 0, 0, 0x1B, 0x04}).Build(true)},
        {"polyline count beyond its record", WmfBuilder().Rec(0x0325, {1000, 1, 1, 2, 2}).Build(true)},
        {"polygon without points", WmfBuilder().Rec(0x0324, {}).Build(true)},
        {"polypolygon counts beyond", WmfBuilder().Rec(0x0538, {2, 3, 60000, 1, 1}).Build(true)},
        {"polypolygon of too many polygons", WmfBuilder().Rec(0x0538, {40000}).Build(true)},
        {"text longer than its record", WmfBuilder().Rec(0x0521, {200, 0x4141, 0, 0}).Build(true)},
        {"negative text length", WmfBuilder().Rec(0x0521, {0x8000, 0, 0}).Build(true)},
        {"ext text beyond", WmfBuilder().Rec(0x0A32, {0, 0, 50, 0x0002, 0, 0}).Build(true)},
        {"short font", WmfBuilder().Rec(0x02FB, {12, 0, 0}).Build(true)},
        {"short pen", WmfBuilder().Rec(0x02FA, {0}).Build(true)},
        {"short rectangle", WmfBuilder().Rec(0x041B, {1, 2}).Build(true)},
        {"short arc", WmfBuilder().Rec(0x0817, {1, 2, 3, 4}).Build(true)},
    };
    // Every cut of a sound file misses its end record.
    const std::vector<uint8_t> whole = good.Build(true);
    for (size_t cut = 0; cut < whole.size(); cut += 3)
        cases.push_back({"truncated", std::vector<uint8_t>(whole.begin(), whole.begin() + cut)});
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ConvertWmfToEmf(c.bytes, &why)) << c.name << " (" << c.bytes.size() << " bytes)";
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(WmfConverter, DamagedBytesNeverCrash) {
    // Every byte of a sound file set to a few telling values: each result is either refused or
    // a sound picture.
    const std::vector<uint8_t> whole = SamplePicture().Build(true);
    for (size_t i = 0; i < whole.size(); ++i) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x01), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)}) {
            std::vector<uint8_t> damaged = whole;
            damaged[i] = value;
            if (const std::optional<EmfImage> emf = ConvertWmfToEmf(damaged)) {
                EXPECT_TRUE(ParseEmf(emf->bytes)) << i;
            }
        }
    }
}

TEST(WmfConverter, UnknownRecordsAndObjectsThatFindNoSlotAreSkipped) {
    WmfBuilder b;
    b.Rec(0x0940, {1, 2, 3, 4, 5, 6, 7, 8})  // a bitmap record: skipped
        .Rec(0x02FC, {0, 0, 0, 0})           // only slot
        .Rec(0x02FC, {0, 0, 0, 0})           // no free slot: dropped
        .Rec(0x012D, {1})
        .Rec(0x041B, {10, 10, 0, 0});
    EXPECT_TRUE(ConvertWmfToEmf(b.Build(true, 100, 100, 96, 1)));
}

}  // namespace
}  // namespace plat
