#include "platform/DeviceContext.h"

#include "platform/DcGeometry.h"
#include "platform/FontEngine.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace plat {

namespace {

// "Everything" for clip combinations that start from an unclipped context.
const QRegion& Everything() {
    static const QRegion all(QRect(-(1 << 27), -(1 << 27), 1 << 28, 1 << 28));
    return all;
}

int Complexity(const std::optional<QRegion>& region) {
    if (!region) return kSimpleRegion;
    if (region->isEmpty()) return kNullRegion;
    return region->rectCount() == 1 ? kSimpleRegion : kComplexRegion;
}

QTransform ToQt(const XForm& x) { return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy); }

XForm FromQt(const QTransform& t) {
    return XForm{static_cast<float>(t.m11()), static_cast<float>(t.m12()),
                 static_cast<float>(t.m21()), static_cast<float>(t.m22()),
                 static_cast<float>(t.dx()), static_cast<float>(t.dy())};
}

// Logical units per device pixel of the fixed mapping modes, on the reference device.
double PixelsPerUnit(int mapMode) {
    const double pxPerMm = refdev::kLogPixels / 25.4;
    switch (mapMode) {
    case kMmLoMetric: return pxPerMm / 10.0;
    case kMmHiMetric: return pxPerMm / 100.0;
    case kMmLoEnglish: return refdev::kLogPixels / 100.0;
    case kMmHiEnglish: return refdev::kLogPixels / 1000.0;
    case kMmTwips: return refdev::kLogPixels / 1440.0;
    default: return 1.0;
    }
}

}  // namespace

DeviceContext::DeviceContext() {
    state_.pen = GetStockObject(kBlackPen);
    state_.penObj = LookupObject(state_.pen);
    state_.brush = GetStockObject(kWhiteBrush);
    state_.brushObj = LookupObject(state_.brush);
    state_.font = GetStockObject(kSystemFont);
    state_.fontObj = LookupObject(state_.font);
}

DeviceContext::~DeviceContext() = default;

const FontEngine& DeviceContext::Fonts() const { return FontEngine::Instance(); }

// ---- Objects ---------------------------------------------------------------------------------

GdiHandle DeviceContext::SelectObject(GdiHandle handle) {
    ObjectRef obj = LookupObject(handle);
    if (!obj) return 0;
    GdiHandle previous = 0;
    switch (obj->Kind()) {
    case ObjectKind::Pen:
        previous = state_.pen;
        state_.pen = handle;
        state_.penObj = obj;
        break;
    case ObjectKind::Brush:
        previous = state_.brush;
        state_.brush = handle;
        state_.brushObj = obj;
        break;
    case ObjectKind::Font:
        previous = state_.font;
        state_.font = handle;
        state_.fontObj = obj;
        break;
    case ObjectKind::Bitmap:
        previous = state_.bitmap;
        state_.bitmap = handle;
        state_.bitmapObj = obj;
        break;
    case ObjectKind::Region:
        return static_cast<GdiHandle>(SelectClipRgn(handle));
    case ObjectKind::None:
        return 0;
    }
    OnSelectObject(handle, obj->Kind());
    // A context starts with stock objects, so "previous" is never 0 for pens, brushes, fonts.
    return previous;
}

const LogPen& DeviceContext::Pen() const {
    return state_.penObj ? std::get<LogPen>(state_.penObj->value) : StockPen(kBlackPen);
}

const LogBrush& DeviceContext::Brush() const {
    return state_.brushObj ? std::get<LogBrush>(state_.brushObj->value) : StockBrush(kWhiteBrush);
}

const LogFont& DeviceContext::Font() const {
    return state_.fontObj ? std::get<LogFont>(state_.fontObj->value) : StockFont(kSystemFont);
}

// ---- State -----------------------------------------------------------------------------------

ColorRef DeviceContext::SetTextColor(ColorRef color) {
    ColorRef old = state_.textColor;
    state_.textColor = color & 0x00FFFFFF;
    OnSetTextColor(state_.textColor);
    return old;
}

ColorRef DeviceContext::SetBkColor(ColorRef color) {
    ColorRef old = state_.bkColor;
    state_.bkColor = color & 0x00FFFFFF;
    OnSetBkColor(state_.bkColor);
    return old;
}

int DeviceContext::SetBkMode(int mode) {
    if (mode != kTransparent && mode != kOpaque) return 0;
    int old = state_.bkMode;
    state_.bkMode = mode;
    OnSetBkMode(mode);
    return old;
}

uint32_t DeviceContext::SetTextAlign(uint32_t align) {
    uint32_t old = state_.textAlign;
    state_.textAlign = align;
    OnSetTextAlign(align);
    return old;
}

int DeviceContext::SetROP2(int rop) {
    if (rop < kR2Black || rop > kR2White) return 0;
    int old = state_.rop2;
    state_.rop2 = rop;
    OnSetROP2(rop);
    return old;
}

int DeviceContext::SetPolyFillMode(int mode) {
    if (mode != kAlternate && mode != kWinding) return 0;
    int old = state_.polyFillMode;
    state_.polyFillMode = mode;
    OnSetPolyFillMode(mode);
    return old;
}

int DeviceContext::SetArcDirection(int direction) {
    if (direction != kCounterClockwise && direction != kClockwise) return 0;
    int old = state_.arcDirection;
    state_.arcDirection = direction;
    OnSetArcDirection(direction);
    return old;
}

Point DeviceContext::SetBrushOrg(int32_t x, int32_t y) {
    Point old = state_.brushOrg;
    state_.brushOrg = Point{x, y};
    OnSetBrushOrg(x, y);
    return old;
}

Point DeviceContext::MoveTo(int32_t x, int32_t y) {
    Point old = state_.position;
    OnMoveTo(x, y);
    state_.position = {x, y};
    figureOpen_ = false;
    return old;
}

// ---- Coordinate spaces -----------------------------------------------------------------------

int DeviceContext::SetMapMode(int mode) {
    if (mode < kMmText || mode > kMmAnisotropic) return 0;
    int old = state_.mapMode;
    state_.mapMode = mode;
    OnSetMapMode(mode);
    return old;
}

Point DeviceContext::SetWindowOrg(int32_t x, int32_t y) {
    Point old = state_.windowOrg;
    state_.windowOrg = {x, y};
    OnSetWindowOrg(x, y);
    return old;
}

Size DeviceContext::SetWindowExt(int32_t cx, int32_t cy) {
    Size old = state_.windowExt;
    // Extents matter only in the scalable modes; a zero extent would divide by zero.
    if (cx == 0 || cy == 0) return old;
    if (state_.mapMode == kMmIsotropic || state_.mapMode == kMmAnisotropic) {
        state_.windowExt = {cx, cy};
        OnSetWindowExt(cx, cy);
    }
    return old;
}

Point DeviceContext::SetViewportOrg(int32_t x, int32_t y) {
    Point old = state_.viewportOrg;
    state_.viewportOrg = {x, y};
    OnSetViewportOrg(x, y);
    return old;
}

Size DeviceContext::SetViewportExt(int32_t cx, int32_t cy) {
    Size old = state_.viewportExt;
    if (cx == 0 || cy == 0) return old;
    if (state_.mapMode == kMmIsotropic || state_.mapMode == kMmAnisotropic) {
        state_.viewportExt = {cx, cy};
        OnSetViewportExt(cx, cy);
    }
    return old;
}

bool DeviceContext::SetWorldTransform(const XForm& xf) {
    if (!std::isfinite(xf.eM11) || !std::isfinite(xf.eM12) || !std::isfinite(xf.eM21) ||
        !std::isfinite(xf.eM22) || !std::isfinite(xf.eDx) || !std::isfinite(xf.eDy))
        return false;
    // A singular transform would collapse everything and cannot be inverted for clipping.
    if (static_cast<double>(xf.eM11) * xf.eM22 - static_cast<double>(xf.eM12) * xf.eM21 == 0.0)
        return false;
    state_.world = xf;
    OnSetWorldTransform(xf);
    return true;
}

bool DeviceContext::ModifyWorldTransform(const XForm& xf, int mode) {
    QTransform next;
    switch (mode) {
    case kMwtIdentity: next = QTransform(); break;
    case kMwtLeftMultiply: next = ToQt(xf) * ToQt(state_.world); break;
    case kMwtRightMultiply: next = ToQt(state_.world) * ToQt(xf); break;
    case kMwtSet: next = ToQt(xf); break;
    default: return false;
    }
    XForm result = FromQt(next);
    if (!std::isfinite(result.eM11) || !std::isfinite(result.eM12) ||
        !std::isfinite(result.eM21) || !std::isfinite(result.eM22) ||
        !std::isfinite(result.eDx) || !std::isfinite(result.eDy))
        return false;
    if (mode != kMwtIdentity && next.determinant() == 0.0) return false;
    state_.world = result;
    OnModifyWorldTransform(xf, mode);
    return true;
}

QTransform DeviceContext::LogicalToDevice() const {
    const State& s = state_;
    double sx = 1.0, sy = 1.0;
    switch (s.mapMode) {
    case kMmText: break;
    case kMmIsotropic:
    case kMmAnisotropic: {
        sx = static_cast<double>(s.viewportExt.cx) / s.windowExt.cx;
        sy = static_cast<double>(s.viewportExt.cy) / s.windowExt.cy;
        if (s.mapMode == kMmIsotropic) {
            // Keep units square: the smaller magnitude wins, signs stay.
            double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    }
    default:
        sx = PixelsPerUnit(s.mapMode);
        sy = -sx;  // y grows upwards in the metric and English modes
        break;
    }
    QTransform page(sx, 0, 0, sy, s.viewportOrg.x - s.windowOrg.x * sx,
                    s.viewportOrg.y - s.windowOrg.y * sy);
    return ToQt(s.world) * page;
}

// ---- Clipping --------------------------------------------------------------------------------

int DeviceContext::CombineClip(const std::optional<QRegion>& region, int mode) {
    std::optional<QRegion>& clip = state_.clip;
    const QRegion current = clip ? *clip : Everything();
    switch (mode) {
    case kRgnCopy: clip = region; break;
    case kRgnAnd: clip = current.intersected(region ? *region : Everything()); break;
    case kRgnOr:
        if (!clip || !region) clip.reset();
        else clip = current.united(*region);
        break;
    case kRgnXor: clip = current.xored(region ? *region : Everything()); break;
    case kRgnDiff: clip = current.subtracted(region ? *region : QRegion()); break;
    default: return kRegionError;
    }
    return Complexity(clip);
}

int DeviceContext::SelectClipRgn(GdiHandle region) { return ExtSelectClipRgn(region, kRgnCopy); }

int DeviceContext::ExtSelectClipRgn(GdiHandle region, int mode) {
    std::optional<QRegion> area;
    if (region != 0) {
        ObjectRef obj = LookupObject(region);
        if (!obj || obj->Kind() != ObjectKind::Region) return kRegionError;
        area = std::get<Region>(obj->value).area;
    } else if (mode != kRgnCopy) {
        return kRegionError;  // only "copy" may remove the clip region
    }
    int result = CombineClip(area, mode);
    if (result != kRegionError) OnExtSelectClipRgn(area ? &*area : nullptr, mode);
    return result;
}

namespace {

// Clip regions are built within this many device pixels of the origin: far beyond any page or
// window, and small enough that a wild picture cannot make the region take long to build.
constexpr int kClipLimit = 1 << 13;

int ClampToLimit(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, double{-kClipLimit}, double{kClipLimit})));
}

// The pixels a device-space path covers, cut to the limit first.
QRegion RegionOfDevicePath(const QPainterPath& device) {
    QPainterPath limit;
    limit.addRect(QRectF(-kClipLimit, -kClipLimit, 2.0 * kClipLimit, 2.0 * kClipLimit));
    QPainterPath within = device;
    if (!limit.boundingRect().contains(device.boundingRect())) {
        within = device.intersected(limit);
        within.setFillRule(device.fillRule());
    }
    QRegion area;
    for (const QPolygonF& poly : within.toFillPolygons())
        area = area.united(QRegion(poly.toPolygon(), within.fillRule()));
    return area;
}

QRegion DeviceRegionOf(const QTransform& t, int32_t l, int32_t tp, int32_t r, int32_t b) {
    QRectF logical(QPointF(std::min(l, r), std::min(tp, b)), QPointF(std::max(l, r), std::max(tp, b)));
    QPolygonF poly = t.map(QPolygonF(logical));
    if (t.isAffine() && !t.isRotating()) {
        QRectF d = poly.boundingRect();
        QRect px(QPoint(ClampToLimit(d.left()), ClampToLimit(d.top())),
                 QPoint(ClampToLimit(d.right()) - 1, ClampToLimit(d.bottom()) - 1));
        return QRegion(px);
    }
    QPainterPath path;
    path.addPolygon(poly);
    return RegionOfDevicePath(path);
}

}  // namespace

int DeviceContext::IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int result = CombineClip(DeviceRegionOf(LogicalToDevice(), left, top, right, bottom), kRgnAnd);
    OnIntersectClipRect(left, top, right, bottom);
    return result;
}

int DeviceContext::ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int result = CombineClip(DeviceRegionOf(LogicalToDevice(), left, top, right, bottom), kRgnDiff);
    OnExcludeClipRect(left, top, right, bottom);
    return result;
}

bool DeviceContext::SelectClipPath(int mode) {
    if (pathOpen_ || path_.isEmpty()) return false;
    QPainterPath device = LogicalToDevice().map(path_);
    device.setFillRule(state_.polyFillMode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
    if (CombineClip(RegionOfDevicePath(device), mode) == kRegionError) return false;
    OnSelectClipPath(mode);
    path_ = QPainterPath();
    return true;
}

// ---- Save and restore ------------------------------------------------------------------------

int DeviceContext::SaveDC() {
    saved_.push_back(state_);
    OnSaveDC();
    return static_cast<int>(saved_.size());
}

bool DeviceContext::RestoreTo(size_t depth) {
    if (depth >= saved_.size()) return false;
    state_ = saved_[depth];
    saved_.resize(depth);
    return true;
}

bool DeviceContext::RestoreDC(int which) {
    const int depth = static_cast<int>(saved_.size());
    int target;  // the number of saved levels left afterwards
    if (which < 0) {
        if (which < -depth) return false;
        target = depth + which;
    } else {
        if (which == 0 || which > depth) return false;
        target = which - 1;
    }
    if (!RestoreTo(static_cast<size_t>(target))) return false;
    OnRestoreDC(which);
    return true;
}

// ---- Figures ---------------------------------------------------------------------------------

void DeviceContext::AppendToPath(const QPainterPath& figure, bool connect) {
    // Connected figures begin with a move to the current position. After a MoveTo, a closed
    // figure or a figure of its own, that move starts a new figure: it is kept as a move
    // (joining would draw a line from the last figure's end, and QPainterPath::connectPath
    // turns a trailing move into exactly that line).
    if (connect && figureOpen_) {
        path_.connectPath(figure);
        return;
    }
    path_.addPath(figure);
    figureOpen_ = connect;
}

void DeviceContext::Figure(const QPainterPath& figure, bool connect, bool stroked, bool filled) {
    if (pathOpen_) {
        AppendToPath(figure, connect);
    } else {
        AccumulateLogical(figure, stroked, filled);
    }
}

// The commonest drawing calls below build a figure's outline only when something takes it (the
// open path or the bounds): most drawing needs neither, and a drag redraws many figures.

bool DeviceContext::LineTo(int32_t x, int32_t y) {
    if (pathOpen_ || boundsEnabled_ || trackDrawBounds_) {
        QPainterPath p(QPointF(state_.position.x, state_.position.y));
        p.lineTo(x, y);
        Figure(p, true, true, false);
    }
    OnLineTo(x, y);
    state_.position = {x, y};
    if (pathOpen_) figureOpen_ = true;
    return true;
}

bool DeviceContext::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return false;
    Figure(geom::PolylinePath(points, false), false, true, false);
    OnPolyline(points);
    return true;
}

bool DeviceContext::PolylineTo(std::span<const Point> points) {
    if (points.empty()) return false;
    QPainterPath p(QPointF(state_.position.x, state_.position.y));
    for (const Point& pt : points) p.lineTo(pt.x, pt.y);
    Figure(p, true, true, false);
    OnPolylineTo(points);
    state_.position = points.back();
    return true;
}

bool DeviceContext::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return false;
    Figure(geom::PolylinePath(points, true), false, true, true);
    OnPolygon(points);
    return true;
}

bool DeviceContext::PolyPolygon(std::span<const Point> points, std::span<const int32_t> counts) {
    size_t total = 0;
    for (int32_t c : counts) {
        if (c < 2) return false;
        total += static_cast<size_t>(c);
    }
    if (counts.empty() || total != points.size()) return false;
    QPainterPath all;
    size_t at = 0;
    for (int32_t c : counts) {
        all.addPath(geom::PolylinePath(points.subspan(at, static_cast<size_t>(c)), true));
        at += static_cast<size_t>(c);
    }
    Figure(all, false, true, true);
    OnPolyPolygon(points, counts);
    return true;
}

bool DeviceContext::PolyBezier(std::span<const Point> points) {
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) return false;
    Figure(geom::BezierPath(points, false), false, true, false);
    OnPolyBezier(points);
    return true;
}

bool DeviceContext::PolyBezierTo(std::span<const Point> points) {
    if (points.empty() || points.size() % 3 != 0) return false;
    Figure(geom::BezierPath(points, true, state_.position), true, true, false);
    OnPolyBezierTo(points);
    state_.position = points.back();
    return true;
}

int DeviceContext::ScreenArcDirection() const {
    // Arcs turn the way the user sees them on the device; a mapping that flips an axis
    // reverses that turn in logical coordinates.
    if (LogicalToDevice().determinant() >= 0) return state_.arcDirection;
    return state_.arcDirection == kClockwise ? kCounterClockwise : kClockwise;
}

namespace {
Rect Normalised(int32_t l, int32_t t, int32_t r, int32_t b) {
    return Rect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}
}  // namespace

bool DeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Rect box = Normalised(left, top, right, bottom);
    if (pathOpen_ || boundsEnabled_ || trackDrawBounds_) Figure(geom::RectanglePath(box), false, true, true);
    OnRectangle(box);
    return true;
}

bool DeviceContext::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                              int32_t width, int32_t height) {
    Rect box = Normalised(left, top, right, bottom);
    Figure(geom::RoundRectPath(box, width, height), false, true, true);
    OnRoundRect(box, width, height);
    return true;
}

bool DeviceContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Rect box = Normalised(left, top, right, bottom);
    if (pathOpen_ || boundsEnabled_ || trackDrawBounds_) Figure(geom::EllipsePath(box), false, true, true);
    OnEllipse(box);
    return true;
}

bool DeviceContext::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                        int32_t yStart, int32_t xEnd, int32_t yEnd) {
    Rect box = Normalised(left, top, right, bottom);
    Figure(geom::ArcFamilyPath(0, box, {xStart, yStart}, {xEnd, yEnd}, ScreenArcDirection()), false,
           true, false);
    OnArcFamily(0, box, {xStart, yStart}, {xEnd, yEnd});
    return true;
}

bool DeviceContext::ArcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                          int32_t yStart, int32_t xEnd, int32_t yEnd) {
    Rect box = Normalised(left, top, right, bottom);
    Figure(geom::ArcFamilyPath(1, box, {xStart, yStart}, {xEnd, yEnd}, ScreenArcDirection(),
                               state_.position),
           true, true, false);
    OnArcFamily(1, box, {xStart, yStart}, {xEnd, yEnd});
    QPointF end = geom::ArcEndPoint(box, {xEnd, yEnd});
    state_.position = {static_cast<int32_t>(std::lround(end.x())),
                       static_cast<int32_t>(std::lround(end.y()))};
    return true;
}

bool DeviceContext::Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                        int32_t yStart, int32_t xEnd, int32_t yEnd) {
    Rect box = Normalised(left, top, right, bottom);
    Figure(geom::ArcFamilyPath(2, box, {xStart, yStart}, {xEnd, yEnd}, ScreenArcDirection()), false,
           true, true);
    OnArcFamily(2, box, {xStart, yStart}, {xEnd, yEnd});
    return true;
}

bool DeviceContext::Chord(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                          int32_t yStart, int32_t xEnd, int32_t yEnd) {
    Rect box = Normalised(left, top, right, bottom);
    Figure(geom::ArcFamilyPath(3, box, {xStart, yStart}, {xEnd, yEnd}, ScreenArcDirection()), false,
           true, true);
    OnArcFamily(3, box, {xStart, yStart}, {xEnd, yEnd});
    return true;
}

bool DeviceContext::SetPixel(int32_t x, int32_t y, ColorRef color) {
    QPainterPath p;
    p.addRect(x, y, 1, 1);
    AccumulateLogical(p, false, true);
    OnSetPixel(x, y, color & 0x00FFFFFF);
    return true;
}

bool DeviceContext::FillRect(const Rect& rect, GdiHandle brush) {
    ObjectRef obj = LookupObject(brush);
    if (!obj || obj->Kind() != ObjectKind::Brush) return false;
    Rect box = Normalised(rect.left, rect.top, rect.right, rect.bottom);
    if (pathOpen_ || boundsEnabled_ || trackDrawBounds_) AccumulateLogical(geom::RectanglePath(box), false, true);
    OnFillRect(box, obj, brush);
    return true;
}

bool DeviceContext::FrameRect(const Rect& rect, GdiHandle brush) {
    ObjectRef obj = LookupObject(brush);
    if (!obj || obj->Kind() != ObjectKind::Brush) return false;
    Rect box = Normalised(rect.left, rect.top, rect.right, rect.bottom);
    AccumulateLogical(geom::RectanglePath(box), false, true);
    OnFrameRect(box, obj, brush);
    return true;
}

bool DeviceContext::InvertRect(const Rect& rect) {
    Rect box = Normalised(rect.left, rect.top, rect.right, rect.bottom);
    AccumulateLogical(geom::RectanglePath(box), false, true);
    OnInvertRect(box);
    return true;
}

bool DeviceContext::PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
    Rect box = Normalised(x, y, x + width, y + height);
    AccumulateLogical(geom::RectanglePath(box), false, true);
    OnPatBlt(box, rop);
    return true;
}

bool DeviceContext::GradientFill(std::span<const TriVertex> vertices,
                                 std::span<const uint32_t> mesh, uint32_t mode) {
    if (mode != kGradientFillRectH && mode != kGradientFillRectV && mode != kGradientFillTriangle)
        return false;
    const size_t corners = mode == kGradientFillTriangle ? 3 : 2;
    std::vector<uint32_t> valid;
    valid.reserve(mesh.size());
    QPainterPath area;
    for (size_t i = 0; i + corners <= mesh.size(); i += corners) {
        const auto element = mesh.subspan(i, corners);
        if (std::any_of(element.begin(), element.end(),
                        [&](uint32_t v) { return v >= vertices.size(); }))
            continue;
        valid.insert(valid.end(), element.begin(), element.end());
        const TriVertex& a = vertices[element[0]];
        const TriVertex& b = vertices[element[1]];
        if (corners == 2) {
            area.addPath(geom::RectanglePath(Normalised(a.x, a.y, b.x, b.y)));
        } else {
            const TriVertex& c = vertices[element[2]];
            const Point corner[] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
            area.addPath(geom::PolylinePath(corner, true));
        }
    }
    if (valid.empty()) return false;
    AccumulateLogical(area, false, true);
    OnGradientFill(vertices, valid, mode);
    return true;
}

bool DeviceContext::StretchBlt(const Rect& dest, GdiHandle bitmap, const Rect& source,
                               uint32_t rop) {
    ObjectRef obj = LookupObject(bitmap);
    if (!obj || obj->Kind() != ObjectKind::Bitmap) return false;
    const Bitmap& bmp = std::get<Bitmap>(obj->value);
    if (bmp.image.isNull() || source.IsEmpty()) return false;
    Rect box = Normalised(dest.left, dest.top, dest.right, dest.bottom);
    AccumulateLogical(geom::RectanglePath(box), false, true);
    OnStretchBlt(dest, bmp, source, rop);
    return true;
}

bool DeviceContext::StretchDIBits(const Rect& dest, const PackedDib& dib, const Rect& source, uint32_t rop) {
    if (!TakesPackedDibs() || dib.info.empty() || source.IsEmpty()) return false;
    Rect box = Normalised(dest.left, dest.top, dest.right, dest.bottom);
    AccumulateLogical(geom::RectanglePath(box), false, true);
    OnStretchDIBits(dest, dib, source, rop);
    return true;
}

bool DeviceContext::TakesBitmap(const Rect& dest, int64_t pixels) {
    if (OnTakesBitmap(dest, pixels)) return true;
    AccumulateLogical(geom::RectanglePath(Normalised(dest.left, dest.top, dest.right, dest.bottom)), false, true);
    return false;
}

bool DeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, GdiHandle bitmap,
                           int32_t xSrc, int32_t ySrc, uint32_t rop) {
    return StretchBlt(Rect{x, y, x + width, y + height}, bitmap,
                      Rect{xSrc, ySrc, xSrc + width, ySrc + height}, rop);
}

// ---- Text ------------------------------------------------------------------------------------

QString DeviceContext::DisplayText(std::string_view text) const {
    return FontEngine::ToDisplay(Font(), text);
}

QString DeviceContext::DisplayTextW(std::u16string_view text) const {
    return FontEngine::ToDisplayW(Font(), text);
}

Size DeviceContext::GetTextExtent(std::string_view text) const {
    const LogFont& f = Font();
    TextMetrics m = Fonts().Metrics(f);
    double w = Fonts().Advance(f, DisplayText(text));
    return Size{static_cast<int32_t>(std::lround(w)), m.height};
}

Size DeviceContext::GetTextExtentW(std::u16string_view text) const {
    const LogFont& f = Font();
    TextMetrics m = Fonts().Metrics(f);
    double w = Fonts().Advance(f, DisplayTextW(text));
    return Size{static_cast<int32_t>(std::lround(w)), m.height};
}

TextMetrics DeviceContext::GetTextMetrics() const { return Fonts().Metrics(Font()); }

DeviceContext::TextLayout DeviceContext::LayOutText(int32_t x, int32_t y, const QString& display,
                                                    std::span<const int32_t> advances) const {
    const LogFont& f = Font();
    TextMetrics m = Fonts().Metrics(f);
    TextLayout layout;
    const bool updateCp = (state_.textAlign & kTaUpdateCP) != 0;
    layout.reference = updateCp ? QPointF(state_.position.x, state_.position.y) : QPointF(x, y);
    layout.angle = f.escapement / 10.0;
    layout.width = advances.empty()
                       ? Fonts().Advance(f, display)
                       : static_cast<double>(std::accumulate(advances.begin(), advances.end(), int64_t{0}));
    layout.ascent = m.ascent;
    layout.height = m.height;
    double dx = 0, dy = 0;
    switch (state_.textAlign & kTaHorzMask) {
    case kTaRight: dx = -layout.width; break;
    case kTaCenter: dx = -layout.width / 2; break;
    default: break;
    }
    switch (state_.textAlign & kTaVertMask) {
    case kTaBottom: dy = -layout.height; break;
    case kTaBaseline: dy = -layout.ascent; break;
    default: break;
    }
    layout.cellOffset = QPointF(dx, dy);
    return layout;
}

QRectF DeviceContext::GlyphInk(const TextLayout& layout, const QString& display,
                                std::span<const int32_t> advances) const {
    const std::shared_ptr<const ResolvedFont> font = Fonts().Resolve(Font());
    QRectF ink;
    for (const QGlyphRun& run : FontEngine::Layout(*font, display, advances).runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            ink |= raw.boundingRect(glyphs[i]).translated(positions[i]);
    }
    if (ink.isEmpty()) return {};
    // Placed as the painter contexts draw: stretched along the baseline, from the cell's start.
    double left = layout.cellOffset.x();
    const double width = advances.empty() ? std::round(layout.width) : layout.width;
    switch (state_.textAlign & kTaHorzMask) {
    case kTaRight: left = -width; break;
    case kTaCenter: left = -std::floor(width / 2); break;
    default: break;
    }
    return QRectF(left + ink.left() * font->stretch, layout.cellOffset.y() + layout.ascent + ink.top(),
                  ink.width() * font->stretch, ink.height());
}

QTransform DeviceContext::TextFrame(const TextLayout& layout) const {
    const QTransform t = LogicalToDevice();
    QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    if (linear.determinant() < 0) {
        // Undo the mirroring on the device axis the mapping reverses, so that text stays
        // right side up whichever axis is flipped.
        const bool xReversed = linear.m11() < 0 && linear.m22() >= 0;
        linear *= QTransform::fromScale(xReversed ? -1 : 1, xReversed ? 1 : -1);
    }
    const QPointF reference = t.map(layout.reference);
    return QTransform().rotate(-layout.angle) * linear *
           QTransform::fromTranslate(reference.x(), reference.y());
}

bool DeviceContext::PlaceText(int32_t x, int32_t y, const QString& display,
                              std::u16string_view wide, std::span<const int32_t> advances) {
    TextLayout layout = LayOutText(x, y, display, advances);
    const QTransform frame = TextFrame(layout);
    if (!pathOpen_ && (boundsEnabled_ || trackDrawBounds_)) {
        // The cell as the painter places it, rounded as filled outlines are.
        const QRectF cell = frame.map(QPolygonF(QRectF(layout.cellOffset,
                                                      QSizeF(layout.width, layout.height))))
                                .boundingRect();
        const QPointF lo(std::round(cell.left()), std::round(cell.top()));
        const QPointF hi(std::round(cell.right()), std::round(cell.bottom()));
        AccumulateDeviceBounds(QRectF(lo, hi));
        // And the glyphs' ink, which may reach past the cell (an italic's overhang, a fence
        // piece drawn to meet the next, a descent deeper than the face's cell): a picture's frame
        // must hold it, or readers that cut at the frame lose it. Whole pixels outward, for the
        // antialiased edge.
        const QRectF ink = frame.map(QPolygonF(GlyphInk(layout, display, advances))).boundingRect();
        if (!ink.isEmpty())
            AccumulateDeviceBounds(QRectF(QPointF(std::floor(ink.left()), std::floor(ink.top())),
                                          QPointF(std::ceil(ink.right()), std::ceil(ink.bottom()))));
    }
    OnTextOut(x, y, display, wide, advances);
    if (state_.textAlign & kTaUpdateCP) {
        // The current position moves along the baseline as drawn, by the advance (left
        // alignment only), taken back to logical units.
        const double step = (state_.textAlign & kTaHorzMask) == kTaLeft ? layout.width : 0.0;
        bool invertible = false;
        const QTransform back = LogicalToDevice().inverted(&invertible);
        if (step != 0 && invertible) {
            const QPointF next = back.map(frame.map(QPointF(step, 0)));
            if (std::isfinite(next.x()) && std::isfinite(next.y()) &&
                std::abs(next.x()) < 2e9 && std::abs(next.y()) < 2e9) {
                state_.position = {static_cast<int32_t>(std::lround(next.x())),
                                   static_cast<int32_t>(std::lround(next.y()))};
            }
        }
    }
    return true;
}

bool DeviceContext::TextOutW(int32_t x, int32_t y, std::u16string_view text,
                             std::span<const int32_t> advances) {
    if (!advances.empty() && advances.size() != text.size()) advances = {};
    return PlaceText(x, y, DisplayTextW(text), text, advances);
}

bool DeviceContext::TextOut(int32_t x, int32_t y, std::string_view text) {
    return PlaceText(x, y, DisplayText(text), {}, {});
}

// ---- Paths -----------------------------------------------------------------------------------

bool DeviceContext::BeginPath() {
    path_ = QPainterPath();
    pathOpen_ = true;
    figureOpen_ = false;
    OnBeginPath();
    return true;
}

bool DeviceContext::EndPath() {
    if (!pathOpen_) return false;
    pathOpen_ = false;
    OnEndPath();
    return true;
}

bool DeviceContext::AbortPath() {
    pathOpen_ = false;
    path_ = QPainterPath();
    OnAbortPath();
    return true;
}

void DeviceContext::RestorePathState(const PathState& saved) {
    if (saved.open == pathOpen_ && saved.figureOpen == figureOpen_ && saved.path == path_) return;
    AbortPath();
    if (!saved.open && saved.path.isEmpty()) return;
    pathOpen_ = saved.open;
    figureOpen_ = saved.figureOpen;
    path_ = saved.path;
    OnRestorePath(path_, pathOpen_);
}

bool DeviceContext::CloseFigure() {
    if (!pathOpen_) return false;
    path_.closeSubpath();
    figureOpen_ = false;
    OnCloseFigure();
    return true;
}

bool DeviceContext::FinishPath(int which) {
    if (pathOpen_) return false;
    QPainterPath path = path_;
    path.setFillRule(state_.polyFillMode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
    const bool stroke = which != 1, fill = which != 0;
    AccumulateLogical(path, stroke, fill);
    switch (which) {
    case 0: OnStrokePath(path); break;
    case 1: OnFillPath(path); break;
    default: OnStrokeAndFillPath(path); break;
    }
    path_ = QPainterPath();
    return true;
}

bool DeviceContext::FlattenPath() {
    if (pathOpen_) return false;
    QPainterPath flat;
    for (const QPolygonF& figure : path_.toSubpathPolygons()) {
        if (figure.isEmpty()) continue;
        flat.moveTo(figure.front());
        for (qsizetype i = 1; i < figure.size(); ++i) flat.lineTo(figure[i]);
    }
    path_ = flat;
    OnFlattenPath();
    return true;
}

bool DeviceContext::WidenPath() {
    if (pathOpen_ || path_.isEmpty()) return false;
    const LogPen& pen = Pen();
    if ((pen.style & kPsStyleMask) == kPsNull) return false;
    const QTransform xf = LogicalToDevice();
    bool invertible = false;
    const QTransform back = xf.inverted(&invertible);
    if (!invertible) return false;
    const bool geometric = pen.extended && (pen.style & kPsTypeMask) == kPsGeometric;
    const double width = pen.width * std::sqrt(std::abs(xf.determinant()));
    if (!std::isfinite(width) || (!geometric && !(width > 1))) return false;
    // Widened in device pixels, where the pen's width is measured, then taken back.
    QPainterPathStroker stroker;
    stroker.setWidth(std::clamp(width, 1.0, double{1 << 14}));
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    if (geometric) {
        switch (pen.style & kPsEndCapMask) {
        case kPsEndCapSquare: cap = Qt::SquareCap; break;
        case kPsEndCapFlat: cap = Qt::FlatCap; break;
        default: break;
        }
        switch (pen.style & kPsJoinMask) {
        case kPsJoinBevel: join = Qt::BevelJoin; break;
        case kPsJoinMiter: join = Qt::MiterJoin; break;
        default: break;
        }
    }
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(join);
    stroker.setMiterLimit(10);
    QPainterPath outline = stroker.createStroke(xf.map(path_));
    // The stroke's pieces overlap; merged into one outline they fill alike under either fill
    // mode. Merging takes time growing faster than the size, so huge paths stay as they are.
    constexpr int kMergeLimit = 4096;
    if (outline.elementCount() <= kMergeLimit) outline = outline.simplified();
    path_ = back.map(outline);
    figureOpen_ = false;
    OnWidenPath();
    return true;
}

bool DeviceContext::StrokePath() { return FinishPath(0); }
bool DeviceContext::FillPath() { return FinishPath(1); }
bool DeviceContext::StrokeAndFillPath() { return FinishPath(2); }

// ---- Device ----------------------------------------------------------------------------------

int DeviceContext::GetDeviceCaps(int index) const {
    switch (index) {
    case kCapTechnology: return kDtRasDisplay;
    case kCapHorzSize: return refdev::kMillimetresX;
    case kCapVertSize: return refdev::kMillimetresY;
    case kCapHorzRes: return refdev::kPixelsX;
    case kCapVertRes: return refdev::kPixelsY;
    case kCapBitsPixel: return 32;
    case kCapPlanes: return 1;
    case kCapNumColors: return -1;
    case kCapLogPixelsX:
    case kCapLogPixelsY: return refdev::kLogPixels;
    default: return 0;
    }
}

}  // namespace plat
