// A keystroke in the equation editor's window holding an equation of 2,000 or 8,000 items, as
// the person waits for it: the key's press and release reach the window, the character goes
// in, and the repaint it asks for is done. (The Backspace that takes the character out again,
// so that every keystroke meets the same equation, is not timed.)
//
// Beside it, its peers: QPainter drawing as many single-character text runs into an image of
// 2000 by 2000 pixels, once on a fixed grid (drawing alone) and once laid out (each character
// measured and placed after the one before, as the equation's are). Printed after the runs:
// each keystroke against both peers. Run by hand: build/bin/keystroke_bench
#include "bench/EquationSample.h"

#include "storage/cBinaryFile.h"
#include "equation/ui/fPage.h"
#include "equation/model/mFont.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include "bench/BenchRatios.h"

namespace {

using namespace equation;
using namespace equation::bench;

// The sample equation as the window loads it, and its text runs. Built before any window
// exists: a window's table dialog would ask for each table's size.
std::string EquationData(int64_t items, int64_t& textRuns) {
    Built b = BuildEquation(items);
    textRuns = b.textRuns;
    storage::cBinaryFile file;
    SaveEquation(file, *b.root, 0, 0);
    return file.SaveToString();
}

// The editor's window, shown, holding the sample equation.
struct TypingWindow {
    int64_t textRuns = 0;
    const std::string data;
    std::unique_ptr<fPage> page;

    explicit TypingWindow(int64_t items) : data(EquationData(items, textRuns)), page(std::make_unique<fPage>()) {
        page->Display();
        page->NewPage();
        page->LoadDocument(data);
        QCoreApplication::processEvents();
    }

    void Key(Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(page.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(page.get(), &release);
    }
};

void BM_Keystroke(benchmark::State& state) {
    TypingWindow window(state.range(0));
    for (auto _ : state) {
        window.Key(Qt::Key_X, QStringLiteral("x"));
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.Key(Qt::Key_Backspace, QStringLiteral("\b"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["textRuns"] = static_cast<double>(window.textRuns);
}
BENCHMARK(BM_Keystroke)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

int64_t TextRuns(int64_t items) {
    const int64_t runs = BuildEquation(items).textRuns;
    RootLine = ActiveLine = nullptr;
    return runs;
}

void BM_QPainterTextRuns(benchmark::State& state) {
    const int64_t runs = TextRuns(state.range(0));
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        DrawTextRunsOnGrid(image, runs);
    }
    state.counters["textRuns"] = static_cast<double>(runs);
}
BENCHMARK(BM_QPainterTextRuns)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_QPainterLaidOutTextRuns(benchmark::State& state) {
    const int64_t runs = TextRuns(state.range(0));
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        LayOutAndDrawTextRuns(image, runs);
    }
    state.counters["textRuns"] = static_cast<double>(runs);
}
BENCHMARK(BM_QPainterLaidOutTextRuns)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration (the median, with --benchmark_repetitions) to
// print the ratios after the table.

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyHostScale(26.0);
    benchmark::Initialize(&argc, argv);
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const std::string& a, const std::string& b) { reporter.Ratio(a, b); };
    std::printf("\nRatios (a keystroke against drawing as many text runs)\n");
    for (const char* size : {"2000", "8000"}) {
        const std::string key = std::string("BM_Keystroke/") + size;
        ratio(key, std::string("BM_QPainterTextRuns/") + size);
        ratio(key, std::string("BM_QPainterLaidOutTextRuns/") + size);
    }
    benchmark::Shutdown();
    return 0;
}
