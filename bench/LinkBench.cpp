// The link between programs against a plain Unix socket carrying the same bytes: the latency of
// one late-bound call, sending a 5 MB data string, and sending it there and back. Both servers
// run in child processes, as the programs do, and both sides' sockets ask the kernel for the
// same send buffer as the link's, so the ratio compares the link's own work. Prints the ratios
// at the end, of the medians when repetitions are asked for.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/automation/Automation.h"
#include "bench/BenchRatios.h"

namespace {

constexpr const char* kProgId = "OvLinkBench.cLink";
constexpr size_t kBigSize = 5 * 1024 * 1024;
std::string gPlainPath;
// As the link's sockets ask for.
constexpr int kSendBuffer = 1024 * 1024;
void AskSendBuffer(int fd) { ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer); }
std::unique_ptr<plat::Dispatch> gLink;
int gPlainFd = -1;

bool ReadAll(int fd, void* into, size_t n) {
    auto* p = static_cast<char*>(into);
    while (n > 0) {
        ssize_t got = ::read(fd, p, n);
        if (got <= 0) return false;
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* from, size_t n) {
    auto* p = static_cast<const char*>(from);
    while (n > 0) {
        ssize_t put = ::write(fd, p, n);
        if (put <= 0) return false;
        p += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

// The baseline peer: reads length-prefixed frames into a string that outlives the call, as the
// link hands every payload over, but reuses the strings' memory from one message to the next,
// as a plain program that knows its traffic would. A frame whose first byte is 'e' is echoed
// whole; any other is kept (as the link's server keeps its data string) and gets a 4-byte
// acknowledgement.
[[noreturn]] void PlainServer(int listenFd) {
    int fd = ::accept(listenFd, nullptr, nullptr);
    AskSendBuffer(fd);
    std::string message, kept;
    for (;;) {
        uint32_t n = 0;
        if (!ReadAll(fd, &n, 4)) _exit(0);
        message.resize(n);
        if (!ReadAll(fd, message.data(), n)) _exit(0);
        if (n > 0 && message[0] == 'e') {
            WriteAll(fd, &n, 4);
            WriteAll(fd, message.data(), n);
        } else {
            WriteAll(fd, &n, 4);
            // The kept string's memory takes the next message.
            std::swap(kept, message);
        }
    }
}

[[noreturn]] void LinkServer(int argc, char** argv, int readyFd) {
    QCoreApplication app(argc, argv);
    plat::AutomationServer server;
    server.RegisterClass(kProgId, [] {
        auto object = std::make_unique<plat::ServedObject>();
        auto data = std::make_shared<std::string>();
        // The setter takes the value over, as a server that keeps a data string does.
        object->AddProperty(
            "FileString", [data] { return plat::Variant(*data); },
            [data](plat::Variant v) { *data = *std::move(v).ToBytes(); });
        // The method takes its arguments over, as the plain peer echoes the string it read.
        object->AddMethod("Echo",
                          [](std::vector<plat::Variant>&& args) { return std::move(args.at(0)); });
        return object;
    });
    char ok = 1;
    WriteAll(readyFd, &ok, 1);
    app.exec();
    _exit(0);
}

// One frame out, its answer back: the frame echoed whole, or a 4-byte acknowledgement.
void PlainRoundTrip(const std::string& frame) {
    uint32_t n = static_cast<uint32_t>(frame.size());
    WriteAll(gPlainFd, &n, 4);
    WriteAll(gPlainFd, frame.data(), frame.size());
    uint32_t back = 0;
    ReadAll(gPlainFd, &back, 4);
    if (!frame.empty() && frame[0] == 'e') {
        static std::string echo;  // reused, as the server's strings are
        echo.resize(back);
        ReadAll(gPlainFd, echo.data(), back);
        benchmark::DoNotOptimize(echo.data());
    }
}

std::string BigData() {
    std::string s(kBigSize, '\0');
    for (size_t i = 0; i < s.size(); i += 3) s[i] = static_cast<char>(i);
    return s;
}

void BM_LinkCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(gLink->Call("Echo", {int32_t(1097)}));
}
BENCHMARK(BM_LinkCall)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same number of bytes as the call's frame and its reply.
void BM_PlainEchoCall(benchmark::State& state) {
    plat::LinkMessage call;
    call.member = "Echo";
    call.args = {int32_t(1097)};
    std::string frame(plat::EncodePayload(call).size(), 'e');
    for (auto _ : state) PlainRoundTrip(frame);
}
BENCHMARK(BM_PlainEchoCall)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The data string is handed to the link as a value, as the plain peer gets its frame made.
void BM_LinkPutFileString5MB(benchmark::State& state) {
    const plat::Variant data(BigData());
    for (auto _ : state) gLink->Put("FileString", data);
}
BENCHMARK(BM_LinkPutFileString5MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainSend5MB(benchmark::State& state) {
    std::string frame = BigData();
    frame[0] = 's';
    for (auto _ : state) PlainRoundTrip(frame);
}
BENCHMARK(BM_PlainSend5MB)->UseRealTime()->Unit(benchmark::kMillisecond);

// There and back: the string goes out as the argument and comes back as the result.
void BM_LinkEcho5MB(benchmark::State& state) {
    const std::vector<plat::Variant> args = {plat::Variant(BigData())};
    for (auto _ : state) benchmark::DoNotOptimize(gLink->Call("Echo", args));
}
BENCHMARK(BM_LinkEcho5MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainEcho5MB(benchmark::State& state) {
    std::string frame = BigData();
    frame[0] = 'e';
    for (auto _ : state) PlainRoundTrip(frame);
}
BENCHMARK(BM_PlainEcho5MB)->UseRealTime()->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    char dirTemplate[] = "/tmp/link_bench-XXXXXX";
    const char* dir = ::mkdtemp(dirTemplate);
    if (!dir) return 1;
    ::setenv(plat::kRuntimeDirVariable, dir, 1);
    ::signal(SIGPIPE, SIG_IGN);

    // The plain peer.
    gPlainPath = std::string(dir) + "/plain.sock";
    int listenFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, gPlainPath.c_str(), sizeof address.sun_path - 1);
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd, 1) != 0)
        return 1;
    pid_t plain = ::fork();
    if (plain == 0) PlainServer(listenFd);
    ::close(listenFd);

    // The link peer, in a process of its own with its own event loop.
    int ready[2];
    if (::pipe(ready) != 0) return 1;
    pid_t link = ::fork();
    if (link == 0) LinkServer(argc, argv, ready[1]);
    char ok = 0;
    ReadAll(ready[0], &ok, 1);

    int result = 0;
    {
        QCoreApplication app(argc, argv);
        gPlainFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        AskSendBuffer(gPlainFd);
        if (::connect(gPlainFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return 1;
        gLink = plat::CreateObject(kProgId, {.launch = false});

        benchmark::Initialize(&argc, argv);
        ::bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        const auto ratio = [&](const char* a, const char* b) { reporter.Ratio(a, b); };
        std::printf("\nRatios (link / plain socket):\n");
        ratio("BM_LinkCall", "BM_PlainEchoCall");
        ratio("BM_LinkPutFileString5MB", "BM_PlainSend5MB");
        ratio("BM_LinkEcho5MB", "BM_PlainEcho5MB");
        gLink.reset();
        ::close(gPlainFd);
    }
    ::kill(plain, SIGTERM);
    ::kill(link, SIGTERM);
    ::waitpid(plain, nullptr, 0);
    ::waitpid(link, nullptr, 0);
    std::filesystem::remove_all(dir);
    return result;
}
