// The table, script and symbol dialogs on their own, each shown modally and driven from a timer
// as a person would fill it in.
#include "equation/ui/tests/GlyphInk.h"
#include "platform/qt/tests/ModalDriver.h"
#include "equation/ui/ToolbarImages.h"

#include "equation/model/cTable.h"
#include "equation/ui/dialogs/fScript.h"
#include "equation/ui/dialogs/fSymbols.h"
#include "equation/ui/dialogs/fTable.h"
#include "equation/model/mFont.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace equation {
namespace {

using plat::test::ModalDriver;

// ---- Table properties ----

struct TableEntry {
    // The counts are given as the text typed into the fields, so that fractions, signs, empty
    // fields and words can be tried as well as numbers.
    const char* rows;
    const char* cols;
    int border;  // entry of cboBorder
    // Indices of cboHAlign and cboVAlign; the table's HAlign and VAlign are expected to equal them
    // after OK.
    int hAlign, vAlign;
    // What the table holds after OK.
    int32_t rowCount, colCount;
    // Entry 0 of cboBorder leaves HasBorder false and keeps the width the table already had (1
    // here); entry n above 0 sets HasBorder and a width of n, as the cases pairing 2 with 2, 3
    // with 3 and 1 with 1 show.
    bool hasBorder;
    int32_t borderWidth;
};

// Each case starts from a fresh 3 x 3 table. A refused row count keeps both counts at 3, even when
// the column count is sound: "100" by "2" leaves 3 x 3. "99.6" passes because the bound is tested
// before rounding and gives 100 rows; "2.5" and "3.5" round to 2 and 4.
TEST(TableDialog, OkAppliesAlignmentAndBorderAlwaysAndTheSizeOnlyWhenItIsSound) {
    const TableEntry cases[] = {
        {"2", "4", 2, 0, 2, 2, 4, true, 2},
        {"99", "1", 3, 2, 0, 99, 1, true, 3},
        {"99.6", "2", 1, 1, 1, 100, 2, true, 1},  // less than 100 before rounding
        {"100", "2", 1, 1, 1, 3, 3, true, 1},
        {"0", "2", 1, 1, 1, 3, 3, true, 1},
        {"-2", "2", 1, 1, 1, 3, 3, true, 1},
        {"", "2", 1, 1, 1, 3, 3, true, 1},
        {"two", "2", 1, 1, 1, 3, 3, true, 1},
        {"0.4", "2", 1, 1, 1, 3, 3, true, 1},  // rounds to no rows at all
        {"2.5", "3.5", 0, 1, 1, 2, 4, false, 1},  // halves to even; "None" keeps the width
    };
    for (const TableEntry& c : cases) {
        // Each failure is labelled with the case's typed size.
        SCOPED_TRACE(std::string(c.rows) + " x " + c.cols);
        cTable table;
        table.DefineTable(3, 3);
        // The driver has to exist before Display, since Display stays in its modal loop until the
        // callback clicks a button.
        ModalDriver<fTable> user([&](fTable* dialog) {
            dialog->txtRows->setText(c.rows);
            dialog->txtCols->setText(c.cols);
            dialog->cboBorder->setCurrentIndex(c.border);
            dialog->cboHAlign->setCurrentIndex(c.hAlign);
            dialog->cboVAlign->setCurrentIndex(c.vAlign);
            // OK ends the modal loop, so Display returns true below.
            dialog->cmdOK->click();
        });
        fTable dialog;
        EXPECT_TRUE(dialog.Display(table));
        EXPECT_EQ(table.RowCount, c.rowCount);
        EXPECT_EQ(table.ColCount, c.colCount);
        EXPECT_EQ(table.HasBorder, c.hasBorder);
        EXPECT_EQ(table.BorderWidth, c.borderWidth);
        EXPECT_EQ(table.HAlign, c.hAlign);
        EXPECT_EQ(table.VAlign, c.vAlign);
        // A cell at the last row and column shows the grid was rebuilt to the new counts and not
        // only relabelled.
        EXPECT_NE(table.Cell(table.RowCount - 1, table.ColCount - 1), nullptr);
    }
}

TEST(TableDialog, ShowsTheTableAndCancelOrTheCloseBoxLeaveItUntouched) {
    cTable table;
    // DefineTable(4, 2) gives 2 rows and 4 columns, as the fields read and RowCount is checked
    // below, so its first argument is the column count.
    table.DefineTable(4, 2);
    table.HAlign = 2;
    table.VAlign = 0;
    table.HasBorder = false;
    table.BorderWidth = 3;
    // Both dismissals run against the same table, so the second pass also confirms that the first
    // left it alone.
    for (const bool closeBox : {false, true}) {
        QString rows, cols;
        // The -1 starting values make a callback that never ran show up as a mismatch.
        int border = -1, hAlign = -1, vAlign = -1;
        ModalDriver<fTable> user([&](fTable* dialog) {
            rows = dialog->txtRows->text();
            cols = dialog->txtCols->text();
            border = dialog->cboBorder->currentIndex();
            hAlign = dialog->cboHAlign->currentIndex();
            vAlign = dialog->cboVAlign->currentIndex();
            // Edits are made before dismissing, so that their absence afterwards proves Cancel and
            // the close box discard them.
            dialog->txtRows->setText("7");
            dialog->cboBorder->setCurrentIndex(1);
            dialog->cboHAlign->setCurrentIndex(0);
            if (closeBox)
                dialog->close();
            else
                dialog->cmdCancel->click();
        });
        fTable dialog;
        EXPECT_FALSE(dialog.Display(table));
        EXPECT_EQ(rows, "2");
        EXPECT_EQ(cols, "4");
        EXPECT_EQ(border, 0) << "no border shows as None";
        EXPECT_EQ(hAlign, 2);
        EXPECT_EQ(vAlign, 0);
        EXPECT_EQ(table.RowCount, 2);
        EXPECT_FALSE(table.HasBorder);
        EXPECT_EQ(table.BorderWidth, 3);
        EXPECT_EQ(table.HAlign, 2);
    }
}

// Growing 2 x 2 to 3 x 3 must keep the very cLine objects already there, compared by pointer, and
// create the new ones.
TEST(TableDialog, GrowingKeepsTheFilledCellsInTheirPlaces) {
    cTable table;
    table.DefineTable(2, 2);
    cLine* corner = table.Cell(1, 1);
    ModalDriver<fTable> user([](fTable* dialog) {
        dialog->txtRows->setText("3");
        dialog->txtCols->setText("3");
        dialog->cmdOK->click();
    });
    fTable dialog;
    ASSERT_TRUE(dialog.Display(table));
    EXPECT_EQ(table.Cell(1, 1), corner);
    EXPECT_NE(table.Cell(2, 2), nullptr);
}

// ---- Script placement ----

TEST(ScriptDialog, AnswersTheSideChosenAndTheCloseBoxChangesNothing) {
    // opened is the side passed to Display and answer what it is expected to return; the cases
    // show 0 checks optAfter, 1 checks optBefore, and any other value checks neither and answers
    // 0.
    struct Case {
        int32_t opened;
        const char* choose;  // "after", "before", "" (leave), "close"
        int32_t answer;
        bool afterShown, beforeShown;
    };
    const Case cases[] = {
        {1, "", 1, false, true},
        {1, "after", 0, false, true},
        {0, "before", 1, true, false},
        {0, "", 0, true, false},
        {5, "", 0, false, false},   // neither option set: after the base
        {1, "close", 1, false, true},
        {0, "close", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.opened) + " " + c.choose);
        // Which option was checked when the dialog opened, read by the callback before it changes
        // anything.
        bool after = false, before = false;
        ModalDriver<fScript> user([&](fScript* dialog) {
            after = dialog->optAfter->isChecked();
            before = dialog->optBefore->isChecked();
            // Copied into a std::string so that == compares text; comparing the const char* would
            // compare pointers.
            const std::string choose = c.choose;
            if (choose == "after") dialog->optAfter->setChecked(true);
            if (choose == "before") dialog->optBefore->setChecked(true);
            // The close box answers the side the dialog was opened with, as the two "close" cases
            // expect 1 and 0.
            if (choose == "close")
                dialog->close();
            else
                dialog->cmdOK->click();
        });
        fScript dialog;
        EXPECT_EQ(dialog.Display(c.opened), c.answer);
        EXPECT_EQ(after, c.afterShown);
        EXPECT_EQ(before, c.beforeShown);
    }
}

// ---- Symbol palette ----

class PaletteTest : public ::testing::Test {
protected:
    // CurrentFormat is global and the palette changes it while inserting, so it is saved here and
    // restored in TearDown for the tests that follow.
    void SetUp() override {
        savedFormat_ = CurrentFormat;
        CurrentFormat.Size = 15;
        CurrentFormat.FontIndex = 4;
    }
    void TearDown() override { CurrentFormat = savedFormat_; }

    // Each callback records the format in force at the moment of the call, which shows the size
    // and face the palette sets up for that insertion.
    std::unique_ptr<fSymbols> Palette() {
        return std::make_unique<fSymbols>(
            [this](int32_t code) { inserted.push_back("symbol " + std::to_string(code) + " size " + std::to_string(CurrentFormat.Size)); },
            [this](uint8_t c) {
                inserted.push_back("text " + std::to_string(c) + " face " + std::to_string(CurrentFormat.FontIndex) +
                                   " size " + std::to_string(CurrentFormat.Size));
            });
    }
    // Selects the row whose stored code equals code; with no match the selection is left as it
    // was, and with several matches the last one wins.
    static void Choose(fSymbols& palette, int32_t code) {
        for (int i = 0; i < palette.ListView->count(); ++i)
            if (palette.ListView->item(i)->data(Qt::UserRole).toInt() == code) palette.ListView->setCurrentRow(i);
    }

    std::vector<std::string> inserted;

private:
    TextFormat savedFormat_;
};

TEST_F(PaletteTest, SetsHoldTheirGlyphsInOrder) {
    auto owned = Palette();
    fSymbols& palette = *owned;
    // A new palette opens on the Greek set.
    EXPECT_EQ(palette.CurrentSet(), "Greek");
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"Greek", {97, 98, 122, 65, 90}},
        {"Math", {43, 45, 177, 42, 183, 180, 47, 184, 60, 163, 61, 179, 62, 185, 64, 187, 186, 188, 92,
                  34, 36, 39, 165, 181, 166, 182, 209, 229, 213, 242, 94, 208, 176, 162, 178}},
        {"Set", {192, 193, 207}},
        {"Arrow", {190, 171, 172, 173, 174, 175, 217, 218, 219, 220, 221, 222, 223, 224, 225, 241}},
        {"Other", {161, 191, 167, 168, 169, 170}},
        {"Times Roman", {33, 34, 255}},
    };
    // Item counts in the order of cases; where a case lists fewer codes than its count, only the
    // first and last codes are compared.
    const int counts[] = {52, 35, 16, 16, 6, 223};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& [name, codes] = cases[i];
        palette.ShowSet(name);
        EXPECT_EQ(palette.CurrentSet(), name);
        // The text set reports kind 1, every symbol set kind 2.
        EXPECT_EQ(palette.CurrentKind(), std::string(name) == "Times Roman" ? 1 : 2);
        // The set's row in lstSets equals its position in cases, so cases follow the list's order.
        EXPECT_EQ(palette.lstSets->currentRow(), static_cast<int>(i));
        ASSERT_EQ(palette.ListView->count(), counts[i]) << name;
        std::vector<int> seen;
        for (int k = 0; k < palette.ListView->count(); ++k) seen.push_back(palette.ListView->item(k)->data(Qt::UserRole).toInt());
        if (codes.size() == seen.size()) {
            EXPECT_EQ(seen, codes) << name;
        } else {
            EXPECT_EQ(seen[0], codes[0]) << name;
            EXPECT_EQ(seen.back(), codes.back()) << name;
        }
    }
    // The glyph shown is the character the code stands for in the set's face.
    palette.ShowSet("Greek");
    // The item's text is the Unicode character its code stands for in the set's face, not the
    // code's byte taken as a Latin-1 character.
    EXPECT_EQ(palette.ListView->item(0)->text(), QString(QChar(0x03B1)));
    // An unknown set name leaves the set that was shown.
    palette.ShowSet("Nothing");
    EXPECT_EQ(palette.CurrentSet(), "Greek");
}

// Each item shows the glyph the equation will draw for its code: the Symbol face's own for the
// symbol sets (not the look-alike from the face Qt draws text with), the text face's for the
// text set; on a dense screen, drawn afresh at its device pixels.
TEST_F(PaletteTest, ItemsShowTheEquationsGlyphsAtTheScreensDevicePixels) {
    auto owned = Palette();
    fSymbols& palette = *owned;
    palette.show();
    plat::LogFont text;
    // The text face is asked for at the same size 20 as SymbolFont(20) in the symbol cases, so all
    // the glyphs are compared at one scale.
    text.height = -20;
    text.charSet = plat::kAnsiCharset;
    text.faceName = "Times New Roman";
    const std::tuple<const char*, uint8_t, plat::LogFont> cases[] = {
        {"Greek", 'a', SymbolFont(20)},    {"Math", 0xB9, SymbolFont(20)},
        {"Math", 0xF2, SymbolFont(20)},    {"Math", '-', SymbolFont(20)},
        {"Times Roman", 'a', text},        {"Times Roman", 0xE9, text},
    };
    for (const auto& [set, code, face] : cases) {
        palette.ShowSet(set);
        palette.ListView->setCurrentIndex(QModelIndex());  // no selection or focus mark
        QListWidgetItem* item = nullptr;
        for (int i = 0; i < palette.ListView->count(); ++i)
            if (palette.ListView->item(i)->data(Qt::UserRole).toInt() == code) item = palette.ListView->item(i);
        ASSERT_NE(item, nullptr) << set << " " << int(code);
        // The item is scrolled into view before its rectangle is grabbed from the viewport.
        palette.ListView->scrollToItem(item);
        QImage shown = palette.ListView->viewport()->grab(palette.ListView->visualItemRect(item)).toImage();
        // The ratio is kept for drawing the model's glyph at the same device pixels; set back to
        // 1, the grab is then compared pixel for pixel.
        const double ratio = shown.devicePixelRatio();
        shown.setDevicePixelRatio(1);
        const QImage ink = test::InkCrop(shown.convertToFormat(QImage::Format_RGB32));
        ASSERT_FALSE(ink.isNull()) << set << " " << int(code);
        // Cropped to their ink, the shown glyph and the model's glyph may differ by at most 1.
        EXPECT_LE(test::InkDifference(ink, test::InkCrop(test::ModelGlyph(face, code, true, ratio))), 1) << set << " " << int(code);
        // For the Symbol face the shown glyph must also be at least 4 away from what Qt's own face
        // draws for the code, so the look-alike would fail.
        if (face.charSet == plat::kSymbolCharset) {
            EXPECT_GE(test::InkDifference(ink, test::InkCrop(test::QtFaceGlyph(20, code, ratio))), 4) << set << " " << int(code);
        }
    }
}

// The chosen item is marked over its whole square, although it has no text for the style to
// mark, and its glyph stays readable on the mark.
TEST_F(PaletteTest, TheChosenItemIsMarkedOverItsWholeSquare) {
    auto owned = Palette();
    fSymbols& palette = *owned;
    palette.show();
    palette.ShowSet("Math");
    Choose(palette, 0xF2);
    QListWidgetItem* item = palette.ListView->currentItem();
    ASSERT_NE(item, nullptr);
    QImage shown = palette.ListView->viewport()->grab(palette.ListView->visualItemRect(item)).toImage();
    // Both the active and the inactive highlight count as the mark, since the window may or may
    // not have focus when the test runs.
    const QRgb mark = palette.ListView->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb markInactive = palette.ListView->palette().color(QPalette::Inactive, QPalette::Highlight).rgb();
    int marked = 0, glyph = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // Alpha is masked off before comparing colours.
            const QRgb c = shown.pixel(x, y) & 0xFFFFFF;
            if (c == (mark & 0xFFFFFF) || c == (markInactive & 0xFFFFFF)) ++marked;
            // Pixels lighter than grey 200 are counted as the glyph drawn over the mark.
            if (qGray(c) > 200) ++glyph;
        }
    // More than half the item's square must carry the mark.
    EXPECT_GT(marked, shown.width() * shown.height() / 2);
    EXPECT_GT(glyph, 4);
}

TEST_F(PaletteTest, InsertsAtTheScaledSizeAndPutsTheFormatBack) {
    auto owned = Palette();
    fSymbols& palette = *owned;
    // With no item chosen, inserting calls neither callback.
    palette.cmdInsert_Click();  // nothing selected
    EXPECT_TRUE(inserted.empty());
    palette.ShowSet("Math");
    Choose(palette, 185);
    // A scale of 2.0 on size 15 inserts at 30; 0.5 gives 7.5, recorded as 8.
    palette.cboScale->setCurrentText("2.0");
    palette.cmdInsert_Click();
    palette.cboScale->setCurrentText("0.5");
    palette.cmdInsert_Click();  // 7.5 rounds to 8
    palette.ShowSet("Times Roman");
    // The text set inserts through the text callback, at face 1 while the call runs and at the
    // base size 15 for scale 1.0.
    Choose(palette, 0xE9);
    palette.cboScale->setCurrentText("1.0");
    palette.cmdInsert_Click();
    EXPECT_EQ(inserted, (std::vector<std::string>{"symbol 185 size 30", "symbol 185 size 8", "text 233 face 1 size 15"}));
    // After the insertions the format's size and face are back at 15 and 4.
    EXPECT_EQ(CurrentFormat.Size, 15);
    EXPECT_EQ(CurrentFormat.FontIndex, 4);
}

// A set chosen from the keyboard is the one shown and inserted from, as a clicked one is.
TEST_F(PaletteTest, ASetChosenWithTheArrowKeysIsShownAndInsertedFrom) {
    auto owned = Palette();
    fSymbols& palette = *owned;
    palette.show();
    palette.lstSets->setFocus();
    // From Greek, Down goes to Math and then Set, Up back to Math, and End to the last set.
    const std::pair<Qt::Key, const char*> kSteps[] = {
        {Qt::Key_Down, "Math"}, {Qt::Key_Down, "Set"}, {Qt::Key_Up, "Math"}, {Qt::Key_End, "Times Roman"}};
    for (const auto& [key, set] : kSteps) {
        QTest::keyClick(palette.lstSets, key);
        EXPECT_EQ(palette.lstSets->currentItem()->text(), set);
        EXPECT_EQ(palette.CurrentSet(), set);
    }
    QTest::keyClick(palette.lstSets, Qt::Key_Up);  // back to Other
    ASSERT_EQ(palette.CurrentSet(), "Other");
    EXPECT_EQ(palette.ListView->count(), 6);
    // No scale is chosen here, and the first Other item comes out at the format's own size 15.
    palette.ListView->setCurrentRow(0);
    palette.cmdInsert_Click();
    EXPECT_EQ(inserted, (std::vector<std::string>{"symbol 161 size 15"}));
}

// The editor lays out again after each insertion, with the current size back.
TEST_F(PaletteTest, TheEditorHearsOfEachInsertionWithTheSizePutBack) {
    std::vector<int32_t> sizes;
    // The third argument is the parent, none here; the fourth is called after every insertion.
    fSymbols palette([](int32_t) {}, [](uint8_t) {}, nullptr, [&] { sizes.push_back(CurrentFormat.Size); });
    palette.ShowSet("Math");
    Choose(palette, 185);
    palette.cboScale->setCurrentText("2.0");
    palette.cmdInsert_Click();
    palette.ShowSet("Times Roman");
    Choose(palette, 'A');
    palette.cmdInsert_Click();
    // Both calls see 15, the first one too although it inserted at scale 2.0, so the size is put
    // back before the editor is told.
    EXPECT_EQ(sizes, (std::vector<int32_t>{15, 15}));
}

TEST_F(PaletteTest, StaysOpenForMoreInsertionsUntilClosed) {
    auto owned = Palette();
    fSymbols& palette = *owned;
    // Rows 0 and 1 of the opening Greek set are inserted and the modal loop ends only at Close.
    ModalDriver<fSymbols> user([](fSymbols* shown) {
        shown->ListView->setCurrentRow(0);
        shown->cmdInsert->click();
        shown->ListView->setCurrentRow(1);
        shown->cmdInsert->click();
        shown->cmdClose->click();
    });
    palette.Display();
    EXPECT_EQ(inserted, (std::vector<std::string>{"symbol 97 size 15", "symbol 98 size 15"}));
}

}  // namespace
}  // namespace equation
