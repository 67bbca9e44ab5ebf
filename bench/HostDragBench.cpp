// Dragging one picture on a host page of 200 pictures, as the page window does it on every
// mouse move: the item moves and the page is drawn again. Beside it, its peer: QPainter
// drawing the same moving picture (its shapes, at its new place, over a white-filled old
// place) into an image of the page's size. Printed after the runs: the drag step against the
// peer. Run by hand: build/bin/host_drag_bench
#include "cItem.h"
#include "cMetaFile.h"
#include "cPage.h"
#include "cProject.h"
#include "fPage.h"
#include "mMain.h"
#include "mStartup.h"

#include "GdiObjects.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace host;

constexpr int kItems = 200;
constexpr int kSide = 50;

// What every picture holds: a framed box, a circle and a diagonal, as a small drawing would.
void DrawShapes(plat::DeviceContext& dc) {
    const plat::GdiHandle pen = plat::CreatePen(plat::kPsSolid, 1, plat::Rgb(0, 0, 160));
    const plat::GdiHandle brush = plat::CreateSolidBrush(plat::Rgb(200, 220, 255));
    const plat::GdiHandle oldPen = dc.SelectObject(pen);
    const plat::GdiHandle oldBrush = dc.SelectObject(brush);
    dc.Rectangle(0, 0, kSide, kSide);
    dc.Ellipse(8, 8, kSide - 8, kSide - 8);
    dc.MoveTo(0, 0);
    dc.LineTo(kSide, kSide);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    plat::DeleteObject(pen);
    plat::DeleteObject(brush);
}

std::string Picture() {
    storage::cMetaFile picture;
    DrawShapes(*picture.StartRecordBox(0, 0, kSide, kSide));
    picture.EndRecord();
    std::string bytes = picture.SaveToString();
    picture.Delete();
    return bytes;
}

// A page window showing a letter page of 200 pictures in rows, the last one pressed for a drag.
struct DragPage {
    std::unique_ptr<fPage> window;
    cItem* dragged = nullptr;
    int x = 0, y = 0;

    DragPage() {
        CreateGdiObjects();
        window = std::make_unique<fPage>();
        NewUntitledProject();
        SwitchToProject(1);
        const std::string picture = Picture();
        for (int i = 0; i < kItems; ++i) {
            CurrentPage->CurrentX = 20 + (i % 14) * 57;
            CurrentPage->CurrentY = 20 + (i / 14) * 70;
            dragged = CurrentPage->AddItem(kPictureType);
            dragged->UpdateItem("", picture);
        }
        // Hit tests use the frame of the last selected drawing.
        for (const auto& item : CurrentPage->Items) CurrentPage->AddSelectedItem(item.get());
        CurrentPage->Redraw();
        CurrentPage->ClearSelectedItems();
        CurrentPage->Redraw();
        x = dragged->Left + kSide / 2;
        y = dragged->Top + kSide / 2;
        Send(QEvent::MouseButtonPress, x, y);
    }
    bool Dragging() const { return window->IsDragging(); }
    ~DragPage() {
        Send(QEvent::MouseButtonRelease, x, y);
        window.reset();
        ShutDown();
    }
    void Send(QEvent::Type type, int px, int py) {
        const QPointF at(px, py);
        QMouseEvent event(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &event);
    }
    // One drag step, back and forth by three pixels.
    void Step(int n) {
        x += (n % 2 == 0) ? 3 : -3;
        Send(QEvent::MouseMove, x, y);
    }
};

void BM_DragStep(benchmark::State& state) {
    DragPage page;
    if (!page.Dragging()) {
        state.SkipWithError("the press did not start a drag");
        return;
    }
    int n = 0;
    for (auto _ : state) page.Step(n++);
    state.SetLabel(std::to_string(kItems) + " pictures");
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The peer: the moving picture drawn by QPainter over a white-filled old place.
void BM_QPainterPeer(benchmark::State& state) {
    QImage page(830, 1075, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    int x = 500, n = 0;
    for (auto _ : state) {
        painter.fillRect(QRect(x - 2, 500 - 2, kSide + 4, kSide + 4), Qt::white);
        x += (n++ % 2 == 0) ? 3 : -3;
        painter.setPen(QColor(0, 0, 160));
        painter.setBrush(QColor(200, 220, 255));
        painter.drawRect(QRect(x, 500, kSide - 1, kSide - 1));
        painter.drawEllipse(QRect(x + 8, 508, kSide - 17, kSide - 17));
        painter.drawLine(x, 500, x + kSide, 500 + kSide);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_QPainterPeer)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto drag = reporter.times.find("BM_DragStep");
    const auto peer = reporter.times.find("BM_QPainterPeer");
    if (drag != reporter.times.end() && peer != reporter.times.end() && peer->second > 0)
        std::printf("\nA drag step on a page of %d pictures / QPainter drawing the moving picture: %.1f\n", kItems,
                    drag->second / peer->second);
    benchmark::Shutdown();
    return 0;
}
