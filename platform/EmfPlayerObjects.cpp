// Metafile playback of state and object records: the object table, pens, brushes and fonts,
// save levels, and clip regions.
#include "platform/EmfPlayerInternal.h"
#include "platform/FontEngine.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace plat::detail {

// ---- Regions ---------------------------------------------------------------------------------

// The rectangles of a region-data block at `at` (`size` bytes), in picture device units.
std::vector<Rect> RegionRects(const Record& r, uint64_t at, uint64_t size) {
    r.Need(at, size);
    if (size < 32) throw Malformed{};
    const uint32_t headerSize = r.U32(at);
    const uint32_t count = r.U32(at + 8);
    if (headerSize < 32 || headerSize > size) throw Malformed{};
    if (count > (size - headerSize) / 16) throw Malformed{};
    std::vector<Rect> rects(count);
    for (uint32_t i = 0; i < count; ++i) rects[i] = r.RectAt(at + headerSize + uint64_t{i} * 16);
    return rects;
}

namespace {

double ClampCoord(double v) { return std::clamp(v, -kRegionLimit, kRegionLimit); }

QRegion MapRect(const Rect& rc, const QTransform& m) {
    if (rc.IsEmpty()) return {};
    if (m.m12() == 0 && m.m21() == 0) {
        double x1 = ClampCoord(rc.left * m.m11() + m.dx());
        double x2 = ClampCoord(rc.right * m.m11() + m.dx());
        double y1 = ClampCoord(rc.top * m.m22() + m.dy());
        double y2 = ClampCoord(rc.bottom * m.m22() + m.dy());
        int l = static_cast<int>(std::lround(std::min(x1, x2)));
        int r = static_cast<int>(std::lround(std::max(x1, x2)));
        int t = static_cast<int>(std::lround(std::min(y1, y2)));
        int b = static_cast<int>(std::lround(std::max(y1, y2)));
        if (r <= l || b <= t) return {};
        return QRegion(l, t, r - l, b - t);
    }
    // A turned rectangle: scan-converted here, one band per pixel row, because the polygon
    // constructor of QRegion takes quadratic time in the number of rows. Rows beyond any
    // device's reach are left out.
    QPointF corners[4];
    int i = 0;
    for (QPointF p : {QPointF(rc.left, rc.top), QPointF(rc.right, rc.top),
                      QPointF(rc.right, rc.bottom), QPointF(rc.left, rc.bottom)}) {
        QPointF q = m.map(p);
        if (!std::isfinite(q.x()) || !std::isfinite(q.y())) return {};
        corners[i++] = q;
    }
    double top = corners[0].y(), bottom = top;
    for (const QPointF& c : corners) {
        top = std::min(top, c.y());
        bottom = std::max(bottom, c.y());
    }
    auto pixel = [](double v) {
        return static_cast<int>(std::ceil(std::clamp(v, -kPolygonReach, kPolygonReach) - 0.5));
    };
    const int firstRow = pixel(top);
    const int endRow = pixel(bottom);
    std::vector<QRect> rows;
    for (int y = firstRow; y < endRow; ++y) {
        // The pixels whose centres lie inside: where this row's centre line crosses the edges.
        const double yc = y + 0.5;
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (int e = 0; e < 4; ++e) {
            const QPointF& p = corners[e];
            const QPointF& q = corners[(e + 1) % 4];
            if ((p.y() <= yc && yc < q.y()) || (q.y() <= yc && yc < p.y())) {
                double x = p.x() + (yc - p.y()) * (q.x() - p.x()) / (q.y() - p.y());
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        if (!(lo < hi)) continue;
        const int l = pixel(lo);
        const int r = pixel(hi);
        if (r <= l) continue;
        if (!rows.empty() && rows.back().left() == l && rows.back().right() == r - 1 &&
            rows.back().bottom() == y - 1) {
            rows.back().setBottom(y);  // same span as the row above: one taller band
        } else {
            rows.emplace_back(l, y, r - l, 1);
        }
    }
    QRegion region;
    region.setRects(rows.data(), static_cast<int>(rows.size()));
    return region;
}

// Unites pairwise so that many rectangles cost n log n, not n squared.
QRegion UniteAll(const std::vector<Rect>& rects, size_t lo, size_t hi, const QTransform& m) {
    if (hi - lo == 0) return {};
    if (hi - lo == 1) return MapRect(rects[lo], m);
    size_t mid = lo + (hi - lo) / 2;
    return UniteAll(rects, lo, mid, m).united(UniteAll(rects, mid, hi, m));
}

}  // namespace

// ---- Objects ---------------------------------------------------------------------------------

GdiHandle* Player::Slot(uint32_t index) {
    if (index == 0 || index >= objects_.size()) return nullptr;
    return &objects_[index];
}

void Player::Store(uint32_t index, GdiHandle handle) {
    GdiHandle* slot = Slot(index);
    if (!slot) {
        DeleteObject(handle);
        return;
    }
    if (*slot) DeleteObject(*slot);
    *slot = handle;
}

void Player::SelectFromTable(uint32_t index) {
    if (index & emf::kStockObjectFlag) {
        uint32_t stock = index & ~emf::kStockObjectFlag;
        if (stock > static_cast<uint32_t>(kStockLast)) return;
        if (GdiHandle h = GetStockObject(static_cast<int>(stock))) t_.SelectObject(h);
        return;
    }
    GdiHandle* slot = Slot(index);
    if (!slot || !*slot) return;
    // A recording writes an object where it is first selected, and readers size pens and fonts
    // once, by the mapping in force there: let that be the picture's mapping of this moment.
    if (t_.ScalesByPageMapping()) ToLogical();
    t_.SelectObject(*slot);
}

void Player::DeleteFromTable(uint32_t index) {
    GdiHandle* slot = Slot(index);
    if (!slot || !*slot) return;
    // Still selected: the context keeps its own reference until something replaces it.
    DeleteObject(*slot);
    *slot = 0;
}

void Player::CreatePenRecord(const Record& r) {
    LogPen pen;
    pen.style = r.U32(12);
    if ((pen.style & kPsStyleMask) > kPsInsideFrame) pen.style = kPsSolid;
    pen.width = std::clamp(r.I32(16), 0, kMaxPenWidth);
    pen.color = r.U32(24) & 0xFFFFFF;
    Store(r.U32(8), CreatePenIndirect(pen));
}

void Player::ExtCreatePenRecord(const Record& r) {
    uint32_t style = r.U32(28);
    const int32_t width = std::clamp(r.I32(32), 0, kMaxPenWidth);
    LogBrush brush{r.U32(36), r.U32(40) & 0xFFFFFF, r.U32(44)};
    const uint32_t entries = r.U32(48);
    if (entries > (r.Size() - 52) / 4) throw Malformed{};
    std::vector<uint32_t> dashes;
    if ((style & kPsStyleMask) == kPsUserStyle) {
        // More entries than a pen may have, or a pattern of nothing, draws solid.
        uint64_t total = 0;
        for (uint32_t i = 0; i < entries && i < 16; ++i) {
            dashes.push_back(std::min<uint32_t>(r.U32(52 + uint64_t{i} * 4), kMaxPenWidth));
            total += dashes.back();
        }
        if (entries > 16 || total == 0) {
            dashes.clear();
            style = (style & ~kPsStyleMask) | kPsSolid;
        }
    } else if ((style & kPsStyleMask) > kPsAlternate) {
        style = (style & ~kPsStyleMask) | kPsSolid;
    }
    if (brush.style == kBsNull) {
        style = (style & ~kPsStyleMask) | kPsNull;
    } else if (brush.style == kBsPattern || brush.style == kBsDibPattern ||
               brush.style == kBsDibPatternPt) {
        // The tile follows the pen, bounded like any bitmap. A DIB pattern's colour field
        // says what its colour table holds; a monochrome one is coloured by the context.
        // A tile that cannot be decoded leaves a solid black pen, as for pattern brushes.
        const bool mono = brush.style == kBsPattern;
        const uint32_t usage = mono ? 0 : brush.color & 0xFFFF;
        auto dib = DecodeDib(r, r.U32(12), r.U32(16), r.U32(20), r.U32(24), usage, mono);
        brush = LogBrush{mono ? kBsPattern : kBsDibPattern, 0, 0};
        if (dib) {
            brush.pattern = std::make_shared<const QImage>(std::move(dib->image));
        } else {
            brush.style = kBsSolid;
        }
    } else if (brush.style != kBsSolid && brush.style != kBsHatched) {
        brush.style = kBsSolid;  // other brush kinds draw in their colour
    }
    if (brush.style == kBsHatched && brush.hatch > kHsDiagCross) brush.style = kBsSolid;
    Store(r.U32(8), ExtCreatePen(style, width, brush, dashes));
}

void Player::CreateBrushRecord(const Record& r) {
    LogBrush brush{r.U32(12), r.U32(16) & 0xFFFFFF, r.U32(20)};
    if (brush.style == kBsHatched && brush.hatch > kHsDiagCross) brush.style = kBsSolid;
    if (brush.style != kBsNull && brush.style != kBsHatched) brush.style = kBsSolid;
    if (brush.style != kBsHatched) brush.hatch = 0;
    Store(r.U32(8), CreateBrushIndirect(brush));
}

void Player::CreatePatternBrushRecord(const Record& r) {
    // The tile, bounded like any bitmap, repeats from the brush origin. A monochrome brush
    // keeps only its bits: the text and background colours in force paint them.
    const uint32_t index = r.U32(8);
    const uint32_t usage = r.U32(12);
    const bool mono = r.Type() == emf::kCreateMonoBrush;
    auto dib = DecodeDib(r, r.U32(16), r.U32(20), r.U32(24), r.U32(28), usage, mono);
    if (!dib) {
        Store(index, CreateSolidBrush(0));
        return;
    }
    Store(index, mono ? CreateMonoPatternBrush(dib->image) : CreateDibPatternBrush(dib->image));
}

void Player::GradientFillRecord(const Record& r) {
    const uint32_t count = r.U32(24);  // vertices
    const uint32_t elements = r.U32(28);
    const uint32_t mode = r.U32(32);
    if (mode != kGradientFillRectH && mode != kGradientFillRectV && mode != kGradientFillTriangle)
        return;
    constexpr uint64_t kVerticesAt = 36, kVertexSize = 16;
    if (count > r.Size() / kVertexSize) throw Malformed{};
    r.Need(kVerticesAt, uint64_t{count} * kVertexSize);
    const uint64_t corners = mode == kGradientFillTriangle ? 3 : 2;
    const uint64_t meshAt = kVerticesAt + uint64_t{count} * kVertexSize;
    if (elements > r.Size() / (corners * 4)) throw Malformed{};
    r.Need(meshAt, uint64_t{elements} * corners * 4);
    std::vector<TriVertex> vertices(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = kVerticesAt + uint64_t{i} * kVertexSize;
        vertices[i] = TriVertex{r.I32(at), r.I32(at + 4), r.U16(at + 8), r.U16(at + 10),
                                r.U16(at + 12), r.U16(at + 14)};
    }
    std::vector<uint32_t> mesh(elements * corners);
    for (uint64_t i = 0; i < mesh.size(); ++i) mesh[i] = r.U32(meshAt + i * 4);
    if (ToLogical()) t_.GradientFill(vertices, mesh, mode);
}

void Player::CreateFontRecord(const Record& r) {
    r.Need(12, 92);  // the logical font; the extended tail is optional and unused
    LogFont font;
    font.height = Clamp32(r.I32(12), kMaxFontSize);
    font.width = Clamp32(r.I32(16), kMaxFontSize);
    font.escapement = r.I32(20) % 3600;
    font.orientation = r.I32(24) % 3600;
    font.weight = std::clamp(r.I32(28), 0, 1000);
    font.italic = r.U8(32) != 0;
    font.underline = r.U8(33) != 0;
    font.strikeOut = r.U8(34) != 0;
    font.charSet = r.U8(35);
    font.outPrecision = r.U8(36);
    font.clipPrecision = r.U8(37);
    font.quality = r.U8(38);
    font.pitchAndFamily = r.U8(39);
    std::u16string face;
    for (int i = 0; i < 32; ++i) {
        char16_t c = r.U16(40 + uint64_t(i) * 2);
        if (c == 0) break;
        face.push_back(c);
    }
    font.faceName = UnicodeToAnsi(QString::fromStdU16String(face));
    Store(r.U32(8), CreateFontIndirect(font));
}

// ---- Save levels and clipping ----------------------------------------------------------------

void Player::SaveLevel() {
    if (static_cast<int>(saved_.size()) >= kMaxSaveDepth) {
        ++ignoredSaves_;
        return;
    }
    t_.SaveDC();
    saved_.push_back(st_);
}

void Player::RestoreLevel(int32_t which) {
    const int64_t depth = static_cast<int64_t>(saved_.size()) + ignoredSaves_;
    // Relative (negative) or absolute (positive) level of the picture's own saves; anything
    // reaching below them would touch the caller's state and is ignored.
    int64_t pop = which < 0 ? -int64_t{which} : depth - which + 1;
    if (which == 0 || pop < 1 || pop > depth) return;
    const int64_t phantom = std::min<int64_t>(pop, ignoredSaves_);
    ignoredSaves_ -= static_cast<int>(phantom);
    pop -= phantom;
    if (pop == 0) return;
    const size_t keep = saved_.size() - static_cast<size_t>(pop);
    t_.RestoreDC(callerLevel_ + static_cast<int>(keep) - t_.SaveDepth());
    st_ = saved_[keep];
    saved_.resize(keep);
    lastSet_.reset();
    pageStale_ = true;
}

void Player::ReapplyCallerClip() {
    if (callerClip_) t_.ExtSelectClipRgn(callerClip_, kRgnAnd);
}

void Player::SelectRegionClip(const Record& r) {
    const uint32_t dataSize = r.U32(8);
    int mode = static_cast<int>(r.U32(12));
    if (mode < kRgnAnd || mode > kRgnCopy) return;
    if (dataSize == 0) {
        // No region: only "copy" means something, and it removes the picture's clip.
        if (mode == kRgnCopy) {
            t_.ExtSelectClipRgn(0, kRgnCopy);
            ReapplyCallerClip();
        }
        return;
    }
    std::vector<Rect> rects = RegionRects(r, 16, dataSize);
    // Region data is in the picture's device units: the playback mapping takes it to the
    // caller's logical units and the caller's mapping on to the target's pixels.
    const QTransform m = playback_ * callerToDevice_;
    if (!Finite(m)) return;
    GdiHandle region = CreateRegion(UniteAll(rects, 0, rects.size(), m));
    t_.ExtSelectClipRgn(region, mode);
    DeleteObject(region);
    ReapplyCallerClip();
}

void Player::ClipRect(const Rect& logical, int mode) {
    // Mapped here rather than by the target, so that turned rectangles stay bounded.
    const QTransform m = st_.world * PageTransform() * playback_ * callerToDevice_;
    if (!Finite(m)) return;
    GdiHandle region = CreateRegion(MapRect(logical, m));
    t_.ExtSelectClipRgn(region, mode);
    DeleteObject(region);
}

void Player::SelectPathClip(int mode) {
    if (t_.InPath() || t_.CurrentPath().isEmpty()) return;
    // The region is built here, from the part of the path near the device: the polygon
    // constructor of QRegion takes time and memory growing with the square of the rows.
    QPainterPath device = t_.LogicalToDevice().map(t_.CurrentPath());
    device.setFillRule(t_.PolyFillMode() == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
    const double width = std::clamp(t_.GetDeviceCaps(kCapHorzRes), 1, 1 << 14);
    const double height = std::clamp(t_.GetDeviceCaps(kCapVertRes), 1, 1 << 14);
    const QRectF near(-width, -height, 3 * width, 3 * height);
    const QRectF extent = device.boundingRect();
    if (!std::isfinite(extent.width()) || !std::isfinite(extent.height())) return;
    if (!near.contains(extent)) {
        QPainterPath box;
        box.addRect(near);
        device = device.intersected(box);
    }
    QRegion area;
    for (const QPolygonF& poly : device.toFillPolygons()) {
        area = area.united(QRegion(poly.toPolygon(), device.fillRule()));
    }
    GdiHandle region = CreateRegion(area);
    t_.ExtSelectClipRgn(region, mode);
    DeleteObject(region);
    t_.AbortPath();  // selecting a path as the clip uses it up
    ReapplyCallerClip();
}

void Player::OffsetClip(int32_t dx, int32_t dy) {
    if (!t_.ClipRegion() || !ToLogical()) return;
    const QTransform m = t_.LogicalToDevice();
    QPointF d = m.map(QPointF(dx, dy)) - m.map(QPointF(0, 0));
    if (!std::isfinite(d.x()) || !std::isfinite(d.y())) return;
    QRegion moved = t_.ClipRegion()->translated(
        static_cast<int>(std::lround(std::clamp(d.x(), -kRegionLimit, kRegionLimit))),
        static_cast<int>(std::lround(std::clamp(d.y(), -kRegionLimit, kRegionLimit))));
    GdiHandle region = CreateRegion(moved);
    t_.ExtSelectClipRgn(region, kRgnCopy);
    DeleteObject(region);
    ReapplyCallerClip();
}

}  // namespace plat::detail
