// The figure editor's function texts, sampled as a function graph samples them: the cost of one
// value of x, for the compiled program (Evaluate), for reading the text afresh
// (EvaluateRescanning, the reference the program matches), and for muparser, which also parses
// once and evaluates per sample. Printed after the runs: each text's time against muparser's
// (the goal is at most 1) and against the re-reading evaluator.
#include "figure/shapes/cEvaluate.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "bench/BenchRatios.h"

namespace {

constexpr int kSamples = 1000;

std::string ThirtyTerms() {
    // Alternating products with a square and quotients by a constant: x/1+2*x^2+x/3+4*x^2+...
    std::string s;
    for (int k = 1; k <= 30; ++k) {
        if (k > 1) s += "+";
        s += k % 2 ? "x/" + std::to_string(k) : std::to_string(k) + "*x^2";
    }
    return s;
}

struct Text {
    const char* label;
    std::string figure;    // as typed for a function graph
    std::string muparser;  // the same function in muparser's syntax
};

const std::vector<Text>& Texts() {
    static const std::vector<Text> texts = {
        {"poly", "x^2+3*x+1", "x^2+3*x+1"},
        {"trig", "sin(x)^2+cos(x)^2", "sin(x)^2+cos(x)^2"},
        {"mixed", "sqrt(abs(x))*log(x+10)/(1+x^2)", "sqrt(abs(x))*log10(x+10)/(1+x^2)"},
        {"sum30", ThirtyTerms(), ThirtyTerms()},
    };
    return texts;
}

// x across a grid from -5 to 5, as a graph samples it.
std::vector<double> Xs() {
    std::vector<double> xs(kSamples);
    for (int i = 0; i < kSamples; ++i) xs[static_cast<size_t>(i)] = -5 + 10.0 * i / (kSamples - 1);
    return xs;
}

void Finish(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kSamples);
    state.SetLabel(Texts()[static_cast<size_t>(state.range(0))].label);
}

// One of the figure's two ways of evaluating a submitted text, over the same samples.
template <double (figure::cEvaluate::*kEvaluate)(double)>
void FigureEvaluation(benchmark::State& state) {
    figure::cEvaluate e;
    e.Submit(Texts()[static_cast<size_t>(state.range(0))].figure);
    const std::vector<double> xs = Xs();
    for (auto _ : state) {
        double sum = 0;
        for (double x : xs) {
            sum += (e.*kEvaluate)(x);
            sum += e.IsUndefined;
        }
        benchmark::DoNotOptimize(sum);
    }
    Finish(state);
}

void BM_FigureCompiled(benchmark::State& state) { FigureEvaluation<&figure::cEvaluate::Evaluate>(state); }

void BM_FigureRescanning(benchmark::State& state) { FigureEvaluation<&figure::cEvaluate::EvaluateRescanning>(state); }

void BM_MuParser(benchmark::State& state) {
    mu::Parser p;
    double x = 0;
    p.DefineVar("x", &x);
    p.SetExpr(Texts()[static_cast<size_t>(state.range(0))].muparser);
    p.Eval();
    const std::vector<double> xs = Xs();
    for (auto _ : state) {
        double sum = 0;
        for (double v : xs) {
            x = v;
            sum += p.Eval();
        }
        benchmark::DoNotOptimize(sum);
    }
    Finish(state);
}

BENCHMARK(BM_FigureCompiled)->DenseRange(0, 3);
BENCHMARK(BM_MuParser)->DenseRange(0, 3);
BENCHMARK(BM_FigureRescanning)->DenseRange(0, 3);

// Keeps each benchmark's time per iteration (the median, with --benchmark_repetitions) to
// print the ratios after the table.

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    std::printf("\n%-8s %12s %12s %12s %10s %10s\n", "text", "ns/sample", "muparser", "re-reading", "/muparser",
                "/re-read");
    for (size_t i = 0; i < Texts().size(); ++i) {
        const std::string arg = "/" + std::to_string(i);
        const auto a = t.find("BM_FigureCompiled" + arg), m = t.find("BM_MuParser" + arg),
                   r = t.find("BM_FigureRescanning" + arg);
        if (a == t.end() || m == t.end() || r == t.end() || m->second <= 0 || r->second <= 0) continue;
        std::printf("%-8s %12.2f %12.2f %12.2f %10.2f %10.3f\n", Texts()[i].label, a->second / kSamples,
                    m->second / kSamples, r->second / kSamples, a->second / m->second, a->second / r->second);
    }
    benchmark::Shutdown();
    return 0;
}
