// Metafile playback of drawing records: lines, curves, figures and region fills.
#include "platform/EmfPlayerInternal.h"

#include <algorithm>
#include <cmath>

namespace plat::detail {

// ---- Drawing records -------------------------------------------------------------------------

void Player::PolyRecord(const Record& r, bool small) {
    // The points are read before the mapping is applied, so a record whose count overruns its
    // bytes throws Malformed even when the mapping is degenerate. A type outside the ten listed
    // draws nothing.
    const uint32_t type = r.Type();
    std::vector<Point> points = r.Points(28, r.U32(24), small);
    if (!ToLogical()) return;
    switch (type) {
    case emf::kPolyBezier:
    case emf::kPolyBezier16: t_.PolyBezier(points); break;
    case emf::kPolygon:
    case emf::kPolygon16: t_.Polygon(points); break;
    case emf::kPolyline:
    case emf::kPolyline16: t_.Polyline(points); break;
    case emf::kPolyBezierTo:
    case emf::kPolyBezierTo16: t_.PolyBezierTo(points); break;
    case emf::kPolylineTo:
    case emf::kPolylineTo16: t_.PolylineTo(points); break;
    }
}

// The record holds polys counts of 4 bytes each, then total points. The counts are summed and
// checked against total before the points are read.
void Player::PolyPolyRecord(const Record& r, bool small) {
    const uint32_t polys = r.U32(24);
    const uint32_t total = r.U32(28);
    // Bounds the count by the record's own size before the counts vector is allocated.
    if (polys > r.Size() / 4) throw Malformed{};
    r.Need(32, uint64_t{polys} * 4);
    std::vector<int32_t> counts(polys);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        uint32_t c = r.U32(32 + uint64_t{i} * 4);
        sum += c;
        // The running sum may never pass total. For example, counts 3 and 4 with total 6 throw at
        // the second count.
        if (sum > total) throw Malformed{};
        counts[i] = static_cast<int32_t>(c);
    }
    std::vector<Point> points = r.Points(32 + uint64_t{polys} * 4, total, small);
    // Points beyond the counted ones are dropped, so the spans below never run past the vector.
    points.resize(sum);
    if (!ToLogical()) return;
    if (r.Type() == emf::kPolyPolygon || r.Type() == emf::kPolyPolygon16) {
        t_.PolyPolygon(points, counts);
        return;
    }
    size_t at = 0;
    for (int32_t c : counts) {
        t_.Polyline(std::span<const Point>(points).subspan(at, c));
        at += c;
    }
}

// Each point has a type byte, and all type bytes follow the points. The low bit asks for the
// figure to be closed after that point.
void Player::PolyDrawRecord(const Record& r, bool small) {
    constexpr uint8_t kCloseFigure = 1, kLineTo = 2, kBezierTo = 4, kMoveTo = 6;
    const uint32_t count = r.U32(24);
    std::vector<Point> points = r.Points(28, count, small);
    const uint64_t typesAt = 28 + uint64_t{count} * (small ? 4 : 8);
    r.Need(typesAt, count);
    if (!ToLogical()) return;
    // A close before any move-to returns to the position the target already had.
    Point figureStart = t_.CurrentPosition();
    for (uint32_t i = 0; i < count;) {
        const uint8_t kind = r.U8(typesAt + i);
        const bool close = kind & kCloseFigure;
        const uint8_t op = kind & ~kCloseFigure;
        if (op == kMoveTo) {
            t_.MoveTo(points[i].x, points[i].y);
            figureStart = points[i];
            ++i;
        } else if (op == kLineTo) {
            t_.LineTo(points[i].x, points[i].y);
            ++i;
        } else if (op == kBezierTo && count - i >= 3) {
            t_.PolyBezierTo(std::span<const Point>(points).subspan(i, 3));
            i += 3;
        } else {
            return;  // a broken sequence ends the figure set, as a failed call would
        }
        if (close) {
            // Inside a path bracket the figure is closed as a path figure. Outside one, the same
            // close is drawn as a line back to the last move-to point.
            if (t_.InPath()) {
                t_.CloseFigure();
            } else {
                t_.LineTo(figureStart.x, figureStart.y);
            }
        }
    }
}

// Turns the centre, radius, start and sweep into an ArcTo box with two radial points. Angles are
// in degrees, counted from the positive x axis.
void Player::AngleArcRecord(const Record& r) {
    const Point centre = r.PointAt(8);
    const uint32_t radius = r.U32(16);
    const double start = r.F32(20), sweep = r.F32(24);
    // The radius must fit an int32, so that the box corners computed in 64 bits stay meaningful.
    if (radius > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
        !std::isfinite(start) || !std::isfinite(sweep) || !ToLogical()) {
        return;
    }
    auto box = MakeRect(int64_t{centre.x} - radius, int64_t{centre.y} - radius,
                        int64_t{centre.x} + radius, int64_t{centre.y} + radius);
    if (!box) return;
    constexpr double kPi = 3.14159265358979323846;
    // fmod keeps the start within ±360 degrees, and the sweep is clamped to one full turn.
    const double a0 = std::fmod(start, 360.0) * kPi / 180.0;
    const double a1 = a0 + std::clamp(sweep, -360.0, 360.0) * kPi / 180.0;
    // Radial points well outside the circle keep the angles exact after rounding.
    const double reach = std::max<double>(radius, 1) * 4;
    // The y term is subtracted. With radius 10 the reach is 40, so angle 90 gives the point (cx,
    // cy−40).
    auto radial = [&](double a) {
        return Point{static_cast<int32_t>(std::lround(
                         std::clamp(centre.x + reach * std::cos(a), -2e9, 2e9))),
                     static_cast<int32_t>(std::lround(
                         std::clamp(centre.y - reach * std::sin(a), -2e9, 2e9)))};
    };
    Point p0 = radial(a0), p1 = radial(a1);
    // The target's arc direction is saved and put back, so that the record's sweep sign does not
    // leak into later arcs.
    const int direction = t_.ArcDirection();
    t_.SetArcDirection(sweep >= 0 ? kCounterClockwise : kClockwise);
    t_.ArcTo(box->left, box->top, box->right, box->bottom, p0.x, p0.y, p1.x, p1.y);
    t_.SetArcDirection(direction);
}

// A stretch factor of 2 with a pen width of 5000 gives 10000 device pixels, which is over 8192.
// The pen is then redrawn 4096 wide.
void Player::TamePen() {
    // A pen wider than any page only comes from a damaged picture, and stroking with one
    // takes the rasteriser minutes: draw with a copy no wider than that instead.
    const LogPen& pen = t_.Pen();
    if (pen.width <= 1) return;
    const double most = StretchOf(t_.LogicalToDevice()).most;
    if (!(most * pen.width > kMaxPenPixels)) return;
    LogPen tamed = pen;
    tamed.width = std::max(1, static_cast<int32_t>(kMaxPenPixels / most));
    // Only the latest narrowed pen is kept. The one before it is deleted before the new one is
    // made and selected.
    if (tamedPen_) DeleteObject(tamedPen_);
    tamedPen_ = CreatePenIndirect(tamed);
    t_.SelectObject(tamedPen_);
}

// FillRgn carries a brush index ahead of its region data. PaintRgn uses the target's current
// brush, and InvertRgn uses no brush.
void Player::RegionPaintRecord(const Record& r) {
    const uint32_t type = r.Type();
    const uint32_t dataSize = r.U32(24);
    uint32_t brushIndex = 0;
    uint64_t dataAt = 28;
    if (type == emf::kFillRgn) {
        brushIndex = r.U32(28);
        dataAt = 32;
    }
    // The region is read before the brush is looked up, so damaged region data stops the playback
    // even when the brush is unusable.
    std::vector<Rect> rects = RegionRects(r, dataAt, dataSize);
    GdiHandle brush = 0;
    if (type == emf::kFillRgn) {
        if (brushIndex & emf::kStockObjectFlag) {
            uint32_t stock = brushIndex & ~emf::kStockObjectFlag;
            if (stock <= static_cast<uint32_t>(kStockLast)) {
                brush = GetStockObject(static_cast<int>(stock));
            }
        } else if (GdiHandle* slot = Slot(brushIndex)) {
            brush = *slot;
        }
        // An empty slot, a stock index out of range, or an object that is not a brush skips the
        // record.
        if (!brush || KindOf(brush) != ObjectKind::Brush) return;
    } else if (type == emf::kPaintRgn) {
        brush = t_.CurrentBrushHandle();
    }
    // Region rectangles are in picture device units.
    if (!ToPictureDevice()) return;
    for (const Rect& rc : rects) {
        if (type == emf::kInvertRgn) {
            t_.InvertRect(rc);
        } else {
            t_.FillRect(rc, brush);
        }
    }
}

}  // namespace plat::detail
