// The graph editor with one large point set (10,000 points, and 65,535: the most its record
// can count), each part against a peer run side by side in the same program:
//
// - Reading the graph's data string (every check of the record, duplicate names among them)
//   against a linear read of the same point records: each record's fields taken from the same
//   buffer into a list reserved for the record's count, with no checks at all.
// - Making the points one by one with CreateItem (as the point set dialog's OK does) against
//   pushing as many points, named the same way, onto the set's list.
// - Opening the graph in the window and redrawing it twice (as a grid edit does) against the
//   same model work done without the window (reading the record, recording the picture and
//   playing it into a raster image, three times) plus a Qt list filled once with as many rows:
//   the window's item list should cost about one fill, not one per redraw.
// - Opening the point set dialog on 1,000 and 10,000 points (closed as soon as it shows) against
//   the same kind of dialog holding a Qt table of as many rows and the same columns, filled
//   once and closed the same way.
//
// Printed after the runs: each time against its peer. Run by hand (a minute or so):
// build/bin/graph_load_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "storage/cBinaryFile.h"
#include "storage/cMetaFile.h"
#include "graph/model/cPointSet.h"
#include "graph/model/cProject.h"
#include "graph/ui/GraphIcons.h"
#include "graph/ui/fPage.h"
#include "graph/ui/dialogs/PointTable.h"
#include "graph/ui/dialogs/fPointSet.h"
#include "graph/model/mGlobals.h"
#include "storage/mGraphics.h"

#include "platform/FontEngine.h"
#include "platform/PainterDC.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "bench/BenchRatios.h"

namespace {

// A graph of the default sets and a point set of n points, as its data string; the points lie
// on a parabola so that the picture is not one dot.
std::string GraphString(int n) {
    graph::cProject project;
    project.CreateDefaultSets();
    graph::cPointSet* points = project.CreatePointSet("Many");
    for (int i = 0; i < n; ++i) {
        auto point = std::make_unique<graph::cPoint>();
        point->Name = "Point" + std::to_string(i + 1);
        const double x = -5 + 10.0 * i / n;
        point->SetPoint(std::to_string(x), std::to_string(x * x / 3));
        points->Points.push_back(std::move(point));
    }
    storage::cBinaryFile file;
    project.Save(file);
    return file.SaveToString();
}

const std::string& Graph(int n) {
    static std::map<int, std::string> made;
    auto it = made.find(n);
    if (it == made.end()) it = made.emplace(n, GraphString(n)).first;
    return it->second;
}

// Where the point records of the set "Many" start in Graph(n): the record read up to there.
int FirstPointRecord(int n) {
    graph::cProject project;
    storage::cBinaryFile file;
    file.LoadFromString(Graph(n));
    project.Load(file);
    // The set "Many" is the last set; its points are written last, before the set's reserved
    // bytes, the current set's name and the graph's reserved bytes.
    const auto& set = static_cast<const graph::cPointSet&>(*project.GraphSets.back());
    storage::cBinaryFile tail;
    for (const auto& point : set.Points) point->Save(tail);
    const int pointBytes = tail.BufferSize();
    storage::cBinaryFile end;
    end.ReserveBytes(20);
    end.PutString(project.CurrentSet->Name, 1);
    end.ReserveBytes(10);
    return file.BufferSize() - end.BufferSize() - pointBytes;
}

// ---- Reading the record ----

void BM_GraphLoad(benchmark::State& state) {
    const std::string& data = Graph(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        storage::cBinaryFile file;
        file.LoadFromString(data);
        graph::cProject project;
        project.Load(file);
        benchmark::DoNotOptimize(project.GraphSets.size());
    }
}
BENCHMARK(BM_GraphLoad)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);

// A point record's fields as they lie in the buffer.
struct PointFields {
    std::string name, label;
    float x = 0, y = 0;
    int32_t radius = 0, style = 0, visible = 0, penWidth = 0, penColor = 0, fillStyle = 0, fillColor = 0,
            labelLocation = 0;
};

void BM_LinearRead(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string& data = Graph(n);
    const int start = FirstPointRecord(n);
    for (auto _ : state) {
        storage::cBinaryFile file;
        file.LoadFromString(data);
        file.SkipBytes(start);
        // The record gives the count first: the set's load reserves its list for it too, and a
        // list grown by doubling lands on the allocator's slow path in some runs and not others.
        std::vector<PointFields> points;
        points.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            PointFields p;
            p.name = file.GetString(1);
            p.label = file.GetString(1);
            p.x = file.GetFloat();
            p.y = file.GetFloat();
            p.radius = file.GetInt(4);
            p.style = file.GetInt(1);
            p.visible = file.GetInt(1);
            p.penWidth = file.GetInt(2);
            p.penColor = file.GetInt(4);
            p.fillStyle = file.GetInt(1);
            p.fillColor = file.GetInt(4);
            p.labelLocation = file.GetInt(1);
            file.SkipBytes(10);
            points.push_back(std::move(p));
        }
        benchmark::DoNotOptimize(points.data());
        // A read that lost its place would be fast and wrong.
        if (points.back().name != "Point" + std::to_string(n)) {
            state.SkipWithError("the linear read did not end on the last point");
            break;
        }
    }
}
BENCHMARK(BM_LinearRead)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);

// ---- Making points one by one ----

void BM_CreateItems(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        graph::cPointSet set;
        for (int i = 0; i < n; ++i) set.CreateItem();
        benchmark::DoNotOptimize(set.Points.data());
    }
}
BENCHMARK(BM_CreateItems)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_PushNamed(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        graph::cPointSet set;
        for (int i = 0; i < n; ++i) {
            auto point = std::make_unique<graph::cPoint>();
            point->Name = "Point" + std::to_string(i + 1);
            set.Points.push_back(std::move(point));
        }
        benchmark::DoNotOptimize(set.Points.data());
    }
}
BENCHMARK(BM_PushNamed)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);

// ---- The window: opening and two redraws ----

constexpr int kRedraws = 2;

graph::fPage& Page() {
    static graph::fPage* page = new graph::fPage;
    return *page;
}

void BM_PageOpenAndRedraws(benchmark::State& state) {
    const std::string& data = Graph(static_cast<int>(state.range(0)));
    graph::fPage& page = Page();
    for (auto _ : state) {
        page.LoadDocument(data);
        for (int i = 0; i < kRedraws; ++i) page.Redraw();
        benchmark::DoNotOptimize(page.ListView->count());
        state.PauseTiming();
        // The next opening starts from a small graph, as a new window would.
        page.NewGraph();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PageOpenAndRedraws)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond)->Iterations(1);

// The picture as the window records and plays it, without the window.
void RecordAndPlay(graph::cProject& project, storage::cMetaFile& picture) {
    picture.Delete();
    plat::DeviceContext* idle = graph::DrawDC;
    graph::DrawDC = picture.StartRecord();
    storage::mGraphics::ReleaseBrush(*graph::DrawDC);
    project.Draw();
    picture.EndRecord();
    graph::DrawDC = idle;
    plat::RasterDC target(std::max(picture.Width, 1), std::max(picture.Height, 1));
    picture.Play(target, 0, 0, picture.Width, picture.Height);
    benchmark::DoNotOptimize(target.Image().copy());
}

void BM_ModelAndListOnce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string& data = Graph(n);
    QListWidget list;
    list.setIconSize(QSize(graph::kIconSide, graph::kIconSide));
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    const QIcon icon = graph::GraphIcon(QStringLiteral("Point"));
    storage::cMetaFile picture;
    for (auto _ : state) {
        storage::cBinaryFile file;
        file.LoadFromString(data);
        graph::cProject project;
        project.Load(file);
        project.CurrentSet = project.GraphSets.back().get();
        for (int i = 0; i <= kRedraws; ++i) RecordAndPlay(project, picture);
        list.clear();
        for (const auto& point : static_cast<graph::cPointSet&>(*project.CurrentSet).Points) {
            auto* entry = new QListWidgetItem(icon, plat::AnsiToUnicode(point->ToString()), &list);
            entry->setData(Qt::UserRole, plat::AnsiToUnicode(point->Name));
        }
        benchmark::DoNotOptimize(list.count());
    }
    picture.Delete();
}
BENCHMARK(BM_ModelAndListOnce)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- The point set dialog ----

void CloseWhenShown(QDialog& dialog) { QTimer::singleShot(0, &dialog, &QDialog::reject); }

void BM_PointSetDialog(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    graph::cPointSet set;
    for (int i = 0; i < n; ++i) set.CreateItem()->SetPoint(std::to_string(i), std::to_string(i % 97));
    for (auto _ : state) {
        graph::fPointSet dialog;
        CloseWhenShown(dialog);
        dialog.Display(set);
        benchmark::DoNotOptimize(dialog.Grid->rowCount());
    }
}
BENCHMARK(BM_PointSetDialog)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_QtTableOnce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The numbers, turned into texts as the table is filled, as the dialog turns its points'.
    std::vector<std::pair<double, double>> rows;
    for (int i = 0; i < n; ++i) rows.emplace_back(i, i % 97);
    for (auto _ : state) {
        QDialog dialog;
        auto* table = new QTableWidget(0, 5, &dialog);
        table->verticalHeader()->hide();
        table->setColumnHidden(3, true);
        table->setColumnHidden(4, true);
        auto* layout = new QHBoxLayout(&dialog);
        layout->addWidget(table);
        dialog.resize(360, 300);
        table->setRowCount(n + 1);
        for (int row = 0; row <= n; ++row) {
            auto* number = new QTableWidgetItem(QString::number(row + 1));
            number->setFlags(Qt::NoItemFlags);
            table->setItem(row, 0, number);
            if (row == n) continue;
            table->setItem(row, 1, new QTableWidgetItem(QString::number(rows[row].first)));
            table->setItem(row, 2, new QTableWidgetItem(QString::number(rows[row].second)));
            table->setItem(row, 3, new QTableWidgetItem(QString()));
            table->setItem(row, 4, new QTableWidgetItem(QString::number(row + 1)));
        }
        table->setCurrentCell(0, 1);
        CloseWhenShown(dialog);
        dialog.exec();
        benchmark::DoNotOptimize(table->rowCount());
    }
}
BENCHMARK(BM_QtTableOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration in milliseconds (the median, with
// --benchmark_repetitions) to print the ratios after the table.

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    graph::Scale = 26;
    benchmark::Initialize(&argc, argv);
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const std::string& a, const std::string& b, const char* note) {
        reporter.Ratio(a, b, note);
    };
    std::printf("\nRatios against the peers\n");
    for (const char* n : {"/10000", "/65535"}) {
        ratio(std::string("BM_GraphLoad") + n, std::string("BM_LinearRead") + n, "goal 2 or less");
        ratio(std::string("BM_CreateItems") + n, std::string("BM_PushNamed") + n, "goal 2 or less");
        ratio(std::string("BM_PageOpenAndRedraws") + n, std::string("BM_ModelAndListOnce") + n,
              "goal 1.5 or less");
    }
    for (const char* n : {"/1000", "/10000"})
        ratio(std::string("BM_PointSetDialog") + n, std::string("BM_QtTableOnce") + n, "goal 1.5 or less");
    benchmark::Shutdown();
    return 0;
}
