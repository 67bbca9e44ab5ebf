// Turning a page in a large project, as Page Down does: the project goes to the next page and
// the page window draws it. Projects of 20 and 200 pages of ten pictures each (200 and 2,000
// items), the same page contents repeated, turned back and forth between two pages in the
// middle. The time of a turn should not depend on how many pages the project has: printed
// after the runs is the 200-page turn against the 20-page one (1 is flat). On a loaded machine
// count instructions instead, one turn size at a time:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*GotoPage*'
//     build/bin/page_turn_bench --benchmark_filter=BM_PageTurn/200 --benchmark_min_time=200x
// (one command line).
// Run by hand: build/bin/page_turn_bench
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"
#include "host/ui/fPage.h"
#include "host/ui/mStartup.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchRatios.h"
#include "bench/HostPicture.h"

namespace {

using namespace host;

constexpr int kItemsPerPage = 10;

void BM_PageTurn(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    CreateGdiObjects();
    auto window = std::make_unique<fPage>();
    NewUntitledProject();
    SwitchToProject(1);
    const std::string picture = bench::Picture();
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) CurrentPage = CurrentProject->AddPage();
        for (int i = 0; i < kItemsPerPage; ++i) {
            CurrentPage->CurrentX = 40 + (i % 5) * 140;
            CurrentPage->CurrentY = 60 + (i / 5) * 300;
            CurrentPage->AddItem(kPictureType)->UpdateItem("", picture);
        }
    }
    const int middle = pages / 2;
    CurrentPage = CurrentProject->GotoPage(middle);
    int turn = 0;
    for (auto _ : state) {
        CurrentPage = CurrentProject->GotoPage(middle + (turn++ % 2 == 0 ? 1 : 0));
        benchmark::DoNotOptimize(CurrentPage);
    }
    state.SetLabel(std::to_string(pages * kItemsPerPage) + " items");
    window.reset();
    ShutDown();
}
BENCHMARK(BM_PageTurn)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nA page turn in a project of 200 pages against one of 20 (1 is flat)\n");
    reporter.Ratio("BM_PageTurn/200", "BM_PageTurn/20");
    benchmark::Shutdown();
    return 0;
}
