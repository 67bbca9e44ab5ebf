// The label dialog: what it shows of a label, what Apply and OK write into it, the symbols,
// Enter as OK, and a turn it does not offer.
#include "platform/qt/tests/DialogUser.h"
#include "platform/qt/tests/ModalDriver.h"
#include "figure/editor/document/tests/PageFixture.h"

#include "platform/qt/ColorSwatch.h"
#include "figure/editor/dialogs/FigureDialogs.h"
#include "figure/shapes/cLabel.h"
#include "figure/editor/dialogs/fLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace figure::dialogs {
namespace {

using plat::test::ModalDriver;

class LabelDialog : public testing::PageTest {
protected:
    // Each test starts from a fresh label with the text AB at 40, 50, created at its default size.
    LabelDialog() { label.Create(40, 50, "AB", "Label1"); }
    // Opens the dialog on the label and lets Act use it; Cancel if it is left open.
    bool Edit(const std::function<void(fLabel*)>& act) {
        // Cancel after act makes ShowLabel return false unless act pressed OK or Enter.
        ModalDriver<fLabel> user([&](fLabel* dialog) {
            act(dialog);
            plat::test::CancelIfOpen(dialog);
        });
        return ShowLabel(nullptr, label, *page);
    }
    cLabel label;
};

TEST_F(LabelDialog, ShowsTheLabelInPointsWithItsStyle) {
    ASSERT_EQ(label.FontSize, 16) << "12 points at scale 26";
    label.FontWeight = 700;
    label.FontItalic = 1;
    label.FontColor = plat::Rgb(0, 0, 255);
    // The label's single-byte text is expected to appear in the box as x², so the dialog converts
    // it on the way in.
    label.Text = "x\xB2";
    EXPECT_FALSE(Edit([&](fLabel* d) {
        EXPECT_EQ(d->windowTitle(), "Label");
        EXPECT_EQ(d->txtLabel->text(), QString::fromUtf8("x²"));
        EXPECT_EQ(d->cboSize->currentText(), "12");
        EXPECT_TRUE(d->chkBold->isChecked());
        EXPECT_TRUE(d->chkItalic->isChecked());
        EXPECT_TRUE(d->optHorizontal->isChecked());
        EXPECT_EQ(d->lblColor->Color(), plat::Rgb(0, 0, 255));
        EXPECT_TRUE(d->txtLabel->font().bold());
        EXPECT_TRUE(d->txtLabel->font().italic());
        EXPECT_EQ(d->txtLabel->palette().color(QPalette::Text), QColor(0, 0, 255));
        // There are seven symbols; the first and last are checked by their characters.
        ASSERT_EQ(d->cboSymbol->count(), 7);
        EXPECT_EQ(d->cboSymbol->itemText(0), QString::fromUtf8("´"));
        EXPECT_EQ(d->cboSymbol->itemText(6), QString::fromUtf8("¾"));
        EXPECT_EQ(d->cboSize->count(), 14);
        EXPECT_EQ(d->cboSize->itemText(13), "36");
    }));
}

TEST_F(LabelDialog, OkWritesTextSizeStyleColourAndOrientation) {
    Dialogs().AnswerColor(plat::Rgb(255, 0, 0));
    EXPECT_TRUE(Edit([&](fLabel* d) {
        d->txtLabel->setText(QStringLiteral("x"));
        // activated is emitted directly, as a pick from the list would be, and each pick appends
        // its symbol to the text.
        d->cboSymbol->activated(2);  // ²
        d->cboSymbol->activated(5);  // ½
        EXPECT_EQ(d->txtLabel->text(), QString::fromUtf8("x²½"));
        d->cboSize->setEditText(QStringLiteral("36"));
        d->chkBold->click();
        EXPECT_TRUE(d->txtLabel->font().bold()) << "the text box follows the check box";
        d->chkItalic->click();
        d->lblColor->Choose();
        EXPECT_EQ(d->txtLabel->palette().color(QPalette::Text), QColor(255, 0, 0));
        d->optVertical->click();
        d->cmdOK->click();
    }));
    EXPECT_EQ(label.Text, "x\xB2\xBD");
    // 36 points become 49 pixels, by the same conversion that turns 12 points into 16.
    EXPECT_EQ(label.FontSize, 49);
    EXPECT_EQ(label.FontWeight, 700);
    EXPECT_EQ(label.FontItalic, 1);
    EXPECT_EQ(label.FontColor, plat::Rgb(255, 0, 0));
    // Vertical is stored as a turn of 90.
    EXPECT_EQ(label.Rotation, 90);
    EXPECT_GT(label.BoxHeight(), label.BoxWidth()) << "updated: the box stands upright";
}

TEST_F(LabelDialog, SizesTypedAreConvertedAndKeptWithinWhatALabelHolds) {
    struct Case {
        const char* typed;
        int32_t pixels;
    };
    // Points become pixels with rounding: 10.5 gives 14 and 8 gives 11. A size above the largest
    // allowed is held at kMaxPoints.
    const Case cases[] = {
        {"12", 16},
        {"36", 49},
        {"10.5", 14},
        {"8", 11},
        // No number, or 0: no size, which writes at the default height.
        {"abc", 0},
        {"0", 0},
        {"1e9", cLabel::PointsToPixels(cLabel::kMaxPoints)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        label.FontSize = 16;
        EXPECT_TRUE(Edit([&](fLabel* d) {
            d->cboSize->setEditText(QString::fromLatin1(c.typed));
            d->cmdOK->click();
        }));
        EXPECT_EQ(label.FontSize, c.pixels);
        // Even a size of 0 must give a box taller than 8, so a click at its middle hits it.
        EXPECT_GT(label.BoxHeight(), 8) << "readable, and so hit over its whole box";
        EXPECT_TRUE(label.HotOrNot(label.Left + 2, label.Top + label.BoxHeight() / 2));
    }
}

// A size under the least, or characters a label cannot hold, are named in a message; the
// dialog stays open and the label as it was.
TEST_F(LabelDialog, ASizeTooSmallOrCharactersALabelCannotHoldKeepTheDialogOpen) {
    struct Case {
        const char* what;
        const char* text;  // UTF-8
        const char* size;
        const char* says;
    };
    const Case cases[] = {
        {"one point", "AB", "1", "Size"},
        {"under eight points", "AB", "7.5", "Size"},
        {"a negative size", "AB", "-12", "Size"},
        {"Greek letters", "\u03B1 + \u03B2 = \u03B1", "12", "\u03B1 \u03B2"},
        {"a character beyond the basic plane", "x \U0001D465", "12", "\U0001D465"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label.Text = "AB";
        label.FontSize = 16;
        // Each case is tried once with Apply and once with OK, through a pointer to the button
        // member.
        for (QPushButton* fLabel::*button : {&fLabel::cmdApply, &fLabel::cmdOK}) {
            // One message answer is queued per press, and exactly one message must be shown.
            Dialogs().AnswerMessage(plat::MsgResult::OK);
            const size_t calls = Dialogs().Calls().size();
            const int pictures = host.pictures;
            EXPECT_FALSE(Edit([&](fLabel* d) {
                d->txtLabel->setText(QString::fromUtf8(c.text));
                d->cboSize->setEditText(QString::fromLatin1(c.size));
                (d->*button)->click();
                EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
            }));
            ASSERT_EQ(Dialogs().Calls().size(), calls + 1);
            EXPECT_TRUE(Dialogs().Calls().back().message.text.contains(QString::fromUtf8(c.says)))
                << Dialogs().Calls().back().message.text.toStdString();
            EXPECT_EQ(label.Text, "AB");
            EXPECT_EQ(label.FontSize, 16);
            // host.pictures counts page redraws, so an unchanged count shows nothing was drawn.
            EXPECT_EQ(host.pictures, pictures);
        }
    }
}

TEST_F(LabelDialog, ApplyThenCancelKeepsWhatWasApplied) {
    const int before = host.pictures;
    EXPECT_FALSE(Edit([&](fLabel* d) {
        d->txtLabel->setText(QStringLiteral("applied"));
        d->cmdApply->click();
        d->txtLabel->setText(QStringLiteral("dropped"));
        d->cmdCancel->click();
    }));
    EXPECT_EQ(label.Text, "applied");
    EXPECT_EQ(host.pictures - before, 1) << "Apply redraws the page";
}

TEST_F(LabelDialog, EnterIsOkInTheTextAndInTheSizeBox) {
    // Enter is pressed in three controls, the check box included. Each time OK must store the
    // text, which is set to that control's name.
    for (const char* box : {"txtLabel", "cboSize", "chkBold"}) {
        SCOPED_TRACE(box);
        EXPECT_TRUE(Edit([&](fLabel* d) {
            d->txtLabel->setText(QString::fromLatin1(box));
            QWidget* target = d->findChild<QWidget*>(QString::fromLatin1(box));
            // For the editable size combo the key goes to its line edit, where the typing happens.
            if (auto* combo = qobject_cast<QComboBox*>(target)) target = combo->lineEdit();
            ASSERT_TRUE(target);
            QTest::keyClick(target, Qt::Key_Return);
        }));
        EXPECT_EQ(label.Text, box);
    }
}

TEST_F(LabelDialog, ATurnNotOfferedShowsNoOrientationAndIsKept) {
    // A turn of 45 matches neither radio button.
    label.Rotation = 45;
    EXPECT_TRUE(Edit([&](fLabel* d) {
        EXPECT_FALSE(d->optHorizontal->isChecked());
        EXPECT_FALSE(d->optVertical->isChecked());
        d->cmdOK->click();
    }));
    EXPECT_EQ(label.Rotation, 45);
    // Clicking one option unchecks the other; with vertical clicked last, the stored turn is 90.
    Edit([&](fLabel* d) {
        d->optHorizontal->click();
        EXPECT_TRUE(d->optHorizontal->isChecked());
        d->optVertical->click();
        EXPECT_FALSE(d->optHorizontal->isChecked()) << "the two stay exclusive";
        d->cmdOK->click();
    });
    EXPECT_EQ(label.Rotation, 90);
}

}  // namespace
}  // namespace figure::dialogs
