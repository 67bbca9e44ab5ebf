// The add-in's side of the link and the send-back, in-process: the handshake, the scale, the
// host's Update (new, existing and refused data), calls that arrive while a dialog is open,
// what is sent and in which order, and what happens when the graph cannot be saved or the host
// cannot be reached. Start-up by hand and "/debug" are here too.
#include "GraphEditorFixture.h"
#include "ModalDriver.h"

#include "AddInLink.h"
#include "AddInStartChecks.h"
#include "DialogsTesting.h"
#include "cMetaFile.h"
#include "fAbout.h"
#include "mStartup.h"

#include <QApplication>
#include <QPushButton>

#include <cmath>

namespace graph::test {
namespace {

using plat::test::ModalDriver;

class LinkTest : public GraphEditorTest {
public:
    // The host's road: the calls of an edit, in the host's order. Waits for what the editor
    // does just after its reply, unless told not to.
    void HostOpens(plat::AddInLink& link, const std::string& data, const std::string& name, double scale = 26,
                   bool wait = true) {
        plat::test::HostOpens(link, data, name, scale);
        if (wait) Applied();
    }
    void Applied() { EXPECT_TRUE(QTest::qWaitFor([&] { return !page->HasPendingUpdate(); }, 5000)); }
    // The program's link on this window; ShutDown counted.
    plat::AddInLink Link() {
        plat::AddInLinkCalls calls = LinkCalls([this]() -> fPage& { return *page; });
        calls.ShutDown = [this] { ++shutDowns; };
        return plat::AddInLink(std::move(calls));
    }
    // A graph with a fourth set, saved.
    std::string GraphWithSets() {
        page->NewGraph();
        page->mnuAddPointSet->trigger();
        const std::string data = Data();
        page->NewGraph();
        return data;
    }
    int shutDowns = 0;
};

std::vector<std::string> SetsOf(fPage& page) {
    std::vector<std::string> names;
    for (const auto& set : page.Project().GraphSets) names.push_back(set->Name);
    return names;
}

const std::vector<std::string> kDefaultSets = {"Inequalities", "Equations", "Points"};

TEST_F(LinkTest, UpdateIsIgnoredUntilCheckVersionArmsTheObject) {
    page->hide();
    plat::AddInLink link = Link();
    EXPECT_EQ(link.Call("CheckVersion", {int32_t(1096)}), plat::Variant(int32_t(0)));
    link.Put("FileString", GraphWithSets());
    link.Call("Update", {"G1"});
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(SetsOf(*page), kDefaultSets);
    EXPECT_EQ(link.Call("CheckVersion", {int16_t(1097)}), plat::Variant(int32_t(0)));
    link.Call("CheckVersion", {int32_t(5)});  // stays armed
    link.Call("Update", {"G1"});
    EXPECT_TRUE(page->isVisible()) << "on screen when the call returns";
    Applied();
    EXPECT_EQ(SetsOf(*page).size(), 4u);
    EXPECT_EQ(page->ObjName, "G1");
}

TEST_F(LinkTest, ANewItemIsADefaultGraphWithUpdateDisabledAndAnItemEnablesItAgain) {
    page->hide();
    plat::AddInLink link = Link();
    page->mnuAddEquationSet->trigger();
    HostOpens(link, "", "");
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(SetsOf(*page), kDefaultSets);
    EXPECT_EQ(page->Project().CurrentSet->Name, "Equations");
    EXPECT_FALSE(page->mnuUpdate->isEnabled());
    EXPECT_EQ(page->SenderName, "Orvanel");
    EXPECT_EQ(page->ObjName, "");
    EXPECT_EQ(Tabs(), kDefaultSets) << "redrawn for the new graph";

    const std::string data = GraphWithSets();
    HostOpens(link, data, "G12");
    EXPECT_TRUE(page->mnuUpdate->isEnabled());
    EXPECT_EQ(page->ObjName, "G12");
    EXPECT_EQ(Data(), data);
    EXPECT_EQ(CurrentTab(), "Points4");
}

TEST_F(LinkTest, SetScaleRoundsHalvesToEvenAndNeverMakesScaleZero) {
    plat::AddInLink link = Link();
    struct Case {
        double sent;
        int32_t scale;
    };
    const Case kCases[] = {
        {26.5, 26}, {27.5, 28}, {30.2, 30}, {0.5, 30}, {0.4, 30}, {0.0, 30}, {-4.0, 30}, {std::nan(""), 30},
    };
    for (const auto& c : kCases) {
        link.Call("SetScale", {float(c.sent), float(1)});
        EXPECT_EQ(Scale, c.scale) << c.sent;
    }
}

TEST_F(LinkTest, RefusedDataIsReportedAndLeavesADefaultGraphThatCannotReplaceTheItem) {
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    plat::AddInLink link = Link();
    std::string damaged = GraphWithSets();
    damaged.resize(damaged.size() - 30);
    HostOpens(link, damaged, "G3", 26, false);
    EXPECT_TRUE(dialogs.Calls().empty()) << "the host's call returned before the message";
    EXPECT_TRUE(page->isVisible());
    Applied();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_TRUE(dialogs.Calls()[0].message.text.startsWith("Unable to open the graph"));
    EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Critical);
    EXPECT_EQ(SetsOf(*page), kDefaultSets);
    EXPECT_EQ(Tabs(), kDefaultSets);
    EXPECT_EQ(page->ObjName, "") << "unlinked from the item it could not read";
    EXPECT_FALSE(page->mnuUpdate->isEnabled());
    ASSERT_EQ(page->UpdateSender(), SendResult::Sent);
    EXPECT_EQ(host.journal.back(), "Call Update bytes:\"\"") << "a new item, not G3";
}

TEST_F(LinkTest, AnUpdateDuringAModalDialogIsAnsweredAtOnceAndAppliedAfterIt) {
    plat::ScopedDialogScript dialogs;
    plat::AddInLink link = Link();
    const std::string data = GraphWithSets();
    bool deferred = false;
    ModalDriver<storage::fAbout> user([&](storage::fAbout* about) {
        HostOpens(link, data, "G7", 30, false);  // returns while the box is still open
        deferred = page->HasPendingUpdate() && SetsOf(*page).size() == 3 && page->ObjName.empty() && Scale == 26;
        about->cmdOK->click();
    });
    page->mnuAbout->trigger();
    EXPECT_TRUE(deferred);
    Applied();
    EXPECT_EQ(SetsOf(*page).size(), 4u);
    EXPECT_EQ(page->ObjName, "G7");
    EXPECT_EQ(Scale, 30) << "the scale came with its graph";
    // Read at the new scale: 30 pixels saved at 26 are 780 HIMETRIC, 26 pixels at 30.
    EXPECT_EQ(page->Project().Grid.SizeX, 26);
}

TEST_F(LinkTest, RefusedDataDuringADialogIsReportedOnlyOnceTheDialogHasClosed) {
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    plat::AddInLink link = Link();
    size_t messagesWhileOpen = 99;
    ModalDriver<storage::fAbout> user([&](storage::fAbout* about) {
        HostOpens(link, "this is no graph", "G9", 26, false);
        QTest::qWait(100);
        messagesWhileOpen = dialogs.Calls().size();
        about->cmdOK->click();
    });
    page->mnuAbout->trigger();
    Applied();
    EXPECT_EQ(messagesWhileOpen, 0u);
    EXPECT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(page->ObjName, "");
}

TEST_F(LinkTest, ShutDownEndsTheProgram) {
    plat::AddInLink link = Link();
    link.Call("ShutDown");
    EXPECT_EQ(shutDowns, 1);
}

// ---- Sending back ----

TEST_F(LinkTest, UpdateSendsTheGraphAndThePictureOfTheLastRedraw) {
    plat::AddInLink link = Link();
    HostOpens(link, GraphWithSets(), "G4");
    page->mnuAddInequalitySet->trigger();
    page->mnuUpdate->trigger();
    EXPECT_EQ(host.journal, (std::vector<std::string>{
                                "Create Orvanel.cLink",
                                "Call CheckVersion i16:1097",
                                "Put SenderName bytes:\"Curvane1\"",
                                "Put FileString",
                                "Put MetafileString",
                                "Call Update bytes:\"G4\"",
                            }));
    EXPECT_EQ(host.values["FileString"], Data());
    EXPECT_EQ(host.values["MetafileString"], page->WindowMetaFile().SaveToString());
    storage::cMetaFile picture;
    picture.LoadFromString(host.values["MetafileString"]);
    EXPECT_NE(picture.hMF, 0u);
    EXPECT_NEAR(picture.Width, 348, 2);
    picture.Delete();
    EXPECT_TRUE(page->isVisible()) << "Update does not close the editor";
    EXPECT_EQ(ended, 0);
}

TEST_F(LinkTest, CloseAsksAndSendsOnYesEndsOnNoAndDoesNothingOnCancel) {
    plat::AddInLink link = Link();
    plat::ScopedDialogScript dialogs;
    HostOpens(link, GraphWithSets(), "G5");
    dialogs.AnswerMessage(plat::MsgResult::Cancel);
    page->mnuClose->trigger();
    EXPECT_TRUE(host.journal.empty());
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const plat::MessageRequest& question = dialogs.Calls()[0].message;
    EXPECT_EQ(question.text, "Do you want to update project?");
    EXPECT_EQ(question.title, "Close");
    EXPECT_EQ(question.icon, plat::MsgIcon::Exclamation);
    EXPECT_EQ(question.buttons, plat::MsgButtons::YesNoCancel);

    dialogs.AnswerMessage(plat::MsgResult::No);
    page->mnuClose->trigger();
    EXPECT_TRUE(host.journal.empty());
    EXPECT_EQ(ended, 1);

    Fresh();
    HostOpens(link, "", "");
    dialogs.AnswerMessage(plat::MsgResult::Yes);
    page->mnuClose->trigger();
    EXPECT_EQ(host.journal.back(), "Call Update bytes:\"\"") << "a new graph is sent like any other";
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(page->isVisible());
}

TEST_F(LinkTest, TheCloseBoxSendsWithoutAsking) {
    plat::AddInLink link = Link();
    plat::ScopedDialogScript dialogs;  // no question expected
    HostOpens(link, GraphWithSets(), "G6");
    page->close();
    EXPECT_EQ(host.journal.back(), "Call Update bytes:\"G6\"");
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(ended, 1);
}

TEST_F(LinkTest, WithNobodyToSendToNothingIsSentOrSaid) {
    plat::ScopedDialogScript dialogs;
    EXPECT_EQ(page->UpdateSender(), SendResult::NothingToSend);
    page->close();
    EXPECT_TRUE(host.journal.empty());
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_EQ(ended, 1);
}

TEST_F(LinkTest, AGraphThatCannotBeSavedSendsNothingAndStaysOpen) {
    plat::AddInLink link = Link();
    plat::ScopedDialogScript dialogs;
    HostOpens(link, GraphWithSets(), "G8");
    page->SaveGraph = [](storage::cBinaryFile& file) {
        file.PutInt(1300, 2);
        throw storage::BinaryFileError("a value out of range");
    };
    dialogs.AnswerMessage(plat::MsgResult::OK);
    EXPECT_EQ(page->UpdateSender(), SendResult::Failed);
    EXPECT_TRUE(host.journal.empty()) << "not even the host's object is made";
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_TRUE(dialogs.Calls()[0].message.text.contains("could not be saved"));

    dialogs.AnswerMessage(plat::MsgResult::OK);
    page->close();
    EXPECT_TRUE(page->isVisible()) << "the close box keeps the graph";
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(host.journal.empty());
}

TEST_F(LinkTest, AFailedSendIsReportedAndTheEditorStaysOpen) {
    plat::AddInLink link = Link();
    plat::ScopedDialogScript dialogs;
    HostOpens(link, GraphWithSets(), "G8");
    host.unreachable = true;

    dialogs.AnswerMessage(plat::MsgResult::OK);
    page->mnuUpdate->trigger();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_TRUE(dialogs.Calls()[0].message.text.contains("could not be sent"));

    dialogs.AnswerMessage(plat::MsgResult::Yes).AnswerMessage(plat::MsgResult::OK);
    page->mnuClose->trigger();
    EXPECT_EQ(ended, 0) << "Close answered Yes keeps the graph when the send failed";
    EXPECT_TRUE(page->isVisible());

    dialogs.AnswerMessage(plat::MsgResult::OK);
    page->close();
    EXPECT_EQ(ended, 0) << "the close box too";
    EXPECT_TRUE(page->isVisible());

    dialogs.AnswerMessage(plat::MsgResult::No);
    page->mnuClose->trigger();
    EXPECT_EQ(ended, 1) << "No still ends";
}

// ---- Start-up ----

TEST(StartUp, ByHandItSaysWhereToOpenItAndEnds) {
    plat::test::ExpectStartByHandRefused(CurvaneProgram(), {"", "/Debug", "/DEBUG", "/debug x", "graph.gra"},
                                         "Add-in must be opened from Orvanel",
                                         "Orvanel Graph", [] { return ExistingEditor() != nullptr; });
}

TEST(StartUp, DebugOpensTheDefaultGraphAtScale25WithNobodyToSendTo) {
    ApplyHostScale(26);
    plat::ScopedDialogScript dialogs;
    ASSERT_EQ(plat::StartAddIn(CurvaneProgram(), "/debug", false), plat::AddInStart::Debug);
    ASSERT_NE(ExistingEditor(), nullptr);
    fPage& editor = *ExistingEditor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Graph");
    EXPECT_EQ(Scale, 25);
    EXPECT_EQ(SetsOf(editor), kDefaultSets);
    EXPECT_NE(editor.WindowMetaFile().hMF, 0u) << "drawn";
    EXPECT_TRUE(editor.SenderName.empty());
    EXPECT_TRUE(dialogs.Calls().empty());
    plat::StopAddIn(CurvaneProgram());
    EXPECT_EQ(ExistingEditor(), nullptr);
    ApplyHostScale(kDefaultScale);
}

}  // namespace
}  // namespace graph::test
