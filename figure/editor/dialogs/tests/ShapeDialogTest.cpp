// The shape dialog: a library shape's turn, unit sizes, pen and fill as shown and as written
// back, the mirrors, and Close.
#include "platform/qt/tests/DialogUser.h"
#include "platform/qt/tests/ModalDriver.h"
#include "figure/editor/document/tests/PageFixture.h"

#include "platform/qt/ColorSwatch.h"
#include "figure/editor/dialogs/FigureDialogs.h"
#include "figure/shapes/cPath.h"
#include "figure/editor/dialogs/fShape.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace figure::dialogs {
namespace {

using plat::test::ModalDriver;

// Each test owns one cPath built in the constructor and shows the shape dialog on it through Edit;
// the page comes from PageTest.
class ShapeDialog : public testing::PageTest {
protected:
    ShapeDialog() {
        // A lopsided triangle, so that a mirror shows.
        path.AddMoveTo(-1, -1);
        path.AddLineTo(2, -1);
        path.AddLineTo(0, 1);
        path.AddLineTo(-1, -1);
        path.AddDrawPath(1, 1);
        path.AddAnchor(2, -1);
        path.Normalize(0, 0);
        path.Create(100, 120, 60, "Path1", false);
    }
    // Runs act once the dialog is up, then cancels it if act left it open, so the modal call
    // always returns; the result is ShowShape's, true after OK and false after Cancel in the tests
    // below.
    bool Edit(const std::function<void(fShape*)>& act) {
        ModalDriver<fShape> user([&](fShape* dialog) {
            act(dialog);
            plat::test::CancelIfOpen(dialog);
        });
        return ShowShape(nullptr, path, *page);
    }
    // Element coordinates followed by anchor coordinates, so a comparison catches a mirror that
    // moves either.
    std::vector<std::pair<double, double>> Outline() const {
        std::vector<std::pair<double, double>> out;
        for (const cPath::Element& e : path.Elements()) out.emplace_back(e.X, e.Y);
        for (const cPath::Anchor& a : path.Anchors()) out.emplace_back(a.X, a.Y);
        return out;
    }
    cPath path;
};

// The shown turn is the angle of the unit vector (RotationX, RotationY) in degrees: (0, 1) is 90,
// (h, -h) is -45, a vector rounded to four decimals still shows 30.0, and 0.58 radians shows
// 33.23.
TEST_F(ShapeDialog, ShowsTheTurnInDegreesAndTheUnitsInCentimetres) {
    struct Case {
        double rx, ry;
        const char* shown;
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {1, 0, "0.0"}, {0, 1, "90.0"}, {0.8660254, 0.5, "30.0"}, {-1, 0, "180.0"}, {h, -h, "-45.0"},
        {0.8660, 0.5, "30.0"},  // as a saved shape holds it, four decimals
        {std::cos(0.58), std::sin(0.58), "33.23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        path.RotationX = c.rx;
        path.RotationY = c.ry;
        Edit([&](fShape* d) {
            EXPECT_EQ(d->windowTitle(), "Shape Properties");
            EXPECT_EQ(d->txtRotation->text(), c.shown);
            // The unit boxes stay 1.56 whatever the turn, and 1.56 is 60 * 26 / 1000, the same
            // ratio by which a typed 2 is stored as 2000 / 26 in the OK test below.
            EXPECT_EQ(d->txtScaleX->text(), "1.56");
            EXPECT_EQ(d->txtScaleY->text(), "1.56");
        });
    }
}

TEST_F(ShapeDialog, OkWritesTurnUnitsPenAndFill) {
    // Answers are used in order: the first colour dialog (pen) gets green, the second (fill) gets
    // yellow.
    Dialogs().AnswerColor(plat::Rgb(0, 128, 0)).AnswerColor(plat::Rgb(255, 255, 0));
    const int before = host.pictures;
    EXPECT_TRUE(Edit([&](fShape* d) {
        // Only the leading 30 is read; 30 degrees is stored as the unit vector (cos 30, sin 30),
        // whose x, 0.86603, is within 5e-5 of 0.8660.
        d->txtRotation->setText(QStringLiteral("30 degrees"));  // the leading number
        d->txtScaleX->setText(QStringLiteral("2"));
        // The trailing "cm" is ignored as well, so 0.5 is stored as 500 / 26.
        d->txtScaleY->setText(QStringLiteral("0.5cm"));
        d->txtPenWidth->setText(QStringLiteral("3"));
        d->cboPenStyle->setCurrentIndex(2);
        d->cboFillStyle->setCurrentIndex(6);
        d->lblPenColor->Choose();
        d->lblFillColor->Choose();
        d->cmdOK->click();
    }));
    EXPECT_NEAR(path.RotationX, 0.8660, 5e-5);
    EXPECT_NEAR(path.RotationY, 0.5, 1e-9);
    EXPECT_NEAR(path.SizeX, 2000.0 / 26, 1e-9);
    EXPECT_NEAR(path.SizeY, 500.0 / 26, 1e-9);
    EXPECT_EQ(path.PenWidth, 3);
    EXPECT_EQ(path.PenStyle, 2);
    EXPECT_EQ(path.FillStyle, 6);
    EXPECT_EQ(path.PenColor, plat::Rgb(0, 128, 0));
    EXPECT_EQ(path.FillColor, plat::Rgb(255, 255, 0));
    // OK redraws the page exactly once.
    EXPECT_EQ(host.pictures - before, 1);
}

TEST_F(ShapeDialog, APenWidthIsBoundedToWhatAShapeHolds) {
    struct Case {
        const char* typed;
        int32_t width;
    };
    // Widths below 1 and text that is no number give 1, a fraction is cut to its whole part (2.5
    // gives 2), and anything above 65535 gives 65535.
    const Case cases[] = {{"0", 1}, {"abc", 1}, {"", 1}, {"-4", 1}, {"7", 7}, {"2.5", 2}, {"100000", 65535}, {"1e9", 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Edit([&](fShape* d) {
            d->txtPenWidth->setText(QString::fromLatin1(c.typed));
            // Apply writes the width without closing; Edit's cancel afterwards keeps what Apply
            // wrote.
            d->cmdApply->click();
        });
        EXPECT_EQ(path.PenWidth, c.width);
    }
}

// A mirror changes the shape at once and a second restores it exactly; Cancel then drops the typed
// boxes but keeps the mirror already made.
TEST_F(ShapeDialog, TwoFlipsRestoreAndCloseDropsOnlyWhatWasNotApplied) {
    const auto outline = Outline();
    Edit([&](fShape* d) {
        d->cmdFlipH->click();
        EXPECT_NE(Outline(), outline);
        d->cmdFlipH->click();
        EXPECT_EQ(Outline(), outline);
        d->cmdFlipV->click();
        d->cmdFlipV->click();
        EXPECT_EQ(Outline(), outline);
    });
    const double sizeX = path.SizeX, rotationX = path.RotationX;
    EXPECT_FALSE(Edit([&](fShape* d) {
        d->txtScaleX->setText(QStringLiteral("5"));
        d->txtRotation->setText(QStringLiteral("45"));
        d->txtPenWidth->setText(QStringLiteral("9"));
        d->cmdFlipV->click();
        d->cmdCancel->click();
    }));
    EXPECT_EQ(path.SizeX, sizeX);
    EXPECT_EQ(path.RotationX, rotationX);
    // The width typed as 9 was never applied, so the width set before this test stays.
    EXPECT_EQ(path.PenWidth, 1);
    EXPECT_NE(Outline(), outline) << "the flip made stays";
}

TEST_F(ShapeDialog, AUnitBeyondWhatTheRecordHoldsIsKeptWithinIt) {
    Edit([&](fShape* d) {
        d->txtScaleX->setText(QStringLiteral("1e12"));
        d->txtScaleY->setText(QStringLiteral("-1e12"));
        d->cmdOK->click();
    });
    // A unit of 1e12 is kept so that SizeX * 26 fits in int32; int32 max / 26 is about 8.26e7, so
    // SizeX above 8e7 shows it was held at the edge, not refused.
    EXPECT_LE(path.SizeX * 26, double(std::numeric_limits<int32_t>::max()));
    EXPECT_GT(path.SizeX, 8e7);
    EXPECT_GE(path.SizeY * 26, double(std::numeric_limits<int32_t>::min()));
}

}  // namespace
}  // namespace figure::dialogs
