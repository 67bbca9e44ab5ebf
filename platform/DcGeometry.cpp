#include "platform/DcGeometry.h"

#include <algorithm>
#include <cmath>

namespace plat::geom {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The Qt angle (degrees, counter-clockwise as seen on a y-down surface) of the point where the
// ray from the ellipse's centre through `p` meets the ellipse. Qt's arcs are parametric, so the
// ray's direction is scaled by the radii first.
double RayAngle(const QRectF& ellipse, QPointF p) {
    double rx = ellipse.width() / 2, ry = ellipse.height() / 2;
    QPointF c = ellipse.center();
    double dx = p.x() - c.x(), dy = p.y() - c.y();
    if (rx <= 0 || ry <= 0 || (dx == 0 && dy == 0)) return 0;
    return std::atan2(-dy / ry, dx / rx) * 180.0 / kPi;
}

QPointF PointAt(const QRectF& ellipse, double angleDegrees) {
    double a = angleDegrees * kPi / 180.0;
    QPointF c = ellipse.center();
    return {c.x() + std::cos(a) * ellipse.width() / 2, c.y() - std::sin(a) * ellipse.height() / 2};
}

// Sweep from start to end in the arc direction; equal rays give the whole ellipse.
double Sweep(double start, double end, int arcDirection) {
    double ccw = std::fmod(end - start, 360.0);
    if (ccw <= 1e-9) ccw += 360.0;
    if (ccw > 360.0) ccw = 360.0;
    if (arcDirection == kClockwise) {
        double cw = std::fmod(start - end, 360.0);
        if (cw <= 1e-9) cw += 360.0;
        if (cw > 360.0) cw = 360.0;
        return -cw;
    }
    return ccw;
}

}  // namespace

QRectF BoxF(const Rect& box) {
    double l = std::min(box.left, box.right), r = std::max(box.left, box.right);
    double t = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
    return QRectF(l, t, r - l, b - t);
}

QPainterPath RectanglePath(const Rect& box) { return RectanglePath(BoxF(box)); }

QPainterPath RectanglePath(const QRectF& box) {
    QPainterPath path;
    if (box.isEmpty()) return path;
    path.addRect(box);
    return path;
}

QPainterPath RoundRectPath(const Rect& box, int32_t ellipseWidth, int32_t ellipseHeight) {
    return RoundRectPath(BoxF(box), ellipseWidth, ellipseHeight);
}

QPainterPath RoundRectPath(const QRectF& box, double ellipseWidth, double ellipseHeight) {
    QPainterPath path;
    if (box.isEmpty()) return path;
    double rx = std::clamp(std::abs(ellipseWidth) / 2, 0.0, box.width() / 2);
    double ry = std::clamp(std::abs(ellipseHeight) / 2, 0.0, box.height() / 2);
    if (rx <= 0 || ry <= 0) {
        path.addRect(box);
    } else {
        path.addRoundedRect(box, rx, ry);
    }
    return path;
}

QPainterPath EllipsePath(const Rect& box) { return EllipsePath(BoxF(box)); }

QPainterPath EllipsePath(const QRectF& box) {
    QPainterPath path;
    if (box.isEmpty()) return path;
    path.addEllipse(box);
    return path;
}

QPainterPath ArcFamilyPath(int kind, const Rect& box, Point start, Point end, int arcDirection,
                           Point current) {
    return ArcFamilyPath(kind, BoxF(box), QPointF(start.x, start.y), QPointF(end.x, end.y),
                         arcDirection, QPointF(current.x, current.y));
}

QPainterPath ArcFamilyPath(int kind, const QRectF& box, QPointF start, QPointF end,
                           int arcDirection, QPointF current) {
    QPainterPath path;
    if (box.isEmpty()) {
        // Nothing to draw, but ArcTo still draws its line to where the arc would start.
        if (kind == 1) {
            path.moveTo(current);
            path.lineTo(box.center());
        }
        return path;
    }
    double a0 = RayAngle(box, start);
    double sweep = Sweep(a0, RayAngle(box, end), arcDirection);
    QPointF first = PointAt(box, a0);
    switch (kind) {
    case 1:
        path.moveTo(current);
        path.lineTo(first);
        path.arcTo(box, a0, sweep);
        break;
    case 2:
        path.moveTo(box.center());
        path.arcTo(box, a0, sweep);
        path.closeSubpath();
        break;
    case 3:
        path.arcMoveTo(box, a0);
        path.arcTo(box, a0, sweep);
        path.closeSubpath();
        break;
    default:
        path.arcMoveTo(box, a0);
        path.arcTo(box, a0, sweep);
        break;
    }
    return path;
}

QPointF ArcEndPoint(const Rect& box, Point end) {
    return ArcEndPoint(BoxF(box), QPointF(end.x, end.y));
}

QPointF ArcEndPoint(const QRectF& box, QPointF end) {
    if (box.isEmpty()) return box.center();
    return PointAt(box, RayAngle(box, end));
}

QPainterPath PolylinePath(std::span<const Point> points, bool closed) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
    if (closed) path.closeSubpath();
    return path;
}

QPainterPath BezierPath(std::span<const Point> points, bool fromCurrent, Point current) {
    QPainterPath path;
    size_t i = 0;
    if (fromCurrent) {
        path.moveTo(current.x, current.y);
    } else {
        if (points.empty()) return path;
        path.moveTo(points[0].x, points[0].y);
        i = 1;
    }
    // A trailing incomplete segment is ignored.
    for (; i + 3 <= points.size(); i += 3) {
        path.cubicTo(QPointF(points[i].x, points[i].y), QPointF(points[i + 1].x, points[i + 1].y),
                     QPointF(points[i + 2].x, points[i + 2].y));
    }
    return path;
}

}  // namespace plat::geom
