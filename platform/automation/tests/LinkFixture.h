// What the link's cross-process tests share: a private runtime directory, registry and stand-in
// log per test (so tests run in parallel), waiting with events running, and typed failures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/automation/Automation.h"

namespace plat::testing {

inline constexpr const char* kStandin = "OvStandin1.cLink";

// Runs events until the condition holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline LinkErrc ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const AutomationError& e) {
        return e.Code();
    }
    ADD_FAILURE() << "no error";
    return LinkErrc::ProtocolError;
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Stand-ins still running at the end of a test are shut down.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path().toStdString();
        runtime_ = root_ + "/run";
        log_ = root_ + "/standin.log";
        ::setenv(kRuntimeDirVariable, runtime_.c_str(), 1);
        ::setenv(kRegistryVariable, (root_ + "/automation.reg").c_str(), 1);
        ::setenv("ORV_STANDIN_LOG", log_.c_str(), 1);
        for (const char* name : {"ORV_STANDIN_MODE", "ORV_STANDIN_PROGID", "ORV_STANDIN_LIMITS",
                                 "ORV_STANDIN_NOFILE"})
            ::unsetenv(name);
        WriteRegistry(std::string(kStandin) + "=" + ORV_STANDIN_PATH + "\n");
    }
    void TearDown() override {
        ::setenv(kRuntimeDirVariable, runtime_.c_str(), 1);
        for (const char* progId : {kStandin, "OvOther1.cLink"}) {
            try {
                CreateObject(progId, {.launch = false})->Call("ShutDown");
            } catch (const AutomationError&) {
            }
        }
    }
    void WriteRegistry(const std::string& text) {
        std::ofstream(root_ + "/automation.reg", std::ios::binary) << text;
    }

    QTemporaryDir dir_;
    std::string root_, runtime_, log_;
};

}  // namespace plat::testing
