// The "not responding" window: its text names the peer, each way of ending it gives its
// answer, it goes away by itself when the call ends, and the installed handler shows the busy
// cursor around it.
#include "platform/qt/SlowCallWindow.h"

#include "platform/qt/tests/ModalDriver.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace plat {
namespace {

using test::ModalDriver;
using Choice = SlowCallHandler::Choice;

// The peer is known by its registered program, as in the suite's registry.
class SlowCallWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const std::string registry = dir_.path().toStdString() + "/automation.reg";
        std::ofstream(registry) << "OvSumbrel1.cLink=sumbrel\n";
        ::setenv(kRegistryVariable, registry.c_str(), 1);
    }
    void TearDown() override { ::unsetenv(kRegistryVariable); }
    QTemporaryDir dir_;
};

struct EndCase {
    const char* name;
    std::function<void(SlowCallWindow*, SlowCall&)> end;
    Choice expected;
};

TEST_F(SlowCallWindowTest, NamesThePeerAndEachWayOfEndingGivesItsAnswer) {
    const EndCase cases[] = {
        {"Keep Waiting", [](SlowCallWindow* w, SlowCall&) { w->KeepWaitingButton()->click(); },
         Choice::KeepWaiting},
        {"Stop Waiting", [](SlowCallWindow* w, SlowCall&) { w->StopWaitingButton()->click(); },
         Choice::StopWaiting},
        {"closed without an answer", [](SlowCallWindow* w, SlowCall&) { w->reject(); },
         Choice::KeepWaiting},
        // The reply came: the window goes by itself and its answer does not matter.
        {"the call ended", [](SlowCallWindow*, SlowCall& call) { call.MarkDone(); },
         Choice::KeepWaiting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlowCall call("OvSumbrel1.cLink", "Update");
        ModalDriver<SlowCallWindow> driver([&](SlowCallWindow* window) {
            EXPECT_EQ(window->Text().toStdString(), "Sumbrel is not responding");
            EXPECT_EQ(window->windowTitle().toStdString(), "Equation");
            EXPECT_EQ(window->KeepWaitingButton()->text().toStdString(), "Keep Waiting");
            EXPECT_EQ(window->StopWaitingButton()->text().toStdString(), "Stop Waiting");
            EXPECT_TRUE(window->KeepWaitingButton()->isDefault());
            EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
            c.end(window, call);
        });
        EXPECT_EQ(SlowCallWindow::Ask(call, "Equation"), c.expected);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // An unknown peer is named by its ProgID.
    SlowCall unknown("OvTessik1.cLink", "Update");
    ModalDriver<SlowCallWindow> driver([](SlowCallWindow* window) {
        EXPECT_EQ(window->Text().toStdString(), "OvTessik1.cLink is not responding");
        window->StopWaitingButton()->click();
    });
    EXPECT_EQ(SlowCallWindow::Ask(unknown, "Equation"), Choice::StopWaiting);
}

Qt::CursorShape OverrideShape() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BitmapCursor;  // BitmapCursor: none
}

TEST_F(SlowCallWindowTest, InstalledHandlerShowsTheBusyCursorAndAPlainOneInTheWindow) {
    SlowCallHandler* previous = CurrentSlowCallHandler();
    // Each program titles the window as its other windows: never with the executable's name.
    InstallSlowCallWindow("Orvanel");
    SlowCallHandler* handler = CurrentSlowCallHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->BusyDelay(), kSlowCallBusyDelay);
    EXPECT_EQ(handler->PromptDelay(), kSlowCallPromptDelay);

    handler->BeginBusy();
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    SlowCall call("OvSumbrel1.cLink", "SetScale");
    ModalDriver<SlowCallWindow> driver([](SlowCallWindow* window) {
        EXPECT_EQ(OverrideShape(), Qt::ArrowCursor);
        EXPECT_EQ(window->windowTitle().toStdString(), "Orvanel");
        window->StopWaitingButton()->click();
    });
    EXPECT_EQ(handler->AskWhetherToWait(call), Choice::StopWaiting);
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    handler->EndBusy();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetSlowCallHandler(previous);
}

}  // namespace
}  // namespace plat
