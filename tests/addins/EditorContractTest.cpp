// The editor window's contract, the same for the three add-ins (Sumbrel, Curvane, Tessik), run
// on each real window in process with a host that records what arrives or has gone: the link's
// handshake, sending back, the close box, File > Close, a failed send and recovering from it,
// refused data, the host's calls while a dialog is open, and the host's Update that must not
// throw away unsent changes. What only one add-in does stays in that add-in's own tests.
#include "tests/addins/EditorDriver.h"
#include "platform/qt/tests/ModalDriver.h"

#include "platform/addin/AddInLink.h"
#include "platform/addin/tests/AddInRecordingHost.h"
#include "platform/qt/DialogsTesting.h"
#include "storage/cMetaFile.h"
#include "storage/fAbout.h"

#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace addins::test {
namespace {

using plat::MsgResult;
using plat::SendResult;
using plat::test::ModalDriver;

// ---- The three editors: what differs between them ----

struct Sumbrel {
    static std::unique_ptr<EditorDriver> Make() { return MakeSumbrel(); }
    static constexpr const char* kName = "Sumbrel";
    static constexpr const char* kNoun = "equation";
    static constexpr const char* kCaption = "Equation";
    static constexpr const char* kVersion = "i16:1097";
    static constexpr bool kCanBeEmptied = true;
    static constexpr double kScaleOf27_5 = 27.5;  // kept as a float
    // Damaged data strings and the whole message each is refused with.
    static std::vector<std::pair<std::string, const char*>> Refusals() {
        // Data strings end in a spare zero byte.
        return {{"this is none of our data", "Unable to open file. Invalid file format. Not equation data."},
                {std::string("\xB0\x04\x66\x00\x00", 5), "Unable to open file. File was saved in a newer version (102)."}};
    }
};

struct Curvane {
    static std::unique_ptr<EditorDriver> Make() { return MakeCurvane(); }
    static constexpr const char* kName = "Curvane1";
    static constexpr const char* kNoun = "graph";
    static constexpr const char* kCaption = "Graph";
    static constexpr const char* kVersion = "i16:1097";
    static constexpr bool kCanBeEmptied = false;  // a new graph is sent like any other
    static constexpr double kScaleOf27_5 = 28;
    static std::vector<std::pair<std::string, const char*>> Refusals() {
        return {{std::string(2, '\0'), "Unable to open file. Invalid file format. The data ends before the graph does."}};
    }
};

struct Tessik {
    static std::unique_ptr<EditorDriver> Make() { return MakeTessik(); }
    static constexpr const char* kName = "Tessik";
    static constexpr const char* kNoun = "figure";
    static constexpr const char* kCaption = "Figure";
    static constexpr const char* kVersion = "i32:1097";
    static constexpr bool kCanBeEmptied = true;
    static constexpr double kScaleOf27_5 = 28;
    static std::vector<std::pair<std::string, const char*>> Refusals() {
        return {{"this is none of our data", "Unable to open file. Invalid file format. Not figure data."},
                {std::string("\x4C\x04\x67\x00\x00", 5), "Unable to open file. File was saved in a newer version (103)."}};
    }
};

template <class Editor>
class EditorContractTest : public ::testing::Test {
public:
    void SetUp() override { Fresh(); }
    void TearDown() override { driver.reset(); }
    // A new window, as the program makes it, and a host with nothing received.
    void Fresh() {
        driver.reset();
        host = plat::test::AddInRecordingHost();
        ended = 0;
        driver = Editor::Make();
        driver->SetEndProgram([this] { ++ended; });
        driver->SetSendFactory(&host);
    }

    QMainWindow& Window() { return driver->Window(); }
    plat::AddInEditor& Contract() { return driver->Contract(); }
    std::string Data() { return driver->Document().DocumentData(); }
    void Edit() { driver->Edit(); }
    plat::AddInLink Link() {
        plat::AddInLinkCalls calls = driver->LinkCalls();
        calls.ShutDown = [this] { ++shutDowns; };
        return plat::AddInLink(std::move(calls));
    }
    // A data string with n edits, made in the window before the host opens anything.
    std::string Sample(int n) {
        driver->Document().NewDocument();
        for (int i = 0; i < n; ++i) Edit();
        std::string data = Data();
        driver->Document().NewDocument();
        return data;
    }
    // The host opens an item: its calls on a link object, in its order; waits for the data to
    // be read unless told not to.
    void HostOpens(const std::string& data, const std::string& name, double scale = 26, bool wait = true,
                   const std::string& handOut = {}) {
        plat::AddInLink link = Link();
        plat::test::HostOpens(link, data, name, scale, handOut);
        if (wait) Applied();
    }
    void Applied() { EXPECT_TRUE(QTest::qWaitFor([&] { return !Contract().HasPendingUpdate(); }, 5000)); }
    std::string LastUpdate() const { return host.journal.empty() ? std::string() : host.journal.back(); }
    static std::string UpdateOf(const std::string& name) { return "Call Update " + plat::Variant(name).Describe(); }
    const plat::MessageRequest& LastMessage() const { return dialogs.Calls().back().message; }
    // Opens the About box, where Act answers the host's calls while it is open, then closes it.
    void WithDialogOpen(const std::function<void()>& act) {
        ModalDriver<storage::fAbout> user([&](storage::fAbout* about) {
            act();
            about->cmdOK->click();
        });
        driver->AboutCommand()->trigger();
    }

    // Declared first: it outlives the window, whose last messages it may still answer.
    plat::ScopedDialogScript dialogs;
    plat::test::AddInRecordingHost host;
    std::unique_ptr<EditorDriver> driver;
    int ended = 0;
    int shutDowns = 0;
};

using Editors = ::testing::Types<Sumbrel, Curvane, Tessik>;
class EditorNames {
public:
    template <class T>
    static std::string GetName(int) {
        return T::kName;
    }
};
TYPED_TEST_SUITE(EditorContractTest, Editors, EditorNames);

// ---- The host's calls ----

TYPED_TEST(EditorContractTest, UpdateIsTakenOnlyFromAnObjectArmedByCheckVersion1097) {
    const std::string item = this->Sample(2);
    this->Window().hide();
    plat::AddInLink link = this->Link();
    EXPECT_EQ(link.Call("CheckVersion", {int32_t(1096)}), plat::Variant(int32_t(0)));
    link.Put("SenderName", "Orvanel");
    link.Put("FileString", item);
    link.Call("Update", {"X1"});
    EXPECT_FALSE(this->Window().isVisible());
    EXPECT_FALSE(this->Contract().HasPendingUpdate());
    EXPECT_EQ(link.Call("CheckVersion", {int16_t(1097)}), plat::Variant(int32_t(0)));
    link.Call("CheckVersion", {int32_t(5)});  // stays armed
    link.Call("Update", {"X1"});
    EXPECT_TRUE(this->Window().isVisible()) << "on screen when the call returns";
    this->Applied();
    EXPECT_EQ(this->Data(), item);
    EXPECT_EQ(this->Contract().ItemName(), "X1");
    EXPECT_FALSE(plat::AddInLink(this->driver->LinkCalls()).IsArmed()) << "a new object is not armed";
    link.Call("ShutDown");
    EXPECT_EQ(this->shutDowns, 1);
}

// The window a slow host call brings up carries the editor's own title, as its messages do.
TYPED_TEST(EditorContractTest, TheProgramsWindowsAreTitledWithTheEditorsCaption) {
    EXPECT_EQ(this->driver->Program().Title, TypeParam::kCaption);
    EXPECT_EQ(this->Window().windowTitle(), TypeParam::kCaption);
}

TYPED_TEST(EditorContractTest, ANewItemHasUpdateDisabledAndAnExistingItemEnablesIt) {
    const std::string item = this->Sample(1);
    this->HostOpens("", "");
    EXPECT_TRUE(this->Window().isVisible());
    EXPECT_FALSE(this->driver->UpdateCommand()->isEnabled());
    EXPECT_EQ(this->Contract().SenderName(), "Orvanel");
    EXPECT_EQ(this->Contract().ItemName(), "");
    EXPECT_FALSE(this->Contract().HasUnsentChanges());

    this->HostOpens(item, "X12");
    EXPECT_TRUE(this->driver->UpdateCommand()->isEnabled());
    EXPECT_EQ(this->Contract().ItemName(), "X12");
    EXPECT_EQ(this->Data(), item);
    EXPECT_FALSE(this->Contract().HasUnsentChanges());
    this->Edit();
    EXPECT_TRUE(this->Contract().HasUnsentChanges());
}

TYPED_TEST(EditorContractTest, SetScaleKeepsTheHostsScaleAsTheEditorHoldsIt) {
    plat::AddInLink link = this->Link();
    link.Call("SetScale", {float(27.5), float(1)});
    EXPECT_EQ(this->driver->Scale(), TypeParam::kScaleOf27_5);
    for (const double unusable : {0.0, -4.0, 1e9, std::nan("")}) link.Call("SetScale", {unusable, 1.0});
    EXPECT_EQ(this->driver->Scale(), TypeParam::kScaleOf27_5) << "a scale the editor cannot use is ignored";
}

TYPED_TEST(EditorContractTest, AnUpdateDuringADialogIsAnsweredAtOnceAndReadWithItsScaleAfterIt) {
    const std::string item = this->Sample(2);
    bool deferred = false;
    this->WithDialogOpen([&] {
        this->HostOpens(item, "X7", 30, false);  // returns while the box is still open
        deferred = this->Contract().HasPendingUpdate() && this->Contract().ItemName().empty() &&
                   this->driver->Scale() == 26;
    });
    EXPECT_TRUE(deferred);
    this->Applied();
    EXPECT_EQ(this->Contract().ItemName(), "X7");
    EXPECT_EQ(this->driver->Scale(), 30) << "the scale came with its document";
}

// ---- Refused data ----

TYPED_TEST(EditorContractTest, RefusedDataSaysWhyAndLeavesANewDocumentThatGoesBackAsANewItem) {
    const std::string item = this->Sample(2);
    const std::string damaged = item.substr(0, item.size() / 2);
    this->dialogs.AnswerMessage(MsgResult::OK);
    this->HostOpens(damaged, "X3", 26, false);
    EXPECT_TRUE(this->dialogs.Calls().empty()) << "the host's call returned before the message";
    this->Applied();
    ASSERT_EQ(this->dialogs.Calls().size(), 1u);
    const plat::MessageRequest& message = this->LastMessage();
    const QString first = QStringLiteral("Unable to open file. Invalid file format. ");
    EXPECT_TRUE(message.text.startsWith(first)) << message.text.toStdString();
    EXPECT_GT(message.text.size(), first.size() + 1) << "the reason, as a second sentence";
    EXPECT_EQ(message.title, "Open");
    EXPECT_EQ(message.icon, plat::MsgIcon::Critical);
    const plat::AddInLoadResult& load = this->Contract().LastLoad();
    EXPECT_FALSE(load.Loaded);
    ASSERT_FALSE(load.Reason.empty());
    EXPECT_TRUE(message.text.contains(QString::fromStdString(load.Reason).mid(1))) << load.Reason;

    EXPECT_EQ(this->Contract().ItemName(), "") << "not linked to the item it could not read";
    EXPECT_FALSE(this->driver->UpdateCommand()->isEnabled());
    EXPECT_FALSE(this->Contract().HasUnsentChanges());
    this->Edit();
    ASSERT_EQ(this->Contract().Send(), SendResult::Sent);
    EXPECT_EQ(this->LastUpdate(), this->UpdateOf("")) << "a new item, not X3";
}

// The document only says why it refused the data; the editor shows it, once.
TYPED_TEST(EditorContractTest, EachRefusalIsOneMessageWithTheWholeText) {
    for (const auto& [damaged, text] : TypeParam::Refusals()) {
        SCOPED_TRACE(text);
        this->dialogs.AnswerMessage(MsgResult::OK);
        const size_t before = this->dialogs.Calls().size();
        this->HostOpens(damaged, "X4");
        ASSERT_EQ(this->dialogs.Calls().size(), before + 1);
        EXPECT_EQ(this->LastMessage().text.toStdString(), text);
        EXPECT_EQ(this->LastMessage().title, "Open");
        EXPECT_EQ(this->LastMessage().icon, plat::MsgIcon::Critical);
        EXPECT_FALSE(this->Contract().LastLoad().Loaded);
        EXPECT_EQ(this->Contract().ItemName(), "");
    }
}

TYPED_TEST(EditorContractTest, RefusedDataDuringADialogIsReportedOnceTheDialogHasClosed) {
    this->dialogs.AnswerMessage(MsgResult::OK);
    size_t messagesWhileOpen = 99;
    this->WithDialogOpen([&] {
        this->HostOpens("this is none of our data", "X9", 26, false);
        QTest::qWait(100);
        messagesWhileOpen = this->dialogs.Calls().size();
    });
    this->Applied();
    EXPECT_EQ(messagesWhileOpen, 0u);
    EXPECT_EQ(this->dialogs.Calls().size(), 1u);
    EXPECT_EQ(this->Contract().ItemName(), "");
}

// ---- Sending back and ending ----

TYPED_TEST(EditorContractTest, FileUpdateSendsInTheLinksOrderAndLeavesNoUnsentChanges) {
    this->HostOpens(this->Sample(1), "X4");
    this->Edit();
    const std::string edited = this->Data();
    this->driver->UpdateCommand()->trigger();
    EXPECT_EQ(this->host.journal, (std::vector<std::string>{
                                      "Create Orvanel.cLink",
                                      std::string("Call CheckVersion ") + TypeParam::kVersion,
                                      "Put SenderName " + plat::Variant(TypeParam::kName).Describe(),
                                      "Put FileString",
                                      "Put MetafileString",
                                      this->UpdateOf("X4"),
                                  }));
    EXPECT_EQ(this->host.values["FileString"], edited);
    storage::cMetaFile picture;
    picture.LoadFromString(this->host.values["MetafileString"]);
    EXPECT_NE(picture.hMF, 0u);
    EXPECT_GT(picture.Width, 0);
    picture.Delete();
    EXPECT_TRUE(this->Window().isVisible()) << "Update does not close the editor";
    EXPECT_EQ(this->ended, 0);
    EXPECT_FALSE(this->Contract().HasUnsentChanges());
}

TYPED_TEST(EditorContractTest, TheCloseBoxSendsWithoutAQuestionAndEnds) {
    this->HostOpens(this->Sample(1), "X5");
    this->Edit();
    const std::string edited = this->Data();
    EXPECT_TRUE(this->Window().close());
    EXPECT_EQ(this->LastUpdate(), this->UpdateOf("X5"));
    EXPECT_EQ(this->host.values["FileString"], edited);
    EXPECT_FALSE(this->Window().isVisible());
    EXPECT_EQ(this->ended, 1);
    EXPECT_TRUE(this->dialogs.Calls().empty());
}

TYPED_TEST(EditorContractTest, CloseAsksThenSendsOnYesEndsOnNoAndKeepsEditingOnCancel) {
    const struct {
        MsgResult answer;
        int sends;
        int ends;
    } kCases[] = {
        {MsgResult::Yes, 1, 1},
        {MsgResult::No, 0, 1},
        {MsgResult::Cancel, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(int(c.answer));
        this->Fresh();
        this->HostOpens(this->Sample(1), "X6");
        this->Edit();
        this->dialogs.AnswerMessage(c.answer);
        this->driver->CloseCommand()->trigger();
        const plat::MessageRequest& asked = this->LastMessage();
        EXPECT_EQ(asked.text, "Do you want to update project?");
        EXPECT_EQ(asked.title, "Close");
        EXPECT_EQ(asked.buttons, plat::MsgButtons::YesNoCancel);
        EXPECT_EQ(asked.icon, plat::MsgIcon::Exclamation);
        EXPECT_EQ(this->host.Updates(), c.sends);
        EXPECT_EQ(this->ended, c.ends);
        EXPECT_EQ(this->Window().isVisible(), c.ends == 0);
        EXPECT_EQ(this->Contract().HasUnsentChanges(), c.answer != MsgResult::Yes);
    }
}

TYPED_TEST(EditorContractTest, AFailedSendSaysHowToRecoverAndOnlyNoEndsTheEditorMeanwhile) {
    const struct {
        const char* item;
        const char* advice;
    } kCases[] = {
        {"X8", "then choose Close or File > Update in this window; it arrives as a new item on the page shown, "
               "and later sends replace that item."},
        {"", "then choose Close in this window (File > Update is disabled for a new item)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.item);
        this->Fresh();
        this->HostOpens(*c.item ? this->Sample(1) : std::string(), c.item);
        this->Edit();
        const std::string edited = this->Data();
        this->host.unreachable = true;

        this->dialogs.AnswerMessage(MsgResult::OK);
        EXPECT_EQ(this->Contract().Send(), SendResult::Failed);
        const plat::MessageRequest& told = this->LastMessage();
        const QString noun = QString::fromLatin1(TypeParam::kNoun);
        EXPECT_TRUE(told.text.startsWith(QStringLiteral("The %1 could not be sent to Orvanel.").arg(noun)))
            << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QStringLiteral("start Orvanel again with the project")));
        EXPECT_TRUE(told.text.contains(QString::fromLatin1(c.advice))) << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QStringLiteral("copy"), Qt::CaseInsensitive));
        EXPECT_EQ(told.title, TypeParam::kCaption);

        // Neither Close answered Yes nor the close box, however often, ends it now.
        this->dialogs.AnswerMessage(MsgResult::Yes).AnswerMessage(MsgResult::OK);
        this->driver->CloseCommand()->trigger();
        for (int i = 0; i < 2; ++i) {
            this->dialogs.AnswerMessage(MsgResult::OK);
            EXPECT_FALSE(this->Window().close());
        }
        EXPECT_EQ(this->ended, 0);
        EXPECT_TRUE(this->Window().isVisible());
        EXPECT_EQ(this->Data(), edited);
        EXPECT_EQ(this->host.Updates(), 0);

        // The host is back: Close answered Yes sends the edit where it belongs, and ends.
        this->host.unreachable = false;
        this->dialogs.AnswerMessage(MsgResult::Yes);
        this->driver->CloseCommand()->trigger();
        EXPECT_EQ(this->LastUpdate(), this->UpdateOf(c.item));
        EXPECT_EQ(this->host.values["FileString"], edited);
        EXPECT_EQ(this->ended, 1);
    }
    // Answered No, Close ends it without sending.
    this->Fresh();
    this->HostOpens(this->Sample(1), "X8");
    this->Edit();
    this->host.unreachable = true;
    this->dialogs.AnswerMessage(MsgResult::OK);
    EXPECT_FALSE(this->Window().close());
    this->dialogs.AnswerMessage(MsgResult::No);
    this->driver->CloseCommand()->trigger();
    EXPECT_EQ(this->ended, 1);
}

TYPED_TEST(EditorContractTest, AnEmptiedDocumentIsNeverSentAndEnds) {
    if constexpr (!TypeParam::kCanBeEmptied) {
        GTEST_SKIP() << "this document is never empty";
    } else {
        this->HostOpens(this->Sample(2), "X10");
        this->driver->Empty();
        EXPECT_TRUE(this->Contract().HasUnsentChanges());
        EXPECT_EQ(this->Contract().Send(), SendResult::NothingToSend);
        this->dialogs.AnswerMessage(MsgResult::Yes);
        this->driver->CloseCommand()->trigger();
        EXPECT_TRUE(this->host.journal.empty());
        EXPECT_EQ(this->ended, 1) << "Yes with nothing to send still ends";
    }
}

TYPED_TEST(EditorContractTest, StandAloneThereIsNobodyToSendToAndClosingEnds) {
    this->Contract().OpenStandAlone();
    EXPECT_FALSE(this->driver->UpdateCommand()->isEnabled()) << "nobody to update";
    this->Edit();
    EXPECT_EQ(this->Contract().Send(), SendResult::NothingToSend);
    EXPECT_TRUE(this->Window().close());
    EXPECT_EQ(this->ended, 1);
    EXPECT_TRUE(this->host.journal.empty());
    EXPECT_TRUE(this->dialogs.Calls().empty());
}

// ---- A host Update never throws away unsent changes ----

TYPED_TEST(EditorContractTest, TheItemBeingEditedOpenedAgainKeepsTheUnsentChanges) {
    const std::string item = this->Sample(1);
    this->HostOpens(item, "X11");
    this->Edit();
    const std::string edited = this->Data();
    this->Window().showMinimized();
    this->HostOpens(item, "X11");  // no question: the dialog script fails on one
    EXPECT_EQ(this->Data(), edited);
    EXPECT_TRUE(this->Contract().HasUnsentChanges());
    EXPECT_TRUE(this->Window().isVisible());
    EXPECT_FALSE(this->Window().isMinimized()) << "brought to the front";
    EXPECT_TRUE(this->host.journal.empty());

    // Once sent, the item holds the sent data: opened with it, later changes stay too.
    this->driver->UpdateCommand()->trigger();
    const std::string sent = this->host.values["FileString"];
    this->Edit();
    const std::string later = this->Data();
    this->HostOpens(sent, "X11");
    EXPECT_EQ(this->Data(), later);
}

TYPED_TEST(EditorContractTest, AnotherItemOrANewOneAsksFirstAboutTheUnsentChanges) {
    struct Kind {
        const char* what;
        bool newItem;
        const char* name;
    };
    const Kind kKinds[] = {
        {"another item", false, "X21"},
        {"the same name with other data", false, "X20"},
        {"a new item", true, ""},
    };
    for (const Kind& kind : kKinds) {
        for (const MsgResult answer : {MsgResult::Yes, MsgResult::No, MsgResult::Cancel}) {
            SCOPED_TRACE(std::string(kind.what) + " answered " + std::to_string(int(answer)));
            this->Fresh();
            const std::string other = kind.newItem ? std::string() : this->Sample(3);
            this->HostOpens(this->Sample(1), "X20");
            this->Edit();
            const std::string edited = this->Data();

            const size_t before = this->dialogs.Calls().size();
            this->dialogs.AnswerMessage(answer);
            this->HostOpens(other, kind.name);
            ASSERT_EQ(this->dialogs.Calls().size(), before + 1);
            const plat::MessageRequest& asked = this->LastMessage();
            EXPECT_EQ(asked.text, "Do you want to update project?");
            EXPECT_EQ(asked.buttons, plat::MsgButtons::YesNoCancel);
            EXPECT_EQ(asked.title, TypeParam::kCaption);

            if (answer == MsgResult::Yes) {
                EXPECT_EQ(this->LastUpdate(), this->UpdateOf("X20")) << "sent where the changes came from";
                EXPECT_EQ(this->host.values["FileString"], edited);
            } else {
                EXPECT_TRUE(this->host.journal.empty());
            }
            if (answer == MsgResult::Cancel) {
                EXPECT_EQ(this->Data(), edited) << "the host's request is left unread";
                EXPECT_EQ(this->Contract().ItemName(), "X20");
                EXPECT_TRUE(this->Contract().HasUnsentChanges());
            } else {
                EXPECT_EQ(this->Contract().ItemName(), kind.name);
                EXPECT_FALSE(this->Contract().HasUnsentChanges());
                if (!kind.newItem) {
                    EXPECT_EQ(this->Data(), other);
                }
                EXPECT_EQ(this->driver->UpdateCommand()->isEnabled(), !kind.newItem);
            }
            EXPECT_EQ(this->ended, 0);
        }
    }
}

// Another project's item of the same name and data, handed out while the editor holds changes:
// it is another hand-out, so the editor asks, and its changes go back with the token they came
// with, to their own item; the item read next is sent with its own.
TYPED_TEST(EditorContractTest, ChangesGoBackWithTheTokenOfTheHandOutTheyCameFrom) {
    const auto updateOf = [](const std::string& name, const std::string& handOut) {
        return "Call Update " + plat::Variant(name).Describe() + " " + plat::Variant(handOut).Describe();
    };
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::Cancel}) {
        SCOPED_TRACE(int(answer));
        this->Fresh();
        const std::string data = this->Sample(1);
        this->HostOpens(data, "X40", 26, true, "run-1");
        this->Edit();
        const std::string edited = this->Data();
        const size_t before = this->dialogs.Calls().size();
        this->dialogs.AnswerMessage(answer);
        this->HostOpens(data, "X40", 26, true, "run-2");
        ASSERT_EQ(this->dialogs.Calls().size(), before + 1) << "no question for another hand-out";
        if (answer == MsgResult::Yes) {
            EXPECT_EQ(this->LastUpdate(), updateOf("X40", "run-1"));
            EXPECT_EQ(this->host.values["FileString"], edited);
        }
        // The next send: the item read since, or the kept changes still to their own item.
        this->Edit();
        EXPECT_EQ(this->Contract().Send(), SendResult::Sent);
        EXPECT_EQ(this->LastUpdate(), updateOf("X40", answer == MsgResult::Yes ? "run-2" : "run-1"));
    }
}

TYPED_TEST(EditorContractTest, WithoutUnsentChangesAnotherItemReplacesTheDocumentWithoutAQuestion) {
    const std::string other = this->Sample(3);
    this->HostOpens(this->Sample(1), "X30");
    this->HostOpens(other, "X31");
    EXPECT_EQ(this->Data(), other);
    EXPECT_EQ(this->Contract().ItemName(), "X31");
    EXPECT_TRUE(this->dialogs.Calls().empty());
}

TYPED_TEST(EditorContractTest, AnUpdateHeldDuringADialogKeepsTheChangesOrAsksOnceTheDialogHasClosed) {
    const std::string other = this->Sample(3);
    const std::string item = this->Sample(1);
    this->HostOpens(item, "X40");
    this->Edit();
    const std::string edited = this->Data();

    // The same item: no question, the changes stay.
    this->WithDialogOpen([&] { this->HostOpens(item, "X40", 26, false); });
    this->Applied();
    EXPECT_TRUE(this->dialogs.Calls().empty());
    EXPECT_EQ(this->Data(), edited);

    // Another item: the question once the box has closed; Cancel keeps the changes.
    size_t messagesWhileOpen = 99;
    this->dialogs.AnswerMessage(MsgResult::Cancel);
    this->WithDialogOpen([&] {
        this->HostOpens(other, "X41", 26, false);
        QTest::qWait(100);
        messagesWhileOpen = this->dialogs.Calls().size();
    });
    this->Applied();
    EXPECT_EQ(messagesWhileOpen, 0u);
    ASSERT_EQ(this->dialogs.Calls().size(), 1u);
    EXPECT_EQ(this->LastMessage().text, "Do you want to update project?");
    EXPECT_EQ(this->Data(), edited);
    EXPECT_EQ(this->Contract().ItemName(), "X40");
}

}  // namespace
}  // namespace addins::test
