// The clipboard layer: the open/close rules every backend shares, format registration, the
// MIME mapping, and the bitmap a metafile offers beside itself.
#include "platform/Clipboard.h"
#include "platform/tests/SamplePicture.h"
#include "platform/tests/TestImages.h"

#include <QImage>

#include <gtest/gtest.h>

namespace plat {
namespace {

class ClipboardTest : public testing::Test {
protected:
    // Installing the in-memory backend makes every Clipboard() call in these tests reach clip_.
    // TearDown puts back whatever was current before, so later tests do not inherit this backend.
    void SetUp() override { previous_ = SetClipboard(&clip_); }
    void TearDown() override { SetClipboard(previous_); }

    InMemoryClipboard clip_;
    ClipboardBackend* previous_ = nullptr;
};

// Both free Clipboard() calls and direct calls on clip_ work here, because SetUp made clip_ the
// current backend.
TEST_F(ClipboardTest, ChangesAndReadsNeedTheClipboardOpen) {
    EXPECT_FALSE(Clipboard().SetData(kCfText, "abc"));
    // Empty is refused while closed, just as SetData is.
    EXPECT_FALSE(Clipboard().Empty());
    ASSERT_TRUE(Clipboard().Open());
    EXPECT_FALSE(Clipboard().Open()) << "a second open must fail until it is closed";
    EXPECT_TRUE(Clipboard().SetData(kCfText, "abc"));
    Clipboard().Close();
    // Closing twice must neither fail nor undo the data just set, since the availability check
    // below still sees it.
    Clipboard().Close();  // harmless

    // Availability is asked without opening (menus do it); data is read only while open.
    EXPECT_TRUE(Clipboard().IsFormatAvailable(kCfText));
    // Even though the format is available, a read with the clipboard closed yields nullopt rather
    // than the text.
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
    // Built with an explicit length of three, so the zero byte in the middle stays part of the
    // data.
    ASSERT_TRUE(clip_.SetData(item, std::string("\x01\x00\x02", 3)));
    ASSERT_TRUE(clip_.SetData(kCfText, "two"));
    EXPECT_EQ(clip_.GetData(kCfText), "two");
    EXPECT_EQ(clip_.GetData(item), std::string("\x01\x00\x02", 3)) << "bytes kept whole, zeros too";
    // Setting text a second time replaces it in place: the list still has one text entry, not two.
    EXPECT_EQ(clip_.Formats(), (std::vector<ClipFormat>{kCfText, item}));
    clip_.Close();

    // Without emptying, a new format joins what is there.
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.SetData(kCfBitmap, "png"));
    // The new bitmap joins the earlier formats without removing them, and the list shows it
    // between the text and the registered format.
    EXPECT_EQ(clip_.Formats(), (std::vector<ClipFormat>{kCfText, kCfBitmap, item}));
    ASSERT_TRUE(clip_.Empty());
    clip_.Close();
    // After Empty and Close, nothing is available, whether checked by a standard id or a
    // registered one.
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
    // The sample picture with its last four bytes cut off must be refused as well as plain junk.
    EXPECT_FALSE(clip_.SetData(kCfEnhMetaFile, picture.substr(0, picture.size() - 4)));
    EXPECT_FALSE(clip_.SetData(kCfEnhMetaFile, ""));
    // None of the refused calls left a format behind, and no bitmap is derived from a metafile
    // that was never stored.
    EXPECT_TRUE(clip_.Formats().empty());
    EXPECT_EQ(clip_.GetData(kCfEnhMetaFile), std::nullopt);
    EXPECT_EQ(clip_.GetData(kCfBitmap), std::nullopt);
    clip_.Close();
}

// Text set in one text format is read in the other: Windows-1252 bytes as UTF-8 and back, a
// character Windows-1252 lacks becoming '?' only in the 8-bit form.
TEST_F(ClipboardTest, EachTextFormatIsOfferedAsTheOther) {
    struct Case {
        const char* name;
        ClipFormat set;
        std::string bytes;
        std::string ansi;
        std::string utf8;
    };
    const Case kCases[] = {
        {"8-bit e-acute", kCfText, "caf\xE9", "caf\xE9", "caf\xC3\xA9"},
        {"unicode pi and almost-equal", kCfUnicodeText, "\xCF\x80\xE2\x89\x88x", "??x", "\xCF\x80\xE2\x89\x88x"},
        {"unicode euro", kCfUnicodeText, "\xE2\x82\xAC", "\x80", "\xE2\x82\xAC"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(clip_.Open());
        ASSERT_TRUE(clip_.Empty());
        ASSERT_TRUE(clip_.SetData(c.set, c.bytes));
        clip_.Close();
        // Both text formats count as available after only one was set.
        EXPECT_TRUE(clip_.IsFormatAvailable(kCfText));
        EXPECT_TRUE(clip_.IsFormatAvailable(kCfUnicodeText));
        ASSERT_TRUE(clip_.Open());
        EXPECT_EQ(clip_.GetData(kCfText), c.ansi);
        EXPECT_EQ(clip_.GetData(kCfUnicodeText), c.utf8);
        clip_.Close();
    }
    // A text set afterwards in the other format replaces the first.
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.SetData(kCfText, "new"));
    EXPECT_EQ(clip_.GetData(kCfUnicodeText), "new");
    // The format that can be read by conversion is not listed. Formats names only what was set,
    // here the 8-bit text.
    EXPECT_EQ(clip_.Formats(), std::vector<ClipFormat>{kCfText});
    clip_.Close();
}

// What menus see: the offer as published on Close, with the same stand-ins a read has (either
// text for the other, a metafile for a bitmap), and a word to the listeners each time.
TEST_F(ClipboardTest, TheOfferFollowsWhatEachCloseLeavesThere) {
    int told = 0;
    // The returned id is what RemoveClipboardOfferListener takes at the end of the test.
    const int listener = AddClipboardOfferListener([&told] { ++told; });
    EXPECT_FALSE(clip_.IsFormatOffered(kCfText));
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    ASSERT_TRUE(clip_.SetData(kCfUnicodeText, "abc"));
    // While the session is still open, the offer still shows the state from before it.
    EXPECT_FALSE(clip_.IsFormatOffered(kCfText)) << "published on Close, not before";
    clip_.Close();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(clip_.IsFormatOffered(kCfText));
    // Text alone offers no bitmap. Only a metafile brings one, as checked below.
    EXPECT_FALSE(clip_.IsFormatOffered(kCfBitmap));

    // Without emptying, a format joins the offer; a session that changes nothing tells no one.
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.SetData(kCfEnhMetaFile, test::SamplePictureBytes()));
    clip_.Close();
    ASSERT_TRUE(clip_.Open());
    clip_.Close();
    // Two sessions ran since the last check, but only the one that added the metafile counted. The
    // empty session added nothing.
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(clip_.IsFormatOffered(kCfText));
    // The text from the first session is still offered, because this session did not empty the
    // clipboard.
    EXPECT_TRUE(clip_.IsFormatOffered(kCfBitmap)) << "a metafile is offered as a bitmap too";

    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    clip_.Close();
    EXPECT_FALSE(clip_.IsFormatOffered(kCfText));
    // Emptying withdraws every format from the offer, including the bitmap that was derived from
    // the metafile.
    EXPECT_FALSE(clip_.IsFormatOffered(kCfEnhMetaFile));
    RemoveClipboardOfferListener(listener);
    ASSERT_TRUE(clip_.Open());
    ASSERT_TRUE(clip_.Empty());
    clip_.Close();
    // The third word came from the session at 479, which emptied a filled clipboard. The session
    // after removal emptied it again but reached no listener.
    EXPECT_EQ(told, 3) << "a removed listener hears nothing";
}

// FormatsOfMimeTypes maps a list of type names to formats. Selection bookkeeping names and unknown
// types give nothing. Several text types together give the text pair once.
TEST(ClipboardFormats, TypeListsReadAsFormatsByNameAlone) {
    const ClipFormat item = RegisterClipboardFormat("Orvanel1");
    // Each pair is a list of type names and the formats expected from it, with duplicates merged
    // and unknown names dropped.
    const std::pair<std::vector<std::string>, std::vector<ClipFormat>> cases[] = {
        {{}, {}},
        {{"TARGETS", "TIMESTAMP", "MULTIPLE"}, {}},
        {{"UTF8_STRING"}, {kCfText, kCfUnicodeText}},
        {{"text/plain;charset=utf-8", "STRING"}, {kCfText, kCfUnicodeText}},
        {{"image/jpeg"}, {kCfBitmap}},
        {{"image/png", "image/x-emf"}, {kCfBitmap, kCfEnhMetaFile}},
        {{"application/x-openoffice-emf;windows_formatname=\"Image EMF\""}, {kCfEnhMetaFile}},
        {{"application/x-orvanel1", "application/x-unknown-stuff"}, {item}},
    };
    // The failure message names the first type of the case, or nothing for the empty list.
    for (const auto& [types, formats] : cases)
        EXPECT_EQ(FormatsOfMimeTypes(types), formats) << (types.empty() ? "" : types.front());
}

TEST(ClipboardFormats, RegisteredNamesGiveStableIdsWhateverTheirCase) {
    const ClipFormat a = RegisterClipboardFormat("Orvanel1");
    // Registered ids fall within kCfFirstRegistered to kCfLastRegistered inclusive.
    EXPECT_GE(a, kCfFirstRegistered);
    EXPECT_LE(a, kCfLastRegistered);
    EXPECT_EQ(RegisterClipboardFormat("Orvanel1"), a);
    EXPECT_EQ(RegisterClipboardFormat("ORVANEL1"), a) << "names sharing a MIME type share an id";
    // Registering through the backend gives the same id as the free function, whatever the case of
    // the name.
    EXPECT_EQ(Clipboard().RegisterFormat("orvanel1"), a);
    EXPECT_EQ(ClipboardFormatName(a), "Orvanel1") << "the name as first registered";
    const ClipFormat b = RegisterClipboardFormat("Test Format B");
    EXPECT_NE(b, a);
    // An empty name registers nothing and returns zero.
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(ClipboardFormatName(kCfText), "");
    // Standard ids and unused ids in the registered range have no name and give an empty string.
    EXPECT_EQ(ClipboardFormatName(kCfLastRegistered), "");
}

TEST(ClipboardFormats, MapToMimeTypesBothWays) {
    const ClipFormat item = RegisterClipboardFormat("Orvanel1");
    const ClipFormat spaced = RegisterClipboardFormat("My Stuff");
    // Both text formats map to the same one type, so the text pair cannot be told apart by MIME
    // type.
    EXPECT_EQ(MimeTypesOf(kCfText), std::vector<std::string>{"text/plain"});
    EXPECT_EQ(MimeTypesOf(kCfUnicodeText), std::vector<std::string>{"text/plain"});
    EXPECT_EQ(MimeTypesOf(kCfBitmap), std::vector<std::string>{"image/png"});
    EXPECT_EQ(MimeTypesOf(kCfEnhMetaFile),
              (std::vector<std::string>{"image/emf", "image/x-emf",
                                        "application/x-openoffice-emf;windows_formatname=\"Image EMF\""}));
    EXPECT_EQ(MimeTypesOf(item), std::vector<std::string>{"application/x-orvanel1"});
    // A registered name becomes lower case under the application/x- prefix, and an inner space is
    // kept as it is.
    EXPECT_EQ(MimeTypesOf(spaced), std::vector<std::string>{"application/x-my stuff"});
    // Unmapped standard ids and unregistered ids map to no type at all.
    EXPECT_TRUE(MimeTypesOf(7).empty());
    EXPECT_TRUE(MimeTypesOf(0xFFF1).empty());

    struct Back {
        const char* mime;
        std::optional<ClipFormat> format;
    };
    // Parsing is case-insensitive and ignores spaces around the semicolon. The office EMF type
    // matches with or without its parameter, but a longer subtype or the WMF type does not.
    const Back back[] = {
        {"text/plain", kCfText},
        {"image/png", kCfBitmap},
        {"image/emf", kCfEnhMetaFile},
        {"IMAGE/X-EMF", kCfEnhMetaFile},
        {"application/x-openoffice-emf;windows_formatname=\"Image EMF\"", kCfEnhMetaFile},
        {"Application/X-OpenOffice-EMF ; windows_formatname=\"Image EMF\"", kCfEnhMetaFile},
        {"application/x-openoffice-emf", kCfEnhMetaFile},
        {"application/x-openoffice-wmf;windows_formatname=\"Image WMF\"", std::nullopt},
        {"application/x-openoffice-emfx", std::nullopt},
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
    // Both formats are available, though only the metafile was set.
    EXPECT_TRUE(clip_.IsFormatAvailable(kCfEnhMetaFile));
    EXPECT_TRUE(clip_.IsFormatAvailable(kCfBitmap));

    ASSERT_TRUE(clip_.Open());
    EXPECT_EQ(clip_.GetData(kCfEnhMetaFile), picture);
    const std::optional<std::string> png = clip_.GetData(kCfBitmap);
    clip_.Close();
    ASSERT_TRUE(png);
    QImage image;
    // The derived bitmap is PNG bytes, rendered at four times the picture's natural size.
    ASSERT_TRUE(image.loadFromData(QByteArray::fromStdString(*png), "PNG"));
    ASSERT_EQ(image.size(), QSize(test::kSampleWidth, test::kSampleHeight) * 4);
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(image.pixel(40, 192) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(600, 192) & 0xFFFFFF, 0xFFFFFFu);
    // Roughly half the picture is red (the edge may be softened).
    EXPECT_NEAR(test::CountColor(image, 0xFF0000, 8), image.width() * image.height() / 2, image.height() * 2);

    // A bitmap set explicitly wins over the rendering.
    ASSERT_TRUE(clip_.Open());
    // The explicit bitmap is stored beside the metafile and then read instead of a rendering.
    ASSERT_TRUE(clip_.SetData(kCfBitmap, "own"));
    EXPECT_EQ(clip_.GetData(kCfBitmap), "own");
    clip_.Close();
}

// A picture with one rectangle in a frame of about that many 96-dpi pixels (the frame is kept
// in HIMETRIC, rounded up here); its exact natural size in metres beside it.
struct Picture {
    std::string bytes;
    double metresX, metresY;
};
Picture PictureOfSize(int width, int height) {
    // Pixels become HIMETRIC at 2540 per 96 pixels, rounding up. For one pixel, (2540 + 95) / 96 =
    // 27.
    const int32_t right = (width * 2540 + 95) / 96, bottom = (height * 2540 + 95) / 96;
    EmfRecorder recorder(Rect{0, 0, right, bottom});
    recorder.Rectangle(0, 0, 50, 50);
    const EmfImage image = recorder.Finish();
    // HIMETRIC units are hundredths of a millimetre, so dividing by 100000 gives metres. For
    // example, 27 becomes 0.00027 m.
    return {std::string(image.bytes.begin(), image.bytes.end()), right / 100000.0, bottom / 100000.0};
}

TEST(ClipboardRendering, RendersAtFourTimesWithinThePixelCapAndKeepsThePaperSize) {
    struct Case {
        const char* what;
        int width, height;       // natural size, pixels at 96 dpi
        bool capped;
        std::optional<Size> expect;  // exact pixels where they are known
    };
    const Case cases[] = {
        {"a small picture", test::kSampleWidth, test::kSampleHeight, false,
         Size{test::kSampleWidth * 4, test::kSampleHeight * 4}},
        {"one pixel", 1, 1, false, Size{4, 4}},
        {"a tall equation, over the pixel cap at 4x", 856, 1707, true, std::nullopt},
        {"a long row, over the side cap", 75154, 44, true, Size{kMaxRenderSide, 19}},
        {"a hairline row", 200000, 2, true, Size{kMaxRenderSide, 1}},
        {"a huge square", 30000, 30000, true, Size{4096, 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture picture = PictureOfSize(c.width, c.height);
        const std::optional<EmfRendering> r = EmfRenderingOf(picture.bytes);
        ASSERT_TRUE(r);
        if (c.expect) {
            EXPECT_EQ(r->size, *c.expect);
        }
        EXPECT_LE(r->size.cx, kMaxRenderSide);
        EXPECT_LE(r->size.cy, kMaxRenderSide);
        // Widened to 64 bits before multiplying, since two capped sides could overflow an int.
        const int64_t pixels = int64_t{r->size.cx} * r->size.cy;
        EXPECT_LE(pixels, kMaxRenderPixels);
        // The cap is required to be nearly filled only when neither side reaches the side cap.
        // Then the pixel cap alone limits the size, so a much smaller image would waste
        // resolution.
        if (c.capped && c.width < kMaxRenderSide / 4 && c.height < kMaxRenderSide / 4) {
            EXPECT_GT(pixels, kMaxRenderPixels * 99 / 100) << "the pixel cap is used, not wasted";
        }
        if (!c.capped) {
            EXPECT_EQ(r->size, (Size{c.width * 4, c.height * 4}));
        }
        // The shape is kept (to a pixel), and so is the size on paper: pixels / dots per metre
        // is the natural size in metres.
        if (r->size.cy > 1) {
            // The tolerance cx/cy² is how far the ratio moves when the height changes by one
            // pixel. The extra 1e-9 absorbs floating-point error.
            EXPECT_NEAR(static_cast<double>(r->size.cx) / r->size.cy, static_cast<double>(c.width) / c.height,
                        static_cast<double>(r->size.cx) / r->size.cy / r->size.cy + 1e-9);
        }
        // The pixel count over the stored resolution must give the natural width in metres to
        // within 0.2 percent, however much the image was shrunk.
        EXPECT_NEAR(r->size.cx / static_cast<double>(r->dotsPerMeterX), picture.metresX, picture.metresX * 0.002);
        EXPECT_NEAR(r->size.cy / static_cast<double>(r->dotsPerMeterY), picture.metresY, picture.metresY * 0.002);
    }
    // EmfRenderSize agrees with the size EmfRenderingOf reports for the sample.
    EXPECT_EQ(EmfRenderSize(test::SamplePictureBytes()), (Size{test::kSampleWidth * 4, test::kSampleHeight * 4}));
}

TEST(ClipboardRendering, ThePngCarriesItsResolution) {
    struct Case {
        const char* what;
        std::string picture;
        QSize size;
        int dotsPerMeter;  // both axes; 0 = not checked
    };
    const Case cases[] = {
        // 4 x 96 dpi = 15118 pixels per metre.
        {"the sample, at 4x", test::SamplePictureBytes(), QSize(768, 384), 15118},
        // 75154 x 44 pixels shrunk to 32767 x 19: a valid PNG, still as long on paper.
        {"a long row", PictureOfSize(75154, 44).bytes, QSize(kMaxRenderSide, 19), 0},
        // 856 x 1707 pixels: 4x would be 23 Mpx; scaled to fit 16 Mpx.
        {"a tall equation", PictureOfSize(856, 1707).bytes, QSize(2900, 5784), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> png = RenderEmfAsPng(c.picture);
        ASSERT_TRUE(png);
        QImage image;
        ASSERT_TRUE(image.loadFromData(QByteArray::fromStdString(*png), "PNG"));
        EXPECT_EQ(image.size(), c.size);
        const std::optional<EmfRendering> r = EmfRenderingOf(c.picture);
        ASSERT_TRUE(r);
        // The PNG stores the same resolution that EmfRenderingOf computes, checked for every case.
        EXPECT_EQ(image.dotsPerMeterX(), r->dotsPerMeterX);
        EXPECT_EQ(image.dotsPerMeterY(), r->dotsPerMeterY);
        if (c.dotsPerMeter != 0) {
            EXPECT_EQ(image.dotsPerMeterX(), c.dotsPerMeter);
            EXPECT_EQ(image.dotsPerMeterY(), c.dotsPerMeter);
        }
    }
}

TEST(ClipboardRendering, RefusesJunk) {
    EXPECT_EQ(EmfRenderSize("junk"), std::nullopt);
    EXPECT_EQ(EmfRenderingOf(""), std::nullopt);
    EXPECT_EQ(RenderEmfAsPng(""), std::nullopt);
    // A buffer of the right length for a header, but made of one repeated byte, is refused.
    EXPECT_EQ(RenderEmfAsPng(std::string(200, '\xFF')), std::nullopt);
}

TEST(ClipboardRendering, RichTextHoldsTheMetafileAtItsSize) {
    const std::string picture = test::SamplePictureBytes();
    const std::optional<std::string> rtf = EmfAsRtf(picture);
    ASSERT_TRUE(rtf);
    // 2 x 1 inches: 5080 x 2540 HIMETRIC, 2880 x 1440 twips.
    const std::string head = "{\\rtf1\\ansi{\\pict\\emfblip\\picw5080\\pich2540\\picwgoal2880\\pichgoal1440\n";
    ASSERT_TRUE(rtf->starts_with(head)) << rtf->substr(0, 80);
    ASSERT_TRUE(rtf->ends_with("}}"));
    // What lies between the head and the two closing braces is hex text wrapped across lines. With
    // the newlines removed, it decodes back to the exact picture bytes.
    std::string hex = rtf->substr(head.size(), rtf->size() - head.size() - 2);
    std::erase(hex, '\n');
    EXPECT_EQ(QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString(), picture);

    EXPECT_EQ(EmfAsRtf("junk"), std::nullopt);
    // A picture missing its last four bytes gives no rich text, just as it is refused by SetData.
    EXPECT_EQ(EmfAsRtf(picture.substr(0, picture.size() - 4)), std::nullopt);
}

TEST(ClipboardRendering, TellsAMetafileHeaderFromOtherBytes) {
    const std::string picture = test::SamplePictureBytes();
    EXPECT_TRUE(HasEmfHeader(picture));
    EXPECT_TRUE(HasEmfHeader(picture.substr(0, 88))) << "the header alone is enough to tell";
    // Sixty bytes fall short of the header, so they are not enough to tell.
    EXPECT_FALSE(HasEmfHeader(picture.substr(0, 60)));
    EXPECT_FALSE(HasEmfHeader(""));
    EXPECT_FALSE(HasEmfHeader(std::string(200, '\0')));
    std::string wrapped = "WRAP" + picture;
    // The header must begin at the first byte. Any bytes in front hide it.
    EXPECT_FALSE(HasEmfHeader(wrapped));
    std::string unsigned_ = picture;
    // One changed byte at this offset inside the header is enough for the bytes to be rejected.
    unsigned_[41] = 'X';
    EXPECT_FALSE(HasEmfHeader(unsigned_));
}

TEST(ClipboardCurrent, SetClipboardReturnsThePreviousAndNullRestoresTheBuiltIn) {
    // This address is taken as the built-in one because no backend is installed at this point; the
    // fixture tests restore theirs in TearDown.
    ClipboardBackend* builtIn = &Clipboard();
    InMemoryClipboard mine;
    EXPECT_EQ(SetClipboard(&mine), builtIn);
    EXPECT_EQ(&Clipboard(), &mine);
    // Passing null returns the backend being replaced. The built-in one becomes current again, not
    // the one before it.
    EXPECT_EQ(SetClipboard(nullptr), &mine);
    EXPECT_EQ(&Clipboard(), builtIn);
}

}  // namespace
}  // namespace plat
