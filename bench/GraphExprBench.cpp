// The graph editor's expression evaluator, per sample, against muparser (its text parsed once,
// then evaluated per sample), side by side in one run, for four texts: a quadratic, a sum of
// squared sines and cosines, a quotient of roots and logarithms, and a sum of thirty terms. The
// re-scanning walk the evaluator replaced runs beside them for the record.
//
// Then one curve over 1000 pixel columns, drawn into the picture recorder (a new one each time,
// finished) and into a raster context as the editor's window has. Its peer does the same work
// with muparser: it evaluates the same 1001 samples and draws them as the same polyline (the
// same vertices in sixteenths of a pixel, under the same mapping, with the same pen) into the
// same kind of target, so the ratio compares evaluating, cutting and stroking a curve against
// evaluating and stroking it plainly. Last, the evaluators right after a large QImage fill,
// which can leave the processor's upper vector state dirty (SSE code then runs several times
// slower until it is cleared).
//
// Printed after the runs: each time against muparser's (1 or less is the goal). Run by hand:
// build/bin/graph_expr_bench
#include "platform/EmfRecorder.h"
#include "graph/model/ExprReference.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"
#include "graph/model/cEquation.h"
#include "graph/model/cExpression.h"
#include "graph/model/mGlobals.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "bench/BenchRatios.h"

namespace {

std::string SumOfThirty() {
    std::string text = "1";
    for (int k = 1; k < 30; ++k) text += "+x/" + std::to_string(k);
    return text;
}

struct Text {
    const char* name;
    std::string ours;
    std::string muparser;  // the same function in muparser's language (its log is ln)
};

const Text kTexts[] = {
    {"quadratic", "x^2+3*x+1", "x^2+3*x+1"},
    {"trig", "sin(x)^2+cos(x)^2", "sin(x)^2+cos(x)^2"},
    {"roots", "sqrt(abs(x))*log(x+10)/(1+x^2)", "sqrt(abs(x))*log10(x+10)/(1+x^2)"},
    {"sum30", SumOfThirty(), SumOfThirty()},
};

// Qt's image fills leave the upper halves of the AVX registers dirty on this kind of processor,
// which slows every SSE instruction after them; each measurement of the clean state starts by
// clearing them, so that no benchmark inherits what the one before it left.
inline void ClearUpperState() {
#if defined(__x86_64__) && !defined(__AVX__)
    if (__builtin_cpu_supports("avx")) asm volatile("vzeroupper");
#endif
}

// The samples sweep -5..5 in steps of a thousandth, as a curve's pixel columns would.
constexpr double kStart = -5;
constexpr double kStep = 0.001;
inline void Advance(double& x) {
    x += kStep;
    if (x > 5) x = kStart;
}

// The compiled evaluator, or the reference one that reads the text at every sample.
template <typename Evaluator>
void GraphEvaluation(benchmark::State& state) {
    Evaluator e;
    e.Submit(kTexts[state.range(0)].ours);
    double x = kStart, sum = 0;
    ClearUpperState();
    for (auto _ : state) {
        sum += e.EvaluateX(x);
        Advance(x);
    }
    benchmark::DoNotOptimize(sum);
    state.SetLabel(kTexts[state.range(0)].name);
}

void BM_Graph(benchmark::State& state) { GraphEvaluation<graph::cExpression>(state); }
BENCHMARK(BM_Graph)->DenseRange(0, 3)->MinWarmUpTime(0.05);

void BM_MuParser(benchmark::State& state) {
    double x = kStart, sum = 0;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.SetExpr(kTexts[state.range(0)].muparser);
    parser.Eval();
    ClearUpperState();
    for (auto _ : state) {
        sum += parser.Eval();
        Advance(x);
    }
    benchmark::DoNotOptimize(sum);
    state.SetLabel(kTexts[state.range(0)].name);
}
BENCHMARK(BM_MuParser)->DenseRange(0, 3)->MinWarmUpTime(0.05);

void BM_GraphRescan(benchmark::State& state) { GraphEvaluation<graph::ExprReference>(state); }
BENCHMARK(BM_GraphRescan)->DenseRange(0, 3)->MinWarmUpTime(0.05);

// ---- One curve over 1000 pixel columns ----

constexpr int kColumns = 1000;

void SetUpSpace() {
    graph::GraphSpace = graph::cSpace();
    graph::GraphSpace.PixelsPerUnitX = kColumns / 10.0;
    graph::GraphSpace.PixelsPerUnitY = kColumns / 10.0;
    graph::GraphSpace.SetOffset(16, 16);
}

void BM_CurveIntoRecorder(benchmark::State& state) {
    SetUpSpace();
    graph::cEquation curve;
    curve.Expression.Submit(kTexts[state.range(0)].ours);
    ClearUpperState();
    for (auto _ : state) {
        plat::EmfRecorder recorder;
        graph::DrawDC = &recorder;
        curve.Draw();
        benchmark::DoNotOptimize(recorder.Finish());
        graph::DrawDC = nullptr;
    }
    state.SetLabel(kTexts[state.range(0)].name);
}
BENCHMARK(BM_CurveIntoRecorder)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_CurveIntoRaster(benchmark::State& state) {
    SetUpSpace();
    graph::cEquation curve;
    curve.Expression.Submit(kTexts[state.range(0)].ours);
    plat::RasterDC raster(kColumns + 32, kColumns + 32);
    graph::DrawDC = &raster;
    ClearUpperState();
    for (auto _ : state) curve.Draw();
    graph::DrawDC = nullptr;
    state.SetLabel(kTexts[state.range(0)].name);
}
BENCHMARK(BM_CurveIntoRaster)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The peer of a curve: muparser over the same samples, stroked as one polyline in sixteenths of
// a pixel (as the curve's vertices are) with the curve's pen, under the same mapping.
class MuParserCurve {
public:
    explicit MuParserCurve(const std::string& text) {
        parser_.DefineVar("x", &x_);
        parser_.SetExpr(text);
        parser_.Eval();
        points_.reserve(kColumns + 1);
    }
    void Draw(plat::DeviceContext& dc) {
        constexpr int kSixteenths = 16;
        points_.clear();
        for (int i = 0; i <= kColumns; ++i) {
            x_ = graph::GraphSpace.MinX + i * (graph::GraphSpace.MaxX - graph::GraphSpace.MinX) / kColumns;
            const double y = parser_.Eval();
            // The texts here are defined over the whole sweep; a gap would only be skipped.
            if (!std::isfinite(y)) continue;
            points_.push_back({static_cast<int32_t>(std::lround(graph::GraphSpace.XUnitToPixel(x_) * kSixteenths)),
                               static_cast<int32_t>(std::lround(graph::GraphSpace.YUnitToPixel(y) * kSixteenths))});
        }
        const graph::cEquation style;
        const int saved = dc.SaveDC();
        dc.SetMapMode(plat::kMmAnisotropic);
        dc.SetWindowExt(kSixteenths, kSixteenths);
        dc.SetViewportExt(1, 1);
        const plat::GdiHandle pen = plat::CreatePen(plat::kPsSolid, style.PenWidth * kSixteenths, style.PenColor);
        const plat::GdiHandle previous = dc.SelectObject(pen);
        dc.Polyline(points_);
        dc.SelectObject(previous);
        plat::DeleteObject(pen);
        dc.SetMapMode(plat::kMmText);
        dc.RestoreDC(saved);
    }

private:
    double x_ = 0;
    mu::Parser parser_;
    std::vector<plat::Point> points_;
};

void BM_MuParserCurveIntoRecorder(benchmark::State& state) {
    SetUpSpace();
    MuParserCurve curve(kTexts[state.range(0)].muparser);
    ClearUpperState();
    for (auto _ : state) {
        plat::EmfRecorder recorder;
        curve.Draw(recorder);
        benchmark::DoNotOptimize(recorder.Finish());
    }
    state.SetLabel(kTexts[state.range(0)].name);
}
BENCHMARK(BM_MuParserCurveIntoRecorder)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_MuParserCurveIntoRaster(benchmark::State& state) {
    SetUpSpace();
    MuParserCurve curve(kTexts[state.range(0)].muparser);
    plat::RasterDC raster(kColumns + 32, kColumns + 32);
    ClearUpperState();
    for (auto _ : state) curve.Draw(raster);
    state.SetLabel(kTexts[state.range(0)].name);
}
BENCHMARK(BM_MuParserCurveIntoRaster)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// ---- After a large image fill ----

// Each iteration fills a large image (untimed), then takes kSamplesAfterFill samples. The
// iterations are counted, since the untimed fills take far longer than the samples.
constexpr int kSamplesAfterFill = 10000;

template <typename Evaluate>
void AfterFill(benchmark::State& state, Evaluate&& evaluate) {
    QImage image(3000, 3000, QImage::Format_ARGB32_Premultiplied);
    double x = kStart, sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        image.fill(Qt::white);
        state.ResumeTiming();
        for (int i = 0; i < kSamplesAfterFill; ++i) {
            sum += evaluate(x);
            Advance(x);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetLabel(kTexts[state.range(0)].name);
}

void BM_GraphAfterFill(benchmark::State& state) {
    graph::cExpression e;
    e.Submit(kTexts[state.range(0)].ours);
    AfterFill(state, [&](double x) { return e.EvaluateX(x); });
}
BENCHMARK(BM_GraphAfterFill)->DenseRange(0, 3)->Iterations(100)->Unit(benchmark::kMicrosecond);

void BM_MuParserAfterFill(benchmark::State& state) {
    double xv = 0;
    mu::Parser parser;
    parser.DefineVar("x", &xv);
    parser.SetExpr(kTexts[state.range(0)].muparser);
    parser.Eval();
    AfterFill(state, [&](double x) {
        xv = x;
        return parser.Eval();
    });
}
BENCHMARK(BM_MuParserAfterFill)->DenseRange(0, 3)->Iterations(100)->Unit(benchmark::kMicrosecond);

void BM_GraphRescanAfterFill(benchmark::State& state) {
    graph::ExprReference e;
    e.Submit(kTexts[state.range(0)].ours);
    AfterFill(state, [&](double x) { return e.EvaluateX(x); });
}
BENCHMARK(BM_GraphRescanAfterFill)->DenseRange(0, 3)->Iterations(100)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration (the median, with --benchmark_repetitions) to
// print the ratios after the table.

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    graph::Scale = 26;
    benchmark::Initialize(&argc, argv);
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    const auto ratio = [&](const std::string& a, const std::string& b, const char* note) {
        reporter.Ratio(a, b, note);
    };
    std::printf("\nRatios against muparser (per sample; 1 or less is the goal)\n");
    for (int i = 0; i < 4; ++i) {
        const std::string n = "/" + std::to_string(i);
        ratio("BM_Graph" + n, "BM_MuParser" + n, kTexts[i].name);
        ratio("BM_GraphRescan" + n, "BM_MuParser" + n, "the re-scanning walk");
    }
    std::printf("\nA curve of 1000 columns against muparser's samples drawn as the same polyline\n");
    for (int i = 0; i < 4; ++i) {
        const std::string n = "/" + std::to_string(i);
        ratio("BM_CurveIntoRecorder" + n, "BM_MuParserCurveIntoRecorder" + n, kTexts[i].name);
        ratio("BM_CurveIntoRaster" + n, "BM_MuParserCurveIntoRaster" + n, kTexts[i].name);
    }
    std::printf("\nAfter a large image fill, per sample, against muparser and against the clean state\n");
    for (int i = 0; i < 4; ++i) {
        const std::string n = "/" + std::to_string(i);
        ratio("BM_GraphAfterFill" + n, "BM_MuParserAfterFill" + n, kTexts[i].name);
        ratio("BM_GraphRescanAfterFill" + n, "BM_MuParserAfterFill" + n, "the re-scanning walk");
        const auto clean = t.find("BM_MuParser" + n), filled = t.find("BM_MuParserAfterFill" + n);
        if (clean != t.end() && filled != t.end() && clean->second > 0)
            std::printf("%-56s %8.2f  %s\n", ("muparser after fill / clean" + n).c_str(),
                        filled->second / kSamplesAfterFill / clean->second, "the slowdown SSE code meets");
        const auto ours = t.find("BM_Graph" + n), oursFilled = t.find("BM_GraphAfterFill" + n);
        if (ours != t.end() && oursFilled != t.end() && ours->second > 0)
            std::printf("%-56s %8.2f  %s\n", ("graph after fill / clean" + n).c_str(),
                        oursFilled->second / kSamplesAfterFill / ours->second, kTexts[i].name);
    }
    benchmark::Shutdown();
    return 0;
}
