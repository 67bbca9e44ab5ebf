// An add-in's cross-process test with the host in this test program: the host starts as the
// program starts it (no splash, hidden windows, serving its link, the test's add-in list), and
// the real add-in program is started by the host's own insert road. Each add-in's link test
// derives from it with its program's description.
#pragma once

#include "platform/tests/AddInProcessHarness.h"

#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/ui/fMDI.h"
#include "host/model/mMain.h"
#include "host/ui/mStartup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

    // The add-in (ItemType, whose window has that caption) makes two items, one edit each; then
    // the host opens the first and the person makes one more edit in it (Edit). Opened again,
    // the first keeps the unsent edit without a question; the second asks "Do you want to update
    // project?" first: Cancel keeps editing the first, Yes sends the edit to the first item and
    // opens the second.
    void ExpectHostUpdatesKeepUnsentChanges(const std::string& ItemType, const std::string& Caption,
                                            const std::function<void()>& Edit) {
        using plat::test::BytesOf;
        using plat::test::Contains;
        using plat::test::WaitUntil;
        StartHost();
        for (size_t made = 1; made <= 2; ++made) {
            host::MainForm()->InsertAddIn(ItemType);
            ASSERT_TRUE(WaitUntil([&] { return StateHas("sender=Orvanel"); })) << State();
            for (size_t i = 0; i < made; ++i) Edit();
            AddIn()->Call("TestAnswer", {"Yes"});
            AddIn()->Call("TestClose", {"menu"});
            ASSERT_TRUE(WaitUntil([&] { return host::CurrentPage->Items.size() == made; }));
            ASSERT_TRUE(WaitUntil([&] { return AddInEnded(); }));
        }
        host::cItem& first = *host::CurrentPage->Items[1];
        host::cItem& second = *host::CurrentPage->Items[0];
        const std::string question = "Message " + Caption + "|Do you want to update project?";
        auto open = [](host::cItem& item) {
            host::CurrentPage->ClearSelectedItems();
            host::CurrentPage->AddSelectedItem(&item);
            host::CurrentPage->EditSelectedItem();
        };
        auto data = [&] { return BytesOf(AddIn()->Call("TestData")); };

        open(first);
        ASSERT_TRUE(WaitUntil([&] { return StateHas("item=" + first.ItemName + " sender=Orvanel"); })) << State();
        Edit();
        ASSERT_TRUE(WaitUntil([&] { return data() != first.ItemData; }));
        const std::string edited = data();

        // The item being edited, double-clicked again: nothing lost, nothing asked.
        open(first);
        WaitUntil([] { return false; }, 1000);
        EXPECT_EQ(data(), edited);
        EXPECT_TRUE(StateHas("visible=1 "));
        EXPECT_FALSE(Contains(Log(), question));

        // Another item: asked first; Cancel keeps the edit and the item it belongs to.
        AddIn()->Call("TestAnswer", {"Cancel"});
        open(second);
        ASSERT_TRUE(WaitUntil([&] { return Contains(Log(), question); }));
        WaitUntil([] { return false; }, 300);
        EXPECT_EQ(data(), edited);
        EXPECT_TRUE(StateHas("item=" + first.ItemName + " sender=Orvanel")) << State();

        // Yes: the edit goes to the first item, then the second is opened.
        AddIn()->Call("TestAnswer", {"Yes"});
        open(second);
        ASSERT_TRUE(WaitUntil([&] { return first.ItemData == edited; }));
        ASSERT_TRUE(WaitUntil([&] { return StateHas("item=" + second.ItemName + " sender=Orvanel"); })) << State();
        EXPECT_EQ(data(), second.ItemData);
        EXPECT_EQ(host::CurrentPage->Items.size(), 2u);
    }

private:
    bool hostStarted_ = false;
};

}  // namespace host::test
