// The add-in's side of an edit in process: the host's calls on the link object, the scale,
// Update while a dialog is open, and sending back on Update, Close and the close box, with a
// host that records what arrives or has gone.
#include "EditorFixture.h"

#include "AddInLink.h"
#include "AddInStartChecks.h"
#include "Automation.h"
#include "cGrid.h"
#include "mStartup.h"

#include <QDialog>
#include <QTimer>

#include <cmath>
#include <limits>

namespace figure::test {
namespace {

const std::string kUpdateOfF1 = "Call Update " + plat::Variant("F1").Describe();

// A figure data string with one point, as the editor writes it.
std::string OnePointFigure(FigureEditorTest& t) {
    t.Page().CreateScreenObject("Point", 80, 90, false);
    std::string data = t.Data();
    t.Page().NewPage();
    return data;
}

TEST_F(FigureEditorTest, UpdateIsTakenOnlyAfterCheckVersion1097OnTheSameObject) {
    const std::string figure = OnePointFigure(*this);
    const plat::AddInLinkCalls calls = LinkCalls([this]() -> fMDI& { return *window; });
    plat::AddInLink link(calls);
    link.FileString = figure;
    link.SenderName = "Orvanel";
    EXPECT_EQ(link.CheckVersion(1096), 0);
    link.Update("F7");
    EXPECT_FALSE(window->HasPendingUpdate());
    EXPECT_EQ(Page().ObjectCount(), 0u);
    EXPECT_EQ(link.CheckVersion(1097), 0);
    link.Update("F7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->HasPendingUpdate(); }));
    EXPECT_EQ(Page().ObjectCount(), 1u);
    EXPECT_EQ(LinkItemName, "F7");
    // Armed once, armed for good; a new object is not.
    link.CheckVersion(0);
    EXPECT_TRUE(link.IsArmed());
    EXPECT_FALSE(plat::AddInLink(calls).IsArmed());
}

TEST_F(FigureEditorTest, SetScaleRoundsHalvesToEvenAndIgnoresWhatCannotBeAScale) {
    const struct {
        double sent;
        int32_t scale;
    } kCases[] = {
        {26.0, 26}, {26.5, 26}, {27.5, 28}, {1.5, 2},
        {0.49, 2},  // would round to 0: the last scale stays
        {0.5, 2},   // a half rounds to the even 0
        {std::numeric_limits<double>::quiet_NaN(), 2},
        {std::numeric_limits<double>::infinity(), 2},
        {-26, 2},
        {1e9, 2},  // lengths times the scale would outgrow their fields
        {1000, 1000},
    };
    for (const auto& c : kCases) {
        window->LinkSetScale(c.sent);
        EXPECT_EQ(Scale, c.scale) << c.sent;
    }
}

TEST_F(FigureEditorTest, FileUpdateIsDisabledForANewItemAndEnabledForAnExistingOne) {
    const std::string figure = OnePointFigure(*this);
    window->LinkUpdate(figure, "Orvanel", "F3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->HasPendingUpdate(); }));
    EXPECT_TRUE(window->mnuUpdate->isEnabled());
    EXPECT_EQ(std::pair(LinkSenderName, LinkItemName), std::pair(std::string("Orvanel"), std::string("F3")));
    EXPECT_EQ(Data(), figure);
    window->mnuUpdate->trigger();
    EXPECT_EQ(host.Updates(), 1);
    EXPECT_EQ(host.values["FileString"], figure);

    window->LinkUpdate("", "Orvanel", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->HasPendingUpdate(); }));
    EXPECT_FALSE(window->mnuUpdate->isEnabled());
    EXPECT_EQ(Page().ObjectCount(), 0u);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FigureEditorTest, RefusedDataStartsANewFigureThatGoesBackAsANewItem) {
    dialogs.AnswerMessage(plat::MsgResult::OK);
    window->LinkUpdate(std::string("\x4C\x04\x66\x00", 4) + "not a figure", "Orvanel", "F3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->HasPendingUpdate(); }));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.title.toStdString(), "Open");
    EXPECT_EQ(Page().ObjectCount(), 0u);
    EXPECT_FALSE(window->mnuUpdate->isEnabled());
    // Sent back, it must not replace F3's figure with this one.
    EXPECT_EQ(LinkItemName, "");
    window->Command(QStringLiteral("Point"))->trigger();
    window->close();
    EXPECT_EQ(host.journal.back(), "Call Update " + plat::Variant("").Describe());
}

TEST_F(FigureEditorTest, AnUpdateWhileADialogIsOpenIsAnsweredAtOnceAndAppliedAfterIt) {
    const std::string figure = OnePointFigure(*this);
    window->Command(QStringLiteral("Line"))->trigger();
    bool returned = false;
    size_t objectsWhileOpen = 0;
    int32_t scaleWhileOpen = 0;
    QDialog dialog(window.get());
    dialog.setModal(true);
    QTimer::singleShot(0, &dialog, [&] {
        window->LinkSetScale(30);
        window->LinkUpdate(figure, "Orvanel", "F9");
        returned = true;
        objectsWhileOpen = Page().ObjectCount();
        QTimer::singleShot(200, &dialog, [&] {
            objectsWhileOpen = std::max(objectsWhileOpen, Page().ObjectCount());
            // Read before the dialog closes: once it has, the waiting calls may be applied
            // before exec() returns.
            scaleWhileOpen = Scale;
            dialog.accept();
        });
    });
    dialog.exec();
    EXPECT_TRUE(returned);
    EXPECT_EQ(objectsWhileOpen, 3u) << "the figure under the dialog stayed";
    EXPECT_EQ(scaleWhileOpen, 26);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->HasPendingUpdate(); }));
    EXPECT_EQ(Scale, 30);
    EXPECT_EQ(Page().ObjectCount(), 1u);
    EXPECT_EQ(LinkItemName, "F9");
}

// ---- Sending back and ending ----

TEST_F(FigureEditorTest, TheCloseBoxSendsExactlyOnceWithoutAQuestion) {
    window->Command(QStringLiteral("Line"))->trigger();
    const std::string figure = Data();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(host.journal,
              (std::vector<std::string>{"Create Orvanel.cLink", "Call CheckVersion " + plat::Variant(int32_t(1097)).Describe(),
                                        "Put SenderName " + plat::Variant("Tessik").Describe(), "Put FileString",
                                        "Put MetafileString", kUpdateOfF1}));
    EXPECT_EQ(host.values["FileString"], figure);
    // A parseable picture: the metafile's bytes and one zero byte.
    const std::string& picture = host.values["MetafileString"];
    ASSERT_GT(picture.size(), 88u);
    EXPECT_EQ(picture.substr(40, 4), " EMF");
    EXPECT_EQ(picture.back(), '\0');
    // Closing again sends nothing more.
    window->close();
    EXPECT_EQ(host.Updates(), 1);
}

TEST_F(FigureEditorTest, CloseAsksWhetherToUpdateTheProject) {
    const struct {
        plat::MsgResult answer;
        int sends;
        int ends;
    } kCases[] = {
        {plat::MsgResult::Yes, 1, 1},
        {plat::MsgResult::No, 0, 1},
        {plat::MsgResult::Cancel, 0, 0},
    };
    for (const auto& c : kCases) {
        SetUp();
        window->Command(QStringLiteral("Circle"))->trigger();
        dialogs.AnswerMessage(c.answer);
        window->mnuClose->trigger();
        const plat::MessageRequest& asked = dialogs.Calls().back().message;
        EXPECT_EQ(asked.text.toStdString(), "Do you want to update project?");
        EXPECT_EQ(asked.title.toStdString(), "Close");
        EXPECT_EQ(asked.buttons, plat::MsgButtons::YesNoCancel);
        EXPECT_EQ(asked.icon, plat::MsgIcon::Exclamation);
        EXPECT_EQ(host.Updates(), c.sends) << int(c.answer);
        EXPECT_EQ(ended, c.ends) << int(c.answer);
        EXPECT_EQ(window->isVisible(), c.ends == 0);
    }
}

TEST_F(FigureEditorTest, WhenTheHostIsGoneTheEditorSaysSoStaysOpenAndTheNextCloseEndsIt) {
    window->Command(QStringLiteral("Line"))->trigger();
    host.unreachable = true;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.title.toStdString(), "Figure");
    EXPECT_NE(dialogs.Calls()[0].message.text.indexOf(QStringLiteral("could not be sent to Orvanel")), -1);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Page().ObjectCount(), 3u);
    // The second close tries once more, quietly, and ends.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(host.journal, (std::vector<std::string>{"Create Orvanel.cLink", "Create Orvanel.cLink"}));
}

TEST_F(FigureEditorTest, AfterAFailedSendCloseAnsweredNoOrYesStillEnds) {
    for (const plat::MsgResult second : {plat::MsgResult::No, plat::MsgResult::Yes}) {
        SetUp();
        window->Command(QStringLiteral("Point"))->trigger();
        host.unreachable = true;
        dialogs.AnswerMessage(plat::MsgResult::Yes).AnswerMessage(plat::MsgResult::OK);
        window->mnuClose->trigger();
        EXPECT_EQ(ended, 0);
        dialogs.AnswerMessage(second);
        window->mnuClose->trigger();
        EXPECT_EQ(ended, 1) << int(second);
    }
}

TEST_F(FigureEditorTest, NothingIsSentOrSaidStandAloneOrForAnEmptyPage) {
    // An empty page: no object, no graph, the grid invisible.
    EXPECT_EQ(window->SendToHost(), SendResult::NothingToSend);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(host.journal.empty());

    // Stand-alone ("/debug"): nobody to send to.
    SetUp();
    window->OpenStandAlone();
    EXPECT_EQ(LinkSenderName, "");
    window->Command(QStringLiteral("Line"))->trigger();
    EXPECT_EQ(window->SendToHost(), SendResult::NothingToSend);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(host.journal.empty());
    EXPECT_TRUE(dialogs.Calls().empty());
}

// ---- Start-up ----

TEST(StartUp, ByHandItSaysWhereToOpenItAndEnds) {
    plat::test::ExpectStartByHandRefused(TessikProgram(), {"", "/Debug", "/DEBUG", "/debug x", "figure.ovd"},
                                         "Add-in must be opened from parent Orvanel", "Orvanel Figure",
                                         [] { return ExistingEditor() != nullptr; });
}

TEST(StartUp, DebugOpensAnEmptyFigureAtScale25WithNobodyToSendTo) {
    const int32_t scale = Scale;
    LinkSenderName = "Orvanel";
    plat::ScopedDialogScript dialogs;
    ASSERT_EQ(plat::StartAddIn(TessikProgram(), "/debug", false), plat::AddInStart::Debug);
    ASSERT_NE(ExistingEditor(), nullptr);
    fMDI& editor = *ExistingEditor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Figure");
    EXPECT_EQ(Scale, 25);
    EXPECT_EQ(editor.Page().ObjectCount(), 0u);
    EXPECT_EQ(editor.Page().PageRect().right, editor.Page().CurrentGrid()->Width);
    EXPECT_FALSE(editor.mnuUpdate->isEnabled());
    EXPECT_TRUE(LinkSenderName.empty());
    plat::StopAddIn(TessikProgram());
    EXPECT_EQ(ExistingEditor(), nullptr);
    EXPECT_TRUE(dialogs.Calls().empty());
    Scale = scale;
}

}  // namespace
}  // namespace figure::test
