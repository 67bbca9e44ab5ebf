#include "PainterDC.h"

#include "DcClip.h"
#include "DcGeometry.h"
#include "FontEngine.h"
#include "Hatch.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace plat {

namespace {

QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// Binary raster operations as Qt composition modes (P = pen or brush, D = destination).
QPainter::CompositionMode RopMode(int rop) {
    switch (rop) {
    case kR2Black: return QPainter::RasterOp_ClearDestination;
    case kR2NotMergePen: return QPainter::RasterOp_NotSourceAndNotDestination;
    case kR2MaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case kR2NotCopyPen: return QPainter::RasterOp_NotSource;
    case kR2MaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case kR2Not: return QPainter::RasterOp_NotDestination;
    case kR2XorPen: return QPainter::RasterOp_SourceXorDestination;
    case kR2NotMaskPen: return QPainter::RasterOp_NotSourceOrNotDestination;
    case kR2MaskPen: return QPainter::RasterOp_SourceAndDestination;
    case kR2NotXorPen: return QPainter::RasterOp_NotSourceXorDestination;
    case kR2MergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case kR2MergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case kR2MergePen: return QPainter::RasterOp_SourceOrDestination;
    case kR2White: return QPainter::RasterOp_SetDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// The 8x8 hatch patterns, aligned to the brush origin.
bool HatchBit(uint32_t hatch, int x, int y) {
    const bool horizontal = y == 0, vertical = x == 0;
    const bool forward = x == y, backward = x + y == 7;
    switch (hatch) {
    case kHsHorizontal: return horizontal;
    case kHsVertical: return vertical;
    case kHsFDiagonal: return forward;
    case kHsBDiagonal: return backward;
    case kHsCross: return horizontal || vertical;
    case kHsDiagCross: return forward || backward;
    default: return true;
    }
}

// The lines of a hatch over `box` (reference pixels), as one-pixel strokes through the centres
// of the pixels the 8x8 pattern would set when tiled from `origin`. The lines run a little
// past the box; the caller clips them to the filled area.
std::vector<QLineF> HatchLines(uint32_t hatch, const QRectF& box, QPointF origin) {
    std::vector<QLineF> lines;
    // Pixel numbers to pixel centres.
    const QRectF pixels = box.translated(-0.5, -0.5);
    for (const HatchSegment& s : plat::HatchLines(hatch, pixels.left(), pixels.top(), pixels.right(),
                                                  pixels.bottom(), {origin.x(), origin.y()}))
        lines.emplace_back(s.a.x + 0.5, s.a.y + 0.5, s.b.x + 0.5, s.b.y + 0.5);
    return lines;
}

QImage HatchImage(uint32_t hatch, QRgb line, QRgb gap) {
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 8; ++x) row[x] = HatchBit(hatch, x, y) ? line : gap;
    }
    return image;
}

// A hatch brush as it is drawn on paper: lines of its colour over the background colour when
// the background mode is opaque.
struct PaperHatch {
    uint32_t hatch = 0;
    ColorRef color = 0;
    bool opaque = false;
    ColorRef bk = 0;
};

// Dash patterns of styled pens. Cosmetic pens count pixels; geometric pens count pen widths.
std::vector<qreal> CosmeticPattern(uint32_t style) {
    switch (style) {
    case kPsDash: return {18, 6};
    case kPsDot: return {3, 3};
    case kPsDashDot: return {9, 6, 3, 6};
    case kPsDashDotDot: return {9, 3, 3, 3, 3, 3};
    case kPsAlternate: return {1, 1};
    default: return {};
    }
}

std::vector<qreal> GeometricPattern(uint32_t style, bool flatCaps) {
    std::vector<qreal> p;
    switch (style) {
    case kPsDash: p = {3, 1}; break;
    case kPsDot: p = {1, 1}; break;
    case kPsDashDot: p = {3, 1, 1, 1}; break;
    case kPsDashDotDot: p = {3, 1, 1, 1, 1, 1}; break;
    default: return {};
    }
    // Round and square caps grow every dash by half a width at each end: take that from the
    // dash and give it to the gap so the pattern keeps its look.
    if (!flatCaps) {
        for (size_t i = 0; i < p.size(); i += 2) {
            p[i] = std::max(p[i] - 1, 0.001);
            p[i + 1] += 1;
        }
    }
    return p;
}

std::vector<qreal> UserPattern(const std::vector<uint32_t>& entries, double unit) {
    std::vector<qreal> p;
    bool any = false;
    for (size_t i = 0; i < entries.size() && i < 16; ++i) {
        double v = std::min<double>(entries[i], 1e6) / unit;
        any = any || v > 0;
        p.push_back(std::max(v, 0.001));
    }
    if (!any) return {};
    // An odd count alternates on and off across repeats.
    if (p.size() % 2) {
        size_t n = p.size();
        for (size_t i = 0; i < n; ++i) p.push_back(p[i]);
    }
    return p;
}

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

// How much wider than one device pixel a pen may come out and still be drawn as one pixel.
constexpr double kThinPenSlack = 1.03;

// `stroke`: the brush a hatched or pattern pen paints with (none for one colour).
PenShape MakePen(const LogPen& lp, double factor, ColorRef bk, double deviceScale,
                 const std::optional<QBrush>& stroke) {
    PenShape shape;
    const uint32_t style = lp.style & kPsStyleMask;
    if (style == kPsNull) return shape;
    shape.null = false;
    const bool geometric = lp.extended && (lp.style & kPsTypeMask) == kPsGeometric;
    const bool wide = !lp.extended && lp.width > 1;
    double width = 1;
    if (geometric || wide) width = std::max(1.0, std::min<double>(lp.width, 1e6) * factor);
    // A played picture is scaled by a hair more than one: its frame is whole HIMETRIC units.
    // A pen that comes out a sliver over a pixel wide is still the one-pixel pen it was drawn
    // with, or its dashes would change length and its ends move when it is played.
    if (width <= kThinPenSlack) width = 1;
    shape.width = width;
    shape.thin = width <= 1.0;
    shape.insideFrame = style == kPsInsideFrame && (geometric || wide);

    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    if (geometric) {
        switch (lp.style & kPsEndCapMask) {
        case kPsEndCapSquare: cap = Qt::SquareCap; break;
        case kPsEndCapFlat: cap = Qt::FlatCap; break;
        default: cap = Qt::RoundCap; break;
        }
        switch (lp.style & kPsJoinMask) {
        case kPsJoinBevel: join = Qt::BevelJoin; break;
        case kPsJoinMiter: join = Qt::MiterJoin; break;
        default: join = Qt::RoundJoin; break;
        }
    }
    if (shape.thin && !geometric) {
        cap = Qt::FlatCap;
        join = Qt::MiterJoin;
    }

    std::vector<qreal> pattern;
    if (!wide) {
        if (style == kPsUserStyle) {
            pattern = UserPattern(lp.userStyle, geometric ? std::max(1, lp.width) : 1);
        } else if (geometric) {
            pattern = GeometricPattern(style, cap == Qt::FlatCap);
        } else {
            pattern = CosmeticPattern(style);
        }
    }
    shape.styled = !pattern.empty();

    QPen pen(ToQColor(lp.color), shape.thin ? 1.0 : width);
    // A one-pixel pen on a scaled device stays one reference pixel wide, as on screen.
    pen.setCosmetic(shape.thin && deviceScale == 1.0);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    pen.setMiterLimit(10);
    shape.gapPen = pen;
    shape.gapPen.setColor(ToQColor(bk));
    if (shape.styled) pen.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
    if (stroke) {
        pen.setBrush(*stroke);
        shape.brushed = true;
    }
    shape.pen = pen;
    return shape;
}

// Ternary raster operations of blits that have a binary equivalent.
constexpr uint32_t kRopPatInvert = 0x005A0049;
constexpr uint32_t kRopDstCopy = 0x00AA0029;
constexpr uint32_t kRopSrcInvert = 0x00660046;
constexpr uint32_t kRopSrcAnd = 0x008800C6;
constexpr uint32_t kRopSrcPaint = 0x00EE0086;
constexpr uint32_t kRopNotSrcCopy = 0x00330008;

}  // namespace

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

PainterDC::PainterDC(QPaintDevice* device, double deviceScale, bool antialias)
    : impl_(std::make_unique<Impl>()) {
    impl_->device = device;
    impl_->scale = std::isfinite(deviceScale) && deviceScale > 0 ? deviceScale : 1.0;
    impl_->antialias = antialias;
    impl_->isImage = device && device->devType() == QInternal::Image;
    impl_->paper = dynamic_cast<QPagedPaintDevice*>(device) != nullptr;
    impl_->base = QTransform::fromScale(impl_->scale, impl_->scale);
    impl_->Active();
}

PainterDC::~PainterDC() { End(); }

void PainterDC::End() {
    if (impl_->painter.isActive()) impl_->painter.end();
    impl_->ended = true;
}

void PainterDC::Suspend() {
    if (impl_->isImage && impl_->painter.isActive()) impl_->painter.end();
}

int PainterDC::GetDeviceCaps(int index) const {
    const QPaintDevice* d = impl_->device;
    if (!d) return DeviceContext::GetDeviceCaps(index);
    const bool printer = dynamic_cast<const QPagedPaintDevice*>(d) != nullptr;
    const int width = static_cast<int>(std::lround(d->width() / impl_->scale));
    const int height = static_cast<int>(std::lround(d->height() / impl_->scale));
    switch (index) {
    case kCapTechnology: return printer ? kDtRasPrinter : kDtRasDisplay;
    case kCapHorzRes: return width;
    case kCapVertRes: return height;
    case kCapHorzSize: return static_cast<int>(std::lround(width * 25.4 / refdev::kLogPixels));
    case kCapVertSize: return static_cast<int>(std::lround(height * 25.4 / refdev::kLogPixels));
    case kCapPhysicalWidth: return printer ? width : 0;
    case kCapPhysicalHeight: return printer ? height : 0;
    case kCapPhysicalOffsetX:
    case kCapPhysicalOffsetY: return 0;
    default: return DeviceContext::GetDeviceCaps(index);
    }
}

// ---- Drawing helpers ---------------------------------------------------------------------------
//
// Geometry is mapped to device pixels (reference pixels on scaled devices) and drawn there, with
// the painter's own transform only scaling to the device. Integer device coordinates are pixel
// corners; outlines run through pixel centres, half a pixel further.

namespace {

struct Frame {
    QTransform t;
    bool rotating = false;
    double widthFactor = 1;
};

Frame MakeFrame(const QTransform& t) {
    Frame f;
    f.t = t;
    f.rotating = t.isRotating();
    double det = t.m11() * t.m22() - t.m12() * t.m21();
    f.widthFactor = std::sqrt(std::abs(det));
    return f;
}

// A one-pixel segment covering its start pixel and leaving out its end pixel: shifted back half
// a pixel along the major axis, drawn with flat caps.
QLineF ThinSegment(QPointF a, QPointF b) {
    QPointF d = b - a;
    double major = std::max(std::abs(d.x()), std::abs(d.y()));
    if (major <= 0) return QLineF();
    QPointF shift = QPointF(0.5, 0.5) - d * (0.5 / major);
    return QLineF(a + shift, b + shift);
}

// The brush a geometric pen strokes with when it is hatched or a pattern: built as a fill
// brush of that kind is, so it takes the same colours and starts at the same brush origin.
// The painter's brush origin moves fills only, so the pen's brush carries the origin itself.
std::optional<QBrush> PenBrush(PainterDC::Impl& impl, const LogPen& lp, int bkMode, ColorRef bk,
                               ColorRef text, Point origin) {
    if (!lp.extended || (lp.style & kPsTypeMask) != kPsGeometric) return std::nullopt;
    LogBrush lb{lp.brushStyle, lp.color, lp.hatch};
    lb.pattern = lp.pattern;
    const bool hatched = lb.style == kBsHatched && lb.hatch <= kHsDiagCross;
    const bool tiled = (lb.style == kBsPattern || lb.style == kBsDibPattern) && lb.pattern;
    if (!hatched && !tiled) return std::nullopt;
    QBrush brush = impl.MakeBrush(lb, bkMode, bk, text);
    brush.setTransform(QTransform::fromTranslate(origin.x, origin.y));
    return brush;
}

const PenShape& CurrentPen(PainterDC::Impl& impl, const ObjectRef& obj, const LogPen& lp,
                          double factor, int bkMode, ColorRef bk, ColorRef text, Point origin) {
    if ((impl.penObj != obj && !(impl.penObj && obj && impl.penLog == lp)) || impl.penFactor != factor ||
        impl.penBk != bk || impl.penBkMode != bkMode || impl.penText != text || impl.penOrg != origin || !obj) {
        impl.pen =
            MakePen(lp, factor, bk, impl.scale, PenBrush(impl, lp, bkMode, bk, text, origin));
        if (lp.extended && (lp.style & kPsTypeMask) == kPsGeometric)
            impl.pen.paperHatch = impl.HatchOf(LogBrush{lp.brushStyle, lp.color, lp.hatch}, bkMode, bk);
        impl.penLog = lp;
        impl.penFactor = factor;
        impl.penBk = bk;
        impl.penBkMode = bkMode;
        impl.penText = text;
        impl.penOrg = origin;
    }
    impl.penObj = obj;
    return impl.pen;
}

// Sets clip, raster operation and antialiasing for a call. False when nothing is to be drawn.
bool Prepare(PainterDC::Impl& impl, const std::optional<QRegion>& clip, bool usesRop, int rop) {
    if (!impl.Active()) return false;
    if (usesRop && rop == kR2Nop) return false;
    impl.ApplyClip(clip);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    if (usesRop && impl.isImage) mode = RopMode(rop);
    const bool aa = impl.antialias && mode == QPainter::CompositionMode_SourceOver;
    impl.SetMode(mode, aa);
    return true;
}

// Figures are handed to the painter as they are while they stay near the device. The
// painter's rasteriser walks every outline whole, visible or not, and strokes every dash of a
// pattern, so a figure reaching far past the device, or a pattern of very many dashes, is first
// cut down to what can show (DcClip.h); this never happens to a sound picture at a sane size.
constexpr double kFarSlack = 4096;  // reference pixels past the device before a figure is far
constexpr double kEdge = 2;         // margin kept round what shows, for antialiased edges
constexpr double kFlatness = 0.1;   // how far flattened curves may stray, in pixels
// A stroke whose dashes would number more than this, or cover more than this many pixels
// (dashes times the pen width, up to the device's size), is drawn solid where it is cut down.
constexpr double kMaxDashes = 1 << 14;
constexpr double kMaxDashWork = double(1 << 24);
// Pens wider than this are stroked into an outline that is cut down in turn.
constexpr double kDirectWidth = 16;
// Segments of a long polyline stroked with a wide pen in one painter call (StrokeInRuns).
constexpr int kRunSegments = 16;

double PenUnit(const QPen& pen) { return std::max(pen.widthF(), 1.0); }

// How far a pen's ink may reach from its path: a width covers the corners of square caps, and
// a miter reaches as far as the pen's limit allows.
double PenReach(const QPen& pen) {
    const double w = PenUnit(pen);
    const double factor = pen.joinStyle() == Qt::MiterJoin ? std::max(pen.miterLimit(), 1.0) : 1.0;
    return w * factor + kEdge;
}

// The length of one repeat of a pen's dash pattern in pixels (0 for a solid pen).
double DashPeriod(const QPen& pen) {
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen) return 0;
    double sum = 0;
    for (qreal v : pen.dashPattern()) sum += v;
    return sum * PenUnit(pen);
}

// A dash offset (in pen widths) brought within one repeat of the pattern: the painter loses
// the phase of offsets in the millions.
double DashPhase(const QPen& pen, double offset) {
    double sum = 0;
    for (qreal v : pen.dashPattern()) sum += v;
    return sum > 0 ? std::fmod(offset, sum) : offset;
}

// The pen, brush and frame of a figure drawn with the selected objects.
class FigureContext {
public:
    FigureContext(PainterDC::Impl& impl, const QTransform& t, const ObjectRef& penObj,
                  const LogPen& pen, const ObjectRef& brushObj, const LogBrush& brush, int bkMode,
                  ColorRef bk, ColorRef text, const QRectF& view)
        : impl_(impl),
          frame_(MakeFrame(t)),
          bkMode_(bkMode),
          view_(view),
          diagonal_(std::hypot(view.width(), view.height())) {
        pen_ = &CurrentPen(impl, penObj, pen, frame_.widthFactor, bkMode, bk, text,
                           impl.appliedBrushOrg.value_or(Point{}));
        if ((impl.brushObj != brushObj && !(impl.brushObj && brushObj && impl.brushLog == brush)) ||
            impl.brushBkMode != bkMode || impl.brushBk != bk || impl.brushText != text || !brushObj) {
            impl.brush = impl.MakeBrush(brush, bkMode, bk, text);
            impl.brushHatch = impl.HatchOf(brush, bkMode, bk);
            impl.brushText = text;
            impl.brushLog = brush;
            impl.brushBkMode = bkMode;
            impl.brushBk = bk;
        }
        impl.brushObj = brushObj;
    }

    const Frame& F() const { return frame_; }
    const PenShape& Pen() const { return *pen_; }
    bool HasBrush() const { return impl_.brush.style() != Qt::NoBrush; }

    void Fill(const QPainterPath& path) {
        if (!HasBrush() || path.isEmpty()) return;
        if (impl_.brushHatch) {
            impl_.DrawHatch(Far(path.controlPointRect()) ? geom::FillWithin(path, Shown(), kFlatness)
                                                         : path,
                            *impl_.brushHatch, Shown());
            return;
        }
        impl_.painter.setPen(Qt::NoPen);
        impl_.painter.setBrush(impl_.brush);
        if (Far(path.controlPointRect())) {
            const QPainterPath shown = geom::FillWithin(path, Shown(), kFlatness);
            if (!shown.isEmpty()) impl_.painter.drawPath(shown);
        } else {
            impl_.painter.drawPath(path);
        }
    }
    void FillRect(QRectF r) {
        if (!HasBrush() || r.width() <= 0 || r.height() <= 0) return;
        if (Far(r)) r = r.intersected(Shown());
        if (r.isEmpty()) return;
        if (impl_.brushHatch) {
            QPainterPath area;
            area.addRect(r);
            impl_.DrawHatch(area, *impl_.brushHatch, Shown());
            return;
        }
        impl_.painter.fillRect(r, impl_.brush);
    }
    void StrokeRect(const QRectF& r) {
        if (pen_->null) return;
        if (pen_->thin && !pen_->styled && !pen_->brushed && r.width() >= 1 && r.height() >= 1) {
            // Four pixel-aligned strips: exact, quick even when antialiased, and each pixel is
            // touched once under a raster operation.
            const QColor c = pen_->pen.color();
            const QRectF o = r.adjusted(-0.5, -0.5, 0.5, 0.5);
            const bool far = Far(o);
            QPainter& p = impl_.painter;
            auto strip = [&](const QRectF& s) {
                const QRectF shown = far ? s.intersected(Shown()) : s;
                if (!shown.isEmpty()) p.fillRect(shown, c);
            };
            strip(QRectF(o.left(), o.top(), o.width(), 1));
            if (o.height() > 1) strip(QRectF(o.left(), o.bottom() - 1, o.width(), 1));
            if (o.height() > 2) {
                strip(QRectF(o.left(), o.top() + 1, 1, o.height() - 2));
                if (o.width() > 1) strip(QRectF(o.right() - 1, o.top() + 1, 1, o.height() - 2));
            }
            return;
        }
        // The cut-down test of a rectangle's own outline, without building it as a path.
        const double reach = PenReach(pen_->pen);
        const QRectF n = r.normalized();
        const bool cut = Far(n.adjusted(-reach, -reach, reach, reach)) ||
                         (DashPeriod(pen_->pen) > 0 && TooManyDashes(2 * (n.width() + n.height()), pen_->pen));
        if (pen_->paperHatch || cut) {
            QPainterPath outline;
            outline.addRect(r);
            return Stroke(outline);
        }
        impl_.painter.setBrush(Qt::NoBrush);
        if (pen_->styled && bkMode_ == kOpaque) {
            impl_.painter.setPen(pen_->gapPen);
            impl_.painter.drawRect(r);
        }
        impl_.painter.setPen(pen_->pen);
        impl_.painter.drawRect(r);
    }
    void Stroke(const QPainterPath& path) {
        if (pen_->null || path.isEmpty()) return;
        impl_.painter.setBrush(Qt::NoBrush);
        if (pen_->styled && bkMode_ == kOpaque) StrokeWith(path, pen_->gapPen);
        // A hatched pen on paper: its ink is the outline the pen would stroke, hatched with
        // lines. A path too large for that keeps the tiled pen, which is bounded by the device.
        if (pen_->paperHatch && !CutDown(path, pen_->pen)) {
            QPainterPathStroker stroker(pen_->pen);
            if (pen_->pen.isCosmetic() || pen_->pen.widthF() <= 0) stroker.setWidth(1);
            impl_.DrawHatch(stroker.createStroke(path).simplified(), *pen_->paperHatch, Shown());
            return;
        }
        StrokeWith(path, pen_->pen);
    }
    // Fills and outlines the same path: one painter call where the pen allows it.
    void FillAndStroke(const QPainterPath& path) {
        if (pen_->null) return Fill(path);
        if (!HasBrush()) return Stroke(path);
        if ((pen_->styled && bkMode_ == kOpaque) || impl_.brushHatch || pen_->paperHatch ||
            CutDown(path, pen_->pen)) {
            Fill(path);
            Stroke(path);
            return;
        }
        impl_.painter.setPen(pen_->pen);
        impl_.painter.setBrush(impl_.brush);
        impl_.painter.drawPath(path);
    }
    void FillAndStrokeEllipse(const QRectF& r) {
        if (pen_->null && !HasBrush()) return;
        const double reach = pen_->null ? 0 : PenReach(pen_->pen);
        if ((pen_->styled && bkMode_ == kOpaque) || impl_.brushHatch || pen_->paperHatch ||
            Far(r.adjusted(-reach, -reach, reach, reach)) ||
            (pen_->styled && CutDown(geom::EllipsePath(r), pen_->pen))) {
            FillAndStroke(geom::EllipsePath(r));
            return;
        }
        impl_.painter.setPen(pen_->null ? QPen(Qt::NoPen) : pen_->pen);
        impl_.painter.setBrush(impl_.brush);
        impl_.painter.drawEllipse(r);
    }
    // One-pixel segments; a styled pen's pattern runs on across them.
    void StrokeThin(const std::vector<std::pair<QPointF, QPointF>>& segments) {
        if (pen_->null) return;
        QPainter& p = impl_.painter;
        p.setBrush(Qt::NoBrush);
        std::vector<QLineF> lines;
        std::vector<double> offsets;  // where each line starts in the pattern
        lines.reserve(segments.size());
        offsets.reserve(segments.size());
        QPolygonF ends;
        ends.reserve(static_cast<qsizetype>(2 * segments.size()));
        for (const auto& [a, b] : segments) ends << a << b;
        const bool far = Far(ends.boundingRect());
        double offset = 0;
        for (const auto& [a, b] : segments) {
            QLineF l = ThinSegment(a, b);
            const double major = std::max(std::abs(l.dx()), std::abs(l.dy()));
            double t0 = 0, t1 = 1;
            // Cut at the device's own edge: the painter loses the pattern's phase where it
            // cuts a one-pixel line itself.
            if (!l.isNull() && (!far || geom::SegmentWithin(l.p1(), l.p2(), view_, t0, t1))) {
                lines.push_back(far ? QLineF(l.pointAt(t0), l.pointAt(t1)) : l);
                offsets.push_back(offset + t0 * major);
            }
            offset += major;
        }
        if (lines.empty()) return;
        if (!pen_->styled && !pen_->brushed) {
            // Horizontal and vertical runs are filled as pixel rows and columns.
            const QColor c = pen_->pen.color();
            size_t kept = 0;
            for (const QLineF& l : lines) {
                if (l.dy() == 0) {
                    double x0 = std::min(l.x1(), l.x2());
                    p.fillRect(QRectF(x0, l.y1() - 0.5, std::abs(l.dx()), 1), c);
                } else if (l.dx() == 0) {
                    double y0 = std::min(l.y1(), l.y2());
                    p.fillRect(QRectF(l.x1() - 0.5, y0, 1, std::abs(l.dy())), c);
                } else {
                    lines[kept++] = l;
                }
            }
            if (kept == 0) return;
            p.setPen(pen_->pen);
            p.drawLines(lines.data(), static_cast<int>(kept));
            return;
        }
        if (pen_->styled && bkMode_ == kOpaque) {
            p.setPen(pen_->gapPen);
            p.drawLines(lines.data(), static_cast<int>(lines.size()));
        }
        QPen pen = pen_->pen;
        for (size_t i = 0; i < lines.size(); ++i) {
            pen.setDashOffset(DashPhase(pen, offsets[i]));
            p.setPen(pen);
            p.drawLine(lines[i]);
        }
    }
    // Open lines through device points (pixel corners).
    void Lines(const std::vector<QPointF>& points) {
        if (pen_->null || points.size() < 2) return;
        if (pen_->thin && !pen_->paperHatch) {
            if (points.size() == 2 && !pen_->styled && !pen_->brushed &&
                !Far(QRectF(points[0], points[1]))) {
                // One solid segment near the device, as StrokeThin draws it, without its lists.
                QPainter& p = impl_.painter;
                p.setBrush(Qt::NoBrush);
                const QLineF l = ThinSegment(points[0], points[1]);
                if (l.isNull()) return;
                const QColor c = pen_->pen.color();
                if (l.dy() == 0) {
                    p.fillRect(QRectF(std::min(l.x1(), l.x2()), l.y1() - 0.5, std::abs(l.dx()), 1), c);
                } else if (l.dx() == 0) {
                    p.fillRect(QRectF(l.x1() - 0.5, std::min(l.y1(), l.y2()), 1, std::abs(l.dy())), c);
                } else {
                    p.setPen(pen_->pen);
                    p.drawLines(&l, 1);
                }
                return;
            }
            std::vector<std::pair<QPointF, QPointF>> segments;
            segments.reserve(points.size() - 1);
            for (size_t i = 1; i < points.size(); ++i)
                segments.emplace_back(points[i - 1], points[i]);
            StrokeThin(segments);
            return;
        }
        QPainterPath path;
        path.moveTo(points[0] + QPointF(0.5, 0.5));
        for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i] + QPointF(0.5, 0.5));
        Stroke(path);
    }

    // The box through which a closed figure's outline runs, and the box filled when it has none.
    QRectF OutlineBox(const QRectF& box) const {
        if (pen_->insideFrame) {
            double h = pen_->width / 2;
            return box.adjusted(h, h, -h, -h);
        }
        return box.adjusted(0.5, 0.5, -0.5, -0.5);
    }
    static QRectF PenlessBox(const QRectF& box) {
        // Without a pen the figure is a pixel smaller on the right and bottom.
        return QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1);
    }

private:
    // What can show, with a margin for antialiased edges.
    QRectF Shown() const { return view_.adjusted(-kEdge, -kEdge, kEdge, kEdge); }
    // Compared by hand: a line's bounds have no area, and NaN must count as far.
    bool Far(const QRectF& bounds) const {
        const QRectF near = view_.adjusted(-kFarSlack, -kFarSlack, kFarSlack, kFarSlack);
        const QRectF b = bounds.normalized();
        return !(b.left() >= near.left() && b.right() <= near.right() && b.top() >= near.top() &&
                 b.bottom() <= near.bottom());
    }
    bool TooManyDashes(double length, const QPen& pen) const {
        const double period = DashPeriod(pen);
        if (period <= 0) return false;
        const double dashes = length / period;
        return !(dashes <= kMaxDashes) || dashes * std::min(PenUnit(pen), diagonal_) > kMaxDashWork;
    }
    // Whether the painter's own stroke of `path` could take long.
    bool CutDown(const QPainterPath& path, const QPen& pen) const {
        const double reach = PenReach(pen);
        if (Far(path.controlPointRect().adjusted(-reach, -reach, reach, reach))) return true;
        return DashPeriod(pen) > 0 && TooManyDashes(path.length(), pen);
    }

    void StrokeWith(const QPainterPath& path, const QPen& pen) {
        QPainter& p = impl_.painter;
        if (!CutDown(path, pen)) {
            p.setPen(pen);
            if (!StrokeInRuns(path, pen)) p.drawPath(path);
            return;
        }
        // Only the runs of the path within a pen's reach of the device can leave ink on it;
        // each keeps its place in the dash pattern.
        const double reach = PenReach(pen);
        const QRectF area = view_.adjusted(-reach, -reach, reach, reach);
        QPen use = pen;
        const bool styled = DashPeriod(pen) > 0;
        std::vector<geom::OutlinePiece> pieces =
            geom::OutlineWithin(path, area, kFlatness, !styled);
        if (styled) {
            double length = 0;
            for (const geom::OutlinePiece& piece : pieces)
                length += geom::PolylineLength(piece.points);
            if (TooManyDashes(length, pen)) {
                use.setStyle(Qt::SolidLine);
                pieces = geom::OutlineWithin(path, area, kFlatness, true);
            }
        }
        const double unit = PenUnit(pen);
        // A wide pen's ink reaches far past the device itself: its outline is made here and
        // cut down before it is filled.
        const bool outline = !use.isCosmetic() && unit > kDirectWidth;
        QPainterPath ink;
        ink.setFillRule(Qt::WindingFill);
        for (const geom::OutlinePiece& piece : pieces) {
            QPainterPath run;
            run.addPolygon(piece.points);
            if (piece.closed) run.closeSubpath();
            if (use.style() != Qt::SolidLine)
                use.setDashOffset(DashPhase(use, pen.dashOffset() + piece.startLength / unit));
            if (outline) {
                ink.addPath(QPainterPathStroker(use).createStroke(run));
            } else {
                p.setPen(use);
                if (!StrokeInRuns(run, use)) p.drawPath(run);
            }
        }
        if (!outline) return;
        const QPainterPath shown = geom::FillWithin(ink, Shown(), kFlatness);
        if (shown.isEmpty()) return;
        // The pen's brush carries its own origin; the painter's brush origin moves fills only.
        const QPoint origin = p.brushOrigin();
        p.setBrushOrigin(QPoint());
        p.setPen(Qt::NoPen);
        p.setBrush(use.brush());
        p.drawPath(shown);
        p.setBrush(Qt::NoBrush);
        p.setBrushOrigin(origin);
    }

    // The painter fills a wide pen's whole outline at once, and a long polyline of short steps
    // (a joined point set of thousands of points) costs it seconds that way. Such a polyline
    // is stroked in runs of kRunSegments segments, each dash pattern going on where the run
    // before left it, and the joins come out as before: with round caps and joins, two runs
    // meeting at a point make the round join there; with flat caps a run starts one segment
    // back, overlapping the one before, so that it draws the join. Other ends would show past
    // the join (square caps, round caps at a sharp miter or bevel), and a raster operation or
    // a see-through brush would show the overlap: those strokes stay whole. False when the
    // path was left to the caller.
    bool StrokeInRuns(const QPainterPath& path, const QPen& pen) {
        const int n = path.elementCount();
        if (n <= kRunSegments + 1 || pen.isCosmetic() || pen.style() == Qt::NoPen) return false;
        const bool flat = pen.capStyle() == Qt::FlatCap;
        if (!flat && !(pen.capStyle() == Qt::RoundCap && pen.joinStyle() == Qt::RoundJoin))
            return false;
        QPainter& p = impl_.painter;
        if (p.compositionMode() != QPainter::CompositionMode_SourceOver || !pen.brush().isOpaque())
            return false;
        if (!path.elementAt(0).isMoveTo()) return false;
        for (int i = 1; i < n; ++i) {
            if (!path.elementAt(i).isLineTo()) return false;
        }
        const auto point = [&](int i) { return QPointF(path.elementAt(i)); };
        // A run that ends where it starts is stroked as a closed figure, joined there.
        const auto closes = [&](int from, int to) {
            const QPointF d = point(to) - point(from);
            return std::abs(d.x()) < 1e-9 && std::abs(d.y()) < 1e-9;
        };
        if (closes(0, n - 1)) return false;
        std::vector<std::pair<int, int>> runs;
        for (int from = 0;;) {
            int to = std::min(from + kRunSegments, n - 1);
            if (n - 1 - to < kRunSegments / 2) to = n - 1;  // no short run at the end
            while (to < n - 1 && closes(from, to)) ++to;
            runs.emplace_back(from, to);
            if (to == n - 1) break;
            from = flat ? to - 1 : to;
        }
        // Flat ends of a closed run would be joined: it joins the run before instead.
        if (flat && runs.size() > 1 && closes(runs.back().first, runs.back().second)) {
            runs.pop_back();
            runs.back().second = n - 1;
        }
        const bool dashed = pen.style() != Qt::SolidLine;
        const double unit = PenUnit(pen);
        QPen use = pen;
        double length = 0;  // along the path up to `at`
        int at = 0;
        QPolygonF run;
        for (const auto& [from, to] : runs) {
            for (; at < from; ++at) length += QLineF(point(at), point(at + 1)).length();
            run.clear();
            for (int i = from; i <= to; ++i) run << point(i);
            if (dashed) {
                use.setDashOffset(DashPhase(use, pen.dashOffset() + length / unit));
                p.setPen(use);
            }
            p.drawPolyline(run);
        }
        return true;
    }

    PainterDC::Impl& impl_;
    Frame frame_;
    int bkMode_;
    QRectF view_;
    double diagonal_;
    const PenShape* pen_ = nullptr;
};

}  // namespace

#define PDC_FIGURE(usesRop)                                                                    \
    if (InPath()) return;                                                                      \
    const State& st = CurrentState();                                                          \
    if (!Prepare(*impl_, st.clip, usesRop, st.rop2)) return;                                   \
    impl_->ApplyBrushOrg(st.brushOrg);                                                         \
    FigureContext fig(*impl_, LogicalToDevice(), st.penObj, DeviceContext::Pen(), st.brushObj, \
                      DeviceContext::Brush(), st.bkMode, st.bkColor, st.textColor,             \
                      impl_->View(st.clip))

namespace {

std::vector<QPointF> DevPoints(const PainterDC::Impl& impl, const QTransform& t, Point first,
                               bool withFirst, std::span<const Point> points) {
    std::vector<QPointF> out;
    out.reserve(points.size() + 1);
    if (withFirst) out.push_back(impl.Dev(t, first.x, first.y));
    for (const Point& p : points) out.push_back(impl.Dev(t, p.x, p.y));
    return out;
}

}  // namespace

void PainterDC::OnLineTo(int32_t x, int32_t y) {
    PDC_FIGURE(true);
    Point from = CurrentPosition();
    const QTransform& t = fig.F().t;
    fig.Lines({impl_->Dev(t, from.x, from.y), impl_->Dev(t, x, y)});
}

void PainterDC::OnPolyline(std::span<const Point> points) {
    PDC_FIGURE(true);
    fig.Lines(DevPoints(*impl_, fig.F().t, {}, false, points));
}

void PainterDC::OnPolylineTo(std::span<const Point> points) {
    PDC_FIGURE(true);
    fig.Lines(DevPoints(*impl_, fig.F().t, CurrentPosition(), true, points));
}

namespace {

QPainterPath PolygonPath(const std::vector<QPointF>& points, std::span<const int32_t> counts,
                         QPointF offset, Qt::FillRule rule) {
    QPainterPath path;
    path.setFillRule(rule);
    size_t at = 0;
    for (int32_t c : counts) {
        if (c <= 0 || at + static_cast<size_t>(c) > points.size()) break;
        path.moveTo(points[at] + offset);
        for (size_t i = 1; i < static_cast<size_t>(c); ++i) path.lineTo(points[at + i] + offset);
        path.closeSubpath();
        at += static_cast<size_t>(c);
    }
    return path;
}

}  // namespace

void PainterDC::OnPolygon(std::span<const Point> points) {
    const int32_t count = static_cast<int32_t>(points.size());
    OnPolyPolygon(points, std::span<const int32_t>(&count, 1));
}

void PainterDC::OnPolyPolygon(std::span<const Point> points, std::span<const int32_t> counts) {
    PDC_FIGURE(true);
    std::vector<QPointF> dev = DevPoints(*impl_, fig.F().t, {}, false, points);
    Qt::FillRule rule = PolyFillMode() == kWinding ? Qt::WindingFill : Qt::OddEvenFill;
    if (fig.Pen().null) {
        // Pixels whose centres lie inside the polygon.
        fig.Fill(PolygonPath(dev, counts, {}, rule));
        return;
    }
    QPainterPath path = PolygonPath(dev, counts, QPointF(0.5, 0.5), rule);
    fig.FillAndStroke(path);
}

void PainterDC::OnPolyBezier(std::span<const Point> points) {
    PDC_FIGURE(true);
    fig.Stroke(fig.F().t.map(geom::BezierPath(points, false)).translated(0.5, 0.5));
}

void PainterDC::OnPolyBezierTo(std::span<const Point> points) {
    PDC_FIGURE(true);
    fig.Stroke(
        fig.F().t.map(geom::BezierPath(points, true, CurrentPosition())).translated(0.5, 0.5));
}

void PainterDC::OnRectangle(const Rect& box) {
    PDC_FIGURE(true);
    if (fig.F().rotating) {
        QPainterPath path = fig.F().t.map(geom::RectanglePath(box));
        fig.Fill(path);
        fig.Stroke(path.translated(0.5, 0.5));
        return;
    }
    QRectF b = impl_->DevBox(fig.F().t, box);
    if (b.width() <= 0 || b.height() <= 0) return;
    if (fig.Pen().null) {
        fig.FillRect(FigureContext::PenlessBox(b));
        return;
    }
    QRectF outline = fig.OutlineBox(b);
    // The brush fills inside the outline only, so raster operations touch each pixel once.
    double h = fig.Pen().width / 2;
    fig.FillRect(outline.adjusted(h, h, -h, -h));
    fig.StrokeRect(outline);
}

void PainterDC::OnRoundRect(const Rect& box, int32_t width, int32_t height) {
    PDC_FIGURE(true);
    const QTransform& t = fig.F().t;
    if (fig.F().rotating) {
        QPainterPath path = t.map(geom::RoundRectPath(box, width, height));
        fig.Fill(path);
        fig.Stroke(path.translated(0.5, 0.5));
        return;
    }
    QRectF b = impl_->DevBox(t, box);
    if (b.width() <= 0 || b.height() <= 0) return;
    double ew = std::abs(width * t.m11()), eh = std::abs(height * t.m22());
    if (fig.Pen().null) {
        fig.Fill(geom::RoundRectPath(FigureContext::PenlessBox(b), ew, eh));
        return;
    }
    QPainterPath path = geom::RoundRectPath(fig.OutlineBox(b), ew, eh);
    fig.FillAndStroke(path);
}

void PainterDC::OnEllipse(const Rect& box) {
    PDC_FIGURE(true);
    const QTransform& t = fig.F().t;
    if (fig.F().rotating) {
        QPainterPath path = t.map(geom::EllipsePath(box));
        fig.Fill(path);
        fig.Stroke(path.translated(0.5, 0.5));
        return;
    }
    QRectF b = impl_->DevBox(t, box);
    if (b.width() <= 0 || b.height() <= 0) return;
    if (fig.Pen().null) {
        fig.FillAndStrokeEllipse(FigureContext::PenlessBox(b));
        return;
    }
    QRectF outline = fig.OutlineBox(b);
    if (outline.width() > 0 && outline.height() > 0) {
        fig.FillAndStrokeEllipse(outline);
    } else {
        fig.FillAndStroke(geom::EllipsePath(outline));
    }
}

void PainterDC::OnArcFamily(int kind, const Rect& box, Point start, Point end) {
    PDC_FIGURE(true);
    const Frame& f = fig.F();
    const bool closed = kind == 2 || kind == 3;
    Point cp = CurrentPosition();
    if (f.rotating) {
        QPainterPath path = f.t.map(geom::ArcFamilyPath(kind, box, start, end, ArcDirection(), cp));
        if (closed) fig.Fill(path);
        fig.Stroke(path.translated(0.5, 0.5));
        return;
    }
    // The direction is as seen on the device, whatever way the mapping turns the y axis.
    const int direction = ArcDirection();
    QRectF b = impl_->DevBox(f.t, box);
    QPointF s = impl_->Dev(f.t, start.x, start.y), e = impl_->Dev(f.t, end.x, end.y);
    QPointF c = impl_->Dev(f.t, cp.x, cp.y);
    if (closed && fig.Pen().null) {
        QRectF pb = FigureContext::PenlessBox(b);
        fig.Fill(geom::ArcFamilyPath(kind, pb, s, e, direction));
        return;
    }
    const QPointF half(0.5, 0.5);
    QRectF ob = fig.OutlineBox(b);
    QPainterPath path = geom::ArcFamilyPath(kind, ob, s + half, e + half, direction, c + half);
    if (closed) fig.Fill(path);
    fig.Stroke(path);
}

void PainterDC::OnSetPixel(int32_t x, int32_t y, ColorRef color) {
    if (InPath() || !Prepare(*impl_, ClipRegion(), false, kR2CopyPen)) return;
    QPointF p = impl_->Dev(LogicalToDevice(), x, y);
    impl_->painter.fillRect(QRectF(p, QSizeF(1, 1)), ToQColor(color));
}

void PainterDC::OnFillRect(const Rect& rect, const ObjectRef& brush, GdiHandle) {
    if (InPath() || !brush || !Prepare(*impl_, ClipRegion(), false, kR2CopyPen)) return;
    impl_->ApplyBrushOrg(BrushOrg());
    QRectF b = impl_->DevBox(LogicalToDevice(), rect);
    if (b.isEmpty()) return;
    const LogBrush& lb = std::get<LogBrush>(brush->value);
    if (auto hatch = impl_->HatchOf(lb, BkMode(), BkColor())) {
        QPainterPath area;
        area.addRect(b);
        impl_->DrawHatch(area, *hatch, impl_->View(ClipRegion()));
        return;
    }
    QBrush qb = impl_->MakeBrush(lb, BkMode(), BkColor(), TextColor());
    if (qb.style() == Qt::NoBrush) return;
    impl_->painter.fillRect(b, qb);
}

void PainterDC::OnFrameRect(const Rect& rect, const ObjectRef& brush, GdiHandle) {
    if (InPath() || !brush || !Prepare(*impl_, ClipRegion(), false, kR2CopyPen)) return;
    impl_->ApplyBrushOrg(BrushOrg());
    QTransform t = LogicalToDevice();
    QRectF outer = impl_->DevBox(t, rect);
    if (outer.isEmpty()) return;
    // The frame is one logical unit wide.
    QRectF inner =
        impl_->DevBox(t, Rect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1});
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(outer);
    if (rect.Width() > 2 && rect.Height() > 2 && !inner.isEmpty()) path.addRect(inner);
    const LogBrush& lb = std::get<LogBrush>(brush->value);
    if (auto hatch = impl_->HatchOf(lb, BkMode(), BkColor())) {
        impl_->DrawHatch(path, *hatch, impl_->View(ClipRegion()));
        return;
    }
    QBrush qb = impl_->MakeBrush(lb, BkMode(), BkColor(), TextColor());
    if (qb.style() == Qt::NoBrush) return;
    impl_->painter.fillPath(path, qb);
}

void PainterDC::OnInvertRect(const Rect& rect) {
    if (InPath() || !impl_->isImage || !Prepare(*impl_, ClipRegion(), true, kR2Not)) return;
    QRectF b = impl_->DevBox(LogicalToDevice(), rect);
    if (!b.isEmpty()) impl_->painter.fillRect(b, Qt::black);
}

void PainterDC::OnPatBlt(const Rect& rect, uint32_t rop) {
    if (InPath()) return;
    int binary = kR2CopyPen;
    switch (rop) {
    case kRopDstInvert: binary = kR2Not; break;
    case kRopBlackness: binary = kR2Black; break;
    case kRopWhiteness: binary = kR2White; break;
    case kRopPatInvert: binary = kR2XorPen; break;
    case kRopDstCopy: return;
    default: break;
    }
    if (!Prepare(*impl_, ClipRegion(), true, binary)) return;
    impl_->ApplyBrushOrg(BrushOrg());
    QRectF b = impl_->DevBox(LogicalToDevice(), rect);
    if (b.isEmpty()) return;
    QPainter& p = impl_->painter;
    if (!impl_->isImage) {
        // Without raster operations only the plain fills can be honoured.
        if (binary == kR2Black) {
            p.fillRect(b, Qt::black);
        } else if (binary == kR2White) {
            p.fillRect(b, Qt::white);
        } else if (binary == kR2CopyPen) {
            if (auto hatch = impl_->HatchOf(Brush(), BkMode(), BkColor())) {
                QPainterPath area;
                area.addRect(b);
                impl_->DrawHatch(area, *hatch, impl_->View(ClipRegion()));
            } else {
                p.fillRect(b, impl_->MakeBrush(Brush(), BkMode(), BkColor(), TextColor()));
            }
        }
        return;
    }
    if (binary == kR2Not || binary == kR2Black || binary == kR2White) {
        p.fillRect(b, Qt::black);
        return;
    }
    QBrush qb = impl_->MakeBrush(Brush(), BkMode(), BkColor(), TextColor());
    if (qb.style() != Qt::NoBrush) p.fillRect(b, qb);
}

void PainterDC::OnStretchBlt(const Rect& dest, const Bitmap& bitmap, const Rect& source,
                             uint32_t rop) {
    if (InPath()) return;
    int binary = kR2CopyPen;
    switch (rop) {
    case kRopSrcInvert: binary = kR2XorPen; break;
    case kRopSrcAnd: binary = kR2MaskPen; break;
    case kRopSrcPaint: binary = kR2MergePen; break;
    case kRopNotSrcCopy: binary = kR2NotCopyPen; break;
    case kRopDstInvert: binary = kR2Not; break;
    case kRopBlackness: binary = kR2Black; break;
    case kRopWhiteness: binary = kR2White; break;
    case kRopDstCopy: return;
    default: break;
    }
    if (!Prepare(*impl_, ClipRegion(), true, binary)) return;
    const QImage& image = bitmap.image;
    if (image.isNull()) return;
    QTransform t = LogicalToDevice();
    QPointF a = impl_->Dev(t, dest.left, dest.top), b = impl_->Dev(t, dest.right, dest.bottom);
    // Source rectangles are clipped to the image; a negative extent mirrors.
    QRectF src(QPointF(std::min(source.left, source.right), std::min(source.top, source.bottom)),
               QPointF(std::max(source.left, source.right), std::max(source.top, source.bottom)));
    QRectF clipped = src.intersected(QRectF(image.rect()));
    if (clipped.isEmpty() || a.x() == b.x() || a.y() == b.y()) return;
    const bool mirrorX = (source.right < source.left) != (b.x() < a.x());
    const bool mirrorY = (source.bottom < source.top) != (b.y() < a.y());
    QRectF target(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    // Keep the part of the destination that the clipped source maps to.
    double sx = target.width() / src.width(), sy = target.height() / src.height();
    double leftIn = mirrorX ? src.right() - clipped.right() : clipped.left() - src.left();
    double topIn = mirrorY ? src.bottom() - clipped.bottom() : clipped.top() - src.top();
    QRectF part(target.left() + leftIn * sx, target.top() + topIn * sy, clipped.width() * sx,
                clipped.height() * sy);
    QPainter& p = impl_->painter;
    if (binary == kR2Not || binary == kR2Black || binary == kR2White) {
        if (impl_->isImage) {
            p.fillRect(part, Qt::black);
        } else if (binary != kR2Not) {
            p.fillRect(part, binary == kR2Black ? Qt::black : Qt::white);
        }
        return;
    }
    // The whole image is drawn as it is (shared, not copied): pictures are mostly drawn whole.
    const QRect pieceRect = clipped.toAlignedRect();
    QImage piece = pieceRect == image.rect() ? image : image.copy(pieceRect);
    if (mirrorX || mirrorY) piece = piece.mirrored(mirrorX, mirrorY);
    // Smooth scaling for pictures only: hatch patterns stay crisp.
    const bool smooth = impl_->antialias && binary == kR2CopyPen;
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.drawImage(part, piece);
    if (smooth) p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

namespace {

// Gradient shading is rasterised here, in device pixels: at most this many pixels an image
// (a larger area is shaded coarser and stretched, as smooth colours allow) and this many
// pixels shaded in all for one call, however many elements overlap.
constexpr int64_t kMaxShadePixels = int64_t{1} << 22;
constexpr int64_t kMaxShadeWork = int64_t{1} << 25;

struct ShadeCorner {
    QPointF at;             // device pixels
    double channel[3] = {};  // 16-bit red, green, blue
};
using ShadeTriangle = std::array<ShadeCorner, 3>;

ShadeCorner Corner(const QTransform& t, double x, double y, const TriVertex& colour) {
    return ShadeCorner{t.map(QPointF(x, y)), {double(colour.red), double(colour.green), double(colour.blue)}};
}

// Paints the pixels whose centres lie inside the triangle, each in the colour interpolated
// at its centre. `image` covers `area` at `scale` image pixels per device pixel. Returns the
// pixels painted.
int64_t ShadeInto(QImage& image, const QRectF& area, double scale, const ShadeTriangle& tri) {
    QPointF p[3];
    for (int i = 0; i < 3; ++i) p[i] = (tri[i].at - area.topLeft()) * scale;
    const double det = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) -
                       (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
    if (!std::isfinite(det) || std::abs(det) < 1e-9) return 0;
    // Each channel as an affine function of the position.
    double dx[3], dy[3];
    for (int c = 0; c < 3; ++c) {
        const double c0 = tri[0].channel[c], c1 = tri[1].channel[c], c2 = tri[2].channel[c];
        dx[c] = ((c1 - c0) * (p[2].y() - p[0].y()) - (c2 - c0) * (p[1].y() - p[0].y())) / det;
        dy[c] = ((c2 - c0) * (p[1].x() - p[0].x()) - (c1 - c0) * (p[2].x() - p[0].x())) / det;
    }
    // Rows and columns are clamped to the image before they become integers: corners may lie
    // billions of pixels away.
    auto index = [](double v, int limit) {
        return static_cast<int>(std::ceil(std::clamp(v - 0.5, -1.0, double(limit))));
    };
    const double top = std::min({p[0].y(), p[1].y(), p[2].y()});
    const double bottom = std::max({p[0].y(), p[1].y(), p[2].y()});
    const int firstRow = std::max(0, index(top, image.height()));
    const int endRow = std::min(image.height(), index(bottom, image.height()));
    int64_t painted = 0;
    for (int y = firstRow; y < endRow; ++y) {
        const double yc = y + 0.5;
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (int e = 0; e < 3; ++e) {
            const QPointF& a = p[e];
            const QPointF& b = p[(e + 1) % 3];
            if ((a.y() <= yc && yc < b.y()) || (b.y() <= yc && yc < a.y())) {
                const double x = a.x() + (yc - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        if (!(lo < hi)) continue;
        const int first = std::max(0, index(lo, image.width()));
        const int end = std::min(image.width(), index(hi, image.width()));
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = first; x < end; ++x) {
            int v[3];
            for (int c = 0; c < 3; ++c) {
                const double value = tri[0].channel[c] + dx[c] * (x + 0.5 - p[0].x()) +
                                     dy[c] * (yc - p[0].y());
                v[c] = static_cast<int>(std::clamp(value, 0.0, 65535.0)) >> 8;
            }
            row[x] = qRgb(v[0], v[1], v[2]);
        }
        painted += std::max(0, end - first);
    }
    return painted;
}

}  // namespace

void PainterDC::OnGradientFill(std::span<const TriVertex> vertices, std::span<const uint32_t> mesh,
                               uint32_t mode) {
    if (!Prepare(*impl_, ClipRegion(), false, kR2CopyPen)) return;
    const QTransform t = LogicalToDevice();
    // Everything as triangles: a rectangle's colour is an affine function of the position,
    // which its two halves reproduce exactly whatever the mapping.
    std::vector<ShadeTriangle> triangles;
    if (mode == kGradientFillTriangle) {
        for (size_t i = 0; i + 3 <= mesh.size(); i += 3) {
            const TriVertex &a = vertices[mesh[i]], &b = vertices[mesh[i + 1]], &c = vertices[mesh[i + 2]];
            triangles.push_back({Corner(t, a.x, a.y, a), Corner(t, b.x, b.y, b), Corner(t, c.x, c.y, c)});
        }
    } else {
        const bool across = mode == kGradientFillRectH;
        for (size_t i = 0; i + 2 <= mesh.size(); i += 2) {
            // The first vertex's colour holds along its edge, the second's along the other.
            const TriVertex &a = vertices[mesh[i]], &b = vertices[mesh[i + 1]];
            const ShadeCorner ul = Corner(t, a.x, a.y, a), lr = Corner(t, b.x, b.y, b);
            const ShadeCorner ur = Corner(t, b.x, a.y, across ? b : a);
            const ShadeCorner ll = Corner(t, a.x, b.y, across ? a : b);
            triangles.push_back({ul, ur, lr});
            triangles.push_back({ul, lr, ll});
        }
    }
    // The area to shade: the elements, within the device and the clip.
    if (triangles.empty()) return;
    double left = std::numeric_limits<double>::infinity(), top = left;
    double right = -left, bottom = -left;
    for (const ShadeTriangle& tri : triangles) {
        for (const ShadeCorner& c : tri) {
            if (!std::isfinite(c.at.x()) || !std::isfinite(c.at.y())) return;
            left = std::min(left, c.at.x());
            right = std::max(right, c.at.x());
            top = std::min(top, c.at.y());
            bottom = std::max(bottom, c.at.y());
        }
    }
    QRectF reach(0, 0, GetDeviceCaps(kCapHorzRes), GetDeviceCaps(kCapVertRes));
    if (ClipRegion()) reach = reach.intersected(QRectF(ClipRegion()->boundingRect()));
    const QRectF area = QRectF(QPointF(std::floor(left), std::floor(top)),
                               QPointF(std::ceil(right), std::ceil(bottom)))
                            .intersected(reach);
    if (area.isEmpty()) return;
    const double pixels = area.width() * area.height();
    const double scale = pixels > kMaxShadePixels ? std::sqrt(kMaxShadePixels / pixels) : 1.0;
    QImage image(std::max(1, static_cast<int>(std::ceil(area.width() * scale))),
                 std::max(1, static_cast<int>(std::ceil(area.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    int64_t work = 0;
    for (const ShadeTriangle& tri : triangles) {
        work += ShadeInto(image, area, scale, tri);
        if (work > kMaxShadeWork) break;  // only a hostile picture overlaps this much
    }
    QPainter& p = impl_->painter;
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
    p.drawImage(QRectF(area.topLeft(), QSizeF(image.width() / scale, image.height() / scale)), image);
    if (scale != 1.0) p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void PainterDC::OnTextOut(int32_t x, int32_t y, const QString& display, std::u16string_view,
                          std::span<const int32_t> advances) {
    if (InPath() || !Prepare(*impl_, ClipRegion(), false, kR2CopyPen)) return;
    std::shared_ptr<const ResolvedFont> font = Fonts().Resolve(Font(), !impl_->antialias);
    TextLayout layout = LayOutText(x, y, display, advances);
    // The frame the bounds were computed with, its reference point snapped to the pixel grid.
    const QTransform place = TextFrame(layout);
    const QPointF ref(impl_->Snap(place.dx()), impl_->Snap(place.dy()));
    const QTransform turn(place.m11(), place.m12(), place.m21(), place.m22(), 0, 0);
    // Plain text in device units is drawn with the painter's own transform, offset by the
    // reference point; anything else in a frame of its own.
    const bool plain = turn.isIdentity();
    QPointF offset = plain ? ref : QPointF();
    QTransform frame = plain ? impl_->base
                             : turn * QTransform::fromTranslate(ref.x(), ref.y()) * impl_->base;
    QPainter& p = impl_->painter;
    if (!plain) p.setWorldTransform(frame);
    // Text is placed by its whole-pixel extent, as a picture's recorded advances place it.
    const double width = advances.empty() ? std::round(layout.width) : layout.width;
    double left = layout.cellOffset.x();
    switch (TextAlign() & kTaHorzMask) {
    case kTaRight: left = -width; break;
    case kTaCenter: left = -std::floor(width / 2); break;
    default: break;
    }
    QRectF cell(offset + QPointF(left, layout.cellOffset.y()), QSizeF(width, layout.height));
    if (BkMode() == kOpaque) p.fillRect(cell, ToQColor(BkColor()));
    const QColor color = ToQColor(TextColor());
    const QPointF origin(cell.left(), cell.top() + layout.ascent);
    GlyphLayout glyphs = FontEngine::Layout(*font, display, advances);
    if (!glyphs.runs.empty()) {
        p.setPen(color);
        if (plain && font->stretch == 1) {
            for (const QGlyphRun& run : glyphs.runs) p.drawGlyphRun(origin, run);
        } else {
            p.setWorldTransform(QTransform::fromScale(font->stretch, 1) *
                                QTransform::fromTranslate(origin.x(), origin.y()) * frame);
            for (const QGlyphRun& run : glyphs.runs) p.drawGlyphRun(QPointF(0, 0), run);
            p.setWorldTransform(frame);
        }
    }
    const LogFont& lf = Font();
    if (lf.underline) {
        p.fillRect(
            QRectF(origin.x(), origin.y() + font->underlineOffset, width, font->underlineThickness),
            color);
    }
    if (lf.strikeOut) {
        p.fillRect(
            QRectF(origin.x(), origin.y() - font->strikeOffset, width, font->strikeThickness),
            color);
    }
    if (!plain || font->stretch != 1) p.setWorldTransform(impl_->base);
}

void PainterDC::OnStrokePath(const QPainterPath& path) {
    PDC_FIGURE(true);
    fig.Stroke(fig.F().t.map(path).translated(0.5, 0.5));
}

void PainterDC::OnFillPath(const QPainterPath& path) {
    PDC_FIGURE(true);
    fig.Fill(fig.F().t.map(path));
}

void PainterDC::OnStrokeAndFillPath(const QPainterPath& path) {
    PDC_FIGURE(true);
    QPainterPath dev = fig.F().t.map(path).translated(0.5, 0.5);
    fig.Fill(dev);
    fig.Stroke(dev);
}

#undef PDC_FIGURE

// ---- Raster context ----------------------------------------------------------------------------

namespace detail {

RasterImageHolder::RasterImageHolder(int width, int height, double pixelRatio)
    : pixelRatio_(SurfacePixelRatio(pixelRatio)) {
    // Refuse absurd sizes instead of trying to allocate them.
    constexpr int kMaxSide = 32768;
    width = std::clamp(width, 0, kMaxSide);
    height = std::clamp(height, 0, kMaxSide);
    if (width * pixelRatio_ > kMaxSide || height * pixelRatio_ > kMaxSide) pixelRatio_ = 1;
    const auto side = [this](int n) { return static_cast<int>(std::lround(n * pixelRatio_)); };
    image_ = std::make_unique<QImage>(side(width), side(height), QImage::Format_RGB32);
    if (!image_->isNull()) image_->fill(Qt::white);
}

}  // namespace detail

double SurfacePixelRatio(double widgetRatio) {
    if (!std::isfinite(widgetRatio)) return 1;
    return std::clamp(std::ceil(widgetRatio - 0.01), 1.0, 4.0);
}

RasterDC::RasterDC(int width, int height, bool antialias, double pixelRatio)
    : RasterImageHolder(width, height, pixelRatio),
      PainterDC(image_->isNull() ? nullptr : image_.get(), pixelRatio_, antialias),
      width_(static_cast<int>(std::lround(image_->width() / pixelRatio_))),
      height_(static_cast<int>(std::lround(image_->height() / pixelRatio_))) {}

void RasterDC::Show(QPainter& painter, const QRect& area) {
    const QImage& image = Image();
    const QRect part = area & QRect(0, 0, width_, height_);
    if (part.isEmpty()) return;
    const QPaintDevice* target = painter.device();
    const bool exact = !target || target->devicePixelRatio() == pixelRatio_;
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    if (!exact) painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(part), image, QRectF(DeviceRect(part)));
    if (!exact) painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QRect RasterDC::DeviceRect(const QRect& logical) const {
    if (pixelRatio_ == 1) return logical;
    const auto at = [this](int v) { return static_cast<int>(std::lround(v * pixelRatio_)); };
    return QRect(QPoint(at(logical.left()), at(logical.top())),
                 QPoint(at(logical.right() + 1) - 1, at(logical.bottom() + 1) - 1));
}

RasterDC::~RasterDC() { End(); }

const QImage& RasterDC::Image() {
    Suspend();
    return *image_;
}

}  // namespace plat
