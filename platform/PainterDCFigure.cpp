// Figures on the painter context: the figure context that fills and strokes with the selected
// pen and brush, and the lines, curves and shapes drawn through it.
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

namespace plat {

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

// A dash's weight in a picture's work (PainterDC::PictureBudget) per pixel of pen width: the
// rasteriser walks each dash's edges on every row it crosses, overlapping dashes are sorted
// and wound together row by row, and a wide pen's dashes are stroked into outlines one by
// one, which costs far more than the pixels they cover.
constexpr double kDashWeight = 256;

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

// The work of stroking `length` pixels of path with a pen: its ink, and its dashes by weight.
// A pen wider than the device counts as wide as the device.
double StrokeUnits(double length, const QPen& pen, double diagonal) {
    const double width = std::min(PenUnit(pen), std::max(diagonal, 1.0));
    double units = length * width;
    const double period = DashPeriod(pen);
    if (period > 0) units += length / period * (pen.dashPattern().size() / 2) * width * kDashWeight;
    return units;
}

// A path's length for the budget, from its control points: never shorter than the path, and
// found without flattening its curves, which would cost more than drawing a small figure.
double LengthBound(const QPainterPath& path) {
    double length = 0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) continue;
        const QPainterPath::Element& before = path.elementAt(i - 1);
        const double dx = e.x - before.x, dy = e.y - before.y;
        length += std::sqrt(dx * dx + dy * dy);
    }
    return length;
}

// An ellipse's perimeter (Ramanujan's approximation, well within a percent).
double EllipseLength(const QRectF& r) {
    const double a = std::abs(r.width()) / 2, b = std::abs(r.height()) / 2;
    return M_PI * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
}

// The cheap form of a stroke or fill past a picture's budget: its outline, solid, one pixel.
QPen ThinPen(ColorRef color) {
    QPen pen(ToQColor(color), 1.0);
    pen.setCosmetic(true);
    return pen;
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
        if (!impl_.Afford([&] { return FillUnits(path.controlPointRect()); }))
            return Outline(path, impl_.brushLog.color);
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
        if (!impl_.Afford([&] { return FillUnits(r); })) {
            QPainterPath box;
            box.addRect(r);
            return Outline(box, impl_.brushLog.color);
        }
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
        if (pen_->paperHatch || cut || !AffordStroke(2 * (n.width() + n.height()))) {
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
            if (!impl_.Afford([&] { return StrokeUnits(LengthBound(path), pen_->pen, diagonal_); }))
                return Outline(path, impl_.penLog.color);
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
            CutDown(path, pen_->pen) ||
            !impl_.Afford([&] {
                return FillUnits(path.controlPointRect()) + StrokeUnits(LengthBound(path), pen_->pen, diagonal_);
            })) {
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
            (pen_->styled && CutDown(geom::EllipsePath(r), pen_->pen)) ||
            !impl_.Afford([&] {
                return (HasBrush() ? FillUnits(r) : 0) +
                       (pen_->null ? 0 : StrokeUnits(EllipseLength(r), pen_->pen, diagonal_));
            })) {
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
    // Work units of filling what shows of `bounds`.
    double FillUnits(const QRectF& bounds) const {
        const QRectF shown = bounds.normalized().intersected(Shown());
        return shown.isEmpty() ? 0 : shown.width() * shown.height();
    }
    // Charges a stroke of `length` with the figure's pen (and its gaps in opaque mode).
    bool AffordStroke(double length) {
        return impl_.Afford([&] {
            const double once = StrokeUnits(length, pen_->pen, diagonal_);
            return pen_->styled && bkMode_ == kOpaque ? 2 * once : once;
        });
    }
    // The cheap form of a figure past the picture's budget: its outline in one solid pixel
    // of its colour, cut down to what shows as any far figure is.
    void Outline(const QPainterPath& path, ColorRef color) {
        QPainter& p = impl_.painter;
        const QPen thin = ThinPen(color);
        p.setBrush(Qt::NoBrush);
        if (Far(path.controlPointRect())) {
            double length = 0;
            for (const geom::OutlinePiece& piece : geom::OutlineWithin(path, Shown(), kFlatness, true)) {
                QPainterPath run;
                run.addPolygon(piece.points);
                if (piece.closed) run.closeSubpath();
                p.setPen(thin);
                p.drawPath(run);
                length += geom::PolylineLength(piece.points);
            }
            impl_.Cheap(length);
        } else {
            p.setPen(thin);
            p.drawPath(path);
            impl_.Cheap(LengthBound(path));
        }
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
            if (!impl_.Afford([&] { return StrokeUnits(LengthBound(path), pen, diagonal_); }))
                return Outline(path, impl_.penLog.color);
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
        double length = 0;
        for (const geom::OutlinePiece& piece : pieces) length += geom::PolylineLength(piece.points);
        if (!impl_.Afford([&] { return StrokeUnits(length, use, diagonal_); })) {
            // A pixel-wide pen reaches no further than the device's edge.
            use = ThinPen(impl_.penLog.color);
            pieces = geom::OutlineWithin(path, Shown(), kFlatness, true);
            impl_.Cheap(length);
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

}  // namespace plat
