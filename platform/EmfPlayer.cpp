// Playing a metafile: checking the image and its records, the picture mapping, and the
// dispatch of each record to its family.
#include "platform/EmfPlayerInternal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace plat::detail {

bool Finite(const QTransform& m) {
    return std::isfinite(m.m11()) && std::isfinite(m.m12()) && std::isfinite(m.m21()) &&
           std::isfinite(m.m22()) && std::isfinite(m.dx()) && std::isfinite(m.dy());
}

bool Usable(const XForm& x) {
    for (float v : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}) {
        if (!std::isfinite(v)) return false;
    }
    double det = static_cast<double>(x.eM11) * x.eM22 - static_cast<double>(x.eM12) * x.eM21;
    return det != 0 && std::isfinite(det);
}

Stretch StretchOf(const QTransform& m) {
    const double a = m.m11(), b = m.m12(), c = m.m21(), d = m.m22();
    const double sum = a * a + b * b + c * c + d * d;
    const double det = std::abs(a * d - b * c);
    const double spread = std::sqrt(std::max(0.0, sum * sum - 4 * det * det));
    Stretch s;
    s.most = std::sqrt((sum + spread) / 2);
    s.least = s.most > 0 ? det / s.most : 0;
    return s;
}

QTransform ToQt(const XForm& x) { return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy); }

XForm ToXForm(const QTransform& m) {
    return XForm{static_cast<float>(m.m11()), static_cast<float>(m.m12()),
                 static_cast<float>(m.m21()), static_cast<float>(m.m22()),
                 static_cast<float>(m.dx()),  static_cast<float>(m.dy())};
}

// A rectangle from 64-bit corner values, or none when it does not fit 32-bit coordinates.
std::optional<Rect> MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    for (int64_t v : {left, top, right, bottom}) {
        if (v < lo || v > hi) return std::nullopt;
    }
    return Rect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
}

int32_t Clamp32(int64_t v, int32_t limit) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -int64_t{limit}, limit));
}

bool Player::SetUpMapping() {
    const EmfHeader& h = image_.header;
    // Pixels per millimetre of the recording device; the reference device when unknown.
    auto ratio = [](double pixels, double mm, double fallback) {
        double v = pixels / mm;
        return pixels > 0 && mm > 0 && std::isfinite(v) && v > 1e-3 && v < 1e5 ? v : fallback;
    };
    const double refX = static_cast<double>(refdev::kPixelsX) / refdev::kMillimetresX;
    const double refY = static_cast<double>(refdev::kPixelsY) / refdev::kMillimetresY;
    if (h.micrometres.cx > 0 && h.micrometres.cy > 0) {
        pixelsPerMmX_ = ratio(h.device.cx, h.micrometres.cx / 1000.0, refX);
        pixelsPerMmY_ = ratio(h.device.cy, h.micrometres.cy / 1000.0, refY);
    } else {
        pixelsPerMmX_ = ratio(h.device.cx, h.millimetres.cx, refX);
        pixelsPerMmY_ = ratio(h.device.cy, h.millimetres.cy, refY);
    }

    // The frame (HIMETRIC) in picture device units; the bounds when the frame is empty.
    double left = h.frame.left * pixelsPerMmX_ / 100.0;
    double top = h.frame.top * pixelsPerMmY_ / 100.0;
    double width = (static_cast<double>(h.frame.right) - h.frame.left) * pixelsPerMmX_ / 100.0;
    double height = (static_cast<double>(h.frame.bottom) - h.frame.top) * pixelsPerMmY_ / 100.0;
    if (!(width > 0) || !(height > 0)) {
        left = h.bounds.left;
        top = h.bounds.top;
        width = static_cast<double>(h.bounds.right) - h.bounds.left + 1;
        height = static_cast<double>(h.bounds.bottom) - h.bounds.top + 1;
    }
    if (!(width > 0) || !(height > 0)) return false;

    const double destWidth = static_cast<double>(dest_.right) - dest_.left;
    const double destHeight = static_cast<double>(dest_.bottom) - dest_.top;
    playback_ = QTransform::fromTranslate(-left, -top) *
                QTransform::fromScale(destWidth / width, destHeight / height) *
                QTransform::fromTranslate(dest_.left, dest_.top);
    return Finite(playback_);
}

void Player::ResetToDefaults() {
    // Pictures are recorded against a fresh context: their records assume its defaults, not
    // whatever the caller has selected, and no path bracket of the caller's.
    if (t_.InPath() || !t_.CurrentPath().isEmpty()) t_.AbortPath();
    DeviceContext fresh;
    for (GdiHandle h : {fresh.CurrentPenHandle(), fresh.CurrentBrushHandle(),
                        fresh.CurrentFontHandle()}) {
        if (h != t_.CurrentPenHandle() && h != t_.CurrentBrushHandle() &&
            h != t_.CurrentFontHandle()) {
            t_.SelectObject(h);
        }
    }
    if (t_.TextColor() != fresh.TextColor()) t_.SetTextColor(fresh.TextColor());
    if (t_.BkColor() != fresh.BkColor()) t_.SetBkColor(fresh.BkColor());
    if (t_.BkMode() != fresh.BkMode()) t_.SetBkMode(fresh.BkMode());
    if (t_.TextAlign() != fresh.TextAlign()) t_.SetTextAlign(fresh.TextAlign());
    if (t_.ROP2() != fresh.ROP2()) t_.SetROP2(fresh.ROP2());
    if (t_.PolyFillMode() != fresh.PolyFillMode()) t_.SetPolyFillMode(fresh.PolyFillMode());
    if (t_.ArcDirection() != fresh.ArcDirection()) t_.SetArcDirection(fresh.ArcDirection());
    if (!(t_.BrushOrg() == fresh.BrushOrg())) t_.SetBrushOrg(fresh.BrushOrg().x, fresh.BrushOrg().y);
}

bool Player::Run() {
    const std::vector<uint8_t>& bytes = image_.bytes;
    if (bytes.size() < 88 || !SetUpMapping()) return false;
    objects_.assign(image_.header.handles, 0);
    callerWorld_ = ToQt(t_.WorldTransform());
    callerToDevice_ = t_.LogicalToDevice();
    callerPage_ = {t_.MapMode(), t_.WindowOrg(), t_.ViewportOrg(), t_.WindowExt(), t_.ViewportExt()};
    if (t_.ClipRegion()) callerClip_ = CreateRegion(*t_.ClipRegion());

    callerPath_ = t_.SavePathState();
    callerLevel_ = t_.SaveDC();
    bool ok = false;
    try {
        ResetToDefaults();
        size_t pos = 0;
        while (bytes.size() - pos >= 8) {
            Record header(bytes.data() + pos, 8);
            const uint32_t type = header.U32(0);
            const uint32_t size = header.U32(4);
            if (size < 8 || size % 4 != 0 || size > bytes.size() - pos) break;
            if (type == emf::kEof) {
                ok = true;
                break;
            }
            if (pos > 0) Play(Record(bytes.data() + pos, size));
            pos += size;
        }
    } catch (const Malformed&) {
        ok = false;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    Finish();
    return ok;
}

void Player::Finish() {
    if (pageTaken_) {
        // Undone by hand before the restore: some readers of recorded pictures keep the
        // mapping or transform across a restore.
        t_.SetMapMode(callerPage_.mode);
        t_.SetWindowExt(callerPage_.windowExt.cx, callerPage_.windowExt.cy);
        t_.SetViewportExt(callerPage_.viewportExt.cx, callerPage_.viewportExt.cy);
        t_.SetWindowOrg(callerPage_.windowOrg.x, callerPage_.windowOrg.y);
        t_.SetViewportOrg(callerPage_.viewportOrg.x, callerPage_.viewportOrg.y);
        t_.SetWorldTransform(ToXForm(callerWorld_));
        pageTaken_ = false;
    }
    // Relative levels only: that is the form a recording target can write as a record.
    t_.RestoreDC(callerLevel_ - 1 - t_.SaveDepth());
    // A path the picture left open (or built and never used) would swallow or join whatever
    // the caller draws next.
    t_.RestorePathState(callerPath_);
    // Only now, with the caller's objects selected again, are the picture's objects free.
    for (GdiHandle h : objects_) {
        if (h) DeleteObject(h);
    }
    objects_.clear();
    if (tamedPen_) DeleteObject(tamedPen_);
    tamedPen_ = 0;
    if (callerClip_) DeleteObject(callerClip_);
    callerClip_ = 0;
}

// ---- Mapping ---------------------------------------------------------------------------------

QTransform Player::PageTransform() const {
    const PageMapping& p = st_.page;
    double sx = 1, sy = 1;
    if (p.mapMode != kMmText) {
        sx = p.viewportExt.width() / p.windowExt.width();
        sy = p.viewportExt.height() / p.windowExt.height();
        if (p.mapMode == kMmIsotropic) {
            double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    }
    return QTransform::fromTranslate(-p.windowOrg.x(), -p.windowOrg.y()) *
           QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(p.viewportOrg.x(), p.viewportOrg.y());
}

void Player::FixedMapping(double millimetresPerUnit, bool yUp) {
    st_.page.windowExt = QSizeF(1, 1);
    st_.page.viewportExt = QSizeF(millimetresPerUnit * pixelsPerMmX_,
                                  (yUp ? -1 : 1) * millimetresPerUnit * pixelsPerMmY_);
}

namespace {

// Window and viewport extents (one axis) whose ratio is `scale` as closely as whole numbers
// allow; the rest of the scale stays with the world transform. The window extent carries the
// scale, as in the editors' fine scale.
std::pair<int32_t, int32_t> Extents(double scale) {
    constexpr double kViewport = 1 << 16;
    const double window = std::clamp(kViewport / std::abs(scale), 1.0, static_cast<double>(1 << 30));
    return {static_cast<int32_t>(std::lround(window)),
            static_cast<int32_t>(scale < 0 ? -kViewport : kViewport)};
}

}  // namespace

QTransform Player::TakePageScale(const QTransform& total) {
    // Each device axis's stretch is the length of the column that makes it: for a picture
    // turned and then scaled (evenly or not) the world transform keeps only the turn, so pens
    // come out as wide in readers that take their width from the page mapping alone. Where a
    // picture stretches unevenly before it turns, the rest is a shear that such readers cannot
    // follow; no single width is right there, and our own player draws the full transform.
    const double sx = std::copysign(std::hypot(total.m11(), total.m21()), total.m11());
    const double sy = std::copysign(std::hypot(total.m12(), total.m22()), total.m22());
    const auto [windowX, viewportX] = Extents(sx);
    const auto [windowY, viewportY] = Extents(sy);
    const bool fresh = pageStale_ || t_.MapMode() != kMmAnisotropic;
    pageStale_ = false;
    if (fresh) t_.SetMapMode(kMmAnisotropic);
    if (fresh || !(t_.WindowOrg() == Point{})) t_.SetWindowOrg(0, 0);
    if (fresh || !(t_.ViewportOrg() == Point{})) t_.SetViewportOrg(0, 0);
    if (fresh || !(t_.WindowExt() == Size{windowX, windowY})) t_.SetWindowExt(windowX, windowY);
    if (fresh || !(t_.ViewportExt() == Size{viewportX, viewportY}))
        t_.SetViewportExt(viewportX, viewportY);
    pageTaken_ = true;
    return QTransform::fromScale(static_cast<double>(viewportX) / windowX,
                                 static_cast<double>(viewportY) / windowY);
}

bool Player::Apply(const QTransform& pictureToDevice) {
    QTransform total;
    if (t_.ScalesByPageMapping()) {
        // Into a recording: the scale goes into the page mapping, the world transform keeps
        // the rest, so that other readers draw every pen as wide as we do.
        const QTransform toDevice = pictureToDevice * playback_ * callerToDevice_;
        if (!Finite(toDevice)) return false;
        total = toDevice * TakePageScale(toDevice).inverted();
    } else {
        total = pictureToDevice * playback_ * callerWorld_;
    }
    if (!Finite(total)) return false;
    const XForm xf = ToXForm(total);
    if (!Usable(xf)) return false;
    if (!lastSet_ || !(*lastSet_ == xf)) {
        if (!t_.SetWorldTransform(xf)) return false;
        lastSet_ = xf;
    }
    TamePen();
    return true;
}

// ---- Dispatch --------------------------------------------------------------------------------

void Player::Play(const Record& r) {
    switch (r.Type()) {
    // Drawing.
    case emf::kPolyBezier:
    case emf::kPolygon:
    case emf::kPolyline:
    case emf::kPolyBezierTo:
    case emf::kPolylineTo: PolyRecord(r, false); break;
    case emf::kPolyBezier16:
    case emf::kPolygon16:
    case emf::kPolyline16:
    case emf::kPolyBezierTo16:
    case emf::kPolylineTo16: PolyRecord(r, true); break;
    case emf::kPolyPolyline:
    case emf::kPolyPolygon: PolyPolyRecord(r, false); break;
    case emf::kPolyPolyline16:
    case emf::kPolyPolygon16: PolyPolyRecord(r, true); break;
    case emf::kPolyDraw: PolyDrawRecord(r, false); break;
    case emf::kPolyDraw16: PolyDrawRecord(r, true); break;
    case emf::kRectangle:
    case emf::kEllipse: {
        Rect b = r.RectAt(8);
        if (!ToLogical()) break;
        if (r.Type() == emf::kRectangle) {
            t_.Rectangle(b.left, b.top, b.right, b.bottom);
        } else {
            t_.Ellipse(b.left, b.top, b.right, b.bottom);
        }
        break;
    }
    case emf::kRoundRect: {
        Rect b = r.RectAt(8);
        Point corner = r.PointAt(24);
        if (ToLogical()) t_.RoundRect(b.left, b.top, b.right, b.bottom, corner.x, corner.y);
        break;
    }
    case emf::kArc:
    case emf::kArcTo:
    case emf::kPie:
    case emf::kChord: {
        Rect b = r.RectAt(8);
        Point s = r.PointAt(24), e = r.PointAt(32);
        if (!ToLogical()) break;
        switch (r.Type()) {
        case emf::kArc: t_.Arc(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y); break;
        case emf::kArcTo: t_.ArcTo(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y); break;
        case emf::kPie: t_.Pie(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y); break;
        default: t_.Chord(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y); break;
        }
        break;
    }
    case emf::kAngleArc: AngleArcRecord(r); break;
    case emf::kLineTo: {
        Point p = r.PointAt(8);
        if (ToLogical()) t_.LineTo(p.x, p.y);
        break;
    }
    case emf::kMoveToEx: {
        // In the picture's logical units like every drawing record: a recording target then
        // writes the move under the mapping the lines that follow it are drawn with.
        Point p = r.PointAt(8);
        ToLogical();
        t_.MoveTo(p.x, p.y);
        break;
    }
    case emf::kSetPixelV: {
        Point p = r.PointAt(8);
        ColorRef c = r.U32(16) & 0xFFFFFF;
        if (ToLogical()) t_.SetPixel(p.x, p.y, c);
        break;
    }
    case emf::kExtTextOutW: TextRecord(r, true); break;
    case emf::kExtTextOutA: TextRecord(r, false); break;
    case emf::kBitBlt: BitBltRecord(r, false); break;
    case emf::kStretchBlt: BitBltRecord(r, true); break;
    case emf::kStretchDiBits: StretchDibRecord(r); break;
    case emf::kSetDiBitsToDevice: DibToDeviceRecord(r); break;
    case emf::kFillRgn:
    case emf::kPaintRgn:
    case emf::kInvertRgn: RegionPaintRecord(r); break;
    case emf::kGradientFill: GradientFillRecord(r); break;

    // Paths: the figures go in through the drawing records above.
    case emf::kBeginPath:
        if (ToLogical()) t_.BeginPath();
        break;
    case emf::kEndPath: t_.EndPath(); break;
    case emf::kAbortPath: t_.AbortPath(); break;
    case emf::kCloseFigure: t_.CloseFigure(); break;
    case emf::kFlattenPath: t_.FlattenPath(); break;
    case emf::kWidenPath:
        if (ToLogical()) t_.WidenPath();
        break;
    case emf::kFillPath:
        if (ToLogical()) t_.FillPath();
        break;
    case emf::kStrokePath:
        if (ToLogical()) t_.StrokePath();
        break;
    case emf::kStrokeAndFillPath:
        if (ToLogical()) t_.StrokeAndFillPath();
        break;
    case emf::kSelectClipPath: {
        int mode = static_cast<int>(r.U32(8));
        if (mode >= kRgnAnd && mode <= kRgnCopy && ToLogical()) SelectPathClip(mode);
        break;
    }

    // Objects.
    case emf::kCreatePen: CreatePenRecord(r); break;
    case emf::kExtCreatePen: ExtCreatePenRecord(r); break;
    case emf::kCreateBrushIndirect: CreateBrushRecord(r); break;
    case emf::kCreateDibPatternBrushPt:
    case emf::kCreateMonoBrush: CreatePatternBrushRecord(r); break;
    case emf::kExtCreateFontIndirectW: CreateFontRecord(r); break;
    case emf::kSelectObject: SelectFromTable(r.U32(8)); break;
    case emf::kDeleteObject: DeleteFromTable(r.U32(8)); break;

    // State.
    case emf::kSetTextColor: t_.SetTextColor(r.U32(8) & 0xFFFFFF); break;
    case emf::kSetBkColor: t_.SetBkColor(r.U32(8) & 0xFFFFFF); break;
    case emf::kSetBkMode: {
        int mode = static_cast<int>(r.U32(8));
        if (mode == kTransparent || mode == kOpaque) t_.SetBkMode(mode);
        break;
    }
    case emf::kSetTextAlign:
        t_.SetTextAlign(r.U32(8) & (kTaUpdateCP | kTaHorzMask | kTaVertMask));
        break;
    case emf::kSetRop2: {
        int rop = static_cast<int>(r.U32(8));
        if (rop >= kR2Black && rop <= kR2White) t_.SetROP2(rop);
        break;
    }
    case emf::kSetPolyFillMode: {
        int mode = static_cast<int>(r.U32(8));
        if (mode == kAlternate || mode == kWinding) t_.SetPolyFillMode(mode);
        break;
    }
    case emf::kSetArcDirection: {
        int dir = static_cast<int>(r.U32(8));
        if (dir == kCounterClockwise || dir == kClockwise) t_.SetArcDirection(dir);
        break;
    }
    case emf::kSetBrushOrgEx: {
        // Picture device units, like the target's origin in its own device pixels.
        const Point o = r.PointAt(8);
        if (!ToPictureDevice()) break;
        const QPointF d = t_.LogicalToDevice().map(QPointF(o.x, o.y));
        if (!std::isfinite(d.x()) || !std::isfinite(d.y())) break;
        t_.SetBrushOrg(static_cast<int32_t>(std::lround(std::clamp(d.x(), -kRegionLimit, kRegionLimit))),
                       static_cast<int32_t>(std::lround(std::clamp(d.y(), -kRegionLimit, kRegionLimit))));
        break;
    }
    case emf::kSaveDc: SaveLevel(); break;
    case emf::kRestoreDc: RestoreLevel(r.I32(8)); break;

    // Clipping.
    case emf::kExtSelectClipRgn: SelectRegionClip(r); break;
    case emf::kIntersectClipRect:
    case emf::kExcludeClipRect: {
        Rect c = r.RectAt(8);
        ClipRect(Rect{std::min(c.left, c.right), std::min(c.top, c.bottom),
                      std::max(c.left, c.right), std::max(c.top, c.bottom)},
                 r.Type() == emf::kIntersectClipRect ? kRgnAnd : kRgnDiff);
        break;
    }
    case emf::kOffsetClipRgn: {
        Point d = r.PointAt(8);
        OffsetClip(d.x, d.y);
        break;
    }

    // The picture's own coordinate spaces, kept here and folded into the target's transform.
    case emf::kSetMapMode: {
        int mode = static_cast<int>(r.U32(8));
        if (mode < kMmText || mode > kMmAnisotropic) break;
        st_.page.mapMode = mode;
        switch (mode) {
        case kMmText:
            st_.page.windowExt = st_.page.viewportExt = QSizeF(1, 1);
            break;
        case kMmLoMetric: FixedMapping(0.1, true); break;
        case kMmHiMetric: FixedMapping(0.01, true); break;
        case kMmLoEnglish: FixedMapping(0.254, true); break;
        case kMmHiEnglish: FixedMapping(0.0254, true); break;
        case kMmTwips: FixedMapping(25.4 / 1440, true); break;
        case kMmIsotropic: FixedMapping(0.1, true); break;  // starts as low metric
        default: break;  // anisotropic keeps the extents it has
        }
        break;
    }
    case emf::kSetWindowExtEx:
    case emf::kSetViewportExtEx: {
        int32_t cx = r.I32(8), cy = r.I32(12);
        if (cx == 0 || cy == 0) break;
        if (st_.page.mapMode != kMmIsotropic && st_.page.mapMode != kMmAnisotropic) break;
        (r.Type() == emf::kSetWindowExtEx ? st_.page.windowExt : st_.page.viewportExt) =
            QSizeF(cx, cy);
        break;
    }
    case emf::kSetWindowOrgEx: st_.page.windowOrg = QPointF(r.I32(8), r.I32(12)); break;
    case emf::kSetViewportOrgEx: st_.page.viewportOrg = QPointF(r.I32(8), r.I32(12)); break;
    case emf::kScaleWindowExtEx:
    case emf::kScaleViewportExtEx: {
        int32_t xNum = r.I32(8), xDenom = r.I32(12), yNum = r.I32(16), yDenom = r.I32(20);
        if (xNum == 0 || xDenom == 0 || yNum == 0 || yDenom == 0) break;
        if (st_.page.mapMode != kMmIsotropic && st_.page.mapMode != kMmAnisotropic) break;
        QSizeF& ext =
            r.Type() == emf::kScaleWindowExtEx ? st_.page.windowExt : st_.page.viewportExt;
        QSizeF scaled(ext.width() * xNum / xDenom, ext.height() * yNum / yDenom);
        if (scaled.width() != 0 && scaled.height() != 0 && std::isfinite(scaled.width()) &&
            std::isfinite(scaled.height())) {
            ext = scaled;
        }
        break;
    }
    case emf::kSetWorldTransform: {
        XForm xf = r.XFormAt(8);
        if (Usable(xf)) st_.world = ToQt(xf);
        break;
    }
    case emf::kModifyWorldTransform: {
        XForm xf = r.XFormAt(8);
        int mode = static_cast<int>(r.U32(32));
        if (mode == kMwtIdentity) {
            st_.world = QTransform();
        } else if ((mode == kMwtLeftMultiply || mode == kMwtRightMultiply || mode == kMwtSet) &&
                   Usable(xf)) {
            QTransform m = ToQt(xf);
            QTransform next = mode == kMwtLeftMultiply    ? m * st_.world
                              : mode == kMwtRightMultiply ? st_.world * m
                                                          : m;
            if (Finite(next) && next.determinant() != 0) st_.world = next;
        }
        break;
    }

    default:
        break;  // comments, palettes, colour management, unknown records: nothing to draw
    }
}

}  // namespace plat::detail

namespace plat {

bool PlayEnhMetaFile(DeviceContext& target, const EmfImage& image, const Rect& dest) {
    target.BeginPicture();
    const bool ok = detail::Player(target, image, dest).Run();
    target.EndPicture();
    return ok;
}

bool PlayEnhMetaFile(DeviceContext& target, MetaHandle picture, const Rect& dest) {
    EmfImageRef image = LookupEnhMetaFile(picture);
    if (!image) return false;
    if (const std::optional<bool> drawn = target.DrawPicture(image, dest)) return *drawn;
    return PlayEnhMetaFile(target, *image, dest);
}

}  // namespace plat
