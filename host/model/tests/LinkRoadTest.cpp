// The road of one edit across real processes: this test program is the host (it serves
// "Orvanel.cLink" with the host's link object) and the stand-in add-in plays the equation
// add-in, registered in a private registry under its ProgID.
#include "host/model/tests/ModelFixture.h"
#include "host/model/cAddIn.h"
#include "host/model/cLink.h"

#include "platform/automation/Automation.h"
#include "platform/qt/DialogsTesting.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace host::test {
namespace {

// A missing log file gives an empty vector, because getline fails at once.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs events until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    // Each pass runs the event loop for about 5 ms, so calls arriving from the add-in get served.
    // A condition that already holds returns true before the deadline is checked.
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The text of every message box the script recorded, in the order they were shown.
std::vector<std::string> Messages(const plat::ScriptedDialogs& dialogs) {
    std::vector<std::string> out;
    for (const auto& call : dialogs.Calls()) out.push_back(call.message.text.toStdString());
    return out;
}

class LinkRoadTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        root_ = dir.path().toStdString();
        log_ = root_ + "/standin.log";
        ::setenv(plat::kRuntimeDirVariable, (root_ + "/run").c_str(), 1);
        ::setenv(plat::kRegistryVariable, (root_ + "/automation.reg").c_str(), 1);
        ::setenv("ORV_STANDIN_LOG", log_.c_str(), 1);
        ::setenv("ORV_STANDIN_PROGID", "OvSumbrel1.cLink", 1);
        ::setenv("ORV_STANDIN_NAME", "Sumbrel", 1);
        ::unsetenv("ORV_STANDIN_MODE");
        ::unsetenv("ORV_STANDIN_AUTO_SENDBACK");
        ::unsetenv("ORV_STANDIN_UPDATE_STALL_MS");
        const std::string standin = ORV_STANDIN_PATH;
        WriteFile(root_ + "/automation.reg", "OvSumbrel1.cLink=" + standin + "\nOvCrash1.cLink=" + standin +
                                                 "\nOvMute1.cLink=" + standin + "\n");
        WriteFile(root_ + "/addin.ini",
                  "Sumbrel,OvSumbrel1,Equation,3\nCrash,OvCrash1,Crash,1\nMute,OvMute1,Mute,1\n"
                  "Missing,OvMissing1,Missing,1\n");
        // The add-in list creates its links through factory_, whose 1500 ms launch timeout is what
        // the mute case waits out.
        addIns_ = std::make_unique<cAddIn>(root_ + "/addin.ini", factory_);
        // Serving the host's link object is what lets the add-in's send-back calls reach addIns_
        // while a test waits.
        ServeLink(server_, addIns_.get());
    }
    void TearDown() override {
        try {
            plat::CreateObject("OvSumbrel1.cLink", {.launch = false})->Call("ShutDown");
        } catch (const plat::AutomationError&) {
        }
        server_.Close();
        addIns_.reset();
        ModelTest::TearDown();
    }

    // The add-in's File > Update: it sends its document back to the host, which serves the
    // call while this one waits. The data, when given, replaces the add-in's data string.
    bool AddInSendsBack(const std::string& data) {
        auto addIn = plat::CreateObject("OvSumbrel1.cLink", {.launch = false});
        const plat::Variant sent = addIn->Call("TestSendBack", {data});
        // Only an exact true counts as success; the unarmed test expects false when the add-in
        // holds no document.
        return sent == plat::Variant(true);
    }

    bool Open(const std::string& type, const std::string& name, std::string data = {}) {
        return addIns_->OpenAddIn(type, name, data);
    }

    std::string root_, log_;
    plat::LinkObjectFactory factory_{plat::CreateOptions{.launchTimeout = std::chrono::milliseconds(1500)}};
    std::unique_ptr<cAddIn> addIns_;
    plat::AutomationServer server_;
};

TEST_F(LinkRoadTest, AnEditTravelsToTheAddInAndBack) {
    plat::ScopedDialogScript dialogs;  // no message expected
    cProject& project = MakeProject();
    CurrentPage->CurrentX = 40;
    CurrentPage->CurrentY = 70;
    ASSERT_TRUE(Open("Sumbrel", ""));
    EXPECT_EQ(ReadLines(log_), (std::vector<std::string>{
                                   "Serving OvSumbrel1.cLink",
                                   "Call CheckVersion i16:1097",
                                   "Put SenderName bytes:\"Orvanel\"",
                                   "Put FileString bytes:\"\"",
                                   "Call SetScale f32:26 f32:26",
                                   "Call Update bytes:\"\"",
                                   "Update accepted",
                               }));

    // A new item: on the current page at the insert point, on top, selected, sized from the
    // picture the add-in recorded.
    AddBox(*CurrentPage, 300, 300, 10, 10);
    // The insert point and the changed flag are reset after AddBox, so the checks below see only
    // the send-back's effect.
    CurrentPage->CurrentX = 40;
    CurrentPage->CurrentY = 70;
    project.IsUpdated = false;
    // The data carries an embedded NUL, built with length 4, so the check proves bytes travel
    // unchanged both ways.
    ASSERT_TRUE(AddInSendsBack(std::string("new\0", 4)));
    ASSERT_EQ(CurrentPage->Items.size(), 2u);
    // The new item is expected at index 0, ahead of the box added before it.
    cItem* item = CurrentPage->Items[0].get();
    EXPECT_EQ(item->ItemType, "Sumbrel");
    EXPECT_EQ(item->ItemData, std::string("new\0", 4));
    EXPECT_EQ(item->Left, 40);
    EXPECT_EQ(item->Top, 70);
    EXPECT_GT(item->Picture().Width, 0);
    EXPECT_EQ(item->Width, item->Picture().Width);
    EXPECT_EQ(item->Height, item->Picture().Height);
    EXPECT_EQ(CurrentPage->SelectedItems, std::vector<cItem*>{item});
    EXPECT_TRUE(project.IsUpdated);

    // Editing it: the add-in gets its data and name; each send-back replaces that item. This
    // add-in takes the name alone: the hand-out's token it refuses, and it gets the name again.
    std::ofstream(log_, std::ios::trunc).close();
    ASSERT_TRUE(Open("Sumbrel", item->ItemName, item->ItemData));
    ASSERT_FALSE(addIns_->Origins().empty());
    EXPECT_EQ(ReadLines(log_), (std::vector<std::string>{
                                   "Call CheckVersion i16:1097",
                                   "Put SenderName bytes:\"Orvanel\"",
                                   "Put FileString bytes:\"new\\x00\"",
                                   "Call SetScale f32:26 f32:26",
                                   "Call Update bytes:\"" + item->ItemName + "\" " +
                                       plat::Variant(addIns_->Origins().back().HandOut).Describe(),
                                   "Call Update bytes:\"" + item->ItemName + "\"",
                                   "Update accepted",
                               }));
    // Each send-back updates the same item in place: the count stays 2, and the pointer taken
    // earlier still sees the new data.
    for (const char* data : {"edit1", "edit2"}) {
        project.IsUpdated = false;
        ASSERT_TRUE(AddInSendsBack(data));
        ASSERT_EQ(CurrentPage->Items.size(), 2u) << data;
        EXPECT_EQ(item->ItemData, data);
        EXPECT_TRUE(project.IsUpdated) << data;
    }
}

TEST_F(LinkRoadTest, ASendBackAfterASwitchOfProjectsReachesTheItemItWasOpenedFrom) {
    plat::ScopedDialogScript dialogs;
    cProject& first = MakeProject("First");
    cItem* edited = AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "mine");
    ASSERT_TRUE(Open("Sumbrel", edited->ItemName, edited->ItemData));

    cProject& second = MakeProject("Second");
    cItem* namesake = AddBox(*CurrentPage, 10, 10, 20, 20, plat::Rgb(0, 0, 255), "Sumbrel", "theirs");
    // Both projects number their items from their own counters, so the first item in each gets the
    // same name.
    ASSERT_EQ(namesake->ItemName, edited->ItemName);
    first.IsUpdated = second.IsUpdated = false;

    // "Second" is now current, yet the edit must land in the item of the project it was opened
    // from, and only that project is marked changed.
    ASSERT_TRUE(AddInSendsBack("edited"));
    EXPECT_EQ(edited->ItemData, "edited");
    EXPECT_EQ(namesake->ItemData, "theirs");
    EXPECT_TRUE(first.IsUpdated);
    EXPECT_FALSE(second.IsUpdated);
}

TEST_F(LinkRoadTest, AnAddInThatCannotBeOpenedIsReportedAndTheHostGoesOn) {
    MakeProject();
    plat::ScopedDialogScript dialogs;
    // One OK for each of the four failure messages expected below.
    for (int i = 0; i < 4; ++i) dialogs.AnswerMessage(plat::MsgResult::OK);
    // "Nothing" is not in the add-in list at all, which gives the "find" message rather than the
    // "open" one.
    EXPECT_FALSE(Open("Nothing", ""));
    EXPECT_FALSE(Open("Missing", ""));  // listed, but not registered
    ::setenv("ORV_STANDIN_MODE", "crash", 1);
    EXPECT_FALSE(Open("Crash", ""));  // dies at once
    ::setenv("ORV_STANDIN_MODE", "mute", 1);
    EXPECT_FALSE(Open("Mute", ""));  // never listens within the launch timeout
    EXPECT_EQ(Messages(dialogs), (std::vector<std::string>{
                                     "Unable to find add on: Nothing",
                                     "Unable to open add-in: Missing",
                                     "Unable to open add-in: Crash",
                                     "Unable to open add-in: Mute",
                                 }));
    ::unsetenv("ORV_STANDIN_MODE");
    // After four failures the host still opens the listed add-in and accepts its send-back.
    ASSERT_TRUE(Open("Sumbrel", ""));
    ASSERT_TRUE(AddInSendsBack("after"));
    ASSERT_EQ(CurrentPage->Items.size(), 1u);
    EXPECT_EQ(CurrentPage->Items[0]->ItemData, "after");
}

// The user's answer to "... is not responding", given at once and counted.
class StopWaitingAtOnce : public plat::SlowCallHandler {
public:
    // Installs itself for the test's lifetime and restores the earlier handler when destroyed.
    StopWaitingAtOnce() : previous_(plat::SetSlowCallHandler(this)) {}
    ~StopWaitingAtOnce() override { plat::SetSlowCallHandler(previous_); }
    std::chrono::milliseconds BusyDelay() const override { return std::chrono::milliseconds(20); }
    std::chrono::milliseconds PromptDelay() const override { return std::chrono::milliseconds(200); }
    // Every prompt is recorded by member name and answered "stop waiting" without delay.
    Choice AskWhetherToWait(plat::SlowCall& call) override {
        asked.push_back(call.Member());
        return Choice::StopWaiting;
    }
    std::vector<std::string> asked;

private:
    plat::SlowCallHandler* previous_;
};

TEST_F(LinkRoadTest, StoppingTheWaitForASilentAddInFailsTheEditAndTheHostGoesOn) {
    cProject& project = MakeProject();
    plat::ScopedDialogScript dialogs;
    dialogs.AnswerMessage(plat::MsgResult::OK);
    StopWaitingAtOnce user;
    ::setenv("ORV_STANDIN_UPDATE_STALL_MS", "3000", 1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Open("Sumbrel", ""));
    EXPECT_LT(clock.elapsed(), 2500) << "the host waited for the add-in's answer";
    EXPECT_EQ(user.asked, std::vector<std::string>{"Update"});
    EXPECT_EQ(Messages(dialogs), std::vector<std::string>{"Unable to open add-in: Sumbrel"});
    // A failed edit must leave the page empty and the changed flag clear.
    EXPECT_TRUE(CurrentPage->Items.empty());
    EXPECT_FALSE(project.IsUpdated);
}

TEST_F(LinkRoadTest, ASendBackOnTheAddInsOwnIsServedBetweenEvents) {
    plat::ScopedDialogScript dialogs;
    cProject& project = MakeProject();
    ::setenv("ORV_STANDIN_AUTO_SENDBACK", "1", 1);
    ASSERT_TRUE(Open("Sumbrel", "", "seed"));
    EXPECT_TRUE(WaitUntil([&] { return CurrentPage->Items.size() == 1; }));
    ASSERT_EQ(CurrentPage->Items.size(), 1u);
    EXPECT_EQ(CurrentPage->Items[0]->ItemData, "seed");
    EXPECT_TRUE(project.IsUpdated);
}

TEST_F(LinkRoadTest, AnUnarmedAddInIgnoresUpdate) {
    plat::ScopedDialogScript dialogs;
    MakeProject();
    auto addIn = plat::CreateObject("OvSumbrel1.cLink");
    addIn->Call("CheckVersion", {int16_t(1096)});
    addIn->Put("SenderName", "Orvanel");
    addIn->Put("FileString", "data");
    addIn->Call("Update", {"S1"});
    const auto lines = ReadLines(log_);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Update ignored");
    EXPECT_FALSE(AddInSendsBack("x")) << "no document, nothing to send";
    EXPECT_TRUE(CurrentPage->Items.empty());
}

}  // namespace
}  // namespace host::test
