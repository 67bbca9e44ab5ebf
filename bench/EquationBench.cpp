// The equation editor's two roads for equations of 2,000 and 8,000 items (text, symbols,
// fractions, roots, scripts, fences, tables, rows), each against QPainter doing the same work
// for as many single-character text runs into the same kind of target:
//   - recording: the model lays the equation out and records it into a metafile, as the editor
//     does each time it sends an equation to the host; the peer measures and places every
//     character and records it into a QPicture. Neither makes pixels.
//   - drawing: the model lays the equation out and draws it, as the window does, into a white
//     2000 by 2000 image; the peer measures, places and draws every character into the same
//     image.
// Printed after the runs: the 8000/2000 time ratio (4 is linear growth) and each road at each
// size against its peer. Run by hand: build/bin/equation_bench
#include "bench/EquationSample.h"

#include "platform/EmfRecorder.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"
#include "equation/model/mFont.h"

#include <QGuiApplication>
#include <QImage>
#include <QPicture>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include "bench/BenchRatios.h"

namespace {

using namespace equation;
using namespace equation::bench;

// One run of what the editor does to send an equation: lay it out, then record it with the
// picture's settings (fresh font cache, black text, hollow brush, no caret or boxes).
void LayoutAndRecord(cLine& root) {
    plat::EmfRecorder recorder;
    DrawDC = &recorder;
    SelectFont(-1, 0, 0, 0, 0, 0, 0);
    root.Update();
    SelectFont(-1, 0, 0, 0, 0, 0, 0);
    recorder.SetTextColor(0);
    recorder.SelectObject(plat::GetStockObject(plat::kNullBrush));
    EditDecorations = false;
    root.Redraw(8, 8);
    EditDecorations = true;
    benchmark::DoNotOptimize(recorder.Finish());
    DrawDC = nullptr;
    SelectFont(-1, 0, 0, 0, 0, 0, 0);
}

void BM_EquationLayoutAndRecord(benchmark::State& state) {
    Built b = BuildEquation(state.range(0));
    for (auto _ : state) LayoutAndRecord(*b.root);
    state.counters["items"] = static_cast<double>(b.items);
    state.counters["textRuns"] = static_cast<double>(b.textRuns);
    RootLine = ActiveLine = nullptr;
}
BENCHMARK(BM_EquationLayoutAndRecord)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

int64_t TextRuns(int64_t items) {
    const int64_t runs = BuildEquation(items).textRuns;
    RootLine = ActiveLine = nullptr;
    return runs;
}

// The peer of recording: as many text runs measured, placed and recorded into a QPicture.
void BM_QPainterRecordTextRuns(benchmark::State& state) {
    const int64_t runs = TextRuns(state.range(0));
    for (auto _ : state) {
        QPicture picture;
        LayOutAndDrawTextRuns(picture, runs);
        benchmark::DoNotOptimize(picture.size());
    }
    state.counters["textRuns"] = static_cast<double>(runs);
}
BENCHMARK(BM_QPainterRecordTextRuns)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

constexpr int kImageSide = 2000;

// What the window does on each change, into an image instead of its backing store: lay the
// equation out and draw it (caret, selection and boxes left out, as in a picture).
void BM_EquationLayoutAndDraw(benchmark::State& state) {
    Built b = BuildEquation(state.range(0));
    QImage image(kImageSide, kImageSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        plat::PainterDC dc(&image);
        DrawDC = &dc;
        SelectFont(-1, 0, 0, 0, 0, 0, 0);
        b.root->Update();
        dc.SetTextColor(0);
        EditDecorations = false;
        b.root->Redraw(8, 8);
        EditDecorations = true;
        dc.End();
        DrawDC = nullptr;
        SelectFont(-1, 0, 0, 0, 0, 0, 0);
    }
    state.counters["textRuns"] = static_cast<double>(b.textRuns);
    RootLine = ActiveLine = nullptr;
}
BENCHMARK(BM_EquationLayoutAndDraw)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// The peer of drawing: as many text runs measured, placed and drawn into the same image.
void BM_QPainterDrawTextRuns(benchmark::State& state) {
    const int64_t runs = TextRuns(state.range(0));
    QImage image(kImageSide, kImageSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        LayOutAndDrawTextRuns(image, runs);
    }
    state.counters["textRuns"] = static_cast<double>(runs);
}
BENCHMARK(BM_QPainterDrawTextRuns)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration (the median, with --benchmark_repetitions) to
// print the ratios after the table.

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Scale = 26.0f;
    benchmark::Initialize(&argc, argv);
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const std::string& a, const std::string& b) { reporter.Ratio(a, b); };
    std::printf("\nRatios (growth: 4 is linear; against the peer: the model's cost per text run)\n");
    ratio("BM_EquationLayoutAndRecord/8000", "BM_EquationLayoutAndRecord/2000");
    ratio("BM_EquationLayoutAndDraw/8000", "BM_EquationLayoutAndDraw/2000");
    for (const char* size : {"2000", "8000"}) {
        const std::string n = std::string("/") + size;
        ratio("BM_EquationLayoutAndRecord" + n, "BM_QPainterRecordTextRuns" + n);
        ratio("BM_EquationLayoutAndDraw" + n, "BM_QPainterDrawTextRuns" + n);
    }
    benchmark::Shutdown();
    return 0;
}
