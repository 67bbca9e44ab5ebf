// Internal declarations shared by the files of the metafile player (EmfPlayer*.cpp): the record
// reader, the limits applied to damaged pictures, and the player itself.
#pragma once

#include "platform/EmfPlayer.h"

#include "platform/EmfFormat.h"

#include <QImage>
#include <QRegion>
#include <QTransform>

#include <cstring>
#include <optional>
#include <vector>

namespace plat::detail {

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

bool Finite(const QTransform& m);
bool Usable(const XForm& x);

// The largest and smallest factor by which a mapping stretches lengths (its singular values).
struct Stretch {
    double most = 0, least = 0;
};
Stretch StretchOf(const QTransform& m);

QTransform ToQt(const XForm& x);
XForm ToXForm(const QTransform& m);
// A rectangle from 64-bit corner values, or none when it does not fit 32-bit coordinates.
std::optional<Rect> MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom);
int32_t Clamp32(int64_t v, int32_t limit);

struct Dib {
    QImage image;  // top-down
    bool bottomUp = true;
};

// The bitmap of a blit record; none when it is unsupported or inconsistent (EmfPlayerBitmaps.cpp).
std::optional<Dib> DecodeDib(const Record& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                             uint32_t cbBits, uint32_t usage, bool bitValues = false);

// The rectangles of a region-data block at `at` (`size` bytes), in picture device units.
std::vector<Rect> RegionRects(const Record& r, uint64_t at, uint64_t size);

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
    QTransform TakePageScale(const QTransform& total);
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
    // Whether the target takes the record's bitmap into `dest` before it is decoded (see
    // DeviceContext::TakesBitmap). Call under the logical mapping.
    bool TakesDib(const Record& r, const Rect& dest, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                  uint32_t cbBits);
    void Blit(const Rect& dest, const QImage& image, const Rect& source, uint32_t rop);

    DeviceContext& t_;
    const EmfImage& image_;
    Rect dest_;

    double pixelsPerMmX_ = 1, pixelsPerMmY_ = 1;
    QTransform playback_;        // picture device units -> caller logical units
    QTransform callerWorld_;     // the caller's world transform
    QTransform callerToDevice_;  // caller logical units -> target device pixels
    // The caller's page mapping, put back by hand when the playback has set its own.
    struct PageState {
        int mode = kMmText;
        Point windowOrg, viewportOrg;
        Size windowExt, viewportExt;
    };
    PageState callerPage_;
    bool pageTaken_ = false;
    // A restore brought back an earlier mapping, which some readers of recordings do not do:
    // the next drawing writes the whole mapping again.
    bool pageStale_ = false;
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

}  // namespace plat::detail
