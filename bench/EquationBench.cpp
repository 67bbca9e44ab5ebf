// The equation editor's picture road: lay out an equation and record it into a metafile, as
// the editor does each time it sends an equation to the host, for equations of 2,000 and
// 8,000 items (text, symbols, fractions, roots, scripts, fences, tables, rows). Printed after
// the runs: the 8000/2000 time ratio (4 is linear growth) and each size against its peer, a
// plain QPainter drawing as many single-character text runs into an image.
#include "EmfRecorder.h"
#include "GdiObjects.h"
#include "cFraction.h"
#include "cLine.h"
#include "cRadical.h"
#include "cScript.h"
#include "cTable.h"
#include "mFont.h"
#include "mMain.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace equation;

struct Built {
    std::unique_ptr<cLine> root;
    int64_t items = 0;      // every item, nested ones included
    int64_t textRuns = 0;   // characters drawn one text output each
};

// Appends to a line and counts.
void Add(cLine& line, int32_t type, int32_t data, Built& b) {
    line.AddItem(type, data);
    ++b.items;
    if (type < 10 && data != 13) ++b.textRuns;
}

// A repeating stretch of a typical document: "x+" and a Symbol pi, a fraction of two letters,
// a root, an exponent, parentheses, a small table, and a row break now and then.
Built BuildEquation(int64_t target) {
    Built b;
    NewEquation(b.root);
    cLine& root = *b.root;
    int64_t k = 0;
    while (b.items < target) {
        ActiveLine = &root;
        switch (k++ % 8) {
        case 0:
            Add(root, 1, 'x', b);
            Add(root, 2, '+', b);
            Add(root, 2, 'p', b);
            break;
        case 1: {
            Add(root, 100, 0, b);
            auto& f = dynamic_cast<cFraction&>(*root.Item(root.ItemCount).Structure);
            Add(f.Numerator(), 1, 'a', b);
            Add(f.Denominator(), 1, 'b', b);
            break;
        }
        case 2: {
            Add(root, 110, 0, b);
            auto& r = dynamic_cast<cRadical&>(*root.Item(root.ItemCount).Structure);
            Add(r.Radicand(), 1, '2', b);
            break;
        }
        case 3: {
            Add(root, 120, 0, b);
            auto& s = dynamic_cast<cScript&>(*root.Item(root.ItemCount).Structure);
            Add(s.Base(), 1, 'e', b);
            Add(s.Superscript(), 1, 'n', b);
            break;
        }
        case 4: {
            Add(root, 130, 0, b);
            ActiveLine->AddItem(1, 'y');
            ++b.items;
            ++b.textRuns;
            break;
        }
        case 5: {
            Add(root, 50, 0, b);
            auto& t = dynamic_cast<cTable&>(*root.Item(root.ItemCount).Structure);
            t.DefineTable(2, 2);
            Add(*t.Cell(0, 0), 1, '1', b);
            Add(*t.Cell(1, 1), 1, '0', b);
            break;
        }
        case 6:
            for (char c : std::string("sin ")) Add(root, 1, c, b);
            break;
        default:
            if (k % 40 == 39) Add(root, 1, 13, b);
            else Add(root, 1, '=', b);
            break;
        }
    }
    return b;
}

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

// The peer: as many single-character text runs, placed and drawn by QPainter into an image.
void BM_QPainterTextRuns(benchmark::State& state) {
    const int64_t runs = BuildEquation(state.range(0)).textRuns;
    RootLine = ActiveLine = nullptr;
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    QFont font("Times New Roman");
    font.setPixelSize(16);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        for (int64_t i = 0; i < runs; ++i) {
            const int x = static_cast<int>(i % 150) * 13;
            const int y = static_cast<int>(i / 150 % 100) * 20 + 16;
            p.drawText(x, y, QString(QChar(u'a' + static_cast<char16_t>(i % 26))));
        }
    }
    state.counters["textRuns"] = static_cast<double>(runs);
}
BENCHMARK(BM_QPainterTextRuns)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Scale = 26.0f;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    const auto ratio = [&](const char* a, const char* b) {
        const auto ia = t.find(a), ib = t.find(b);
        if (ia != t.end() && ib != t.end() && ib->second > 0)
            std::printf("%-64s %6.2f\n", (std::string(a) + " / " + b).c_str(), ia->second / ib->second);
    };
    std::printf("\nRatios (growth: 4 is linear; against the peer: the model's cost per text run)\n");
    ratio("BM_EquationLayoutAndRecord/8000", "BM_EquationLayoutAndRecord/2000");
    ratio("BM_QPainterTextRuns/8000", "BM_QPainterTextRuns/2000");
    ratio("BM_EquationLayoutAndRecord/2000", "BM_QPainterTextRuns/2000");
    ratio("BM_EquationLayoutAndRecord/8000", "BM_QPainterTextRuns/8000");
    benchmark::Shutdown();
    return 0;
}
