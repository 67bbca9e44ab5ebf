// Dragging one picture on a host page of 200 pictures, as the page window does it on every
// mouse move: the item moves and the areas it left and took are drawn again. Beside it, its
// peer doing the same drawing work with QPainter in an image of the page's size: the area the
// step changes (the moved picture's old and new places with their frame) is whited out and,
// clipped to it, every picture reaching into it is replayed in stacking order from a recorded
// QPicture of the same box, circle and diagonal, the moved one last with its selection frame
// and handles. Printed after
// the runs: the drag step against the peer. Run by hand: build/bin/host_drag_bench
#include "host/model/cItem.h"
#include "storage/cMetaFile.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/ui/fPage.h"
#include "host/model/mMain.h"
#include "host/ui/mStartup.h"

#include "platform/GdiObjects.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "bench/BenchRatios.h"
#include "bench/HostPicture.h"

namespace {

using namespace host;

constexpr int kItems = 200;
using bench::kSide;
using bench::Picture;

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

// Where a picture at (left, top) may draw on the page: its box, its frame a pixel and a scale
// outside it, the white-out a scale wider, and two pixels of room, as the page reckons it.
QRect PictureReach(int left, int top) { return QRect(QPoint(left - 4, top - 4), QPoint(left + kSide + 4, top + kSide + 3)); }

// The peer's recorded picture: what every page picture holds, drawn at the origin.
QPicture PeerPicture() {
    QPicture picture;
    QPainter painter(&picture);
    painter.setPen(QColor(0, 0, 160));
    painter.setBrush(QColor(200, 220, 255));
    painter.drawRect(QRect(0, 0, kSide - 1, kSide - 1));
    painter.drawEllipse(QRect(8, 8, kSide - 17, kSide - 17));
    painter.drawLine(0, 0, kSide, kSide);
    painter.end();
    return picture;
}

// The frame of the selected picture and its three handles.
void DrawSelection(QPainter& painter, int left, int top) {
    const QRect frame(QPoint(left - 2, top - 2), QPoint(left + kSide + 1, top + kSide + 1));
    painter.setPen(Qt::red);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    const int r = frame.right() + 1, b = frame.bottom() + 1, l = frame.left(), t = frame.top();
    painter.fillRect(QRect(QPoint(r - 6, b - 6), QPoint(r - 1, b - 1)), Qt::red);
    painter.fillRect(QRect(QPoint(r - 6, (t + b - 6) / 2), QPoint(r - 1, (t + b + 6) / 2 - 1)), Qt::red);
    painter.fillRect(QRect(QPoint((l + r - 6) / 2, b - 6), QPoint((l + r + 6) / 2 - 1, b - 1)), Qt::red);
}

// The peer: the same page of pictures; each step whites out the area the moved picture left
// and took and replays, clipped to it, every picture reaching into it.
void BM_QPainterPeer(benchmark::State& state) {
    const QPicture picture = PeerPicture();
    QImage page(830, 1075, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<QPoint> places;  // in stacking order, bottom first: the moved one is the last
    for (int i = 0; i < kItems; ++i) places.emplace_back(20 + (i % 14) * 57, 20 + (i / 14) * 70);
    QPoint& moved = places.back();
    for (const QPoint& at : places) painter.drawPicture(at, picture);
    DrawSelection(painter, moved.x(), moved.y());
    int n = 0;
    for (auto _ : state) {
        const QRect left = PictureReach(moved.x(), moved.y());
        moved.rx() += (n++ % 2 == 0) ? 3 : -3;
        const QRect area = left.united(PictureReach(moved.x(), moved.y()));
        painter.setClipRect(area);
        painter.fillRect(area, Qt::white);
        for (const QPoint& at : places)
            if (PictureReach(at.x(), at.y()).intersects(area)) painter.drawPicture(at, picture);
        DrawSelection(painter, moved.x(), moved.y());
        painter.setClipping(false);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_QPainterPeer)->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nA drag step on a page of %d pictures against QPainter drawing the same areas again\n", kItems);
    reporter.Ratio("BM_DragStep", "BM_QPainterPeer");
    benchmark::Shutdown();
    return 0;
}
