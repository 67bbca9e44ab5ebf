// The link across real processes (the stand-in add-in) and against a server in this process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/automation/Automation.h"
#include "platform/EnhMetaFile.h"
#include "platform/automation/tests/LinkFixture.h"
#include "platform/automation/tests/MalformedPayloads.h"

namespace plat {
namespace {

using testing::ErrorOf;
using testing::kStandin;
using testing::LinkTest;
using testing::ReadLines;
using testing::WaitUntil;

std::string WithNuls(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i % 3 == 0 ? 0 : i * 7);
    return s;
}

TEST_F(LinkTest, EveryValueTypeCrossesProcessesUnchanged) {
    auto standin = CreateObject(kStandin);
    // The values cover the empty variant, both booleans, the lowest 16- and 32-bit integers, a
    // float, a double near its range, NaN, an empty string, a four-byte string with zeros and
    // 0xff, and a 5 MB string.
    const Variant values[] = {
        Variant(),
        Variant(true),
        Variant(false),
        Variant(int16_t(-32768)),
        Variant(int32_t(std::numeric_limits<int32_t>::min())),
        Variant(26.5f),
        Variant(-1e300),
        Variant(std::numeric_limits<double>::quiet_NaN()),
        Variant(""),
        Variant(std::string("\0a\0\xff", 4)),
        Variant(WithNuls(5 * 1024 * 1024)),
    };
    // Only the first 40 characters of each description are printed, so a failing 5 MB value does
    // not flood the test output.
    for (const auto& v : values) {
        Variant back = standin->Call("Echo", {v});
        EXPECT_TRUE(back == v) << v.Describe().substr(0, 40) << " came back as "
                               << back.Describe().substr(0, 40);
    }
}

// Put and Get spell the member names in different cases on purpose. The 5 MB string with zeros
// checks that a large property comes back whole.
TEST_F(LinkTest, PropertiesKeepWhatIsPutAndMemberNamesIgnoreCase) {
    auto standin = CreateObject(kStandin);
    const std::string data = WithNuls(5 * 1024 * 1024);
    standin->Put("FileString", data);
    EXPECT_TRUE(standin->Get("filestring") == Variant(data));
    standin->Put("SENDERNAME", "Orvanel");
    EXPECT_TRUE(standin->Get("SenderName") == Variant("Orvanel"));
    // Another object of the same program has its own properties.
    auto second = CreateObject(kStandin);
    // A fresh object reads SenderName as an empty string, so properties are held per object, not
    // per program.
    EXPECT_TRUE(second->Get("SenderName") == Variant(""));
}

// Each lambda captures standin by reference and runs through ErrorOf, which yields the LinkErrc of
// the thrown AutomationError and records a failure if nothing is thrown.
TEST_F(LinkTest, FailuresReachTheCallerTypedAndTheObjectStaysUsable) {
    auto standin = CreateObject(kStandin);
    struct Case {
        const char* name;
        std::function<void()> action;
        LinkErrc expected;
    };
    // A read-only put, a method read as a property and an invalid name all give UnknownMember. A
    // wrong argument count or type gives BadArguments.
    const Case cases[] = {
        {"get of unknown property", [&] { standin->Get("NoSuch"); }, LinkErrc::UnknownMember},
        {"unknown method", [&] { standin->Call("NoSuch"); }, LinkErrc::UnknownMember},
        {"put of read-only property", [&] { standin->Put("StartedByAutomation", true); },
         LinkErrc::UnknownMember},
        {"method called as property", [&] { standin->Get("Update"); }, LinkErrc::UnknownMember},
        {"missing argument", [&] { standin->Call("CheckVersion"); }, LinkErrc::BadArguments},
        {"number for a string", [&] { standin->Put("FileString", int32_t(3)); },
         LinkErrc::BadArguments},
        {"invalid member name", [&] { standin->Call("Echo me", {1}); }, LinkErrc::UnknownMember},
        {"failure inside the callee",
         [&] {
             standin->Call("CallBack", {"Nobody.cLink", "X"});
         },
         LinkErrc::NotRegistered},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.action), c.expected) << c.name;
    // After every failure above, the same object must still answer a normal call.
    EXPECT_TRUE(standin->Call("Echo", {int32_t(5)}) == Variant(int32_t(5)));
}

// The first creation launches the program and the second reuses it. The log must then hold exactly
// one "Serving" line.
TEST_F(LinkTest, CreatingStartsTheRegisteredProgramOnceAndItKnowsHowItStarted) {
    EXPECT_FALSE(IsServerListening(kStandin));
    auto first = CreateObject(kStandin);
    EXPECT_TRUE(IsServerListening(kStandin));
    EXPECT_TRUE(first->Get("StartedByAutomation") == Variant(true));
    auto second = CreateObject(kStandin);
    // A call on the second object proves its connection works before the log is read.
    second->Call("Echo", {1});
    auto lines = ReadLines(log_);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Serving ") + kStandin), 1);
    // StartedByAutomation in this process is false, because no CreateObject launched the test
    // binary.
    EXPECT_FALSE(StartedByAutomation()) << "the test program was started by hand";
}

// Each case rewrites the registry only when it carries one. Otherwise the registry from SetUp, or
// from an earlier case, stays in place.
TEST_F(LinkTest, CreationFailuresAreTyped) {
    struct Case {
        const char* name;
        const char* progId;
        const char* registry;
        const char* mode;
        LinkErrc expected;
        // The default launch wait is 10 s. The never-listen case lowers it to 1500 ms so its
        // Timeout arrives quickly.
        int timeoutMs = 10000;
    };
    const std::string standin = ORV_STANDIN_PATH;
    const std::string registry =
        "OvOther1.cLink=" + standin + "\nOvMissing1.cLink=no/such/program\n";
    const Case cases[] = {
        {"not registered", "OvNobody1.cLink", nullptr, nullptr, LinkErrc::NotRegistered},
        {"invalid ProgID", "../etc.cLink", nullptr, nullptr, LinkErrc::BadProgId},
        {"program missing", "OvMissing1.cLink", registry.c_str(), nullptr, LinkErrc::LaunchFailed},
        {"program crashes at once", "OvOther1.cLink", registry.c_str(), "crash",
         LinkErrc::ProgramExited},
        {"program never listens", "OvOther1.cLink", registry.c_str(), "never-listen",
         LinkErrc::Timeout, 1500},
    };
    for (const auto& c : cases) {
        // The mode variable is cleared when a case has none, so a crash or never-listen mode does
        // not leak into the next launch.
        if (c.registry) WriteRegistry(c.registry);
        if (c.mode)
            ::setenv("ORV_STANDIN_MODE", c.mode, 1);
        else
            ::unsetenv("ORV_STANDIN_MODE");
        EXPECT_EQ(ErrorOf([&] {
                      // Only launchTimeout is set; every other creation option keeps its default.
                      CreateObject(c.progId,
                                   {.launchTimeout = std::chrono::milliseconds(c.timeoutMs)});
                  }),
                  c.expected)
            << c.name;
    }
}

// The runtime directory must be 0700 and owned by the effective user, and the socket 0600. Masking
// with 07777 also keeps the setuid, setgid and sticky bits, so any of them would fail the check.
TEST_F(LinkTest, RuntimeDirectoryAndSocketsArePrivate) {
    auto standin = CreateObject(kStandin);
    struct stat st {};
    ASSERT_EQ(::stat(runtime_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    ASSERT_EQ(::stat(SocketPath(kStandin).c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A directory that others can enter, a link, or a file is refused, not repaired.
    const std::string open = root_ + "/open", link = root_ + "/link", file = root_ + "/file";
    // The umask may strip bits from mkdir's mode, so chmod forces the group and other bits that
    // make the directory open.
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(runtime_.c_str(), link.c_str()), 0);
    std::ofstream(file) << "x";
    // EnsurePrivateDirectory returns an empty string on success and text otherwise. The symlink
    // points at the real private runtime directory and is still refused.
    for (const auto& path : {open, link, file})
        EXPECT_FALSE(EnsurePrivateDirectory(path).empty()) << path;
    // A path that does not exist yet is created and accepted.
    EXPECT_EQ(EnsurePrivateDirectory(root_ + "/fresh"), "");
    ::setenv(kRuntimeDirVariable, open.c_str(), 1);
    EXPECT_EQ(ErrorOf([] { CreateObject(kStandin); }), LinkErrc::NoRuntimeDir);
}

// The text mixes a '#' comment line, CRLF line ends, a blank line, a relative path, an absolute
// path and an empty value. A relative path is resolved beside the registry file (root_), an
// absolute one is kept, and an empty value counts as absent.
TEST_F(LinkTest, RegistryMapsProgIdsToProgramsBesideIt) {
    WriteRegistry(
        "# "
        "programs\r\nOrvanel.cLink=orvanel\r\n\r\nOvSumbrel1.cLink=/opt/x/"
        "sumbrel\nOvTessik1.cLink=\n");
    EXPECT_EQ(LookUpRegistry("Orvanel.cLink"), root_ + "/orvanel");
    EXPECT_EQ(LookUpRegistry("OvSumbrel1.cLink"), "/opt/x/sumbrel");
    EXPECT_EQ(LookUpRegistry("OvTessik1.cLink"), std::nullopt);
    // Lookup needs the exact ProgID. A missing suffix or a different case finds nothing, unlike
    // member names, which ignore case.
    EXPECT_EQ(LookUpRegistry("Orvanel"), std::nullopt);
    EXPECT_EQ(LookUpRegistry("orvanel.clink"), std::nullopt);
}

TEST_F(LinkTest, CallFailsWhenThePeerDiesAndTheNextCreationStartsItAfresh) {
    auto standin = CreateObject(kStandin);
    // Crash ends the peer, so the call in flight fails. The next call on the same object fails the
    // same way, because the object does not reconnect.
    EXPECT_EQ(ErrorOf([&] { standin->Call("Crash"); }), LinkErrc::ConnectionLost);
    EXPECT_EQ(ErrorOf([&] { standin->Call("Echo", {1}); }), LinkErrc::ConnectionLost);
    // The dying program may still accept for a moment after its connections broke; once it is
    // gone, its socket file is left behind and a new program takes its place.
    EXPECT_TRUE(WaitUntil([] { return !IsServerListening(kStandin); }));
    // The new creation must start a fresh program even though the dead one's socket file remains.
    auto again = CreateObject(kStandin);
    EXPECT_TRUE(again->Call("Echo", {2}) == Variant(int32_t(2)));
}

TEST_F(LinkTest, ShutDownRepliesAndEndsTheProgram) {
    auto standin = CreateObject(kStandin);
    // ShutDown answers before the program ends, so the call does not throw.
    EXPECT_NO_THROW(standin->Call("ShutDown"));
    EXPECT_TRUE(WaitUntil([] { return !IsServerListening(kStandin); }));
}

// A server in this process that records the calls it gets, like a host receiving an item.
class Recorder : public ServedObject {
public:
    // The calls vector is captured by reference and must outlive the Recorder. Every getter
    // returns an empty Variant; setters and methods append one line made from Describe of each
    // value.
    explicit Recorder(std::vector<std::string>& calls) {
        for (const char* property : {"FileString", "MetafileString", "SenderName"}) {
            AddProperty(
                property, [] { return Variant(); },
                [&calls, property](const Variant& v) {
                    calls.push_back(std::string("Put ") + property + " " + v.Describe());
                });
        }
        for (const char* method : {"CheckVersion", "SetScale", "Update"}) {
            AddMethod(method, [&calls, method](const std::vector<Variant>& args) {
                std::string line = std::string("Call ") + method;
                for (const auto& a : args) line += " " + a.Describe();
                calls.push_back(line);
                return Variant();
            });
        }
    }
};

TEST_F(LinkTest, AddInObligationsAndTheSendBackRoad) {
    std::vector<std::string> hostCalls;
    std::string picture;
    AutomationServer host;
    host.RegisterClass("TestHost.cLink", [&] {
        auto recorder = std::make_unique<Recorder>(hostCalls);
        // This registers MetafileString a second time. The expected host log shows the bare "Put
        // MetafileString" line, so this later setter is the one used.
        recorder->AddProperty("MetafileString", nullptr, [&](const Variant& v) {
            picture = *v.ToBytes();
            hostCalls.push_back("Put MetafileString");
        });
        return recorder;
    });

    auto standin = CreateObject(kStandin);
    // Unarmed: Update is ignored and there is nothing to send back.
    standin->Call("CheckVersion", {int16_t(1096)});
    standin->Call("Update", {"S1"});
    EXPECT_TRUE(standin->Call("TestSendBack") == Variant(false));
    // The host's order: CheckVersion, SenderName, FileString, SetScale, Update.
    auto edit = CreateObject(kStandin);
    edit->Call("CheckVersion", {int16_t(1097)});
    edit->Put("SenderName", "TestHost");
    edit->Put("FileString", std::string("old\0", 4));
    edit->Call("SetScale", {26.0f, 26.0f});
    edit->Call("Update", {"S12"});
    // The send-back calls this process while this process waits for the stand-in.
    EXPECT_TRUE(standin->Call("TestSendBack", {std::string("new\0", 4)}) == Variant(true));

    // Both objects share one program, so their calls appear in one log, in order. Describe writes
    // types as i16, f32 and bytes, with zeros escaped as \x00.
    const std::vector<std::string> expectedLog = {
        std::string("Serving ") + kStandin,
        "Call CheckVersion i16:1096",
        "Call Update bytes:\"S1\"",
        "Update ignored",
        "Call TestSendBack",
        "Call CheckVersion i16:1097",
        "Put SenderName bytes:\"TestHost\"",
        "Put FileString bytes:\"old\\x00\"",
        "Call SetScale f32:26 f32:26",
        "Call Update bytes:\"S12\"",
        "Update accepted",
        "Call TestSendBack bytes:\"new\\x00\"",
        "SendBack ok",
    };
    EXPECT_EQ(ReadLines(log_), expectedLog);
    const std::vector<std::string> expectedHost = {
        "Call CheckVersion i32:1097",        "Put SenderName bytes:\"Standin\"",
        "Put FileString bytes:\"new\\x00\"", "Put MetafileString",
        "Call Update bytes:\"S12\"",
    };
    EXPECT_EQ(hostCalls, expectedHost);
    // The picture string is a metafile followed by one zero byte.
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.back(), '\0');
    // The trailing zero is dropped before the remaining bytes are parsed as an EMF.
    EXPECT_TRUE(ParseEmf(std::vector<uint8_t>(picture.begin(), picture.end() - 1)));
}

TEST_F(LinkTest, AutomaticSendBackFollowsAnArmedUpdate) {
    std::vector<std::string> hostCalls;
    AutomationServer host;
    host.RegisterClass("TestHost.cLink", [&] { return std::make_unique<Recorder>(hostCalls); });
    ::setenv("ORV_STANDIN_AUTO_SENDBACK", "1", 1);
    auto standin = CreateObject(kStandin);
    ::unsetenv("ORV_STANDIN_AUTO_SENDBACK");
    standin->Call("CheckVersion", {int16_t(1097)});
    standin->Put("SenderName", "TestHost");
    standin->Call("Update", {""});
    // The send-back arrives after Update has already returned, so events are pumped until the same
    // five host calls as in the manual case are recorded.
    ASSERT_TRUE(WaitUntil([&] { return hostCalls.size() == 5; }));
    EXPECT_EQ(hostCalls.back(), "Call Update bytes:\"\"");
}

TEST_F(LinkTest, ProgramsCallingEachOtherNeverDeadlock) {
    // Relay captures standin by reference. Declaring standin before server a means a is destroyed
    // first, so standin outlives the factory that uses it.
    std::unique_ptr<Dispatch> standin = CreateObject(kStandin);
    AutomationServer a;
    a.RegisterClass("TestA.cLink", [&] {
        auto object = std::make_unique<ServedObject>();
        object->AddMethod("Twice", [](const std::vector<Variant>& args) {
            return Variant(int32_t(2 * ServedObject::ArgInt32(args, 0)));
        });
        // Calls the stand-in again, on the very connection the stand-in is still answering.
        object->AddMethod("Relay", [&](const std::vector<Variant>& args) {
            return standin->Call("CallBack", {"TestA.cLink", "Twice", args.at(0)});
        });
        return object;
    });
    // this -> stand-in -> this
    EXPECT_TRUE(standin->Call("CallBack", {"TestA.cLink", "Twice", int32_t(21)}) ==
                Variant(int32_t(42)));
    // this -> stand-in -> this -> stand-in -> this
    EXPECT_TRUE(standin->Call("CallBack", {"TestA.cLink", "Relay", int32_t(5)}) ==
                Variant(int32_t(10)));
}

// ---- A server in this process ----

class ServerTest : public LinkTest {
protected:
    // Before each ServerTest, TestServer.cLink is served by this process. Echo returns its first
    // argument, and Fail throws a std::runtime_error.
    void SetUp() override {
        LinkTest::SetUp();
        server_.RegisterClass("TestServer.cLink", [] {
            auto object = std::make_unique<ServedObject>();
            object->AddMethod("Echo", [](const std::vector<Variant>& args) { return args.at(0); });
            object->AddMethod("Fail", [](const std::vector<Variant>&) -> Variant {
                throw std::runtime_error("disk full");
            });
            return object;
        });
    }
    AutomationServer server_;
};

TEST_F(ServerTest, HandlerFailureArrivesWithItsText) {
    // launch=false connects to the server already listening here instead of starting a program.
    auto object = CreateObject("TestServer.cLink", {.launch = false});
    try {
        object->Call("Fail");
        ADD_FAILURE() << "no error";
    } catch (const AutomationError& e) {
        // The text of the handler's exception arrives as what() under CallFailed.
        EXPECT_EQ(e.Code(), LinkErrc::CallFailed);
        EXPECT_STREQ(e.what(), "disk full");
    }
}

TEST_F(ServerTest, SecondServerOfTheSameProgIdIsRefused) {
    EXPECT_TRUE(IsServerListening("TestServer.cLink"));
    AutomationServer second;
    // While the first server listens, the ProgID is refused. After Close, the same ProgID can be
    // registered again.
    EXPECT_EQ(ErrorOf([&] { second.RegisterClass("TestServer.cLink", [] { return nullptr; }); }),
              LinkErrc::AlreadyServed);
    server_.Close();
    EXPECT_FALSE(IsServerListening("TestServer.cLink"));
    EXPECT_NO_THROW(
        second.RegisterClass("TestServer.cLink", [] { return std::make_unique<ServedObject>(); }));
}

TEST_F(ServerTest, PeersOfOtherUsersAreRefused) {
    // Our own connections stand in for another user's: the server is told to allow someone else.
    ServerLimits limits = server_.Limits();
    // Adding one to the effective uid guarantees a mismatch with every connection this process
    // makes. Creation still succeeds, and the refusal shows only on the first call as
    // ConnectionLost.
    limits.allowedUser = ::geteuid() + 1;
    server_.SetLimits(limits);
    auto refused = CreateObject("TestServer.cLink", {.launch = false});
    EXPECT_EQ(ErrorOf([&] { refused->Call("Echo", {1}); }), LinkErrc::ConnectionLost);
    // Clearing allowedUser removes the user restriction, so the next connection is served again.
    limits.allowedUser.reset();
    server_.SetLimits(limits);
    auto allowed = CreateObject("TestServer.cLink", {.launch = false});
    EXPECT_TRUE(allowed->Call("Echo", {1}) == Variant(int32_t(1)));
}

// The payload length is copied from the uint32's memory, so the prefix is in host byte order. The
// payload bytes follow it unchanged.
std::vector<uint8_t> Framed(const std::vector<uint8_t>& payload) {
    uint32_t n = static_cast<uint32_t>(payload.size());
    std::vector<uint8_t> frame(reinterpret_cast<uint8_t*>(&n), reinterpret_cast<uint8_t*>(&n) + 4);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// Each bad message goes over its own raw connection. The server must close that connection without
// answering, while the good object keeps working.
TEST_F(ServerTest, MalformedOrOversizedMessageClosesOnlyItsConnection) {
    auto good = CreateObject("TestServer.cLink", {.launch = false});
    struct RawCase {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<RawCase> cases = {
        {"length over the cap", {0x01, 0x00, 0x00, 0x10}},
        {"largest length", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"reply sent to a server", Framed({2, 1, 0, 0, 0, 0})},
        {"error sent to a server", Framed({3, 1, 0, 0, 0, 10, 0, 0, 0, 0})},
    };
    for (auto& c : testing::MalformedPayloads()) cases.push_back({c.name, Framed(c.payload)});
    for (const auto& c : cases) {
        QLocalSocket raw;
        raw.connectToServer(QString::fromStdString(SocketPath("TestServer.cLink")));
        ASSERT_TRUE(raw.waitForConnected(2000)) << c.name;
        raw.write(reinterpret_cast<const char*>(c.bytes.data()),
                  static_cast<qint64>(c.bytes.size()));
        // WaitUntil pumps events, which QLocalSocket needs to notice the server closed the
        // connection.
        EXPECT_TRUE(WaitUntil([&] { return raw.state() == QLocalSocket::UnconnectedState; }))
            << c.name;
        EXPECT_EQ(raw.bytesAvailable(), 0) << c.name << ": nothing is answered";
        EXPECT_TRUE(good->Call("Echo", {c.name}) == Variant(c.name)) << c.name;
    }
    // Once all raw connections are dropped, only the good object's connection remains open on the
    // server.
    EXPECT_TRUE(WaitUntil([&] { return server_.ConnectionCount() == 1; }));
}

}  // namespace
}  // namespace plat
