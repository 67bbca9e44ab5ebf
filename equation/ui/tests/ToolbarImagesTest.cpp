// The toolbar images: every button has a picture at 16 pixels and at twice that, with ink
// inside the button, and drawing a structure's picture with the model leaves the equation being
// edited as it was.
#include "ToolbarImages.h"

#include "PainterDC.h"
#include "cLine.h"
#include "cTable.h"
#include "mCursor.h"
#include "mFont.h"
#include "mMain.h"

#include <QIcon>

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

TEST(ToolbarImages, ThePictureAtTwiceTheSizeIsDrawnAfreshNotEnlarged) {
    for (const char* key : {"Fraction", "Radical", "Exponent", "Parenthesis"}) {
        const int code = StructureCodeFromName(key);
        const QImage small = StructureButtonImage(code, kButtonSide);
        const QImage large = StructureButtonImage(code, 2 * kButtonSide);
        const QImage enlarged = small.scaled(large.size());
        EXPECT_NE(large, enlarged) << key;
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
    EXPECT_FALSE(TableDialog) << "no dialog hook left behind";
    EXPECT_EQ(root->ItemCount, 1);
    root.reset();
    DrawDC = nullptr;
}

}  // namespace
}  // namespace equation
