// Bounds accumulation: the device-pixel area each drawing operation touches.
//
// Outlines come in logical coordinates from the geometry functions. The pixel a coordinate
// names is the one to its lower right ([c, c+1)), with three rules on top of that:
//  - a filled outline covers [min, max): fills leave out their right and bottom edge;
//  - a stroked closed box-style outline (rectangles, ellipses, pies, chords) also ends at
//    [min, max): the box's right/bottom edge is drawn one pixel inside it;
//  - a stroked straight-line figure covers its vertex pixels, except that an open figure
//    leaves out its end pixel (LineTo does not paint the point it moves to); open curves
//    cover the pixels of their extremes.
// The pen widens stroked figures by half its width beyond the one-pixel centre line.
#include "platform/DeviceContext.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// A running min/max box in floating point.
struct Extent {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool valid = false;

    void Add(double x0, double y0, double x1, double y1) {
        if (!(x1 > x0) || !(y1 > y0)) return;
        if (!valid) {
            left = x0, top = y0, right = x1, bottom = y1;
            valid = true;
            return;
        }
        left = std::min(left, x0);
        top = std::min(top, y0);
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    }
    void Add(const Extent& e) {
        if (e.valid) Add(e.left, e.top, e.right, e.bottom);
    }
};

// Min/max of the points of a figure (curves by their true extremes, not their control points).
struct PointBox {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;

    void Add(QPointF p) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
        if (!any) {
            minX = maxX = p.x();
            minY = maxY = p.y();
            any = true;
            return;
        }
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
};

double CubicAt(double p0, double p1, double p2, double p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Adds the interior extremes of one coordinate of a cubic (where its derivative is zero).
template <typename AddFn>
void CubicExtremes(double p0, double p1, double p2, double p3, AddFn add) {
    const double a = p1 - p0, b = p2 - p1, c = p3 - p2;
    const double qa = a - 2 * b + c, qb = 2 * (b - a), qc = a;
    auto tryT = [&](double t) {
        if (t > 0 && t < 1) add(CubicAt(p0, p1, p2, p3, t));
    };
    if (std::abs(qa) < 1e-12) {
        if (std::abs(qb) > 1e-12) tryT(-qc / qb);
        return;
    }
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return;
    const double root = std::sqrt(disc);
    tryT((-qb + root) / (2 * qa));
    tryT((-qb - root) / (2 * qa));
}

// Device area of one figure (sub-path) of a device-space outline. `begin`/`end` index its
// elements; the first is the MoveTo.
Extent FigureArea(const QPainterPath& path, int begin, int end, bool stroked, double halfPen,
                  bool insideFrame) {
    Extent out;
    if (end <= begin) return out;
    PointBox box;
    bool curves = false;
    QPointF prev = path.elementAt(begin);
    box.Add(prev);
    for (int i = begin + 1; i < end; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.type == QPainterPath::CurveToElement && i + 2 < end) {
            const QPointF c1 = e, c2 = path.elementAt(i + 1), p3 = path.elementAt(i + 2);
            curves = true;
            CubicExtremes(prev.x(), c1.x(), c2.x(), p3.x(),
                          [&](double x) { box.Add(QPointF(x, prev.y())); });
            CubicExtremes(prev.y(), c1.y(), c2.y(), p3.y(),
                          [&](double y) { box.Add(QPointF(prev.x(), y)); });
            box.Add(p3);
            prev = p3;
            i += 2;
        } else {
            box.Add(e);
            prev = e;
        }
    }
    if (!box.any) return out;

    if (!stroked) {
        out.Add(std::round(box.minX), std::round(box.minY), std::round(box.maxX),
                std::round(box.maxY));
        return out;
    }

    const QPointF first = path.elementAt(begin);
    const bool closed = end - begin > 1 && prev == first;
    const double l = std::round(box.minX), t = std::round(box.minY);
    const double r = std::round(box.maxX), b = std::round(box.maxY);
    // An axis-aligned four-corner figure is a rectangle's box outline.
    const bool rectBox = closed && !curves && end - begin == 5 && [&] {
        for (int i = begin; i < end; ++i) {
            const QPointF p = path.elementAt(i);
            if ((p.x() != box.minX && p.x() != box.maxX) || (p.y() != box.minY && p.y() != box.maxY))
                return false;
        }
        return true;
    }();

    if (rectBox || (curves && closed)) {
        // Box-style: the far edge is drawn one pixel inside; still at least one pixel wide.
        const double h = insideFrame ? 0.0 : halfPen;
        out.Add(l - h, t - h, std::max(r, l + 1) + h, std::max(b, t + 1) + h);
        return out;
    }
    if (curves) {
        // Open curves (arcs, Béziers) by the pixels of their extremes. An arc's box edge may
        // count one pixel more than it paints; that is cheaper than cutting off a curve.
        out.Add(l - halfPen, t - halfPen, r + 1 + halfPen, b + 1 + halfPen);
        return out;
    }

    // Straight lines: the pixels of the vertices; an open figure ends one step short.
    PointBox pixels;
    if (closed) {
        pixels.Add(QPointF(l, t));
        pixels.Add(QPointF(r, b));
    } else {
        for (int i = begin; i + 1 < end; ++i) {
            const QPointF p = path.elementAt(i);
            pixels.Add(QPointF(std::round(p.x()), std::round(p.y())));
        }
        // The point one step back from the end along the last segment of non-zero length.
        const QPointF last(std::round(prev.x()), std::round(prev.y()));
        for (int i = end - 2; i >= begin; --i) {
            const QPointF p = path.elementAt(i);
            const QPointF d = last - QPointF(std::round(p.x()), std::round(p.y()));
            const double steps = std::max(std::abs(d.x()), std::abs(d.y()));
            if (steps >= 1) {
                const QPointF back = last - d / steps;
                pixels.Add(QPointF(std::round(back.x()), std::round(back.y())));
                break;
            }
        }
        // A figure whose every segment has zero length paints nothing.
        if (end - begin < 2 || (pixels.minX == pixels.maxX && pixels.minY == pixels.maxY &&
                                QPointF(pixels.minX, pixels.minY) == last))
            return out;
    }
    if (!pixels.any) return out;
    out.Add(pixels.minX - halfPen, pixels.minY - halfPen, pixels.maxX + 1 + halfPen,
            pixels.maxY + 1 + halfPen);
    return out;
}

Extent OutlineArea(const QPainterPath& device, bool stroked, double halfPen, bool insideFrame) {
    Extent all;
    const int n = device.elementCount();
    int begin = 0;
    for (int i = 1; i <= n; ++i) {
        if (i == n || device.elementAt(i).type == QPainterPath::MoveToElement) {
            // A lone MoveTo (no segment) paints nothing when stroked.
            if (stroked ? i - begin > 1 : i - begin > 0)
                all.Add(FigureArea(device, begin, i, stroked, halfPen, insideFrame));
            begin = i;
        }
    }
    return all;
}

// Device areas are kept within a range where integer rectangles, their extents and HIMETRIC
// frames made from them cannot overflow, whatever coordinates or transforms a program passes.
constexpr double kLimit = 1 << 25;

double Limited(double v) { return std::clamp(v, -kLimit, kLimit); }

QRectF ToRectF(double left, double top, double right, double bottom) {
    const double l = Limited(std::floor(left)), t = Limited(std::floor(top));
    return QRectF(l, t, Limited(std::ceil(right)) - l, Limited(std::ceil(bottom)) - t);
}

}  // namespace

void DeviceContext::AccumulateLogical(const QPainterPath& outline, bool stroked, bool filled) {
    if (!boundsEnabled_ && !trackDrawBounds_) return;
    const LogPen& pen = Pen();
    if ((pen.style & kPsStyleMask) == kPsNull) stroked = false;
    if (!stroked && !filled) return;

    const QTransform xf = LogicalToDevice();
    const QPainterPath device = xf.map(outline);

    // Geometric pens scale with the mapping; cosmetic ones are one pixel whatever their width.
    double penWidth = 1;
    if (pen.extended ? (pen.style & kPsTypeMask) == kPsGeometric : pen.width > 0) {
        const double scale = std::sqrt(std::abs(xf.m11() * xf.m22() - xf.m12() * xf.m21()));
        penWidth = std::max(1.0, pen.width * scale);
    }
    const double halfPen = (penWidth - 1) / 2;
    const bool insideFrame = (pen.style & kPsStyleMask) == kPsInsideFrame;

    Extent area;
    if (filled) area.Add(OutlineArea(device, false, 0, false));
    if (stroked) area.Add(OutlineArea(device, true, halfPen, insideFrame));
    if (!area.valid) return;
    AccumulateDeviceBounds(ToRectF(area.left, area.top, area.right, area.bottom));
}

void DeviceContext::AccumulateDeviceBounds(const QRectF& area) {
    if (!boundsEnabled_ && !trackDrawBounds_) return;
    // NaN fails every comparison here, so a broken transform adds nothing.
    if (!(area.width() > 0) || !(area.height() > 0)) return;
    QRectF clipped = ToRectF(area.left(), area.top(), area.right(), area.bottom());
    if (!(clipped.width() > 0) || !(clipped.height() > 0)) return;
    if (state_.clip) {
        const QRect c = state_.clip->boundingRect();
        clipped = clipped.intersected(QRectF(c.x(), c.y(), c.width(), c.height()));
        if (!(clipped.width() > 0) || !(clipped.height() > 0)) return;
    }
    if (trackDrawBounds_) lastDraw_ = lastDraw_ ? lastDraw_->united(clipped) : clipped;
    if (boundsEnabled_) bounds_ = bounds_ ? bounds_->united(clipped) : clipped;
}

uint32_t DeviceContext::SetBoundsRect(const Rect* rect, uint32_t flags) {
    const bool hasBounds = bounds_ && !bounds_->isEmpty();
    const uint32_t previous =
        (boundsEnabled_ ? kDcbEnable : kDcbDisable) | (hasBounds ? kDcbSet : kDcbReset);
    if (flags & kDcbReset) bounds_.reset();
    if ((flags & kDcbAccumulate) && rect) {
        const QRectF r = QRectF(QPointF(rect->left, rect->top), QPointF(rect->right, rect->bottom))
                             .normalized();
        if (r.width() > 0 && r.height() > 0) bounds_ = bounds_ ? bounds_->united(r) : r;
    }
    if (flags & kDcbEnable) boundsEnabled_ = true;
    if (flags & kDcbDisable) boundsEnabled_ = false;
    return previous;
}

uint32_t DeviceContext::GetBoundsRect(Rect* rect, uint32_t flags) {
    const bool hasBounds = bounds_ && !bounds_->isEmpty();
    if (rect) {
        *rect = Rect{};
        if (hasBounds) {
            const QRect r = bounds_->toAlignedRect();
            *rect = Rect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
        }
    }
    if (flags & kDcbReset) bounds_.reset();
    return hasBounds ? kDcbSet : kDcbReset;
}

}  // namespace plat
