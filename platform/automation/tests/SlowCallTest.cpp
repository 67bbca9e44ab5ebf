// A caller whose peer takes its call and keeps silent: the program's slow-call handler (a
// script here) is told when to show it busy and when to ask the user, and its answer decides
// whether the call keeps waiting or fails. The stand-in keeps silent with Stall(ms).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/LinkFixture.h"

namespace plat {
namespace {

using testing::ErrorOf;
using testing::kStandin;
using testing::LinkTest;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How the script answers the question.
enum class Answer {
    Stop,      // "Stop Waiting" at once
    Keep,      // "Keep Waiting" at once
    LeaveOpen  // leaves the question up until the call ends by itself
};

class ScriptedSlowCalls : public SlowCallHandler {
public:
    explicit ScriptedSlowCalls(Answer answer) : answer_(answer) {
        previous_ = SetSlowCallHandler(this);
    }
    ~ScriptedSlowCalls() override { SetSlowCallHandler(previous_); }

    milliseconds BusyDelay() const override { return milliseconds(200); }
    milliseconds PromptDelay() const override { return milliseconds(500); }
    void BeginBusy() override { log.push_back("busy"); }
    void EndBusy() override { log.push_back("not busy"); }
    Choice AskWhetherToWait(SlowCall& call) override {
        log.push_back("ask " + call.PeerName() + " " + call.Member());
        switch (answer_) {
            case Answer::Stop:
                return Choice::StopWaiting;
            case Answer::Keep:
                return Choice::KeepWaiting;
            case Answer::LeaveOpen: {
                // As a window does: its own event loop, ended by the call's end.
                QEventLoop loop;
                call.OnDone([&] { loop.quit(); });
                if (!call.Done()) loop.exec();
                log.push_back("question closed by the reply");
                return Choice::StopWaiting;  // too late: the reply is in
            }
        }
        return Choice::KeepWaiting;
    }

    std::vector<std::string> log;

private:
    Answer answer_;
    SlowCallHandler* previous_ = nullptr;
};

struct SlowCase {
    const char* name;
    bool handler;
    Answer answer;
    int stallMs;
    bool succeeds;
    std::vector<std::string> log;
    milliseconds within;  // the call ends before this
};

TEST_F(LinkTest, SlowPeerIsReportedAndTheUserMayStopWaiting) {
    const std::string ask = "ask Standin_addin Stall";
    const SlowCase cases[] = {
        {"short call: nothing shown", true, Answer::Stop, 0, true, {}, milliseconds(1000)},
        {"stop waiting", true, Answer::Stop, 2000, false, {"busy", ask, "not busy"},
         milliseconds(1500)},
        // Asked again every 500 ms until the reply comes.
        {"keep waiting until the reply", true, Answer::Keep, 1200, true,
         {"busy", ask, "not busy"}, milliseconds(3000)},
        {"the question goes when the reply comes", true, Answer::LeaveOpen, 1200, true,
         {"busy", ask, "question closed by the reply", "not busy"}, milliseconds(3000)},
        {"no handler: waits as long as the peer lives", false, Answer::Stop, 800, true, {},
         milliseconds(3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto standin = CreateObject(kStandin);
        std::optional<ScriptedSlowCalls> script;
        if (c.handler) script.emplace(c.answer);
        const auto start = Clock::now();
        if (c.succeeds) {
            EXPECT_TRUE(standin->Call("Stall", {int32_t(c.stallMs)}) == Variant(true));
        } else {
            EXPECT_EQ(ErrorOf([&] { standin->Call("Stall", {int32_t(c.stallMs)}); }),
                      LinkErrc::StoppedWaiting);
            // The connection was given up: a late reply can never answer a later call.
            EXPECT_EQ(ErrorOf([&] { standin->Call("Echo", {int32_t(1)}); }),
                      LinkErrc::ConnectionLost);
        }
        EXPECT_LT(Clock::now() - start, c.within);
        if (script) {
            std::vector<std::string> log = script->log;
            log.erase(std::unique(log.begin(), log.end()), log.end());
            EXPECT_EQ(log, c.log);
        }
        script.reset();
        // The stand-in serves again once its stall is over.
        EXPECT_TRUE(CreateObject(kStandin)->Call("Echo", {int32_t(2)}) == Variant(int32_t(2)));
    }
}

TEST(SlowCall, PeerNameIsTheRegisteredProgramCapitalised) {
    QTemporaryDir dir;
    const std::string registry = dir.path().toStdString() + "/automation.reg";
    std::ofstream(registry) << "OvSumbrel1.cLink=sumbrel\nOrvanel.cLink=/opt/suite/orvanel\n"
                               "OvCurvane1.cLink=Curvane\n";
    ::setenv(kRegistryVariable, registry.c_str(), 1);
    const std::pair<const char*, const char*> cases[] = {
        {"OvSumbrel1.cLink", "Sumbrel"},
        {"Orvanel.cLink", "Orvanel"},
        {"OvCurvane1.cLink", "Curvane"},
        {"OvTessik1.cLink", "OvTessik1.cLink"},  // not registered: the ProgID
    };
    for (const auto& [progId, name] : cases)
        EXPECT_EQ(SlowCall::PeerDisplayName(progId), name) << progId;
    ::unsetenv(kRegistryVariable);
}

}  // namespace
}  // namespace plat
