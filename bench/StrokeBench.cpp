// Dashed strokes through the painter context against QPainter drawing a solid stroke of the
// same shape into a page-sized image: an ellipse on the page, and one whose outline runs a
// hundred thousand pixels past it, which the context cuts down to what shows. And a point set
// of 1,000 and 10,000 points joined in order, as the graph editor draws it, against QPainter
// drawing the same segments with the same 2-pixel pen. Prints the ratios at the end.
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "bench/BenchRatios.h"

#include <cmath>
#include <cstdio>
#include <string>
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

// A point set joined in order, as the graph editor draws it: a polyline through measurements
// that wind outwards in a spiral over the page, in sixteenths of a pixel, with the point sets'
// default pen of 2 pixels. Its turns lie apart, so the dashes of a dashed pen show as gaps.
constexpr int kJoinedPen = 2;
constexpr int kFine = 16;

std::vector<QPointF> JoinedPoints(int count) {
    std::vector<QPointF> points;
    points.reserve(static_cast<size_t>(count));
    constexpr double kTurns = 12, kInner = 20, kOuter = 370;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / count;
        const double angle = 2 * M_PI * kTurns * t, radius = kInner + (kOuter - kInner) * t;
        points.emplace_back(408 + radius * std::cos(angle), 528 + radius * std::sin(angle));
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

// Pixels drawn (not white) in the image.
int Ink(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

// A dashed drawing is measured only when its dashes show: it leaves at least a quarter of one
// whole stroke of the same points unpainted, and paints nothing outside it.
bool DashesShow(const QImage& dashed, const std::vector<plat::Point>& points) {
    plat::RasterDC whole(kWidth, kHeight);
    whole.SetMapMode(plat::kMmAnisotropic);
    whole.SetWindowExt(kFine, kFine);
    whole.SetViewportExt(1, 1);
    const plat::GdiHandle pen = plat::CreatePen(plat::kPsSolid, (kJoinedPen + 2) * kFine, 0xFF0000);
    whole.SelectObject(pen);
    whole.Polyline(points);
    const QImage& solid = whole.Image();
    int outside = 0;
    for (int y = 0; y < dashed.height(); ++y)
        for (int x = 0; x < dashed.width(); ++x)
            outside += dashed.pixel(x, y) != qRgb(255, 255, 255) && solid.pixel(x, y) == qRgb(255, 255, 255);
    const bool shows = outside == 0 && Ink(dashed) * 4 < Ink(solid) * 3;
    whole.SelectObject(plat::GetStockObject(plat::kBlackPen));
    plat::DeleteObject(pen);
    return shows;
}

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
    dc.Polyline(points);
    if (state.range(1) && !DashesShow(dc.Image(), points)) {
        state.SkipWithError("the dashed stroke does not show its gaps inside the whole stroke");
        return;
    }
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
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (painter context / QPainter):\n");
    reporter.Ratio("BM_DashedThroughContext/0", "BM_SolidQPainter/0", "dashed ellipse on the page");
    reporter.Ratio("BM_DashedThroughContext/1", "BM_SolidQPainter/1", "dashed ellipse far past the page");
    for (const char* points : {"1000", "10000"})
        for (const char* pen : {"0", "1"})
            reporter.Ratio(std::string("BM_JoinedPointsThroughContext/") + points + "/" + pen,
                           std::string("BM_JoinedPointsQPainter/") + points + "/" + pen,
                           std::string(points) + " joined points, " + (*pen == '1' ? "dashed" : "solid"));
    benchmark::Shutdown();
    return 0;
}
