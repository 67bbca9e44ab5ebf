#include "platform/DcClip.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plat::geom {

namespace {

// Past this many points in one path its remaining curves are taken as their chords: no sound
// figure comes near it, and it bounds the work whatever a hostile picture's curves do.
constexpr size_t kMaxPoints = size_t{1} << 20;
// Halving a curve this often takes it from any 32-bit extent to far below a pixel.
constexpr int kMaxDepth = 48;
// How often a curve that cannot show is halved to measure it (for the dash phase beyond it).
constexpr int kMeasureDepth = 6;

using Cubic = std::array<QPointF, 4>;

double Distance(QPointF a, QPointF b) {
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

bool Finite(const QRectF& r) {
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) &&
           std::isfinite(r.bottom());
}

// Closed rectangles: touching counts, so nothing on the border is lost.
bool Meets(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

bool Inside(QPointF p, const QRectF& r) {
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

QRectF Hull(const Cubic& c) {
    double l = c[0].x(), r = l, t = c[0].y(), b = t;
    for (const QPointF& p : c) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

std::pair<Cubic, Cubic> Halves(const Cubic& c) {
    const QPointF ab = (c[0] + c[1]) / 2, bc = (c[1] + c[2]) / 2, cd = (c[2] + c[3]) / 2;
    const QPointF abc = (ab + bc) / 2, bcd = (bc + cd) / 2, mid = (abc + bcd) / 2;
    return {Cubic{c[0], ab, abc, mid}, Cubic{mid, bcd, cd, c[3]}};
}

// How far the curve strays from its chord, at most (a bound, cheap to compute).
double Deviation(const Cubic& c) {
    return std::max(Distance(c[1], (2 * c[0] + c[3]) / 3), Distance(c[2], (c[0] + 2 * c[3]) / 3));
}

// The curve's length: the mean of chord and control polygon, on halves until they agree.
double CurveLength(const Cubic& c, int depth) {
    const double chord = Distance(c[0], c[3]);
    const double polygon = Distance(c[0], c[1]) + Distance(c[1], c[2]) + Distance(c[2], c[3]);
    if (depth == 0 || polygon - chord <= 1e-9 * polygon) return (chord + polygon) / 2;
    auto [a, b] = Halves(c);
    return CurveLength(a, depth - 1) + CurveLength(b, depth - 1);
}

struct FlatSubpath {
    std::vector<QPointF> points;
    std::vector<double> lengths;  // along the subpath, to each point
    bool Closed() const { return points.size() > 2 && points.front() == points.back(); }
};

// Flattens a path's curves where they come near `reach` and takes them as chords elsewhere
// (a chord lies in its curve's control hull, so it stays as far away), measuring as it goes.
class Flattener {
public:
    Flattener(const QRectF& reach, double tolerance, bool measure)
        : reach_(reach), tolerance_(std::max(tolerance, 1e-3)), measure_(measure) {}

    std::vector<FlatSubpath> Run(const QPainterPath& path) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
                case QPainterPath::MoveToElement:
                    subpaths_.emplace_back();
                    Add(e, 0);
                    break;
                case QPainterPath::LineToElement:
                    Add(e, Distance(Last(), e));
                    break;
                case QPainterPath::CurveToElement:
                    if (i + 2 < path.elementCount()) {
                        Curve({Last(), e, path.elementAt(i + 1), path.elementAt(i + 2)}, 0);
                        i += 2;
                    }
                    break;
                default:
                    break;
            }
        }
        return std::move(subpaths_);
    }

private:
    QPointF Last() const { return subpaths_.back().points.back(); }

    void Add(QPointF p, double length) {
        if (subpaths_.empty()) subpaths_.emplace_back();
        FlatSubpath& s = subpaths_.back();
        s.lengths.push_back(s.lengths.empty() ? 0 : s.lengths.back() + length);
        s.points.push_back(p);
        ++count_;
    }

    void Curve(const Cubic& c, int depth) {
        if (!Meets(Hull(c), reach_)) {
            Add(c[3], measure_ ? CurveLength(c, kMeasureDepth) : 0);
            return;
        }
        if (depth >= kMaxDepth || count_ >= kMaxPoints || Deviation(c) <= tolerance_) {
            Add(c[3], Distance(c[0], c[3]));
            return;
        }
        auto [a, b] = Halves(c);
        Curve(a, depth + 1);
        Curve(b, depth + 1);
    }

    QRectF reach_;
    double tolerance_;
    bool measure_;
    size_t count_ = 0;
    std::vector<FlatSubpath> subpaths_;
};

// Liang-Barsky.
bool ClipSegment(QPointF a, QPointF b, const QRectF& r, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    auto edge = [&](double p, double q) {  // keeps the t with p * t <= q
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    return edge(-dx, a.x() - r.left()) && edge(dx, r.right() - a.x()) &&
           edge(-dy, a.y() - r.top()) && edge(dy, r.bottom() - a.y());
}

// One step of Sutherland-Hodgman: the polygon on the inner side of one edge of the rectangle.
// Clipping a closed polygon to a convex area keeps its winding number at every point inside,
// so both fill rules fill the same pixels there.
template <class In, class Cross>
std::vector<QPointF> ClipPolygon(const std::vector<QPointF>& in, In inside, Cross cross) {
    std::vector<QPointF> out;
    if (in.empty()) return out;
    out.reserve(in.size() + 4);
    QPointF prev = in.back();
    bool prevIn = inside(prev);
    for (const QPointF& p : in) {
        const bool pIn = inside(p);
        if (pIn != prevIn) out.push_back(cross(prev, p));
        if (pIn) out.push_back(p);
        prev = p;
        prevIn = pIn;
    }
    return out;
}

std::vector<QPointF> ClipPolygon(std::vector<QPointF> poly, const QRectF& r) {
    auto atX = [](QPointF a, QPointF b, double x) {
        return QPointF(x, a.y() + (x - a.x()) * (b.y() - a.y()) / (b.x() - a.x()));
    };
    auto atY = [](QPointF a, QPointF b, double y) {
        return QPointF(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()), y);
    };
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    poly = ClipPolygon(
        poly, [&](QPointF p) { return p.x() >= l; },
        [&](QPointF p, QPointF q) { return atX(p, q, l); });
    poly = ClipPolygon(
        poly, [&](QPointF p) { return p.x() <= rt; },
        [&](QPointF p, QPointF q) { return atX(p, q, rt); });
    poly = ClipPolygon(
        poly, [&](QPointF p) { return p.y() >= t; },
        [&](QPointF p, QPointF q) { return atY(p, q, t); });
    poly = ClipPolygon(
        poly, [&](QPointF p) { return p.y() <= b; },
        [&](QPointF p, QPointF q) { return atY(p, q, b); });
    return poly;
}

}  // namespace

std::vector<OutlinePiece> OutlineWithin(const QPainterPath& path, const QRectF& reach,
                                        double tolerance, bool joinAtStart) {
    std::vector<OutlinePiece> pieces;
    if (!Finite(path.controlPointRect()) || !Finite(reach)) return pieces;
    for (const FlatSubpath& s : Flattener(reach, tolerance, true).Run(path)) {
        const size_t n = s.points.size();
        if (n < 2) continue;
        if (std::all_of(s.points.begin(), s.points.end(),
                        [&](QPointF p) { return Inside(p, reach); })) {
            pieces.push_back({QPolygonF(s.points.begin(), s.points.end()), 0, s.Closed()});
            continue;
        }
        const size_t first = pieces.size();
        bool open = false, fromStart = false, toEnd = false;
        for (size_t i = 0; i + 1 < n; ++i) {
            const QPointF a = s.points[i], b = s.points[i + 1];
            double t0, t1;
            if (!ClipSegment(a, b, reach, t0, t1)) {
                open = false;
                continue;
            }
            const QPointF from = a + (b - a) * t0, to = a + (b - a) * t1;
            if (!open || t0 > 0) {
                const double at = s.lengths[i] + (s.lengths[i + 1] - s.lengths[i]) * t0;
                pieces.push_back({QPolygonF{from}, at, false});
                if (i == 0 && t0 == 0) fromStart = true;
            }
            pieces.back().points.push_back(to);
            open = t1 == 1;
            toEnd = open && i + 2 == n;
        }
        // The run that ends where a closed subpath began goes on into the one that starts there.
        if (joinAtStart && s.Closed() && fromStart && toEnd && pieces.size() - first >= 2) {
            OutlinePiece& last = pieces.back();
            const QPolygonF& head = pieces[first].points;
            last.points.append(QPolygonF(head.begin() + 1, head.end()));
            pieces[first] = std::move(last);
            pieces.pop_back();
        }
    }
    return pieces;
}

QPainterPath FillWithin(const QPainterPath& path, const QRectF& area, double tolerance) {
    QPainterPath out;
    out.setFillRule(path.fillRule());
    if (!Finite(path.controlPointRect()) || !Finite(area)) return out;
    for (const FlatSubpath& s : Flattener(area, tolerance, false).Run(path)) {
        if (s.points.size() < 3) continue;
        const bool inside = std::all_of(s.points.begin(), s.points.end(),
                                        [&](QPointF p) { return Inside(p, area); });
        const std::vector<QPointF> poly = inside ? s.points : ClipPolygon(s.points, area);
        if (poly.size() < 3) continue;
        out.moveTo(poly[0]);
        for (size_t i = 1; i < poly.size(); ++i) out.lineTo(poly[i]);
        out.closeSubpath();
    }
    return out;
}

bool SegmentWithin(QPointF a, QPointF b, const QRectF& r, double& t0, double& t1) {
    return ClipSegment(a, b, r, t0, t1);
}

double PolylineLength(const QPolygonF& points) {
    double length = 0;
    for (qsizetype i = 1; i < points.size(); ++i) length += Distance(points[i - 1], points[i]);
    return length;
}

}  // namespace plat::geom
