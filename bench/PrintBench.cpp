// Printing real pages to a PDF file, as the print dialog does, against a replay of what that
// printing hands QPainter.
//
// Ours: cProject::PrintProject into a PdfPagePrinter (letter, the project's orientation), for
//   /0  the shipped Worksheet sample (samples/ beside the program), every page;
//   /1  a project of 100 pages made of the Worksheet's pages (its equation, graph and figure
//       items as the sample holds them), repeated in turn.
// The peer, "QPainter replay": the painter calls our printing makes for the same pages are
// recorded once, before the runs, by a paint engine that logs every call it is handed (the
// state changes, paths, polygons, rectangles, lines, ellipses, points and images). A plain
// engine is handed glyph runs as anonymous text items (a QPicture keeps them as outlines), so
// while recording QPainter::drawGlyphRun is wrapped here and the log keeps the run itself,
// to be drawn as text again. Each run replays
// that log through QPainter into a QPdfWriter of the same page size and resolution, images
// kept lossless (QPainter::LosslessImageRendering), as ours are. The images are the recorded
// ones, already decoded and shared, so the peer does the PDF writer's work and nothing more.
// Printed after the runs: ours against the peer, for each project.
// Run by hand: build/bin/print_bench
//   (--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true for steady medians).
#include "host/model/HostWindow.h"
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"
#include "storage/cBinaryFile.h"

#include "platform/PainterDC.h"
#include "platform/Runtime.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QGlyphRun>
#include <QPdfWriter>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "bench/BenchRatios.h"

namespace {

using namespace host;

constexpr int kManyPages = 100;

// ---- The peer's recording ----------------------------------------------------------------------

// The glyph run QPainter::drawGlyphRun is drawing while the peer's log is being recorded.
struct GlyphRunCall {
    QPointF at;
    QGlyphRun run;
};
bool recordingGlyphRuns = false;
std::optional<GlyphRunCall> drawnGlyphRun;

// One painter call as QPainter replays it; a page break is a call too.
using Call = std::function<void(QPainter&, QPdfWriter&)>;
using CallLog = std::vector<Call>;

// Logs what QPainter hands it. It claims what the PDF engine claims, so QPainter breaks
// nothing down for it that it would not break down for the PDF writer.
class LoggingEngine : public QPaintEngine {
public:
    explicit LoggingEngine(CallLog& log)
        : QPaintEngine(AllFeatures & ~(PorterDuff | PerspectiveTransform | ObjectBoundingModeGradients |
                                       ConicalGradientFill)),
          log_(log) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyPen) Log([v = s.pen()](QPainter& p) { p.setPen(v); });
        if (f & DirtyBrush) Log([v = s.brush()](QPainter& p) { p.setBrush(v); });
        if (f & DirtyBrushOrigin) Log([v = s.brushOrigin()](QPainter& p) { p.setBrushOrigin(v); });
        if (f & DirtyBackground) Log([v = s.backgroundBrush()](QPainter& p) { p.setBackground(v); });
        if (f & DirtyBackgroundMode) Log([v = s.backgroundMode()](QPainter& p) { p.setBackgroundMode(v); });
        if (f & DirtyFont) Log([v = s.font()](QPainter& p) { p.setFont(v); });
        if (f & DirtyHints)
            Log([v = s.renderHints()](QPainter& p) {
                p.setRenderHints(p.renderHints(), false);
                p.setRenderHints(v, true);
            });
        if (f & DirtyCompositionMode) Log([v = s.compositionMode()](QPainter& p) { p.setCompositionMode(v); });
        if (f & DirtyOpacity) Log([v = s.opacity()](QPainter& p) { p.setOpacity(v); });
        // A clip is given in the coordinates of the transform it was set under: the current one.
        if (f & DirtyClipPath)
            Log([t = s.transform(), v = s.clipPath(), op = s.clipOperation()](QPainter& p) {
                p.setTransform(t);
                p.setClipPath(v, op);
            });
        if (f & DirtyClipRegion)
            Log([t = s.transform(), v = s.clipRegion(), op = s.clipOperation()](QPainter& p) {
                p.setTransform(t);
                p.setClipRegion(v, op);
            });
        if (f & DirtyTransform) Log([v = s.transform()](QPainter& p) { p.setTransform(v); });
        if (f & DirtyClipEnabled) Log([v = s.isClipEnabled()](QPainter& p) { p.setClipping(v); });
    }

    void drawPath(const QPainterPath& path) override {
        Log([path](QPainter& p) { p.drawPath(path); });
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        Log([v = std::vector<QPointF>(points, points + count), mode](QPainter& p) {
            const int n = static_cast<int>(v.size());
            switch (mode) {
            case PolylineMode: p.drawPolyline(v.data(), n); break;
            case WindingMode: p.drawPolygon(v.data(), n, Qt::WindingFill); break;
            case ConvexMode: p.drawConvexPolygon(v.data(), n); break;
            default: p.drawPolygon(v.data(), n, Qt::OddEvenFill); break;
            }
        });
    }
    void drawRects(const QRectF* rects, int count) override {
        Log([v = std::vector<QRectF>(rects, rects + count)](QPainter& p) {
            p.drawRects(v.data(), static_cast<int>(v.size()));
        });
    }
    void drawLines(const QLineF* lines, int count) override {
        Log([v = std::vector<QLineF>(lines, lines + count)](QPainter& p) {
            p.drawLines(v.data(), static_cast<int>(v.size()));
        });
    }
    void drawEllipse(const QRectF& r) override {
        Log([r](QPainter& p) { p.drawEllipse(r); });
    }
    void drawPoints(const QPointF* points, int count) override {
        Log([v = std::vector<QPointF>(points, points + count)](QPainter& p) {
            p.drawPoints(v.data(), static_cast<int>(v.size()));
        });
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
        Log([r, image, sr, flags](QPainter& p) { p.drawImage(r, image, sr, flags); });
    }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override {
        Log([r, pixmap, sr](QPainter& p) { p.drawPixmap(r, pixmap, sr); });
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& s) override {
        Log([r, pixmap, s](QPainter& p) { p.drawTiledPixmap(r, pixmap, s); });
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        if (drawnGlyphRun)
            Log([call = *drawnGlyphRun](QPainter& p) { p.drawGlyphRun(call.at, call.run); });
        else
            QPaintEngine::drawTextItem(at, item);
    }

private:
    template <typename F>
    void Log(F f) {
        log_.push_back([f = std::move(f)](QPainter& p, QPdfWriter&) { f(p); });
    }
    CallLog& log_;
};

// A PDF writer whose painting goes to the log: its size, resolution and kind (paper) are the
// real writer's, so our printing draws into it exactly as into a PDF file.
class LoggingWriter : public QPdfWriter {
public:
    LoggingWriter(const QString& path, CallLog& log) : QPdfWriter(path), log_(log), engine_(log) {}
    bool newPage() override {
        log_.push_back([](QPainter&, QPdfWriter& writer) { writer.newPage(); });
        return true;
    }

protected:
    QPaintEngine* paintEngine() const override { return &engine_; }

private:
    CallLog& log_;
    mutable LoggingEngine engine_;
};

QPageLayout LetterLayout(bool landscape) {
    return QPageLayout(QPageSize(QPageSize::Letter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// The printer PrintProject draws into, as PdfPagePrinter is, over the logging writer.
class LoggingPrinter : public PagePrinter {
public:
    LoggingPrinter(const QString& path, CallLog& log, bool landscape) : writer_(path, log) {
        writer_.setPageLayout(LetterLayout(landscape));
        scale_ = writer_.resolution() / 96.0;
        dc_ = std::make_unique<plat::PainterDC>(&writer_, scale_);
    }
    plat::DeviceContext* Context() override { return dc_.get(); }
    plat::Size PageSize() const override {
        return {static_cast<int32_t>(std::lround(writer_.width() / scale_)),
                static_cast<int32_t>(std::lround(writer_.height() / scale_))};
    }
    bool NewPage() override { return writer_.newPage(); }
    bool EndDoc() override {
        dc_->End();
        return true;
    }

private:
    LoggingWriter writer_;
    double scale_ = 1;
    std::unique_ptr<plat::PainterDC> dc_;
};

// ---- The projects --------------------------------------------------------------------------------

std::string WorksheetPath() { return plat::ProgramFolder() + "/samples/Worksheet.tqe"; }

// Both projects, loaded once, with the peer's log of each.
struct PrintSetup {
    std::vector<std::shared_ptr<cProject>> projects;
    std::vector<CallLog> logs;
    QTemporaryDir dir;
    bool ok = false;

    PrintSetup() {
        CreateGdiObjects();
        Scale = kDefaultScale;
        auto worksheet = std::make_shared<cProject>();
        worksheet->FilePath = WorksheetPath();
        if (!worksheet->LoadProject() || worksheet->PageCount() == 0) return;
        // The Worksheet's pages in turn, through the project file's page records.
        auto many = std::make_shared<cProject>();
        many->PaperSize = worksheet->PaperSize;
        many->Orientation = worksheet->Orientation;
        many->SetPageSize(worksheet->WidthHiM, worksheet->HeightHiM);
        for (int i = 0; i < kManyPages; ++i) {
            storage::cBinaryFile record;
            worksheet->Page(1 + i % worksheet->PageCount())->Save(record);
            record.Reset();
            many->AddPage()->Load(record);
        }
        projects = {worksheet, many};
        for (const auto& project : projects) {
            host::Projects.push_back(project);
            logs.emplace_back();
            MakeCurrent(*project);
            LoggingPrinter printer(dir.filePath("log.pdf"), logs.back(), Landscape(*project));
            recordingGlyphRuns = true;
            const bool printed = project->PrintProject(1, project->PageCount(), printer);
            recordingGlyphRuns = false;
            if (!printed) return;
        }
        ok = true;
    }
    ~PrintSetup() {
        CurrentPage = nullptr;
        CurrentProject = nullptr;
        CurrentProjectIndex = 0;
        host::Projects.clear();
        DeleteGdiObjects();
    }
    static bool Landscape(const cProject& project) { return project.Orientation == 2; }
    void MakeCurrent(cProject& project) {
        CurrentProject = &project;
        CurrentProjectIndex = 1;
        CurrentPage = project.Page(1);
    }
    std::string Path() const { return dir.filePath("print.pdf").toStdString(); }
};

PrintSetup& Shared() {
    static PrintSetup setup;
    return setup;
}

std::string Label(const cProject& project) {
    return std::to_string(project.PageCount()) + (project.PageCount() == 1 ? " page" : " pages");
}

void BM_PrintProject(benchmark::State& state) {
    PrintSetup& shared = Shared();
    if (!shared.ok) {
        state.SkipWithError(("no sample project at " + WorksheetPath()).c_str());
        return;
    }
    cProject& project = *shared.projects[state.range(0)];
    shared.MakeCurrent(project);
    for (auto _ : state) {
        PdfPagePrinter printer(shared.Path(), PrintSetup::Landscape(project));
        if (!project.PrintProject(1, project.PageCount(), printer)) {
            state.SkipWithError("printing failed");
            return;
        }
    }
    state.SetLabel(Label(project));
}
BENCHMARK(BM_PrintProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: the recorded calls replayed through QPainter into a PDF writer of the same page.
void BM_QPainterReplayPeer(benchmark::State& state) {
    PrintSetup& shared = Shared();
    if (!shared.ok) {
        state.SkipWithError(("no sample project at " + WorksheetPath()).c_str());
        return;
    }
    const cProject& project = *shared.projects[state.range(0)];
    const CallLog& log = shared.logs[state.range(0)];
    const QString path = QString::fromStdString(shared.Path());
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageLayout(LetterLayout(PrintSetup::Landscape(project)));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        for (const Call& call : log) call(painter, writer);
        painter.end();
    }
    state.SetLabel(Label(project) + ", " + std::to_string(log.size()) + " calls");
}
BENCHMARK(BM_QPainterReplayPeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Qt's own drawGlyphRun, wrapped: while the peer's log is recorded the run is noted for the
// logging engine, which QPainter hands it to only as an anonymous text item.
void QPainter::drawGlyphRun(const QPointF& position, const QGlyphRun& glyphRun) {
    using Qt6DrawGlyphRun = void (*)(QPainter*, const QPointF&, const QGlyphRun&);
    static const auto qt = reinterpret_cast<Qt6DrawGlyphRun>(
        dlsym(RTLD_NEXT, "_ZN8QPainter12drawGlyphRunERK7QPointFRK9QGlyphRun"));
    if (recordingGlyphRuns) drawnGlyphRun = GlyphRunCall{position, glyphRun};
    qt(this, position, glyphRun);
    drawnGlyphRun.reset();
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Loading the projects and recording the peer's log happen here, outside every benchmark,
    // so that a profile of one benchmark's calls holds its runs alone.
    Shared();
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nPrinting real pages to PDF against QPainter replaying the same calls into QPdfWriter\n");
    reporter.Ratio("BM_PrintProject/0", "BM_QPainterReplayPeer/0", "the Worksheet sample");
    reporter.Ratio("BM_PrintProject/1", "BM_QPainterReplayPeer/1", "100 pages of the Worksheet's items");
    benchmark::Shutdown();
    return 0;
}
