// The editor window driven as a person drives it, offscreen: key presses, clicks, drags and the
// toolbar buttons on the real window, each scenario checked by the exact bytes of the root
// line's items in the saved equation. What the document does on its own, with no window, is
// equation/model/tests/cEquationDocumentTest.cpp.
#include "equation/ui/tests/EditorFixture.h"
#include "platform/qt/tests/MenuUser.h"
#include "platform/qt/tests/ModalDriver.h"
#include "platform/qt/tests/SurfaceChecks.h"
#include "equation/ui/ToolbarImages.h"

#include "platform/qt/DialogsTesting.h"
#include "platform/tests/CountingClipboard.h"
#include "platform/qt/Shell.h"
#include "equation/model/cScript.h"
#include "equation/model/cTable.h"
#include "storage/fAbout.h"
#include "equation/ui/dialogs/fScript.h"
#include "equation/ui/dialogs/fSymbols.h"
#include "equation/ui/dialogs/fTable.h"
#include "equation/model/mCursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

#include <functional>

namespace equation::test {
namespace {

using plat::test::ModalDriver;

// ---- Typing and the structure and format buttons, by the bytes they leave ----

struct Scenario {
    const char* name;
    std::function<void(EditorTest&)> act;
    int count;             // root items afterwards
    std::string expected;  // their records
};

// In equation mode letters are italic in face 1, "+" and "-" come from the Symbol face (2),
// everything else is upright face 1; the current format itself stays as it was.
const std::string kXPlus1 =
    Item(1, 'x', 1, 16, 0x12) + Item(1, '+', 2, 16, 0x10) + Item(1, '1', 1, 16, 0x10);

const std::string kFractionOfAB =
    Item(100, 0, 0, 16, 0x10) + LE(100, 2) + LE(1, 1) + Zeros(19) + Line(Text("ab"), 2) + Line("", 0);

TEST_F(EditorTest, KeysAndButtonsLeaveExactlyTheseItems) {
    const Scenario scenarios[] = {
        {"equation mode x+1",
         [](EditorTest& t) {
             t.page->mnuEquationMode->trigger();
             t.Type("x+1");
         },
         3, kXPlus1},
        {"Enter starts a second row",
         [](EditorTest& t) {
             auto& s = t;
             s.Type("a");
             s.Key(Qt::Key_Return);
             s.Type("b");
         },
         3, Text("a") + Item(1, 13, 3, 16, 0x10) + Text("b")},
        {"a fraction takes the selection as its numerator",
         [](EditorTest& t) {
             auto& s = t;
             s.Type("ab");
             s.Key(Qt::Key_A, Qt::ControlModifier);
             s.Click("Fraction");
         },
         1, kFractionOfAB},
        {"Ctrl with a letter adds nothing",
         [](EditorTest& t) {
             auto& s = t;
             s.Key(Qt::Key_B, Qt::ControlModifier);
             s.Key(Qt::Key_Q, Qt::ControlModifier);
             s.Key(Qt::Key_1, Qt::ControlModifier);
         },
         0, ""},
        {"Escape is not a character",
         [](EditorTest& t) { t.Key(Qt::Key_Escape); }, 0, ""},
        {"'%' and '.' are typed, not taken for Left and Delete",
         [](EditorTest& t) { t.Type("a%.!$\""); }, 6,
         Text("a%.!$\"")},
        {"Backspace, Delete and the arrows edit",
         [](EditorTest& t) {
             auto& s = t;
             s.Type("abcd");
             s.Key(Qt::Key_Left);
             s.Key(Qt::Key_Left);
             s.Key(Qt::Key_Backspace);  // b
             s.Key(Qt::Key_Right);
             s.Key(Qt::Key_Delete);  // d
             s.Key(Qt::Key_Delete);  // at the end: nothing
         },
         2, Text("ac")},
        {"a symbol button adds a Symbol-face character",
         [](EditorTest& t) {
             auto& s = t;
             s.Click("S177");
             s.Click("S061");
         },
         2, Item(2, 177, 2, 16, 0x10) + Item(2, 61, 2, 16, 0x10)},
        {"italic and underline buttons format what is typed next",
         [](EditorTest& t) {
             auto& s = t;
             s.Click("Italic");
             s.Type("a");
             s.Click("Underline");
             s.Type("b");
         },
         2, Text("a", 0x12) + Text("b", 0x16)},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        Fresh();
        scenario.act(*this);
        const RootItems items = Root();
        EXPECT_EQ(items.count, scenario.count);
        EXPECT_EQ(Hex(items.bytes), Hex(scenario.expected));
    }
}

TEST_F(EditorTest, BoldOnASelectionKeepsTheTextInItsOrder) {
    Type("abc");
    // Press on the left half of "b", drag to its right half: "b" alone is selected.
    const int y = RowMiddle();
    Mouse(QEvent::MouseButtonPress, ItemX(2) + 1, y);
    Mouse(QEvent::MouseMove, ItemX(3) - 1, y);
    Mouse(QEvent::MouseButtonRelease, ItemX(3) - 1, y);
    ASSERT_EQ(page->Root()->SelectionStatus, 2);
    ASSERT_EQ(page->Root()->SelStart(), 2);
    ASSERT_EQ(page->Root()->SelEnd(), 2);
    Click("Bold");
    EXPECT_EQ(Hex(Root().bytes), Hex(Text("a") + Text("b", 0x11) + Text("c")));
    EXPECT_TRUE(page->Button("Bold")->isChecked());
    // The format stays for what is typed next.
    Key(Qt::Key_End);
    Type("d");
    EXPECT_EQ(Root().count, 4);
}

// ---- The table dialog, driven as a person would ----

TEST_F(EditorTest, TableDialogOkPutsTheSelectionInTheFirstCell) {
    Type("ab");
    Key(Qt::Key_A, Qt::ControlModifier);
    ModalDriver<fTable> user([](fTable* dialog) {
        dialog->txtRows->setText("2");
        dialog->txtCols->setText("2");
        dialog->cmdOK->click();
    });
    Click("Table");
    const std::string table = Item(50, 0, 0, 16, 0x10) + LE(50, 2) + LE(2, 2) + LE(2, 2) + LE(5, 4) +
                              LE(5, 4) + LE(1, 1) + LE(1, 1) + LE(255, 1) + LE(1, 2) + LE(1, 1) +
                              Zeros(19) + Line(Text("ab"), 2) + Line("", 0) + Line("", 0) + Line("", 0);
    const RootItems items = Root();
    EXPECT_EQ(items.count, 1);
    EXPECT_EQ(Hex(items.bytes), Hex(table));
}

TEST_F(EditorTest, TableDialogCancelGivesBackTheItemsTheSelectionAndTheCaret) {
    Type("ab");
    Key(Qt::Key_A, Qt::ControlModifier);
    ModalDriver<fTable> user([](fTable* dialog) { dialog->cmdCancel->click(); });
    Click("Table");
    EXPECT_EQ(Hex(Root().bytes), Hex(Text("ab")));
    const cLine& root = *page->Root();
    EXPECT_EQ(root.SelectionStatus, 2);
    EXPECT_EQ(root.SelStart(), 1);
    EXPECT_EQ(root.SelEnd(), 2);
    EXPECT_EQ(root.CaretPos(), 2);
    EXPECT_EQ(ActiveLine, page->Root());
}

// ---- The symbol palette ----

TEST_F(EditorTest, PaletteInsertsTheChosenGlyphAtTheChosenScale) {
    ModalDriver<fSymbols> user([](fSymbols* palette) {
        palette->ShowSet("Math");
        for (int i = 0; i < palette->ListView->count(); ++i)
            if (palette->ListView->item(i)->data(Qt::UserRole).toInt() == 177)
                palette->ListView->setCurrentRow(i);
        palette->cmdInsert->click();
        palette->cboScale->setCurrentText("2.0");
        palette->cmdInsert->click();
        palette->ShowSet("Times Roman");
        palette->ListView->setCurrentRow('A' - 33);
        palette->cmdInsert->click();
        palette->cmdClose->click();
    });
    Click("Symbols");
    EXPECT_EQ(Hex(Root().bytes),
              Hex(Item(2, 177, 2, 16, 0x10) + Item(2, 177, 2, 32, 0x10) + Item(1, 'A', 1, 32, 0x10)));
    EXPECT_EQ(CurrentFormat.Size, 16) << "the current size comes back";
    EXPECT_EQ(CurrentFormat.FontIndex, 3) << "the current face comes back";
}

// An insertion at another scale leaves the empty boxes at the current size straight away, not
// only after the next key.
TEST_F(EditorTest, EmptyBoxesKeepTheirSizeAfterAnInsertionAtAnotherScale) {
    Click("Fraction");  // an empty numerator, holding the caret, over an empty denominator
    ModalDriver<fSymbols> user([](fSymbols* palette) {
        palette->ShowSet("Math");
        palette->ListView->setCurrentRow(0);
        palette->cboScale->setCurrentText("2.0");
        palette->cmdInsert->click();
        palette->cmdClose->click();
    });
    Click("Symbols");
    const int height = page->Root()->Height;
    const QImage shown = page->BackingImage();
    Key(Qt::Key_Right);  // moves nothing: the caret is at the end of its line
    EXPECT_EQ(page->Root()->Height, height);
    EXPECT_EQ(page->BackingImage(), shown);
}

// ---- Menus and the internal clipboard ----

TEST_F(EditorTest, CutCopyAndPasteFollowTheSelectionAndTheInternalClipboard) {
    Type("ab");
    EXPECT_FALSE(page->mnuCut->isEnabled());
    EXPECT_FALSE(page->mnuPaste->isEnabled()) << "nothing copied yet";
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(page->mnuCut->isEnabled());
    EXPECT_TRUE(page->mnuCopy->isEnabled());
    EXPECT_TRUE(page->Button("Copy")->isEnabled());
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(page->Document().InternalClipboard.empty());
    EXPECT_FALSE(page->mnuPaste->isEnabled()) << "Paste is disabled while something is selected";
    EXPECT_FALSE(page->Button("Paste")->isEnabled());
    EXPECT_FALSE(page->mnuEquationMode->isEnabled());
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Root().count, 0);
    EXPECT_TRUE(page->mnuPaste->isEnabled());
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Hex(Root().bytes), Hex(Text("abab")));
    // The system clipboard is not used by these commands.
    EXPECT_FALSE(clipboard.IsFormatAvailable(plat::kCfText));
}

TEST_F(EditorTest, PasteTextAddsTheSystemClipboardsTextInTheCurrentFormat) {
    EXPECT_FALSE(page->mnuPasteText->isEnabled());
    ASSERT_TRUE(clipboard.Open());
    clipboard.SetData(plat::kCfText, std::string("a\r\n\xE9", 4));
    clipboard.Close();
    page->Button("Italic")->trigger();
    page->mnuTitleEdit->aboutToShow();
    ASSERT_TRUE(page->mnuPasteText->isEnabled());
    page->mnuPasteText->trigger();
    // The carriage return starts a row, the line feed adds nothing, 0xE9 is the 8-bit e-acute.
    EXPECT_EQ(Hex(Root().bytes), Hex(Text("a", 0x12) + Item(1, 13, 3, 16, 0x12) + Text("\xE9", 0x12)));
    EXPECT_EQ(page->Root()->LineCount, 2);
}

// Another program holds the clipboard: Paste Text's state comes from the offer as last learnt,
// so typing, clicks and menus ask that program nothing. Only Paste Text asks, and says so when
// the program does not answer.
TEST_F(EditorTest, OnlyPasteTextAsksTheProgramHoldingTheClipboard) {
    plat::test::CountingClipboard foreign;
    foreign.OfferFromElsewhere(plat::kCfText, "ab");
    foreign.answering = false;
    MouseClick(20, 20);
    Key(Qt::Key_X);
    page->mnuTitleEdit->aboutToShow();
    EXPECT_TRUE(page->mnuPasteText->isEnabled()) << "Paste Text follows the offer";
    EXPECT_EQ(foreign.requests, 0) << "a click, a key or a menu asked the clipboard";

    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    page->mnuPasteText->trigger();
    ASSERT_EQ(dialogs.Calls().size(), 1u) << "Paste Text said nothing of the silent owner";
    EXPECT_EQ(dialogs.Calls()[0].message.text, QString(plat::kClipboardOwnerSilent));
    EXPECT_EQ(dialogs.Calls()[0].message.title, "Paste Text");
    EXPECT_EQ(Hex(Root().bytes), Hex(Text("x")));
}

// Characters an equation cannot hold are named, each once, and left out; a question mark of
// the text itself is pasted as one.
TEST_F(EditorTest, PasteTextNamesTheCharactersItCannotPaste) {
    ASSERT_TRUE(clipboard.Open());
    const QString text = QString::fromUtf8("a\u03C0\u2248b \u03C0?\u20AC");
    clipboard.SetData(plat::kCfUnicodeText, text.toUtf8().toStdString());
    clipboard.Close();
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    page->mnuPasteText_Click();
    EXPECT_EQ(Hex(Root().bytes), Hex(Text("ab ?\x80")));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const plat::MessageRequest& message = dialogs.Calls()[0].message;
    EXPECT_EQ(message.text, QString::fromUtf8(
        "These characters cannot be written in an equation and were not pasted: \u03C0 \u2248"));
    EXPECT_EQ(message.title, "Paste Text");
}

TEST_F(EditorTest, PasteTextRefusesATextTooLongForAnEquation) {
    ASSERT_TRUE(clipboard.Open());
    clipboard.SetData(plat::kCfText, std::string(cEquationDocument::kMaxPastedText + 1, 'x'));
    clipboard.Close();
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    page->mnuPasteText_Click();
    EXPECT_EQ(Root().count, 0);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_TRUE(dialogs.Calls()[0].message.text.contains("too long"));
}

TEST_F(EditorTest, AlignmentIsTheActiveLinesAndCarriesACheckMark) {
    Type("a");
    page->mnuAlign[2]->trigger();
    EXPECT_EQ(page->Root()->HAlign, 2);
    EXPECT_TRUE(page->mnuAlign[2]->isChecked());
    EXPECT_FALSE(page->mnuAlign[0]->isChecked());
}

TEST_F(EditorTest, ARightClickOpensTheEditMenuAndLeavesTheCaret) {
    Type("abc");
    const int caret = page->Root()->CaretPos();
    MouseClick(ItemX(1) + 1, RowMiddle(), Qt::RightButton);
    EXPECT_TRUE(page->mnuTitleEdit->isVisible());
    EXPECT_EQ(page->Root()->CaretPos(), caret);
    page->mnuTitleEdit->hide();
    MouseClick(ItemX(1) + 1, RowMiddle());
    EXPECT_EQ(page->Root()->CaretPos(), 0) << "a left click places the caret";
}

// ---- What the screen shows ----

TEST_F(EditorTest, TheEquationIsDrawnAtTheScreensDevicePixels) {
    // Text is drawn at the screen's density into the backing image, which the canvas shows
    // pixel for pixel; layout, clicks and the caret stay in window pixels.
    const int r = plat::test::SurfaceRatioOf(*page->Canvas());
    Type("abc");
    EXPECT_EQ(page->BackingImage().size(), page->Canvas()->size() * r);
    EXPECT_EQ(page->BackingDC().Width(), page->Canvas()->width());
    if (r > 1) {
        EXPECT_GT(plat::test::MixedBlocks(page->BackingImage(), r), 30) << "text drawn at 1x";
    }
    EXPECT_EQ(plat::test::DifferingFromBacking(*page->Canvas(), page->BackingImage()), 0);
    MouseClick(ItemX(2) - 1, RowMiddle());
    EXPECT_EQ(page->Root()->CaretPos(), 1);
}

TEST_F(EditorTest, TheToolbarPicturesAreMadeForTheScreensDevicePixels) {
    // The pictures at twice the size are made only where a screen shows them; what a button
    // shows is the picture drawn at the screen's pixels either way.
    const int r = plat::test::SurfaceRatioOf(*page->Canvas());
    const QList<QSize> sizes = r > 1 ? QList<QSize>{QSize(16, 16), QSize(32, 32)} : QList<QSize>{QSize(16, 16)};
    const struct {
        const char* key;
        std::function<QImage(int)> draw;
    } buttons[] = {
        {"Cut", [](int side) { return MainButtonImage(QStringLiteral("Cut"), side); }},
        {"Fraction", [](int side) { return StructureButtonImage(100, side); }},
        {"S177", [](int side) { return SymbolButtonImage(177, side); }},
    };
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.key);
        const QIcon icon = page->Button(QString::fromLatin1(button.key))->icon();
        EXPECT_EQ(icon.availableSizes(), sizes);
        const QImage shown = icon.pixmap(QSize(16, 16), r).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, button.draw(16 * r));
    }
}

// ---- The font dialog ----

TEST_F(EditorTest, TheFontDialogSetsFaceSizeStyleAndColour) {
    plat::ScopedDialogScript dialogs;
    plat::FontChoice chosen{"Arial", 18, true, true, true, true, plat::Rgb(255, 0, 0)};
    dialogs.AnswerFont(chosen);
    Click("Font");
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const plat::FontChoice& initial = dialogs.Calls()[0].font;
    EXPECT_EQ(initial, (plat::FontChoice{"Times New Roman", 12, false, false, false, false, 0}));
    EXPECT_EQ(CurrentFormat.FontIndex, 4);
    EXPECT_EQ(FontName(4), "Arial");
    EXPECT_EQ(CurrentFormat.Size, 24);  // 18 points at 26 HIMETRIC per pixel
    EXPECT_EQ(CurrentFormat.Weight, 700);
    EXPECT_EQ(CurrentFormat.Italic, 1);
    EXPECT_EQ(CurrentFormat.Underline, 1);
    EXPECT_EQ(CurrentFormat.Strikeout, 1);
    EXPECT_EQ(ColorOf(CurrentFormat.ColorIndex), plat::Rgb(255, 0, 0));
    EXPECT_TRUE(page->Button("Bold")->isChecked());
    Type("a");
    EXPECT_EQ(Hex(Root().bytes), Hex(Item(1, 'a', 4, 24, 0x2F)));

    // Cancel changes nothing: neither the format nor a selection of mixed formats.
    Fresh();
    Click("Bold");
    Type("a");
    Click("Bold");
    Type("b");
    Key(Qt::Key_A, Qt::ControlModifier);
    dialogs.AnswerFont(std::nullopt);
    const TextFormat before = CurrentFormat;
    Click("Font");
    EXPECT_EQ(CurrentFormat.FontIndex, before.FontIndex);
    EXPECT_EQ(CurrentFormat.Size, before.Size);
    EXPECT_EQ(Hex(Root().bytes), Hex(Text("a", 0x11) + Text("b")));
}

// At 26 HIMETRIC per pixel an item's byte holds up to 255 pixels, 188 points: a larger size
// is cut down to that, and the person is told so.
TEST_F(EditorTest, AFontSizeBeyondWhatAnItemHoldsIsCutDownWithAMessage) {
    struct Case {
        double points;
        int32_t pixels;
        bool told;
    };
    const Case kCases[] = {{188, 255, false}, {189, 255, true}, {400, 255, true}, {12, 16, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.points);
        plat::ScopedDialogScript dialogs;
        dialogs.AnswerFont(plat::FontChoice{"Times New Roman", c.points, false, false, false, false, 0});
        if (c.told) dialogs.AnswerMessage(plat::MsgResult::OK);
        Click("Font");
        EXPECT_EQ(CurrentFormat.Size, c.pixels);
        ASSERT_EQ(dialogs.Calls().size(), c.told ? 2u : 1u);
        if (!c.told) continue;
        const plat::MessageRequest& message = dialogs.Calls()[1].message;
        EXPECT_EQ(message.text, QStringLiteral("The size %1 is larger than an equation can hold; the text takes "
                                               "the largest size it can, 188 points.").arg(c.points));
        EXPECT_EQ(message.title, "Font");
    }
}

TEST_F(EditorTest, AColourBeyondWhatTheEquationCanHoldKeepsThePreviousOne) {
    for (int i = 0; ColorCount() < kMaxColors; ++i) ColorIndexOf(plat::Rgb(i + 1, 0, 0));
    const int32_t before = CurrentFormat.ColorIndex;
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerFont(plat::FontChoice{"Times New Roman", 12, false, false, false, false, plat::Rgb(1, 2, 3)});
    dialogs.AnswerMessage(plat::MsgResult::OK);  // the model's refusal
    Click("Font");
    EXPECT_EQ(CurrentFormat.ColorIndex, before);
    EXPECT_EQ(dialogs.Calls().size(), 2u);
}

// Italic acts on text typed with Equation Mode off only, and the help says so: neither typing
// in Equation Mode nor reformatting a selection moves its letters or signs off their slant.
TEST_F(EditorTest, ItalicLeavesEquationModeTextAsTheHelpSays) {
    QFile help(plat::HelpPage(QStringLiteral("equation/introduction.htm")).toLocalFile());
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(help.readAll()).simplified();
    EXPECT_TRUE(text.contains("<b>Italic</b> and the face act only on text typed with Equation Mode off."));
    EXPECT_TRUE(text.contains(
        "whatever the <b>Italic</b> button and the face chosen with <b>Font</b> are set to."));

    page->mnuEquationMode->trigger();
    Click("Italic");
    Type("x1");
    page->mnuEquationMode->trigger();
    Type("z");
    EXPECT_EQ(Hex(Root().bytes), Hex(Item(1, 'x', 1, 16, 0x12) + Item(1, '1', 1, 16, 0x10) + Text("z", 0x12)));
    Key(Qt::Key_A, Qt::ControlModifier);
    Click("Italic");  // off, over all three
    EXPECT_EQ(Hex(Root().bytes), Hex(Item(1, 'x', 1, 16, 0x12) + Item(1, '1', 1, 16, 0x10) + Text("z")));
}

TEST_F(EditorTest, AFormatButtonOnASelectionReformatsItAndNewTextAlike) {
    Type("ab");
    Key(Qt::Key_A, Qt::ControlModifier);
    Click("Underline");
    EXPECT_EQ(Hex(Root().bytes), Hex(Text("ab", 0x14)));
    EXPECT_EQ(page->Root()->SelectionStatus, 0) << "the selection is gone after the format step";
}

// ---- Double-clicks reach the structures' own dialogs ----

TEST_F(EditorTest, DoubleClickOnATableOpensItsDialogAndCtrlDoubleClickOnAScriptItsPlacement) {
    ModalDriver<fTable> insert([](fTable* dialog) {
        dialog->txtRows->setText("1");
        dialog->txtCols->setText("1");
        dialog->cmdOK->click();
    });
    Click("Table");
    const cLine& root = *page->Root();
    ASSERT_EQ(root.ItemCount, 1);
    const int x = ItemX(1) + root.Item(1).Width / 2;
    const int y = root.Top + root.Height / 2;
    ModalDriver<fTable> edit([](fTable* dialog) {
        dialog->cboBorder->setCurrentIndex(0);
        dialog->cmdOK->click();
    });
    DoubleClick(x, y);
    EXPECT_FALSE(static_cast<cTable&>(*root.Item(1).Structure).HasBorder);

    Fresh();
    Type("x");
    Key(Qt::Key_A, Qt::ControlModifier);
    Click("Exponent");
    const cLine& line = *page->Root();
    auto& script = static_cast<cScript&>(*line.Item(1).Structure);
    ModalDriver<fScript> place([](fScript* dialog) {
        dialog->optBefore->setChecked(true);
        dialog->cmdOK->click();
    });
    DoubleClick(ItemX(1) + 2, line.Top + line.Height / 2, Qt::ControlModifier);
    EXPECT_EQ(script.ScriptSide, 1);
    EXPECT_EQ(Hex(Root().bytes).substr(0, 29), Hex(Item(120, 0, 0, 16, 0x10) + LE(120, 2) + LE(1, 1)));
}

// ---- The window's commands as it names them ----

TEST_F(EditorTest, MenusAndToolbarsHoldTheirCommandsInOrder) {
    auto names = [](const QList<QAction*>& actions) {
        return plat::test::ActionList(actions, &QAction::objectName).join(' ').toStdString();
    };
    EXPECT_EQ(names(page->mnuFile->actions()), "mnuUpdate mnuClose");
    EXPECT_EQ(names(page->mnuTitleEdit->actions()),
              "mnuCut mnuCopy mnuPaste mnuPasteText mnuSelectAll | " +
                  page->mnuAlignment->menuAction()->objectName().toStdString() + " mnuEquationMode");
    EXPECT_EQ(names(page->mnuTitleHelp->actions()), "mnuHelp mnuAbout");
    EXPECT_EQ(names(page->tbrMain->actions()), "Cut Copy Paste | Bold Italic Underline | Font | Symbols");
    EXPECT_EQ(names(page->tbrEquation->actions()),
              "Table | Fraction Radical RadicalN LongDiv | Exponent Subscript Bothscript | Over Below "
              "OverBelow | Parenthesis Brackets PBracket BracketP Absolute BracesLR BracesL | Segment Line "
              "Ray Arc");
    EXPECT_EQ(names(page->tbrSymbol1->actions()),
              "S043 S045 S177 S215 S183 S180 S184 S060 S163 S061 S179 S062 S185 S187 S165 S112 S094 S208 "
              "S068 S064 S176 S162 S178 S113");
    EXPECT_EQ(page->Button("RadicalN")->toolTip(), "Radical with Index");
    EXPECT_EQ(page->Button("Bothscript")->toolTip(), "Exponent & Subscript");
    EXPECT_EQ(page->Button("BracesL")->toolTip(), "Left Curly Brace (centered)");
    EXPECT_EQ(page->Button("Symbols")->toolTip(), "Symbols");
    EXPECT_EQ(page->mnuHelp->text(), "Equation Help...");
    EXPECT_EQ(page->mnuAbout->text(), "About Equation...");
    EXPECT_EQ(page->windowTitle(), "Equation");
}

// F1 itself, pressed in the window, reaches the help.
TEST_F(EditorTest, F1WithNothingToOpenThePageSaysSo) {
    EXPECT_EQ(page->mnuHelp->shortcut(), QKeySequence(Qt::Key_F1));
    plat::ExpectHelpWithoutOpenerSaysSo([&] { Key(Qt::Key_F1); }, "equation/introduction.htm", "Equation Help");
    EXPECT_EQ(Root().count, 0) << "F1 types nothing";
}

TEST_F(EditorTest, HelpOpensTheEditorsPageAndAboutShowsSumbrelsBox) {
    std::vector<QUrl> opened;
    const plat::UrlOpener previous = plat::SetShellOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    page->mnuHelp->trigger();
    plat::SetShellOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/help/equation/introduction.htm"));
    EXPECT_TRUE(QFileInfo::exists(opened[0].toLocalFile())) << "the page is installed beside the programs";

    QString title;
    ModalDriver<storage::fAbout> user([&](storage::fAbout* about) {
        title = about->lbl1->text();
        about->cmdOK->click();
    });
    page->mnuAbout->trigger();
    EXPECT_EQ(title, "Sumbrel Equation Editor");
}

}  // namespace
}  // namespace equation::test
