// Where the programs meet when the session has no XDG_RUNTIME_DIR: a folder in the home that
// every program finds alike, that is refused (with the reason, for the user) when another user
// holds it or it is open to others, and whose sockets are reachable however deep the home is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/LinkFixture.h"

namespace plat {
namespace {

using testing::ErrorOf;
using testing::kStandin;

// The fixture's private directory is dropped: the programs find their folder from HOME.
class HomeFolderTest : public testing::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        ::unsetenv(kRuntimeDirVariable);
        ::unsetenv("XDG_RUNTIME_DIR");
        UseHome(root_ + "/home");
    }
    void TearDown() override {
        // The stand-in serves in the home's folder: it is asked to end from there.
        try {
            CreateObject(kStandin, {.launch = false})->Call("ShutDown");
        } catch (const AutomationError&) {
        }
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        LinkTest::TearDown();
    }
    void UseHome(const std::string& home) {
        ::mkdir(home.c_str(), 0755);
        ::setenv("HOME", home.c_str(), 1);
        home_ = home;
    }
    std::string Expected() const {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        return home_ + "/.cache/orvanel-" + host;
    }

    std::string home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Another process (the stand-in) finds the same folder and serves there; this one reaches it.
void ExpectStandinServesIn(const std::string& folder) {
    auto standin = CreateObject(kStandin);
    EXPECT_TRUE(standin->Call("Echo", {int32_t(5)}) == Variant(int32_t(5)));
    EXPECT_EQ(SocketPath(kStandin), folder + "/" + kStandin + ".sock");
    struct stat st {};
    ASSERT_EQ(::lstat(SocketPath(kStandin).c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_TRUE(IsServerListening(kStandin));
}

TEST_F(HomeFolderTest, WithoutXdgRuntimeDirTheProgramsMeetInTheHome) {
    EXPECT_EQ(RuntimeDirectoryPath(), Expected());
    EXPECT_EQ(RuntimeDirectoryProblem(), "");
    ExpectStandinServesIn(Expected());
    // The cache folder made on the way is private too.
    struct stat st {};
    ASSERT_EQ(::stat((home_ + "/.cache").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}

// XDG_RUNTIME_DIR names the session's folder; one that is not this user's (after su) or is
// gone is passed over for the home.
TEST_F(HomeFolderTest, XdgRuntimeDirIsUsedWhenItIsThisUsersFolder) {
    struct XdgCase {
        const char* name;
        bool ours;  // else the home's folder is used
        void (*make)(const std::string& path);
    };
    const XdgCase cases[] = {
        {"this user's", true, [](const std::string& path) { ::mkdir(path.c_str(), 0700); }},
        {"another user's", false,
         [](const std::string& path) {
             ::mkdir(path.c_str(), 0700);
             ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
         }},
        {"missing", false, [](const std::string&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xdg = root_ + "/xdg-" + std::to_string(&c - cases);
        c.make(xdg);
        ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
        const std::string expected = c.ours ? xdg + "/orvanel" : Expected();
        EXPECT_EQ(RuntimeDirectoryPath(), expected);
        ExpectStandinServesIn(expected);
        CreateObject(kStandin, {.launch = false})->Call("ShutDown");
        EXPECT_TRUE(testing::WaitUntil([] { return !IsServerListening(kStandin); }));
    }
}

// A home so deep that a socket's path is longer than an address holds.
TEST_F(HomeFolderTest, SocketsInADeepHomeAreStillReached) {
    std::string home = root_;
    for (int level = 0; level < 3; ++level) {
        home += "/" + std::string(40, char('a' + level));
        ::mkdir(home.c_str(), 0755);
    }
    UseHome(home);
    ASSERT_GT(SocketPath(kStandin).size(), 107u);
    ExpectStandinServesIn(Expected());

    AutomationServer server;
    server.RegisterClass("OvDeep1.cLink", [] {
        auto object = std::make_unique<ServedObject>();
        object->AddMethod("Echo", [](const std::vector<Variant>& args) { return args.at(0); });
        return object;
    });
    auto deep = CreateObject("OvDeep1.cLink", {.launch = false});
    EXPECT_TRUE(deep->Call("Echo", {"deep"}) == Variant("deep"));
}

struct TakenCase {
    const char* name;
    // Spoils the folder at `path` (its parent exists).
    void (*spoil)(const std::string& path);
    const char* reason;  // the end of the reason given
};

const TakenCase kTakenCases[] = {
    {"made first by another user",
     [](const std::string& path) {
         ::mkdir(path.c_str(), 0700);
         ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
     },
     " belongs to another user"},
    {"open to others",
     [](const std::string& path) {
         ::mkdir(path.c_str(), 0700);
         ::chmod(path.c_str(), 0755);
     },
     " is open to other users"},
    {"a link to a private folder elsewhere",
     [](const std::string& path) {
         const std::string elsewhere = path + "-elsewhere";
         ::mkdir(elsewhere.c_str(), 0700);
         ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
     },
     " is not a directory"},
    {"a file", [](const std::string& path) { std::ofstream(path) << "x"; },
     " is not a directory"},
};

// Nothing else is tried: the programs would not all find the same folder. The user is told why.
TEST_F(HomeFolderTest, AFolderTakenOrOpenIsRefusedWithItsReason) {
    for (const auto& c : kTakenCases) {
        SCOPED_TRACE(c.name);
        UseHome(root_ + "/home-" + std::to_string(&c - kTakenCases));
        ::mkdir((home_ + "/.cache").c_str(), 0700);
        c.spoil(Expected());
        const std::string problem = RuntimeDirectoryProblem();
        EXPECT_EQ(problem, NoRuntimeDirectoryMessage(Expected() + c.reason));
        EXPECT_EQ(ErrorOf([] { CreateObject(kStandin); }), LinkErrc::NoRuntimeDir);
        AutomationServer server;
        EXPECT_EQ(ErrorOf([&] { server.RegisterClass(kStandin, [] { return nullptr; }); }),
                  LinkErrc::NoRuntimeDir);
    }
}

TEST_F(HomeFolderTest, NoUsableHomeIsSaid) {
    ::setenv("HOME", "relative/home", 1);
    EXPECT_EQ(RuntimeDirectoryPath(), "");
    EXPECT_EQ(RuntimeDirectoryProblem(),
              NoRuntimeDirectoryMessage("HOME is not an absolute path: relative/home"));
    UseHome(root_ + "/missing/home");
    EXPECT_EQ(RuntimeDirectoryProblem(),
              NoRuntimeDirectoryMessage("cannot create " + home_ +
                                        "/.cache: No such file or directory"));
    EXPECT_EQ(ErrorOf([] { CreateObject(kStandin); }), LinkErrc::NoRuntimeDir);
}

}  // namespace
}  // namespace plat
