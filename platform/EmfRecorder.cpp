#include "platform/EmfRecorder.h"

#include "platform/EmfFormat.h"
#include "platform/FontEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace plat {

namespace {

// HIMETRIC units per reference-device pixel.
constexpr double kHiMetricPerPixel = 2540.0 / refdev::kLogPixels;

constexpr uint32_t kGmCompatible = 1;
constexpr uint32_t kGmAdvanced = 2;
constexpr uint32_t kRdhRectangles = 1;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kDibRgbColors = 0;
constexpr size_t kLogFontFaceChars = 32;

// Nearest 32-bit value, saturating: coordinates from a damaged picture may not fit.
int32_t Sat32(double v) {
    if (!(v == v)) return 0;
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::lround(v));
}

// A QRect as left, top and exclusive right and bottom.
Rect ExclusiveRect(const QRect& r) {
    return Rect{r.x(), r.y(), Sat32(static_cast<double>(r.x()) + r.width()),
                Sat32(static_cast<double>(r.y()) + r.height())};
}

bool Fits16(std::span<const Point> points) {
    constexpr int32_t lo = std::numeric_limits<int16_t>::min();
    constexpr int32_t hi = std::numeric_limits<int16_t>::max();
    return std::all_of(points.begin(), points.end(), [](const Point& p) {
        return p.x >= lo && p.x <= hi && p.y >= lo && p.y <= hi;
    });
}

// Text in a symbol font is recorded under a font record that names the family we draw it
// with, by its own name, with the default charset. That family is the symbol face, whose own
// character map is by the symbol codes, so the text is stored as the codes: every reader that
// has the face then shows our glyphs at our widths. The face has none of the Unicode
// characters (an SVG renderer shows nothing for them, others take a wider face that runs into
// the next character), and its codes for the Latin-1 characters are other signs (0xD7 is the
// dot operator, not the multiplication sign), so no character is stored as itself. Where
// the face is not installed the family is DejaVu Sans, and the text is its Unicode characters.
// Our player finds the symbol face again by that family and reads the codes back.
//
// A cell height is given as the em it makes: our cell of the symbol face is its bounding box,
// which other readers do not know, and they would draw the glyphs a third larger.
LogFont SymbolStandIn(const LogFont& font) {
    LogFont f = font;
    f.faceName = UnicodeToAnsi(FontEngine::DrawnFamily(font.faceName, font.charSet));
    f.charSet = kDefaultCharset;
    if (f.height > 0) f.height = -static_cast<int32_t>(std::lround(FontEngine::Instance().Resolve(font)->em));
    return f;
}

}  // namespace

struct EmfRecorder::Impl {
    std::vector<uint8_t> out;
    uint32_t records = 0;
    std::optional<Rect> frame;
    std::optional<QRectF> drawn;  // union of every operation's device area
    bool finished = false;

    // Object table: slot i holds the object created into EMF index i (slot 0 unused).
    struct Slot {
        GdiHandle handle = 0;
        ObjectRef ref;
    };
    std::vector<Slot> table{1};
    uint32_t highestSlot = 0;
    // What the saved states select, so a saved selection's slot is never reused.
    std::vector<std::array<ObjectRef, 3>> saved;
    std::u16string text;  // scratch for text records
    // The mapping changed since the current position was last written. Readers differ in
    // when they map a MOVETOEX (some at once, some with the drawing that follows), so the
    // position is written again, under the new mapping, before a record that starts there.
    bool positionStale = false;
    std::vector<int32_t> dx;

    // ---- Writing --------------------------------------------------------------------------
    void U32(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        out.insert(out.end(), b, b + 4);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U16(uint16_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        out.insert(out.end(), b, b + 2);
    }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Bytes(const uint8_t* data, size_t n) { out.insert(out.end(), data, data + n); }
    void Zeros(size_t n) { out.insert(out.end(), n, 0); }
    void RectL(const Rect& r) {
        I32(r.left);
        I32(r.top);
        I32(r.right);
        I32(r.bottom);
    }
    void PointL(Point p) {
        I32(p.x);
        I32(p.y);
    }
    void XFormF(const XForm& x) {
        for (float f : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}) F32(f);
    }
    void Patch32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }

    size_t Begin(uint32_t type) {
        const size_t start = out.size();
        U32(type);
        U32(0);  // size, patched by End
        return start;
    }
    void End(size_t start) {
        while (out.size() % 4) out.push_back(0);
        Patch32(start + 4, static_cast<uint32_t>(out.size() - start));
        ++records;
    }

    void Simple(uint32_t type) { End(Begin(type)); }
    void Value(uint32_t type, uint32_t v) {
        const size_t at = Begin(type);
        U32(v);
        End(at);
    }
    void Pair(uint32_t type, int32_t a, int32_t b) {
        const size_t at = Begin(type);
        I32(a);
        I32(b);
        End(at);
    }
    void BoxRecord(uint32_t type, const Rect& r) {
        const size_t at = Begin(type);
        RectL(r);
        End(at);
    }

    void Points(uint32_t type16, uint32_t type32, const Rect& bounds,
                std::span<const Point> points) {
        const bool small = Fits16(points);
        const size_t at = Begin(small ? type16 : type32);
        RectL(bounds);
        U32(static_cast<uint32_t>(points.size()));
        for (const Point& p : points) {
            if (small) {
                U16(static_cast<uint16_t>(static_cast<int16_t>(p.x)));
                U16(static_cast<uint16_t>(static_cast<int16_t>(p.y)));
            } else {
                PointL(p);
            }
        }
        End(at);
    }

    // A blit without a source bitmap (pattern fills, inversion).
    void PatternBlit(const Rect& bounds, const Rect& box, uint32_t rop) {
        const size_t at = Begin(emf::kBitBlt);
        RectL(bounds);
        I32(box.left);
        I32(box.top);
        I32(box.Width());
        I32(box.Height());
        U32(rop);
        I32(0);
        I32(0);
        XFormF(XForm{});
        U32(0);  // background colour of the source
        U32(kDibRgbColors);
        Zeros(16);  // no source bitmap: offsets and sizes 0
        End(at);
    }

    void LogFontW(const LogFont& f) {
        I32(f.height);
        I32(f.width);
        I32(f.escapement);
        I32(f.orientation);
        I32(f.weight);
        const uint8_t flags[8] = {static_cast<uint8_t>(f.italic), static_cast<uint8_t>(f.underline),
                                  static_cast<uint8_t>(f.strikeOut), f.charSet, f.outPrecision,
                                  f.clipPrecision, f.quality, f.pitchAndFamily};
        Bytes(flags, 8);
        // Other readers know a family by its own name, not by the tag Qt's lists give it.
        const QString face = FontEngine::WithoutFoundry(AnsiToUnicode(f.faceName));
        const size_t n = std::min<size_t>(static_cast<size_t>(face.size()), kLogFontFaceChars - 1);
        for (size_t i = 0; i < n; ++i) U16(face.at(static_cast<qsizetype>(i)).unicode());
        Zeros(2 * (kLogFontFaceChars - n));
    }

    // ---- Objects --------------------------------------------------------------------------
    bool Referenced(const ObjectRef& ref, const State& state) const {
        const GdiObject* p = ref.get();
        if (p == state.penObj.get() || p == state.brushObj.get() || p == state.fontObj.get())
            return true;
        for (const auto& s : saved)
            for (const ObjectRef& r : s)
                if (r.get() == p) return true;
        return false;
    }

    // Writes DELETEOBJECT for every recorded object the program has deleted since and that no
    // state of this context still selects, freeing its slot.
    void ReleaseDeleted(const State& state) {
        for (uint32_t i = 1; i < table.size(); ++i) {
            Slot& s = table[i];
            if (!s.ref) continue;
            if (LookupObject(s.handle).get() == s.ref.get() || Referenced(s.ref, state)) continue;
            Value(emf::kDeleteObject, i);
            s = Slot{};
        }
    }

    // The record index naming this object, creating it in the table on first use.
    uint32_t IndexOf(GdiHandle handle, const ObjectRef& ref, const State& state) {
        if (IsStockObject(handle)) {
            for (int i = 0; i <= kStockLast; ++i)
                if (GetStockObject(i) == handle) return emf::kStockObjectFlag | static_cast<uint32_t>(i);
        }
        for (uint32_t i = 1; i < table.size(); ++i)
            if (table[i].ref && table[i].ref.get() == ref.get()) return i;

        ReleaseDeleted(state);
        uint32_t index = 1;
        while (index < table.size() && table[index].ref) ++index;
        if (index == table.size()) table.emplace_back();
        table[index] = Slot{handle, ref};
        highestSlot = std::max(highestSlot, index);
        Create(index, *ref);
        return index;
    }

    void Create(uint32_t index, const GdiObject& obj) {
        if (const auto* pen = std::get_if<LogPen>(&obj.value)) {
            if (pen->extended) {
                const size_t entries = pen->userStyle.size();
                const size_t at = Begin(emf::kExtCreatePen);
                U32(index);
                // A pattern pen's tile follows the pen as a packed DIB; other pens have none.
                const bool tiled = pen->pattern && !pen->pattern->isNull();
                const bool mono = pen->brushStyle == kBsPattern;
                if (tiled) {
                    const DibLayout layout = LayoutOf(*pen->pattern, mono);
                    const uint32_t bmiAt = static_cast<uint32_t>(52 + 4 * std::max<size_t>(entries, 1));
                    U32(bmiAt);
                    U32(layout.bmiSize);
                    U32(bmiAt + layout.bmiSize);
                    U32(layout.bitsSize);
                } else {
                    Zeros(16);
                }
                U32(pen->style);
                U32(static_cast<uint32_t>(pen->width));
                U32(pen->brushStyle);
                // A DIB pattern's colour field says its colour table holds colours.
                U32(tiled ? kDibRgbColors : pen->color);
                U32(tiled ? 0 : pen->hatch);
                U32(static_cast<uint32_t>(entries));
                for (uint32_t e : pen->userStyle) U32(e);
                // The fixed structure reserves one style entry; keep its size for strict readers.
                if (entries == 0) U32(0);
                if (tiled) TileDib(*pen->pattern, mono);
                End(at);
            } else {
                const size_t at = Begin(emf::kCreatePen);
                U32(index);
                U32(pen->style);
                I32(pen->width);
                I32(0);
                U32(pen->color);
                End(at);
            }
        } else if (const auto* brush = std::get_if<LogBrush>(&obj.value);
                   brush && brush->pattern && !brush->pattern->isNull()) {
            PatternBrush(index, *brush);
        } else if (const auto* brush = std::get_if<LogBrush>(&obj.value)) {
            const size_t at = Begin(emf::kCreateBrushIndirect);
            U32(index);
            U32(brush->style);
            U32(brush->color);
            U32(brush->hatch);
            End(at);
        } else if (const auto* font = std::get_if<LogFont>(&obj.value)) {
            const size_t at = Begin(emf::kExtCreateFontIndirectW);
            U32(index);
            LogFontW(IsSymbolCharset(*font) ? SymbolStandIn(*font) : *font);
            End(at);
        }
    }

    void SyncPosition(Point position, bool inPath) {
        // Inside a path a move would start a new figure; there the points are the path's.
        if (!positionStale || inPath) return;
        Pair(emf::kMoveToEx, position.x, position.y);
        positionStale = false;
    }

    // A pattern tile as a packed bottom-up DIB: 32 bits a pixel for a colour tile, one bit
    // (0 dark, 1 light, the colours coming from the context) for a monochrome one.
    struct DibLayout {
        uint32_t bmiSize, bitsSize;
    };
    static DibLayout LayoutOf(const QImage& tile, bool mono) {
        const uint32_t w = static_cast<uint32_t>(tile.width());
        const uint32_t stride = mono ? ((w + 31) / 32) * 4 : w * 4;
        return {mono ? 40u + 8u : 40u, stride * static_cast<uint32_t>(tile.height())};
    }
    void TileDib(const QImage& tile, bool mono) {
        const int32_t w = tile.width(), h = tile.height();
        const DibLayout layout = LayoutOf(tile, mono);
        const uint32_t stride = layout.bitsSize / static_cast<uint32_t>(h);
        U32(40);
        I32(w);
        I32(h);
        U16(1);
        U16(mono ? 1 : 32);
        U32(kBiRgb);
        U32(layout.bitsSize);
        Zeros(16);
        if (mono) {
            U32(0x00000000);  // 0: black
            U32(0x00FFFFFF);  // 1: white
        }
        for (int y = h - 1; y >= 0; --y) {
            const auto* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
            if (mono) {
                std::vector<uint8_t> bits(stride, 0);
                for (int x = 0; x < w; ++x)
                    if (qGray(row[x]) >= 128) bits[static_cast<size_t>(x / 8)] |= uint8_t(0x80 >> (x % 8));
                Bytes(bits.data(), bits.size());
            } else {
                for (int x = 0; x < w; ++x) {
                    const uint8_t bgra[4] = {static_cast<uint8_t>(qBlue(row[x])),
                                             static_cast<uint8_t>(qGreen(row[x])),
                                             static_cast<uint8_t>(qRed(row[x])), 0};
                    Bytes(bgra, 4);
                }
            }
        }
    }

    void PatternBrush(uint32_t index, const LogBrush& brush) {
        const QImage& tile = *brush.pattern;
        const bool mono = brush.style == kBsPattern;
        const DibLayout layout = LayoutOf(tile, mono);
        constexpr uint32_t kFixed = 32;
        const size_t at = Begin(mono ? emf::kCreateMonoBrush : emf::kCreateDibPatternBrushPt);
        U32(index);
        U32(kDibRgbColors);
        U32(kFixed);
        U32(layout.bmiSize);
        U32(kFixed + layout.bmiSize);
        U32(layout.bitsSize);
        TileDib(tile, mono);
        End(at);
    }

    // Selects `index` by record (stock or table).
    void Select(uint32_t index) { Value(emf::kSelectObject, index); }
};

EmfRecorder::EmfRecorder(std::optional<Rect> frameHiMetric) : impl_(std::make_unique<Impl>()) {
    impl_->frame = frameHiMetric;
    impl_->out.reserve(4096);
    // The header is filled in when the recording ends.
    impl_->Zeros(emf::kHeaderSize);
    impl_->records = 1;
    // The header's bounds come from every operation, whatever the program does with its own
    // bounds accumulation.
    TrackDrawBounds(true);
}

EmfRecorder::~EmfRecorder() = default;

int EmfRecorder::GetDeviceCaps(int index) const {
    switch (index) {
    case kCapTechnology: return kDtRasDisplay;
    case kCapHorzRes: return refdev::kPixelsX;
    case kCapVertRes: return refdev::kPixelsY;
    case kCapHorzSize: return refdev::kMillimetresX;
    case kCapVertSize: return refdev::kMillimetresY;
    case kCapLogPixelsX:
    case kCapLogPixelsY: return refdev::kLogPixels;
    case kCapBitsPixel: return 32;
    case kCapPlanes: return 1;
    default: return DeviceContext::GetDeviceCaps(index);
    }
}

namespace {

// Device pixels (exclusive) to the inclusive rectangle records store; empty -> (0,0,-1,-1).
Rect InclusiveBounds(const std::optional<QRectF>& area) {
    if (!area || area->isEmpty()) return Rect{0, 0, -1, -1};
    const QRect r = area->toAlignedRect();
    return Rect{r.x(), r.y(), r.x() + r.width() - 1, r.y() + r.height() - 1};
}

}  // namespace

// The device bounds of the operation being recorded, added to the picture's bounds.
Rect EmfRecorder::OpBounds() {
    std::optional<QRectF> area = TakeDrawBounds();
    if (area && !InPath()) impl_->drawn = impl_->drawn ? impl_->drawn->united(*area) : *area;
    return InclusiveBounds(area);
}

EmfImage EmfRecorder::Finish() {
    Impl& m = *impl_;
    if (m.finished) return EmfImage{};
    m.finished = true;
    m.ReleaseDeleted(CurrentState());

    const size_t eof = m.Begin(emf::kEof);
    m.U32(0);   // no palette entries
    m.U32(16);  // where they would start
    m.U32(20);  // this record's size, repeated last
    m.End(eof);

    EmfHeader h;
    h.bounds = InclusiveBounds(m.drawn);
    if (m.frame) {
        h.frame = *m.frame;
    } else if (m.drawn && !m.drawn->isEmpty()) {
        const QRect d = m.drawn->toAlignedRect();
        auto hm = [](int px) { return static_cast<int32_t>(std::lround(px * kHiMetricPerPixel)); };
        h.frame = Rect{hm(d.x()), hm(d.y()), hm(d.x() + d.width()), hm(d.y() + d.height())};
    }
    h.version = emf::kVersion;
    h.bytes = static_cast<uint32_t>(m.out.size());
    h.records = m.records;
    h.handles = static_cast<uint16_t>(std::min<uint32_t>(m.highestSlot + 1, 0xFFFF));
    h.device = Size{refdev::kPixelsX, refdev::kPixelsY};
    h.millimetres = Size{refdev::kMillimetresX, refdev::kMillimetresY};
    h.micrometres = Size{refdev::kMillimetresX * 1000, refdev::kMillimetresY * 1000};

    // Fill in the header record reserved at the start.
    std::vector<uint8_t> body = std::move(m.out);
    m.out.clear();
    m.out.reserve(emf::kHeaderSize);
    m.U32(emf::kHeader);
    m.U32(emf::kHeaderSize);
    m.RectL(h.bounds);
    m.RectL(h.frame);
    m.U32(emf::kSignature);
    m.U32(h.version);
    m.U32(h.bytes);
    m.U32(h.records);
    m.U16(h.handles);
    m.U16(0);  // reserved
    m.U32(0);  // no description
    m.U32(0);
    m.U32(0);  // no palette
    m.I32(h.device.cx);
    m.I32(h.device.cy);
    m.I32(h.millimetres.cx);
    m.I32(h.millimetres.cy);
    m.U32(0);  // no pixel format
    m.U32(0);
    m.U32(0);  // not OpenGL
    m.I32(h.micrometres.cx);
    m.I32(h.micrometres.cy);
    std::copy(m.out.begin(), m.out.end(), body.begin());
    m.out = std::vector<uint8_t>();
    m.table.clear();
    m.saved.clear();

    return EmfImage{std::move(body), h};
}

MetaHandle EmfRecorder::Close() {
    if (impl_->finished) return 0;
    return AddEnhMetaFile(Finish());
}

// ---- Objects and state -----------------------------------------------------------------------

void EmfRecorder::OnSelectObject(GdiHandle handle, ObjectKind kind) {
    if (impl_->finished) return;
    const State& s = CurrentState();
    const ObjectRef* ref = nullptr;
    switch (kind) {
    case ObjectKind::Pen: ref = &s.penObj; break;
    case ObjectKind::Brush: ref = &s.brushObj; break;
    case ObjectKind::Font: ref = &s.fontObj; break;
    default: return;  // bitmaps have no meaning in a picture; regions arrive as clipping
    }
    if (!*ref) return;
    impl_->Select(impl_->IndexOf(handle, *ref, s));
}

void EmfRecorder::OnDeleteSelected(GdiHandle) {
    // Deleted objects are noticed by the object table (see ReleaseDeleted).
}

void EmfRecorder::OnSetTextColor(ColorRef c) {
    if (!impl_->finished) impl_->Value(emf::kSetTextColor, c);
}
void EmfRecorder::OnSetBkColor(ColorRef c) {
    if (!impl_->finished) impl_->Value(emf::kSetBkColor, c);
}
void EmfRecorder::OnSetBkMode(int mode) {
    if (!impl_->finished) impl_->Value(emf::kSetBkMode, static_cast<uint32_t>(mode));
}
void EmfRecorder::OnSetTextAlign(uint32_t align) {
    if (!impl_->finished) impl_->Value(emf::kSetTextAlign, align);
}
void EmfRecorder::OnSetROP2(int rop) {
    if (!impl_->finished) impl_->Value(emf::kSetRop2, static_cast<uint32_t>(rop));
}
void EmfRecorder::OnSetPolyFillMode(int mode) {
    if (!impl_->finished) impl_->Value(emf::kSetPolyFillMode, static_cast<uint32_t>(mode));
}
void EmfRecorder::OnSetArcDirection(int direction) {
    if (!impl_->finished) impl_->Value(emf::kSetArcDirection, static_cast<uint32_t>(direction));
}
void EmfRecorder::OnSetBrushOrg(int32_t x, int32_t y) {
    if (!impl_->finished) impl_->Pair(emf::kSetBrushOrgEx, x, y);
}
void EmfRecorder::OnMoveTo(int32_t x, int32_t y) {
    if (impl_->finished) return;
    impl_->Pair(emf::kMoveToEx, x, y);
    impl_->positionStale = false;
}
void EmfRecorder::OnSetMapMode(int mode) {
    if (impl_->finished) return;
    impl_->positionStale = true;
    impl_->Value(emf::kSetMapMode, static_cast<uint32_t>(mode));
}
void EmfRecorder::OnSetWindowOrg(int32_t x, int32_t y) {
    if (impl_->finished) return;
    impl_->positionStale = true;
    impl_->Pair(emf::kSetWindowOrgEx, x, y);
}
void EmfRecorder::OnSetWindowExt(int32_t cx, int32_t cy) {
    if (impl_->finished) return;
    impl_->positionStale = true;
    impl_->Pair(emf::kSetWindowExtEx, cx, cy);
}
void EmfRecorder::OnSetViewportOrg(int32_t x, int32_t y) {
    if (impl_->finished) return;
    impl_->positionStale = true;
    impl_->Pair(emf::kSetViewportOrgEx, x, y);
}
void EmfRecorder::OnSetViewportExt(int32_t cx, int32_t cy) {
    if (impl_->finished) return;
    impl_->positionStale = true;
    impl_->Pair(emf::kSetViewportExtEx, cx, cy);
}

void EmfRecorder::OnSetWorldTransform(const XForm& xf) {
    if (impl_->finished) return;
    impl_->positionStale = true;
    const size_t at = impl_->Begin(emf::kSetWorldTransform);
    impl_->XFormF(xf);
    impl_->End(at);
}

void EmfRecorder::OnModifyWorldTransform(const XForm& xf, int mode) {
    if (impl_->finished) return;
    impl_->positionStale = true;
    const size_t at = impl_->Begin(emf::kModifyWorldTransform);
    impl_->XFormF(xf);
    impl_->U32(static_cast<uint32_t>(mode));
    impl_->End(at);
}

void EmfRecorder::OnExtSelectClipRgn(const QRegion* region, int mode) {
    Impl& m = *impl_;
    if (m.finished) return;
    const size_t at = m.Begin(emf::kExtSelectClipRgn);
    if (!region) {
        m.U32(0);
        m.U32(static_cast<uint32_t>(mode));
        m.End(at);
        return;
    }
    // RGNDATA: a 32-byte header, then the rectangles (device units, right/bottom exclusive).
    const uint32_t count = static_cast<uint32_t>(region->rectCount());
    m.U32(32 + 16 * count);
    m.U32(static_cast<uint32_t>(mode));
    m.U32(32);
    m.U32(kRdhRectangles);
    m.U32(count);
    m.U32(16 * count);
    const QRect b = region->boundingRect();
    if (count == 0) m.RectL(Rect{});
    else m.RectL(ExclusiveRect(b));
    for (const QRect& r : *region) m.RectL(ExclusiveRect(r));
    m.End(at);
}

void EmfRecorder::OnIntersectClipRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    if (!impl_->finished) impl_->BoxRecord(emf::kIntersectClipRect, Rect{l, t, r, b});
}
void EmfRecorder::OnExcludeClipRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    if (!impl_->finished) impl_->BoxRecord(emf::kExcludeClipRect, Rect{l, t, r, b});
}
void EmfRecorder::OnSelectClipPath(int mode) {
    if (!impl_->finished) impl_->Value(emf::kSelectClipPath, static_cast<uint32_t>(mode));
}

void EmfRecorder::OnSaveDC() {
    Impl& m = *impl_;
    if (m.finished) return;
    // The base has already pushed the state, so the current selection is what was saved.
    const State& s = CurrentState();
    m.saved.push_back({s.penObj, s.brushObj, s.fontObj});
    m.Simple(emf::kSaveDc);
}

void EmfRecorder::OnRestoreDC(int which) {
    Impl& m = *impl_;
    if (m.finished) return;
    // Records name the level relative to the current depth (-1 = the last save).
    const int depth = static_cast<int>(m.saved.size());
    const int target = which < 0 ? depth + which : which - 1;
    if (target < 0 || target >= depth) return;
    m.saved.resize(static_cast<size_t>(target));
    m.Value(emf::kRestoreDc, static_cast<uint32_t>(target - depth));
    // The restored state may hold a mapping that changed after its position was written.
    m.positionStale = true;
}

// ---- Drawing ---------------------------------------------------------------------------------

void EmfRecorder::OnLineTo(int32_t x, int32_t y) {
    if (impl_->finished) return;
    impl_->SyncPosition(CurrentPosition(), InPath());
    OpBounds();
    impl_->Pair(emf::kLineTo, x, y);
}

void EmfRecorder::OnPolyline(std::span<const Point> points) {
    if (!impl_->finished) impl_->Points(emf::kPolyline16, emf::kPolyline, OpBounds(), points);
}
void EmfRecorder::OnPolylineTo(std::span<const Point> points) {
    if (impl_->finished) return;
    impl_->SyncPosition(CurrentPosition(), InPath());
    impl_->Points(emf::kPolylineTo16, emf::kPolylineTo, OpBounds(), points);
}
void EmfRecorder::OnPolygon(std::span<const Point> points) {
    if (!impl_->finished) impl_->Points(emf::kPolygon16, emf::kPolygon, OpBounds(), points);
}
void EmfRecorder::OnPolyBezier(std::span<const Point> points) {
    if (!impl_->finished)
        impl_->Points(emf::kPolyBezier16, emf::kPolyBezier, OpBounds(), points);
}
void EmfRecorder::OnPolyBezierTo(std::span<const Point> points) {
    if (impl_->finished) return;
    impl_->SyncPosition(CurrentPosition(), InPath());
    impl_->Points(emf::kPolyBezierTo16, emf::kPolyBezierTo, OpBounds(), points);
}

void EmfRecorder::OnPolyPolygon(std::span<const Point> points, std::span<const int32_t> counts) {
    Impl& m = *impl_;
    if (m.finished) return;
    const Rect bounds = OpBounds();
    const bool small = Fits16(points);
    const size_t at = m.Begin(small ? emf::kPolyPolygon16 : emf::kPolyPolygon);
    m.RectL(bounds);
    m.U32(static_cast<uint32_t>(counts.size()));
    m.U32(static_cast<uint32_t>(points.size()));
    for (int32_t c : counts) m.U32(static_cast<uint32_t>(c));
    for (const Point& p : points) {
        if (small) {
            m.U16(static_cast<uint16_t>(static_cast<int16_t>(p.x)));
            m.U16(static_cast<uint16_t>(static_cast<int16_t>(p.y)));
        } else {
            m.PointL(p);
        }
    }
    m.End(at);
}

void EmfRecorder::OnRectangle(const Rect& box) {
    if (impl_->finished) return;
    OpBounds();
    impl_->BoxRecord(emf::kRectangle, box);
}

void EmfRecorder::OnRoundRect(const Rect& box, int32_t width, int32_t height) {
    Impl& m = *impl_;
    if (m.finished) return;
    OpBounds();
    const size_t at = m.Begin(emf::kRoundRect);
    m.RectL(box);
    m.I32(width);
    m.I32(height);
    m.End(at);
}

void EmfRecorder::OnEllipse(const Rect& box) {
    if (impl_->finished) return;
    OpBounds();
    impl_->BoxRecord(emf::kEllipse, box);
}

void EmfRecorder::OnArcFamily(int kind, const Rect& box, Point start, Point end) {
    Impl& m = *impl_;
    if (m.finished) return;
    if (kind == 1) m.SyncPosition(CurrentPosition(), InPath());
    OpBounds();
    static constexpr uint32_t kTypes[] = {emf::kArc, emf::kArcTo, emf::kPie, emf::kChord};
    const size_t at = m.Begin(kTypes[std::clamp(kind, 0, 3)]);
    m.RectL(box);
    m.PointL(start);
    m.PointL(end);
    m.End(at);
}

void EmfRecorder::OnSetPixel(int32_t x, int32_t y, ColorRef color) {
    Impl& m = *impl_;
    if (m.finished) return;
    OpBounds();
    const size_t at = m.Begin(emf::kSetPixelV);
    m.I32(x);
    m.I32(y);
    m.U32(color);
    m.End(at);
}

void EmfRecorder::OnFillRect(const Rect& box, const ObjectRef& brush, GdiHandle brushHandle) {
    Impl& m = *impl_;
    if (m.finished || !brush) return;
    const Rect bounds = OpBounds();
    // A pattern blit with the brush selected for the moment, as readers expect fills.
    const State& s = CurrentState();
    const bool current = brush.get() == s.brushObj.get();
    if (!current) m.Select(m.IndexOf(brushHandle, brush, s));
    m.PatternBlit(bounds, box, kRopPatCopy);
    if (!current) m.Select(m.IndexOf(s.brush, s.brushObj, s));
}

void EmfRecorder::OnFrameRect(const Rect& box, const ObjectRef& brush, GdiHandle brushHandle) {
    Impl& m = *impl_;
    if (m.finished || !brush) return;
    const Rect bounds = OpBounds();
    const State& s = CurrentState();
    const bool current = brush.get() == s.brushObj.get();
    if (!current) m.Select(m.IndexOf(brushHandle, brush, s));
    // The frame is one logical unit wide: four strips, the sides between top and bottom.
    const int32_t w = box.Width(), h = box.Height();
    if (w > 0 && h > 0) {
        m.PatternBlit(bounds, Rect{box.left, box.top, box.right, box.top + 1}, kRopPatCopy);
        if (h > 1)
            m.PatternBlit(bounds, Rect{box.left, box.bottom - 1, box.right, box.bottom}, kRopPatCopy);
        if (h > 2) {
            m.PatternBlit(bounds, Rect{box.left, box.top + 1, box.left + 1, box.bottom - 1},
                          kRopPatCopy);
            if (w > 1)
                m.PatternBlit(bounds, Rect{box.right - 1, box.top + 1, box.right, box.bottom - 1},
                              kRopPatCopy);
        }
    }
    if (!current) m.Select(m.IndexOf(s.brush, s.brushObj, s));
}

void EmfRecorder::OnInvertRect(const Rect& box) {
    if (!impl_->finished) impl_->PatternBlit(OpBounds(), box, kRopDstInvert);
}

void EmfRecorder::OnPatBlt(const Rect& box, uint32_t rop) {
    if (!impl_->finished) impl_->PatternBlit(OpBounds(), box, rop);
}

void EmfRecorder::OnStretchBlt(const Rect& dest, const Bitmap& bitmap, const Rect& source,
                               uint32_t rop) {
    Impl& m = *impl_;
    if (m.finished) return;
    const Rect bounds = OpBounds();
    // Only the part of the source inside the bitmap is stored; the destination shrinks with it
    // so the stored pixels land where they would have.
    const QRect whole = bitmap.image.rect();
    const QRect src =
        QRect(QPoint(source.left, source.top), QPoint(source.right - 1, source.bottom - 1))
            .normalized()
            .intersected(whole);
    if (src.isEmpty() || source.Width() == 0 || source.Height() == 0) return;
    const double sx = static_cast<double>(dest.Width()) / source.Width();
    const double sy = static_cast<double>(dest.Height()) / source.Height();
    const int32_t dl = Sat32(dest.left + ((static_cast<double>(src.x()) - source.left) * sx));
    const int32_t dt = Sat32(dest.top + ((static_cast<double>(src.y()) - source.top) * sy));
    const int32_t dr =
        Sat32(dest.left + ((static_cast<double>(src.x()) + src.width() - source.left) * sx));
    const int32_t db =
        Sat32(dest.top + ((static_cast<double>(src.y()) + src.height() - source.top) * sy));

    const QImage pixels = bitmap.image.copy(src).convertToFormat(QImage::Format_RGB32);
    const int32_t w = pixels.width(), h = pixels.height();
    const uint32_t bitsSize = static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4;
    constexpr uint32_t kFixed = 80, kBmi = 40;

    const size_t at = m.Begin(emf::kStretchDiBits);
    m.RectL(bounds);
    m.I32(dl);
    m.I32(dt);
    m.I32(0);  // source origin: the stored bitmap is the source rectangle
    m.I32(0);
    m.I32(w);
    m.I32(h);
    m.U32(kFixed);
    m.U32(kBmi);
    m.U32(kFixed + kBmi);
    m.U32(bitsSize);
    m.U32(kDibRgbColors);
    m.U32(rop);
    m.I32(Sat32(static_cast<double>(dr) - dl));
    m.I32(Sat32(static_cast<double>(db) - dt));
    // BITMAPINFOHEADER: 32 bits per pixel, uncompressed, rows bottom-up.
    m.U32(kBmi);
    m.I32(w);
    m.I32(h);
    m.U16(1);
    m.U16(32);
    m.U32(kBiRgb);
    m.U32(bitsSize);
    m.Zeros(16);  // resolution, colours used and important
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            const uint8_t bgra[4] = {static_cast<uint8_t>(qBlue(p)), static_cast<uint8_t>(qGreen(p)),
                                     static_cast<uint8_t>(qRed(p)), 0xFF};
            m.Bytes(bgra, 4);
        }
    }
    m.End(at);
}

void EmfRecorder::OnStretchDIBits(const Rect& dest, const PackedDib& dib, const Rect& source,
                                  uint32_t rop) {
    Impl& m = *impl_;
    if (m.finished) return;
    const Rect bounds = OpBounds();
    constexpr uint32_t kFixed = 80;
    // The pixels start on a four-byte boundary after the header and colour table.
    const uint32_t infoSize = static_cast<uint32_t>(dib.info.size());
    const uint32_t infoRoom = (infoSize + 3) & ~3u;
    const size_t at = m.Begin(emf::kStretchDiBits);
    m.RectL(bounds);
    m.I32(dest.left);
    m.I32(dest.top);
    m.I32(source.left);
    m.I32(source.top);
    m.I32(Sat32(static_cast<double>(source.Width())));
    m.I32(Sat32(static_cast<double>(source.Height())));
    m.U32(kFixed);
    m.U32(infoSize);
    m.U32(kFixed + infoRoom);
    m.U32(static_cast<uint32_t>(dib.bits.size()));
    m.U32(dib.usage);
    m.U32(rop);
    m.I32(Sat32(static_cast<double>(dest.Width())));
    m.I32(Sat32(static_cast<double>(dest.Height())));
    m.Bytes(dib.info.data(), dib.info.size());
    m.Zeros(infoRoom - infoSize);
    m.Bytes(dib.bits.data(), dib.bits.size());
    m.End(at);
}

void EmfRecorder::OnGradientFill(std::span<const TriVertex> vertices,
                                 std::span<const uint32_t> mesh, uint32_t mode) {
    Impl& m = *impl_;
    if (m.finished) return;
    const Rect bounds = OpBounds();
    const bool triangles = mode == kGradientFillTriangle;
    const uint32_t count = static_cast<uint32_t>(mesh.size() / (triangles ? 3 : 2));
    const size_t at = m.Begin(emf::kGradientFill);
    m.RectL(bounds);
    m.U32(static_cast<uint32_t>(vertices.size()));
    m.U32(count);
    m.U32(mode);
    for (const TriVertex& v : vertices) {
        m.I32(v.x);
        m.I32(v.y);
        m.U16(v.red);
        m.U16(v.green);
        m.U16(v.blue);
        m.U16(v.alpha);
    }
    for (uint32_t i : mesh) m.U32(i);
    // Rectangles are followed by four unused bytes each, as readers expect.
    if (!triangles) m.Zeros(size_t{count} * 4);
    m.End(at);
}

void EmfRecorder::OnTextOut(int32_t x, int32_t y, const QString& display, std::u16string_view wide,
                            std::span<const int32_t> advances) {
    Impl& m = *impl_;
    if (m.finished) return;
    if (TextAlign() & kTaUpdateCP) m.SyncPosition(CurrentPosition(), InPath());
    const Rect bounds = OpBounds();
    const LogFont& font = Font();
    const bool symbol = IsSymbolCharset(font);
    // Named as the symbol face itself, whose character map is by the codes (see SymbolStandIn).
    const bool codes = symbol && FontEngine::HoldsSymbolCodes(FontEngine::DrawnFamily(font.faceName, font.charSet));

    // The characters as stored: the caller's UTF-16 when it gave one, else the display form.
    // Symbol fonts store what they show, in the form the family named holds it (see
    // SymbolStandIn).
    std::u16string& text = m.text;
    if (!wide.empty() && !symbol) {
        text.assign(wide);
    } else {
        text.assign(reinterpret_cast<const char16_t*>(display.utf16()),
                    static_cast<size_t>(display.size()));
    }
    if (codes) {
        for (char16_t& c : text)
            if (const uint8_t code = UnicodeToSymbol(c)) c = code;
    }

    // Advances: the caller's, or our own measure spread so that they add up to the extent.
    std::vector<int32_t>& dx = m.dx;
    dx.assign(text.size(), 0);
    if (!advances.empty() && advances.size() == text.size()) {
        std::copy(advances.begin(), advances.end(), dx.begin());
    } else if (!text.empty()) {
        const QString measured = static_cast<size_t>(display.size()) == text.size()
                                     ? display
                                     : QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        const FontEngine& engine = Fonts();
        const double total = engine.Advance(font, measured);
        std::vector<double> each(text.size(), 0.0);
        double sum = 0;
        for (qsizetype i = 0; i < measured.size() && static_cast<size_t>(i) < each.size(); ++i) {
            // The second half of a surrogate pair advances nothing on its own.
            if (measured.at(i).isLowSurrogate()) continue;
            const qsizetype len = measured.at(i).isHighSurrogate() && i + 1 < measured.size() ? 2 : 1;
            each[static_cast<size_t>(i)] = engine.Advance(font, measured.mid(i, len));
            sum += each[static_cast<size_t>(i)];
        }
        const double scale = sum > 0 ? total / sum : 0.0;
        double run = 0;
        int32_t placed = 0;
        for (size_t i = 0; i < each.size(); ++i) {
            run += each[i] * scale;
            const int32_t upTo = static_cast<int32_t>(std::lround(run));
            dx[i] = upTo - placed;
            placed = upTo;
        }
    }

    // Our cell of the symbol face is its bounding box, which no other reader knows: they hang
    // the glyphs from the face's own, shorter ascent, and the signs rise above the baseline. A
    // run aligned by its top or bottom is written at its baseline instead, where every reader
    // puts the same glyphs, and the alignment the caller set is restored after it.
    const uint32_t align = TextAlign();
    bool toBaseline = codes && (align & kTaVertMask) != kTaBaseline && !(align & kTaUpdateCP);
    if (toBaseline) {
        const TextLayout layout = LayOutText(x, y, display, advances);
        bool invertible = false;
        const QTransform back = LogicalToDevice().inverted(&invertible);
        const QPointF baseline =
            back.map(TextFrame(layout).map(QPointF(0, layout.cellOffset.y() + layout.ascent)));
        if (invertible && std::isfinite(baseline.x()) && std::isfinite(baseline.y())) {
            x = Sat32(baseline.x());
            y = Sat32(baseline.y());
            m.Value(emf::kSetTextAlign, (align & ~kTaVertMask) | kTaBaseline);
        } else {
            toBaseline = false;
        }
    }

    const uint32_t chars = static_cast<uint32_t>(text.size());
    constexpr uint32_t kFixed = 76;
    const uint32_t stringBytes = (chars * 2 + 3) & ~3u;
    const size_t at = m.Begin(emf::kExtTextOutW);
    m.RectL(bounds);
    const bool identity = WorldTransform() == XForm{};
    m.U32(identity ? kGmCompatible : kGmAdvanced);
    // HIMETRIC per page unit, for readers of the compatible graphics mode.
    const float scale = identity ? static_cast<float>(kHiMetricPerPixel) : 0.0f;
    m.F32(scale);
    m.F32(scale);
    m.I32(x);
    m.I32(y);
    m.U32(chars);
    m.U32(kFixed);
    m.U32(0);       // no clipping or opaque rectangle
    m.RectL(Rect{});
    m.U32(kFixed + stringBytes);
    for (char16_t c : text) m.U16(c);
    m.Zeros(stringBytes - chars * 2);
    for (int32_t d : dx) m.I32(d);
    m.End(at);
    if (toBaseline) m.Value(emf::kSetTextAlign, align);
}

// ---- Paths -----------------------------------------------------------------------------------

void EmfRecorder::OnBeginPath() {
    if (!impl_->finished) impl_->Simple(emf::kBeginPath);
}
void EmfRecorder::OnEndPath() {
    if (!impl_->finished) impl_->Simple(emf::kEndPath);
}
void EmfRecorder::OnAbortPath() {
    if (!impl_->finished) impl_->Simple(emf::kAbortPath);
}
void EmfRecorder::OnCloseFigure() {
    if (!impl_->finished) impl_->Simple(emf::kCloseFigure);
}
void EmfRecorder::OnFlattenPath() {
    if (!impl_->finished) impl_->Simple(emf::kFlattenPath);
}
void EmfRecorder::OnWidenPath() {
    if (!impl_->finished) impl_->Simple(emf::kWidenPath);
}

void EmfRecorder::OnRestorePath(const QPainterPath& path, bool open) {
    Impl& m = *impl_;
    if (m.finished) return;
    m.Simple(emf::kBeginPath);
    // The figures as one point-and-kind record: moves start figures, curves keep their control
    // points, and a figure that returns to its start is closed.
    constexpr uint8_t kClose = 1, kLine = 2, kBezier = 4, kMove = 6;
    const int n = path.elementCount();
    if (n > 0) {
        std::vector<Point> points(static_cast<size_t>(n));
        std::vector<uint8_t> kinds(static_cast<size_t>(n));
        int figure = 0;
        for (int i = 0; i < n; ++i) {
            const QPainterPath::Element& e = path.elementAt(i);
            points[static_cast<size_t>(i)] = Point{Sat32(e.x), Sat32(e.y)};
            kinds[static_cast<size_t>(i)] = e.isMoveTo() ? kMove : e.isLineTo() ? kLine : kBezier;
            if (e.isMoveTo()) figure = i;
            const bool last = i + 1 == n || path.elementAt(i + 1).isMoveTo();
            if (last && i > figure + 1 && points[static_cast<size_t>(i)] == points[static_cast<size_t>(figure)])
                kinds[static_cast<size_t>(i)] |= kClose;
        }
        const QRectF area = LogicalToDevice().map(path).boundingRect();
        const size_t at = m.Begin(emf::kPolyDraw);
        m.RectL(Rect{Sat32(std::floor(area.left())), Sat32(std::floor(area.top())),
                     Sat32(std::ceil(area.right())), Sat32(std::ceil(area.bottom()))});
        m.U32(static_cast<uint32_t>(n));
        for (const Point& p : points) m.PointL(p);
        m.Bytes(kinds.data(), kinds.size());
        m.End(at);
    }
    if (!open) m.Simple(emf::kEndPath);
}

void EmfRecorder::OnStrokePath(const QPainterPath&) {
    if (!impl_->finished) impl_->BoxRecord(emf::kStrokePath, OpBounds());
}
void EmfRecorder::OnFillPath(const QPainterPath&) {
    if (!impl_->finished) impl_->BoxRecord(emf::kFillPath, OpBounds());
}
void EmfRecorder::OnStrokeAndFillPath(const QPainterPath&) {
    if (!impl_->finished) impl_->BoxRecord(emf::kStrokeAndFillPath, OpBounds());
}

#undef EMF_OP_BOUNDS

}  // namespace plat
