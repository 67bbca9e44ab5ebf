#include "tests/e2e/OfficeCheck.h"

#include "tests/e2e/PdfFile.h"
#include "tests/e2e/ReaderCheck.h"
#include "tests/e2e/SuiteRun.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <QSize>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace e2e {

namespace {

// PDF points per pixel of a picture's frame at 96 pixels per inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;

// How LibreOffice scales a picture onto its page: at its own size where it fits inside a margin
// of a centimetre, else shrunk to fit there.
double OfficeScale(const PdfPage& page, QSize frame) {
    constexpr double kMargin = 72 / 2.54;
    const double width = frame.width() * kPointsPerPixel, height = frame.height() * kPointsPerPixel;
    if (width <= 0 || height <= 0) return 0;
    return std::min({1.0, (page.width - 2 * kMargin) / width, (page.height - 2 * kMargin) / height});
}

}  // namespace

std::vector<std::string> CheckStrokesWithOffice(const std::vector<std::string>& emfPaths, std::string& skipped) {
    skipped.clear();
    if (emfPaths.empty()) return {};
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        skipped = "LibreOffice (soffice) is not installed: the stroke widths are not checked";
        return {};
    }
    // A profile of its own, so that runs side by side do not hand their work to one another.
    QTemporaryDir profile;
    const QString out = QFileInfo(QString::fromStdString(emfPaths.front())).absolutePath() + "/office";
    QDir().mkpath(out);
    QStringList args{"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(),
                     "--headless", "--norestore", "--convert-to", "pdf", "--outdir", out};
    for (const std::string& path : emfPaths) args << QString::fromStdString(path);
    QProcess office;
    office.start(soffice, args);
    if (!office.waitForFinished(150000) || office.exitCode() != 0) {
        office.kill();
        office.waitForFinished();
        skipped = "LibreOffice did not convert the pictures: " + office.readAllStandardError().toStdString();
        return {};
    }

    std::vector<std::string> differences;
    for (const std::string& path : emfPaths) {
        const std::string name = QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
        const std::string pdf = out.toStdString() + "/" + name + ".pdf";
        std::string why;
        const auto pages = ReadPdf(ReadFile(pdf), why);
        if (!pages || pages->empty()) {
            differences.push_back(name + ": LibreOffice's PDF cannot be read: " + why);
            continue;
        }
        const Drawing ours = DrawOurs(ReadFile(path), why);
        if (ours.image.isNull()) continue;  // the reader comparison says why
        const std::string& content = pages->front().content;
        double widest = 0;
        for (const PdfStroke& stroke : StrokesOf(content)) widest = std::max(widest, stroke.width);
        const double scale = OfficeScale(pages->front(), ours.image.size());
        if (widest <= 0 || scale <= 0) continue;
        widest = widest / kPointsPerPixel / scale;
        if (std::abs(widest - ours.widestPen) > ours.widestPen * 0.1 + 0.5) {
            std::ostringstream said;
            said << name << ": LibreOffice strokes " << widest << " px at the widest, our widest pen is "
                 << ours.widestPen << " px (its scale " << scale << ")";
            differences.push_back(said.str());
        }
    }
    return differences;
}

}  // namespace e2e
