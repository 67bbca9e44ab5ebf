#include "EmfPlayer.h"

#include "EmfFormat.h"
#include "FontEngine.h"

#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace plat {

namespace {

// A damaged record: thrown by the record reader, caught once at the top of the playback.
struct Malformed {};

// Text output options of text records.
constexpr uint32_t kEtoOpaque = 0x0002;
constexpr uint32_t kEtoClipped = 0x0004;
constexpr uint32_t kEtoGlyphIndex = 0x0010;
constexpr uint32_t kEtoNoRect = 0x0100;
constexpr uint32_t kEtoPdy = 0x2000;

// DIB compressions and colour-table usages.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiJpeg = 4;
constexpr uint32_t kBiPng = 5;
constexpr uint32_t kDibPalColors = 1;

// Picture save levels beyond this are ignored (with their matching restores).
constexpr int kMaxSaveDepth = 64;
// Larger bitmaps are skipped: nothing a document shows needs more, and a hostile header
// must not make us allocate gigabytes from a few bytes of data.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 24;
// Pen widths and font sizes beyond these are clamped; they only arise in damaged files, and
// stroking with a pen hundreds of thousands of pixels wide takes the rasteriser minutes.
constexpr int32_t kMaxPenWidth = 1 << 14;
constexpr int32_t kMaxFontSize = 1 << 14;
// Pens are drawn at most this many device pixels wide.
constexpr double kMaxPenPixels = 1 << 13;
// Text whose glyphs would be larger than this many device pixels is not drawn.
constexpr double kMaxTextPixels = 1 << 14;
// ...nor text stretched more than this much one way than the other.
constexpr double kMaxTextStretch = 16;
// Region coordinates in target device pixels are clamped to this range.
constexpr double kRegionLimit = 1 << 26;
// Turned clip rectangles are cut to this many device pixels either side of the origin.
constexpr double kPolygonReach = 1 << 15;

class Record {
public:
    Record(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint32_t Type() const { return U32(0); }
    size_t Size() const { return size_; }

    void Need(uint64_t offset, uint64_t length) const {
        if (offset > size_ || length > size_ - offset) throw Malformed{};
    }
    const uint8_t* Bytes(uint64_t offset, uint64_t length) const {
        Need(offset, length);
        return data_ + offset;
    }
    uint8_t U8(uint64_t at) const { return *Bytes(at, 1); }
    uint16_t U16(uint64_t at) const {
        const uint8_t* p = Bytes(at, 2);
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    int16_t I16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint64_t at) const {
        const uint8_t* p = Bytes(at, 4);
        return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
               (uint32_t{p[3]} << 24);
    }
    int32_t I32(uint64_t at) const { return static_cast<int32_t>(U32(at)); }
    float F32(uint64_t at) const {
        uint32_t bits = U32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    Point PointAt(uint64_t at) const { return Point{I32(at), I32(at + 4)}; }
    Rect RectAt(uint64_t at) const { return Rect{I32(at), I32(at + 4), I32(at + 8), I32(at + 12)}; }
    XForm XFormAt(uint64_t at) const {
        return XForm{F32(at), F32(at + 4), F32(at + 8), F32(at + 12), F32(at + 16), F32(at + 20)};
    }

    // `count` points of 8 (or, in the 16-bit forms, 4) bytes at `at`; the count is checked
    // against the record before anything is allocated.
    std::vector<Point> Points(uint64_t at, uint64_t count, bool small) const {
        const uint64_t each = small ? 4 : 8;
        if (count > size_ / each) throw Malformed{};
        Need(at, count * each);
        std::vector<Point> points(count);
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t p = at + i * each;
            points[i] = small ? Point{I16(p), I16(p + 2)} : PointAt(p);
        }
        return points;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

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

// The largest and smallest factor by which a mapping stretches lengths (its singular values).
struct Stretch {
    double most = 0, least = 0;
};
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

// ---- Device-independent bitmaps --------------------------------------------------------------

struct Dib {
    QImage image;  // top-down
    bool bottomUp = true;
};

int MaskShift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

int MaskBits(uint32_t mask) {
    mask >>= MaskShift(mask);
    int n = 0;
    while (mask & 1) {
        mask >>= 1;
        ++n;
    }
    return n;
}

// One colour channel of 16- and 32-bit pixels: the mask's position and width are worked out
// once per bitmap, not once per pixel.
class ChannelReader {
public:
    explicit ChannelReader(uint32_t mask)
        : mask_(mask), shift_(MaskShift(mask)), bits_(MaskBits(mask)),
          maxValue_(bits_ > 0 && bits_ < 8 ? (1u << bits_) - 1 : 0) {}
    int operator()(uint32_t pixel) const {
        if (!mask_) return 0;
        const uint32_t v = (pixel & mask_) >> shift_;
        if (bits_ >= 8) return static_cast<int>(v >> (bits_ - 8));
        return static_cast<int>((v * 255 + maxValue_ / 2) / maxValue_);
    }

private:
    uint32_t mask_;
    int shift_;
    int bits_;
    uint32_t maxValue_;
};

// What a bitmap's header says, checked against the record: everything needed to decode its
// pixels, known before any pixel is touched.
struct DibLayout {
    int64_t width = 0;
    int64_t height = 0;  // rows, positive
    bool bottomUp = true;
    uint32_t headerSize = 0;
    uint32_t bitCount = 0;
    uint32_t compression = kBiRgb;
    uint32_t colorsUsed = 0;
    uint32_t paletteEntrySize = 4;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    uint64_t stride = 0;  // bytes per row of uncompressed pixels
};

// Reads the header of a blit record's bitmap: the header and colour table at offBmi (cbBmi
// bytes), the pixels at offBits (cbBits bytes). Offsets outside the record are damage; a
// bitmap that is unsupported or inconsistent has no layout. JPEG and PNG pixels carry their
// own size: only their header is checked here.
std::optional<DibLayout> ReadDibLayout(const Record& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                                       uint32_t cbBits) {
    r.Need(offBmi, cbBmi);
    r.Need(offBits, cbBits);
    if (cbBmi < 12) return std::nullopt;
    DibLayout d;
    d.headerSize = r.U32(offBmi);
    if (d.headerSize == 12) {
        d.width = r.U16(offBmi + 4);
        d.height = r.U16(offBmi + 6);
        d.bitCount = r.U16(offBmi + 10);
        d.paletteEntrySize = 3;
    } else if (d.headerSize >= 40 && d.headerSize <= cbBmi) {
        d.width = r.I32(offBmi + 4);
        d.height = r.I32(offBmi + 8);
        d.bitCount = r.U16(offBmi + 14);
        d.compression = r.U32(offBmi + 16);
        d.colorsUsed = r.U32(offBmi + 32);
    } else {
        return std::nullopt;
    }
    d.bottomUp = d.height > 0;
    d.height = std::abs(d.height);
    if (d.width <= 0 || d.height <= 0 || d.width * d.height > kMaxBitmapPixels) return std::nullopt;
    if (d.compression == kBiJpeg || d.compression == kBiPng) return d;
    if (d.compression != kBiRgb && d.compression != kBiBitfields) return std::nullopt;

    // Channel masks: fixed for plain RGB, from the header (or just after it) for bitfields.
    d.redMask = 0x00FF0000;
    d.greenMask = 0x0000FF00;
    d.blueMask = 0x000000FF;
    if (d.bitCount == 16) {
        d.redMask = 0x7C00;
        d.greenMask = 0x03E0;
        d.blueMask = 0x001F;
    }
    if (d.compression == kBiBitfields) {
        if (d.bitCount != 16 && d.bitCount != 32) return std::nullopt;
        const uint64_t masksAt = d.headerSize >= 52 ? uint64_t{offBmi} + 40 : uint64_t{offBmi} + d.headerSize;
        if (masksAt + 12 > uint64_t{offBmi} + cbBmi) return std::nullopt;
        d.redMask = r.U32(masksAt);
        d.greenMask = r.U32(masksAt + 4);
        d.blueMask = r.U32(masksAt + 8);
    }
    if (d.bitCount != 1 && d.bitCount != 4 && d.bitCount != 8 && d.bitCount != 16 && d.bitCount != 24 &&
        d.bitCount != 32)
        return std::nullopt;
    d.stride = ((uint64_t(d.width) * d.bitCount + 31) / 32) * 4;
    if (d.stride * uint64_t(d.height) > cbBits) return std::nullopt;
    return d;
}

// Decodes the bitmap of a blit record (see ReadDibLayout); none when it has no layout, and the
// record then draws nothing.
std::optional<Dib> DecodeDib(const Record& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                             uint32_t cbBits, uint32_t usage, bool bitValues = false) {
    const std::optional<DibLayout> layout = ReadDibLayout(r, offBmi, cbBmi, offBits, cbBits);
    if (!layout) return std::nullopt;
    const DibLayout& d = *layout;
    Dib dib;
    dib.bottomUp = d.bottomUp;

    if (d.compression == kBiJpeg || d.compression == kBiPng) {
        QImage decoded = QImage::fromData(r.Bytes(offBits, cbBits), static_cast<int>(cbBits));
        if (decoded.isNull() ||
            int64_t{decoded.width()} * decoded.height() > kMaxBitmapPixels) {
            return std::nullopt;
        }
        dib.image = decoded.convertToFormat(QImage::Format_RGB32);
        dib.bottomUp = false;
        return dib;
    }

    const uint32_t bitCount = d.bitCount;
    std::vector<QRgb> palette;
    if (bitCount == 1 || bitCount == 4 || bitCount == 8) {
        const uint64_t paletteAt = uint64_t{offBmi} + d.headerSize;
        uint32_t entries = d.colorsUsed ? std::min<uint32_t>(d.colorsUsed, 1u << bitCount)
                                        : (1u << bitCount);
        const uint64_t paletteEnd = uint64_t{offBmi} + cbBmi;
        palette.assign(1u << bitCount, qRgb(0, 0, 0));
        for (uint32_t i = 0; i < entries; ++i) {
            if (bitValues) {
                // The caller colours the pattern itself: 0 bits black, 1 bits white.
                palette[i] = i ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            } else if (usage == kDibPalColors) {
                // Indexes into a logical palette we do not keep: a grey ramp keeps shapes visible.
                uint64_t at = paletteAt + uint64_t{i} * 2;
                if (at + 2 > paletteEnd) break;
                int v = r.U16(at) & 0xFF;
                palette[i] = qRgb(v, v, v);
            } else {
                uint64_t at = paletteAt + uint64_t{i} * d.paletteEntrySize;
                if (at + d.paletteEntrySize > paletteEnd) break;
                palette[i] = qRgb(r.U8(at + 2), r.U8(at + 1), r.U8(at));
            }
        }
    }

    const int64_t width = d.width, height = d.height;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    const ChannelReader red(d.redMask), green(d.greenMask), blue(d.blueMask);
    // The everyday 32-bit layout (blue, green, red, spare byte) copies its colour bytes as
    // they stand.
    const bool plain32 = bitCount == 32 && d.redMask == 0x00FF0000 && d.greenMask == 0x0000FF00 &&
                         d.blueMask == 0x000000FF;
    const uint8_t* bits = r.Bytes(offBits, cbBits);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = bits + d.stride * uint64_t(dib.bottomUp ? height - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        switch (bitCount) {
        case 1:
            for (int64_t x = 0; x < width; ++x) out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
            break;
        case 4:
            for (int64_t x = 0; x < width; ++x) out[x] = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
            break;
        case 8:
            for (int64_t x = 0; x < width; ++x) out[x] = palette[row[x]];
            break;
        case 16:
            for (int64_t x = 0; x < width; ++x) {
                const uint32_t p = row[x * 2] | (row[x * 2 + 1] << 8);
                out[x] = qRgb(red(p), green(p), blue(p));
            }
            break;
        case 24:
            for (int64_t x = 0; x < width; ++x) out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
            break;
        case 32:
            if (plain32) {
                for (int64_t x = 0; x < width; ++x) out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
                break;
            }
            for (int64_t x = 0; x < width; ++x) {
                const uint8_t* q = row + x * 4;
                const uint32_t p = uint32_t{q[0]} | (uint32_t{q[1]} << 8) | (uint32_t{q[2]} << 16) |
                                   (uint32_t{q[3]} << 24);
                out[x] = qRgb(red(p), green(p), blue(p));
            }
            break;
        default:
            break;
        }
    }
    dib.image = std::move(image);
    return dib;
}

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

// ---- The player ------------------------------------------------------------------------------

struct PageMapping {
    int mapMode = kMmText;
    QPointF windowOrg, viewportOrg;
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
};

struct PictureState {
    QTransform world;
    PageMapping page;
};

class Player {
public:
    Player(DeviceContext& target, const EmfImage& image, const Rect& dest)
        : t_(target), image_(image), dest_(dest) {}

    bool Run();

private:
    bool SetUpMapping();
    void ResetToDefaults();
    void Play(const Record& r);
    void Finish();

    // Target world transform for a record in picture logical units (world and page mapping
    // applied) or in picture device units. False when the mapping is degenerate: the record
    // is then skipped.
    bool ToLogical() { return Apply(st_.world * PageTransform()); }
    bool ToPictureDevice() { return Apply(QTransform()); }
    bool Apply(const QTransform& pictureToDevice);
    QTransform PageTransform() const;
    void FixedMapping(double millimetresPerUnit, bool yUp);

    GdiHandle* Slot(uint32_t index);
    void Store(uint32_t index, GdiHandle handle);
    void SelectFromTable(uint32_t index);
    void DeleteFromTable(uint32_t index);

    void SaveLevel();
    void RestoreLevel(int32_t which);
    void ReapplyCallerClip();
    void SelectRegionClip(const Record& r);
    void OffsetClip(int32_t dx, int32_t dy);
    void ClipRect(const Rect& logical, int mode);
    void SelectPathClip(int mode);

    void CreatePenRecord(const Record& r);
    void ExtCreatePenRecord(const Record& r);
    void CreateBrushRecord(const Record& r);
    void CreatePatternBrushRecord(const Record& r);
    void GradientFillRecord(const Record& r);
    void CreateFontRecord(const Record& r);
    void PolyRecord(const Record& r, bool small);
    void PolyPolyRecord(const Record& r, bool small);
    void PolyDrawRecord(const Record& r, bool small);
    void AngleArcRecord(const Record& r);
    void TextRecord(const Record& r, bool wide);
    bool TextFits() const;
    void TamePen();
    void RegionPaintRecord(const Record& r);
    void BitBltRecord(const Record& r, bool stretch);
    void StretchDibRecord(const Record& r);
    void DibToDeviceRecord(const Record& r);
    void Blit(const Rect& dest, const QImage& image, const Rect& source, uint32_t rop);

    DeviceContext& t_;
    const EmfImage& image_;
    Rect dest_;

    double pixelsPerMmX_ = 1, pixelsPerMmY_ = 1;
    QTransform playback_;        // picture device units -> caller logical units
    QTransform callerWorld_;     // the caller's world transform
    QTransform callerToDevice_;  // caller logical units -> target device pixels
    GdiHandle callerClip_ = 0;   // the caller's clip, which every picture clip stays inside
    int callerLevel_ = 0;        // target save level holding the caller's state
    // The caller's path bracket: saved levels do not hold it, so it is put back by hand.
    DeviceContext::PathState callerPath_;

    PictureState st_;
    std::vector<PictureState> saved_;
    int ignoredSaves_ = 0;
    std::optional<XForm> lastSet_;

    std::vector<GdiHandle> objects_;  // the picture's object table; 0 = empty slot
    GdiHandle tamedPen_ = 0;          // the latest narrowed stand-in for an over-wide pen
};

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

bool Player::Apply(const QTransform& pictureToDevice) {
    QTransform total = pictureToDevice * playback_ * callerWorld_;
    if (!Finite(total)) return false;
    XForm xf{static_cast<float>(total.m11()), static_cast<float>(total.m12()),
             static_cast<float>(total.m21()), static_cast<float>(total.m22()),
             static_cast<float>(total.dx()),  static_cast<float>(total.dy())};
    if (!Usable(xf)) return false;
    if (!lastSet_ || !(*lastSet_ == xf)) {
        if (!t_.SetWorldTransform(xf)) return false;
        lastSet_ = xf;
    }
    TamePen();
    return true;
}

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
    if (slot && *slot) t_.SelectObject(*slot);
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

// ---- Drawing records -------------------------------------------------------------------------

void Player::PolyRecord(const Record& r, bool small) {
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

void Player::PolyPolyRecord(const Record& r, bool small) {
    const uint32_t polys = r.U32(24);
    const uint32_t total = r.U32(28);
    if (polys > r.Size() / 4) throw Malformed{};
    r.Need(32, uint64_t{polys} * 4);
    std::vector<int32_t> counts(polys);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        uint32_t c = r.U32(32 + uint64_t{i} * 4);
        sum += c;
        if (sum > total) throw Malformed{};
        counts[i] = static_cast<int32_t>(c);
    }
    std::vector<Point> points = r.Points(32 + uint64_t{polys} * 4, total, small);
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

void Player::PolyDrawRecord(const Record& r, bool small) {
    constexpr uint8_t kCloseFigure = 1, kLineTo = 2, kBezierTo = 4, kMoveTo = 6;
    const uint32_t count = r.U32(24);
    std::vector<Point> points = r.Points(28, count, small);
    const uint64_t typesAt = 28 + uint64_t{count} * (small ? 4 : 8);
    r.Need(typesAt, count);
    if (!ToLogical()) return;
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
            if (t_.InPath()) {
                t_.CloseFigure();
            } else {
                t_.LineTo(figureStart.x, figureStart.y);
            }
        }
    }
}

void Player::AngleArcRecord(const Record& r) {
    const Point centre = r.PointAt(8);
    const uint32_t radius = r.U32(16);
    const double start = r.F32(20), sweep = r.F32(24);
    if (radius > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
        !std::isfinite(start) || !std::isfinite(sweep) || !ToLogical()) {
        return;
    }
    auto box = MakeRect(int64_t{centre.x} - radius, int64_t{centre.y} - radius,
                        int64_t{centre.x} + radius, int64_t{centre.y} + radius);
    if (!box) return;
    constexpr double kPi = 3.14159265358979323846;
    const double a0 = std::fmod(start, 360.0) * kPi / 180.0;
    const double a1 = a0 + std::clamp(sweep, -360.0, 360.0) * kPi / 180.0;
    // Radial points well outside the circle keep the angles exact after rounding.
    const double reach = std::max<double>(radius, 1) * 4;
    auto radial = [&](double a) {
        return Point{static_cast<int32_t>(std::lround(
                         std::clamp(centre.x + reach * std::cos(a), -2e9, 2e9))),
                     static_cast<int32_t>(std::lround(
                         std::clamp(centre.y - reach * std::sin(a), -2e9, 2e9)))};
    };
    Point p0 = radial(a0), p1 = radial(a1);
    const int direction = t_.ArcDirection();
    t_.SetArcDirection(sweep >= 0 ? kCounterClockwise : kClockwise);
    t_.ArcTo(box->left, box->top, box->right, box->bottom, p0.x, p0.y, p1.x, p1.y);
    t_.SetArcDirection(direction);
}

void Player::TextRecord(const Record& r, bool wide) {
    const Point reference = r.PointAt(36);
    const uint32_t chars = r.U32(44);
    const uint32_t stringAt = r.U32(48);
    const uint32_t options = r.U32(52);
    // Writers that leave out the rectangle say so, and their strings start before it.
    const bool hasRect = !(options & kEtoNoRect) || stringAt >= 76;
    const Rect box = hasRect ? r.RectAt(56) : Rect{};
    const uint32_t dxAt = r.U32(hasRect ? 72 : 56);

    std::u16string text;
    if (wide) {
        r.Need(stringAt, uint64_t{chars} * 2);
        text.resize(chars);
        for (uint32_t i = 0; i < chars; ++i) text[i] = r.U16(stringAt + uint64_t{i} * 2);
    } else {
        const uint8_t* bytes = r.Bytes(stringAt, chars);
        if (IsSymbolCharset(t_.Font())) {
            text.assign(bytes, bytes + chars);
        } else {
            text = AnsiToUnicode(std::string_view(reinterpret_cast<const char*>(bytes), chars))
                       .toStdU16String();
        }
    }
    std::vector<int32_t> advances;
    if (dxAt != 0 && chars != 0) {
        const uint64_t step = (options & kEtoPdy) ? 8 : 4;
        r.Need(dxAt, uint64_t{chars} * step);
        advances.resize(chars);
        for (uint32_t i = 0; i < chars; ++i) advances[i] = r.I32(dxAt + i * step);
        if (advances.size() != text.size()) advances.clear();
    }
    if (!ToLogical()) return;

    if ((options & kEtoOpaque) && hasRect && !box.IsEmpty()) {
        GdiHandle brush = CreateSolidBrush(t_.BkColor());
        t_.FillRect(box, brush);
        DeleteObject(brush);
    }
    // Glyph indexes belong to the writer's font file: nothing here can draw them faithfully.
    if (text.empty() || (options & kEtoGlyphIndex) || !TextFits()) return;
    const bool clipped = (options & kEtoClipped) && hasRect;
    if (clipped) {
        t_.SaveDC();
        ClipRect(Rect{std::min(box.left, box.right), std::min(box.top, box.bottom),
                      std::max(box.left, box.right), std::max(box.top, box.bottom)},
                 kRgnAnd);
    }
    t_.TextOutW(reference.x, reference.y, text, advances);
    if (clipped) t_.RestoreDC(-1);
}

bool Player::TextFits() const {
    // Glyphs far larger than any page, or stretched much more one way than the other (a
    // mapping squashed almost flat), only arise in damaged pictures, and the font rasteriser
    // fails on them. The glyph's extent either way is the font size times the mapping's
    // largest and smallest stretch.
    const Stretch s = StretchOf(t_.LogicalToDevice());
    const LogFont& f = t_.Font();
    const double size = std::max({std::abs(static_cast<double>(f.height)),
                                  std::abs(static_cast<double>(f.width)), 16.0});
    if (!std::isfinite(s.most) || s.most * size > kMaxTextPixels) return false;
    // A font's own width stretches its glyphs as well (average widths are about half the
    // height).
    double aspect = 1;
    if (f.width != 0) {
        const double height = f.height != 0 ? std::abs(static_cast<double>(f.height)) : 16.0;
        aspect = std::abs(static_cast<double>(f.width)) / (height / 2);
        aspect = std::max(aspect, 1 / aspect);
    }
    return s.most * aspect <= kMaxTextStretch * s.least;
}

void Player::TamePen() {
    // A pen wider than any page only comes from a damaged picture, and stroking with one
    // takes the rasteriser minutes: draw with a copy no wider than that instead.
    const LogPen& pen = t_.Pen();
    if (pen.width <= 1) return;
    const double most = StretchOf(t_.LogicalToDevice()).most;
    if (!(most * pen.width > kMaxPenPixels)) return;
    LogPen tamed = pen;
    tamed.width = std::max(1, static_cast<int32_t>(kMaxPenPixels / most));
    if (tamedPen_) DeleteObject(tamedPen_);
    tamedPen_ = CreatePenIndirect(tamed);
    t_.SelectObject(tamedPen_);
}

void Player::RegionPaintRecord(const Record& r) {
    const uint32_t type = r.Type();
    const uint32_t dataSize = r.U32(24);
    uint32_t brushIndex = 0;
    uint64_t dataAt = 28;
    if (type == emf::kFillRgn) {
        brushIndex = r.U32(28);
        dataAt = 32;
    }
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

void Player::Blit(const Rect& dest, const QImage& image, const Rect& source, uint32_t rop) {
    GdiHandle bitmap = CreateBitmap(image);
    t_.StretchBlt(dest, bitmap, source, rop);
    DeleteObject(bitmap);
}

void Player::BitBltRecord(const Record& r, bool stretch) {
    const int32_t x = r.I32(24), y = r.I32(28), cx = r.I32(32), cy = r.I32(36);
    const uint32_t rop = r.U32(40);
    const int32_t xSrc = r.I32(44), ySrc = r.I32(48);
    const XForm srcXf = r.XFormAt(52);
    const uint32_t usage = r.U32(80);
    const uint32_t offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
    int32_t cxSrc = cx, cySrc = cy;
    if (stretch) {
        cxSrc = r.I32(100);
        cySrc = r.I32(104);
    }
    auto dest = MakeRect(x, y, int64_t{x} + cx, int64_t{y} + cy);
    if (!dest) return;
    if (cbBmi == 0) {
        // No source: a pattern or destination-only operation.
        if (ToLogical()) t_.PatBlt(x, y, cx, cy, rop);
        return;
    }
    auto dib = DecodeDib(r, offBmi, cbBmi, offBits, cbBits, usage);
    if (!dib) return;
    // The source rectangle goes through the source context's transform when that is a plain
    // scale and offset; anything else is taken as identity.
    double sx0 = xSrc, sy0 = ySrc;
    double sx1 = sx0 + cxSrc, sy1 = sy0 + cySrc;
    if (Usable(srcXf) && srcXf.eM12 == 0 && srcXf.eM21 == 0) {
        sx0 = sx0 * srcXf.eM11 + srcXf.eDx;
        sx1 = sx1 * srcXf.eM11 + srcXf.eDx;
        sy0 = sy0 * srcXf.eM22 + srcXf.eDy;
        sy1 = sy1 * srcXf.eM22 + srcXf.eDy;
    }
    auto fits = [](double v) { return std::isfinite(v) && std::abs(v) < 2e9; };
    if (!fits(sx0) || !fits(sx1) || !fits(sy0) || !fits(sy1)) return;
    Rect source{static_cast<int32_t>(std::lround(sx0)), static_cast<int32_t>(std::lround(sy0)),
                static_cast<int32_t>(std::lround(sx1)), static_cast<int32_t>(std::lround(sy1))};
    if (!ToLogical()) return;
    Blit(*dest, dib->image, source, rop);
}

void Player::StretchDibRecord(const Record& r) {
    const int32_t x = r.I32(24), y = r.I32(28);
    const int32_t xSrc = r.I32(32), ySrc = r.I32(36), cxSrc = r.I32(40), cySrc = r.I32(44);
    const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
    const uint32_t usage = r.U32(64), rop = r.U32(68);
    const int32_t cx = r.I32(72), cy = r.I32(76);
    auto dest = MakeRect(x, y, int64_t{x} + cx, int64_t{y} + cy);
    if (!dest) return;
    if (cbBmi == 0) {
        if (ToLogical()) t_.PatBlt(x, y, cx, cy, rop);
        return;
    }
    // A picture being recorded takes the bitmap as it is stored: decoding it only to encode
    // it again would cost time and change nothing. Only a plain copy of a part inside the
    // bitmap goes this way, so that playing the new picture draws what decoding draws now.
    if (t_.TakesPackedDibs() && usage != kDibPalColors) {
        const std::optional<DibLayout> layout = ReadDibLayout(r, offBmi, cbBmi, offBits, cbBits);
        if (!layout) return;
        const bool inside = cx > 0 && cy > 0 && cxSrc > 0 && cySrc > 0 && xSrc >= 0 && ySrc >= 0 &&
                            int64_t{xSrc} + cxSrc <= layout->width && int64_t{ySrc} + cySrc <= layout->height;
        if (inside && (layout->compression == kBiRgb || layout->compression == kBiBitfields)) {
            if (!ToLogical()) return;
            const DeviceContext::PackedDib packed{{r.Bytes(offBmi, cbBmi), cbBmi}, {r.Bytes(offBits, cbBits), cbBits},
                                                  usage};
            t_.StretchDIBits(*dest, packed, Rect{xSrc, ySrc, xSrc + cxSrc, ySrc + cySrc}, rop);
            return;
        }
    }
    auto dib = DecodeDib(r, offBmi, cbBmi, offBits, cbBits, usage);
    if (!dib) return;
    // A bottom-up bitmap counts its source rows from the bottom.
    const int64_t top = dib->bottomUp ? int64_t{dib->image.height()} - ySrc - cySrc : ySrc;
    auto source = MakeRect(xSrc, top, int64_t{xSrc} + cxSrc, top + cySrc);
    if (!source || !ToLogical()) return;
    Blit(*dest, dib->image, *source, rop);
}

void Player::DibToDeviceRecord(const Record& r) {
    const int32_t x = r.I32(24), y = r.I32(28);
    const int32_t xSrc = r.I32(32), ySrc = r.I32(36), cxSrc = r.I32(40), cySrc = r.I32(44);
    const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
    const uint32_t usage = r.U32(64), startScan = r.U32(68);
    auto dib = DecodeDib(r, offBmi, cbBmi, offBits, cbBits, usage);
    if (!dib) return;
    // The record carries the scan lines from startScan upwards (bottom-up numbering).
    const int64_t top = dib->bottomUp
                            ? int64_t{dib->image.height()} + startScan - ySrc - cySrc
                            : int64_t{ySrc} - startScan;
    auto dest = MakeRect(x, y, int64_t{x} + cxSrc, int64_t{y} + cySrc);
    auto source = MakeRect(xSrc, top, int64_t{xSrc} + cxSrc, top + cySrc);
    if (!dest || !source || !ToLogical()) return;
    Blit(*dest, dib->image, *source, kRopSrcCopy);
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

}  // namespace

bool PlayEnhMetaFile(DeviceContext& target, const EmfImage& image, const Rect& dest) {
    return Player(target, image, dest).Run();
}

bool PlayEnhMetaFile(DeviceContext& target, MetaHandle picture, const Rect& dest) {
    EmfImageRef image = LookupEnhMetaFile(picture);
    if (!image) return false;
    return PlayEnhMetaFile(target, *image, dest);
}

}  // namespace plat
