/*
 * Compares our EMF player with emf2svg. DrawOurs plays the picture into NotingDC, which notes each
 * text run's baseline, the widest pen in device pixels and whether the picture set a clip narrower
 * than the image. It also works out a transform from the reader's units to our pixels.
 * CheckAgainstReader runs emf2svg-conv, and DrawSvg renders its SVG with Qt through that transform
 * while collecting each text element's origin. CompareWithReader then compares the ink boxes and
 * text positions. DrawOurs must come first, because its image size and placement are what DrawSvg
 * draws into.
 */
#include "tests/e2e/ReaderCheck.h"

#include "platform/EmfPlayer.h"
#include "platform/EnhMetaFile.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTransform>
#include <QXmlStreamReader>

#include <cmath>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

// A raster context that also notes where each text run goes, the widest pen and whether the
// picture clips what it draws.
class NotingDC : public plat::RasterDC {
public:
    NotingDC(int width, int height) : RasterDC(width, height) {}
    std::vector<TextRun> texts;
    // Starts at one pixel, so the allowance for pen width in CompareWithReader is at least
    // ceil(0.5) = 1.
    double widestPen = 1;
    // Once set it stays set for the rest of the picture, even if a later clip widens again.
    bool clipped = false;

protected:
    // The player clips to the whole image itself; only a smaller clip is the picture's.
    void NoteClip() {
        // (QRegion::contains of a rectangle only asks whether they overlap.)
        const QRegion image(0, 0, Width(), Height());
        // A context with no clip region counts as unclipped. A clip is the picture's own only when
        // intersecting it with the image loses part of the image.
        if (ClipRegion() && ClipRegion()->intersected(image) != image) clipped = true;
    }
    void OnExtSelectClipRgn(const QRegion* region, int mode) override {
        RasterDC::OnExtSelectClipRgn(region, mode);
        NoteClip();
    }
    void OnIntersectClipRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
        RasterDC::OnIntersectClipRect(l, t, r, b);
        NoteClip();
    }
    void OnExcludeClipRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
        RasterDC::OnExcludeClipRect(l, t, r, b);
        NoteClip();
    }
    void OnSelectClipPath(int mode) override {
        RasterDC::OnSelectClipPath(mode);
        NoteClip();
    }
    // A pen's width is taken in the mapping in force when it strokes, not when it is selected: a
    // picture may select it and then change its map mode or world transform.
    void NotePen() {
        // Inside a path bracket nothing is stroked yet, so the pen is noted later by OnStrokePath
        // or OnStrokeAndFillPath. Null pens draw nothing and are not counted.
        if (InPath() || (Pen().style & 0xF) == plat::kPsNull) return;
        // The square root of the determinant's magnitude is the transform's linear scale. For
        // example, a 1-unit pen under a world transform scaling both axes by 20 counts as 20
        // pixels.
        const double scale = std::sqrt(std::abs(LogicalToDevice().determinant()));
        widestPen = std::max(widestPen, Pen().width * scale);
    }
    void OnLineTo(int32_t x, int32_t y) override {
        // Each override draws through RasterDC first and only then notes the pen, so the mapping
        // read is the one the stroke used.
        RasterDC::OnLineTo(x, y);
        NotePen();
    }
    void OnPolyline(std::span<const plat::Point> points) override {
        RasterDC::OnPolyline(points);
        NotePen();
    }
    void OnPolylineTo(std::span<const plat::Point> points) override {
        RasterDC::OnPolylineTo(points);
        NotePen();
    }
    void OnPolygon(std::span<const plat::Point> points) override {
        RasterDC::OnPolygon(points);
        NotePen();
    }
    void OnPolyPolygon(std::span<const plat::Point> points, std::span<const int32_t> counts) override {
        RasterDC::OnPolyPolygon(points, counts);
        NotePen();
    }
    void OnPolyBezier(std::span<const plat::Point> points) override {
        RasterDC::OnPolyBezier(points);
        NotePen();
    }
    void OnPolyBezierTo(std::span<const plat::Point> points) override {
        RasterDC::OnPolyBezierTo(points);
        NotePen();
    }
    void OnRectangle(const plat::Rect& box) override {
        RasterDC::OnRectangle(box);
        NotePen();
    }
    void OnRoundRect(const plat::Rect& box, int32_t w, int32_t h) override {
        RasterDC::OnRoundRect(box, w, h);
        NotePen();
    }
    void OnEllipse(const plat::Rect& box) override {
        RasterDC::OnEllipse(box);
        NotePen();
    }
    void OnArcFamily(int kind, const plat::Rect& box, plat::Point start, plat::Point end) override {
        RasterDC::OnArcFamily(kind, box, start, end);
        NotePen();
    }
    void OnStrokePath(const QPainterPath& path) override {
        RasterDC::OnStrokePath(path);
        NotePen();
    }
    void OnStrokeAndFillPath(const QPainterPath& path) override {
        RasterDC::OnStrokeAndFillPath(path);
        NotePen();
    }
    void OnTextOut(int32_t x, int32_t y, const QString& display, std::u16string_view wide,
                   std::span<const int32_t> advances) override {
        RasterDC::OnTextOut(x, y, display, wide, advances);
        if (InPath()) return;
        // The start and end of the baseline as the painter context places the run.
        const TextLayout layout = LayOutText(x, y, display, advances);
        const QTransform place = TextFrame(layout);
        // Without advances, the width is rounded, in the same way the run's start is placed below.
        const double width = advances.empty() ? std::round(layout.width) : layout.width;
        double left = layout.cellOffset.x();
        // Right alignment puts the run's end at the reference point and centre alignment puts its
        // middle there. For a 41-pixel run centred, left is -20 and the end is at 21.
        switch (TextAlign() & plat::kTaHorzMask) {
        case plat::kTaRight: left = -width; break;
        case plat::kTaCenter: left = -std::floor(width / 2); break;
        default: break;
        }
        const double baseline = layout.cellOffset.y() + layout.ascent;
        const QPointF start = place.map(QPointF(left, baseline));
        // The run is kept as its baseline start and the vector from there to its end. This lets
        // CompareWithReader take the point matching the reader's anchor.
        texts.push_back({display, start, 0, place.map(QPointF(left + width, baseline)) - start});
    }
};

// An SVG transform attribute: a list of matrix, translate, scale and rotate functions.
QTransform ParseTransform(const QString& text) {
    // Each "name(args)" is read in turn, and its arguments are split on spaces and commas. An
    // unknown function, or a known one with the wrong number of arguments, adds the identity.
    static const QRegularExpression function(R"((\w+)\s*\(([^)]*)\))");
    static const QRegularExpression separator(R"([\s,]+)");
    QTransform whole;
    for (auto it = function.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        std::vector<double> v;
        for (const QString& part : match.captured(2).split(separator, Qt::SkipEmptyParts)) v.push_back(part.toDouble());
        const QString name = match.captured(1);
        QTransform step;
        if (name == "matrix" && v.size() == 6) {
            step = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (name == "translate" && !v.empty()) {
            step = QTransform::fromTranslate(v[0], v.size() > 1 ? v[1] : 0);
        } else if (name == "scale" && !v.empty()) {
            step = QTransform::fromScale(v[0], v.size() > 1 ? v[1] : v[0]);
        } else if (name == "rotate" && !v.empty()) {
            const double cx = v.size() == 3 ? v[1] : 0, cy = v.size() == 3 ? v[2] : 0;
            // Qt's row-vector order applies the left factor first, so this moves the centre to the
            // origin, rotates, and moves it back.
            step = QTransform::fromTranslate(-cx, -cy) * QTransform().rotate(v[0]) * QTransform::fromTranslate(cx, cy);
        }
        // The functions apply right to left: the later one first.
        whole = step * whole;
    }
    return whole;
}

// One decimal place, enough to show a text position in a difference message.
std::string Describe(QPointF p) {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << "(" << p.x() << ", " << p.y() << ")";
    return out.str();
}

// QRect's right and bottom are inclusive, so a one-pixel box prints as [x..x].
std::string Describe(const QRect& r) {
    return "[" + std::to_string(r.left()) + ".." + std::to_string(r.right()) + "] x [" + std::to_string(r.top()) +
           ".." + std::to_string(r.bottom()) + "]";
}

}  // namespace

Drawing DrawOurs(const std::string& emfBytes, std::string& why) {
    auto image = plat::ParseEmf(std::vector<uint8_t>(emfBytes.begin(), emfBytes.end()), &why);
    if (!image) return {};
    // The frame (hundredths of a millimetre) at 96 pixels per inch, as emfplay draws it.
    const plat::Rect& f = image->header.frame;
    // For example, a frame 2540 hundredths wide, which is one inch, gives 96 pixels.
    const int width = int(std::lround((double(f.right) - f.left) * 96.0 / 2540.0));
    const int height = int(std::lround((double(f.bottom) - f.top) * 96.0 / 2540.0));
    if (width < 1 || height < 1 || width > 20000 || height > 20000) {
        why = "the frame gives no usable size";
        return {};
    }
    NotingDC dc(width, height);
    if (!plat::PlayEnhMetaFile(dc, *image, {0, 0, width, height})) {
        why = "our player stopped early";
        return {};
    }
    // A reference device pixel in hundredths of a millimetre, then in our pixels.
    const plat::EmfHeader& h = image->header;
    // Hundredths of a millimetre per reference-device pixel, from the header's millimetre and
    // pixel sizes. When the device size is zero, 96 pixels per inch is assumed.
    const double hiX = h.device.cx > 0 ? h.millimetres.cx * 100.0 / h.device.cx : 2540.0 / 96;
    const double hiY = h.device.cy > 0 ? h.millimetres.cy * 100.0 / h.device.cy : 2540.0 / 96;
    const double toX = width / std::max(1.0, double(f.right) - f.left);
    const double toY = height / std::max(1.0, double(f.bottom) - f.top);
    // A reader unit is taken as one reference-device pixel counted from the bounds' top left. For
    // a 320 mm, 1280-pixel device, hiX is 25, and with a one-inch frame drawn 96 pixels wide one
    // unit becomes about 0.945 of our pixels.
    const QTransform place = QTransform::fromScale(hiX * toX, hiY * toY) *
                             QTransform::fromTranslate((h.bounds.left * hiX - f.left) * toX,
                                                       (h.bounds.top * hiY - f.top) * toY);
    // RGB32 is the format InkBox reads its scanlines as.
    return {dc.Image().convertToFormat(QImage::Format_RGB32), std::move(dc.texts), dc.widestPen, dc.clipped, place};
}

Drawing DrawSvg(const std::string& svgBytes, QSize size, const QTransform& place, std::string& why) {
    const QByteArray bytes = QByteArray::fromStdString(svgBytes);
    Drawing drawing;
    QXmlStreamReader xml(bytes);
    // Each start element pushes its transform and each end element pops one, so the stack always
    // tracks the element being read. The bottom entry, place, is never popped.
    std::vector<QTransform> stack{place};
    QSizeF svgSize;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (stack.size() > 1) stack.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        const auto attributes = xml.attributes();
        // The element's own transform comes first and its parents' after, down to place.
        const QTransform here = ParseTransform(attributes.value("transform").toString()) * stack.back();
        if (xml.name() == u"svg") {
            svgSize = QSizeF(attributes.value("width").toDouble(), attributes.value("height").toDouble());
        } else if (xml.name() == u"text") {
            const QString anchor = attributes.value("text-anchor").toString();
            TextRun run;
            run.origin = here.map(QPointF(attributes.value("x").toDouble(), attributes.value("y").toDouble()));
            run.anchor = anchor == "middle" ? 1 : anchor == "end" ? 2 : 0;
            // readElementText consumes the text element's end, so nothing is pushed for it.
            run.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            drawing.texts.push_back(run);
            continue;  // its end was read with the text
        }
        stack.push_back(here);
    }
    if (xml.hasError()) {
        why = "the reader's SVG is not well formed: " + xml.errorString().toStdString();
        return {};
    }
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid()) {
        why = "the reader's SVG cannot be drawn";
        return {};
    }
    drawing.image = QImage(size, QImage::Format_RGB32);
    drawing.image.fill(Qt::white);
    QPainter painter(&drawing.image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The same placement the element walk used, so the rendered ink and the collected text origins
    // share our pixel frame.
    painter.setTransform(place);
    // One SVG unit to one pixel; a picture of one line may have no height at all.
    const QRectF box(0, 0, std::max(svgSize.width(), 1.0), std::max(svgSize.height(), 1.0));
    renderer.setViewBox(box);
    renderer.render(&painter, box);
    return drawing;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadWithEmf2Svg(const std::string& emfPath) {
    const QString svg = QString::fromStdString(emfPath + ".svg");
    QProcess reader;
    reader.start("emf2svg-conv", {"-i", QString::fromStdString(emfPath), "-o", svg});
    // An empty string means the SVG was written beside the picture as "<path>.svg"; anything else
    // is the reason it was not.
    if (!reader.waitForStarted(10000)) return "emf2svg-conv could not start (scripts/setup installs it)";
    if (!reader.waitForFinished(30000)) return "emf2svg-conv did not finish";
    const std::string said = (reader.readAllStandardError() + reader.readAllStandardOutput()).toStdString();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return "emf2svg-conv failed (" + std::to_string(reader.exitCode()) + "): " + said;
    const std::string out = ReadFile(svg.toStdString());
    // Both tags are needed, so a file cut off part way counts as a failure.
    if (out.find("<svg") == std::string::npos || out.find("</svg>") == std::string::npos)
        return "emf2svg-conv wrote no whole SVG";
    return {};
}

// Reads each row as 32-bit pixels, so the image must be in a 32-bit format such as RGB32. A pixel
// is ink unless all three channels exceed 0xF0, and an image with no ink gives a null rectangle.
QRect InkBox(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Faint antialiasing fringes are not ink.
            if (qRed(row[x]) > 0xF0 && qGreen(row[x]) > 0xF0 && qBlue(row[x]) > 0xF0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

std::vector<std::string> CompareWithReader(const Drawing& ours, const Drawing& reader, int slack, double textSlack) {
    std::vector<std::string> differences;
    const QRect a = InkBox(ours.image), b = InkBox(reader.image);
    // A wide pen reaches half its width past the line the reader draws one pixel wide.
    const int allowed = slack + int(std::ceil(ours.widestPen / 2));
    if (a.isNull() != b.isNull()) {
        differences.push_back(std::string(a.isNull() ? "we draw no ink" : "the reader draws no ink") +
                              ": ours " + Describe(a) + ", the reader's " + Describe(b));
    } else if (!a.isNull()) {
        // Each edge as a pair whose second reaches further out when the reader's box is the wider:
        // first minus second is how far ours reaches past the reader's.
        const std::pair<int, int> edges[] = {{b.left(), a.left()}, {a.right(), b.right()}, {b.top(), a.top()},
                                             {a.bottom(), b.bottom()}};
        bool apart = false;
        for (const auto& [inner, outer] : edges)
            apart = apart || inner - outer > allowed || (!ours.clipped && outer - inner > allowed);
        if (apart)
            differences.push_back("the ink's extent differs by more than " + std::to_string(allowed) + " px" +
                                  (ours.clipped ? " (ours, clipped, reaches past the reader's)" : "") + ": ours " +
                                  Describe(a) + ", the reader's " + Describe(b));
    }
    if (ours.texts.size() != reader.texts.size()) {
        differences.push_back("we draw " + std::to_string(ours.texts.size()) + " text runs, the reader " +
                              std::to_string(reader.texts.size()));
        // Runs are matched by position in the list, so a different count makes a pairing
        // meaningless and the positions are not compared.
        return differences;
    }
    for (size_t i = 0; i < ours.texts.size(); ++i) {
        const TextRun& theirs = reader.texts[i];
        // Our run's point is the one at the reader's anchor (start, middle or end), compared by
        // straight-line distance.
        const QPointF mine = ours.texts[i].At(theirs.anchor);
        if (QLineF(mine, theirs.origin).length() > textSlack)
            differences.push_back("text run " + std::to_string(i + 1) + " '" + ours.texts[i].text.toStdString() +
                                  "' is at " + Describe(mine) + ", the reader's '" + theirs.text.toStdString() +
                                  "' at " + Describe(theirs.origin));
    }
    return differences;
}

std::vector<std::string> CheckAgainstReader(const std::string& emfPath) {
    std::string why;
    const Drawing ours = DrawOurs(ReadFile(emfPath), why);
    // A null image is how DrawOurs and DrawSvg report failure, with the reason left in why.
    if (ours.image.isNull()) return {"we cannot draw the picture: " + why};
    if (const std::string read = ReadWithEmf2Svg(emfPath); !read.empty()) return {read};
    const Drawing reader = DrawSvg(ReadFile(emfPath + ".svg"), ours.image.size(), ours.readerPlace, why);
    if (reader.image.isNull()) return {why};
    // Kept beside the picture for a look when a comparison fails.
    ours.image.save(QString::fromStdString(emfPath + ".ours.png"));
    reader.image.save(QString::fromStdString(emfPath + ".reader.png"));
    return CompareWithReader(ours, reader);
}

}  // namespace e2e
