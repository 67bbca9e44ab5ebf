// The curve, point and inequality set dialogs, each shown modally and driven from a timer as a
// person would fill it in; and adding an item through the installed hooks as the editor
// window does.
#include "platform/qt/tests/ModalDriver.h"

#include "platform/qt/ColorSwatch.h"
#include "platform/qt/DialogsTesting.h"
#include "graph/model/GraphWindow.h"
#include "graph/ui/dialogs/InstallDialogs.h"
#include "graph/ui/dialogs/TabFrames.h"
#include "storage/cBinaryFile.h"
#include "graph/model/cEquation.h"
#include "graph/model/cEquationSet.h"
#include "graph/model/cInequalitySet.h"
#include "graph/model/cPoint.h"
#include "graph/ui/dialogs/fGraph.h"
#include "graph/ui/dialogs/fInequalitySet.h"
#include "graph/ui/dialogs/fPoint.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace graph {
namespace {

using plat::test::ModalDriver;

// The colour every scripted colour answer in this file gives, so a swatch's Choose() lands on a
// value the checks can compare against pen, fill and shade colours.
constexpr plat::ColorRef kRed = plat::Rgb(255, 0, 0);

// Reads the tab captions in strip order, so a test can compare the tabs a dialog opens with
// against an expected list.
QStringList TabCaptions(const TabFrames* tabs) {
    QStringList captions;
    for (int i = 0; i < tabs->TabStrip->count(); ++i) captions << tabs->TabStrip->tabText(i);
    return captions;
}

// ---- Typing straight into a dialog as it opens ----

// Types into whatever has the keyboard, as a person would: "\t" is Tab and "\n" Enter. The
// name of what has the keyboard at the start and after each Tab is kept.
QStringList TypeIntoFocus(QDialog* dialog, const QString& keys) {
    QStringList focused;
    // Keys go to QApplication::focusWidget(), which belongs to the active window, so the dialog
    // must be active first; if it never becomes active the failure is recorded and typing is still
    // tried.
    if (!QTest::qWaitForWindowActive(dialog)) ADD_FAILURE() << "the dialog never became active";
    auto focus = [] { return QApplication::focusWidget(); };
    // The first entry is whatever holds the keyboard as the dialog opens, which is how a case
    // checks that typing lands in the dialog's first field.
    focused << (focus() ? focus()->objectName() : QString());
    for (const QChar c : keys) {
        // Enter can close the dialog and leave nothing focused; the remaining keys are then
        // dropped rather than sent to a null widget.
        if (!focus()) break;
        if (c == QLatin1Char('\t')) {
            // Only a Tab adds a name, so the list is the starting field followed by one entry per
            // Tab.
            QTest::keyClick(focus(), Qt::Key_Tab);
            focused << (focus() ? focus()->objectName() : QString());
        } else if (c == QLatin1Char('\n')) {
            QTest::keyClick(focus(), Qt::Key_Return);
        } else {
            // Every other character is one key click into the focused widget.
            QTest::keyClicks(focus(), QString(c));
        }
    }
    return focused;
}

TEST(DialogKeyboard, TypingGoesToTheFirstFieldAndTabFollowsTheFields) {
    struct Case {
        const char* name;
        const char* keys;
        // Builds a fresh object, shows its dialog while the keys are typed, and returns the
        // object's text, so the case can check what Enter, through OK, stored.
        std::function<std::string(const char* keys, QStringList& focused)> run;
        std::string result;
        QStringList focused;  // at the start, then after each Tab
    };
    // Operator 0 makes an equation and -2 an inequality, the operator a new inequality set item
    // starts with; the field that takes focus first differs between them, txtEquation or
    // txtInequality.
    auto curve = [](int32_t op) {
        return [op](const char* keys, QStringList& focused) {
            cEquation curve;
            curve.Operator = op;
            // The driver is made before Display, because Display blocks in the modal loop and the
            // driver's action must run inside it.
            ModalDriver<fGraph> user([&](fGraph* dialog) { focused = TypeIntoFocus(dialog, keys); });
            fGraph dialog;
            dialog.Display(curve);
            return curve.ToString();
        };
    };
    auto point = [](const char* keys, QStringList& focused) {
        cPoint point;
        ModalDriver<fPoint> user([&](fPoint* dialog) { focused = TypeIntoFocus(dialog, keys); });
        fPoint dialog;
        dialog.Display(point);
        return point.ToString();
    };
    auto shading = [](const char* keys, QStringList& focused) {
        cInequalitySet set;
        ModalDriver<fInequalitySet> user([&](fInequalitySet* dialog) { focused = TypeIntoFocus(dialog, keys); });
        fInequalitySet dialog;
        dialog.Display(set);
        // Enter alone stores the style the dialog opened with, and for a new set that is 5, the
        // default the shading tests below also see.
        return std::to_string(set.ShadeStyle);
    };
    // Each "\n" is Enter and closes the dialog with OK; the inequality case tabs from its text to
    // optLesser first, so the stored text reads "y < x^2".
    const Case kCases[] = {
        {"curve", "x^2\n", curve(0), "y = x^2", {"txtEquation"}},
        {"curve, Tab to its type", "x+1\t\n", curve(0), "y = x+1", {"txtEquation", "optEqY"}},
        {"inequality", "x^2\t\n", curve(-2), "y < x^2", {"txtInequality", "optLesser"}},
        {"point", "3\t4\n", point, "(3,4)", {"txtX", "txtY"}},
        {"inequality set", "\n", shading, "5", {"cboStyle"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QStringList focused;
        EXPECT_EQ(c.run(c.keys, focused), c.result);
        EXPECT_EQ(focused, c.focused);
    }
}

// ---- Curve ----

TEST(CurveDialog, AnEquationShowsItsTypeAndOkWritesTextTypeDomainAndPen) {
    struct Case {
        const char* option;  // the type chosen
        const char* text;
        const char* min;
        const char* max;
        int32_t type;
        const char* functionVar;
        const char* domainVar;
        bool hasMin, hasMax;
        double minX, maxX;
    };
    // "abc" in the lower end box is not a number, so it leaves no lower end: hasMin false and minX
    // 0. The domain labels follow the type: y over x, x over y, r over a.
    const Case cases[] = {
        {"optEqY", "2x+1", "-1", "", 0, "y =", "< x <", true, false, -1, 0},
        {"optEqX", "y^2", "", "3.5", 1, "x =", "< y <", false, true, 0, 3.5},
        {"optEqR", "2sin(3a)", "abc", "6.2831853", 2, "r =", "< a <", false, true, 0, 6.2831853},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        cEquation curve;
        QStringList tabs;
        QString functionVar, domainVar;
        bool domainShownFirst = true;
        ModalDriver<fGraph> user([&](fGraph* dialog) {
            tabs = TabCaptions(dialog->Tabs);
            // Read before any click: only the first tab's frame is visible on opening, so the
            // Domain frame reports hidden.
            domainShownFirst = dialog->frmDomain->isVisible();
            // The type button is found by object name, so one table covers all three types.
            dialog->findChild<QRadioButton*>(c.option)->click();
            functionVar = dialog->lblFunctionVar->text();
            domainVar = dialog->lblDomainVar->text();
            dialog->txtEquation->setText(c.text);
            dialog->txtMin->setText(c.min);
            dialog->txtMax->setText(c.max);
            // The width combo lists widths from 1 upward, so index 4 stores a pen width of 5.
            dialog->cboStyle->setCurrentIndex(2);
            dialog->cboWidth->setCurrentIndex(4);
            dialog->cmdOK->click();
        });
        fGraph dialog;
        // Display returns false after OK and true after Cancel or the close box, as the later
        // curve tests also check.
        EXPECT_FALSE(dialog.Display(curve));
        EXPECT_EQ(tabs, QStringList({"Equation", "Appearance", "Domain"}));
        EXPECT_FALSE(domainShownFirst) << "the first tab's frame alone is shown";
        EXPECT_EQ(functionVar, c.functionVar);
        EXPECT_EQ(domainVar, c.domainVar);
        EXPECT_EQ(curve.Expression.ToString(), c.text);
        // An equation keeps operator 0 whichever type is chosen; only the type field changes.
        EXPECT_EQ(curve.Operator, 0);
        EXPECT_EQ(curve.EquationType, c.type);
        EXPECT_EQ(curve.HasMinX, c.hasMin);
        EXPECT_EQ(curve.HasMaxX, c.hasMax);
        EXPECT_EQ(curve.MinX, c.minX);
        EXPECT_EQ(curve.MaxX, c.maxX);
        EXPECT_EQ(curve.PenStyle, 2);
        EXPECT_EQ(curve.PenWidth, 5);
    }
}

TEST(CurveDialog, ANewInequalityOpensWithLessThanAndOkWritesTheChosenSide) {
    cInequalitySet set;
    // A new item of an inequality set starts as less-than, so the dialog must open as an
    // inequality, with its own first tab and optLesser checked.
    cEquation* curve = set.CreateItem();
    ASSERT_EQ(curve->Operator, -2);
    QStringList tabs;
    bool lesser = false;
    ModalDriver<fGraph> user([&](fGraph* dialog) {
        tabs = TabCaptions(dialog->Tabs);
        lesser = dialog->optLesser->isChecked();
        // Greater-than stores 2, the opposite sign of less-than's -2.
        dialog->optGreater->click();
        dialog->txtInequality->setText("x^2");
        dialog->cmdOK->click();
    });
    fGraph dialog;
    dialog.Display(*curve);
    EXPECT_EQ(tabs, QStringList({"Inequality", "Appearance", "Domain"}));
    EXPECT_TRUE(lesser);
    EXPECT_EQ(curve->Operator, 2);
    EXPECT_EQ(curve->ToString(), "y > x^2");
}

TEST(CurveDialog, OpensWithTheCurvesPenAndDomainAndCancelLeavesItUntouched) {
    cEquation curve;
    curve.Expression.Submit("x^2");
    curve.EquationType = 1;
    curve.PenWidth = 3;
    curve.PenStyle = 1;
    curve.PenColor = plat::Rgb(0, 128, 0);
    curve.HasMinX = true;
    // The single-precision value is not exactly 0.1, yet the min box must still read "0.1".
    curve.MinX = static_cast<float>(0.1);  // as a loaded graph holds it
    int width = -1, style = -1;
    plat::ColorRef color = 0;
    QString min, max, text;
    bool typeX = false;
    ModalDriver<fGraph> user([&](fGraph* dialog) {
        width = dialog->cboWidth->currentIndex();
        style = dialog->cboStyle->currentIndex();
        color = dialog->lblColor->Color();
        min = dialog->txtMin->text();
        max = dialog->txtMax->text();
        text = dialog->txtEquation->text();
        typeX = dialog->optEqX->isChecked();
        // Every kind of control is changed before Cancel, so any one written back would show in
        // the checks below.
        dialog->txtEquation->setText("1/x");
        dialog->optEqR->click();
        dialog->cboWidth->setCurrentIndex(0);
        dialog->txtMax->setText("4");
        dialog->cmdCancel->click();
    });
    fGraph dialog;
    EXPECT_TRUE(dialog.Display(curve));
    EXPECT_EQ(width, 2) << "width 3 is the third entry";
    EXPECT_EQ(style, 1);
    EXPECT_EQ(color, plat::Rgb(0, 128, 0));
    EXPECT_EQ(min, "0.1");
    // Without an upper end the max box is blank.
    EXPECT_EQ(max, "");
    EXPECT_EQ(text, "x^2");
    EXPECT_TRUE(typeX);
    EXPECT_EQ(curve.Expression.ToString(), "x^2");
    EXPECT_EQ(curve.EquationType, 1);
    EXPECT_EQ(curve.PenWidth, 3);
    EXPECT_FALSE(curve.HasMaxX);
}

TEST(CurveDialog, AnEmptyTextKeepsThePreviousOneAndTheCloseBoxAnswersAsLastTime) {
    cEquation curve;
    curve.Expression.Submit("x");
    // One dialog object serves all three showings, so each Display must reload the curve's text
    // instead of keeping what the last showing typed.
    fGraph dialog;
    {
        ModalDriver<fGraph> user([](fGraph* d) {
            d->txtEquation->clear();
            d->cmdOK->click();
        });
        // An emptied text with OK still returns false, but the curve keeps "x".
        EXPECT_FALSE(dialog.Display(curve));
    }
    EXPECT_EQ(curve.Expression.ToString(), "x");
    {
        ModalDriver<fGraph> user([](fGraph* d) { d->cmdCancel->click(); });
        EXPECT_TRUE(dialog.Display(curve));
    }
    {
        ModalDriver<fGraph> user([](fGraph* d) {
            d->txtEquation->setText("x^3");
            // The close box, after a typed "x^3", must return true as the Cancel before it did,
            // and the typed text must be dropped.
            d->close();
        });
        EXPECT_TRUE(dialog.Display(curve));
    }
    EXPECT_EQ(curve.Expression.ToString(), "x");
}

// ---- Point ----

TEST(PointDialog, OneSwatchColoursOutlineAndFillAndOkWritesEveryField) {
    plat::ScopedDialogScript script;
    // Queues red as the answer to the next colour choice, so the swatch's Choose() runs without a
    // person.
    script.AnswerColor(kRed);
    cPoint point;
    point.x = static_cast<float>(0.1);
    point.y = static_cast<float>(-2.3);
    point.Radius = 6;
    point.Style = 2;
    // The label is held as Windows-1252 bytes; 0xB0 must show as the degree sign and store back as
    // the same single byte.
    point.Label = "P\xB0";
    QString x, y, label;
    int size = 0, style = -1;
    ModalDriver<fPoint> user([&](fPoint* dialog) {
        x = dialog->txtX->text();
        y = dialog->txtY->text();
        label = dialog->txtLabel->text();
        size = dialog->sldSize->value();
        style = dialog->cboStyle->currentIndex();
        // One swatch sets both the outline and the fill, so both come out red.
        dialog->lblColor->Choose();
        dialog->cboStyle->setCurrentIndex(3);
        dialog->sldSize->setValue(9);
        dialog->txtY->setText("4");
        dialog->cmdOK->click();
    });
    fPoint dialog;
    EXPECT_FALSE(dialog.Display(point));
    EXPECT_EQ(x, "0.1");
    EXPECT_EQ(y, "-2.3");
    EXPECT_EQ(label, QString::fromUtf8("P°"));
    EXPECT_EQ(size, 6);
    EXPECT_EQ(style, 2);
    EXPECT_EQ(point.PenColor, kRed);
    EXPECT_EQ(point.FillColor, kRed);
    EXPECT_EQ(point.Style, 3);
    EXPECT_EQ(point.Radius, 9);
    EXPECT_EQ(static_cast<float>(point.x), static_cast<float>(0.1)) << "the untouched x stores as it was";
    EXPECT_EQ(point.y, 4);
    EXPECT_EQ(point.Label, "P\xB0");
    // The stored x prints as "0.1" and the typed y as "4".
    EXPECT_EQ(point.ToString(), "(0.1,4)");
}

TEST(PointDialog, CancelKeepsThePointButAFontChosenOnTheWayStays) {
    plat::ScopedDialogScript script;
    plat::FontChoice bold;
    bold.face = "Arial";
    bold.size = 12;
    bold.bold = true;
    // The font dialog is answered with bold 12-point Arial.
    script.AnswerFont(bold);
    cPoint point;
    point.SetPoint("1", "2");
    point.Radius = 40;  // beyond the slider
    ModalDriver<fPoint> user([](fPoint* dialog) {
        // The font button writes to the point at once, so the font survives the Cancel while the
        // typed x does not.
        dialog->cmdFont->click();
        dialog->txtX->setText("7");
        dialog->cmdCancel->click();
    });
    fPoint dialog;
    EXPECT_TRUE(dialog.Display(point));
    // The typed 7 was dropped; x is still 1.
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.LabelFont.Name, "Arial");
    EXPECT_TRUE(point.LabelFont.IsBold);

    // A second showing on the same dialog, OK with nothing touched: the slider cannot hold 40, and
    // its clamped value must not be written back.
    ModalDriver<fPoint> again([](fPoint* d) { d->cmdOK->click(); });
    EXPECT_FALSE(dialog.Display(point));
    EXPECT_EQ(point.Radius, 40) << "a radius the slider cannot show survives an untouched OK";
}

TEST(PointDialog, TheLabelTakesNoMoreThanItsFieldHolds) {
    cPoint point;
    point.SetPoint("0", "0");
    ModalDriver<fPoint> user([](fPoint* dialog) {
        dialog->txtLabel->clear();
        // 300 characters are typed one by one, so the box's own length limit cuts them off at 255.
        QTest::keyClicks(dialog->txtLabel, QString(300, QLatin1Char('w')));
        dialog->cmdOK->click();
    });
    fPoint dialog;
    dialog.Display(point);
    EXPECT_EQ(point.Label, std::string(255, 'w'));
}

// ---- Values the graph could not keep ----

// Each dialog refuses, at OK, a number it could only store as another one (the record's
// fixed-point field holds -214748..214748): a message naming the box, the box shown, the
// object untouched, the dialog still open.
TEST(ValuesBeyondTheRecord, ArePointCoordinatesAndDomainEndsRefusedWithAMessage) {
    struct Case {
        const char* dialog;
        const char* box;
        const char* text;
        const char* message;  // "" when taken
    };
    // "1e300 units" is read by its leading number in a point box and refused, while in a domain
    // box the same text is not a number, leaves no end and is taken; 214748 and -214748 lie on the
    // edges and are taken.
    const Case cases[] = {
        {"fPoint", "txtX", "1e300", "X lies beyond what the graph can keep: give a number from -214748 to 214748."},
        {"fPoint", "txtY", "-214749", "Y lies beyond what the graph can keep: give a number from -214748 to 214748."},
        {"fPoint", "txtX", "1e300 units", "X lies beyond what the graph can keep"},  // its leading number
        {"fPoint", "txtY", "214748", ""},
        {"fGraph", "txtMin", "1e300",
         "The lower end of the domain lies beyond what the graph can keep: give a number from -214748 to 214748, or "
         "leave the box blank."},
        {"fGraph", "txtMax", "-1e7", "The upper end of the domain lies beyond"},
        {"fGraph", "txtMax", "1e300 units", ""},  // not a number: no end
        {"fInequalitySet", "txtMax", "300000", "The upper end of the domain lies beyond"},
        {"fInequalitySet", "txtMin", "-214748", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.box + " " + c.text);
        plat::ScopedDialogScript script;
        // A message is answered only where one is expected; where none is, the script's call list
        // must stay empty.
        if (c.message[0]) script.AnswerMessage(plat::MsgResult::OK);
        bool stillOpen = false;
        QWidget* focused = nullptr;
        QLineEdit* box = nullptr;
        bool boxVisible = false;
        // The same steps for all three dialogs: type into the named box, click OK, note whether
        // the dialog stayed open, what has focus and whether the box is visible.
        const auto act = [&](QDialog* d, QAbstractButton* ok, QAbstractButton* cancel) {
            box = d->findChild<QLineEdit*>(c.box);
            box->setText(c.text);
            ok->click();
            stillOpen = d->isVisible();
            focused = d->focusWidget();
            boxVisible = box->isVisible();
            // Cancel is clicked only when OK was refused, so the modal loop ends either way and
            // Display returns.
            if (stillOpen) cancel->click();
        };
        const std::string dialogName = c.dialog;
        std::string stored;  // the object's record afterwards
        if (dialogName == "fPoint") {
            cPoint point;
            point.SetPoint("1", "2");
            ModalDriver<fPoint> user([&](fPoint* d) { act(d, d->cmdOK, d->cmdCancel); });
            fPoint dialog;
            dialog.Display(point);
            // A refused coordinate leaves the point at (1,2); the one taken case sets y, so
            // "214748" gives (1,214748).
            EXPECT_EQ(point.ToString(), c.message[0] ? "(1,2)" : std::string("(1,") + c.text + ")");
        } else if (dialogName == "fGraph") {
            cEquation curve;
            curve.Expression.Submit("x");
            ModalDriver<fGraph> user([&](fGraph* d) { act(d, d->cmdOK, d->cmdCancel); });
            fGraph dialog;
            dialog.Display(curve);
            // Saving must not throw whether the value was taken or refused, which checks that no
            // end beyond the record's range got through.
            storage::cBinaryFile file;
            EXPECT_NO_THROW(curve.Save(file)) << "what the dialog took saves";
            if (c.message[0]) {
                // After a refusal the curve holds no domain end at all.
                EXPECT_FALSE(curve.HasMinX || curve.HasMaxX);
            }
        } else {
            cInequalitySet set;
            ModalDriver<fInequalitySet> user([&](fInequalitySet* d) { act(d, d->cmdOK, d->cmdCancel); });
            fInequalitySet dialog;
            dialog.Display(set);
            storage::cBinaryFile file;
            EXPECT_NO_THROW(set.Save(file)) << "what the dialog took saves";
            if (c.message[0]) {
                EXPECT_FALSE(set.HasMinX || set.HasMaxX);
            }
        }
        if (c.message[0]) {
            EXPECT_TRUE(stillOpen);
            // The refused box must have the keyboard, even when it sits on a tab other than the
            // first.
            EXPECT_EQ(focused, box);
            EXPECT_TRUE(boxVisible) << "its tab is shown";
            ASSERT_EQ(script.Calls().size(), 1u);
            // indexOf returning 0 checks that the message begins with the expected text, which may
            // be only its first part.
            EXPECT_EQ(script.Calls()[0].message.text.indexOf(c.message), 0)
                << script.Calls()[0].message.text.toStdString();
        } else {
            EXPECT_FALSE(stillOpen);
            EXPECT_TRUE(script.Calls().empty());
        }
    }
}

// ---- Inequality set ----

TEST(InequalitySetDialog, TheFirstShadingEntryMeansNoFillAndOkWritesShadingAndDomain) {
    struct Case {
        int entry;
        int32_t shadeStyle;
    };
    // Entry index n stores ShadeStyle n, including the first entry, the one meaning no fill.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        plat::ScopedDialogScript script;
        script.AnswerColor(kRed);
        cInequalitySet set;
        int shown = -1;
        ModalDriver<fInequalitySet> user([&](fInequalitySet* dialog) {
            shown = dialog->cboStyle->currentIndex();
            dialog->cboStyle->setCurrentIndex(c.entry);
            dialog->lblColor->Choose();
            dialog->txtMin->setText("-2");
            // "junk" is not a number, so the set gets no upper end instead of a refusal.
            dialog->txtMax->setText("junk");
            dialog->cmdOK->click();
        });
        fInequalitySet dialog;
        dialog.Display(set);
        EXPECT_EQ(shown, 5) << "the default backward diagonal hatch";
        EXPECT_EQ(set.ShadeStyle, c.shadeStyle);
        EXPECT_EQ(set.ShadeColor, kRed);
        EXPECT_TRUE(set.HasMinX);
        EXPECT_EQ(set.MinX, -2);
        EXPECT_FALSE(set.HasMaxX);
    }
}

TEST(InequalitySetDialog, CancelLeavesTheSetUntouched) {
    cInequalitySet set;
    ModalDriver<fInequalitySet> user([](fInequalitySet* dialog) {
        // Style and lower end are both changed before Cancel, so either one written back would
        // show below.
        dialog->cboStyle->setCurrentIndex(0);
        dialog->txtMin->setText("1");
        dialog->cmdCancel->click();
    });
    fInequalitySet dialog;
    dialog.Display(set);
    // 5 is the style a new set holds, unchanged by the Cancel.
    EXPECT_EQ(set.ShadeStyle, 5);
    EXPECT_FALSE(set.HasMinX);
}

// ---- Through the installed hooks, as the editor window adds an item ----

class InstalledDialogs : public ::testing::Test {
protected:
    // Each test installs the hooks afresh and removes them again, so no test sees another's
    // dialogs.
    void SetUp() override { InstallDialogs(nullptr); }
    void TearDown() override { RemoveDialogs(); }

    // The window's Add: a new item edits itself and is dropped again when it holds nothing.
    static void AddItem(cGraphSet& set) {
        // The new item is created in the set before editing, so a cancelled edit has to remove it
        // again.
        cGraphItem* item = set.CreateItem();
        item->Edit();
        // An item whose text is empty after editing, as a new equation is after Cancel, is deleted
        // by its name.
        if (item->ToString().empty()) set.DeleteItem(item->Name);
    }
};

TEST_F(InstalledDialogs, AnEquationAddedThroughTheDialogIsInTheSetAndCancelAddsNothing) {
    cEquationSet set;
    {
        ModalDriver<fGraph> user([](fGraph* dialog) {
            dialog->txtEquation->setText("2x+1");
            dialog->cmdOK->click();
        });
        AddItem(set);
    }
    ASSERT_EQ(set.Equations.size(), 1u);
    EXPECT_EQ(set.Equations[0]->ToString(), "y = 2x+1");
    {
        ModalDriver<fGraph> user([](fGraph* dialog) {
            dialog->txtEquation->setText("x^2");
            dialog->cmdCancel->click();
        });
        AddItem(set);
    }
    ASSERT_EQ(set.Equations.size(), 1u);
    EXPECT_EQ(set.Equations[0]->ToString(), "y = 2x+1");
    // The kept item's name is still Equation1 after a second item was created and dropped.
    EXPECT_EQ(set.Equations[0]->Name, "Equation1");
}

TEST_F(InstalledDialogs, EachHookOpensItsDialogAndRemovingThemClearsTheHooks) {
    cPoint point;
    {
        ModalDriver<fPoint> user([](fPoint* dialog) {
            dialog->txtX->setText("1.5");
            dialog->txtY->setText("2");
            dialog->cmdOK->click();
        });
        // Edit on a bare point goes through the installed hook, which opens fPoint for it.
        point.Edit();
    }
    EXPECT_EQ(point.ToString(), "(1.5,2)");
    cInequalitySet set;
    {
        ModalDriver<fInequalitySet> user([](fInequalitySet* dialog) {
            dialog->cboStyle->setCurrentIndex(1);
            dialog->cmdOK->click();
        });
        set.Edit();
    }
    EXPECT_EQ(set.ShadeStyle, 1);
    // After removal no window stays installed.
    RemoveDialogs();
    EXPECT_EQ(InstalledWindow(), nullptr);
}

}  // namespace
}  // namespace graph
