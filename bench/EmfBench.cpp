// The metafile road (record, serialise, parse, play) against drawing the same primitives
// straight into an image with QPainter.
#include "platform/EmfPlayer.h"
#include "platform/EmfRecorder.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// kSide is the side of every target image in pixels and bounds each primitive's start corner;
// kCount primitives are drawn per iteration.
constexpr int kSide = 1000;
constexpr int kCount = 10000;

// The far corner (x2, y2) is the start plus 5 to 120 on each axis, so a shape starting at 999
// reaches up to 1119 and runs past the image edge.
struct Primitive {
    int kind;  // 0 line, 1 rectangle, 2 ellipse, 3 polygon, 4 text
    int x1, y1, x2, y2;
    plat::ColorRef color;
    int width;
};

// Built once from a fixed seed, so every benchmark and every run draws the same 10000 primitives
// in the same order.
const std::vector<Primitive>& Primitives() {
    static const std::vector<Primitive> prims = [] {
        std::mt19937 rng(12345);
        std::uniform_int_distribution<int> pos(0, kSide - 1), len(5, 120), kind(0, 4),
            col(0, 0xFFFFFF), width(1, 3);
        std::vector<Primitive> v;
        v.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            int x = pos(rng), y = pos(rng);
            v.push_back({kind(rng), x, y, x + len(rng), y + len(rng),
                         static_cast<plat::ColorRef>(col(rng)), width(rng)});
        }
        return v;
    }();
    return prims;
}

// Maps a ColorRef to an opaque QColor through its three channel accessors.
QColor Qt(plat::ColorRef c) { return QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)); }

void DrawDirect(QPainter& p) {
    QFont font("Liberation Serif");
    font.setPixelSize(14);
    p.setFont(font);
    for (const Primitive& q : Primitives()) {
        p.setPen(QPen(Qt(q.color), q.width));
        // The fill is the pen colour with all 24 colour bits flipped, e.g. 0x102030 gives
        // 0xEFDFCF.
        p.setBrush(Qt(q.color ^ 0xFFFFFF));
        switch (q.kind) {
        case 0: p.drawLine(q.x1, q.y1, q.x2, q.y2); break;
        // QPainter takes width and height while the context takes two corners, hence the
        // subtraction; both roads cover the same box.
        case 1: p.drawRect(q.x1, q.y1, q.x2 - q.x1, q.y2 - q.y1); break;
        case 2: p.drawEllipse(q.x1, q.y1, q.x2 - q.x1, q.y2 - q.y1); break;
        case 3: {
            // A right triangle: start corner, across the top to x2, down the left side to y2.
            const QPoint pts[] = {{q.x1, q.y1}, {q.x2, q.y1}, {q.x1, q.y2}};
            p.drawPolygon(pts, 3);
            break;
        }
        default: p.drawText(q.x1, q.y1, QStringLiteral("x+1")); break;
        }
    }
}

// The drawing calls the raster context and the recorder both receive, so the direct, recorded and
// played roads do identical work.
void DrawThroughContext(plat::DeviceContext& dc) {
    plat::LogFont lf;
    lf.height = -14;
    lf.faceName = "Times New Roman";
    plat::GdiHandle font = plat::CreateFontIndirect(lf);
    dc.SelectObject(font);
    dc.SetBkMode(plat::kTransparent);
    for (const Primitive& q : Primitives()) {
        // Model code creates and deletes its pens and brushes around each drawing step.
        plat::GdiHandle pen = plat::CreatePen(plat::kPsSolid, q.width, q.color);
        plat::GdiHandle brush = plat::CreateSolidBrush(q.color ^ 0xFFFFFF);
        plat::GdiHandle oldPen = dc.SelectObject(pen);
        plat::GdiHandle oldBrush = dc.SelectObject(brush);
        switch (q.kind) {
        case 0:
            dc.MoveTo(q.x1, q.y1);
            dc.LineTo(q.x2, q.y2);
            break;
        case 1: dc.Rectangle(q.x1, q.y1, q.x2, q.y2); break;
        case 2: dc.Ellipse(q.x1, q.y1, q.x2, q.y2); break;
        case 3: {
            const plat::Point pts[] = {{q.x1, q.y1}, {q.x2, q.y1}, {q.x1, q.y2}};
            dc.Polygon(pts);
            break;
        }
        default:
            dc.SetTextColor(q.color);
            dc.TextOut(q.x1, q.y1, "x+1");
            break;
        }
        // Old objects go back into the context before the new ones are deleted, so the context is
        // never left holding a deleted pen or brush.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        plat::DeleteObject(pen);
        plat::DeleteObject(brush);
    }
    // The stock font replaces the created one before it is deleted, for the same reason.
    dc.SelectObject(plat::GetStockObject(plat::kSystemFont));
    plat::DeleteObject(font);
}

// One full recording of the primitives; Finish yields the image whose bytes the parse and play
// benchmarks reuse.
plat::EmfImage Record() {
    plat::EmfRecorder rec;
    DrawThroughContext(rec);
    return rec.Finish();
}

void BM_DirectQPainter(benchmark::State& state) {
    // Allocated once; each iteration clears it to white, so only the fill and the drawing are
    // timed, and the painter ends when the iteration's scope closes.
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        DrawDirect(p);
    }
}
BENCHMARK(BM_DirectQPainter)->Unit(benchmark::kMillisecond);

void BM_DirectThroughContext(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh context each iteration, so its image allocation is part of the measured time.
        plat::RasterDC dc(kSide, kSide);
        DrawThroughContext(dc);
        // Touching the pixels keeps the drawing from being optimised away.
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}
BENCHMARK(BM_DirectThroughContext)->Unit(benchmark::kMillisecond);

void BM_Record(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Record());
}
BENCHMARK(BM_Record)->Unit(benchmark::kMillisecond);

void BM_Parse(benchmark::State& state) {
    // Recorded once outside the loop, so only parsing is timed.
    std::vector<uint8_t> bytes = Record().bytes;
    for (auto _ : state) benchmark::DoNotOptimize(plat::ParseEmf(bytes));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_Play(benchmark::State& state) {
    // Recorded once; each iteration plays it into a new context covering the whole image.
    plat::EmfImage image = Record();
    for (auto _ : state) {
        plat::RasterDC dc(kSide, kSide);
        plat::PlayEnhMetaFile(dc, image, plat::Rect{0, 0, kSide, kSide});
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}
BENCHMARK(BM_Play)->Unit(benchmark::kMillisecond);

// The whole road: record, serialise, parse the bytes back, play into a 1000 x 1000 image.
void BM_MetafileRoad(benchmark::State& state) {
    for (auto _ : state) {
        plat::EmfImage recorded = Record();
        // The bytes are moved into the parser, so the road pays no copy.
        std::optional<plat::EmfImage> parsed = plat::ParseEmf(std::move(recorded.bytes));
        plat::RasterDC dc(kSide, kSide);
        plat::PlayEnhMetaFile(dc, *parsed, plat::Rect{0, 0, kSide, kSide});
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}
BENCHMARK(BM_MetafileRoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Without a chosen platform the bench uses the offscreen one and needs no display; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object must exist before fonts and painters are used by any benchmark.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
