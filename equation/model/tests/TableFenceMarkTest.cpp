/*
 * Tests for tables, fences (cBrackets3) and over-marks (cOverText). The fixture points drawing at
 * a StrokeRecorder, fixes scale, font and format, and routes structure codes through MakeLocal.
 * The tests insert structures into a cLine with AddItem or build them directly. They drive the
 * table dialog through the window.tableDialog callback and check layout numbers against the
 * strokes, texts and faces the recorder holds. They also check that saved records load back byte
 * for byte, and that truncated or mismatched records throw BinaryFileError.
 */
#include "equation/model/cBrackets3.h"
#include "equation/model/cFraction.h"
#include "equation/model/cLine.h"
#include "equation/model/cOverText.h"
#include "equation/model/cTable.h"

#include "platform/DeviceContext.h"
#include "platform/Runtime.h"
#include "platform/GdiObjects.h"
#include "storage/cBinaryFile.h"
#include "equation/model/mFont.h"
#include "equation/model/tests/ModelState.h"
#include "equation/model/tests/StrokeRecorder.h"
#include "platform/tests/PrefixSweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace equation {
namespace {

using MarkDC = testing::StrokeRecorder;

// Maps an item code to the class the tests expect: 50 a table, 100 a fraction, 130–134 and 137–139
// a fence, 140–145 an over-mark. Every other code, including 135 and 136, gives null. SetUp
// installs it as StructureFactoryHook.
std::unique_ptr<EquationStructure> MakeLocal(int32_t OType) {
    if (OType == 50) return std::make_unique<cTable>();
    if (OType == 100) return std::make_unique<cFraction>();
    if ((OType >= 130 && OType <= 134) || (OType >= 137 && OType <= 139))
        return std::make_unique<cBrackets3>();
    if (OType >= 140 && OType <= 145) return std::make_unique<cOverText>();
    return nullptr;
}

class TableFenceMarkFixture : public testing::ModelTest {
protected:
    // Every draw in a test lands in dc_, so a test must Clear it before the drawing it inspects.
    // The font table is initialised before SelectFont and before FontIndexOf looks up the face.
    void SetUp() override {
        DrawDC = &dc_;
        Scale = 26.0f;
        InitFontTable();
        SelectFont(-1, 0, 0, 0, 0, 0, 0);
        CurrentFormat = TextFormat{};
        CurrentFormat.FontIndex = FontIndexOf("Times New Roman");
        CurrentFormat.Size = 20;
        EditDecorations = false;
        ApplyCurrentFormat = false;
        ActiveLine = nullptr;
        StructureFactoryHook = &MakeLocal;
        // No dialog by default; tests that insert or define a table install their own callback
        // first.
        window.tableDialog = nullptr;
    }
    // Each byte becomes a kind-1 item. Going through unsigned char keeps bytes above 127 from
    // turning negative.
    static void Type(cLine& line, const std::string& text) {
        for (unsigned char c : text) line.AddItem(1, c);
    }

    MarkDC dc_;
};

// Define(50) shows the dialog on the table itself with a 3 by 3 grid, both alignments 1 and a
// border of width 1. A false return makes Define fail.
TEST_F(TableFenceMarkFixture, NewTableAsksTheDialogAndCancelInsertsNothing) {
    cTable table;
    int shown = 0;
    cTable* seen = nullptr;
    window.tableDialog = [&](cTable& t) {
        ++shown;
        seen = &t;
        EXPECT_EQ(t.RowCount, 3);
        EXPECT_EQ(t.ColCount, 3);
        EXPECT_EQ(t.HAlign, 1);
        EXPECT_EQ(t.VAlign, 1);
        EXPECT_TRUE(t.HasBorder);
        EXPECT_EQ(t.BorderWidth, 1);
        return false;
    };
    EXPECT_FALSE(table.Define(50, 0.5f, ""));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seen, &table);

    cLine line;
    ActiveLine = &line;
    // A cancelled dialog during AddItem leaves the line with no items at all.
    line.AddItem(50, 0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(line.ItemCount, 0);

    // Confirmed: the dialog builds the grid; the caret stays in the receiving line.
    window.tableDialog = [](cTable& t) { t.DefineTable(2, 4); return true; };
    // DefineTable takes columns first, then rows. So (2, 4) gives 4 rows of 2, and Cell(row, col)
    // counts from zero: Cell(3, 1) is the last cell and Cell(4, 0) is past the end.
    line.AddItem(50, 0);
    ASSERT_EQ(line.ItemCount, 1);
    auto* t = dynamic_cast<cTable*>(line.Item(1).Structure.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ActiveLine, &line);
    EXPECT_EQ(t->RowCount, 4);
    EXPECT_EQ(t->ColCount, 2);
    EXPECT_NE(t->Cell(3, 1), nullptr);
    EXPECT_EQ(t->Cell(4, 0), nullptr);
    EXPECT_FLOAT_EQ(t->Cell(0, 0)->FontScale, 1.0f);
}

// "abcdef" with "bc" selected and the caret at the anchor, as a drag leaves them.
void SelectBC(cLine& line) {
    // Update and Redraw at the origin give each item its width and position, which the hit tests
    // below rely on.
    for (char c : std::string("abcdef")) line.AddItem(1, c);
    line.Update();
    line.Redraw(0, 0);
    // x is the right edge of 'a'. The first call lands just inside 'b' and the second just inside
    // the right edge of 'c', so items 2 and 3 (counted from 1) end up selected.
    const int32_t x = line.Item(1).Width;
    line.FindItem(x + 1, 5, 1);
    line.FindItem(x + line.Item(2).Width + line.Item(3).Width - 1, 5, 10);
    ASSERT_EQ(line.SelectionStatus, 2);
    ASSERT_EQ(line.SelStart(), 2);
    ASSERT_EQ(line.SelEnd(), 3);
}

// Items count from 1 to ItemCount; each contributes its Char.
std::string Text(const cLine& line) {
    std::string out;
    for (int32_t i = 1; i <= line.ItemCount; ++i) out.push_back(static_cast<char>(line.Item(i).Char));
    return out;
}

// On OK the two selected items move into cell (0, 0). The table takes item 2, so the line holds a,
// table, d, e, f: five items, with the caret after the table at 2.
TEST_F(TableFenceMarkFixture, ATableInsertedOverASelectionTakesItOrGivesItAllBack) {
    // OK: the selected items fill the first cell.
    cLine line;
    ActiveLine = &line;
    SelectBC(line);
    window.tableDialog = [](cTable& t) { t.DefineTable(2, 2); return true; };
    line.AddItem(50, 0);
    ASSERT_EQ(line.ItemCount, 5);
    auto* t = dynamic_cast<cTable*>(line.Item(2).Structure.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Text(*t->Cell(0, 0)), "bc");
    EXPECT_EQ(t->Cell(1, 1)->ItemCount, 0);
    EXPECT_EQ(ActiveLine, &line);
    EXPECT_EQ(line.CaretPos(), 2);

    // Cancel: the items, the selection and the caret are as they were.
    cLine other;
    ActiveLine = &other;
    SelectBC(other);
    // The cancel case checks that both the moved caret (0) and the selection 2..3 survive
    // unchanged.
    other.EditKey(37);  // caret left of the selection, which stays
    window.tableDialog = [](cTable&) { return false; };
    other.AddItem(50, 0);
    EXPECT_EQ(Text(other), "abcdef");
    EXPECT_EQ(other.SelectionStatus, 2);
    EXPECT_EQ(other.SelStart(), 2);
    EXPECT_EQ(other.SelEnd(), 3);
    EXPECT_EQ(other.SelCount(), 2);
    EXPECT_EQ(other.CaretPos(), 0);
    EXPECT_EQ(ActiveLine, &other);
}

// Each case gives the caret's cell in a 3 by 3 table, the new columns and rows, and the cell the
// caret should end in. Each index is pulled back to the last row or column that remains. For
// example, row 2 with only 2 rows left becomes row 1, and the column stays as it was.
TEST_F(TableFenceMarkFixture, ShrinkingATableMovesTheCaretOutOfADroppedCell) {
    struct Case { int32_t row, col, cols, rows, toRow, toCol; };
    const Case kCases[] = {
        {2, 2, 1, 1, 0, 0}, {2, 0, 3, 2, 1, 0}, {0, 2, 2, 3, 0, 1}, {1, 1, 3, 3, 1, 1},
    };
    for (const Case& c : kCases) {
        cTable table;
        table.DefineTable(3, 3);
        ActiveLine = table.Cell(c.row, c.col);
        table.DefineTable(c.cols, c.rows);
        EXPECT_EQ(ActiveLine, table.Cell(c.toRow, c.toCol)) << c.row << "," << c.col;
    }
    // From a line nested in a dropped cell as well.
    cTable table;
    table.DefineTable(2, 2);
    ActiveLine = table.Cell(1, 1);
    // Inserting a fraction moves ActiveLine into the fraction, so the caret is now nested inside
    // cell (1, 1) rather than in the cell itself.
    table.Cell(1, 1)->AddItem(100, 0);
    ASSERT_NE(ActiveLine, table.Cell(1, 1));
    // One column of two rows drops cell (1, 1), so the caret goes to (1, 0) even though it was one
    // level deeper.
    table.DefineTable(1, 2);
    EXPECT_EQ(ActiveLine, table.Cell(1, 0));
}

TEST_F(TableFenceMarkFixture, ResizingKeepsTheCellsInsideBothSizes) {
    cTable table;
    table.DefineTable(2, 2);
    const char* kText[2][2] = {{"a", "b"}, {"c", "d"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) Type(*table.Cell(r, c), kText[r][c]);
    // Growing keeps the four typed cells where they were and adds empty cells in the new row and
    // column.
    table.DefineTable(3, 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const cLine& cell = *table.Cell(r, c);
            if (r < 2 && c < 2) {
                ASSERT_EQ(cell.ItemCount, 1);
                EXPECT_EQ(cell.Item(1).Char, kText[r][c][0]);
            } else {
                EXPECT_EQ(cell.ItemCount, 0) << r << "," << c;
            }
        }
    }
    // Shrinking to one cell keeps only (0, 0) and records the new size as PrevRowCount and
    // PrevColCount.
    table.DefineTable(1, 1);
    ASSERT_EQ(table.Cell(0, 0)->ItemCount, 1);
    EXPECT_EQ(table.Cell(0, 0)->Item(1).Char, 'a');
    EXPECT_EQ(table.Cell(0, 1), nullptr);
    EXPECT_EQ(table.PrevRowCount, 1);
    EXPECT_EQ(table.PrevColCount, 1);
    // Nonsense sizes keep a table of at least one and at most 100 cells each way.
    table.DefineTable(-3, 2);
    table.Update();
    table.Redraw(0, 0);
    EXPECT_EQ(table.ColCount, 1);
    EXPECT_NE(table.Cell(1, 0), nullptr);
    // 500 rows are cut to 100, so valid row indices are 0 to 99.
    table.DefineTable(1, 500);
    EXPECT_EQ(table.RowCount, 100);
    EXPECT_EQ(table.Cell(100, 0), nullptr);
}

// Each column is as wide as its widest cell and each row as tall as its tallest. Column 0 is set
// by "WWW" and column 1 by the doubled-scale empty cell.
TEST_F(TableFenceMarkFixture, TableLaysOutColumnsAndRowsAndAlignsCells) {
    cTable table;
    table.DefineTable(2, 2);
    Type(*table.Cell(0, 0), "WWW");
    table.Cell(1, 1)->FontScale = 2.0f;  // a taller, wider empty cell
    table.Update();
    const int32_t w0 = table.Cell(0, 0)->Width;
    const int32_t w1 = table.Cell(1, 1)->Width;
    const int32_t h0 = std::max(table.Cell(0, 0)->Height, table.Cell(0, 1)->Height);
    const int32_t h1 = table.Cell(1, 1)->Height;
    EXPECT_EQ(table.ColumnWidth(0), w0);
    EXPECT_EQ(table.ColumnWidth(1), w1);
    EXPECT_EQ(table.RowHeight(1), h1);
    // Each cell has a 5-pixel margin on every side, so two columns add 4 × 5. The final 1 is the
    // border width; the grid-line test ties the width to BorderWidth the same way.
    EXPECT_EQ(table.Width, w0 + w1 + 4 * 5 + 1);
    EXPECT_EQ(table.Height, h0 + h1 + 4 * 5 + 1);
    EXPECT_EQ(table.BelowHeight, table.Height / 2);
    EXPECT_EQ(table.MaxFontHeight, table.Cell(0, 0)->MaxFontHeight);

    // For cell (1, 0), the second row starts after row 0's height and its two 5-pixel margins.
    struct Case { int32_t h, v; int32_t x, y; };  // where the small cell (1, 0) lands
    const cLine& small = *table.Cell(1, 0);
    const int32_t row1 = h0 + 10;
    // Alignment 0 puts the cell at the start, 1 centres it with integer halving, and 2 puts it at
    // the end. The out-of-range 7 lays the cell out as 0 does.
    const Case kCases[] = {
        {0, 0, 5, row1 + 5},
        {1, 1, 5 + (w0 - small.Width) / 2, row1 + 5 + (h1 - small.Height) / 2},
        {2, 2, 5 + w0 - small.Width, row1 + 5 + h1 - small.Height},
        {7, 7, 5, row1 + 5},
    };
    for (const auto& c : kCases) {
        table.HAlign = c.h;
        table.VAlign = c.v;
        table.Redraw(0, 0);
        EXPECT_EQ(small.Left, c.x) << c.h;
        EXPECT_EQ(small.Top, c.y) << c.v;
    }
}

// Two columns and one row give five lines: top, left, one vertical after each column and one
// horizontal after the row. Each line stops one border width short of the far edge.
TEST_F(TableFenceMarkFixture, GridLinesFollowTheBorderWidthAndNoBorderDrawsNone) {
    cTable table;
    table.DefineTable(2, 1);
    table.BorderWidth = 3;
    table.Update();
    table.Redraw(10, 20);
    const int32_t W = table.Width, H = table.Height, bw = 3;
    const int32_t x1 = 10 + table.ColumnWidth(0) + 10;
    const int32_t x2 = x1 + table.ColumnWidth(1) + 10;
    const int32_t y1 = 20 + table.RowHeight(0) + 10;
    const std::vector<MarkDC::Segment> expected = {
        {{10, 20}, {10 + W - bw, 20}, bw},
        {{10, 20}, {10, 20 + H - bw}, bw},
        {{x1, 20}, {x1, 20 + H - bw}, bw},
        {{x2, 20}, {x2, 20 + H - bw}, bw},
        {{10, y1}, {10 + W - bw, y1}, bw},
    };
    EXPECT_EQ(dc_.Segments(), expected);
    // Since x2 = 10 + W − bw, the width is the column widths, plus 10 per column, plus the border
    // width.
    EXPECT_EQ(x2, 10 + W - bw);

    dc_.Clear();
    table.HasBorder = false;
    table.Update();
    table.Redraw(10, 20);
    EXPECT_TRUE(dc_.Segments().empty());
    // Turning the border off draws nothing but keeps the same size. The cell is centred
    // horizontally, which shows the default HAlign here.
    EXPECT_EQ(table.Width, W);
    EXPECT_EQ(table.Cell(0, 0)->Left, 10 + 5 + (table.ColumnWidth(0) - table.Cell(0, 0)->Width) / 2);
}

// A hit with kind 5 inside a cell shows the dialog once and leaves ActiveLine untouched.
TEST_F(TableFenceMarkFixture, TableHitsGoToTheCellAndDoubleClickOpensTheDialog) {
    cTable table;
    table.DefineTable(2, 2);
    table.Update();
    table.Redraw(0, 0);
    int shown = 0;
    window.tableDialog = [&](cTable&) { ++shown; return true; };
    cLine* target = table.Cell(1, 1);
    ActiveLine = nullptr;
    table.FindItem(target->Left + 1, target->Top + 1, 5);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ActiveLine, nullptr);
    // The margin beside a cell still counts as the cell.
    table.FindItem(target->Left + target->Width + 3, target->Top + 1, 1);
    EXPECT_EQ(ActiveLine, target);
    EXPECT_EQ(shown, 1);
}

// Define puts the caret in the fence content. With one line of text, each side is one glyph: the
// width grows by two glyph widths and the baseline stays that of the content.
TEST_F(TableFenceMarkFixture, FencesUseSingleGlyphsAroundTextAndPiecesAroundAFraction) {
    cBrackets3 around;
    ASSERT_TRUE(around.Define(130, 1.0f, ""));
    EXPECT_EQ(ActiveLine, &around.Content());
    Type(around.Content(), "x");
    around.Update();
    EXPECT_FALSE(around.Pieces());
    EXPECT_GT(around.GlyphWidth(), 0);
    EXPECT_EQ(around.Width, around.Content().Width + 2 * around.GlyphWidth());
    EXPECT_EQ(around.BelowHeight, around.Content().BelowHeight);
    around.Redraw(10, 20);
    const std::vector<plat::Point> single = {
        {10, 20}, {10 + around.GlyphWidth() + around.Content().Width, 20}};
    // The two glyphs are drawn before the content, so they are the first two texts: one at the
    // left edge and one right after the content.
    EXPECT_EQ(dc_.Texts().size(), 3u);  // two glyphs and the x
    const std::vector<plat::Point> texts = dc_.Texts();
    EXPECT_EQ(std::vector<plat::Point>(texts.begin(), texts.begin() + 2), single);
    EXPECT_EQ(around.Content().Left, 10 + around.GlyphWidth());

    // Around a fraction, each side is three Symbol pieces, overlapping a little.
    for (const int32_t code : {130, 134}) {
        cBrackets3 fence;
        fence.Define(code, 1.0f, "");
        ActiveLine = &fence.Content();
        fence.Content().AddItem(100, 0);
        fence.Update();
        ASSERT_TRUE(fence.Pieces()) << code;
        // Each piece is a third of the height, rounded half to even. The offsets step by 0.92 of a
        // piece, so neighbouring pieces overlap by 8%. For a height of 60, p = 20 and the offsets
        // are 0, 18 and 37.
        const int32_t p = fence.PieceHeight();
        EXPECT_EQ(p, plat::RoundHalfEven(fence.Height / 3.0).value());
        EXPECT_EQ(fence.PieceOffsets(),
                  (std::array<int32_t, 3>{0, plat::RoundHalfEven(0.92 * p).value(),
                                          plat::RoundHalfEven(1.84 * p).value()}));
        dc_.Clear();
        fence.Redraw(0, 0);
        const int32_t rightX = fence.GlyphWidth() + fence.Content().Width;
        std::vector<plat::Point> pieces;
        // Pieces are drawn as a left and right pair at each offset, top to bottom.
        for (int32_t off : fence.PieceOffsets()) {
            pieces.push_back({0, off});
            pieces.push_back({rightX, off});
        }
        ASSERT_GE(dc_.Texts().size(), 6u);
        const std::vector<plat::Point> texts = dc_.Texts();
        EXPECT_EQ(std::vector<plat::Point>(texts.begin(), texts.begin() + 6), pieces);
    }
    cBrackets3 bars;
    bars.Define(134, 1.0f, "");
    EXPECT_EQ(bars.PieceGlyphs(), (std::array<char, 6>{'\xEF', '\xEF', '\xEF', '\xEF', '\xEF', '\xEF'}));
    EXPECT_EQ(bars.LeftGlyph(), '|');
}

// The brace's baseline is (Height − m/2)/2 rounded half to even, with m/2 an integer halving. For
// Height 61 and m 20 this gives 25.5, which rounds to 26; that differs from the content's own
// baseline.
TEST_F(TableFenceMarkFixture, LeftBraceLowersItsBaselineAndIntegralHasNoRightSide) {
    cBrackets3 brace;
    brace.Define(138, 1.0f, "");
    ActiveLine = &brace.Content();
    brace.Content().AddItem(100, 0);
    brace.Update();
    const int32_t m = brace.MaxFontHeight;
    EXPECT_EQ(brace.BelowHeight, plat::RoundHalfEven((brace.Height - m / 2) / 2.0).value());
    EXPECT_NE(brace.BelowHeight, brace.Content().BelowHeight);
    // A blank right glyph means the brace draws nothing on its right side.
    EXPECT_EQ(brace.RightGlyph(), ' ');

    cBrackets3 integral;
    integral.Define(139, 1.0f, "");
    EXPECT_EQ(integral.LeftGlyph(), '\xF2');
    // The integral fills only the first three pieces. The right-hand three are blanks, so no right
    // side is drawn there either.
    EXPECT_EQ(integral.PieceGlyphs(), (std::array<char, 6>{'\xF3', '\xF4', '\xF5', ' ', ' ', ' '}));
}

TEST_F(TableFenceMarkFixture, TheSingleIntegralSignIsASymbolGlyph) {
    // Around one character each fence draws single glyphs: the integral's sign (242) is the
    // Symbol face's; the text face's 242 is another letter.
    struct Case { int32_t code; const char* face; };
    // Only the integral's glyph uses the Symbol face. Index 2 of each face list is the content's
    // x, drawn after the two glyphs.
    const Case kCases[] = {{139, "Symbol"}, {130, "Times New Roman"}, {134, "Times New Roman"}};
    for (const Case& c : kCases) {
        cBrackets3 fence;
        fence.Define(c.code, 1.0f, "");
        Type(fence.Content(), "x");
        fence.Update();
        ASSERT_FALSE(fence.Pieces());
        dc_.Clear();
        fence.Redraw(0, 0);
        ASSERT_EQ(dc_.Faces().size(), 3u);
        EXPECT_EQ(dc_.Faces()[0], c.face) << c.code;
        EXPECT_EQ(dc_.Faces()[2], "Times New Roman") << c.code;  // the x
    }
    // Measured in the face it is drawn in.
    cBrackets3 integral;
    integral.Define(139, 1.0f, "");
    Type(integral.Content(), "x");
    integral.Update();
    plat::DeviceContext probe;
    plat::LogFont lf;
    // The negative height asks GDI for a character height equal to the fence's height, matching
    // the font the integral glyph is drawn with.
    lf.height = -integral.Height;
    lf.weight = 400;
    lf.faceName = "Symbol";
    const plat::GdiHandle font = plat::CreateFontIndirect(lf);
    probe.SelectObject(font);
    EXPECT_EQ(integral.GlyphWidth(), probe.GetTextExtent(std::string(1, '\xF2')).cx);
    // The stock font goes back into the probe before the created font is deleted, so the font is
    // no longer selected when it is freed.
    probe.SelectObject(plat::GetStockObject(plat::kSystemFont));
    plat::DeleteObject(font);
}

TEST_F(TableFenceMarkFixture, OverMarksDrawAboveTheLine) {
    CurrentFormat.Size = 30;  // M = 30: h = 12, k = 6, t = 2
    struct Case { int32_t code; size_t segments; };
    // The number of straight strokes each mark draws. 144 and 145 draw only an arc or a curve.
    const Case kCases[] = {{140, 1}, {141, 5}, {142, 3}, {143, 3}, {144, 0}, {145, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.code);
        cOverText mark;
        mark.Define(c.code, 1.0f, "");
        mark.Update();
        // The curly mark over 145 is twice as tall as the others.
        const int32_t h = c.code == 145 ? 24 : 12;
        const int32_t W = mark.Content().Width;
        EXPECT_EQ(mark.MarkHeight(), h);
        EXPECT_EQ(mark.StrokeWidth(), 2);
        EXPECT_EQ(mark.Width, W);
        EXPECT_EQ(mark.Height, mark.Content().Height + h);
        EXPECT_EQ(mark.BelowHeight, mark.Content().BelowHeight);
        dc_.Clear();
        mark.Redraw(100, 50);
        // A mark adds its height above the content: the content moves down by h, and the width and
        // baseline stay the content's.
        EXPECT_EQ(mark.Content().Top, 50 + h);
        ASSERT_EQ(dc_.Segments().size(), c.segments);
        const int32_t k = h / 2;
        if (c.segments > 0) {
            // Every mark that draws strokes starts with the full-width line at half the mark
            // height.
            EXPECT_EQ(dc_.Segments()[0], (MarkDC::Segment{{100, 50 + k}, {100 + W, 50 + k}, 2}));
        }
        if (c.code == 143) {
            // Two strokes leave the right end of the line, reaching k back and up to the top and
            // down to the bottom.
            EXPECT_EQ(dc_.Segments()[1], (MarkDC::Segment{{100 + W, 50 + k}, {100 + W - k, 50}, 2}));
            EXPECT_EQ(dc_.Segments()[2], (MarkDC::Segment{{100 + W, 50 + k}, {100 + W - k, 50 + h}, 2}));
        }
        if (c.code == 142) {
            EXPECT_EQ(dc_.Segments()[2], (MarkDC::Segment{{100, 50 + k}, {100 + k, 50 + h}, 2}));
        }
        if (c.code == 144) {
            // An empty line is 0.65 em wide; the arc is its upper half, h high.
            EXPECT_EQ(W, plat::RoundHalfEven(0.65 * 30).value());
            ASSERT_EQ(dc_.Arcs().size(), 1u);
            // Here W = round(19.5) = 20. The arc's box is twice h tall, from y 50 to 74, and runs
            // from (120, 62) to (100, 62) at the box's middle, so only its upper half shows.
            EXPECT_EQ(dc_.Arcs()[0], (std::vector<int32_t>{100, 50, 100 + W, 50 + 24, 100 + W, 62, 100, 62}));
        }
        if (c.code == 145) {
            // The middle of the brace: with W 20, m = 110. Its seven points rise from the bottom
            // left to the middle and fall back to the bottom right.
            const int32_t m = plat::RoundHalfEven(W / 2.0 + 100).value();
            const std::vector<plat::Point> brace = {{100, 74}, {100, 50}, {m, 74}, {m, 50},
                                                    {m, 74}, {100 + W, 50}, {100 + W, 74}};
            ASSERT_EQ(dc_.Curves().size(), 1u);
            EXPECT_EQ(dc_.Curves()[0], brace);
        }
    }
}

TEST_F(TableFenceMarkFixture, RecordsRoundTripAndDamagedOnesAreRefused) {
    for (const int32_t code : {50, 130, 134, 138, 139, 140, 145}) {
        SCOPED_TRACE(code);
        cLine line;
        ActiveLine = &line;
        // ColorIndex 1 must come back as ColorCode 1 on the loaded structure.
        CurrentFormat.ColorIndex = 1;
        line.AddItem(code, 0);
        ASSERT_EQ(line.ItemCount, 1);
        EquationStructure& s = *line.Item(1).Structure;
        if (auto* t = dynamic_cast<cTable*>(&s)) {
            t->DefineTable(2, 3);
            t->HAlign = 2;
            t->VAlign = 0;
            t->HasBorder = false;
            t->BorderWidth = 2;
            Type(*t->Cell(2, 1), "q");
        } else {
            Type(*ActiveLine, "q");
        }
        storage::cBinaryFile file;
        line.Save(file);
        const std::string bytes = file.SaveToString();
        // The item code is stored as two bytes, low byte first.
        const size_t at = 37;  // line head and item record
        ASSERT_GT(bytes.size(), at + 3);
        EXPECT_EQ(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8),
                  code);

        cLine copy;
        file.Reset();
        copy.Load(file);
        ASSERT_EQ(copy.ItemCount, 1);
        EquationStructure* loaded = copy.Item(1).Structure.get();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->ColorCode, 1);
        if (auto* t = dynamic_cast<cTable*>(loaded)) {
            EXPECT_EQ(t->RowCount, 3);
            EXPECT_EQ(t->ColCount, 2);
            EXPECT_EQ(t->HAlign, 2);
            EXPECT_EQ(t->VAlign, 0);
            EXPECT_FALSE(t->HasBorder);
            EXPECT_EQ(t->BorderWidth, 2);
            ASSERT_EQ(t->Cell(2, 1)->ItemCount, 1);
            EXPECT_EQ(t->Cell(2, 1)->Item(1).Char, 'q');
        } else if (auto* b = dynamic_cast<cBrackets3*>(loaded)) {
            EXPECT_EQ(b->OType(), code);
            EXPECT_EQ(b->Content().ItemCount, 1);
            // Fence glyphs are not checked against the file; they must match a freshly defined
            // fence of the same code.
            cBrackets3 fresh;
            fresh.Define(code, 1.0f, "");
            EXPECT_EQ(b->PieceGlyphs(), fresh.PieceGlyphs());
            EXPECT_EQ(b->LeftGlyph(), fresh.LeftGlyph());
        } else if (auto* o = dynamic_cast<cOverText*>(loaded)) {
            EXPECT_EQ(o->OType(), code);
            EXPECT_EQ(o->Content().ItemCount, 1);
        } else {
            FAIL() << "wrong class";
        }
        storage::cBinaryFile again;
        copy.Save(again);
        // Saving the loaded copy must reproduce the original bytes exactly.
        EXPECT_EQ(again.SaveToString(), bytes);

        cLine target;
        Type(target, "zz");
        // Each truncated prefix of the record must throw. Afterwards, target must still hold its
        // two typed items, so a failed load leaves the line as it was.
        plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
            bytes,
            [&target](storage::cBinaryFile& damaged) { EXPECT_THROW(target.Load(damaged), storage::BinaryFileError); },
            {.keepSpareZero = true});
        EXPECT_EQ(target.ItemCount, 2);
    }
}

TEST_F(TableFenceMarkFixture, HostileRecordsAreRefused) {
    // A structure record naming a code of another class, read by each class directly.
    struct Case { std::unique_ptr<EquationStructure> s; int32_t wrong; };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<cTable>(), 130});
    cases.push_back({std::make_unique<cBrackets3>(), 135});
    cases.push_back({std::make_unique<cBrackets3>(), 140});
    cases.push_back({std::make_unique<cOverText>(), 146});
    for (auto& c : cases) {
        storage::cBinaryFile file;
        file.PutInt(c.wrong, 2);
        // The padding keeps the record from running short, so the refusal comes from the code
        // check.
        file.ReserveBytes(60);
        file.Reset();
        EXPECT_THROW(c.s->Load(file), storage::BinaryFileError) << c.wrong;
    }
    // A table claiming 65535 x 65535 cells in a few bytes is refused before any allocation.
    storage::cBinaryFile file;
    file.PutInt(50, 2);
    file.PutInt(65535, 2);
    file.PutInt(65535, 2);
    file.ReserveBytes(60);
    file.Reset();
    cTable table;
    EXPECT_THROW(table.Load(file), storage::BinaryFileError);
    // The failed load keeps the table's row count of 3, the size it started with.
    EXPECT_EQ(table.RowCount, 3);
}

}  // namespace
}  // namespace equation
