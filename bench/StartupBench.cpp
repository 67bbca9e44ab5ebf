// Start-up as the person waits for it: from starting a program to its first main window shown
// and painted, each program run as a process of its own (offscreen). The programs are copies
// built with a probe that ends the process the moment that window is painted
// (FirstWindowProbe.cpp): Sumbrel, Curvane and Tessik started by hand for debugging ("/debug",
// an empty editor), and Orvanel with no document (its splash window first, then the main
// window with a new project). Beside them, their peers: for the editors, a bare Qt program
// showing a QMainWindow with a menu bar (BareWindow.cpp); for Orvanel, a Qt program that builds
// the same kind of windows as the host's start-up with none of its work (HostPeerWindow.cpp: a
// five-label splash dialog up for the same time while a US Letter page image is made, then a
// main window with four menus, two tool bars with a "Tahoma" line edit and combo box, and a
// scroll area holding the page).
//
// Printed after the runs: each editor against the bare window, and Orvanel against its peer,
// both with the splash window's fixed time taken off (and against the bare window as before). Run by hand: build/bin/startup_bench (the probes are found
// beside it), e.g. with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long Orvanel's splash window stays up before the main window is shown.
constexpr double kSplashMilliseconds = 2300;

std::filesystem::path Folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Runs a program to its end; its exit status, -1 when it could not be run. Adds the processor
// time it took (user and system, in milliseconds) to `cpuMs`.
int Run(const std::string& path, const std::vector<std::string>& arguments, double& cpuMs) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    cpuMs += ms(usage.ru_utime) + ms(usage.ru_stime);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void FirstWindow(benchmark::State& state, const std::string& probe, const std::vector<std::string>& arguments) {
    const std::string path = (Folder() / probe).string();
    double cpuMs = 0;
    for (auto _ : state) {
        if (Run(path, arguments, cpuMs) != 0) {
            state.SkipWithError(("did not run to its window: " + path).c_str());
            break;
        }
    }
    // The processor time of the program itself, steadier than the wall clock on a busy machine.
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

// Keeps each program's wall time and processor time per start (the medians, with
// --benchmark_repetitions) to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::pair<double, double>> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                const auto cpu = run.counters.find("cpu_ms");
                times[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                     cpu == run.counters.end() ? 0.0 : cpu->second.value};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Offscreen, and a private runtime folder: an Orvanel running elsewhere on the machine
    // would otherwise make the probe's copy say it is already open.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char folder[] = "/tmp/orv-startup-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_RUNTIME_DIR", folder, 1);
    // The offscreen platform's notes on what it cannot do would fill the table.
    setenv("QT_LOGGING_RULES", "qt.qpa.*=false;default.warning=false", 0);

    struct Program {
        const char* name;
        const char* probe;
        std::vector<std::string> arguments;
        int iterations;
    };
    const std::vector<Program> programs = {
        {"BareWindow", "startup_probe_bare", {}, 10},
        {"HostPeer", "startup_probe_hostpeer", {}, 2},
        {"Sumbrel", "startup_probe_sumbrel", {"/debug"}, 10},
        {"Curvane", "startup_probe_curvane", {"/debug"}, 10},
        {"Tessik", "startup_probe_tessik", {"/debug"}, 10},
        {"Orvanel", "startup_probe_orvanel", {}, 2},
    };
    for (const Program& p : programs) {
        benchmark::RegisterBenchmark((std::string("BM_FirstWindow/") + p.name).c_str(), FirstWindow, p.probe,
                                     p.arguments)
            ->Iterations(p.iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto& t = reporter.times;
    const auto bare = t.find("BM_FirstWindow/BareWindow");
    if (bare != t.end() && bare->second.first > 0 && bare->second.second > 0) {
        std::printf("\nRatios against the bare window: wall time to the first window, processor time\n");
        for (const Program& p : programs) {
            const auto it = t.find(std::string("BM_FirstWindow/") + p.name);
            if (it == t.end() || it == bare || std::string(p.name) == "HostPeer") continue;
            const bool orvanel = std::string(p.name) == "Orvanel";
            // Times are in milliseconds; the splash window waits without using the processor.
            const double wall = orvanel ? it->second.first - kSplashMilliseconds : it->second.first;
            std::printf("%-44s %6.2f %6.2f\n",
                        (std::string(p.name) + (orvanel ? " (splash time taken off)" : "") + " / BareWindow").c_str(),
                        wall / bare->second.first, it->second.second / bare->second.second);
        }
    }
    const auto host = t.find("BM_FirstWindow/Orvanel"), peer = t.find("BM_FirstWindow/HostPeer");
    if (host != t.end() && peer != t.end() && peer->second.first > kSplashMilliseconds && peer->second.second > 0) {
        std::printf("\nOrvanel against its peer (splash time taken off both): wall time, processor time\n");
        std::printf("%-44s %6.2f %6.2f\n", "Orvanel / HostPeer",
                    (host->second.first - kSplashMilliseconds) / (peer->second.first - kSplashMilliseconds),
                    host->second.second / peer->second.second);
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
