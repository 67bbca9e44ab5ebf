// Dragging one point of a figure that many shapes depend on, as the figure page does it on
// every mouse move: the moved point updates every line built on it (directly, or through
// chains of points attached to lines built on points attached to lines...), the page looks for
// a drop target and draws the whole figure again. Sizes of 250, 500, 1000 and 2000 dependent
// lines; the cascade alone (no drawing) and the drawing alone beside the whole step. Printed
// after the runs: how each grows from 250 to 2000 (8 is linear), and each whole step against
// its peer: QPainter drawing, into an image of the page's size after clearing it, the very
// lines and dots the page draws for that figure (taken from the built figure: for 2000 chained
// lines that is 2,000 lines and 3,801 dots, for 2000 direct ones 2,000 lines and 2,001 dots).
// Beside those, a hub dragged over another hub of as many lines, for how that step grows.
// On a loaded machine count instructions instead, one step kind and size at a time:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*cFigureDocument::MouseMove*'
//     build/bin/figure_drag_bench --benchmark_filter=BM_DragChains/2000$ --benchmark_min_time=4
// and for the peer --toggle-collect='*PeerStep*' with --benchmark_filter=BM_QPainterPeerChains/2000$
// (one command line each). Divide the instructions by the calls of the toggled function that the
// profile counts (every iteration of every run, not only those the table reports).
#include "figure/shapes/ShapeMath.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cLine.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/mMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "bench/BenchRatios.h"

namespace {

using namespace figure;

constexpr int32_t kX = 173;
constexpr int32_t kY = 173;

// A page with the point hub at (kX, kY) and `count` lines depending on it: built on it, or
// (chains) on a point attached half way along the line before. Chains are `chain` lines long.
struct Figure {
    std::unique_ptr<cFigureDocument> page;
    std::shared_ptr<cPoint> hub;
    int64_t lines = 0;
    int64_t points = 0;
};

Figure BuildFigure(int64_t count, int64_t chain) {
    Figure f;
    ObjectCounter = 0;
    f.page = std::make_unique<cFigureDocument>();
    f.page->Display();
    f.page->NewPage();
    f.hub = AsPoint(f.page->CreateScreenObject("Point", kX, kY, false));
    const double pi = std::acos(-1.0);
    std::shared_ptr<cLine> previous;
    for (int64_t i = 0; i < count; ++i) {
        const bool first = i % chain == 0;
        // The first line of a chain starts on the hub; each other one on a point attached half
        // way along the line before it.
        int32_t x = kX, y = kY;
        if (!first) {
            const auto s = previous->StartPoint.lock(), e = previous->EndPoint.lock();
            x = (s->Left + e->Left) / 2;
            y = (s->Top + e->Top) / 2;
        }
        const auto line = std::dynamic_pointer_cast<cLine>(f.page->CreateScreenObject("Line", x, y, false));
        const auto start = line->StartPoint.lock();
        if (first) start->AddPoint(f.hub);  // the line's own start merges into the hub
        else previous->AddPoint(start);
        const double a = 2 * pi * static_cast<double>(i) / static_cast<double>(count);
        const double r = 60 + static_cast<double>(i % 100);
        line->EndPoint.lock()->Move(kX + static_cast<int32_t>(r * std::cos(a)), kY + static_cast<int32_t>(r * std::sin(a)),
                                    nullptr);
        previous = line;
    }
    for (const auto& obj : f.page->ScreenObjects()) {
        if (AsPoint(obj)) ++f.points;
        if (std::dynamic_pointer_cast<cLine>(obj)) ++f.lines;
    }
    return f;
}

// One drag step after another, the hub going back and forth by a pixel.
void DragSteps(benchmark::State& state, int64_t chain) {
    Figure f = BuildFigure(state.range(0), chain);
    f.page->MouseDown(MouseButton::Left, kX, kY);
    int32_t step = 0;
    for (auto _ : state) f.page->MouseMove(kX + (++step & 1), kY);
    f.page->MouseUp(MouseButton::Left);
    state.counters["lines"] = static_cast<double>(f.lines);
    state.counters["points"] = static_cast<double>(f.points);
}

// The cascade alone: the hub moved, every dependant updated, nothing drawn.
void Cascade(benchmark::State& state, int64_t chain) {
    Figure f = BuildFigure(state.range(0), chain);
    int32_t step = 0;
    for (auto _ : state) f.hub->MoveRelative((++step & 1) ? 1 : -1, 0);
    state.counters["lines"] = static_cast<double>(f.lines);
}

// Drawing alone: the page redrawn, nothing moved.
void Redraws(benchmark::State& state, int64_t chain) {
    Figure f = BuildFigure(state.range(0), chain);
    for (auto _ : state) f.page->Redraw();
    state.counters["lines"] = static_cast<double>(f.lines);
    state.counters["points"] = static_cast<double>(f.points);
}

// A hub of `count` lines dragged to and fro over another hub of as many: each step asks the
// standing hub whether the two may merge, which compares the lines each carries.
void BM_DropOnHub(benchmark::State& state) {
    Figure f = BuildFigure(state.range(0), 1);
    const auto other = AsPoint(f.page->CreateScreenObject("Point", 2 * kX - 30, kY, false));
    for (int64_t i = 0; i < state.range(0); ++i) {
        const auto line =
            std::dynamic_pointer_cast<cLine>(f.page->CreateScreenObject("Line", other->Left, kY, false));
        line->StartPoint.lock()->AddPoint(other);
        line->EndPoint.lock()->Move(other->Left + 40, kY + static_cast<int32_t>(i % 80) - 40, nullptr);
    }
    f.page->MouseDown(MouseButton::Left, kX, kY);
    f.page->MouseMove(other->Left, kY);
    int32_t step = 0;
    for (auto _ : state) f.page->MouseMove(other->Left + (++step & 1), kY);
    if (!f.page->AttachPending()) state.SkipWithError("the standing hub was not offered as a drop target");
    f.page->MouseUp(MouseButton::Left);
}

void BM_DragDirect(benchmark::State& state) { DragSteps(state, 1); }
void BM_DragChains(benchmark::State& state) { DragSteps(state, 10); }
void BM_CascadeDirect(benchmark::State& state) { Cascade(state, 1); }
void BM_CascadeChains(benchmark::State& state) { Cascade(state, 10); }
void BM_RedrawDirect(benchmark::State& state) { Redraws(state, 1); }
void BM_RedrawChains(benchmark::State& state) { Redraws(state, 10); }

// What the page draws for a figure: its visible lines and dots, where they stand.
struct Drawn {
    std::vector<QLineF> lines;
    std::vector<QRectF> dots;
};

Drawn WhatThePageDraws(const Figure& f) {
    Drawn d;
    for (const auto& obj : f.page->ScreenObjects()) {
        if (!obj->IsVisible) continue;
        if (const auto point = AsPoint(obj)) {
            const double r = point->Radius;
            d.dots.emplace_back(point->Left - r, point->Top - r, 2 * r + 1, 2 * r + 1);
        } else if (const auto line = std::dynamic_pointer_cast<cLine>(obj)) {
            const auto s = line->StartPoint.lock(), e = line->EndPoint.lock();
            if (s && e) d.lines.emplace_back(s->Left, s->Top, e->Left, e->Top);
        }
    }
    return d;
}

// The peer's step: the same lines and dots as the page draws for the figure, drawn by QPainter
// into an image of the page's size after clearing it. Kept out of line for callgrind to find.
[[gnu::noinline]] void PeerStep(QImage& image, const Drawn& drawn) {
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    for (const QLineF& l : drawn.lines) p.drawLine(l);
    p.setBrush(Qt::black);
    for (const QRectF& dot : drawn.dots) p.drawEllipse(dot);
}

void QPainterPeer(benchmark::State& state, int64_t chain) {
    const Drawn drawn = WhatThePageDraws(BuildFigure(state.range(0), chain));
    QImage image(346, 346, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) PeerStep(image, drawn);
    state.counters["lines"] = static_cast<double>(drawn.lines.size());
    state.counters["points"] = static_cast<double>(drawn.dots.size());
}

void BM_QPainterPeer(benchmark::State& state) { QPainterPeer(state, 1); }
void BM_QPainterPeerChains(benchmark::State& state) { QPainterPeer(state, 10); }

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {250, 500, 1000, 2000}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_DragDirect)->Apply(Sizes);
BENCHMARK(BM_DragChains)->Apply(Sizes);
BENCHMARK(BM_CascadeDirect)->Apply(Sizes);
BENCHMARK(BM_CascadeChains)->Apply(Sizes);
BENCHMARK(BM_RedrawDirect)->Apply(Sizes);
BENCHMARK(BM_RedrawChains)->Apply(Sizes);
BENCHMARK(BM_QPainterPeer)->Apply(Sizes);
BENCHMARK(BM_QPainterPeerChains)->Apply(Sizes);
BENCHMARK(BM_DropOnHub)->Apply(Sizes);

// Keeps each benchmark's time per iteration (the median, with --benchmark_repetitions) to
// print the ratios after the table.

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Scale = 26;
    benchmark::Initialize(&argc, argv);
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const std::string& a, const std::string& b) { reporter.Ratio(a, b); };
    std::printf("\nGrowth from 250 to 2000 dependants (8 is linear)\n");
    for (const char* name : {"BM_DragDirect", "BM_DragChains", "BM_CascadeDirect", "BM_CascadeChains",
                             "BM_RedrawDirect", "BM_RedrawChains", "BM_QPainterPeer", "BM_QPainterPeerChains",
                             "BM_DropOnHub"})
        ratio(std::string(name) + "/2000", std::string(name) + "/250");
    std::printf("\nA drag step against QPainter drawing the same lines and dots\n");
    for (const char* n : {"250", "1000", "2000"}) {
        ratio(std::string("BM_DragDirect/") + n, std::string("BM_QPainterPeer/") + n);
        ratio(std::string("BM_DragChains/") + n, std::string("BM_QPainterPeerChains/") + n);
    }
    benchmark::Shutdown();
    return 0;
}
