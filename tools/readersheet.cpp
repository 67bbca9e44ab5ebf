// readersheet: draws enhanced metafiles with our player and with other programs that read them,
// side by side, for a person to compare (run by hand through tools/reader-sheet; not a test).
//   readersheet [--scale N] OUT_DIR FILE.emf...
// Writes OUT_DIR/<name>-sheet.png for each file: columns "ours" (our player), "emf2svg" (the
// reader the end-to-end test compares with, its SVG drawn by QtSvg), "LibreOffice" (soffice
// --convert-to png) and "Inkscape", each the picture's frame at 96 pixels per inch times the
// scale (default 2), framed in grey. A program that is missing or fails leaves its column
// saying so. LibreOffice puts the picture in the middle of a page of its own; its column is
// that middle part, or, for a picture bigger than the page (which it shrinks), its ink.
#include "platform/EmfPlayer.h"
#include "platform/EnhMetaFile.h"
#include "platform/PainterDC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Loads each named file into a Picture sized from its frame, has four drawers each return a Column
// for it, and lays those columns out with Sheet into one PNG per file. LibreOffice runs once for
// all loaded pictures and returns its columns in the same order, so main picks them by index; the
// other drawers run per picture. Every outside program writes into one temporary directory that
// lasts the whole run. A failed drawer yields a Column with a null image and a note instead of
// stopping the run, and the exit code is 1 when any file failed to load or a sheet failed to save.
struct Column {
    QString title;
    QImage image;  // null when the program could not draw it
    QString note;  // why not, or how the image was taken
};

// One loaded file: its absolute path, the parsed metafile and its unscaled pixel size.
struct Picture {
    QString path;
    plat::EmfImage emf;
    int width = 0, height = 0;  // the frame at 96 pixels per inch
};

// Returns nothing and sets why when the file cannot be read, does not parse, or its frame gives an
// unusable size.
std::optional<Picture> Load(const QString& path, QString& why) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        why = "cannot read";
        return std::nullopt;
    }
    const QByteArray data = in.readAll();
    std::string reason;
    auto emf = plat::ParseEmf(std::vector<uint8_t>(data.begin(), data.end()), &reason);
    if (!emf) {
        why = "not a sound enhanced metafile: " + QString::fromStdString(reason);
        return std::nullopt;
    }
    const plat::Rect& f = emf->header.frame;
    // The frame is in hundredths of a millimetre, so 2540 units make an inch; a frame 21000 units
    // wide gives 21000 * 96 / 2540 = 793.7, rounded to 794 pixels.
    const int w = int(std::lround((double(f.right) - f.left) * 96.0 / 2540.0));
    const int h = int(std::lround((double(f.bottom) - f.top) * 96.0 / 2540.0));
    // Empty or inverted frames, and frames over 5000 pixels on a side, are refused.
    if (w < 1 || h < 1 || w > 5000 || h > 5000) {
        why = "the frame gives no usable size";
        return std::nullopt;
    }
    return Picture{path, std::move(*emf), w, h};
}

// Flattens an image onto white, so transparent areas of an outside program's PNG read as white,
// both on the sheet and to InkBox.
QImage OnWhite(const QImage& image) {
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, image);
    return white;
}

// The box around every pixel that is not (nearly) white.
QRect InkBox(const QImage& image) {
    // The box starts empty and grows with each ink pixel; an image with no ink returns an empty
    // rectangle.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // A pixel is ink when any channel is below 0xF0 (240), so faint near-white edges are
            // ignored.
            if (qRed(c) < 0xF0 || qGreen(c) < 0xF0 || qBlue(c) < 0xF0) box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Draws with our player into a raster target of the frame's size at the given scale, noting when
// playback did not reach the end.
Column Ours(const Picture& p, double scale) {
    plat::RasterDC dc(p.width, p.height, true, scale);
    const bool whole = plat::PlayEnhMetaFile(dc, p.emf, {0, 0, p.width, p.height});
    return {"ours", dc.Image().convertToFormat(QImage::Format_RGB32), whole ? "" : "playback stopped early"};
}

// Converts the file to SVG with emf2svg-conv, waiting up to a minute, then draws that SVG into an
// image of the scaled frame size.
Column Emf2Svg(const Picture& p, double scale, const QString& work) {
    const QString svg = work + "/" + QFileInfo(p.path).completeBaseName() + ".svg";
    QProcess reader;
    reader.start("emf2svg-conv", {"-i", p.path, "-o", svg});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return {"emf2svg", {}, "emf2svg-conv failed or is not installed"};
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return {"emf2svg", {}, "its SVG cannot be drawn"};
    // The reader draws the picture's bounds (reference device pixels) from its origin; we put
    // them where they lie in the frame.
    const plat::EmfHeader& h = p.emf.header;
    // Hundredths of a millimetre per reference-device pixel: the header's size in millimetres over
    // its size in pixels, e.g. 320 mm over 1280 pixels gives 32000 / 1280 = 25; with no device
    // size it falls back to 96 per inch.
    const double hiX = h.device.cx > 0 ? h.millimetres.cx * 100.0 / h.device.cx : 2540.0 / 96;
    const double hiY = h.device.cy > 0 ? h.millimetres.cy * 100.0 / h.device.cy : 2540.0 / 96;
    // Frame units to unscaled output pixels; the max keeps an empty frame from dividing by zero.
    const double toX = p.width / std::max(1.0, double(h.frame.right) - h.frame.left);
    const double toY = p.height / std::max(1.0, double(h.frame.bottom) - h.frame.top);
    QImage image(int(p.width * scale), int(p.height * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // Moves the origin to where the bounds' top-left corner lies in the frame, in unscaled pixels;
    // the earlier scale then brings it to output size.
    painter.translate((h.bounds.left * hiX - h.frame.left) * toX, (h.bounds.top * hiY - h.frame.top) * toY);
    // From here one SVG unit is one reference-device pixel.
    painter.scale(hiX * toX, hiY * toY);
    const QSizeF size = renderer.viewBoxF().size();
    // Setting the view box to its own size at the origin and rendering into that same box draws
    // the SVG one-to-one from its corner; a zero side becomes 1.
    const QRectF box(0, 0, std::max(size.width(), 1.0), std::max(size.height(), 1.0));
    renderer.setViewBox(box);
    renderer.render(&painter, box);
    return {"emf2svg", image, "drawn by QtSvg"};
}

// LibreOffice draws each picture in the middle of an A4 page; all files in one run.
std::vector<Column> LibreOffice(const std::vector<Picture>& pictures, double scale, const QString& work) {
    // An A4 page at 96 per inch is 794 by 1123 pixels; the export filter asks for that times the
    // scale, 1588 by 2246 at the default 2.
    const int pageW = int(std::lround(794 * scale)), pageH = int(std::lround(1123 * scale));
    const QString filter = QString("png:draw_png_Export:{\"PixelWidth\":{\"type\":\"long\",\"value\":\"%1\"},"
                                   "\"PixelHeight\":{\"type\":\"long\",\"value\":\"%2\"}}")
                               .arg(pageW)
                               .arg(pageH);
    // soffice uses its own user profile inside the work directory.
    QStringList args = {"-env:UserInstallation=file://" + work + "/lo-profile", "--headless", "--convert-to", filter,
                        "--outdir", work + "/lo"};
    for (const Picture& p : pictures) args << p.path;
    QProcess office;
    office.start(qEnvironmentVariable("SOFFICE", "soffice"), args);
    // One five-minute wait covers all files; the exit code is not checked, and each picture is
    // judged by whether its PNG exists.
    const bool ran = office.waitForFinished(300000) && office.exitStatus() == QProcess::NormalExit;
    std::vector<Column> columns;
    for (const Picture& p : pictures) {
        const QImage page(work + "/lo/" + QFileInfo(p.path).completeBaseName() + ".png");
        if (!ran || page.isNull()) {
            columns.push_back({"LibreOffice", {}, "soffice failed or is not installed"});
            continue;
        }
        const QImage white = OnWhite(page);
        const int w = int(std::lround(p.width * scale)), h = int(std::lround(p.height * scale));
        // When the scaled frame fits on the page, its middle is taken: a 400 by 300 frame at scale
        // 2 on a 1588 by 2246 page is copied as 800 by 600 from (394, 823).
        if (w <= page.width() && h <= page.height()) {
            columns.push_back({"LibreOffice", white.copy((page.width() - w) / 2, (page.height() - h) / 2, w, h), ""});
        } else {
            // Otherwise the picture was shrunk, so its ink box padded by 4 pixels on each side is
            // taken; a blank page gives a null image.
            const QRect ink = InkBox(white);
            columns.push_back({"LibreOffice", ink.isEmpty() ? QImage() : white.copy(ink.adjusted(-4, -4, 4, 4)),
                               "shrunk onto its page: cropped to its ink"});
        }
    }
    return columns;
}

// Has Inkscape export the file straight to a PNG of the scaled frame size, waiting up to two
// minutes, then flattens it onto white.
Column Inkscape(const Picture& p, double scale, const QString& work) {
    const QString png = work + "/" + QFileInfo(p.path).completeBaseName() + "-inkscape.png";
    QProcess inkscape;
    inkscape.start(qEnvironmentVariable("INKSCAPE", "inkscape"),
                   {p.path, "--export-type=png", "--export-filename=" + png,
                    QString("--export-width=%1").arg(int(std::lround(p.width * scale))),
                    QString("--export-height=%1").arg(int(std::lround(p.height * scale)))});
    const bool ran = inkscape.waitForFinished(120000) && inkscape.exitStatus() == QProcess::NormalExit;
    const QImage image(png);
    if (!ran || image.isNull()) return {"Inkscape", {}, "inkscape failed or is not installed"};
    return {"Inkscape", OnWhite(image), ""};
}

// Lays out the title line, then the columns side by side, each image in a 1-pixel grey frame, with
// the notes in one row under the tallest image.
QImage Sheet(const QString& name, const std::vector<Column>& columns) {
    constexpr int kGap = 16, kTitle = 40;
    int width = kGap, height = 0;
    for (const Column& c : columns) {
        // A column takes its image width plus 2 for the frame, or 200 if that is more, plus the
        // gap; images 800 and 150 wide give 16 + 818 + 216 = 1050.
        width += std::max(c.image.isNull() ? 0 : c.image.width() + 2, 200) + kGap;
        height = std::max(height, c.image.isNull() ? 0 : c.image.height() + 2);
    }
    // The title band, the tallest framed image, a 24-pixel note row and a bottom gap.
    QImage sheet(width, kTitle + height + 24 + kGap, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setPen(Qt::black);
    painter.drawText(QRect(kGap, 2, width - 2 * kGap, 18), Qt::AlignLeft | Qt::AlignVCenter, name);
    int x = kGap;
    for (const Column& c : columns) {
        const int w = std::max(c.image.isNull() ? 0 : c.image.width() + 2, 200);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x, 20, w, 18), Qt::AlignLeft | Qt::AlignVCenter, c.title);
        if (!c.image.isNull()) {
            painter.drawImage(x + 1, kTitle + 1, c.image);
            painter.setPen(QColor(170, 170, 170));
            painter.drawRect(x, kTitle, c.image.width() + 1, c.image.height() + 1);
        }
        painter.setPen(QColor(120, 60, 0));
        painter.drawText(QRect(x, kTitle + height + 4, w, 18), Qt::AlignLeft | Qt::AlignVCenter, c.note);
        x += w + kGap;
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform, so the tool runs without a display, unless the caller already
    // chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    double scale = 2;
    // --scale is recognised only as the first argument.
    if (args.size() >= 2 && args[0] == "--scale") {
        bool ok = false;
        scale = args[1].toDouble(&ok);
        if (!ok || scale < 0.25 || scale > 8) {
            std::fprintf(stderr, "readersheet: the scale must be a number from 0.25 to 8\n");
            return 2;
        }
        args = args.mid(2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: readersheet [--scale N] OUT_DIR FILE.emf...\n");
        return 2;
    }
    const QString out = QDir(args[0]).absolutePath();
    QDir().mkpath(out);
    // The directory, with all the outside programs wrote into it, is removed when main returns.
    QTemporaryDir work;
    std::vector<Picture> pictures;
    int failures = 0;
    for (const QString& file : args.mid(1)) {
        QString why;
        if (auto p = Load(QFileInfo(file).absoluteFilePath(), why)) {
            pictures.push_back(std::move(*p));
        } else {
            std::fprintf(stderr, "readersheet: %s: %s\n", qPrintable(file), qPrintable(why));
            ++failures;
        }
    }
    // Runs before the loop so soffice starts a single time for every picture.
    const std::vector<Column> office = LibreOffice(pictures, scale, work.path());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const std::vector<Column> columns = {Ours(p, scale), Emf2Svg(p, scale, work.path()), office[i],
                                             Inkscape(p, scale, work.path())};
        const QString name = QFileInfo(p.path).completeBaseName();
        const QString sheet = out + "/" + name + "-sheet.png";
        const QString title = QString("%1: %2 x %3 px at 96 per inch, drawn x%4").arg(name).arg(p.width).arg(p.height).arg(scale);
        // A failed save is counted and its path left out; only sheets that were written are
        // printed to standard output.
        if (!Sheet(title, columns).save(sheet)) {
            std::fprintf(stderr, "readersheet: cannot write %s\n", qPrintable(sheet));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(sheet));
    }
    return failures ? 1 : 0;
}
