// The add-in's side of the link and the send-back, in-process: the handshake, the host's
// Update (new, existing and refused data), calls that arrive while a dialog is open, what is
// sent and in which order, and what happens when the host cannot be reached. Start-up by hand
// and "/debug" are here too.
#include "EditorFixture.h"
#include "ModalDriver.h"

#include "AddInLink.h"
#include "AddInStartChecks.h"
#include "DialogsTesting.h"
#include "cMetaFile.h"
#include "fTable.h"
#include "mStartup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace equation::test {
namespace {

using plat::test::ModalDriver;

class LinkTest : public EditorTest {
public:
    // The host's road: the calls of an edit, in the host's order.
    // Waits for what the editor does just after its reply, unless told not to.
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
    // A data string with the given text in the root line, typed into the window and saved.
    std::string EquationOf(const QString& text) {
        page->NewPage();
        Type(text);
        const std::string data = Data();
        page->NewPage();
        return data;
    }
    int shutDowns = 0;
};

TEST_F(LinkTest, UpdateIsIgnoredUntilCheckVersionArmsTheObject) {
    page->hide();
    plat::AddInLink link = Link();
    EXPECT_EQ(link.Call("CheckVersion", {int32_t(1096)}), plat::Variant(int32_t(0)));
    link.Put("FileString", EquationOf("ab"));
    link.Call("Update", {"S1"});
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(Root().count, 0);
    EXPECT_EQ(link.Call("CheckVersion", {int16_t(1097)}), plat::Variant(int32_t(0)));
    link.Call("CheckVersion", {int32_t(5)});  // stays armed
    link.Call("Update", {"S1"});
    EXPECT_TRUE(page->isVisible()) << "on screen when the call returns";
    Applied();
    EXPECT_EQ(Root().count, 2);
    EXPECT_EQ(page->ObjName, "S1");
}

TEST_F(LinkTest, ANewItemStartsEmptyWithUpdateDisabledAndAnItemLoadsWithItEnabled) {
    page->hide();
    plat::AddInLink link = Link();
    HostOpens(link, "", "");
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->windowTitle(), "Equation");
    EXPECT_EQ(Root().count, 0);
    EXPECT_FALSE(page->mnuUpdate->isEnabled());
    EXPECT_EQ(page->SenderName, "Orvanel");
    EXPECT_EQ(page->ObjName, "");

    const std::string data = EquationOf("xy");
    HostOpens(link, data, "S12");
    EXPECT_TRUE(page->mnuUpdate->isEnabled());
    EXPECT_EQ(page->ObjName, "S12");
    EXPECT_EQ(Hex(Root().bytes), Hex(Text("xy")));
}

TEST_F(LinkTest, SetScaleTakesTheHostsScaleAndIgnoresOnesTheEditorCannotUse) {
    plat::AddInLink link = Link();
    for (const double scale : {30.5, 0.0, -4.0, 1e9, std::nan("")}) link.Call("SetScale", {scale, 1.0});
    EXPECT_FLOAT_EQ(Scale, 30.5f);
}

TEST_F(LinkTest, RefusedDataLeavesAnEmptyEquationThatCannotReplaceTheItem) {
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    plat::AddInLink link = Link();
    std::string damaged = EquationOf("ab");
    damaged.resize(damaged.size() - 12);
    HostOpens(link, damaged, "S3", 26, false);
    EXPECT_TRUE(dialogs.Calls().empty()) << "the host's call returned before the message";
    EXPECT_TRUE(page->isVisible());
    Applied();
    ASSERT_EQ(dialogs.Calls().size(), 1u) << "the model says why";
    EXPECT_EQ(Root().count, 0);
    EXPECT_EQ(page->ObjName, "") << "unlinked from the item it could not read";
    EXPECT_FALSE(page->mnuUpdate->isEnabled());
    Type("z");
    ASSERT_EQ(page->UpdateSender(), SendResult::Sent);
    EXPECT_EQ(host.journal.back(), "Call Update bytes:\"\"") << "a new item, not S3";
}

TEST_F(LinkTest, AnUpdateDuringAModalDialogIsAnsweredAtOnceAndAppliedAfterIt) {
    plat::AddInLink link = Link();
    const std::string data = EquationOf("new");
    Type("old");
    bool deferred = false;
    ModalDriver<fTable> user([&](fTable* dialog) {
        HostOpens(link, data, "S7", 30, false);  // returns while the dialog is still open
        deferred = page->HasPendingUpdate() && Root().count == 3 && page->ObjName.empty() && Scale == 26;
        dialog->cmdCancel->click();
    });
    Click("Table");
    EXPECT_TRUE(deferred);
    Applied();
    // Read at the new scale: 16 pixels saved at 26 are 416 HIMETRIC, 14 pixels at 30.
    std::string read;
    for (char c : std::string("new")) read += Item(1, c, 3, 14, 0x10, 30);
    EXPECT_EQ(Hex(Root().bytes), Hex(read));
    EXPECT_EQ(page->ObjName, "S7");
    EXPECT_FLOAT_EQ(Scale, 30.0f) << "the scale came with its document";
}

TEST_F(LinkTest, ShutDownEndsTheProgram) {
    plat::AddInLink link = Link();
    link.Call("ShutDown");
    EXPECT_EQ(shutDowns, 1);
}

// ---- Sending back ----

TEST_F(LinkTest, UpdateSendsDataAndPictureInTheLinksOrder) {
    plat::AddInLink link = Link();
    HostOpens(link, EquationOf("ab"), "S4");
    Type("c");
    page->mnuUpdate->trigger();
    EXPECT_EQ(host.journal, (std::vector<std::string>{
                                "Create Orvanel.cLink",
                                "Call CheckVersion i16:1097",
                                "Put SenderName bytes:\"Sumbrel\"",
                                "Put FileString",
                                "Put MetafileString",
                                "Call Update bytes:\"S4\"",
                            }));
    // A loaded equation has its caret at the start.
    EXPECT_EQ(Hex(ReadRootItems(host.values["FileString"]).bytes), Hex(Text("cab")));
    storage::cMetaFile picture;
    picture.LoadFromString(host.values["MetafileString"]);
    EXPECT_NE(picture.hMF, 0u);
    EXPECT_GT(picture.Width, 0);
    picture.Delete();
    EXPECT_TRUE(page->isVisible()) << "Update does not close the editor";
    EXPECT_EQ(ended, 0);
}

TEST_F(LinkTest, CloseAsksAndSendsOnYesEndsOnNoAndDoesNothingOnCancel) {
    plat::AddInLink link = Link();
    plat::ScopedDialogScript dialogs;
    HostOpens(link, EquationOf("ab"), "S5");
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
    HostOpens(link, EquationOf("ab"), "S5");
    dialogs.AnswerMessage(plat::MsgResult::Yes);
    page->mnuClose->trigger();
    EXPECT_EQ(host.journal.back(), "Call Update bytes:\"S5\"");
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(page->isVisible());
}

TEST_F(LinkTest, TheCloseBoxSendsWithoutAsking) {
    plat::AddInLink link = Link();
    plat::ScopedDialogScript dialogs;  // no question expected
    HostOpens(link, EquationOf("ab"), "S6");
    page->close();
    EXPECT_EQ(host.journal.back(), "Call Update bytes:\"S6\"");
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(ended, 1);
}

TEST_F(LinkTest, AnEmptyEquationOrNobodyToSendToSendsNothingAndSaysNothing) {
    plat::AddInLink link = Link();
    plat::ScopedDialogScript dialogs;
    HostOpens(link, "", "");
    dialogs.AnswerMessage(plat::MsgResult::Yes);
    page->mnuClose->trigger();
    EXPECT_TRUE(host.journal.empty());
    EXPECT_EQ(ended, 1) << "Yes with nothing to send still ends";

    // "/debug": an equation, but no host.
    Fresh();
    Type("a");
    EXPECT_EQ(page->UpdateSender(), SendResult::NothingToSend);
    page->close();
    EXPECT_TRUE(host.journal.empty());
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(dialogs.Calls().size(), 1u) << "only the Close question";
}

TEST_F(LinkTest, AFailedSendIsReportedAndTheEditorStaysOpen) {
    plat::AddInLink link = Link();
    plat::ScopedDialogScript dialogs;
    HostOpens(link, EquationOf("ab"), "S8");
    host.unreachable = true;

    dialogs.AnswerMessage(plat::MsgResult::OK);
    page->mnuUpdate->trigger();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_TRUE(dialogs.Calls()[0].message.text.contains("could not be sent"));

    dialogs.AnswerMessage(plat::MsgResult::Yes).AnswerMessage(plat::MsgResult::OK);
    page->mnuClose->trigger();
    EXPECT_EQ(ended, 0) << "Close answered Yes keeps the equation when the send failed";
    EXPECT_TRUE(page->isVisible());

    dialogs.AnswerMessage(plat::MsgResult::OK);
    page->close();
    EXPECT_EQ(ended, 0) << "the close box too";
    EXPECT_TRUE(page->isVisible());

    dialogs.AnswerMessage(plat::MsgResult::No);
    page->mnuClose->trigger();
    EXPECT_EQ(ended, 1) << "No still ends";
    EXPECT_EQ(Hex(Root().bytes), Hex(Text("ab")));
}

// ---- Start-up ----

TEST(StartUp, ByHandItSaysWhereToOpenItAndEnds) {
    plat::test::ExpectStartByHandRefused(SumbrelProgram(), {"", "/Debug", "/debug x", "file.eqn"},
                                         "Add-in must be opened from parent Orvanel",
                                         "Orvanel Equation", [] { return ExistingEditor() != nullptr; });
}

TEST(StartUp, DebugOpensAnEmptyEditorAtScale25WithNobodyToSendTo) {
    ApplyHostScale(26);
    plat::ScopedDialogScript dialogs;
    ASSERT_EQ(plat::StartAddIn(SumbrelProgram(), "/debug", false), plat::AddInStart::Debug);
    ASSERT_NE(ExistingEditor(), nullptr);
    fPage& editor = *ExistingEditor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Equation");
    EXPECT_FLOAT_EQ(Scale, 25.0f);
    EXPECT_EQ(editor.Root()->ItemCount, 0);
    EXPECT_TRUE(editor.SenderName.empty());
    EXPECT_TRUE(dialogs.Calls().empty());
    plat::StopAddIn(SumbrelProgram());
    EXPECT_EQ(ExistingEditor(), nullptr);
}

}  // namespace
}  // namespace equation::test
