// The toolbar images: every button has a picture at 16 pixels and at twice that, with ink
// inside the button; the structure buttons can be told apart and show the parts of what they
// insert; and drawing a structure's picture with the model leaves the equation being edited as
// it was.
#include "equation/ui/ToolbarImages.h"

#include "platform/qt/StoredPictures.h"

#include "equation/model/EquationWindow.h"
#include "equation/ui/tests/GlyphInk.h"
#include "platform/PainterDC.h"
#include "equation/model/cLine.h"
#include "equation/model/cTable.h"
#include "equation/model/mCursor.h"
#include "equation/model/mFont.h"
#include "equation/model/mMain.h"

#include <QGuiApplication>
#include <QIcon>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace equation {
namespace {

const char* const kStructureKeys[] = {
    "Table",     "Fraction",   "Radical",     "RadicalN",    "LongDiv", "Exponent",
    "Subscript", "Bothscript", "Over",        "Below",       "OverBelow", "Parenthesis",
    "Brackets",  "PBracket",   "BracketP",    "Absolute",    "BracesLR", "BracesL",
    "Segment",   "Line",       "Ray",         "Arc",
};

// Pixels that are not transparent, and whether any lies on the button's outer edge.
struct Ink {
    int pixels = 0;
    bool touchesEdge = false;
};

Ink InkOf(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 40) {
                ++ink.pixels;
                if (x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1) ink.touchesEdge = true;
            }
    return ink;
}

// Enough ink to read (more than a few specks, not a filled square); a structure also keeps a
// margin inside the button.
void ExpectButtonPicture(const QImage& image, int side, const std::string& what, bool margin) {
    ASSERT_EQ(image.size(), QSize(side, side)) << what;
    const Ink ink = InkOf(image);
    EXPECT_GT(ink.pixels, side / 2) << what;
    EXPECT_LT(ink.pixels, side * side * 9 / 10) << what;
    if (margin) {
        EXPECT_FALSE(ink.touchesEdge) << what;
    }
}

TEST(ToolbarImages, EveryButtonHasAPictureAtBothSizes) {
    for (const int side : {kButtonSide, 2 * kButtonSide}) {
        for (const char* key : kStructureKeys)
            ExpectButtonPicture(StructureButtonImage(StructureCodeFromName(key), side), side,
                                std::string(key) + " " + std::to_string(side), true);
        for (const int code : {43, 45, 177, 215, 183, 180, 184, 60, 163, 61, 179, 62, 185, 187, 165, 112, 94,
                               208, 68, 64, 176, 162, 178, 113}) {
            const QImage image = SymbolButtonImage(code, side);
            ASSERT_EQ(image.size(), QSize(side, side));
            EXPECT_GT(InkOf(image).pixels, 0) << code;
        }
        for (const char* key : {"Cut", "Copy", "Paste", "Bold", "Italic", "Underline", "Font", "Symbols"})
            ExpectButtonPicture(MainButtonImage(key, side), side, std::string(key) + " " + std::to_string(side), false);
    }
    const QIcon icon = StructureButtonIcon(100);
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
}

// The buttons show the pictures the build drew: every button's, at both sizes, the very
// pixels the drawing gives.
TEST(ToolbarImages, ThePicturesStoredAtBuildTimeAreTheDrawnOnes) {
    if (qGuiApp->devicePixelRatio() > 1) GTEST_SKIP() << "scaled screens draw their pictures";
    if (!StoredPictureTable().FacesAsStored()) GTEST_SKIP() << "the text faces draw otherwise than where the pictures were stored";
    ASSERT_EQ(StoredPictureTable().Count(), size_t{(8 + 22 + 24) * 2});
    for (const plat::StoredPicture& picture : StoredPictureTable()) {
        const QString key = QString::fromLatin1(picture.key);
        const int side = picture.side;
        const QString kind = key.section(QLatin1Char(':'), 0, 0), name = key.section(QLatin1Char(':'), 1);
        const QImage drawn = kind == "main"        ? MainButtonImage(name, side)
                             : kind == "structure" ? StructureButtonImage(name.toInt(), side)
                                                   : SymbolButtonImage(name.toInt(), side);
        EXPECT_EQ(StoredPicture(key, side), drawn) << key.toStdString() << " at " << side;
    }
    for (const char* key : kStructureKeys)
        EXPECT_FALSE(StoredPicture(StructurePictureKey(StructureCodeFromName(key)), kButtonSide).isNull()) << key;
    EXPECT_TRUE(StoredPicture(QStringLiteral("main:Nothing"), kButtonSide).isNull());
}

// Where the faces draw otherwise than where the pictures were stored (a second copy of a family
// installed since the build), the buttons are drawn afresh, in the faces the text is drawn with.
TEST(ToolbarImages, ButtonsAreDrawnAfreshWhereTheFacesDrawOtherwiseThanWhereTheyWereStored) {
    const QString key = MainPictureKey(QStringLiteral("Font"));
    const QByteArray keyBytes = key.toLatin1();
    const plat::StoredPicture pictures[] = {{keyBytes.constData(), kButtonSide, 0, false}};
    const std::vector<uint32_t> red(kButtonSide * kButtonSide, 0xFFFF0000u);
    const QString faces = QStringLiteral("Liberation Serif\nDejaVu Sans");
    const QByteArray here = plat::FontPrint(faces.split(QLatin1Char('\n'))).toLatin1();
    auto draw = [](int side) { return MainButtonImage(QStringLiteral("Font"), side); };
    auto shown = [&](const plat::StoredPictures& stored) {
        return plat::StoredPicturesIcon(stored, key, {kButtonSide}, draw)
            .pixmap(kButtonSide)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };

    const QByteArray facesBytes = faces.toUtf8();
    const plat::StoredPictures asHere(pictures, 1, red.data(), facesBytes.constData(), here.constData());
    EXPECT_TRUE(asHere.FacesAsStored());
    EXPECT_EQ(asHere.Find(key, kButtonSide).pixel(5, 5), 0xFFFF0000u);
    // Scaled screens draw their pictures whatever was stored.
    if (plat::StoredPicturesApply()) {
        EXPECT_EQ(shown(asHere).pixel(5, 5), 0xFFFF0000u);
    }

    const plat::StoredPictures elsewhere(pictures, 1, red.data(), facesBytes.constData(),
                                         "Liberation Serif/Regular/another font file;");
    EXPECT_FALSE(elsewhere.FacesAsStored());
    EXPECT_TRUE(elsewhere.Find(key, kButtonSide).isNull());
    EXPECT_EQ(shown(elsewhere), draw(kButtonSide).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// A symbol button shows the glyph the equation will draw for its code (the Symbol face's own),
// not the look-alike from the face Qt draws text with.
TEST(ToolbarImages, SymbolButtonsShowTheSymbolFacesGlyph) {
    for (const int side : {kButtonSide, 2 * kButtonSide})
        for (const uint8_t code : {uint8_t('a'), uint8_t(0xB9), uint8_t(0xF2), uint8_t('-')}) {
            const int em = side * 13 / 16;
            const QImage button = test::InkCrop(SymbolButtonImage(code, side));
            ASSERT_FALSE(button.isNull()) << int(code) << " at " << side;
            EXPECT_LE(test::InkDifference(button, test::InkCrop(test::ModelGlyph(SymbolFont(em), code, false))), 1)
                << int(code) << " at " << side;
            // At 16 pixels a minus is the same bar in any face.
            if (code != '-' || side > kButtonSide) {
                EXPECT_GE(test::InkDifference(button, test::InkCrop(test::QtFaceGlyph(em, code))), 4)
                    << int(code) << " at " << side;
            }
        }
}

TEST(ToolbarImages, ThePictureAtTwiceTheSizeIsDrawnAfreshNotEnlarged) {
    for (const char* key : {"Fraction", "Radical", "Exponent", "OverBelow", "Parenthesis"}) {
        const int code = StructureCodeFromName(key);
        const QImage small = StructureButtonImage(code, kButtonSide);
        const QImage large = StructureButtonImage(code, 2 * kButtonSide);
        const QImage enlarged = small.scaled(large.size());
        EXPECT_NE(large, enlarged) << key;
    }
}

// Pixels of full ink: the faint edges of a shrunk drawing do not count, so a part that only
// shows as a blur reads as missing.
bool Inked(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) >= 128;
}

int PixelsThatDiffer(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (Inked(a, x, y) != Inked(b, x, y)) ++count;
    return count;
}

// Neighbours on the bar, and a few look-alikes further apart, differ in at least six pixels of
// full ink at both sizes: fewer is a speck one has to hunt for.
TEST(ToolbarImages, EachButtonIsToldApartFromItsNeighboursAndLookAlikes) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i + 1 < std::size(kStructureKeys); ++i)
        pairs.emplace_back(kStructureKeys[i], kStructureKeys[i + 1]);
    for (const auto& [a, b] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Radical", "LongDiv"},
                                                                    {"Over", "OverBelow"},
                                                                    {"Exponent", "Bothscript"},
                                                                    {"Segment", "Ray"}})
        pairs.emplace_back(a, b);
    for (const int side : {kButtonSide, 2 * kButtonSide})
        for (const auto& [a, b] : pairs) {
            const int differ =
                PixelsThatDiffer(StructureButtonImage(StructureCodeFromName(a), side),
                                 StructureButtonImage(StructureCodeFromName(b), side));
            EXPECT_GE(differ, 6) << a << " and " << b << " at " << side;
        }
}

// The rows that hold ink, in bands parted by empty rows, each band written 'o' when most of its
// ink is the blue of an empty line's box and 'x' when it is the black of a character; a band
// lower than `lowest` rows is written '?'.
std::string Bands(const QImage& image, int lowest) {
    std::string bands;
    int top = -1, blue = 0, black = 0;
    for (int y = 0; y <= image.height(); ++y) {
        bool any = false;
        for (int x = 0; y < image.height() && x < image.width(); ++x)
            if (Inked(image, x, y)) {
                any = true;
                const QRgb c = image.pixel(x, y);
                ++(qBlue(c) > qRed(c) + 64 ? blue : black);
            }
        if (any && top < 0) top = y;
        if (!any && top >= 0) {
            bands += y - top < lowest ? '?' : blue > black ? 'o' : 'x';
            top = -1;
            blue = black = 0;
        }
    }
    return bands;
}

// The scripts' boxes stand apart from the base above it, below it, or both, and each part is
// tall enough to be seen (the base the height of a small letter).
TEST(ToolbarImages, OverAndBelowShowEachScriptApartFromTheBase) {
    const struct {
        const char* key;
        const char* bands;
    } cases[] = {{"Over", "ox"}, {"Below", "xo"}, {"OverBelow", "oxo"}};
    for (const int side : {kButtonSide, 2 * kButtonSide})
        for (const auto& c : cases) {
            const QImage image = StructureButtonImage(StructureCodeFromName(c.key), side);
            EXPECT_EQ(Bands(image, 3 * side / kButtonSide), c.bands) << c.key << " at " << side;
            // The base: at least four rows of ink at 16 pixels.
            const std::string base = Bands(image, 4 * side / kButtonSide);
            EXPECT_NE(base.find('x'), std::string::npos) << c.key << " at " << side << ": " << base;
        }
}

// Long division: a bar across the top of the dividend, the bracket down from its left end, the
// divisor left of the bracket, the dividend right of it, and the quotient's box above the bar.
TEST(ToolbarImages, LongDivisionShowsDivisorBracketBarAndDividend) {
    for (const int side : {kButtonSide, 2 * kButtonSide}) {
        const QImage image = StructureButtonImage(StructureCodeFromName("LongDiv"), side);
        // The bar: the longest run of ink along a row.
        int barRow = -1, barLeft = 0, barLength = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0, run = 0; x < side; ++x) {
                run = Inked(image, x, y) ? run + 1 : 0;
                if (run > barLength) {
                    barLength = run;
                    barRow = y;
                    barLeft = x - run + 1;
                }
            }
        ASSERT_GE(barLength, 3 * side / 8) << side;
        const int bracketRight = barLeft + side / 4;
        int bracketRows = 0, divisor = 0, dividend = 0, quotient = 0;
        for (int y = 0; y < side; ++y) {
            bool bracket = false;
            for (int x = 0; x < side; ++x) {
                if (!Inked(image, x, y)) continue;
                if (y < barRow - 1) ++quotient;
                if (y <= barRow + 1) continue;
                if (x < barLeft)
                    ++divisor;
                else if (x < bracketRight)
                    bracket = true;
                else
                    ++dividend;
            }
            if (bracket) ++bracketRows;
        }
        // Each part at least a small letter's worth of full ink (an x of five by five holds 9).
        EXPECT_GE(bracketRows, side / 4) << side;
        EXPECT_GE(divisor, 8) << side;
        EXPECT_GE(dividend, 8) << side;
        EXPECT_GE(quotient, 8) << side;
    }
}

TEST(ToolbarImages, DrawingAStructuresPictureLeavesTheEquationBeingEditedAlone) {
    std::unique_ptr<cLine> root;
    NewEquation(root);
    plat::RasterDC window(200, 100);
    DrawDC = &window;
    root->AddItem(1, 'a');
    FontIndexOf("Arial");
    ColorIndexOf(plat::Rgb(10, 20, 30));
    CurrentFormat.Size = 33;
    CurrentFormat.Weight = 700;
    SetCaret(5, 6, 7);
    const TextFormat format = CurrentFormat;
    cLine* const active = ActiveLine;

    StructureButtonImage(StructureCodeFromName("Table"), kButtonSide);
    StructureButtonImage(StructureCodeFromName("Bothscript"), kButtonSide);

    EXPECT_EQ(DrawDC, &window);
    EXPECT_EQ(RootLine, root.get());
    EXPECT_EQ(ActiveLine, active);
    EXPECT_EQ(CurrentFormat.Size, format.Size);
    EXPECT_EQ(CurrentFormat.Weight, format.Weight);
    EXPECT_EQ(CurrentFormat.FontIndex, format.FontIndex);
    EXPECT_EQ(FontCount(), 4);
    EXPECT_EQ(FontName(4), "Arial");
    EXPECT_EQ(ColorCount(), 2);
    EXPECT_EQ(ColorOf(2), plat::Rgb(10, 20, 30));
    EXPECT_EQ(CaretX, 5);
    EXPECT_EQ(CaretHeight, 7);
    EXPECT_TRUE(EditDecorations);
    EXPECT_EQ(InstalledWindow(), nullptr) << "no dialog hook left behind";
    EXPECT_EQ(root->ItemCount, 1);
    root.reset();
    DrawDC = nullptr;
}

}  // namespace
}  // namespace equation
