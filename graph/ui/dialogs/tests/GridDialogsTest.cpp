// The grid properties and custom grid type dialogs, shown modally and driven from a timer as a
// person would fill them in, at the host's scale of 26 HIMETRIC per pixel.
#include "platform/qt/tests/DialogUser.h"
#include "platform/qt/tests/ModalDriver.h"
#include "platform/tests/ScopedValue.h"

#include "platform/qt/ColorSwatch.h"
#include "platform/qt/DialogsTesting.h"
#include "graph/model/GraphWindow.h"
#include "graph/ui/dialogs/InstallDialogs.h"
#include "graph/ui/dialogs/TabFrames.h"
#include "storage/cBinaryFile.h"
#include "graph/model/cGrid.h"
#include "graph/ui/dialogs/fGrid.h"
#include "graph/ui/dialogs/fGridType.h"
#include "graph/model/mGlobals.h"
#include "platform/FontEngine.h"

#include <QCheckBox>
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
#include <utility>
#include <vector>

namespace graph {
namespace {

using plat::test::ModalDriver;

// The value of pi the trigonometric cases put in and expect back.
constexpr double kPi = 3.14159265;

// The program-wide scale and space, restored after each test.
class GridDialogTest : public ::testing::Test {
protected:

    // Shows the dialog on the grid and runs the user's actions in it.
    void Run(const std::function<void(fGrid*)>& act) {
        // The driver is made before Display, which blocks in the modal loop while the actions run.
        ModalDriver<fGrid> user(act);
        dialog.Display(grid);
    }

    // The records of the space and the grid, as the graph saves them.
    std::string Records() {
        // The space's record is followed by the grid's, so one byte comparison shows whether
        // either changed.
        storage::cBinaryFile file;
        GraphSpace.Save(file);
        grid.Save(file);
        return file.SaveToString();
    }

    cGrid grid;
    fGrid dialog;

private:
    // At 26 HIMETRIC per pixel a unit size shows as pixels × 26 / 1000: 30 pixels read 0.78, and
    // 1.3 typed is 1.3 × 1000 / 26 = 50 pixels.
    plat::test::ScopedValue<int32_t> scale_{Scale, 26};
    // Each test starts from a fresh space; both values are put back when the test ends.
    plat::test::ScopedValue<cSpace> space_{GraphSpace, cSpace()};
};

// ---- Unit size ----

TEST_F(GridDialogTest, UnitSizeTextAndSliderStayInStepAtTheCurrentScale) {
    QString shownX, shownY, typedY;
    int sliderX = 0, sliderAfterTyping = 0;
    Run([&](fGrid* d) {
        shownX = d->txtUnitSizeX->text();
        sliderX = d->sldUnitSizeX->value();
        // Typing 1.3 moves the slider to 50 pixels.
        d->txtUnitSizeX->setText("1.3");
        sliderAfterTyping = d->sldUnitSizeX->value();
        // 40 pixels on the slider show as 40 × 26 / 1000 = 1.04 in the text.
        d->sldUnitSizeY->setValue(40);
        typedY = d->txtUnitSizeY->text();
        d->cmdOK->click();
    });
    // A new grid's 30-pixel unit shows as 0.78.
    EXPECT_EQ(shownX, "0.78");
    EXPECT_EQ(sliderX, 30);
    EXPECT_EQ(sliderAfterTyping, 50);
    EXPECT_EQ(typedY, "1.04");
    EXPECT_EQ(grid.SizeX, 50);
    EXPECT_EQ(grid.SizeY, 40);
}

TEST_F(GridDialogTest, TheSliderHoldsWhatItCanOfASizeBeyondItsRangeAndTheTextDecides) {
    struct Case {
        const char* typed;
        int slider;
        int32_t sizeX;
    };
    // The slider takes the rounded pixel count but stops at 5 below and 125 above in these cases,
    // while OK stores the text's pixels: 0.1 is 3.85 pixels and stores 4, 5.2 is 200 pixels and
    // stores 200.
    const Case cases[] = {
        {"0.13", 5, 5},
        {"0.1", 5, 4},       // 3.85 px: below the slider, stored as typed
        {"5.2", 125, 200},   // beyond the slider
        {"0.65", 25, 25},
        {"0.663", 26, 26},   // 25.5 px: halves to even
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int slider = 0;
        QString text;
        Run([&](fGrid* d) {
            d->txtUnitSizeX->setText(c.typed);
            slider = d->sldUnitSizeX->value();
            text = d->txtUnitSizeX->text();
            d->cmdOK->click();
        });
        // The slider shows only what it can hold; the stored size comes from the text.
        EXPECT_EQ(slider, c.slider);
        EXPECT_EQ(text, c.typed) << "the slider following the text leaves the text as typed";
        EXPECT_EQ(grid.SizeX, c.sizeX);
    }
}

TEST_F(GridDialogTest, ThePreviewBoxIsCentredOnWhite) {
    QImage preview;
    Run([&](fGrid* d) {
        d->sldUnitSizeX->setValue(50);
        preview = d->picSizePreview->pixmap().toImage();
        d->cmdCancel->click();
    });
    ASSERT_FALSE(preview.isNull());
    // The 50-pixel box is drawn centred; its height comes from the Y unit size, 30 pixels for a
    // new grid, so the offsets are half the spare width and height.
    const int ox = (preview.width() - 50) / 2;
    const int oy = (preview.height() - 30) / 2;
    // Both vertical edges, at ox and ox + 50, are black; the inside and the far corner are white.
    EXPECT_EQ(preview.pixelColor(ox, oy + 10), QColor(Qt::black));
    EXPECT_EQ(preview.pixelColor(ox + 50, oy + 10), QColor(Qt::black));
    EXPECT_EQ(preview.pixelColor(ox + 25, oy + 15), QColor(Qt::white));
    EXPECT_EQ(preview.pixelColor(1, 1), QColor(Qt::white));
}

// ---- Ranges and grid types ----

TEST_F(GridDialogTest, TrigonometricBoundsShowAndStoreMultiplesOfPi) {
    // Type 2 is trigonometric: its bounds show and store as multiples of the constant.
    grid.GridType = 2;
    grid.IncrementX.ConstantValue = kPi;
    // -2π shows as -2 in the min box.
    GraphSpace.MinX = -2 * kPi;
    QString min, max, symbol;
    Run([&](fGrid* d) {
        min = d->txtMinX->text();
        max = d->txtMaxX->text();
        symbol = d->lblConstantX[0]->text();
        d->txtMinX->setText("-3");
        d->cmdOK->click();
    });
    EXPECT_EQ(min, "-2");
    // 5 came as a single-precision value: its multiple of pi is good to single precision.
    EXPECT_EQ(max, "1.5915494");
    EXPECT_EQ(symbol, QString::fromUtf8("π"));
    // The typed -3 is stored as -3π.
    EXPECT_EQ(GraphSpace.MinX, -3 * kPi);
    EXPECT_EQ(static_cast<float>(GraphSpace.MaxX), 5.0f);
    // The constant's symbol is kept as "p" in the Symbol face, which the label shows as π.
    EXPECT_EQ(grid.IncrementX.ConstantText, "p");
    EXPECT_EQ(grid.IncrementX.ConstantFontName, "Symbol");
}

TEST_F(GridDialogTest, ALoadedGraphShowsItsNumbersAsTypedAndAnUntouchedOkKeepsItsRecords) {
    // A trigonometric graph from -2 pi to 2 pi with a unit of 0.1 on y, saved and loaded back.
    Run([](fGrid* d) {
        d->optTrig->click();
        d->txtMinX->setText("-2");
        d->txtMaxX->setText("2");
        d->txtUnitY->setText("0.1");
        d->txtMinY->setText("-0.3");
        d->cmdOK->click();
    });
    // The scale is set as a drawing sets it before the records are saved and loaded back.
    grid.Update();
    storage::cBinaryFile file;
    // Loading back puts the numbers through the records' fields, as a graph opened from a file
    // would hold them.
    file.LoadFromString(Records());
    GraphSpace.Load(file);
    grid.Load(file);
    const std::string loaded = Records();
    QString minX, maxX, unitY, minY;
    Run([&](fGrid* d) {
        minX = d->txtMinX->text();
        maxX = d->txtMaxX->text();
        unitY = d->txtUnitY->text();
        minY = d->txtMinY->text();
        d->cmdOK->click();
    });
    // The loaded numbers still show as typed, not as their single-precision digits.
    EXPECT_EQ(minX, "-2");
    EXPECT_EQ(maxX, "2");
    EXPECT_EQ(unitY, "0.1");
    EXPECT_EQ(minY, "-0.3");
    // An untouched OK writes the same bytes as were loaded.
    EXPECT_EQ(Records(), loaded);
}

TEST_F(GridDialogTest, ShowAxisSwitchesBothAxes) {
    grid.HasXAxis = true;
    grid.HasYAxis = false;
    // The box opens ticked while only the x axis is on; unticking writes false to both axes, and
    // ticking again writes true to both.
    for (const bool tick : {false, true}) {
        bool shown = !tick;
        Run([&](fGrid* d) {
            shown = d->chkShowAxis->isChecked();
            d->chkShowAxis->setChecked(tick);
            d->cmdOK->click();
        });
        EXPECT_EQ(shown, !tick);
        EXPECT_EQ(grid.HasXAxis, tick);
        EXPECT_EQ(grid.HasYAxis, tick);
    }
}

TEST_F(GridDialogTest, OkWritesNumberingLabelsPensColoursAndArrows) {
    plat::ScopedDialogScript script;
    // The colour answers are used in order: the grid swatch gets blue and the axis swatch red.
    script.AnswerColor(plat::Rgb(0, 0, 255)).AnswerColor(plat::Rgb(255, 0, 0));
    int numbering = -1;
    Run([&](fGrid* d) {
        // A new grid's X numbering shows entry 1; entry n stores skip interval n.
        numbering = d->cboXNumber->currentIndex();
        d->cboXNumber->setCurrentIndex(0);
        d->cboYNumber->setCurrentIndex(5);
        d->txtXLabel->setText("t");
        d->txtYLabel->setText(QString::fromUtf8("°C"));
        d->chkGridOnTop->setChecked(false);
        d->chkShowGrid->setChecked(false);
        d->chkShowTickMarks->setChecked(false);
        d->cboGridStyle->setCurrentIndex(2);
        // Width entries start at width 1, so index 3 stores 4 and index 0 stores 1.
        d->cboGridWidth->setCurrentIndex(3);
        d->cboAxisStyle->setCurrentIndex(1);
        d->cboAxisWidth->setCurrentIndex(0);
        d->lblGridColor->Choose();
        d->lblAxisColor->Choose();
        d->chkTopArrow->setChecked(false);
        d->chkLeftArrow->setChecked(false);
        d->cmdOK->click();
    });
    EXPECT_EQ(numbering, 1);
    EXPECT_EQ(grid.IncrementX.SkipInterval, 0);
    EXPECT_EQ(grid.IncrementY.SkipInterval, 5);
    EXPECT_EQ(grid.AxisLabelX, "t");
    EXPECT_EQ(grid.AxisLabelY, "\xB0" "C");
    EXPECT_FALSE(grid.GridOnTop);
    EXPECT_FALSE(grid.HasGrid);
    EXPECT_FALSE(grid.HasTickMarks);
    EXPECT_EQ(grid.GridPenStyle, 2);
    EXPECT_EQ(grid.GridPenWidth, 4);
    EXPECT_EQ(grid.AxisPenStyle, 1);
    EXPECT_EQ(grid.AxisPenWidth, 1);
    EXPECT_EQ(grid.GridPenColor, plat::Rgb(0, 0, 255));
    EXPECT_EQ(grid.AxisPenColor, plat::Rgb(255, 0, 0));
    // Only the top and left arrows are unticked; bottom and right stay on.
    EXPECT_FALSE(grid.HasTopArrow);
    EXPECT_TRUE(grid.HasBottomArrow);
    EXPECT_FALSE(grid.HasLeftArrow);
    EXPECT_TRUE(grid.HasRightArrow);
}

// ---- Cancel ----

TEST_F(GridDialogTest, CancelAfterAGridTypeClickTheCustomTypeOrTheFontChangesNothing) {
    plat::ScopedDialogScript script;
    plat::FontChoice arial;
    arial.face = "Arial";
    arial.size = 20;
    // An increment of 0.5 gives the records a value of their own to keep through the Cancel.
    grid.IncrementX.SetValue("0.5");
    const std::string before = Records();
    QString symbolAtClick;
    int32_t typeAtClick = 0;
    double constantAfterCustom = 0;
    // One pass ends with Cancel and one with the close box; both must leave the records as they
    // were.
    for (const bool closeBox : {false, true}) {
        // A font answer is queued on each pass, since each pass clicks the font button.
        script.AnswerFont(arial);
        // The custom type dialog that cmdGridType opens is driven by its own driver, made before
        // the grid dialog is shown.
        ModalDriver<fGridType> custom([](fGridType* d) {
            d->txtXValue->setText("2");
            d->txtXText->setText("k");
            d->cboSystem->setCurrentIndex(1);
            d->cmdOK->click();
        });
        Run([&](fGrid* d) {
            d->optTrig->click();
            symbolAtClick = d->lblConstantX[2]->text();
            // A type click writes to the grid at once, so GridType is already 2 here, and Cancel
            // must put it back to 1.
            typeAtClick = grid.GridType;
            d->optCustom->click();
            d->cmdGridType->click();
            // The custom dialog's OK has written its constant 2 to the grid before the grid dialog
            // closes.
            constantAfterCustom = grid.IncrementX.ConstantValue;
            d->cmdFont->click();
            if (closeBox)
                d->close();
            else
                d->cmdCancel->click();
        });
        EXPECT_EQ(symbolAtClick, QString::fromUtf8("π")) << "the click shows its constant at once";
        EXPECT_EQ(typeAtClick, 2);
        EXPECT_EQ(constantAfterCustom, 2);
        // Type, system, constant, increment and font are all as before the dialog opened.
        EXPECT_EQ(grid.GridType, 1);
        EXPECT_EQ(grid.GridSystem, 0);
        EXPECT_EQ(grid.IncrementX.ConstantValue, 1);
        EXPECT_EQ(grid.IncrementX.ConstantText, "");
        EXPECT_EQ(grid.IncrementX.IncrementValue, 0.5);
        EXPECT_EQ(grid.GridFont->Name, "Times New Roman");
        EXPECT_EQ(Records(), before);
    }
}

TEST_F(GridDialogTest, CancelAfterApplyKeepsWhatApplyStoredAndApplyRedraws) {
    int redraws = 0;
    // Counts the redraws the dialog asks for.
    dialog.Redraw = [&] { ++redraws; };
    Run([&](fGrid* d) {
        d->txtMaxX->setText("8");
        d->optPolar->click();
        // Apply stores max 8 and the polar choice and redraws once; the changes after it are
        // dropped by Cancel.
        d->cmdApply->click();
        d->txtMaxX->setText("9");
        d->optRect->click();
        d->txtXLabel->setText("u");
        d->cmdCancel->click();
    });
    // Only Apply redrew, not Cancel.
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(GraphSpace.MaxX, 8);
    EXPECT_EQ(grid.GridType, 3);
    EXPECT_EQ(grid.GridSystem, 1);
    EXPECT_EQ(grid.AxisLabelX, "x");
}

// ---- Refusals ----

TEST_F(GridDialogTest, ValuesTheGraphCouldNotUseOrKeepAreRefusedWithAMessageAndNothingIsWritten) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> typed;  // box, text
        const char* shown;                                        // the box the message names
        const char* message;                                      // part of it
    };
    // 0.01 is 0.01 × 1000 / 26 = 0.38 pixels, which rounds to 0; a Min must lie below its Max by
    // 0.0001 or more, so 2 and 2.00001 are refused.
    const Case cases[] = {
        {{{"txtUnitX", "0"}}, "txtUnitX", "The X unit must not be 0."},
        {{{"txtUnitY", "0/4"}}, "txtUnitY", "The Y unit must not be 0."},
        {{{"txtUnitX", "-1"}}, "txtUnitX", "The X unit must be greater than 0."},
        {{{"txtUnitY", "-1/2"}}, "txtUnitY", "The Y unit must be greater than 0."},
        {{{"txtUnitX", "0.0001"}}, "txtUnitX", "too small for its unit size"},  // 300000 pixels per unit
        {{{"txtUnitSizeX", "0"}}, "txtUnitSizeX", "unit size X must be greater than 0"},
        {{{"txtUnitSizeY", ""}}, "txtUnitSizeY", "unit size Y must be greater than 0"},
        {{{"txtUnitSizeX", "0.01"}}, "txtUnitSizeX", "unit size X must be greater than 0"},  // under half a pixel
        {{{"txtUnitSizeY", "-1"}}, "txtUnitSizeY", "unit size Y must be greater than 0"},
        {{{"txtMinX", "1e6"}}, "txtMinX", "X Min lies beyond"},
        {{{"txtMaxY", "-300000"}}, "txtMaxY", "Y Max lies beyond"},
        // Three billion pixels from the origin: the loader would refuse the axis.
        {{{"txtMinX", "0"}, {"txtMaxX", "100000"}, {"txtUnitX", "0.001"}},
         "txtMaxX",
         "X Max cannot be kept with the X unit. The range lies too far from 0 for its unit"},
        {{{"txtMinY", "-100000"}, {"txtUnitY", "0.001"}}, "txtMinY", "Y Min cannot be kept with the Y unit."},
        {{{"txtMinX", "5"}, {"txtMaxX", "-5"}}, "txtMinX", "X Min must be below X Max (by 0.0001 or more)."},
        {{{"txtMinY", "2"}, {"txtMaxY", "2.00001"}}, "txtMinY", "Y Min must be below Y Max"},
        // Letters read as 0: a range of 0..0.
        {{{"txtMinX", "abc"}, {"txtMaxX", "xyz"}}, "txtMinX", "X Min must be a number."},
        {{{"txtMaxY", ""}}, "txtMaxY", "Y Max must be a number."},
        {{{"txtMaxX", "5 units"}}, "txtMaxX", "X Max must be a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " " + c.message);
        plat::ScopedDialogScript script;
        // Two answers: one for the refusal at OK and one for the refusal at Apply.
        script.AnswerMessage(plat::MsgResult::OK).AnswerMessage(plat::MsgResult::OK);
        const std::string before = Records();
        bool stillOpen = false;
        QWidget* focused = nullptr;
        QLineEdit* box = nullptr;
        Run([&](fGrid* d) {
            box = d->findChild<QLineEdit*>(c.shown);
            // An unrelated change goes along; Records() equal to before shows that it was not
            // written either.
            d->txtXLabel->setText("changed");
            for (const auto& [name, text] : c.typed) d->findChild<QLineEdit*>(name)->setText(text);
            // Another tab is selected first, so focus on the refused box means the dialog brought
            // its tab forward.
            d->Tabs->Select(3);
            // OkCloses clicks OK and tells whether that closed the dialog.
            stillOpen = !plat::test::OkCloses(d);
            focused = d->focusWidget();
            d->cmdApply->click();
            d->cmdCancel->click();
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(focused, box) << "the refused box is shown";
        ASSERT_EQ(script.Calls().size(), 2u) << "OK and Apply both refuse";
        EXPECT_NE(script.Calls()[0].message.text.indexOf(c.message), -1)
            << script.Calls()[0].message.text.toStdString();
        EXPECT_EQ(script.Calls()[0].message.title, "Grid Properties");
        // Neither OK nor Apply wrote any part of the space or the grid.
        EXPECT_EQ(Records(), before);
    }
}

TEST_F(GridDialogTest, SmallButStorableUnitsAreTakenAndTheGraphReopensAsItWas) {
    struct Case {
        const char* unit;
        const char* max;
        double step;
    };
    // Each unit is stored as typed with its step; "Mon,Tue" steps by 1, and 214748 as the Y max
    // sits on the record's edge.
    const Case cases[] = {
        {"0.001", "5", 0.001}, {"1/4", "5", 0.25}, {"Mon,Tue", "5", 1}, {"0.001", "30000", 0.001}, {"1", "214748", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        Run([&](fGrid* d) {
            d->txtUnitX->setText(c.unit);
            d->txtMaxY->setText(c.max);
            d->cmdOK->click();
        });
        EXPECT_EQ(grid.IncrementX.ToString(), c.unit);
        EXPECT_EQ(grid.IncrementX.IncrementValue, c.step);
        // What the dialog took, the loader takes as it is (the scale set as a drawing sets it).
        grid.Update();
        const std::string records = Records();
        storage::cBinaryFile in;
        in.LoadFromString(records);
        GraphSpace.Load(in);
        cGrid reopened;
        reopened.Load(in);
        // An empty notice means the loader had nothing to change on the way in.
        EXPECT_EQ(reopened.LoadNotice, "");
        storage::cBinaryFile again;
        GraphSpace.Save(again);
        reopened.Save(again);
        // Saving the reopened grid gives the same bytes, so the round trip loses nothing.
        EXPECT_EQ(again.SaveToString(), records);
    }
}

TEST_F(GridDialogTest, AGridTypeWhoseConstantTheBoxesCouldNotTakeIsRefusedAndTheTypeStays) {
    // A custom constant of 0.001 on X: the boxes hold thousandths.
    grid.GridType = 4;
    grid.IncrementX.ConstantValue = 0.001;
    plat::ScopedDialogScript script;
    script.AnswerMessage(plat::MsgResult::OK);
    bool customStays = false;
    double constantAfterRefusal = 0;
    QWidget* focused = nullptr;
    Run([&](fGrid* d) {
        d->txtMaxX->setText("200000");  // 200 units; in multiples of pi, 628318
        // Trigonometric would need the max as a multiple of π beyond 214748, so the click is
        // refused with a message and the custom type stays chosen.
        d->optTrig->click();
        // The refused click leaves the custom button checked and the trigonometric one unchecked.
        customStays = d->optCustom->isChecked() && !d->optTrig->isChecked();
        constantAfterRefusal = grid.IncrementX.ConstantValue;
        focused = d->focusWidget() == d->txtMaxX ? d->txtMaxX : nullptr;
        d->optRect->click();  // 200000 units fit
        d->cmdOK->click();
    });
    ASSERT_EQ(script.Calls().size(), 1u);
    EXPECT_EQ(script.Calls()[0].message.text,
              "The Trigonometric grid type cannot be used with these values. X Max lies beyond what the graph can keep "
              "(-214748 to 214748).");
    EXPECT_TRUE(customStays);
    EXPECT_EQ(constantAfterRefusal, 0.001);
    EXPECT_NE(focused, nullptr) << "the box the message names is shown";
    // The rectangular type stores 1, and 200000 is kept as the X max.
    EXPECT_EQ(grid.GridType, 1);
    EXPECT_EQ(GraphSpace.MaxX, 200000);
}

TEST_F(GridDialogTest, AxisNamesTakeNoMoreThanTheirFieldHolds) {
    Run([](fGrid* d) {
        d->Tabs->Select(2);
        d->txtXLabel->clear();
        QTest::keyClicks(d->txtXLabel, QString(300, QLatin1Char('x')));
        d->txtYLabel->clear();
        QTest::keyClicks(d->txtYLabel, QString(256, QLatin1Char('y')));
        d->cmdOK->click();
    });
    // 300 and 256 typed characters both stop at 255.
    EXPECT_EQ(grid.AxisLabelX, std::string(255, 'x'));
    EXPECT_EQ(grid.AxisLabelY, std::string(255, 'y'));
}

// ---- Custom grid type ----

TEST_F(GridDialogTest, CustomTypeTextAsACodeInTheSymbolFaceStoresThatCharacter) {
    QString shownValue;
    ModalDriver<fGridType> custom([&](fGridType* d) {
        shownValue = d->txtXValue->text();
        d->txtXValue->setText("3.14159265");
        // A number in the text box is read as a character code, so "112" in the Symbol face stores
        // the character the next case's table pairs with it.
        d->txtXText->setText("112");
        d->cboXFont->setCurrentText("Symbol");
        // An empty Y value stores 1, as the last check shows.
        d->txtYValue->setText("");
        d->txtYText->setText("k");
        d->cmdOK->click();
    });
    QString symbol;
    Run([&](fGrid* d) {
        d->optCustom->click();
        d->cmdGridType->click();
        symbol = d->lblConstantX[1]->text();
        d->cmdOK->click();
    });
    EXPECT_EQ(shownValue, "1");
    EXPECT_EQ(grid.GridType, 4);
    EXPECT_EQ(grid.IncrementX.ConstantText, "p");
    EXPECT_EQ(grid.IncrementX.ConstantFontName, "Symbol");
    // The increment follows the constant, both kPi.
    EXPECT_EQ(grid.IncrementX.ConstantValue, kPi);
    EXPECT_EQ(grid.IncrementX.IncrementValue, kPi);
    EXPECT_EQ(symbol, QString::fromUtf8("π"));
    EXPECT_EQ(grid.IncrementY.ConstantText, "k");
    EXPECT_EQ(grid.IncrementY.ConstantValue, 1) << "an empty value stores 1";
}

TEST_F(GridDialogTest, ConstantTextsAndFontNamesTakeNoMoreThanTheirFieldsHold) {
    ModalDriver<fGridType> custom([](fGridType* d) {
        d->txtXText->clear();
        QTest::keyClicks(d->txtXText, QString(300, QLatin1Char('t')));
        // The font combo is editable, so its line edit takes the typed name, cut at 255 like the
        // text.
        d->cboYFont->lineEdit()->clear();
        QTest::keyClicks(d->cboYFont->lineEdit(), QString(300, QLatin1Char('f')));
        d->cmdOK->click();
    });
    Run([](fGrid* d) {
        d->optCustom->click();
        d->cmdGridType->click();
        d->cmdOK->click();
    });
    EXPECT_EQ(grid.IncrementX.ConstantText, std::string(255, 't'));
    EXPECT_EQ(grid.IncrementY.ConstantFontName, std::string(255, 'f'));
}

TEST(CustomGridType, FontListsOfferEachFamilyOnceUnderTheNameItDrawsBy) {
    fGridType d;
    QStringList seen;
    // The five faces the graph's records name come first; the installed families follow.
    for (int i = 5; i < d.cboXFont->count(); ++i) {
        const QString family = d.cboXFont->itemText(i);
        SCOPED_TRACE(family.toStdString());
        // No family may be listed twice, compared without regard to case.
        EXPECT_FALSE(seen.contains(family, Qt::CaseInsensitive));
        seen << family;
        // Each listed name, turned into the model's ANSI text, must be the name DrawnFamily gives
        // back for it.
        EXPECT_EQ(plat::FontEngine::DrawnFamily(plat::UnicodeToAnsi(family), 0), family);
    }
    // At least one installed family must follow the five, or the loop checked nothing.
    EXPECT_GT(seen.size(), 0);
}

TEST(CustomGridType, NumbersStandForTheirCharacter) {
    struct Case {
        const char* text;
        const char* stored;
    };
    // Numbers round to the nearest code with halves to even, so 65.5 and 64.5 give B and @; spaces
    // around a number are ignored; 300, -1 and empty text stay as they are.
    const Case cases[] = {
        {"112", "p"}, {"k", "k"}, {"65.5", "B"}, {"64.5", "@"}, {" 97 ", "a"}, {"300", "300"}, {"-1", "-1"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fGridType::CharFromText(c.text), c.stored) << c.text;
}

TEST_F(GridDialogTest, TheCustomTypeButtonActsOnlyForTheCustomTypeAndItsCancelWritesNothing) {
    bool opened = false;
    Run([&](fGrid* d) {
        d->optRect->click();
        d->cmdGridType->click();  // not custom: nothing opens
        // The grid dialog is still the active modal widget, so no custom dialog opened.
        opened = QApplication::activeModalWidget() != d;
        d->cmdOK->click();
    });
    EXPECT_FALSE(opened);
    // Cancel in the custom dialog must drop its value and its system.
    ModalDriver<fGridType> custom([](fGridType* d) {
        d->txtXValue->setText("7");
        d->cboSystem->setCurrentIndex(1);
        d->cmdCancel->click();
    });
    Run([](fGrid* d) {
        d->optCustom->click();
        d->cmdGridType->click();
        d->cmdOK->click();
    });
    // The grid's OK stores the custom type, but the constant and system keep their defaults.
    EXPECT_EQ(grid.GridType, 4);
    EXPECT_EQ(grid.GridSystem, 0);
    EXPECT_EQ(grid.IncrementX.ConstantValue, 1);
}

TEST_F(GridDialogTest, ACustomConstantTheGraphCouldNotKeepIsRefused) {
    struct Case {
        const char* value;
        const char* message;
    };
    // A constant must lie from 0.0001 to 214748; one inside that range is still refused when its
    // unit, 0.0001 at 30 pixels, is too small for the grid.
    const Case cases[] = {
        {"0.00001", "The value of the Y constant cannot be kept with the graph: give a number from 0.0001 to 214748."},
        {"1e9", "The value of the Y constant cannot be kept with the graph"},
        {"-2", "The value of the Y constant cannot be kept with the graph"},  // a unit below 0
        // A unit of 0.0001 at 30 pixels: 300000 pixels per unit, which the grid dialog refuses.
        {"0.0001", "The value of the Y constant cannot be used with the grid's values. The Y unit is too small for "
                   "its unit size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        plat::ScopedDialogScript script;
        script.AnswerMessage(plat::MsgResult::OK);
        bool stillOpen = false;
        ModalDriver<fGridType> custom([&](fGridType* d) {
            d->txtYValue->setText(c.value);
            // OK in the custom dialog is refused and leaves it open; Cancel then closes it.
            stillOpen = !plat::test::OkCloses(d);
            d->cmdCancel->click();
        });
        Run([](fGrid* d) {
            d->optCustom->click();
            d->cmdGridType->click();
            d->cmdOK->click();
        });
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(script.Calls().size(), 1u);
        EXPECT_EQ(script.Calls()[0].message.text.indexOf(c.message), 0) << script.Calls()[0].message.text.toStdString();
        // The refused constant was never written; Y keeps 1.
        EXPECT_EQ(grid.IncrementY.ConstantValue, 1);
    }
}

// ---- Installed ----

TEST_F(GridDialogTest, TheInstalledGridDialogIsKeptWithItsTabBetweenUses) {
    int redraws = 0;
    // The installed hooks get a redraw callback, which Apply in the installed dialog calls.
    InstallDialogs(nullptr, [&] { ++redraws; });
    fGrid* first = nullptr;
    {
        ModalDriver<fGrid> user([&](fGrid* d) {
            first = d;
            d->Tabs->Select(2);
            d->cmdApply->click();
            d->cmdOK->click();
        });
        // Edit on the grid goes through the installed hook.
        grid.Edit();
    }
    int tab = -1;
    fGrid* second = nullptr;
    {
        ModalDriver<fGrid> user([&](fGrid* d) {
            second = d;
            tab = d->Tabs->TabStrip->currentIndex();
            d->cmdCancel->click();
        });
        grid.Edit();
    }
    RemoveDialogs();
    // Both Edit calls show the same dialog object, which still has tab 2 chosen from the first
    // use, and only the Apply redrew.
    EXPECT_EQ(first, second);
    EXPECT_EQ(tab, 2);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(InstalledWindow(), nullptr);
}

}  // namespace
}  // namespace graph
