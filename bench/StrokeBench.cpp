// Dashed strokes through the painter context against QPainter drawing a solid stroke of the
// same shape into a page-sized image: an ellipse on the page, and one whose outline runs a
// hundred thousand pixels past it, which the context cuts down to what shows. And a point set
// of 1,000 and 10,000 points joined in order, as the graph editor draws it, against QPainter
// drawing the same segments with the same 2-pixel pen.
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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

// A point set joined in order, as the graph editor draws it: a polyline through scattered
// measurements across the page, in sixteenths of a pixel, with the point sets' default pen of
// 2 pixels.
constexpr int kJoinedPen = 2;
constexpr int kFine = 16;

std::vector<QPointF> JoinedPoints(int count) {
    std::vector<QPointF> points;
    points.reserve(static_cast<size_t>(count));
    uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (seed >> 8) / double(1 << 24);
        const double x = 58 + 700.0 * i / count;
        const double y = 500 + 300 * std::sin(x / 60) + 150 * (noise - 0.5);
        points.emplace_back(x, y);
    }
    return points;
}

const char* PenName(const benchmark::State& state) { return state.range(1) ? "dashed" : "solid"; }

void BM_JoinedPointsQPainter(benchmark::State& state) {
    const std::vector<QPointF> points = JoinedPoints(static_cast<int>(state.range(0)));
    std::vector<QLineF> segments;
    for (size_t i = 1; i < points.size(); ++i) segments.emplace_back(points[i - 1], points[i]);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPen pen(Qt::blue, kJoinedPen, state.range(1) ? Qt::DashLine : Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pen);
        p.drawLines(segments.data(), static_cast<int>(segments.size()));
    }
    state.SetLabel(PenName(state));
}
BENCHMARK(BM_JoinedPointsQPainter)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_JoinedPointsThroughContext(benchmark::State& state) {
    std::vector<plat::Point> points;
    for (const QPointF& p : JoinedPoints(static_cast<int>(state.range(0))))
        points.push_back({static_cast<int32_t>(std::lround(p.x() * kFine)),
                          static_cast<int32_t>(std::lround(p.y() * kFine))});
    plat::RasterDC dc(kWidth, kHeight);
    dc.SetMapMode(plat::kMmAnisotropic);
    dc.SetWindowExt(kFine, kFine);
    dc.SetViewportExt(1, 1);
    const plat::GdiHandle pen =
        state.range(1) ? plat::ExtCreatePen(plat::kPsGeometric | plat::kPsDash, kJoinedPen * kFine,
                                            plat::LogBrush{plat::kBsSolid, 0xFF0000, 0})
                       : plat::CreatePen(plat::kPsSolid, kJoinedPen * kFine, 0xFF0000);
    dc.SelectObject(pen);
    dc.SetBkMode(plat::kTransparent);
    for (auto _ : state) dc.Polyline(points);
    dc.SelectObject(plat::GetStockObject(plat::kBlackPen));
    plat::DeleteObject(pen);
    state.SetLabel(PenName(state));
}
BENCHMARK(BM_JoinedPointsThroughContext)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
