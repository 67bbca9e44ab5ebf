// An add-in's cross-process test with the host in this test program: the host starts as the
// program starts it (no splash, hidden windows, serving its link, the test's add-in list), and
// the real add-in program is started by the host's own insert road. Each add-in's link test
// derives from it with its program's description.
#pragma once

#include "AddInProcessHarness.h"

#include "mMain.h"
#include "mStartup.h"

#include <gtest/gtest.h>

namespace host::test {

class HostedAddInTest : public plat::test::AddInProcessTest {
protected:
    using AddInProcessTest::AddInProcessTest;

    void TearDown() override {
        AddInProcessTest::TearDown();
        if (hostStarted_) host::ShutDown();
    }

    // A new project with one page is current afterwards.
    void StartHost() {
        host::StartOptions options;
        options.SplashMilliseconds = 0;
        options.InstallClipboard = false;
        options.ShowWindows = false;
        options.AddInListPath = AddInListPath();
        ASSERT_EQ(host::StartUp("", options), host::StartResult::Running);
        hostStarted_ = true;
        ASSERT_NE(host::CurrentPage, nullptr);
    }

    // The host goes away while the add-in stays.
    void StopHost() {
        host::ShutDown();
        hostStarted_ = false;
    }

private:
    bool hostStarted_ = false;
};

}  // namespace host::test
