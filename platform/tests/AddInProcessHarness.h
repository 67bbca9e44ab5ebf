// For the tests that run an add-in program across processes (with the host in the test
// program): a private runtime directory and link registry naming the real add-in, its
// automated user's log, the add-in list, and helpers to reach the add-in's link and read its
// log. The test program links the host and starts it itself; this part knows nothing of it.
#pragma once

#include "platform/automation/Automation.h"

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
#include <memory>
#include <string>
#include <vector>

namespace plat::test {

// Runs the event loop until the condition holds; false when the time ran out.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 15000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const auto& line : lines)
        if (line == wanted) return true;
    return false;
}

inline bool AnyStartsWith(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& line : lines)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

inline std::string BytesOf(const Variant& v) { return v.ToBytes().value_or("?"); }

struct AddInUnderTest {
    std::string progId;       // "OvTessik1.cLink"
    std::string program;      // the add-in program's path
    std::string logVariable;  // "ORV_TESSIK_TEST_LOG"
    std::string addInLine;    // its line of the add-in list: "Tessik,OvTessik1,Figure,5"
};

class AddInProcessTest : public ::testing::Test {
protected:
    explicit AddInProcessTest(AddInUnderTest addIn) : addIn_(std::move(addIn)) {}

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path().toStdString();
        log_ = root_ + "/addin.log";
        const std::string run = root_ + "/run";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(run)));
        QFile::setPermissions(QString::fromStdString(run),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ::setenv(kRuntimeDirVariable, run.c_str(), 1);
        ::setenv(kRegistryVariable, (root_ + "/automation.reg").c_str(), 1);
        ::setenv(addIn_.logVariable.c_str(), log_.c_str(), 1);
        Write(root_ + "/automation.reg", addIn_.progId + "=" + addIn_.program + "\n");
        Write(root_ + "/addin.ini", addIn_.addInLine + "\n");
    }
    // Ends the add-in through its link; the test's own TearDown then stops the host.
    void TearDown() override {
        try {
            CreateObject(addIn_.progId, {.launch = false})->Call("ShutDown");
        } catch (const AutomationError&) {
        }
        EXPECT_TRUE(WaitUntil([this] { return AddInEnded(); }, 5000)) << "the add-in did not end on ShutDown";
        ::unsetenv(addIn_.logVariable.c_str());
        ::unsetenv(kRegistryVariable);
        ::unsetenv(kRuntimeDirVariable);
    }

    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    std::string AddInListPath() const { return root_ + "/addin.ini"; }
    std::unique_ptr<Dispatch> AddIn() { return CreateObject(addIn_.progId, {.launch = false}); }
    std::string State() { return BytesOf(AddIn()->Call("TestState")); }
    bool StateHas(const std::string& part) {
        try {
            return State().find(part) != std::string::npos;
        } catch (const AutomationError&) {
            return false;
        }
    }
    bool AddInEnded() const { return !IsServerListening(addIn_.progId); }
    std::vector<std::string> Log() const { return ReadLines(log_); }

    // The program started by hand with no arguments: its automated user logs the one message
    // it shows (LogLine), and it ends normally without serving the link.
    void ExpectStartByHandEnds(const std::string& LogLine) {
        QProcess program;
        program.start(QString::fromStdString(addIn_.program), {});
        ASSERT_TRUE(program.waitForFinished(15000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(Log(), std::vector<std::string>{LogLine});
    }

    // The program started with "/debug": its editor shows (the automated user logs StartedLine)
    // and nobody can reach it over the link.
    void ExpectStandAloneStart(const std::string& StartedLine) {
        QProcess program;
        program.start(QString::fromStdString(addIn_.program), {QStringLiteral("/debug")});
        ASSERT_TRUE(program.waitForStarted(5000));
        EXPECT_TRUE(WaitUntil([&] { return !Log().empty(); }));
        EXPECT_EQ(Log(), std::vector<std::string>{StartedLine});
        EXPECT_FALSE(IsServerListening(addIn_.progId)) << "nobody can reach a stand-alone editor";
        program.kill();
        program.waitForFinished(5000);
    }

    AddInUnderTest addIn_;
    QTemporaryDir dir_;
    std::string root_, log_;
};

}  // namespace plat::test
