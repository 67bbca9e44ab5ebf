// Dashed strokes through the painter context against QPainter drawing a solid stroke of the
// same shape into a page-sized image: an ellipse on the page, and one whose outline runs a
// hundred thousand pixels past it, which the context cuts down to what shows.
#include "GdiObjects.h"
#include "PainterDC.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 816, kHeight = 1056;  // US Letter at 96 dpi
constexpr int kPen = 8;

struct Shape {
    int left, top, right, bottom;
};
constexpr Shape kOnPage{60, 80, 760, 980};
constexpr Shape kFar{400 - 200000, 500 - 200000, 400, 500 + 200000};

const Shape& ShapeOf(const benchmark::State& state) { return state.range(0) ? kFar : kOnPage; }

const char* NameOf(const benchmark::State& state) {
    return state.range(0) ? "far past the page" : "on the page";
}

void BM_SolidQPainter(benchmark::State& state) {
    const Shape& s = ShapeOf(state);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::red, kPen));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(s.left, s.top, s.right - s.left, s.bottom - s.top));
    }
    state.SetLabel(NameOf(state));
}
BENCHMARK(BM_SolidQPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DashedThroughContext(benchmark::State& state) {
    const Shape& s = ShapeOf(state);
    plat::RasterDC dc(kWidth, kHeight);
    const plat::GdiHandle pen = plat::ExtCreatePen(plat::kPsGeometric | plat::kPsDash, kPen,
                                                   plat::LogBrush{plat::kBsSolid, 0xFF, 0});
    dc.SelectObject(pen);
    dc.SelectObject(plat::GetStockObject(plat::kNullBrush));
    dc.SetBkMode(plat::kTransparent);  // the dashes alone, no gaps painted
    for (auto _ : state) dc.Ellipse(s.left, s.top, s.right, s.bottom);
    dc.SelectObject(plat::GetStockObject(plat::kBlackPen));
    plat::DeleteObject(pen);
    state.SetLabel(NameOf(state));
}
BENCHMARK(BM_DashedThroughContext)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
