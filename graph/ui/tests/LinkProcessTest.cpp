// The graph add-in across real processes: this test program runs the host (its start-up,
// forms, add-in manager and link, in a private runtime directory with its own link registry)
// and the real `curvane` program is started by the host's insert road. The person at the
// add-in's keyboard is the program's automated user (ORV_CURVANE_TEST_LOG): the test clicks
// through its test members and reads its log.
#include "Automation.h"
#include "EnhMetaFile.h"
#include "cItem.h"
#include "cPage.h"
#include "cProject.h"
#include "fMDI.h"
#include "mMain.h"
#include "mStartup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace graph::test {
namespace {

constexpr const char* kProgId = "OvCurvane1.cLink";

bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 15000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const auto& line : lines)
        if (line == wanted) return true;
    return false;
}

std::string BytesOf(const plat::Variant& v) { return v.ToBytes().value_or("?"); }

class CurvaneProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path().toStdString();
        log_ = root_ + "/curvane.log";
        const std::string run = root_ + "/run";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(run)));
        QFile::setPermissions(QString::fromStdString(run),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ::setenv(plat::kRuntimeDirVariable, run.c_str(), 1);
        ::setenv(plat::kRegistryVariable, (root_ + "/automation.reg").c_str(), 1);
        ::setenv("ORV_CURVANE_TEST_LOG", log_.c_str(), 1);
        Write(root_ + "/automation.reg", std::string(kProgId) + "=" + CURVANE_PATH + "\n");
        Write(root_ + "/addin.ini", "Curvane1,OvCurvane1,Graph,4\n");
    }
    void TearDown() override {
        try {
            plat::CreateObject(kProgId, {.launch = false})->Call("ShutDown");
        } catch (const plat::AutomationError&) {
        }
        EXPECT_TRUE(WaitUntil([] { return !plat::IsServerListening(kProgId); }, 5000))
            << "the add-in did not end on ShutDown";
        if (hostStarted_) host::ShutDown();
        ::unsetenv("ORV_CURVANE_TEST_LOG");
        ::unsetenv(plat::kRegistryVariable);
        ::unsetenv(plat::kRuntimeDirVariable);
    }

    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // The host as the program starts it, without a splash and with hidden windows, serving
    // its link; a new project with one page is current.
    void StartHost() {
        host::StartOptions options;
        options.SplashMilliseconds = 0;
        options.InstallClipboard = false;
        options.ShowWindows = false;
        options.AddInListPath = root_ + "/addin.ini";
        ASSERT_EQ(host::StartUp("", options), host::StartResult::Running);
        hostStarted_ = true;
        ASSERT_NE(host::CurrentPage, nullptr);
    }

    std::unique_ptr<plat::Dispatch> AddIn() { return plat::CreateObject(kProgId, {.launch = false}); }
    std::string State() { return BytesOf(AddIn()->Call("TestState")); }
    bool StateHas(const std::string& part) {
        try {
            return State().find(part) != std::string::npos;
        } catch (const plat::AutomationError&) {
            return false;
        }
    }
    bool AddInEnded() { return !plat::IsServerListening(kProgId); }

    QTemporaryDir dir_;
    std::string root_, log_;
    bool hostStarted_ = false;
};

TEST_F(CurvaneProcessTest, ANewGraphIsInsertedSentBackAndOpenedAgainWithTheSameData) {
    StartHost();
    host::CurrentPage->CurrentX = 40;
    host::CurrentPage->CurrentY = 70;
    host::MainForm()->InsertAddIn("Curvane1");
    ASSERT_TRUE(plat::IsServerListening(kProgId)) << "the host started the add-in";
    EXPECT_EQ(State().substr(0, 9), "visible=1");
    const std::string opened = "visible=1 caption=Graph scale=26 sets=Inequalities,Equations,Points "
                               "current=Equations items=0 update=0 item= sender=Orvanel";
    EXPECT_TRUE(WaitUntil([&] { return State() == opened; })) << State();

    // A fourth set from the tab popup; then File > Close answered Yes (File > Update is
    // disabled for a new item).
    AddIn()->Call("TestCommand", {"mnuAddPointSet"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("sets=Inequalities,Equations,Points,Points4 current=Points4"); }));
    AddIn()->Call("TestAnswer", {"Yes"});
    AddIn()->Call("TestClose", {"menu"});
    ASSERT_TRUE(WaitUntil([] { return host::CurrentPage->Items.size() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return AddInEnded(); })) << "Close answered Yes ends the add-in";
    EXPECT_TRUE(Contains(ReadLines(log_), "Message Close|Do you want to update project?"));

    host::cItem& item = *host::CurrentPage->Items[0];
    EXPECT_EQ(item.ItemType, "Curvane1");
    EXPECT_EQ(item.Left, 40);
    EXPECT_EQ(item.Top, 70);
    // The graph's data string: its head, and the new graph's 578 bytes (string form) with the
    // new set's class name (10) and record (44, its name one longer than "Points"), the current
    // set's name two shorter than "Equations".
    EXPECT_EQ(item.ItemData.substr(0, 8), std::string("\x14\x05\x64\x00\x55\x69\x0F\x00", 8));
    EXPECT_EQ(item.ItemData.size(), 578u + 10 + 44 - 2);

    // The picture: a parseable metafile of the default graph's size.
    const std::optional<plat::EmfHeader> header = plat::GetEnhMetaFileHeader(item.Picture().hMF);
    ASSERT_TRUE(header);
    EXPECT_NEAR(item.Picture().Width, 348, 2);
    EXPECT_NEAR(item.Picture().Height, 348, 2);
    EXPECT_EQ(item.Width, item.Picture().Width);
    EXPECT_TRUE(host::CurrentProject->IsUpdated);

    // Editing the item again: a new add-in process opens the very same data string.
    host::CurrentPage->EditSelectedItem();
    ASSERT_TRUE(plat::IsServerListening(kProgId));
    const std::string reopened = "visible=1 caption=Graph scale=26 sets=Inequalities,Equations,Points,Points4 "
                                 "current=Points4 items=0 update=1 item=" + item.ItemName + " sender=Orvanel";
    EXPECT_TRUE(WaitUntil([&] { return State() == reopened; })) << State();
    EXPECT_EQ(BytesOf(AddIn()->Call("TestData")), item.ItemData);

    // The close box sends without a question and the item is replaced.
    AddIn()->Call("TestCommand", {"mnuAddEquationSet"});
    ASSERT_TRUE(WaitUntil([&] { return StateHas("current=Equations5"); }));
    AddIn()->Call("TestClose", {"box"});
    ASSERT_TRUE(WaitUntil([&] { return item.ItemData.find("Equations5") != std::string::npos; }));
    EXPECT_EQ(host::CurrentPage->Items.size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return AddInEnded(); }));
}

TEST_F(CurvaneProcessTest, AnUnarmedUpdateIsIgnored) {
    auto addIn = plat::CreateObject(kProgId);
    addIn->Call("CheckVersion", {int16_t(1096)});
    addIn->Put("SenderName", "Orvanel");
    addIn->Put("FileString", "");
    addIn->Call("Update", {"G1"});
    EXPECT_TRUE(Contains(ReadLines(log_), "Update ignored"));
    EXPECT_EQ(BytesOf(addIn->Call("TestState")).substr(0, 9), "visible=0");
}

TEST_F(CurvaneProcessTest, SetScaleRoundsHalvesToEven) {
    auto addIn = plat::CreateObject(kProgId);
    for (const auto& [sent, scale] : {std::pair{26.5f, "scale=26 "}, std::pair{27.5f, "scale=28 "}}) {
        addIn->Call("SetScale", {sent, sent});
        EXPECT_NE(BytesOf(addIn->Call("TestState")).find(scale), std::string::npos) << sent;
    }
}

TEST_F(CurvaneProcessTest, WhenTheHostIsGoneTheEditorSaysSoAndKeepsTheGraph) {
    StartHost();
    host::MainForm()->InsertAddIn("Curvane1");
    ASSERT_TRUE(WaitUntil([&] { return StateHas("sender=Orvanel"); }));
    host::ShutDown();
    hostStarted_ = false;
    AddIn()->Call("TestClose", {"box"});
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& line : ReadLines(log_))
            if (line.rfind("Message Graph|The graph could not be sent", 0) == 0) return true;
        return false;
    }));
    EXPECT_TRUE(StateHas("visible=1")) << "the close box did not close the editor";
    AddIn()->Call("ShutDown");
    EXPECT_TRUE(WaitUntil([&] { return AddInEnded(); }, 5000));
}

// ---- Started by hand ----

TEST_F(CurvaneProcessTest, StartedByHandItSaysWhereToOpenItAndEnds) {
    QProcess curvane;
    curvane.start(CURVANE_PATH, {});
    ASSERT_TRUE(curvane.waitForFinished(15000));
    EXPECT_EQ(curvane.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(curvane.exitCode(), 0);
    EXPECT_EQ(ReadLines(log_), std::vector<std::string>{"Message Orvanel Graph|Add-in must be opened from Orvanel"});
}

TEST_F(CurvaneProcessTest, DebugShowsTheDefaultGraph) {
    QProcess curvane;
    curvane.start(CURVANE_PATH, {"/debug"});
    ASSERT_TRUE(curvane.waitForStarted(5000));
    EXPECT_TRUE(WaitUntil([&] { return !ReadLines(log_).empty(); }));
    EXPECT_EQ(ReadLines(log_),
              std::vector<std::string>{"Started visible=1 caption=Graph scale=25 sets=Inequalities,Equations,Points "
                                       "current=Equations items=0 update=1 item= sender="});
    EXPECT_FALSE(plat::IsServerListening(kProgId)) << "nobody can reach a debug editor";
    curvane.kill();
    curvane.waitForFinished(5000);
}

}  // namespace
}  // namespace graph::test
