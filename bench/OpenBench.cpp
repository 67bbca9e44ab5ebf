// Opening an item as the person waits for it after a double-click: from the host asking the link
// for the editor's object to the editor's first window painted showing the item. The bench plays
// the host: it hands each editor the largest item of its kind in the shipped samples, with the
// calls the host makes (CheckVersion, SenderName, FileString, SetScale, Update with the item's
// name and a hand-out token). The link starts the editor from a registry naming the probe copies
// (FirstWindowProbe.cpp, told the item's name so that a paint of the still empty window does not
// count); the probe ends the process at that paint and writes its processor time into a FIFO,
// as the link starts programs detached from their caller.
//
// Peers, each started as a process of the bench's own and timed to its first painted window:
// the bare Qt window of the start-up bench (BareWindow.cpp), and a fair one for each editor
// (ReadingWindow.cpp): the same bare window that also reads a data string of that editor's item's
// size from a file and paints it (a polyline through a vertex a byte). Printed after the table:
// each editor's wall time and processor time against both.
//
// Run by hand: build/bin/open_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// To profile an editor as the host starts it, set ORVANEL_AUTOMATION_REGISTRY to a registry of
// your own (naming, say, a script that runs the probe under valgrind): the bench then keeps it,
// opens each item once and waits up to a minute for each step.
#include <benchmark/benchmark.h>

#include "bench/BenchRatios.h"
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "platform/automation/Automation.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kWaitMilliseconds = 60000;
constexpr const char* kItemName = "Item1";

std::filesystem::path Folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

struct Editor {
    const char* name;       // the benchmark's
    const char* itemType;   // the host's item kind
    const char* progId;
    const char* probe;
    std::string data;       // the item handed out
};

// The FIFO the probes write their processor time into, held open for reading and writing so
// that opening it never waits and reading waits for a probe's line.
int gReport = -1;
std::string gReportPath;
// The bench's own folder for what it hands its processes.
std::filesystem::path gRunFolder;

// A probe's line: its processor time (negative when none came in time) and process id.
struct ProbeReport {
    double cpuMs = -1;
    long pid = 0;
};

ProbeReport ReadReport() {
    ProbeReport report;
    pollfd p{gReport, POLLIN, 0};
    if (::poll(&p, 1, kWaitMilliseconds) <= 0) return report;
    char line[64] = {};
    if (::read(gReport, line, sizeof line - 1) > 0 && std::sscanf(line, "%lf %ld", &report.cpuMs, &report.pid) != 2)
        report.cpuMs = -1;
    return report;
}

// Waits until the probe that reported has ended and its socket is no longer served, so that the
// next start does not find it. It is not the bench's child: an ended one may linger unreaped,
// and its threads still hold the socket for a moment after it shows as ended.
void WaitForEnd(long pid, const std::string& progId) {
    for (int i = 0; i < kWaitMilliseconds; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t paren = text.rfind(')');
        const bool ended = !stat || paren == std::string::npos || paren + 2 >= text.size() || text[paren + 2] == 'Z';
        if (ended && !plat::IsServerListening(progId)) return;
        ::usleep(1000);
    }
}

void OpenItem(benchmark::State& state, const Editor& editor) {
    const plat::CreateOptions options{.launchTimeout = std::chrono::milliseconds(kWaitMilliseconds), .launch = true};
    // The probe waits for the item and reports (the link passes the bench's environment on).
    setenv("ORV_FIRST_WINDOW_ITEM", kItemName, 1);
    setenv("ORV_FIRST_WINDOW_REPORT", gReportPath.c_str(), 1);
    double cpuMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ProbeReport report;
        const char* step = "CreateObject";
        try {
            std::unique_ptr<plat::Dispatch> link = plat::CreateObject(std::string(editor.progId) + ".cLink", options);
            step = "CheckVersion";
            link->Call(step, {int16_t(1097)});
            step = "SenderName";
            link->Put(step, std::string("Orvanel"));
            step = "FileString";
            link->Put(step, editor.data);
            step = "SetScale";
            link->Call(step, {26.0f, 26.0f});
            step = "Update";
            link->Call(step, {std::string(kItemName), std::string("1")});
            report = ReadReport();
        } catch (const plat::AutomationError& error) {
            state.SkipWithError((std::string(editor.name) + ", " + step + ": " + error.what()).c_str());
            break;
        }
        const auto end = std::chrono::steady_clock::now();
        if (report.cpuMs < 0) {
            state.SkipWithError((std::string(editor.name) + " did not show the item").c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cpuMs += report.cpuMs;
        WaitForEnd(report.pid, std::string(editor.progId) + ".cLink");
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

// A peer's process (`probe`, with `data` for the reading peer), spawned and waited for by the
// bench.
void PeerWindow(benchmark::State& state, const std::string& probe, const std::string& data) {
    const std::string path = (Folder() / probe).string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // Its first painted window is the one: it has no item to wait for. It is the bench's child,
    // timed by its own end: a report of its own would be read as the next editor's.
    unsetenv("ORV_FIRST_WINDOW_ITEM");
    unsetenv("ORV_FIRST_WINDOW_REPORT");
    const std::string dataFile = (gRunFolder / "peer-data").string();
    if (!data.empty()) {
        std::ofstream(dataFile, std::ios::binary) << data;
        setenv("ORV_PEER_DATA", dataFile.c_str(), 1);
    }
    double cpuMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int status = 0;
        rusage usage{};
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0 ||
            wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("did not run to its window: " + path).c_str());
            break;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
        cpuMs += ms(usage.ru_utime) + ms(usage.ru_stime);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    if (!data.empty()) {
        unsetenv("ORV_PEER_DATA");
        std::filesystem::remove(dataFile);
    }
}

// The largest item of each editor's kind in the shipped samples.
bool TakeSampleItems(std::vector<Editor>& editors) {
    for (const char* sample : {"Welcome.tqe", "Worksheet.tqe"}) {
        host::cProject project;
        project.FilePath = (Folder() / "samples" / sample).string();
        if (!project.LoadProject()) return false;
        for (const auto& page : project.Pages)
            for (const auto& item : page->Items)
                for (Editor& editor : editors)
                    if (item->ItemType == editor.itemType && item->ItemData.size() > editor.data.size())
                        editor.data = item->ItemData;
    }
    for (const Editor& editor : editors)
        if (editor.data.empty()) return false;
    return true;
}

// Keeps the processor time beside the wall time the base reporter keeps.
class OpenReporter : public bench::RatioReporter {
public:
    std::map<std::string, double> cpu;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto counter = run.counters.find("cpu_ms");
            if (!run.error_occurred && counter != run.counters.end() &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                cpu[run.run_name.function_name] = counter->second.value;
        }
        RatioReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Offscreen, in a runtime folder of the bench's own (an editor running elsewhere would
    // otherwise take the calls), with the probes registered for the editors' link classes.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_LOGGING_RULES", "qt.qpa.*=false;default.warning=false", 0);
    char folder[] = "/tmp/orv-open-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path run(folder);
    gRunFolder = run;
    std::filesystem::create_directory(run / "link");
    std::filesystem::permissions(run / "link", std::filesystem::perms::owner_all);
    setenv(plat::kRuntimeDirVariable, (run / "link").c_str(), 1);
    std::vector<Editor> editors = {
        {"Sumbrel", "Sumbrel", "OvSumbrel1", "startup_probe_sumbrel", {}},
        {"Curvane", "Curvane1", "OvCurvane1", "startup_probe_curvane", {}},
        {"Tessik", "Tessik", "OvTessik1", "startup_probe_tessik", {}},
    };
    {
        std::ofstream registry(run / "automation.reg");
        for (const Editor& editor : editors)
            registry << editor.progId << ".cLink=" << (Folder() / editor.probe).string() << '\n';
    }
    // A registry of the caller's is for profiling: one start each is enough.
    const int iterations = std::getenv(plat::kRegistryVariable) ? 1 : 10;
    setenv(plat::kRegistryVariable, (run / "automation.reg").c_str(), 0);
    const std::string fifo = (run / "report").string();
    if (::mkfifo(fifo.c_str(), 0600) != 0 || (gReport = ::open(fifo.c_str(), O_RDWR)) < 0) {
        std::perror("report FIFO");
        return 1;
    }
    gReportPath = fifo;

    QCoreApplication app(argc, argv);
    if (!TakeSampleItems(editors)) {
        std::fprintf(stderr, "The samples beside the bench hold no item for every editor.\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_Open/BareWindow", PeerWindow, std::string("startup_probe_bare"), std::string())
        ->Iterations(iterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const Editor& editor : editors) {
        benchmark::RegisterBenchmark((std::string("BM_Open/") + editor.name).c_str(), OpenItem, editor)
            ->Iterations(iterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Open/ReadingWindow/") + editor.name).c_str(), PeerWindow,
                                     std::string("startup_probe_reader"), editor.data)
            ->Iterations(iterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        std::printf("%s: an item of %zu bytes\n", editor.name, editor.data.size());
    }
    benchmark::Initialize(&argc, argv);
    OpenReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nOpening an item against the bare window's start, and against the window reading and\n"
                "painting as much data: wall time, processor time\n");
    for (const Editor& editor : editors) {
        const std::string name = std::string("BM_Open/") + editor.name;
        for (const std::string& peer : {std::string("BM_Open/BareWindow"), "BM_Open/ReadingWindow/" + std::string(editor.name)}) {
            reporter.Ratio(name, peer, "wall time");
            const double peerCpu = reporter.cpu[peer];
            if (peerCpu > 0 && reporter.cpu.count(name))
                std::printf("%-64s %8.2f  processor time\n", (name + " / " + peer).c_str(), reporter.cpu[name] / peerCpu);
        }
    }
    benchmark::Shutdown();
    ::close(gReport);
    std::filesystem::remove_all(run);
    return 0;
}
