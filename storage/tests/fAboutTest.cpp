// The add-ins' About box: its controls and texts, the help link, the hidden message and the
// modal run, with the dialog service scripted and the box closed from a timer.
#include "platform/qt/DialogsTesting.h"
#include "platform/FontEngine.h"
#include "platform/qt/tests/ModalDriver.h"
#include "platform/Runtime.h"
#include "platform/qt/Shell.h"
#include "storage/fAbout.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace storage {
namespace {

// Sends a left-button mouse event to the centre of the widget through sendEvent, which delivers it
// at once without an event loop. A release reports no buttons held, as a real release would.
void SendMouse(QWidget* target, QEvent::Type type) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

class AboutTest : public testing::Test {
protected:
    // Link clicks are recorded in opened_ instead of opening anything, and true reports the open
    // as done; TearDown restores the previous opener.
    void SetUp() override {
        previousOpener_ = plat::SetShellOpener([this](const QUrl& url) {
            opened_.push_back(url);
            return true;
        });
    }
    void TearDown() override { plat::SetShellOpener(previousOpener_); }

    // script_ answers the message boxes the box shows and records them in Calls().
    plat::ScopedDialogScript script_;
    std::vector<QUrl> opened_;
    plat::UrlOpener previousOpener_;
};

// The controls are looked up by object name, and their texts are checked against the add-in name
// passed in.
TEST_F(AboutTest, ShowsTheAddInTitleAndTheSuitesVersionInItsNamedControls) {
    fAbout about("Sumbrel Equation Editor");
    for (const char* name : {"Frame1", "lbl1", "lbl2", "lbl3", "lbl5", "lbl6", "lbl7", "Image1", "cmdOK"})
        EXPECT_NE(about.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(about.lbl1->text(), "Sumbrel Equation Editor");
    EXPECT_TRUE(about.windowTitle().contains("Sumbrel Equation Editor"));
    EXPECT_EQ(about.lbl2->text(), "Version 1.1.5");
    EXPECT_EQ(about.Frame1->title(), "Orvanel");
    EXPECT_EQ(about.cmdOK->text(), "OK");
    for (QLabel* label : {about.lbl3, about.lbl5, about.lbl6, about.lbl7})
        EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
    // Tahoma is drawn with the interface's sans face.
    EXPECT_EQ(about.lbl5->font().family(), plat::FontEngine::MapFace("Tahoma", 0));
    // This pins the face that Tahoma maps to, so the line above checks a known family.
    EXPECT_EQ(plat::FontEngine::MapFace("Tahoma", 0), "DejaVu Sans");
}

// The logo pixmap must match the size of the image control, and it must show transparency, white
// strokes and a differently coloured dot.
TEST_F(AboutTest, TheLogoIsDrawn) {
    fAbout about("Curvane Graph Editor");
    const QImage logo = about.Image1->pixmap().toImage();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), about.Image1->size());
    // Background, white strokes and the coloured dot are all there.
    EXPECT_EQ(qAlpha(logo.pixel(0, 0)), 0);
    EXPECT_EQ(logo.pixelColor(28, 46).lightness(), 255);
    EXPECT_GT(qAlpha(logo.pixel(32, 58)), 200);
    EXPECT_NE(logo.pixelColor(45, 34), logo.pixelColor(32, 58));
}

// A press followed by a release on lbl3 counts as one click. It must open the bundled help start
// page beside the program, exactly once, and show no message.
TEST_F(AboutTest, TheLinkOpensTheBundledHelpStartPage) {
    fAbout about("Tessik Figure Editor");
    SendMouse(about.lbl3, QEvent::MouseButtonPress);
    SendMouse(about.lbl3, QEvent::MouseButtonRelease);
    ASSERT_EQ(opened_.size(), 1u);
    const QUrl expected = QUrl::fromLocalFile(QString::fromStdString(plat::ProgramFolder()) + "/help/index.html");
    EXPECT_EQ(opened_[0], expected);
    EXPECT_TRUE(QFileInfo::exists(opened_[0].toLocalFile())) << "the build copies the help beside the programs";
    EXPECT_TRUE(script_.Calls().empty());
}

// Press and release on the logo do nothing. Only a double click raises one information message
// with OK only and an empty title, and it opens no link.
TEST_F(AboutTest, DoubleClickingTheLogoShowsTheHiddenMessageWithoutATitle) {
    fAbout about("Sumbrel Equation Editor");
    script_.AnswerMessage(plat::MsgResult::OK);
    SendMouse(about.Image1, QEvent::MouseButtonPress);
    SendMouse(about.Image1, QEvent::MouseButtonRelease);
    EXPECT_TRUE(script_.Calls().empty()) << "a single click does nothing";
    SendMouse(about.Image1, QEvent::MouseButtonDblClick);
    ASSERT_EQ(script_.Calls().size(), 1u);
    const plat::MessageRequest& shown = script_.Calls()[0].message;
    EXPECT_EQ(shown.icon, plat::MsgIcon::Information);
    EXPECT_EQ(shown.title, "");
    EXPECT_EQ(shown.buttons, plat::MsgButtons::OK);
    EXPECT_FALSE(shown.text.isEmpty());
    EXPECT_TRUE(opened_.empty());
}

TEST_F(AboutTest, DisplayIsModalAndOkClosesIt) {
    fAbout about("Curvane Graph Editor");
    // The queued OK answers the message raised by the double click inside the modal run.
    script_.AnswerMessage(plat::MsgResult::OK);
    bool wasModal = false;
    // The callback runs while Display's modal loop is up. It records that the box is modal and
    // visible, double-clicks the logo, then clicks OK.
    plat::test::ModalDriver<fAbout> driver([&](fAbout* shown) {
        wasModal = shown->isModal() && shown->isVisible();
        // The logo still answers while the box is up.
        SendMouse(shown->Image1, QEvent::MouseButtonDblClick);
        shown->cmdOK->click();
    });
    about.Display();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(about.isVisible());
    // After Display returns, the box is hidden, its result is Accepted, and the one scripted
    // message was used.
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_EQ(script_.Calls().size(), 1u);
}

}  // namespace
}  // namespace storage
