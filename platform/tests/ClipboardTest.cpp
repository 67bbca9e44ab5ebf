// The clipboard layer: the open/close rules every backend shares, format registration, the
// MIME mapping, and the bitmap a metafile offers beside itself.
#include "Clipboard.h"
#include "SamplePicture.h"
#include "TestImages.h"

#include <QImage>

#include <gtest/gtest.h>

namespace plat {
namespace {

class ClipboardTest : public testing::Test {
protected:
    void SetUp() override { previous_ = SetClipboard(&clip_); }
    void TearDown() override { SetClipboard(previous_); }

    InMemoryClipboard clip_;
    ClipboardBackend* previous_ = nullptr;
};

TEST_F(ClipboardTest, ChangesAndReadsNeedTheClipboardOpen) {
    EXPECT_FALSE(Clipboard().SetData(kCfText, "abc"));
    EXPECT_FALSE(Clipboard().Empty());
    ASSERT_TRUE(Clipboard().Open());
    EXPECT_FALSE(Clipboard().Open()) << "a second open must fail until it is closed";
    EXPECT_TRUE(Clipboard().SetData(kCfText, "abc"));
    Clipboard().Close();
    Clipboard().Close();  // harmless

    // Availability is asked without opening (menus do it); data is read only while open.
    EXPECT_TRUE(Clipboard().IsFormatAvailable(kCfText));
    EXPECT_EQ(Clipboard().GetData(kCfText), std::nullopt);
    ASSERT_TRUE(Clipboard().Open());
    EXPECT_EQ(Clipboard().GetData(kCfText), "abc");
    Clipboard().Close();
}

TEST_F(ClipboardTest, EmptyRemovesEverythingAndSetDataAddsOrReplaces) {
    const ClipFormat item = RegisterClipboardFormat("Orvanel1");
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    ASSERT_TRUE(clip_.SetData(kCfText, "one"));
    ASSERT_TRUE(clip_.SetData(item, std::string("\x01\x00\x02", 3)));
    ASSERT_TRUE(clip_.SetData(kCfText, "two"));
    EXPECT_EQ(clip_.GetData(kCfText), "two");
    EXPECT_EQ(clip_.GetData(item), std::string("\x01\x00\x02", 3)) << "bytes kept whole, zeros too";
    EXPECT_EQ(clip_.Formats(), (std::vector<ClipFormat>{kCfText, item}));
    clip_.Close();

    // Without emptying, a new format joins what is there.
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.SetData(kCfBitmap, "png"));
    EXPECT_EQ(clip_.Formats(), (std::vector<ClipFormat>{kCfText, kCfBitmap, item}));
    ASSERT_TRUE(clip_.Empty());
    clip_.Close();
    EXPECT_FALSE(clip_.IsFormatAvailable(kCfText));
    EXPECT_FALSE(clip_.IsFormatAvailable(item));
    EXPECT_TRUE(clip_.Formats().empty());
}

TEST_F(ClipboardTest, RefusesFormatsWithoutMappingAndDamagedPictures) {
    ASSERT_TRUE(clip_.Open());
    EXPECT_FALSE(clip_.SetData(0, "x"));
    EXPECT_FALSE(clip_.SetData(7, "x")) << "a standard id we do not map";
    EXPECT_FALSE(clip_.SetData(0xFFF0, "x")) << "an id nobody registered";
    EXPECT_FALSE(clip_.SetData(kCfEnhMetaFile, "not a metafile"));
    const std::string picture = test::SamplePictureBytes();
    EXPECT_FALSE(clip_.SetData(kCfEnhMetaFile, picture.substr(0, picture.size() - 4)));
    EXPECT_FALSE(clip_.SetData(kCfEnhMetaFile, ""));
    EXPECT_TRUE(clip_.Formats().empty());
    EXPECT_EQ(clip_.GetData(kCfEnhMetaFile), std::nullopt);
    EXPECT_EQ(clip_.GetData(kCfBitmap), std::nullopt);
    clip_.Close();
}

TEST(ClipboardFormats, RegisteredNamesGiveStableIdsWhateverTheirCase) {
    const ClipFormat a = RegisterClipboardFormat("Orvanel1");
    EXPECT_GE(a, kCfFirstRegistered);
    EXPECT_LE(a, kCfLastRegistered);
    EXPECT_EQ(RegisterClipboardFormat("Orvanel1"), a);
    EXPECT_EQ(RegisterClipboardFormat("ORVANEL1"), a) << "names sharing a MIME type share an id";
    EXPECT_EQ(Clipboard().RegisterFormat("orvanel1"), a);
    EXPECT_EQ(ClipboardFormatName(a), "Orvanel1") << "the name as first registered";
    const ClipFormat b = RegisterClipboardFormat("Test Format B");
    EXPECT_NE(b, a);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(ClipboardFormatName(kCfText), "");
    EXPECT_EQ(ClipboardFormatName(kCfLastRegistered), "");
}

TEST(ClipboardFormats, MapToMimeTypesBothWays) {
    const ClipFormat item = RegisterClipboardFormat("Orvanel1");
    const ClipFormat spaced = RegisterClipboardFormat("My Stuff");
    EXPECT_EQ(MimeTypesOf(kCfText), std::vector<std::string>{"text/plain"});
    EXPECT_EQ(MimeTypesOf(kCfBitmap), std::vector<std::string>{"image/png"});
    EXPECT_EQ(MimeTypesOf(kCfEnhMetaFile), (std::vector<std::string>{"image/emf", "image/x-emf"}));
    EXPECT_EQ(MimeTypesOf(item), std::vector<std::string>{"application/x-orvanel1"});
    EXPECT_EQ(MimeTypesOf(spaced), std::vector<std::string>{"application/x-my stuff"});
    EXPECT_TRUE(MimeTypesOf(7).empty());
    EXPECT_TRUE(MimeTypesOf(0xFFF1).empty());

    struct Back {
        const char* mime;
        std::optional<ClipFormat> format;
    };
    const Back back[] = {
        {"text/plain", kCfText},
        {"image/png", kCfBitmap},
        {"image/emf", kCfEnhMetaFile},
        {"IMAGE/X-EMF", kCfEnhMetaFile},
        {"application/x-orvanel1", item},
        {"application/x-Orvanel1", item},
        {"application/x-never-registered", std::nullopt},
        {"application/x-", std::nullopt},
        {"image/jpeg", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& b : back) EXPECT_EQ(FormatOfMimeType(b.mime), b.format) << b.mime;
}

TEST_F(ClipboardTest, AMetafileAlsoOffersItsPictureAsABitmap) {
    const std::string picture = test::SamplePictureBytes();
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    ASSERT_TRUE(clip_.SetData(kCfEnhMetaFile, picture));
    clip_.Close();
    EXPECT_TRUE(clip_.IsFormatAvailable(kCfEnhMetaFile));
    EXPECT_TRUE(clip_.IsFormatAvailable(kCfBitmap));

    ASSERT_TRUE(clip_.Open());
    EXPECT_EQ(clip_.GetData(kCfEnhMetaFile), picture);
    const std::optional<std::string> png = clip_.GetData(kCfBitmap);
    clip_.Close();
    ASSERT_TRUE(png);
    QImage image;
    ASSERT_TRUE(image.loadFromData(QByteArray::fromStdString(*png), "PNG"));
    ASSERT_EQ(image.size(), QSize(test::kSampleWidth, test::kSampleHeight));
    EXPECT_EQ(image.pixel(10, 48) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(150, 48) & 0xFFFFFF, 0xFFFFFFu);
    // Roughly half the picture is red (the edge may be softened).
    EXPECT_NEAR(test::CountColor(image, 0xFF0000, 8), test::kSampleWidth * test::kSampleHeight / 2,
                test::kSampleHeight * 2);

    // A bitmap set explicitly wins over the rendering.
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.SetData(kCfBitmap, "own"));
    EXPECT_EQ(clip_.GetData(kCfBitmap), "own");
    clip_.Close();
}

TEST(ClipboardRendering, KeepsHugePicturesWithinBoundsAndRefusesJunk) {
    // 100 x 1 inches: 9600 x 96 pixels, shrunk to 4096 wide keeping the shape.
    EmfRecorder recorder(Rect{0, 0, 254000, 2540});
    recorder.Rectangle(0, 0, 50, 50);
    const EmfImage wide = recorder.Finish();
    const std::string bytes(wide.bytes.begin(), wide.bytes.end());
    EXPECT_EQ(EmfRenderSize(bytes), (Size{kMaxRenderSide, 41}));

    EXPECT_EQ(EmfRenderSize(test::SamplePictureBytes()), (Size{test::kSampleWidth, test::kSampleHeight}));
    EXPECT_EQ(EmfRenderSize("junk"), std::nullopt);
    EXPECT_EQ(RenderEmfAsPng(""), std::nullopt);
    EXPECT_EQ(RenderEmfAsPng(std::string(200, '\xFF')), std::nullopt);
}

TEST(ClipboardCurrent, SetClipboardReturnsThePreviousAndNullRestoresTheBuiltIn) {
    ClipboardBackend* builtIn = &Clipboard();
    InMemoryClipboard mine;
    EXPECT_EQ(SetClipboard(&mine), builtIn);
    EXPECT_EQ(&Clipboard(), &mine);
    EXPECT_EQ(SetClipboard(nullptr), &mine);
    EXPECT_EQ(&Clipboard(), builtIn);
}

}  // namespace
}  // namespace plat
