// The value box, the help box and the transform dialog, each shown modally and driven from a
// timer as a person would use it.
#include "platform/qt/tests/DialogUser.h"
#include "platform/qt/tests/ModalDriver.h"
#include "figure/editor/document/tests/PageFixture.h"

#include "figure/editor/dialogs/FigureDialogs.h"
#include "figure/editor/dialogs/TransformCheck.h"
#include "platform/qt/Shell.h"
#include "figure/shapes/cGrid.h"
#include "figure/editor/dialogs/fHelp.h"
#include "figure/editor/dialogs/fSizeInput.h"
#include "figure/editor/dialogs/fTransforms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace figure::dialogs {
namespace {

using plat::test::ModalDriver;

// ---- Value box ----

TEST(ValueDialog, OpensAndClosesWithinItsRange) {
    // Each case gives the value passed in, the range, and what the slider, the box and an
    // unchanged close all show.
    struct Case {
        int32_t value, min, max;
        int32_t shown;  // the slider and the box, and what closing unchanged returns
    };
    // Only 0..360 wraps: 450 - 360 = 90 and -90 + 360 = 270; 360 itself stays 360. Every other
    // range clamps, and even int32 min clamps to 1.
    const Case cases[] = {
        {5, 1, 20, 5},
        {2, 2, 150, 2},
        {360, 0, 360, 360},
        // A rotation is taken modulo a whole turn.
        {450, 0, 360, 90},
        {-90, 0, 360, 270},
        {-720, 0, 360, 0},
        // Any other range to its nearer end.
        {500, 2, 150, 150},
        {0, 1, 20, 1},
        {std::numeric_limits<int32_t>::min(), 1, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " in " << c.min << ".." << c.max);
        QString text, title;
        int slider = -1, low = -1, high = -1;
        // The driver reads what the dialog shows and then closes it unchanged, so ShowValueInput
        // returns the value as it opened.
        ModalDriver<fSizeInput> user([&](fSizeInput* dialog) {
            text = dialog->txtValue->text();
            slider = dialog->Slider->value();
            low = dialog->Slider->minimum();
            high = dialog->Slider->maximum();
            title = dialog->windowTitle();
            dialog->close();
        });
        EXPECT_EQ(ShowValueInput(nullptr, c.value, c.min, c.max, QStringLiteral("Size")), c.shown);
        EXPECT_EQ(text, QString::number(c.shown));
        EXPECT_EQ(slider, c.shown);
        EXPECT_EQ(low, c.min);
        EXPECT_EQ(high, c.max);
        EXPECT_EQ(title, "Size");
    }
}

TEST(ValueDialog, ATypedNumberMovesTheSliderOnlyWithinTheRange) {
    struct Case {
        const char* typed;
        int32_t min, max;
        int32_t returned;
    };
    // Spaces are trimmed, a half rounds to the even neighbour (12.5 to 12, 13.5 to 14), values out
    // of range clamp, and 0..360 wraps (-30 to 330, 725 - 720 = 5).
    const Case cases[] = {
        {"12", 1, 20, 12},
        {" 7 ", 1, 20, 7},
        {"12.5", 1, 20, 12},  // halves to even
        {"13.5", 1, 20, 14},
        {"500", 2, 150, 150},
        {"-3", 2, 150, 2},
        {"1e300", 1, 20, 20},
        {"-30", 0, 360, 330},
        {"725", 0, 360, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool closed = false;
        ModalDriver<fSizeInput> user([&](fSizeInput* dialog) {
            dialog->txtValue->setText(QString::fromLatin1(c.typed));
            // The dialog counts as closed if close() accepted or it is no longer visible
            // afterwards.
            closed = dialog->close() || !dialog->isVisible();
        });
        EXPECT_EQ(ShowValueInput(nullptr, 5, c.min, c.max, QStringLiteral("Size")), c.returned);
        EXPECT_TRUE(closed);
    }
}

// Non-numeric text, Escape and an empty box all leave the dialog open; only the final close, after
// the slider wrote 9 into the box, ends it and returns 9.
TEST(ValueDialog, ANonNumberKeepsItOpenAndTheSliderWritesTheBox) {
    bool openAfterJunk = false, openAfterEscape = false, openAfterEmpty = false;
    int sliderAfterJunk = -1;
    QString textAfterSlide;
    ModalDriver<fSizeInput> user([&](fSizeInput* dialog) {
        dialog->txtValue->setText(QStringLiteral("abc"));
        sliderAfterJunk = dialog->Slider->value();
        dialog->close();
        openAfterJunk = dialog->isVisible();
        dialog->reject();  // Escape
        openAfterEscape = dialog->isVisible();
        dialog->txtValue->clear();
        dialog->close();
        openAfterEmpty = dialog->isVisible();
        dialog->Slider->setValue(9);
        textAfterSlide = dialog->txtValue->text();
        dialog->close();
    });
    EXPECT_EQ(ShowValueInput(nullptr, 5, 1, 20, QStringLiteral("Line Width")), 9);
    EXPECT_TRUE(openAfterJunk);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterEmpty);
    EXPECT_EQ(sliderAfterJunk, 5) << "a text that is no number leaves the slider";
    EXPECT_EQ(textAfterSlide, "9");
}

// ---- Help box ----

class HelpDialog : public ::testing::Test {
protected:
    // Swaps the shell opener for one that records each URL and reports success, so Help opens
    // nothing real; the destructor puts the previous opener back for later tests.
    HelpDialog() {
        previous_ = plat::SetShellOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~HelpDialog() override { plat::SetShellOpener(previous_); }
    std::vector<QUrl> opened;

private:
    plat::UrlOpener previous_;
};

// Help opens the topic and closes the dialog; the topic is passed with a backslash and opened with
// a forward slash under help/.
TEST_F(HelpDialog, ShowsItsTextsAndHelpOpensTheTopicAndCloses) {
    QString title, caption, message;
    bool bold = false, openAfterHelp = true;
    ModalDriver<fHelp> user([&](fHelp* dialog) {
        title = dialog->lblTitle->text();
        caption = dialog->windowTitle();
        message = dialog->txtMessage->toPlainText();
        bold = dialog->lblTitle->font().bold();
        EXPECT_TRUE(dialog->txtMessage->isReadOnly());
        dialog->cmdHelp->click();
        openAfterHelp = dialog->isVisible();
    });
    ShowHelp(nullptr, "You must first select three points", "Hold down the CTRL key", "Create Angle",
             "figure\\anglebasics.htm");
    EXPECT_EQ(title, "You must first select three points");
    EXPECT_EQ(caption, "Create Angle");
    EXPECT_EQ(message, "Hold down the CTRL key");
    EXPECT_TRUE(bold);
    EXPECT_FALSE(openAfterHelp);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], plat::HelpPage(QStringLiteral("figure/anglebasics.htm")));
    EXPECT_TRUE(opened[0].toString().endsWith("help/figure/anglebasics.htm")) << opened[0].toString().toStdString();
}

// Close shuts the dialog without opening any topic.
TEST_F(HelpDialog, CloseOpensNothing) {
    ModalDriver<fHelp> user([&](fHelp* dialog) { dialog->cmdClose->click(); });
    ShowHelp(nullptr, "Title", "Message", "Create Polygon", "figure\\polygons.htm");
    EXPECT_TRUE(opened.empty());
}

// ---- Transforms ----

class TransformDialog : public testing::PageTest {
protected:
    // Fills the four boxes, presses OK and reports whether the dialog closed.
    bool Transform(const char* scale, const char* rotate, const char* tx, const char* ty) {
        // OkCloses reports whether OK shut the dialog; CancelIfOpen then ends a refused dialog so
        // ShowTransforms still returns.
        bool closed = false;
        QString defaults;
        ModalDriver<fTransforms> user([&](fTransforms* dialog) {
            defaults = dialog->txtScale->text() + "," + dialog->txtRotate->text() + "," +
                       dialog->txtTranslateX->text() + "," + dialog->txtTranslateY->text();
            dialog->txtScale->setText(QString::fromLatin1(scale));
            dialog->txtRotate->setText(QString::fromLatin1(rotate));
            dialog->txtTranslateX->setText(QString::fromLatin1(tx));
            dialog->txtTranslateY->setText(QString::fromLatin1(ty));
            closed = plat::test::OkCloses(dialog);
            plat::test::CancelIfOpen(dialog);
        });
        ShowTransforms(nullptr, *page);
        // Every opening starts from scale 1, angle 0 and no translation.
        EXPECT_EQ(defaults, "1,0,0,0");
        return closed;
    }
    // Grid origin and cell size in pixels; the expected positions are derived from them.
    int32_t ox() const { return page->CurrentGrid()->OriginPixelsX; }
    int32_t oy() const { return page->CurrentGrid()->OriginPixelsY; }
    int32_t cellX() const { return page->CurrentGrid()->SizeX; }
    int32_t cellY() const { return page->CurrentGrid()->SizeY; }
};

// Steps run in order scale, rotate, translate, and each step that runs redraws once:
// "2","90","1","x" scales (40,-30) to (80,-60), turns it clockwise to (60,80), skips the
// translation and redraws twice; "-1","180" ends where it started, yet redraws twice.
TEST_F(TransformDialog, EachStepRunsOnItsOwnBoxesAboutTheGridOrigin) {
    struct Case {
        const char* scale;
        const char* rotate;
        const char* tx;
        const char* ty;
        // Where the point 40 right and 30 up of the origin goes, in pixels from the origin
        // (x right, y down), in cells added.
        int32_t dx, dy, cellsX, cellsUp;
        int redraws;
    };
    const Case cases[] = {
        {"1", "0", "0", "0", 40, -30, 0, 0, 0},  // the defaults do nothing and draw nothing
        {"2", "0", "0", "0", 80, -60, 0, 0, 1},
        {"1", "90", "0", "0", 30, 40, 0, 0, 1},  // clockwise on the screen: right-up turns to right-down
        {"1", "-90", "0", "0", -30, -40, 0, 0, 1},
        {"1", "0", "1", "1", 40, -30, 1, 1, 1},  // one cell right, one up
        {"1", "0", "-2", "0", 40, -30, -2, 0, 1},
        {"abc", "90", "1", "1", 30, 40, 1, 1, 2},  // a box without a number skips only its step
        {"2", "", "1", "1", 80, -60, 1, 1, 2},
        {"2", "90", "1", "x", 60, 80, 0, 0, 2},  // the translation needs both boxes
        {"-1", "180", "0", "0", 40, -30, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << " | " << c.rotate << " | " << c.tx << "," << c.ty);
        // A new page for each case, so the point starts 40 right and 30 up of the origin.
        page->NewPage();
        const auto p = PointAt(ox() + 40, oy() - 30);
        ASSERT_TRUE(p);
        const int before = host.pictures;
        EXPECT_TRUE(Transform(c.scale, c.rotate, c.tx, c.ty));
        EXPECT_EQ(p->Left, ox() + c.dx + c.cellsX * cellX());
        // Cells up move the point up, so they subtract from Top, whose y runs down.
        EXPECT_EQ(p->Top, oy() + c.dy - c.cellsUp * cellY());
        EXPECT_EQ(host.pictures - before, c.redraws);
    }
}

// A free point at the origin stays there under a scale of 2, while one 100 right goes to 200
// right; the line is created so that its own points are on the page too.
TEST_F(TransformDialog, PointsOnShapesFollowTheirShapeNotTheTransform) {
    const auto a = PointAt(ox(), oy());
    const auto b = PointAt(ox() + 100, oy());
    const auto line = page->CreateScreenObject("Line", ox() + 50, oy() + 50, false);
    ASSERT_TRUE(a && b && line);
    EXPECT_TRUE(Transform("2", "0", "0", "0"));
    EXPECT_EQ(a->Left, ox());
    EXPECT_EQ(b->Left, ox() + 200);
}

// A step that would carry a point beyond what a figure can store is refused with a message and
// the dialog stays open; nothing moves. (Applied as typed, the page would pin such points at
// the 32-bit range, and the figure saved would not be the one shown.)
TEST_F(TransformDialog, AStepThatWouldLeaveTheStorableRangeIsRefused) {
    struct Case {
        const char* scale;
        const char* rotate;
        const char* tx;
        const char* ty;
    };
    // Each case is refused either by one box alone or, as 1e5 with 1e6, only by the steps
    // together.
    const Case cases[] = {
        {"1e9", "0", "0", "0"},
        {"1e39", "0", "0", "0"},  // beyond a single
        {"-1e7", "0", "0", "0"},
        {"1", "0", "1e9", "0"},
        {"1", "0", "0", "-1e39"},
        {"1e5", "0", "1e6", "0"},  // storable steps that together are not
        {"abc", "45", "0", "1e8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << " | " << c.rotate << " | " << c.tx << "," << c.ty);
        page->NewPage();
        const auto p = PointAt(ox() + 40, oy() - 30);
        // The refusal shows one message, which this answer closes; its title must be Transform.
        Dialogs().AnswerMessage(plat::MsgResult::OK);
        const size_t messages = Dialogs().Calls().size();
        EXPECT_FALSE(Transform(c.scale, c.rotate, c.tx, c.ty));
        // A refused transform moves nothing, not even by the steps that alone would fit.
        EXPECT_EQ(p->Left, ox() + 40);
        EXPECT_EQ(p->Top, oy() - 30);
        ASSERT_EQ(Dialogs().Calls().size(), messages + 1);
        EXPECT_EQ(Dialogs().Calls().back().message.title, "Transform");
    }
    // Scaling the point by 1e5 alone stays under the limit, so the 1e5 case above is refused only
    // with its translation added.
    EXPECT_LT(40.0 * 1e5, CoordinateLimit(26)) << "a large but storable scale still runs";
}

TEST_F(TransformDialog, ALargeStorableStepRunsAndAHugeAngleIsWholeTurnsOff) {
    const auto p = PointAt(ox() + 40, oy() - 30);
    EXPECT_TRUE(Transform("10000", "0", "0", "0"));
    // 40 * 10000 = 400000 and 30 * 10000 = 300000 pixels still fit and are applied in full.
    EXPECT_EQ(p->Left, ox() + 400000);
    EXPECT_EQ(p->Top, oy() - 300000);
    page->NewPage();
    const auto q = PointAt(ox() + 40, oy() - 30);
    // 3600090 is 10000 * 360 + 90, so the point ends where a 90 degree turn puts it: (30, 40).
    EXPECT_TRUE(Transform("1", "3600090", "0", "0"));  // 10000 turns and a quarter
    EXPECT_EQ(q->Left, ox() + 30);
    EXPECT_EQ(q->Top, oy() + 40);
}

}  // namespace
}  // namespace figure::dialogs
