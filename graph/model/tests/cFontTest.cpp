/*
 * Tests cFont, which turns its face, size, style, colour and angle into a font on the drawing
 * context held in DrawDC. Create makes the handle and DrawText and TextSize select it into the
 * context. Destroy puts the context's own font back and frees the handle, and without a context
 * nothing is drawn or measured. Size is kept in pixels and converts to points through the global
 * Scale, both in the record and in the font dialog reached through the DialogService installed
 * with SetDialogs.
 */
#include "graph/model/cFont.h"

#include "platform/DialogService.h"
#include "platform/tests/ScriptedDialogs.h"
#include "graph/model/tests/DrawLogDC.h"
#include "platform/tests/ScopedValue.h"
#include "platform/GdiObjects.h"
#include "storage/cBinaryFile.h"
#include "graph/model/mGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace graph {
namespace {

using testing::DrawLogDC;

using ScaleGuard = plat::test::ScopedValue<int32_t>;

TEST(Font, CreateAsksForTheCharacterHeightOfTheScreen) {
    // 15 twips per pixel: height = -round(0.75 * Size), halves to even.
    struct Case { int32_t size; int32_t height; };
    // Size 10 gives 7.5, which rounds to 8, and 14 gives 10.5, which rounds to 10. Size 0 gives
    // height 0.
    const Case kCases[] = {{16, -12}, {10, -8}, {14, -10}, {18, -14}, {0, 0}};
    for (const auto& c : kCases) {
        DrawLogDC dc;
        cFont font;
        font.Size = c.size;
        font.IsBold = true;
        font.IsUnderline = true;
        font.Angle = 900;
        font.Create();
        font.DrawText(1, 2, "a");
        // Font() is the logical font the log saw when DrawText ran.
        const plat::LogFont& lf = dc.Font();
        EXPECT_EQ(lf.height, c.height) << c.size;
        EXPECT_EQ(lf.weight, plat::kFwBold);
        EXPECT_TRUE(lf.underline);
        EXPECT_FALSE(lf.italic);
        EXPECT_EQ(lf.escapement, 900);
        EXPECT_EQ(lf.faceName, "Times New Roman");
        font.Destroy();
    }
}

TEST(Font, DestroyPutsBackTheContextsOwnFontAndFreesTheHandle) {
    DrawLogDC dc;
    const plat::GdiHandle original = dc.CurrentFontHandle();
    // The count of live objects shows whether Destroy freed the handle.
    const size_t liveBefore = plat::LiveObjectCount();
    cFont font;
    font.Color = plat::Rgb(200, 0, 0);
    font.Create();
    // Drawing and measuring repeatedly must not make the font its own predecessor.
    font.DrawText(10, 20, "x");
    font.TextSize("xyz");
    font.DrawText(10, 40, "y");
    // After a TextSize between the two draws, the font's handle is still the one selected.
    EXPECT_EQ(dc.CurrentFontHandle(), font.Handle());
    ASSERT_EQ(dc.Texts().size(), 2u);
    EXPECT_EQ(dc.Texts()[0].x, 10);
    EXPECT_EQ(dc.Texts()[0].y, 20);
    EXPECT_EQ(dc.Texts()[0].color, plat::Rgb(200, 0, 0));
    // TextSize leaves the measured extent in Width and Height.
    EXPECT_GT(font.Width, 0);
    EXPECT_GT(font.Height, 0);
    font.Destroy();
    EXPECT_EQ(dc.CurrentFontHandle(), original);
    EXPECT_EQ(plat::LiveObjectCount(), liveBefore);
    // A second Create without Destroy, and the font's end, leave no handle behind.
    {
        cFont other;
        other.Create();
        // The second Create replaces the first handle, and leaving the scope must free the one
        // left.
        other.Create();
    }
    EXPECT_EQ(plat::LiveObjectCount(), liveBefore);
}

TEST(Font, WithoutAContextNothingIsDrawnOrMeasured) {
    // No DrawLogDC is alive here, so DrawDC is null, and Width and Height stay 0.
    ASSERT_EQ(DrawDC, nullptr);
    cFont font;
    font.Create();
    font.DrawText(0, 0, "text");
    font.TextSize("text");
    EXPECT_EQ(font.Width, 0);
    EXPECT_EQ(font.Height, 0);
    font.Destroy();
}

TEST(Font, CloneCopiesTheLookButNotTheAngleOrHandle) {
    cFont font;
    font.Name = "Arial";
    font.Size = 22;
    font.IsBold = true;
    font.IsItalic = true;
    font.IsUnderline = true;
    font.IsStrikethru = true;
    font.Color = plat::Rgb(1, 2, 3);
    font.Angle = 900;
    font.Create();
    const cFont clone = font.Clone();
    EXPECT_EQ(clone.Name, "Arial");
    EXPECT_EQ(clone.Size, 22);
    EXPECT_TRUE(clone.IsBold && clone.IsItalic && clone.IsUnderline && clone.IsStrikethru);
    EXPECT_EQ(clone.Color, plat::Rgb(1, 2, 3));
    // The clone keeps the look but has angle 0, and it has no handle until its own Create.
    EXPECT_EQ(clone.Angle, 0);
    EXPECT_EQ(clone.Handle(), 0u);
}

TEST(Font, PointsAndPixelsFollowTheScale) {
    ScaleGuard scale(Scale, 26);
    EXPECT_NEAR(cFont::PixelToPoint(16), 11.79, 0.01);
    EXPECT_EQ(cFont::PointToPixel(12), 16);
    // At Scale 26, 16 pixels become about 11.79 points and convert back to 16.
    EXPECT_EQ(cFont::PointToPixel(cFont::PixelToPoint(16)), 16);
    // A scale of 0 would divide by zero; the default 25 stands in for it.
    Scale = 0;
    EXPECT_TRUE(std::isfinite(cFont::PixelToPoint(16)));
    // With Scale 0 the results match Scale 25, where 12 points come out as 17 pixels.
    EXPECT_EQ(cFont::PointToPixel(12), 17);
    // Results past the int32_t range are held at INT32_MAX.
    EXPECT_EQ(cFont::PointToPixel(1e300), INT32_MAX);
}

TEST(Font, RecordHoldsSizeInHiMetricAndBoldBeforeItalic) {
    ScaleGuard scale(Scale, 26);
    cFont font;
    font.Name = "Arial";
    font.Size = 16;
    font.IsBold = true;
    font.IsStrikethru = true;
    font.Color = plat::Rgb(0x11, 0x22, 0x33);
    font.Angle = -450;
    storage::cBinaryFile file;
    font.Save(file);
    const std::string bytes = file.SaveToString();
    const std::vector<uint8_t> expected = {5,    'A',  'r',  'i',  'a',  'l',  0xA0, 0x01, 0x00,
                                           0x00, 0xFF, 0x00, 0x00, 0xFF, 0x11, 0x22, 0x33, 0x00,
                                           0x3E, 0xFE, 0xFF, 0xFF};
    // The record is one byte longer than the list, and only the bytes the list covers are
    // compared.
    ASSERT_EQ(bytes.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t>(bytes[i]), expected[i]) << "byte " << i;

    file.Reset();
    cFont loaded;
    loaded.Load(file);
    EXPECT_EQ(loaded.Name, "Arial");
    EXPECT_EQ(loaded.Size, 16);
    EXPECT_TRUE(loaded.IsBold);
    EXPECT_FALSE(loaded.IsItalic);
    EXPECT_FALSE(loaded.IsUnderline);
    EXPECT_TRUE(loaded.IsStrikethru);
    EXPECT_EQ(loaded.Color, plat::Rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(loaded.Angle, -450);

    // Any non-zero flag byte reads as True; a record cut short is a read error for the caller.
    storage::cBinaryFile other;
    // A record cut off after the name, the size and two flag bytes.
    other.PutString("X", 1);
    other.PutInt(26 * 10, 4);
    other.PutInt(1, 1);
    other.PutInt(7, 1);
    other.Reset();
    cFont partial;
    EXPECT_THROW(partial.Load(other), storage::BinaryFileError);
    // Fields read before the cut keep their new values: 260 at Scale 26 is size 10, and flag byte
    // 7 reads as true.
    EXPECT_EQ(partial.Size, 10);
    EXPECT_TRUE(partial.IsBold);
    EXPECT_TRUE(partial.IsItalic);
}

TEST(Font, DialogEditsThroughPointsAndACancelKeepsTheFont) {
    ScaleGuard scale(Scale, 26);
    plat::ScriptedDialogs dialogs;
    plat::DialogService* previous = plat::SetDialogs(&dialogs);
    plat::FontChoice answer;
    answer.face = "Arial";
    answer.size = 12;
    answer.italic = true;
    answer.color = plat::Rgb(0, 0, 255);
    // The first dialog answers with Arial at 12 points, italic and blue, and the second is
    // cancelled.
    dialogs.AnswerFont(answer).AnswerFont(std::nullopt);

    cFont font;
    font.IsBold = true;
    font.ShowDialog();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const plat::FontChoice& offered = dialogs.Calls()[0].font;
    EXPECT_EQ(offered.face, "Times New Roman");
    // The dialog is offered the default size of 16 pixels in points at Scale 26.
    EXPECT_NEAR(offered.size, 11.79, 0.01);
    EXPECT_TRUE(offered.bold);
    EXPECT_EQ(font.Name, "Arial");
    // 12 points come back as 16 pixels, and bold follows the answer, so it is cleared.
    EXPECT_EQ(font.Size, 16);
    EXPECT_FALSE(font.IsBold);
    EXPECT_TRUE(font.IsItalic);
    EXPECT_EQ(font.Color, plat::Rgb(0, 0, 255));

    // The cancelled dialog leaves the font as the first dialog set it.
    font.ShowDialog();
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_EQ(font.Size, 16);
    EXPECT_TRUE(font.IsItalic);
    EXPECT_EQ(font.Color, plat::Rgb(0, 0, 255));
    EXPECT_TRUE(dialogs.Failures().isEmpty());
    // Puts back the dialog service that was in place before the test.
    plat::SetDialogs(previous);
}

TEST(Font, TheSymbolFaceShowsItsOwnCharacters) {
    DrawLogDC dc;
    cFont symbol;
    symbol.Name = "Symbol";
    symbol.Create();
    symbol.DrawText(0, 0, "p");
    cFont roman;
    roman.Create();
    roman.DrawText(0, 0, "p");
    ASSERT_EQ(dc.Texts().size(), 2u);
    EXPECT_EQ(dc.Texts()[0].text, "\u03C0");
    // With the Symbol face, p is passed on as the character that face shows there, while the
    // default face keeps p.
    EXPECT_EQ(dc.Texts()[1].text, "p");
    roman.Destroy();
    symbol.Destroy();
}

}  // namespace
}  // namespace graph
