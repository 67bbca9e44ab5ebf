// The grid dialog: what it shows of the grid in centimetres and cells, what Apply and OK write
// back (bounded, and shown as written), the origin sliders, the font dialog, and Close.
#include "platform/qt/tests/DialogUser.h"
#include "platform/qt/tests/ModalDriver.h"
#include "figure/editor/document/tests/PageFixture.h"

#include "platform/qt/ColorSwatch.h"
#include "figure/editor/dialogs/FigureDialogs.h"
#include "figure/shapes/cGrid.h"
#include "figure/editor/dialogs/fGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace figure::dialogs {
namespace {

using plat::test::ModalDriver;

class GridDialog : public testing::PageTest {
protected:
    cGrid& Grid() { return *page->CurrentGrid(); }
    // Opens the dialog on the page's grid and lets Act use it.
    void Edit(const std::function<void(fGrid*)>& act) {
        // Cancelling if the dialog is still open leaves the grid with only what act applied, and
        // lets ShowGrid return in every case.
        ModalDriver<fGrid> user([&](fGrid* dialog) {
            act(dialog);
            plat::test::CancelIfOpen(dialog);
        });
        ShowGrid(nullptr, Grid(), *page);
    }
};

// The minimum is minus half the count, truncated. The maximum is half the count rounded to even.
// So 15 gives -7 and 8, and 5 gives -2 and 2, because 2.5 rounds down to 2.
TEST(GridDialogSliders, RangeIsMinusHalfTruncatedToHalfRoundedToEven) {
    struct Case {
        int32_t count;
        int min, max;
    };
    const Case cases[] = {{10, -5, 5}, {15, -7, 8}, {5, -2, 2}, {2, -1, 1}, {3, -1, 2}, {100, -50, 50}};
    for (const Case& c : cases) {
        EXPECT_EQ(fGrid::SliderMin(c.count), c.min) << c.count;
        EXPECT_EQ(fGrid::SliderMax(c.count), c.max) << c.count;
    }
}

TEST_F(GridDialog, ShowsTheGridInCentimetresAndCells) {
    // Sizes are in the grid's own units, about 38.46 per centimetre, so 29 shows as 0.754 and 60
    // as 1.56.
    Grid().SizeX = 29;
    Grid().SizeY = 60;
    Grid().CountX = 10;
    Grid().CountY = 15;
    Grid().OriginUnitsX = 5;
    Grid().OriginUnitsY = 3;
    Grid().IncrementX = 0.1f;
    Grid().AxisLabelX = "\xB0" "C";  // Windows-1252 degree sign
    Grid().GridStyle = 3;
    Grid().Update();
    Edit([&](fGrid* d) {
        EXPECT_EQ(d->windowTitle(), "Grid Properties");
        ASSERT_EQ(d->TabGrid->count(), 3);
        EXPECT_EQ(d->TabGrid->tabText(0), "General");
        EXPECT_EQ(d->TabGrid->tabText(1), "X-Axis");
        EXPECT_EQ(d->TabGrid->tabText(2), "Y-Axis");
        EXPECT_EQ(d->TabGrid->widget(1), d->frmXAxis);
        EXPECT_EQ(d->txtSizeX->text(), "0.754");
        EXPECT_EQ(d->txtSizeY->text(), "1.56");
        EXPECT_EQ(d->txtCountY->text(), "15");
        EXPECT_EQ(d->txtXIncrement->text(), "0.1");
        EXPECT_EQ(d->txtXLabel->text(), QString::fromUtf8("°C"));
        EXPECT_EQ(d->cboGrid->currentText(), "Dotted Lines");
        // The slider shows the origin's offset from the middle cell, which is half the count
        // truncated. Origin 5 of 10 cells shows 0; origin 3 of 15 shows 3 - 7 = -4.
        EXPECT_EQ(d->sldOriginOffsetX->value(), 0);
        EXPECT_EQ(d->sldOriginOffsetX->minimum(), -5);
        EXPECT_EQ(d->sldOriginOffsetX->maximum(), 5);
        EXPECT_EQ(d->sldOriginOffsetY->value(), -4);
        EXPECT_EQ(d->sldOriginOffsetY->minimum(), -7);
        EXPECT_EQ(d->sldOriginOffsetY->maximum(), 8);
    });
}

TEST_F(GridDialog, ApplyWritesTheBoxesBoundedAndShowsWhatItWrote) {
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;  // the box after Apply
        std::function<void(const cGrid&)> check;
    };
    // Sizes convert at 38.46154 units per centimetre and are bounded at 100000 cm. A non-number
    // size stores kMinCell. Counts are held to 2..100, and a count that is not a number becomes 2.
    // An increment of 0 becomes 1, and the number format follows the increment's decimals. Spacing
    // is stored truncated and never below 0. Shown values drop the leading zero.
    const Case cases[] = {
        {"txtSizeX", "1", "1", [](const cGrid& g) { EXPECT_EQ(g.SizeX, 38); }},
        {"txtSizeY", "0.754", ".754", [](const cGrid& g) { EXPECT_EQ(g.SizeY, 29); }},
        {"txtSizeX", "abc", "0", [](const cGrid& g) { EXPECT_EQ(g.SizeX, cGrid::kMinCell); }},
        {"txtSizeX", "200000", "100000", [](const cGrid& g) { EXPECT_EQ(g.SizeX, 3846154); }},
        {"txtCountX", "1", "2", [](const cGrid& g) { EXPECT_EQ(g.CountX, 2); }},
        {"txtCountY", "200", "100", [](const cGrid& g) { EXPECT_EQ(g.CountY, 100); }},
        {"txtCountX", "x", "2", [](const cGrid& g) { EXPECT_EQ(g.CountX, 2); }},
        {"txtXIncrement", "0", "1",
         [](const cGrid& g) {
             EXPECT_EQ(g.IncrementX, 1.0f);
             EXPECT_EQ(g.FormatX, "");
         }},
        {"txtXIncrement", "0.5", ".5",
         [](const cGrid& g) {
             EXPECT_EQ(g.IncrementX, 0.5f);
             EXPECT_EQ(g.FormatX, "0.0");
         }},
        {"txtYIncrement", ".25", ".25", [](const cGrid& g) { EXPECT_EQ(g.FormatY, "0.00"); }},
        {"txtYIncrement", "2", "2", [](const cGrid& g) { EXPECT_EQ(g.FormatY, ""); }},
        {"txtXIncrement", "-1e9", "-100000", [](const cGrid& g) { EXPECT_EQ(g.IncrementX, -100000.0f); }},
        {"txtXSpacing", "-3", "0", [](const cGrid& g) { EXPECT_EQ(g.IntervalX, 0); }},
        {"txtYSpacing", "2.5", "2.5", [](const cGrid& g) { EXPECT_EQ(g.IntervalY, 2); }},
        {"txtYLabel", "t (s)", "t (s)", [](const cGrid& g) { EXPECT_EQ(g.AxisLabelY, "t (s)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.box << " = " << c.typed);
        // NewPage resets the grid, so each case starts from the same defaults.
        page->NewPage();
        QString shown;
        Edit([&](fGrid* d) {
            auto* box = d->findChild<QLineEdit*>(QString::fromLatin1(c.box));
            ASSERT_TRUE(box);
            box->setText(QString::fromLatin1(c.typed));
            d->cmdApply->click();
            // The box is read inside the dialog, after Apply has rewritten it with the value that
            // was actually stored.
            shown = box->text();
        });
        EXPECT_EQ(shown, c.shown);
        c.check(Grid());
    }
}

TEST_F(GridDialog, LeavingACountBoxBoundsItAndRangesItsSlider) {
    Edit([&](fGrid* d) {
        d->txtCountX->setText(QStringLiteral("1"));
        // A focus-out event stands in for leaving the box, which is when the box is bounded and
        // its slider re-ranged.
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(d->txtCountX, &leave);
        EXPECT_EQ(d->txtCountX->text(), "2");
        // A count of 2 gives the slider -1..1; a count of 15 gives a maximum of 8, as in the range
        // test.
        EXPECT_EQ(d->sldOriginOffsetX->minimum(), -1);
        EXPECT_EQ(d->sldOriginOffsetX->maximum(), 1);
        d->txtCountX->setText(QStringLiteral("15"));
        QCoreApplication::sendEvent(d->txtCountX, &leave);
        EXPECT_EQ(d->sldOriginOffsetX->maximum(), 8);
        d->txtCountY->setText(QStringLiteral("200"));
        QCoreApplication::sendEvent(d->txtCountY, &leave);
        EXPECT_EQ(d->txtCountY->text(), "100");
        EXPECT_EQ(Grid().CountY, 10) << "nothing reaches the grid before Apply";
    });
}

TEST_F(GridDialog, TheOriginSliderPlacesTheOriginAndOkResizesThePage) {
    ASSERT_EQ(Grid().CountX, 10);
    ASSERT_EQ(Grid().OriginUnitsX, 5);
    Edit([&](fGrid* d) {
        // An offset of -5 on 10 cells puts the origin at cell 0, the grid's left edge.
        d->sldOriginOffsetX->setValue(-5);
        d->txtCountY->setText(QStringLiteral("15"));  // OK pressed straight from the box
        d->chkVisible->setChecked(false);
        d->chkLeftArrow->setChecked(false);
        d->cboGrid->setCurrentIndex(0);
        d->cmdOK->click();
    });
    EXPECT_EQ(Grid().OriginUnitsX, 0);
    EXPECT_EQ(Grid().OriginPixelsX, Grid().GridLeft());
    EXPECT_EQ(Grid().CountY, 15);
    EXPECT_EQ(Grid().OriginUnitsY, 7) << "the slider's offset from the new middle";
    EXPECT_FALSE(Grid().IsVisible);
    EXPECT_FALSE(Grid().HasLeftArrow);
    // Only the left arrow was unchecked, so the right arrow stays set.
    EXPECT_TRUE(Grid().HasRightArrow);
    EXPECT_EQ(Grid().GridStyle, 0);
    // OK also resizes the page to the grid's new width and height.
    EXPECT_EQ(page->PageRect().right, Grid().Width);
    EXPECT_EQ(page->PageRect().bottom, Grid().Height);
}

TEST_F(GridDialog, CloseKeepsWhatWasAppliedAndTheFontButNothingElse) {
    // The old width is kept so the test can show that the typed size 3 does not survive Cancel.
    const int32_t sizeX = Grid().SizeX;
    Grid().FontSize = 16;
    Grid().FontWeight = 400;
    plat::FontChoice chosen;
    chosen.face = QStringLiteral("Arial");
    chosen.size = 14;
    chosen.bold = true;
    chosen.italic = true;
    Dialogs().AnswerFont(chosen);
    Edit([&](fGrid* d) {
        d->txtCountX->setText(QStringLiteral("12"));
        d->cmdApply->click();
        d->txtCountX->setText(QStringLiteral("20"));
        d->txtSizeX->setText(QStringLiteral("3"));
        d->cmdFont->click();
        d->cmdCancel->click();
    });
    EXPECT_EQ(Grid().CountX, 12);
    EXPECT_EQ(Grid().SizeX, sizeX);
    ASSERT_EQ(Dialogs().Calls().size(), 1u);
    const plat::FontChoice& preset = Dialogs().Calls()[0].font;
    EXPECT_EQ(preset.face, "Times New Roman");
    // The font dialog is preset in points from the grid's pixel size: 16 * 26 / 35.28 is about
    // 11.79 points. Going back, 14 points give 18.997, stored as 19 pixels.
    EXPECT_NEAR(preset.size, 16 * 26 / 35.28, 1e-9);
    EXPECT_FALSE(preset.bold);
    EXPECT_FALSE(preset.italic);
    EXPECT_EQ(Grid().FontName, "Arial");
    EXPECT_EQ(Grid().FontSize, 19);  // 14 points: 18.997 pixels
    EXPECT_EQ(Grid().FontWeight, 700);
    EXPECT_NE(Grid().FontItalic, 0);
}

TEST_F(GridDialog, ACancelledFontDialogWritesBackWhatItWasShown) {
    Grid().FontName = "Arial";
    Grid().FontSize = 13;
    Grid().FontWeight = 600;  // any weight but 400 shows as bold
    Grid().FontItalic = 0;
    // nullopt answers as a cancelled font dialog.
    Dialogs().AnswerFont(std::nullopt);
    Edit([&](fGrid* d) { d->cmdFont->click(); });
    EXPECT_EQ(Grid().FontName, "Arial");
    EXPECT_EQ(Grid().FontSize, 13);
    // Even after a cancel the shown choice is written back, so weight 600, shown as bold, returns
    // as 700.
    EXPECT_EQ(Grid().FontWeight, 700);
    EXPECT_EQ(Grid().FontItalic, 0);
}

}  // namespace
}  // namespace figure::dialogs
