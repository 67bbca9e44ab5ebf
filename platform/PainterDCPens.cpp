// Pens and brushes of the painter context: raster operations, hatches, dash patterns and pen
// shapes.
#include "platform/PainterDCInternal.h"

#include "platform/DcClip.h"
#include "platform/DcGeometry.h"
#include "platform/FontEngine.h"
#include "platform/Hatch.h"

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

namespace plat::detail {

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

namespace {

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

}  // namespace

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

namespace {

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

// How much wider than one device pixel a pen may come out and still be drawn as one pixel.
constexpr double kThinPenSlack = 1.03;

}  // namespace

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

}  // namespace plat::detail
