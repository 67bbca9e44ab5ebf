/*
 * Tests cLine, the list of equation items that the user types, edits, clicks and saves, and how it
 * lays them out in rows and hosts structures. The line reads and writes shared globals: the
 * drawing context, scale, current format, active line, caret position and structure factory hook.
 * The fixture resets all of these before each test, so that no test depends on another.
 * FakeStructure, which MakeFake builds once the hook is installed, has fixed metrics and one child
 * line, so the structure calls (Define, Update, Redraw, FindItem) can be checked without a real
 * structure. Hit tests always come after Layout, because FindItem reads the positions that Redraw
 * stores.
 */
#include "equation/model/cLine.h"

#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"
#include "storage/cBinaryFile.h"
#include "equation/model/mCursor.h"
#include "equation/model/mFont.h"
#include "equation/model/tests/ModelState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace equation {
namespace {

// Draws nothing; measures with the real fonts.
class MeasureDC : public plat::DeviceContext {};

// A structure of fixed size with one child line, enough to drive the protocol.
class FakeStructure : public EquationStructure {
public:
    // Counts Define calls across all fakes. The structure test expects exactly one, from AddItem,
    // which shows that loading a stored structure does not call Define.
    static inline int defined = 0;
    // When true, Define still builds its child line but returns false, so the line must abandon
    // the structure and restore what it cut.
    static inline bool refuse = false;
    // One "x,reason" entry for each FindItem call, so a test can see that the line forwarded the
    // click.
    static inline std::vector<std::string> hits;

    // 100 is the type code, the same one that IsOwnCode and MakeFake accept.
    FakeStructure() : EquationStructure(100, 1) {}
    cLine& Child() const { return ChildLine(0); }

    // DefaultBuffer carries the items moved in from the line's selection; the structure test shows
    // "ab" arriving in the child line.
    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override {
        ++defined;
        DefineLines(OType, FScale, {1.0f}, 0, DefaultBuffer);
        ColorCode = CurrentFormat.ColorIndex;
        return !refuse;
    }
    // The metrics are fixed so that positions can be computed by hand: ascent is 20 - 5 = 15 and
    // descent 5, as the structure test expects.
    void Update() override {
        Child().Update();
        Width = 30;
        Height = 20;
        BelowHeight = 5;
        MaxFontHeight = 12;
    }
    // Keeps the position the line hands over, so the test can check where the structure was drawn
    // relative to the row's baseline.
    void Redraw(int32_t PosX, int32_t PosY) override {
        Left = PosX;
        Top = PosY;
        Child().Redraw(PosX, PosY);
    }
    // Forwarding the click to the child is what makes the child line the active one afterwards.
    void FindItem(int32_t PosX, int32_t PosY, int32_t Reason) override {
        hits.push_back(std::to_string(PosX) + "," + std::to_string(Reason));
        Child().FindItem(PosX, PosY, Reason);
    }

private:
    bool IsOwnCode(int32_t OType) const override { return OType == 100; }
};

// Used as StructureFactoryHook. Any other code gives null, which the line must treat as "insert
// nothing" when adding and as a damaged record when loading.
std::unique_ptr<EquationStructure> MakeFake(int32_t OType) {
    if (OType != 100) return nullptr;
    return std::make_unique<FakeStructure>();
}

class LineFixture : public testing::ModelTest {
protected:
    // cLine measures through DrawDC and Scale and formats new items from CurrentFormat, so all of
    // these are set before any line exists. ApplyCurrentFormat stays false, so pasted items keep
    // their stored format unless a test turns it on.
    void SetUp() override {
        DrawDC = &dc_;
        Scale = 26.0f;
        InitFontTable();
        SelectFont(-1, 0, 0, 0, 0, 0, 0);
        CurrentFormat = TextFormat{};
        CurrentFormat.FontIndex = FontIndexOf("Times New Roman");
        CurrentFormat.Size = 16;
        EditDecorations = true;
        ApplyCurrentFormat = false;
        ActiveLine = nullptr;
        // No factory is installed, so structure codes fail unless a test installs MakeFake.
        StructureFactoryHook = nullptr;
        FakeStructure::defined = 0;
        FakeStructure::refuse = false;
        FakeStructure::hits.clear();
    }
    // Item type 1 is the plain character; a '\r' byte goes in as character 13, the row break. Each
    // item is inserted at the caret, and the caret moves past it.
    static void Type(cLine& line, const std::string& text) {
        for (unsigned char c : text) line.AddItem(1, c);
    }
    // Items are 1-based. A structure item contributes its Char, which is 0 for the fake.
    static std::string Text(const cLine& line) {
        std::string out;
        for (int32_t i = 1; i <= line.ItemCount; ++i) out.push_back(static_cast<char>(line.Item(i).Char));
        return out;
    }
    // Lays out and draws the line at (10, 20), as the window does before hit testing.
    static void Layout(cLine& line) {
        // Update measures the items and breaks them into rows. Redraw assigns positions and places
        // the caret globals.
        line.Update();
        line.Redraw(10, 20);
    }
    // The x of the left edge of item i in the first row (left aligned).
    static int32_t ItemX(const cLine& line, int32_t i) {
        // Adds up the widths of the items before i, starting from the line's left. For "abc",
        // ItemX(line, 4) is the right edge of "c".
        int32_t x = line.Left;
        for (int32_t k = 1; k < i; ++k) x += line.Item(k).Width;
        return x;
    }

    MeasureDC dc_;
};

// The cell of one character in the given face at an em height, measured independently.
plat::Size Extent(const std::string& face, int32_t em, char c, int32_t* descent) {
    // Uses its own context and font rather than the model's font table, so cLine's measurements
    // are checked against plain platform ones.
    plat::DeviceContext dc;
    plat::LogFont lf;
    // A negative LOGFONT height asks for the character height (the em) rather than the cell
    // height.
    lf.height = -em;
    lf.faceName = face;
    const plat::GdiHandle font = plat::CreateFontIndirect(lf);
    dc.SelectObject(font);
    const plat::Size size = dc.GetTextExtent(std::string(1, c));
    *descent = dc.GetTextMetrics().descent;
    // The stock font is selected back before the created font is deleted, because a font that is
    // still selected into a context should not be deleted.
    dc.SelectObject(plat::GetStockObject(plat::kSystemFont));
    plat::DeleteObject(font);
    return size;
}

// The height of an empty line is its size times its factor, truncated: 16 x 0.7 = 11.2 gives 11.
// The row itself reports height 0, so the box belongs to the line. MaxFontHeight keeps the format
// size whatever the factor is.
TEST_F(LineFixture, AnEmptyLineKeepsABoxOfAnEm) {
    struct Case { float fontScale; int32_t size; int32_t height; int32_t width; };
    const Case kCases[] = {{1.0f, 16, 16, 10}, {0.7f, 16, 11, 7}, {1.0f, 20, 20, 13}};
    for (const auto& c : kCases) {
        CurrentFormat.Size = c.size;
        cLine line;
        line.FontScale = c.fontScale;
        line.Update();
        EXPECT_EQ(line.Height, c.height);
        EXPECT_EQ(line.Width, c.width);
        EXPECT_EQ(line.LineCount, 1);
        EXPECT_EQ(line.Row(1).Height, 0);
        EXPECT_EQ(line.MaxFontHeight, c.size);
    }
}

// In equation mode, letters take font 1 in italic, '+' and '-' take font 2 upright, and digits and
// '=' take font 1 upright. Outside equation mode every character keeps the current face with
// italic 0, which is why Italic is cleared first.
TEST_F(LineFixture, TypedCharactersTakeTheLookOfTheirKindInEquationModeOnly) {
    CurrentFormat.Italic = 0;
    const TextFormat before = CurrentFormat;
    struct Case {
        uint8_t typed;
        bool equationMode;
        int32_t font, italic;
    };
    const int32_t times = FontIndexOf("Times New Roman");
    const Case cases[] = {
        {'x', true, 1, 1}, {'Q', true, 1, 1}, {'+', true, 2, 0}, {'-', true, 2, 0},
        {'3', true, 1, 0}, {'=', true, 1, 0}, {'x', false, times, 0}, {'+', false, times, 0},
    };
    cLine line;
    // Each call appends at the caret, so item i belongs to case i - 1.
    for (const Case& c : cases) line.AddTypedCharacter(c.typed, c.equationMode);
    ASSERT_EQ(line.ItemCount, static_cast<int32_t>(std::size(cases)));
    for (int32_t i = 1; i <= line.ItemCount; ++i) {
        const Case& c = cases[i - 1];
        SCOPED_TRACE(std::string(1, static_cast<char>(c.typed)) + (c.equationMode ? " in equation mode" : ""));
        EXPECT_EQ(line.Item(i).ItemType, 1);
        EXPECT_EQ(line.Item(i).FontIndex, c.font);
        EXPECT_EQ(line.Item(i).Italic, c.italic);
    }
    // Only the items took the look: what the next character gets is as it was.
    EXPECT_EQ(CurrentFormat.FontIndex, before.FontIndex);
    EXPECT_EQ(CurrentFormat.Italic, before.Italic);
}

// Every number is compared with an independent measurement. An item's ascent is its cell height
// minus its descent. The line's height is the largest ascent plus the largest descent, taken
// separately, so mixing faces can make the line taller than either cell.
TEST_F(LineFixture, CharactersAreMeasuredWithTheirFonts) {
    cLine line;
    Type(line, "ab");
    // Item type 2 puts the character in Symbol, whose face index 351 checks is 2.
    line.AddItem(2, 'p');  // Symbol pi
    line.Update();
    int32_t descent = 0;
    const plat::Size a = Extent("Times New Roman", 16, 'a', &descent);
    const plat::Size b = Extent("Times New Roman", 16, 'b', &descent);
    int32_t symbolDescent = 0;
    const plat::Size pi = Extent("Symbol", 16, 'p', &symbolDescent);
    ASSERT_EQ(line.ItemCount, 3);
    EXPECT_EQ(line.Item(1).Width, a.cx);
    EXPECT_EQ(line.Item(2).Width, b.cx);
    EXPECT_EQ(line.Item(3).Width, pi.cx);
    EXPECT_EQ(line.Item(3).FontIndex, 2);
    EXPECT_EQ(line.Item(1).Descent, descent);
    EXPECT_EQ(line.Item(1).Ascent, a.cy - descent);
    EXPECT_EQ(line.Width, a.cx + b.cx + pi.cx);
    EXPECT_EQ(line.Height, std::max(a.cy - descent, pi.cy - symbolDescent) +
                               std::max(descent, symbolDescent));
    EXPECT_EQ(line.BelowHeight, std::max(descent, symbolDescent));
    EXPECT_EQ(line.MaxFontHeight, std::max(a.cy, pi.cy));
    EXPECT_GT(line.Item(1).Width, 0);
}

// In "ab\rc", row 1 holds items 1 to 3, the break included, and row 2 starts at item 4. The line's
// height is the sum of its rows and its width is that of the widest row.
TEST_F(LineFixture, RowBreaksStackRowsAndTheCaretFollowsThem) {
    cLine line;
    ActiveLine = &line;
    Type(line, "ab\rc");
    // After typing, the caret is at position 4. One Left moves it to 3, just after the break item.
    line.EditKey(37);  // caret right after the 13
    Layout(line);
    ASSERT_EQ(line.LineCount, 2);
    const LineRow& first = line.Row(1);
    const LineRow& second = line.Row(2);
    EXPECT_EQ(first.FirstItem, 1);
    EXPECT_EQ(first.LastItem, 3);
    EXPECT_EQ(second.FirstItem, 4);
    EXPECT_EQ(line.Height, first.Height + second.Height);
    EXPECT_EQ(line.Width, std::max(first.Width, second.Width));
    EXPECT_EQ(line.CaretRow(), 2);
    EXPECT_EQ(CaretX, 10);
    EXPECT_EQ(CaretY, 20 + first.Height);
    EXPECT_EQ(CaretHeight, second.Height);

    // A trailing 13 leaves an empty row of an em; the caret after it is that high.
    cLine trailing;
    ActiveLine = &trailing;
    // Row 2 starts at item 3, past ItemCount, and still takes an em (16 at size 16, factor 1) of
    // height.
    Type(trailing, "a\r");
    Layout(trailing);
    EXPECT_EQ(trailing.LineCount, 2);
    EXPECT_EQ(trailing.Height, trailing.Row(1).Height + 16);
    EXPECT_EQ(trailing.Row(2).FirstItem, 3);
    EXPECT_EQ(CaretX, 10);
    EXPECT_EQ(CaretY, 20 + trailing.Row(1).Height);
    EXPECT_EQ(CaretHeight, 16);
}

// HAlign 0, 1 and 2 shift a shorter row by 0, by half the width difference or by the whole
// difference. Each click lands 2 pixels into row 2: just inside the right edge of item 6 gives
// caret 6, and just inside its left edge gives 5.
TEST_F(LineFixture, AlignmentPlacesShorterRows) {
    cLine line;
    Type(line, "mmmm\rm");
    // The same line is laid out again on each pass, so the positions follow the new HAlign.
    for (int32_t align : {0, 1, 2}) {
        line.HAlign = align;
        Layout(line);
        ActiveLine = &line;
        // A click left of the short row lands before its only item.
        const int32_t start = 10 + (align == 0 ? 0 : align == 1 ? (line.Width - line.Row(2).Width) / 2
                                                                 : line.Width - line.Row(2).Width);
        line.FindItem(start + line.Item(6).Width - 1, 20 + line.Row(1).Height + 2, 1);
        EXPECT_EQ(line.CaretPos(), 6) << align;
        line.FindItem(start + 1, 20 + line.Row(1).Height + 2, 1);
        EXPECT_EQ(line.CaretPos(), 5) << align;
    }
}

// Reason 1 is a click, which places the caret by halves. For "abc", the left half of "b" gives 1,
// its right half gives 2, far right gives 3 and x 0 gives 0. A click leaves status 1 with SelStart
// one past the caret, the item after it. Reason 10 drags from the anchor.
TEST_F(LineFixture, ClicksPlaceTheCaretByHalvesAndDragsSelectRightwards) {
    cLine line;
    Type(line, "abc");
    Layout(line);
    const int32_t y = 25;
    const int32_t bx = ItemX(line, 2);
    const int32_t bw = line.Item(2).Width;
    struct Case { int32_t x; int32_t caret; };
    const Case kClicks[] = {{bx + 1, 1}, {bx + bw - 1, 2}, {ItemX(line, 4) + 50, 3}, {0, 0}};
    for (const auto& c : kClicks) {
        line.FindItem(c.x, y, 1);
        EXPECT_EQ(ActiveLine, &line);
        EXPECT_EQ(line.CaretPos(), c.caret) << c.x;
        EXPECT_EQ(line.SelectionStatus, 1);
        EXPECT_EQ(line.SelStart(), c.caret + 1);
    }
    // Anchor after "a", drag past the end: "bc" is selected.
    line.FindItem(bx + 1, y, 1);
    // Anchored at caret 1, a drag past the end selects items 2 to 3, so SelCount is 2.
    line.FindItem(ItemX(line, 4) + 50, y, 10);
    EXPECT_EQ(line.SelectionStatus, 2);
    EXPECT_EQ(line.SelStart(), 2);
    EXPECT_EQ(line.SelEnd(), 3);
    EXPECT_EQ(line.SelCount(), 2);
    // Dragging left of the anchor selects nothing.
    line.FindItem(0, y, 10);
    // A drag to the left of the anchor collapses back to status 1.
    EXPECT_EQ(line.SelectionStatus, 1);
    // A click below every row falls on the last row.
    line.FindItem(bx + bw - 1, 1000, 1);
    // y 1000 is below the only row; the right half of "b" still gives caret 2.
    EXPECT_EQ(line.CaretPos(), 2);
}

// Key codes used here: 46 is Delete, 39 Right, 37 Left and 8 Backspace. At either end of the line
// they change nothing, and 65 is ignored.
TEST_F(LineFixture, EditingKeys) {
    cLine line;
    Type(line, "abc");
    line.EditKey(46);  // Delete at the end
    EXPECT_EQ(Text(line), "abc");
    line.EditKey(39);  // Right at the end
    EXPECT_EQ(line.CaretPos(), 3);
    line.EditKey(37);
    line.EditKey(8);  // Backspace removes "b"
    EXPECT_EQ(Text(line), "ac");
    EXPECT_EQ(line.CaretPos(), 1);
    line.EditKey(46);  // Delete removes "c"
    EXPECT_EQ(Text(line), "a");
    line.EditKey(37);
    line.EditKey(37);
    EXPECT_EQ(line.CaretPos(), 0);
    line.EditKey(8);  // Backspace at the start
    line.EditKey(65);  // not an editing key
    EXPECT_EQ(Text(line), "a");
    line.AddItem(1, 'x');
    EXPECT_EQ(Text(line), "xa");
    EXPECT_EQ(line.CaretPos(), 1);
    line.AddItem(7, 'y');  // no such item type
    // 300 does not fit in a character byte, so it is ignored like type 7.
    line.AddItem(1, 300);  // no such character
    EXPECT_EQ(Text(line), "xa");
}

// With a selection, Backspace removes the selection rather than the item before the caret,
// wherever the caret stands. Items 3 to 5 go, leaving "abfgh", and the caret moves to 2, the gap
// where they were.
TEST_F(LineFixture, DeletingASelectionMovesTheCaretToTheGap) {
    cLine line;
    Type(line, "abcdefgh");
    Layout(line);
    // Select items 3..5 by mouse, then put the caret after item 7 with the keys.
    line.FindItem(ItemX(line, 3) + 1, 25, 1);
    // The drag ends just inside the right edge of item 5, so the selection ends at item 5. The
    // click began in the left half of item 3, giving anchor caret 2.
    line.FindItem(ItemX(line, 6) - 1, 25, 10);
    ASSERT_EQ(line.SelectionStatus, 2);
    ASSERT_EQ(line.SelStart(), 3);
    ASSERT_EQ(line.SelEnd(), 5);
    // Moving the caret with Right keeps the selection, as the Backspace that follows shows.
    for (int i = 0; i < 5; ++i) line.EditKey(39);
    ASSERT_EQ(line.CaretPos(), 7);
    line.EditKey(8);
    EXPECT_EQ(Text(line), "abfgh");
    EXPECT_EQ(line.CaretPos(), 2);
    EXPECT_EQ(line.SelectionStatus, 0);
    // Without a selection nothing more goes.
    line.DeleteSelection();
    // DeleteSelection with status 0 removes nothing.
    EXPECT_EQ(line.ItemCount, 5);

    // Emptying the whole line puts the caret at 0.
    line.SelectAll();
    line.DeleteSelection();
    EXPECT_EQ(line.ItemCount, 0);
    EXPECT_EQ(line.CaretPos(), 0);
}

// Removing items or moving back over a row break can leave the caret in an earlier row; the
// caret must still be placed, in the row it now stands in.
TEST_F(LineFixture, TheCaretIsPlacedInItsRowAfterRowsGo) {
    // Every case leaves the caret at the start of row 1, so CaretX is the left edge, 10, and
    // CaretY is 20.
    enum class Step { SelectAllDelete, SelectAllBackspace, BackspaceBreak, LeftOverBreak };
    struct Case {
        const char* name;
        const char* text;
        Step step;
        int32_t row;  // the caret's row afterwards; the caret at that row's start
    };
    const Case kCases[] = {
        {"select all, Delete, two rows", "ab\rcd", Step::SelectAllDelete, 1},
        {"select all, Delete, three rows", "a\rb\rc", Step::SelectAllDelete, 1},
        {"select all, Backspace, trailing break", "ab\r", Step::SelectAllBackspace, 1},
        {"Backspace over the only break", "\r", Step::BackspaceBreak, 1},
        {"Left over a break at the start", "\rab", Step::LeftOverBreak, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cLine line;
        ActiveLine = &line;
        Type(line, c.text);
        switch (c.step) {
        case Step::SelectAllDelete:
            line.SelectAll();
            line.EditKey(46);
            break;
        case Step::SelectAllBackspace:
            line.SelectAll();
            line.EditKey(8);
            break;
        case Step::BackspaceBreak: line.EditKey(8); break;
        case Step::LeftOverBreak:
            while (line.CaretPos() > 0) line.EditKey(37);
            break;
        }
        // The caret globals are poisoned with -1, so a Layout that skips placing the caret fails
        // the checks below.
        CaretX = CaretY = CaretHeight = -1;
        Layout(line);
        EXPECT_EQ(line.CaretRow(), c.row);
        // Asserted so that Row(c.row) below is never read past the last row.
        ASSERT_LE(line.CaretRow(), line.LineCount);
        EXPECT_EQ(CaretX, 10);
        int32_t top = 20;
        for (int32_t r = 1; r < c.row; ++r) top += line.Row(r).Height;
        EXPECT_EQ(CaretY, top);
        // An empty line has no row height of its own, so the caret takes the line's em box.
        EXPECT_EQ(CaretHeight, line.ItemCount == 0 ? line.Height : line.Row(c.row).Height);
        EXPECT_GT(CaretHeight, 0) << "a caret with no height is never seen";
    }
}

// CopySelection returns an empty string without a selection. Pasting into "xy" with the caret
// after "x" gives "xabpy", with the caret 4, just past the pasted items, and each item keeps its
// weight and face.
TEST_F(LineFixture, CopyAndPasteCarryTheItemsAndTheirFormat) {
    cLine source;
    CurrentFormat.Weight = 700;
    Type(source, "ab");
    source.AddItem(2, 'p');
    EXPECT_EQ(source.CopySelection(), "");
    source.SelectAll();
    const std::string buffer = source.CopySelection();

    cLine target;
    Type(target, "xy");
    target.EditKey(37);
    target.PasteSelection(buffer);
    EXPECT_EQ(Text(target), "xabpy");
    EXPECT_EQ(target.CaretPos(), 4);
    EXPECT_EQ(target.Item(2).Weight, 700);
    EXPECT_EQ(target.Item(4).FontIndex, 2);

    // Re-pasting with the current format applied: face-3 items take the current face, size
    // and style; the Symbol item keeps its face.
    const int32_t arial = FontIndexOf("Arial");
    // The fields go in this order: face, size, weight, italic, underline, strikeout and colour, as
    // the checks below confirm.
    CurrentFormat = TextFormat{arial, 20, 400, 1, 1, 0, 2};
    ApplyCurrentFormat = true;
    cLine restyled;
    restyled.FontScale = 0.7f;
    restyled.PasteSelection(buffer);
    ASSERT_EQ(restyled.ItemCount, 3);
    EXPECT_EQ(restyled.Item(1).FontIndex, arial);
    EXPECT_EQ(restyled.Item(1).Italic, 1);
    // The current size is scaled by the receiving line's factor: 20 x 0.7 = 14.
    EXPECT_EQ(restyled.Item(1).Size, 14);
    EXPECT_EQ(restyled.Item(1).Weight, 400);
    EXPECT_EQ(restyled.Item(1).Underline, 1);
    EXPECT_EQ(restyled.Item(1).ColorIndex, 2);
    // The Symbol item keeps its face and is not made italic, even though the current format is
    // italic.
    EXPECT_EQ(restyled.Item(3).FontIndex, 2);
    EXPECT_EQ(restyled.Item(3).Italic, 0);

    // Damaged buffers paste nothing.
    const std::string kBad[] = {"", "\x05", buffer.substr(0, buffer.size() - 3),
                                std::string("\xFF\xFF\xFF\xFF", 4)};
    // Each bad buffer (empty, one byte, cut short, or a bad count) is refused as a whole, leaving
    // 3 items.
    for (const auto& bad : kBad) {
        restyled.PasteSelection(bad);
        EXPECT_EQ(restyled.ItemCount, 3);
    }
}

// The item is stored at size 20 x 0.7 = 14 with weight 700, and then the current format is
// cleared. A click in the item's right half copies the item's format back, dividing the size by
// the line's factor.
TEST_F(LineFixture, ClickingAFaceThreeItemTakesItsFormat) {
    cLine line;
    line.FontScale = 0.7f;
    CurrentFormat.Weight = 700;
    CurrentFormat.Size = 20;
    Type(line, "a");
    CurrentFormat = TextFormat{};
    Layout(line);
    line.FindItem(10 + line.Item(1).Width - 1, 25, 1);
    EXPECT_EQ(CurrentFormat.FontIndex, 3);
    EXPECT_EQ(CurrentFormat.Weight, 700);
    EXPECT_EQ(CurrentFormat.Size, 20);  // 14 / 0.7
}

TEST_F(LineFixture, SaveWritesTheRecordAndLoadReadsItBack) {
    // Registering two colours makes colour index 3 valid, which Load needs when it checks the
    // items.
    ColorIndexOf(plat::Rgb(255, 0, 0));
    ColorIndexOf(plat::Rgb(0, 255, 0));  // colour index 3 exists
    cLine line;
    line.FontScale = 0.75f;
    line.HAlign = 2;
    CurrentFormat.Size = 16;
    CurrentFormat.Weight = 700;
    CurrentFormat.Italic = 1;
    CurrentFormat.ColorIndex = 3;
    line.AddItem(1, 'x');  // 12 pixels after the factor
    CurrentFormat = TextFormat{3, 16, 400, 0, 1, 1, 1};
    Type(line, "\ry");
    // Item type 2, the Symbol character.
    line.AddItem(2, 0xB9);

    storage::cBinaryFile file;
    line.Save(file);
    const std::string bytes = file.SaveToString();
    const std::string header = std::string("\x4C\x1D\0\0\x02\xFF", 6) + std::string(20, '\0') +
                               std::string("\x04\0\0\0", 4);
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    // 12 pixels x 26 = 312; flags 3 x 16 + italic 2 + bold 1 = 51.
    EXPECT_EQ(bytes.substr(header.size(), 7), std::string("\x01\0x\x03\x38\x01\x33", 7));
    // The header is followed by 7 bytes for each of the 4 items, then one byte more.
    EXPECT_EQ(bytes.size(), header.size() + 4 * 7 + 1);

    cLine copy;
    // Reset rewinds the file so that Load reads from the start.
    file.Reset();
    copy.Load(file);
    EXPECT_EQ(copy.FontScale, 0.75f);
    EXPECT_EQ(copy.HAlign, 2);
    EXPECT_TRUE(copy.LineFlag());
    ASSERT_EQ(copy.ItemCount, 4);
    for (int32_t i = 1; i <= 4; ++i) {
        const LineItem& a = line.Item(i);
        const LineItem& b = copy.Item(i);
        EXPECT_EQ(b.ItemType, a.ItemType) << i;
        EXPECT_EQ(b.Char, a.Char) << i;
        EXPECT_EQ(b.FontIndex, a.FontIndex) << i;
        EXPECT_EQ(b.Size, a.Size) << i;
        EXPECT_EQ(b.Weight, a.Weight) << i;
        EXPECT_EQ(b.Italic, a.Italic) << i;
        EXPECT_EQ(b.Underline, a.Underline) << i;
        EXPECT_EQ(b.Strikeout, a.Strikeout) << i;
        EXPECT_EQ(b.ColorIndex, a.ColorIndex) << i;
    }
    EXPECT_EQ(copy.Item(1).Size, 12);
    copy.Update();
    // The saved break item splits the loaded line into two rows again.
    EXPECT_EQ(copy.LineCount, 2);
}

// The factor is stored as an integer times 10000, so 7500 loads as 0.75. Only 0 to 10000 and
// alignments 0 to 2 load. Anything else throws and leaves FontScale at its default of 1.0.
TEST_F(LineFixture, FontFactorsAndAlignmentsOutsideWhatTheEditorWritesAreRefused) {
    // Structures only shrink their lines (deep scripts to nothing): factors 0..1 load.
    struct Case { uint32_t stored; int32_t align; bool loads; };
    const Case kCases[] = {
        {7500, 2, true},   {10000, 0, true},  {0, 1, true},
        {10001, 0, false}, {0x7FFFFFFF, 0, false},  // 214748.3647: beyond any layout
        {static_cast<uint32_t>(-10000), 0, false},
        {10000, 3, false}, {10000, 255, false},
    };
    for (const Case& c : kCases) {
        storage::cBinaryFile file;
        // The record is built by hand in the same layout Save writes: a 4-byte factor, a 1-byte
        // alignment, 1 more byte, 20 reserved bytes and a 4-byte item count of 0.
        file.PutInt(static_cast<int32_t>(c.stored), 4);
        file.PutInt(c.align, 1);
        file.PutInt(0, 1);
        file.ReserveBytes(20);
        file.PutInt(0, 4);
        file.Reset();
        cLine line;
        if (c.loads) {
            line.Load(file);
            EXPECT_EQ(line.FontScale, static_cast<float>(c.stored) / 10000.0f) << c.stored;
            EXPECT_EQ(line.HAlign, c.align);
        } else {
            EXPECT_THROW(line.Load(file), storage::BinaryFileError) << c.stored << "," << c.align;
            EXPECT_EQ(line.FontScale, 1.0f);
        }
    }
}

// Every proper prefix of the record is refused, and so are a huge count, a negative count and an
// unknown structure type. The target must still read "zz" afterwards, so Load may change the line
// only once it has read a whole valid record.
TEST_F(LineFixture, DamagedRecordsAreRefusedAndLeaveTheLineAsItWas) {
    cLine line;
    Type(line, "ab\rc");
    storage::cBinaryFile file;
    line.Save(file);
    const std::string good = file.SaveToString();
    const std::string data = good.substr(0, good.size() - 1);

    std::vector<std::string> bad;
    for (size_t cut = 0; cut < data.size(); ++cut) bad.push_back(data.substr(0, cut));
    std::string huge = data;
    // Offset 26 is the first byte of the 4-byte count, which follows the 6 + 20 header bytes.
    huge.at(26) = '\xFF';  // item count 255
    bad.push_back(huge);
    std::string negative = data;
    negative.replace(26, 4, "\xFF\xFF\xFF\xFF");
    bad.push_back(negative);
    std::string unknown = data;
    // Offset 30 is the first item's type, which comes right after the 30-byte header.
    unknown.at(30) = 100;  // a structure type, with no factory installed
    bad.push_back(unknown);

    for (const auto& b : bad) {
        cLine target;
        Type(target, "zz");
        storage::cBinaryFile damaged;
        damaged.LoadFromString(b + std::string(1, '\0'));
        EXPECT_THROW(target.Load(damaged), storage::BinaryFileError) << b.size();
        EXPECT_EQ(Text(target), "zz");
    }
}

// Adding a structure over a selection moves the selected items into it through Define's buffer,
// leaving one item in the line.
TEST_F(LineFixture, StructuresAreMeasuredDrawnHitAndStored) {
    StructureFactoryHook = &MakeFake;
    cLine line;
    ActiveLine = &line;
    Type(line, "ab");
    line.SelectAll();
    line.AddItem(100, 0);
    // The selection moved into the structure.
    ASSERT_EQ(line.ItemCount, 1);
    auto* fake = dynamic_cast<FakeStructure*>(line.Item(1).Structure.get());
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(Text(fake->Child()), "ab");
    EXPECT_EQ(line.Item(1).FontIndex, 0);

    line.AddItem(1, 'c');
    Layout(line);
    // The structure's fixed 12 competes with the cell of "c"; the larger one wins.
    EXPECT_EQ(line.MaxFontHeight, std::max(12, line.Item(2).Ascent + line.Item(2).Descent));
    EXPECT_EQ(line.Item(1).Ascent, 15);
    EXPECT_EQ(line.Item(1).Descent, 5);
    EXPECT_EQ(fake->Left, 10);
    // The structure's top is the row's baseline minus its ascent of 15, so it shares a baseline
    // with "c".
    EXPECT_EQ(fake->Top, 20 + line.Row(1).Ascent - 15);

    // x 12 falls inside the structure (left 10, width 30), so the click goes to it.
    line.FindItem(12, 25, 1);
    ASSERT_EQ(FakeStructure::hits.size(), 1u);
    EXPECT_EQ(ActiveLine, &fake->Child());

    storage::cBinaryFile file;
    line.Save(file);
    cLine copy;
    file.Reset();
    copy.Load(file);
    ASSERT_EQ(copy.ItemCount, 2);
    auto* loaded = dynamic_cast<FakeStructure*>(copy.Item(1).Structure.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Text(loaded->Child()), "ab");
    // Load rebuilt the structure through the factory and its own record, without calling Define
    // again.
    EXPECT_EQ(FakeStructure::defined, 1);
}

// When Define refuses, the cut items go back into the line and the line becomes active again.
TEST_F(LineFixture, AnAbandonedStructureGivesTheCutItemsBack) {
    StructureFactoryHook = &MakeFake;
    FakeStructure::refuse = true;
    cLine line;
    ActiveLine = &line;
    Type(line, "abc");
    line.SelectAll();
    line.AddItem(100, 0);
    EXPECT_EQ(Text(line), "abc");
    EXPECT_EQ(ActiveLine, &line);
    // An empty selection: the structure made its own line active before refusing.
    line.AddItem(100, 0);
    EXPECT_EQ(ActiveLine, &line);
    EXPECT_EQ(Text(line), "abc");
    // A code the factory does not know inserts nothing either.
    line.SelectAll();
    // The factory returns null for 77, so neither the selection nor the line changes.
    line.AddItem(77, 0);
    EXPECT_EQ(Text(line), "abc");
}

// The input nests 100000 levels deep. Load must throw a BinaryFileError rather than recurse until
// the stack runs out, and the line must stay empty.
TEST_F(LineFixture, HostileNestingIsRefusedWithoutExhaustingTheStack) {
    StructureFactoryHook = &MakeFake;
    // Each level: a line record holding one structure item whose record holds the next line.
    const std::string lineHead = std::string("\x10\x27\0\0\0\0", 6) + std::string(20, '\0') +
                                 std::string("\x01\0\0\0", 4);
    const std::string item = std::string("\x64\0\0\0\0\0\x10", 7) +
                             std::string("\x64\0\x01", 3) + std::string(19, '\0');
    std::string data;
    for (int i = 0; i < 100000; ++i) data += lineHead + item;
    storage::cBinaryFile file;
    file.LoadFromString(data + std::string(1, '\0'));
    cLine line;
    EXPECT_THROW(line.Load(file), storage::BinaryFileError);
    EXPECT_EQ(line.ItemCount, 0);
}

// Destroying a line clears ActiveLine and RootLine when they point to it, so neither global is
// left pointing at freed memory.
TEST_F(LineFixture, DestroyedLinesAreNoLongerActive) {
    auto line = std::make_unique<cLine>();
    ActiveLine = line.get();
    RootLine = line.get();
    line.reset();
    EXPECT_EQ(ActiveLine, nullptr);
    EXPECT_EQ(RootLine, nullptr);
}

}  // namespace
}  // namespace equation
