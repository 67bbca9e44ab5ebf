// A server against peers that are broken or hostile: clients written here on raw sockets
// against the stand-in add-in in its own process, whose memory and processor time are read
// from /proc. Each time the server must stay bounded and alive, and a normal caller must still
// get through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/LinkFixture.h"

namespace plat {
namespace {

using testing::kStandin;
using testing::LinkTest;
using Clock = std::chrono::steady_clock;

int RawConnect(const std::string& path, bool nonBlocking = false) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

pid_t PeerPid(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length);
    return cred.pid;
}

// The stand-in's process id, through a connection of its own.
pid_t StandinPid() {
    int fd = RawConnect(SocketPath(kStandin));
    if (fd < 0) return -1;
    pid_t pid = PeerPid(fd);
    ::close(fd);
    return pid;
}

long ResidentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis; utime and stime are fields 14 and 15.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool Alive(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

// Sends what the socket takes within the time; the count sent.
size_t SendFor(int fd, const uint8_t* data, size_t size, std::chrono::milliseconds time) {
    const auto deadline = Clock::now() + time;
    size_t sent = 0;
    while (sent < size && Clock::now() < deadline) {
        ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
        } else {
            break;
        }
    }
    return sent;
}

// True when the server closed the connection: what it sent is drained, then the end.
bool ClosedByServer(int fd, int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    char buffer[65536];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
        if (n > 0) continue;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
}

std::vector<uint8_t> CallFrame(uint32_t id, CallOp op, const std::string& member,
                               std::vector<Variant> args = {}) {
    LinkMessage m;
    m.id = id;
    m.op = op;
    m.member = member;
    m.args = std::move(args);
    return EncodeFrame(m);
}

// A normal caller gets through, and fast.
void ExpectNormalCallWithinASecond(const char* when) {
    const auto start = Clock::now();
    try {
        auto fresh = CreateObject(kStandin, {.launch = false});
        EXPECT_TRUE(fresh->Call("Echo", {int32_t(7)}) == Variant(int32_t(7))) << when;
    } catch (const AutomationError& e) {
        ADD_FAILURE() << when << ": " << e.what();
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << when;
}

class HostilePeerTest : public LinkTest {
protected:
    // Starts the stand-in with these limits (see StandinAddin.cpp) and returns its process id.
    pid_t StartStandin(const std::string& limits, int descriptorLimit = 0) {
        if (!limits.empty()) ::setenv("ORV_STANDIN_LIMITS", limits.c_str(), 1);
        if (descriptorLimit > 0)
            ::setenv("ORV_STANDIN_NOFILE", std::to_string(descriptorLimit).c_str(), 1);
        CreateObject(kStandin)->Call("Echo", {int32_t(1)});
        ::unsetenv("ORV_STANDIN_LIMITS");
        ::unsetenv("ORV_STANDIN_NOFILE");
        pid_t pid = StandinPid();
        EXPECT_TRUE(Alive(pid));
        return pid;
    }
    void TearDown() override {
        for (int fd : sockets_) ::close(fd);
        LinkTest::TearDown();
    }
    int Keep(int fd) {
        if (fd >= 0) sockets_.push_back(fd);
        return fd;
    }
    void CloseAll() {
        for (int fd : sockets_) ::close(fd);
        sockets_.clear();
    }
    std::vector<int> sockets_;
};

// One big property, then reads of it whose replies are never read: each reply waits its turn
// behind the last, so the server holds one at a time.
TEST_F(HostilePeerTest, RepliesNeverReadDoNotPileUp) {
    constexpr size_t kProperty = 12 * 1024 * 1024;
    constexpr int kReads = 50;
    // Twelve megabytes held as the property and once more as the reply in flight, and the
    // copies a write makes on its way in (about 35 MB in all); fifty replies queued would be
    // 600 MB.
    constexpr long kGrowthBoundMb = 100;
    const pid_t pid = StartStandin("stalledReplyMs=1500");
    const long before = ResidentMegabytes(pid);

    const int hostile = Keep(RawConnect(SocketPath(kStandin)));
    ASSERT_GE(hostile, 0);
    std::vector<uint8_t> stream = CallFrame(1, CallOp::Put, "FileString",
                                            {Variant(std::string(kProperty, 'x'))});
    for (uint32_t id = 2; id < 2 + kReads; ++id) {
        auto get = CallFrame(id, CallOp::Get, "FileString");
        stream.insert(stream.end(), get.begin(), get.end());
    }
    EXPECT_EQ(SendFor(hostile, stream.data(), stream.size(), std::chrono::seconds(3)),
              stream.size());

    const auto sent = Clock::now();
    long most = 0;
    for (int i = 0; i < 10; ++i) {
        most = std::max(most, ResidentMegabytes(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LT(most - before, kGrowthBoundMb) << "growth of the server's resident memory, in MB";
    EXPECT_TRUE(Alive(pid));
    ExpectNormalCallWithinASecond("beside the peer that does not read");
    // A reply left unread that long ends the connection (reading it now would be progress).
    std::this_thread::sleep_until(sent + std::chrono::milliseconds(2500));
    EXPECT_TRUE(ClosedByServer(hostile, 1000));
}

struct FloodCase {
    const char* name;
    const char* limits;
    int descriptorLimit;  // 0: unchanged
    int flood;
    int openAtMostAtOnce;   // of the flood, still open a moment after it
    int openAtMostLater;    // and after a second
    bool callDuringFlood;
};

int StillOpen(const std::vector<int>& sockets) {
    int open = 0;
    for (int fd : sockets) open += ClosedByServer(fd, 0) ? 0 : 1;
    return open;
}

// Idle connections past the descriptor limit or the connection cap: the listener never spins,
// what is over the limit is refused, idle connections do not stay, and callers get through
// once there is room.
TEST_F(HostilePeerTest, FloodOfIdleConnectionsNeitherSpinsNorLocksOut) {
    const FloodCase cases[] = {
        // Descriptors run out long before the cap (and the first-call time is the default).
        {"past the descriptor limit", "", 64, 200, 64, 64, false},
        // The cap refuses what is over it; the idle ones go after the short first-call time.
        {"past the connection cap", "maxConnections=32,firstCallMs=400", 0, 100, 32, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t pid = StartStandin(c.limits, c.descriptorLimit);
        const std::string path = SocketPath(kStandin);
        std::vector<int> flood;
        for (int i = 0; i < c.flood; ++i) {
            // Non-blocking: a full backlog answers at once instead of holding this test up.
            int fd = RawConnect(path, true);
            if (fd >= 0) flood.push_back(Keep(fd));
        }
        const double cpuBefore = CpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_LE(StillOpen(flood), c.openAtMostAtOnce) << "of " << flood.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(1050));
        EXPECT_LT(CpuSeconds(pid) - cpuBefore, 0.3) << "processor seconds in 1.2 s";
        EXPECT_LE(StillOpen(flood), c.openAtMostLater) << "of " << flood.size();
        if (c.callDuringFlood) ExpectNormalCallWithinASecond("during the flood");
        CloseAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ExpectNormalCallWithinASecond("after the flood");
        EXPECT_TRUE(Alive(pid));
        CreateObject(kStandin, {.launch = false})->Call("ShutDown");
        testing::WaitUntil([&] { return !Alive(pid) || !IsServerListening(kStandin); });
    }
}

// Length prefixes of 200 MB, a part of the message sent, then silence: the promised lengths
// count against the total at once, and a message that stops arriving ends its connection.
TEST_F(HostilePeerTest, HalfSentMessagesAreBoundedAndTimedOut) {
    constexpr uint32_t kPromised = 200u * 1024 * 1024;
    constexpr size_t kSent = 30u * 1024 * 1024;
    constexpr int kConnections = 4;
    // One connection's 30 MB; four would hold 120 MB.
    constexpr long kGrowthBoundMb = 60;
    const pid_t pid = StartStandin("stalledMessageMs=800");
    const long before = ResidentMegabytes(pid);

    std::vector<uint8_t> part(kSent, 'y');
    std::memcpy(part.data(), &kPromised, 4);
    std::vector<int> halfSent;
    for (int i = 0; i < kConnections; ++i) {
        int fd = Keep(RawConnect(SocketPath(kStandin)));
        ASSERT_GE(fd, 0);
        SendFor(fd, part.data(), part.size(), std::chrono::milliseconds(1000));
        halfSent.push_back(fd);
    }
    const auto silentSince = Clock::now();
    long most = 0;
    for (int i = 0; i < 5; ++i) {
        most = std::max(most, ResidentMegabytes(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LT(most - before, kGrowthBoundMb) << "growth of the server's resident memory, in MB";
    ExpectNormalCallWithinASecond("beside the half-sent messages");
    for (int fd : halfSent) EXPECT_TRUE(ClosedByServer(fd, 3000));
    EXPECT_LT(Clock::now() - silentSince, std::chrono::milliseconds(3000));
    EXPECT_TRUE(Alive(pid));
    ExpectNormalCallWithinASecond("after the half-sent messages");
}

// A large message that keeps coming a byte at a time, each byte well within the stalled-message
// timeout: it is ended for its rate, and the room its length took is given back, so that a
// normal large call fits again beside the cap.
TEST_F(HostilePeerTest, LargeMessageTricklingInIsEnded) {
    constexpr uint32_t kPromised = 100u * 1024 * 1024;
    struct TrickleCase {
        const char* name;
        size_t sentAtOnce;  // after the length
    };
    const TrickleCase cases[] = {{"from its first byte", 0}, {"after a quick start", 256 * 1024}};
    // The cap leaves room for the promised length or a 5 MB call, not both; a quarter of a
    // megabyte a second is far below what a live sender brings, even on a loaded machine.
    const pid_t pid = StartStandin(
        "maxUnfinishedMB=104,stalledMessageMs=1500,minRateKiB=256,rateWindowMs=1000");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = Keep(RawConnect(SocketPath(kStandin)));
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> start(4 + c.sentAtOnce, 'z');
        std::memcpy(start.data(), &kPromised, 4);
        ASSERT_EQ(SendFor(fd, start.data(), start.size(), std::chrono::seconds(1)), start.size());
        bool closed = false;
        const auto deadline = Clock::now() + std::chrono::seconds(6);
        while (!closed && Clock::now() < deadline) {
            const uint8_t byte = 'z';
            ::send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            closed = ClosedByServer(fd, 100);
        }
        EXPECT_TRUE(closed) << "still open after six seconds of a byte every 100 ms";
        EXPECT_TRUE(Alive(pid));

        auto standin = CreateObject(kStandin, {.launch = false});
        std::string data(5u * 1024 * 1024, 'd');
        for (size_t i = 0; i < data.size(); i += 997) data[i] = static_cast<char>(i / 997);
        try {
            standin->Put("FileString", data);
            EXPECT_TRUE(standin->Get("FileString") == Variant(data));
        } catch (const AutomationError& e) {
            ADD_FAILURE() << "a normal 5 MB call after the trickle: " << e.what();
        }
    }
}

// The limits leave room for what the suite really sends: a 50 MB data string both ways.
TEST_F(HostilePeerTest, FiftyMegabyteDataStringStillRoundTrips) {
    auto standin = CreateObject(kStandin);
    std::string data(50u * 1024 * 1024, '\0');
    for (size_t i = 0; i < data.size(); i += 4093) data[i] = static_cast<char>(i / 4093);
    standin->Put("FileString", data);
    EXPECT_TRUE(standin->Get("FileString") == Variant(data));
}

}  // namespace
}  // namespace plat
