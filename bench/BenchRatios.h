// What every bench here prints after Google Benchmark's own table: our code's time against a peer's
// doing the same work, as a ratio, so that runs on machines of any speed compare.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps each benchmark's time, the median when repetitions are asked for, as it reports it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // By name and argument alone ("BM_Graph/0"), in nanoseconds whatever the benchmark's unit.
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string key =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                times[key] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time of `name`, or 0 when it did not run.
    double Time(const std::string& name) const {
        const auto it = times.find(name);
        return it == times.end() ? 0 : it->second;
    }

    // Prints "a / b  ratio  note" when both ran.
    void Ratio(const std::string& a, const std::string& b, const std::string& note = "") const {
        const double ta = Time(a), tb = Time(b);
        if (ta > 0 && tb > 0)
            std::printf("%-64s %8.2f  %s\n", (a + " / " + b).c_str(), ta / tb, note.c_str());
    }
};

}  // namespace bench
