// The point set dialog, shown modally and driven from a timer: typing into the point table,
// inserting, deleting and editing rows, applying one row's style to all, and the line page.
#include "platform/qt/tests/DialogUser.h"
#include "platform/qt/tests/ModalDriver.h"
#include "platform/tests/ScopedValue.h"

#include "platform/qt/ColorSwatch.h"
#include "platform/qt/DialogsTesting.h"
#include "graph/model/GraphWindow.h"
#include "graph/ui/dialogs/InstallDialogs.h"
#include "graph/ui/dialogs/PointTable.h"
#include "storage/cBinaryFile.h"
#include "graph/ui/dialogs/TabFrames.h"
#include "graph/model/cPointSet.h"
#include "graph/ui/dialogs/fPoint.h"
#include "graph/ui/dialogs/fPointSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace graph {
namespace {

using plat::test::ModalDriver;

// A set of points, each with its own radius so a test can tell whose appearance a point took.
class PointSetDialogTest : public ::testing::Test {
protected:
    void AddPoint(const char* x, const char* y, int32_t radius, const char* label = "") {
        cPoint* point = set.CreateItem();
        point->SetPoint(x, y);
        point->Radius = radius;
        point->Label = label;
    }
    // Display blocks until the dialog closes, so the driver holding act must exist before it is
    // called. Every act in this file therefore ends by clicking OK or Cancel, directly or through
    // CancelIfOpen, or Display would not return.
    void Run(const std::function<void(fPointSet*)>& act) {
        ModalDriver<fPointSet> user(act);
        dialog.Display(set);
    }
    static void Type(PointTable* grid, const QString& keys) { QTest::keyClicks(grid, keys); }
    static void Press(PointTable* grid, Qt::Key key) { QTest::keyClick(grid, key); }
    // Rows are numbered from 1 to Rows() inclusive. The result includes the empty row the table
    // keeps at the end, which is why the expected lists end in "".
    static QStringList Column(const PointTable* grid, int column) {
        QStringList texts;
        for (int row = 1; row <= grid->Rows(); ++row) texts << grid->Text(row, column);
        return texts;
    }
    // Each point becomes its coordinates plus its radius. A typed row with no stored appearance
    // reads like "(5,6) r4", with the default radius 4.
    std::vector<std::string> Points() const {
        std::vector<std::string> texts;
        for (const auto& p : set.Points) texts.push_back(p->ToString() + " r" + std::to_string(p->Radius));
        return texts;
    }

    // gtest builds a fresh fixture for each test, so set starts empty. Tests that loop call
    // ClearPoints themselves.
    cPointSet set;
    // The same dialog object can be displayed more than once in one test, as the two-run tests do.
    fPointSet dialog;
};

// Three points give four rows. Row 4 becomes a fifth point only after both its cells hold numbers
// and OK is clicked.
TEST_F(PointSetDialogTest, TypingAndEnterFillTheTableAndOkAddsTheNewPoint) {
    AddPoint("0.1", "-2.3", 5);
    AddPoint("1", "3", 6);
    AddPoint("2", "5", 7);
    int rowsShown = 0, rowsAfterX = 0, rowsAfterY = 0;
    QStringList numbers, xs;
    int currentAfterX = 0, rowAfterY = 0, columnAfterY = 0;
    QString afterBackspace, blankAfterBackspace;
    Run([&](fPointSet* d) {
        PointTable* grid = d->Grid;
        rowsShown = grid->Rows();
        xs = Column(grid, PointTable::kX);
        // Row 4 is the empty row after the three stored points.
        grid->SetCurrentCell(4, PointTable::kX);
        Type(grid, "57");
        Press(grid, Qt::Key_Backspace);
        afterBackspace = grid->Text(4, PointTable::kX);
        // Return moves from X to Y in the same row. Row 4 was the last row and now holds text, so
        // row 5 is appended.
        Press(grid, Qt::Key_Return);
        rowsAfterX = grid->Rows();
        currentAfterX = grid->currentColumn();
        Type(grid, " ");
        Press(grid, Qt::Key_Backspace);  // a blank cell keeps its blank
        blankAfterBackspace = grid->Text(4, PointTable::kY);
        Type(grid, "6");
        // Key_Enter behaves like Return here. From Y it goes to X of the next row, row 5, and the
        // table grows to 6 rows.
        Press(grid, Qt::Key_Enter);
        rowsAfterY = grid->Rows();
        rowAfterY = grid->CurrentRow();
        columnAfterY = grid->currentColumn();
        numbers = Column(grid, PointTable::kNumber);
        // On OK the empty rows 5 and 6 produce no points, so four points result.
        d->cmdOK->click();
    });
    EXPECT_EQ(rowsShown, 4) << "three points and an empty row to type into";
    EXPECT_EQ(xs, QStringList({"0.1", "1", "2", ""}));
    EXPECT_EQ(afterBackspace, "5");
    EXPECT_EQ(currentAfterX, PointTable::kY);
    EXPECT_EQ(rowsAfterX, 5) << "leaving a filled cell of the last row adds a row";
    EXPECT_EQ(blankAfterBackspace, " ");
    EXPECT_EQ(rowsAfterY, 6) << "Enter in Y adds a row at the end";
    EXPECT_EQ(rowAfterY, 5);
    EXPECT_EQ(columnAfterY, PointTable::kX);
    EXPECT_EQ(numbers, QStringList({"1", "2", "3", "4", "5", "6"}));
    // A typed row takes the default appearance.
    EXPECT_EQ(Points(), (std::vector<std::string>{"(0.1,-2.3) r5", "(1,3) r6", "(2,5) r7", "(5,6) r4"}));
}

TEST_F(PointSetDialogTest, RowsWithoutNumbersAreDroppedAndTheOthersKeepTheirAppearance) {
    AddPoint("1", "1", 5, "A");
    AddPoint("2", "2", 6, "B");
    AddPoint("3", "4", 7, "C");
    // Backspace and then "abc" leave row 2's X cell without a number. The row is dropped on OK,
    // while rows 1 and 3 keep their radius and label.
    Run([&](fPointSet* d) {
        PointTable* grid = d->Grid;
        grid->SetCurrentCell(2, PointTable::kX);
        Press(grid, Qt::Key_Backspace);
        Type(grid, "abc");
        d->cmdOK->click();
    });
    EXPECT_EQ(Points(), (std::vector<std::string>{"(1,1) r5", "(3,4) r7"}));
    EXPECT_EQ(set.Points[1]->Label, "C");
    EXPECT_EQ(set.Points[1]->Name, "Point5") << "OK makes the set's points anew";
}

// Insert puts an empty row at the current position and renumbers. Delete then removes old row 3,
// which is now row 4. The typed row gets the default radius 4.
TEST_F(PointSetDialogTest, InsertPointGivesAnEmptyRowAboveAndDeletePointRemovesTheCurrentOne) {
    AddPoint("1", "1", 5);
    AddPoint("2", "2", 6);
    AddPoint("3", "3", 7);
    QStringList xsAfterInsert, numbersAfterInsert, xsAfterDelete, numbersAfterDelete;
    Run([&](fPointSet* d) {
        PointTable* grid = d->Grid;
        grid->SetCurrentCell(2, PointTable::kX);
        d->cmdInsert->click();
        xsAfterInsert = Column(grid, PointTable::kX);
        numbersAfterInsert = Column(grid, PointTable::kNumber);
        grid->SetCurrentCell(2, PointTable::kX);
        Type(grid, "9");
        Press(grid, Qt::Key_Return);
        Type(grid, "8");
        // After the insert, row 4 holds the old third point (3,3); deleting it leaves 1, 9, 2 and
        // the trailing empty row.
        grid->SetCurrentCell(4, PointTable::kX);
        d->cmdDelete->click();
        xsAfterDelete = Column(grid, PointTable::kX);
        numbersAfterDelete = Column(grid, PointTable::kNumber);
        d->cmdOK->click();
    });
    EXPECT_EQ(xsAfterInsert, QStringList({"1", "", "2", "3", ""}));
    EXPECT_EQ(numbersAfterInsert, QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(xsAfterDelete, QStringList({"1", "9", "2", ""}));
    EXPECT_EQ(numbersAfterDelete, QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(Points(), (std::vector<std::string>{"(1,1) r5", "(9,8) r4", "(2,2) r6"}));
}

// With no points the table has a single empty row, and the current cell starts at row 1, X.
TEST_F(PointSetDialogTest, DeletingTheOnlyRowEmptiesItAndTheLastRowStaysEmpty) {
    QStringList afterLone, afterLast;
    Run([&](fPointSet* d) {
        PointTable* grid = d->Grid;
        Type(grid, "4");
        // Delete on the only row clears its text instead of removing it, so one empty row remains.
        d->cmdDelete->click();
        afterLone = Column(grid, PointTable::kX);
        Type(grid, "1");
        Press(grid, Qt::Key_Return);
        Type(grid, "2");
        // Row 2 is the empty last row created by Return. Deleting it still leaves an empty row at
        // the end.
        grid->SetCurrentCell(2, PointTable::kX);
        d->cmdDelete->click();
        afterLast = Column(grid, PointTable::kX);
        d->cmdOK->click();
    });
    EXPECT_EQ(afterLone, QStringList({""}));
    EXPECT_EQ(afterLast, QStringList({"1", ""}));
    EXPECT_EQ(Points(), (std::vector<std::string>{"(1,2) r4"}));
}

TEST_F(PointSetDialogTest, ApplyStyleAnsweredYesGivesEveryPointTheCurrentRowsAppearanceAndNoChangesNothing) {
    // The same arrangement runs once per answer. ClearPoints and a new script for each pass keep
    // the two runs apart.
    for (const plat::MsgResult answer : {plat::MsgResult::Yes, plat::MsgResult::No}) {
        SCOPED_TRACE(answer == plat::MsgResult::Yes ? "Yes" : "No");
        set.ClearPoints();
        AddPoint("1", "1", 5);
        AddPoint("2", "2", 6);
        // Only the second point carries a non-default style, fill and font. Its row is the one
        // whose look is applied to the others.
        set.Points[1]->Style = 3;
        set.Points[1]->FillColor = plat::Rgb(0, 0, 255);
        set.Points[1]->LabelFont.Name = "Arial";
        plat::ScopedDialogScript script;
        script.AnswerMessage(answer);
        Run([&](fPointSet* d) {
            PointTable* grid = d->Grid;
            // Row 3 is typed as (3,3), so it has no stored appearance until the style is applied.
            grid->SetCurrentCell(3, PointTable::kX);
            Type(grid, "3");
            Press(grid, Qt::Key_Return);
            Type(grid, "3");
            grid->SetCurrentCell(2, PointTable::kX);
            d->cmdApplyStyle->click();
            d->cmdOK->click();
        });
        // The question is asked exactly once per pass, whatever the answer.
        ASSERT_EQ(script.Calls().size(), 1u);
        const plat::MessageRequest& question = script.Calls()[0].message;
        EXPECT_EQ(question.text, "Apply selected point's style to all points?");
        EXPECT_EQ(question.title, "");
        EXPECT_EQ(question.buttons, plat::MsgButtons::YesNo);
        EXPECT_EQ(question.icon, plat::MsgIcon::Question);
        ASSERT_EQ(set.Points.size(), 3u);
        const bool yes = answer == plat::MsgResult::Yes;
        // With Yes, point 1 takes radius 6 from point 2. With No it keeps 5, style 0, fill 0 and
        // Times New Roman. The typed third point gets 6 or the default 4.
        EXPECT_EQ(set.Points[0]->Radius, yes ? 6 : 5);
        EXPECT_EQ(set.Points[0]->Style, yes ? 3 : 0);
        EXPECT_EQ(set.Points[0]->FillColor, yes ? plat::Rgb(0, 0, 255) : 0u);
        EXPECT_EQ(set.Points[0]->LabelFont.Name, yes ? "Arial" : "Times New Roman");
        EXPECT_EQ(set.Points[2]->Radius, yes ? 6 : 4);
        EXPECT_EQ(set.Points[0]->ToString(), "(1,1)") << "coordinates are not copied";
    }
}

// Rows 1 and 2 are checked and then row 1 again from the Y column. The buttons therefore follow
// whether the current row holds two numbers, not which column is current.
TEST_F(PointSetDialogTest, EditAndApplyStyleAreOfferedOnlyOnRowsHoldingTwoNumbers) {
    AddPoint("1", "1", 5);
    std::vector<bool> offered;
    Run([&](fPointSet* d) {
        PointTable* grid = d->Grid;
        offered.push_back(d->cmdEdit->isEnabled() && d->cmdApplyStyle->isEnabled());
        grid->SetCurrentCell(2, PointTable::kX);
        offered.push_back(d->cmdEdit->isEnabled() || d->cmdApplyStyle->isEnabled());
        grid->SetCurrentCell(1, PointTable::kY);
        offered.push_back(d->cmdEdit->isEnabled() && d->cmdApplyStyle->isEnabled());
        d->cmdCancel->click();
    });
    EXPECT_EQ(offered, (std::vector<bool>{true, false, true}));
}

// The point dialog as a test stands in for it: the point is given a look and a label.
class RestylePoint : public GraphWindow {
public:
    // Changing x as well as the look lets the test see whether the table row is rewritten from the
    // point after editing.
    void EditPoint(cPoint& point) override {
        point.Style = 4;
        point.Radius = 11;
        point.Label = "P";
        point.x += 1;
    }
};

// ScopedService routes EditPoint to restyle for this test only. The first run edits the stored
// point, and the second edits a freshly typed row.
TEST_F(PointSetDialogTest, EditPointChangesThePointAtOnceAndAnEditedTypedRowKeepsItsLookOnOk) {
    AddPoint("1", "1", 5);
    RestylePoint restyle;
    const plat::test::ScopedService<GraphWindow> handler(SetWindow, restyle);
    QString x1, label1, x2;
    Run([&](fPointSet* d) {
        PointTable* grid = d->Grid;
        // Without SetCurrentCell, Edit acts on row 1. The row immediately shows x 2 and label P.
        d->cmdEdit->click();
        x1 = grid->Text(1, PointTable::kX);
        label1 = grid->Text(1, PointTable::kLabel);
        d->cmdCancel->click();
    });
    EXPECT_EQ(x1, "2");
    EXPECT_EQ(label1, "P");
    ASSERT_EQ(set.Points.size(), 1u);
    // Cancel leaves the stored point edited, because the point was changed in place.
    EXPECT_EQ(set.Points[0]->Radius, 11) << "Cancel does not undo the point dialog";
    Run([&](fPointSet* d) {
        PointTable* grid = d->Grid;
        grid->SetCurrentCell(2, PointTable::kX);
        Type(grid, "5");
        Press(grid, Qt::Key_Return);
        Type(grid, "5");
        // Edit on typed row 2 (5,5) turns its X into 6. OK then builds point (6,5) that keeps
        // style 4 and label P.
        grid->SetCurrentCell(2, PointTable::kX);
        d->cmdEdit->click();
        x2 = grid->Text(2, PointTable::kX);
        d->cmdOK->click();
    });
    EXPECT_EQ(x2, "6");
    ASSERT_EQ(set.Points.size(), 2u);
    EXPECT_EQ(set.Points[1]->ToString(), "(6,5)");
    EXPECT_EQ(set.Points[1]->Style, 4);
    EXPECT_EQ(set.Points[1]->Label, "P");
}

TEST_F(PointSetDialogTest, TheLinesPageShowsAndWritesTheSetsLineAndCancelKeepsEverything) {
    AddPoint("1", "1", 5);
    set.SetOperation = 2;
    set.LineStyle = 1;
    set.LineWidth = 3;
    plat::ScopedDialogScript script;
    script.AnswerColor(plat::Rgb(0, 128, 0));
    int type = -1, style = -1, width = -1;
    plat::ColorRef color = 0;
    // The combos start from the set's values. Line type index equals SetOperation (2), style index
    // equals LineStyle (1), and width index is LineWidth minus 1 (3 gives 2).
    Run([&](fPointSet* d) {
        type = d->cboLineType->currentIndex();
        style = d->cboStyle->currentIndex();
        width = d->cboWidth->currentIndex();
        color = d->lblColor->Color();
        d->Tabs->Select(1);
        d->cboLineType->setCurrentIndex(1);
        d->cboStyle->setCurrentIndex(2);
        // Width index 4 is written back as LineWidth 5, by the same offset of one.
        d->cboWidth->setCurrentIndex(4);
        // Choose opens the colour dialog, which the script answers with Rgb(0, 128, 0).
        d->lblColor->Choose();
        d->cmdOK->click();
    });
    EXPECT_EQ(type, 2);
    EXPECT_EQ(style, 1);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(color, 255u);
    EXPECT_EQ(set.SetOperation, 1);
    EXPECT_EQ(set.LineStyle, 2);
    EXPECT_EQ(set.LineWidth, 5);
    EXPECT_EQ(set.LineColor, plat::Rgb(0, 128, 0));
    const std::string name = set.Points[0]->Name;

    // This run changes the line type and both table rows and then cancels. The set's operation,
    // points and point names must stay as the first run left them.
    Run([&](fPointSet* d) {
        d->cboLineType->setCurrentIndex(0);
        PointTable* grid = d->Grid;
        Press(grid, Qt::Key_Backspace);
        Type(grid, "x");
        grid->SetCurrentCell(2, PointTable::kX);
        Type(grid, "7");
        d->cmdCancel->click();
    });
    EXPECT_EQ(set.SetOperation, 1);
    EXPECT_EQ(Points(), (std::vector<std::string>{"(1,1) r5"}));
    EXPECT_EQ(set.Points[0]->Name, name);
}

TEST_F(PointSetDialogTest, TheInstalledDialogsEditASetAndItsPoints) {
    AddPoint("1", "1", 5);
    // InstallDialogs makes set.Edit and the table's Edit button open the real dialogs.
    InstallDialogs(nullptr);
    {
        // Both drivers live until the closing brace, so both exist before RemoveDialogs runs. The
        // fPointSet driver clicks Edit, which opens fPoint, whose driver sets label Q and clicks
        // OK.
        ModalDriver<fPoint> point([](fPoint* d) {
            d->txtLabel->setText("Q");
            d->cmdOK->click();
        });
        ModalDriver<fPointSet> user([](fPointSet* d) {
            d->cmdEdit->click();
            d->cmdOK->click();
        });
        set.Edit();
    }
    // After removal no window stays installed, as the last check confirms.
    RemoveDialogs();
    ASSERT_EQ(set.Points.size(), 1u);
    EXPECT_EQ(set.Points[0]->Label, "Q");
    EXPECT_EQ(InstalledWindow(), nullptr);
}

// ---- What the set could not keep ----

TEST_F(PointSetDialogTest, ACoordinateBeyondTheRecordIsRefusedNamingItsRow) {
    AddPoint("1", "2", 5);
    AddPoint("3", "4", 6);
    plat::ScopedDialogScript script;
    script.AnswerMessage(plat::MsgResult::OK);
    bool stillOpen = false;
    int row = 0, column = 0;
    Run([&](fPointSet* d) {
        // Row 2's Y exceeds the allowed range of -214748 to 214748, while row 3 is valid.
        d->Grid->SetText(2, PointTable::kY, "1e300");
        d->Grid->SetText(3, PointTable::kX, "7");
        d->Grid->SetText(3, PointTable::kY, "8");
        // OK is tried from the line page, so the refusal must bring the table's offending cell
        // back as the current cell.
        d->Tabs->Select(1);
        // OkCloses reports whether clicking OK closed the dialog. Here it must not, and Cancel
        // then closes it.
        stillOpen = !plat::test::OkCloses(d);
        row = d->Grid->CurrentRow();
        column = d->Grid->currentColumn();
        d->cmdCancel->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, PointTable::kY);
    ASSERT_EQ(script.Calls().size(), 1u);
    EXPECT_EQ(script.Calls()[0].message.text,
              "The Y value in row 2 lies beyond what the graph can keep: give a number from -214748 to 214748.");
    EXPECT_EQ(script.Calls()[0].message.title, "Point Set");
    EXPECT_EQ(Points(), (std::vector<std::string>{"(1,2) r5", "(3,4) r6"})) << "nothing written";
}

TEST_F(PointSetDialogTest, MorePointsThanTheRecordCountsAreRefusedAndAsManyAsItCountsAreTaken) {
    struct Case {
        int rows;
        bool taken;
    };
    // 100000 rows exceed the 65535-point limit and are refused. Exactly 65535 rows are accepted.
    for (const Case c : {Case{100000, false}, Case{65535, true}}) {
        SCOPED_TRACE(c.rows);
        set.ClearPoints();
        AddPoint("1", "2", 5);
        plat::ScopedDialogScript script;
        // Only the refused case shows a message, so only that case gets a scripted answer.
        if (!c.taken) script.AnswerMessage(plat::MsgResult::OK);
        bool stillOpen = false;
        Run([&](fPointSet* d) {
            PointTable* grid = d->Grid;
            // Turning off repaints only speeds up filling tens of thousands of cells.
            grid->setUpdatesEnabled(false);
            // Row 1 already holds (1,2), rows 2 through c.rows get (row, 0.5), and the extra row
            // stays empty. This gives exactly c.rows points.
            grid->setRowCount(c.rows + 1);
            for (int row = 2; row <= c.rows; ++row) {
                grid->SetText(row, PointTable::kX, QString::number(row));
                grid->SetText(row, PointTable::kY, QStringLiteral("0.5"));
            }
            stillOpen = !plat::test::OkCloses(d);
            // CancelIfOpen closes the dialog when OK was refused, so Display returns in both
            // cases.
            plat::test::CancelIfOpen(d);
        });
        EXPECT_EQ(stillOpen, !c.taken);
        if (c.taken) {
            EXPECT_TRUE(script.Calls().empty());
            EXPECT_EQ(set.Points.size(), 65535u);
            EXPECT_EQ(set.Points.back()->ToString(), "(65535,0.5)");
            storage::cBinaryFile file;
            // A set at the 65535-point limit must still save into a binary file without throwing.
            EXPECT_NO_THROW(set.Save(file));
        } else {
            ASSERT_EQ(script.Calls().size(), 1u);
            EXPECT_EQ(script.Calls()[0].message.text,
                      "A point set can keep at most 65535 points, and the table holds 100000. Delete some rows, or put "
                      "the rest in another point set.");
            EXPECT_EQ(set.Points.size(), 1u) << "nothing written";
        }
    }
}

}  // namespace
}  // namespace graph
