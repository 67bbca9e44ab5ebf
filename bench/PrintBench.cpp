// Printing a project of 200 letter pages to a PDF file, as the print dialog does: each page's
// picture is built and played over the sheet. Every page holds a photo of its own (a 240 x 180
// bitmap; photos differ from page to page, as in a real document, so no writer can store one
// for all) and two drawings (a framed box, a circle, a diagonal and a line of text). Beside it,
// its peer: QPainter making the same calls into a QPdfWriter of the same page size and
// resolution (the two lines of the page's mark, the page's photo, already decoded, stretched to
// its place, the drawings' shapes and text), 200 sheets, its pictures kept lossless as ours
// are. Printed after the runs: our printing against the peer.
// Run by hand: build/bin/print_bench
#include "host/model/HostWindow.h"
#include "host/model/cItem.h"
#include "storage/cMetaFile.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include "platform/GdiObjects.h"
#include "platform/Runtime.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "bench/BenchRatios.h"

namespace {

using namespace host;

constexpr int kPages = 200;
constexpr int kPhotoWidth = 240;
constexpr int kPhotoHeight = 180;
constexpr int kSide = 120;
constexpr int kPhotoX = 60, kPhotoY = 80;
constexpr int kDrawingX[] = {360, 520};
constexpr int kDrawingY = 300;
constexpr const char* kCaption = "f(x) = x + 1";

// Smooth colours, as a scanned or photographed picture has; each page's its own.
QImage Photo(int page) {
    QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPhotoHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPhotoWidth; ++x) row[x] = qRgb((x + page) % 256, (y + 3 * page) % 256, (x * y + page) % 256);
    }
    return image;
}

std::string PhotoPicture(int page) {
    storage::cMetaFile picture;
    const plat::GdiHandle bitmap = plat::CreateBitmap(Photo(page));
    const plat::Rect area{0, 0, kPhotoWidth, kPhotoHeight};
    picture.StartRecordBox(0, 0, kPhotoWidth, kPhotoHeight)->StretchBlt(area, bitmap, area, plat::kRopSrcCopy);
    picture.EndRecord();
    plat::DeleteObject(bitmap);
    std::string bytes = picture.SaveToString();
    picture.Delete();
    return bytes;
}

plat::LogFont CaptionFont() {
    plat::LogFont lf;
    lf.height = -16;
    lf.faceName = "Times New Roman";
    return lf;
}

std::string DrawingPicture() {
    storage::cMetaFile picture;
    plat::DeviceContext& dc = *picture.StartRecordBox(0, 0, kSide, kSide);
    const plat::GdiHandle pen = plat::CreatePen(plat::kPsSolid, 1, plat::Rgb(0, 0, 160));
    const plat::GdiHandle brush = plat::CreateSolidBrush(plat::Rgb(200, 220, 255));
    const plat::GdiHandle font = plat::CreateFontIndirect(CaptionFont());
    const plat::GdiHandle oldPen = dc.SelectObject(pen);
    const plat::GdiHandle oldBrush = dc.SelectObject(brush);
    const plat::GdiHandle oldFont = dc.SelectObject(font);
    dc.Rectangle(0, 0, kSide, kSide);
    dc.Ellipse(10, 10, kSide - 10, kSide - 40);
    dc.MoveTo(0, 0);
    dc.LineTo(kSide, kSide);
    dc.SetBkMode(plat::kTransparent);
    dc.TextOut(10, kSide - 30, kCaption);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldFont);
    plat::DeleteObject(pen);
    plat::DeleteObject(brush);
    plat::DeleteObject(font);
    picture.EndRecord();
    std::string bytes = picture.SaveToString();
    picture.Delete();
    return bytes;
}

// A letter project of 200 pages, made current as the program makes it.
struct PrintProjectSetup {
    std::shared_ptr<cProject> project = std::make_shared<cProject>();
    QTemporaryDir dir;

    PrintProjectSetup() {
        CreateGdiObjects();
        Scale = kDefaultScale;
        Projects.push_back(project);
        CurrentProject = project.get();
        CurrentProjectIndex = 1;
        project->PaperSize = 1;
        project->Orientation = 1;
        project->SetPageSize(21590, 27940);
        const std::string drawing = DrawingPicture();
        for (int i = 0; i < kPages; ++i) {
            cPage* page = project->AddPage();
            page->CurrentX = kPhotoX;
            page->CurrentY = kPhotoY;
            page->AddItem(kPictureType)->UpdateItem("", PhotoPicture(i));
            for (int x : kDrawingX) {
                page->CurrentX = x;
                page->CurrentY = kDrawingY;
                page->AddItem(kPictureType)->UpdateItem("", drawing);
            }
            page->ClearSelectedItems();
        }
        CurrentPage = project->Page(1);
    }
    ~PrintProjectSetup() {
        CurrentPage = nullptr;
        CurrentProject = nullptr;
        CurrentProjectIndex = 0;
        Projects.clear();
        DeleteGdiObjects();
    }
    std::string Path() const { return dir.filePath("print.pdf").toStdString(); }
};

void BM_PrintProject(benchmark::State& state) {
    PrintProjectSetup setup;
    for (auto _ : state) {
        PdfPagePrinter printer(setup.Path());
        if (!setup.project->PrintProject(1, kPages, printer)) {
            state.SkipWithError("printing failed");
            return;
        }
    }
    state.SetLabel(std::to_string(kPages) + " pages");
}
BENCHMARK(BM_PrintProject)->Unit(benchmark::kMillisecond);

// The peer: the same calls made by QPainter into a PDF writer of the same page and scale.
void BM_QPainterPdfPeer(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("peer.pdf");
    std::vector<QImage> photos;
    for (int page = 0; page < kPages; ++page) photos.push_back(Photo(page));
    const QString mark = QString::fromStdString(IdentText());
    QFont markFont("Times New Roman");
    markFont.setPixelSize(2);
    QFont captionFont("Times New Roman");
    captionFont.setPixelSize(16);
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        const double scale = writer.resolution() / 96.0;
        QPainter painter(&writer);
        // Printed pictures stay lossless on our side (no JPEG in the file): the same here.
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        for (int page = 0; page < kPages; ++page) {
            if (page > 0) writer.newPage();
            painter.resetTransform();
            painter.scale(scale, scale);
            painter.setPen(Qt::white);
            painter.setFont(markFont);
            painter.drawText(0, 2, mark);
            painter.drawText(0, 4, QStringLiteral("Orvanel Team"));
            painter.drawImage(QRect(kPhotoX, kPhotoY, kPhotoWidth, kPhotoHeight), photos[page]);
            for (int x : kDrawingX) {
                painter.setPen(QColor(0, 0, 160));
                painter.setBrush(QColor(200, 220, 255));
                painter.drawRect(QRect(x, kDrawingY, kSide - 1, kSide - 1));
                painter.drawEllipse(QRect(x + 10, kDrawingY + 10, kSide - 21, kSide - 61));
                painter.drawLine(x, kDrawingY, x + kSide, kDrawingY + kSide);
                painter.setFont(captionFont);
                painter.drawText(x + 10, kDrawingY + kSide - 14, QString::fromLatin1(kCaption));
            }
        }
        painter.end();
    }
}
BENCHMARK(BM_QPainterPdfPeer)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nPrinting %d pages to PDF against QPainter making the same calls into QPdfWriter\n", kPages);
    reporter.Ratio("BM_PrintProject", "BM_QPainterPdfPeer");
    benchmark::Shutdown();
    return 0;
}
