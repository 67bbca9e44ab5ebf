// Start-up as the person waits for it: from starting a program to its first main window shown
// and painted, each program run as a process of its own (offscreen). The programs are copies
// built with a probe that ends the process the moment that window is painted
// (FirstWindowProbe.cpp): Sumbrel, Curvane and Tessik started by hand for debugging ("/debug",
// an empty editor), and Orvanel with no document (its splash window first, then the main
// window with a new project). Beside them, their peer: a bare Qt program showing a
// QMainWindow with a menu bar (BareWindow.cpp).
//
// Printed after the runs: each program against the bare window, Orvanel with its splash
// window's fixed time taken off. Run by hand: build/bin/startup_bench (the probes are found
// beside it), e.g. with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long Orvanel's splash window stays up before the main window is shown.
constexpr double kSplashMilliseconds = 2300;

std::filesystem::path Folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Runs a program to its end; its exit status, -1 when it could not be run.
int Run(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void FirstWindow(benchmark::State& state, const std::string& probe, const std::vector<std::string>& arguments) {
    const std::string path = (Folder() / probe).string();
    for (auto _ : state) {
        if (Run(path, arguments) != 0) {
            state.SkipWithError(("did not run to its window: " + path).c_str());
            break;
        }
    }
}

// Keeps each benchmark's time per iteration (the median, with --benchmark_repetitions) to
// print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.str()] = run.GetAdjustedRealTime();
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

    struct Program {
        const char* name;
        const char* probe;
        std::vector<std::string> arguments;
        int iterations;
    };
    const std::vector<Program> programs = {
        {"BareWindow", "startup_probe_bare", {}, 10},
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
    if (bare != t.end() && bare->second > 0) {
        std::printf("\nRatios (time to the first window against the bare window)\n");
        for (const Program& p : programs) {
            const auto it = t.find(std::string("BM_FirstWindow/") + p.name);
            if (it == t.end() || it == bare) continue;
            const bool orvanel = std::string(p.name) == "Orvanel";
            // The time unit is milliseconds.
            const double time = orvanel ? it->second - kSplashMilliseconds : it->second;
            std::printf("%-44s %6.2f\n",
                        (std::string(p.name) + (orvanel ? " (splash time taken off)" : "") + " / BareWindow").c_str(),
                        time / bare->second);
        }
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
