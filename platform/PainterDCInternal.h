// Internal declarations shared by the files of the painter context (PainterDC*.cpp): its
// state (PainterDC::Impl), pen shapes and the helpers every drawing call uses.
#pragma once

#include "platform/PainterDC.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>

#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

namespace detail {

QColor ToQColor(ColorRef c);
// Binary raster operations as Qt composition modes (P = pen or brush, D = destination).
QPainter::CompositionMode RopMode(int rop);
// The lines of a hatch over `box` (reference pixels), aligned to `origin`.
std::vector<QLineF> HatchLines(uint32_t hatch, const QRectF& box, QPointF origin);
QImage HatchImage(uint32_t hatch, QRgb line, QRgb gap);

// A hatch brush as it is drawn on paper: lines of its colour over the background colour when
// the background mode is opaque.
struct PaperHatch {
    uint32_t hatch = 0;
    ColorRef color = 0;
    bool opaque = false;
    ColorRef bk = 0;
};

struct PenShape {
    bool null = true;
    bool thin = true;  // one device pixel: pixel-exact line rules
    double width = 1;  // reference pixels
    bool insideFrame = false;
    bool styled = false;
    bool brushed = false;  // strokes with a hatch or pattern rather than one colour
    // On paper, a hatched pen's ink is drawn as the hatch's lines over the stroke's outline.
    std::optional<PaperHatch> paperHatch;
    QPen pen;
    QPen gapPen;  // solid, background colour: the gaps of a styled pen in opaque mode
};

// `stroke`: the brush a hatched or pattern pen paints with (none for one colour).
PenShape MakePen(const LogPen& lp, double factor, ColorRef bk, double deviceScale,
                 const std::optional<QBrush>& stroke);

// Ternary raster operations of blits that have a binary equivalent.
constexpr uint32_t kRopPatInvert = 0x005A0049;
constexpr uint32_t kRopDstCopy = 0x00AA0029;
constexpr uint32_t kRopSrcInvert = 0x00660046;
constexpr uint32_t kRopSrcAnd = 0x008800C6;
constexpr uint32_t kRopSrcPaint = 0x00EE0086;
constexpr uint32_t kRopNotSrcCopy = 0x00330008;

}  // namespace detail

// Every part of the painter context, PainterDC::Impl too, calls these helpers by their plain names.
using namespace detail;

struct PainterDC::Impl {
    QPaintDevice* device = nullptr;
    QPainter painter;
    double scale = 1;
    bool antialias = true;
    bool isImage = false;
    // Printers and PDF writers: hatches are drawn as lines and pictures are kept lossless, so
    // what reaches paper is as sharp as the printer and the colours stay exact.
    bool paper = false;
    bool ended = false;
    QTransform base;

    // The work of the picture being played (PainterDC::PictureBudget). Outside a picture
    // nothing is charged and every figure is drawn as it is.
    bool inPicture = false;
    PainterDC::PictureWork work;
    // Charges the units of full drawing `units()` gives when they fit the picture's budget;
    // false when the figure is to be drawn cheaply instead (its cheap work is charged with
    // Cheap). Outside a picture the units are not even reckoned.
    template <typename Units>
    bool Afford(Units units) {
        if (!inPicture) return true;
        const double cost = units();
        if (!(work.full + cost <= PainterDC::PictureBudget())) return false;
        work.full += cost;
        return true;
    }
    void Cheap(double units) {
        if (!inPicture) return;
        work.cheap += units;
        ++work.cheapened;
    }

    // Pictures kept as drawn (PainterDC::KeepPictures), the most recently drawn first. A
    // picture found unfit to keep is listed without pixels, so it is not tried again.
    struct KeptPicture {
        std::weak_ptr<const EmfImage> image;
        Rect dest;
        bool ok = false;       // whether it played soundly
        bool fits = false;     // whether `layer` holds it
        QPoint at;             // where `layer` lies on the device
        QImage layer;          // its ink over transparency, premultiplied
    };
    size_t keepBytes = 0;
    std::list<KeptPicture> kept;
    // Set once a raster operation has drawn: what such a drawing gives depends on what lay
    // beneath it, so it cannot be kept apart from it.
    bool readsBeneath = false;

    // What the painter currently has, to skip redundant state changes.
    bool clipValid = false;
    std::optional<QRegion> appliedClip;
    int appliedMode = -1;
    int appliedAa = -1;
    std::optional<Point> appliedBrushOrg;

    // Pens and brushes are kept by object and, as a played picture makes its objects anew
    // each time, by value too.
    ObjectRef penObj;
    LogPen penLog;
    double penFactor = -1;
    ColorRef penBk = 0;
    int penBkMode = 0;
    ColorRef penText = 0;
    Point penOrg;
    PenShape pen;

    ObjectRef brushObj;
    LogBrush brushLog;
    int brushBkMode = 0;
    ColorRef brushBk = 0;
    ColorRef brushText = 0;
    QBrush brush;
    std::optional<PaperHatch> brushHatch;  // on paper: `brush` is drawn as lines

    struct HatchEntry {
        uint32_t hatch;
        ColorRef color;
        bool opaque;
        ColorRef bk;
        QBrush brush;
    };
    std::vector<HatchEntry> hatches;

    // Monochrome pattern tiles coloured with a text and background colour.
    struct MonoEntry {
        std::shared_ptr<const QImage> tile;
        ColorRef text;
        ColorRef bk;
        QBrush brush;
    };
    std::vector<MonoEntry> monos;

    double Snap(double v) const { return std::round(v * scale) / scale; }
    QPointF Dev(const QTransform& t, double x, double y) const {
        QPointF p = t.map(QPointF(x, y));
        return {Snap(p.x()), Snap(p.y())};
    }
    QRectF DevBox(const QTransform& t, const Rect& box) const {
        QPointF a = Dev(t, box.left, box.top), b = Dev(t, box.right, box.bottom);
        return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                      QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    }

    // The part of the device that drawing can touch, in reference pixels.
    QRectF View(const std::optional<QRegion>& clip) const {
        QRectF view(0, 0, device ? device->width() / scale : 0,
                    device ? device->height() / scale : 0);
        if (clip) view = view.intersected(QRectF(clip->boundingRect()));
        return view;
    }

    bool Active() {
        if (ended || !device) return false;
        if (!painter.isActive()) {
            if (!painter.begin(device)) return false;
            painter.setWorldTransform(base);
            // Otherwise the PDF writer may store pictures and pattern tiles as JPEG.
            if (paper) painter.setRenderHint(QPainter::LosslessImageRendering, true);
            clipValid = false;
            appliedMode = -1;
            appliedAa = -1;
            appliedBrushOrg.reset();
        }
        return true;
    }

    void SetMode(QPainter::CompositionMode mode, bool aa) {
        if (mode != QPainter::CompositionMode_SourceOver) readsBeneath = true;
        if (appliedMode != static_cast<int>(mode)) {
            painter.setCompositionMode(mode);
            appliedMode = static_cast<int>(mode);
        }
        if (appliedAa != static_cast<int>(aa)) {
            painter.setRenderHint(QPainter::Antialiasing, aa);
            painter.setRenderHint(QPainter::TextAntialiasing, antialias);
            appliedAa = aa;
        }
    }

    void ApplyClip(const std::optional<QRegion>& clip) {
        if (clipValid && appliedClip == clip) return;
        if (clip) {
            painter.setClipRegion(*clip);
        } else {
            painter.setClipping(false);
        }
        appliedClip = clip;
        clipValid = true;
    }

    // Hatches and pattern tiles start at the context's brush origin (device pixels).
    void ApplyBrushOrg(Point origin) {
        if (appliedBrushOrg && *appliedBrushOrg == origin) return;
        painter.setBrushOrigin(QPointF(origin.x, origin.y));
        appliedBrushOrg = origin;
    }

    const QBrush& HatchBrush(uint32_t hatch, ColorRef color, bool opaque, ColorRef bk) {
        for (const HatchEntry& e : hatches) {
            if (e.hatch == hatch && e.color == color && e.opaque == opaque &&
                (!opaque || e.bk == bk))
                return e.brush;
        }
        if (hatches.size() >= 64) hatches.clear();
        QRgb line = qRgb(RedOf(color), GreenOf(color), BlueOf(color));
        QRgb gap = opaque ? qRgb(RedOf(bk), GreenOf(bk), BlueOf(bk)) : 0;
        hatches.push_back({hatch, color, opaque, bk, QBrush(HatchImage(hatch, line, gap))});
        return hatches.back().brush;
    }

    const QBrush& MonoBrush(const std::shared_ptr<const QImage>& tile, ColorRef text, ColorRef bk) {
        for (const MonoEntry& e : monos) {
            if (e.tile == tile && e.text == text && e.bk == bk) return e.brush;
        }
        if (monos.size() >= 16) monos.clear();
        // Zero bits take the text colour, one bits the background colour.
        QImage coloured = *tile;
        const QRgb zero = qRgb(RedOf(text), GreenOf(text), BlueOf(text));
        const QRgb one = qRgb(RedOf(bk), GreenOf(bk), BlueOf(bk));
        for (int y = 0; y < coloured.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(coloured.scanLine(y));
            for (int x = 0; x < coloured.width(); ++x) row[x] = qGray(row[x]) < 128 ? zero : one;
        }
        monos.push_back({tile, text, bk, QBrush(coloured)});
        return monos.back().brush;
    }

    // On paper a hatch brush is drawn as lines (DrawHatch) rather than as its brush: the
    // printer would get an 8x8 picture stretched to a 1/12 inch tile.
    std::optional<PaperHatch> HatchOf(const LogBrush& lb, int bkMode, ColorRef bk) const {
        if (!paper || lb.style != kBsHatched || lb.hatch > kHsDiagCross) return std::nullopt;
        return PaperHatch{lb.hatch, lb.color, bkMode == kOpaque, bk};
    }

    // Fills `area` (reference pixels) with a hatch as vector lines one reference pixel wide,
    // aligned to the brush origin as the tiles on screen are. Only the part within `view`
    // gets lines.
    void DrawHatch(const QPainterPath& area, const PaperHatch& h, const QRectF& view) {
        const QRectF box = area.controlPointRect().intersected(view);
        if (area.isEmpty() || box.isEmpty()) return;
        painter.save();
        if (h.opaque) painter.fillPath(area, ToQColor(h.bk));
        painter.setClipPath(area, Qt::IntersectClip);
        QPen pen(ToQColor(h.color), 1.0);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const std::vector<QLineF> lines = HatchLines(h.hatch, box, painter.brushOrigin());
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        painter.restore();
    }

    // The brush for a fill: hatches and monochrome patterns take their colours from the
    // context; every pattern is tiled from the brush origin.
    QBrush MakeBrush(const LogBrush& lb, int bkMode, ColorRef bk, ColorRef text) {
        switch (lb.style) {
        case kBsNull: return QBrush(Qt::NoBrush);
        case kBsDibPattern:
            if (lb.pattern) return QBrush(*lb.pattern);
            return QBrush(ToQColor(lb.color));
        case kBsPattern:
            if (lb.pattern) return MonoBrush(lb.pattern, text, bk);
            return QBrush(ToQColor(lb.color));
        case kBsHatched:
            if (lb.hatch <= kHsDiagCross)
                return HatchBrush(lb.hatch, lb.color, bkMode == kOpaque, bk);
            return QBrush(ToQColor(lb.color));
        default: return QBrush(ToQColor(lb.color));
        }
    }
};

namespace detail {

// Sets clip, raster operation and antialiasing for a call. False when nothing is to be drawn.
bool Prepare(PainterDC::Impl& impl, const std::optional<QRegion>& clip, bool usesRop, int rop);

}  // namespace detail

}  // namespace plat
