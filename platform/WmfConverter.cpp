/*
 * Converts a Windows metafile into an enhanced metafile by replaying its records. ConvertWmfToEmf
 * reads the optional placeable header, checks the standard header with LooksLikeWmf, and lists
 * every record up to the end record after checking each one's size against the file. It takes a
 * frame from the placeable box, or else from the first window origin and extent counted as twips,
 * and gives the EmfRecorder that frame in HIMETRIC with an anisotropic mapping to 96-per-inch
 * pixels. A Player then reads each record's fields through a bounds-checked Params and draws into
 * the recorder, keeping the metafile's object table, and the first damaged record ends the
 * conversion.
 */
#include "platform/WmfConverter.h"

#include "platform/EmfRecorder.h"
#include "platform/GdiObjects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plat {

namespace {

// A file starting with this 32-bit key has a placeable header of kPlaceableSize bytes, followed by
// the standard header of kHeaderSize bytes.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderSize = 18;
// Twips: the units per inch assumed for a plain metafile's window.
constexpr int kPlainUnitsPerInch = 1440;

// The function word read at offset 4 of each record, after the record's 32-bit size in 16-bit
// words; kEof ends the record scan.
enum : uint16_t {
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kCreatePalette = 0x00F7,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetRop2 = 0x0104,
    kSetPolyFillMode = 0x0106,
    kRestoreDc = 0x0127,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D,
    kSetViewportExt = 0x020E,
    kOffsetWindowOrg = 0x020F,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kExcludeClipRect = 0x0415,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kSetPixel = 0x041F,
    kTextOut = 0x0521,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061C,
    kCreateRegion = 0x06FF,
    kArc = 0x0817,
    kPie = 0x081A,
    kChord = 0x0830,
    kExtTextOut = 0x0A32,
};

// If either option bit is set, a rectangle of four 16-bit values comes after the option word, and
// kEtoOpaque also fills that rectangle with the background colour.
constexpr uint16_t kEtoOpaque = 0x0002;
constexpr uint16_t kEtoClipped = 0x0004;

// Reads little-endian fields of one record's parameters; every read is checked, and a read past
// the end marks the record as damaged.
class Params {
public:
    // Keeps a pointer to the record's bytes without copying them, so they must outlive the reader;
    // ok_ starts true and can only become false.
    Params(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Ok() const { return ok_; }
    size_t Size() const { return size_; }
    // A failed read returns 0 and leaves Ok() false for the rest of the record, so callers read
    // all fields first and then test Ok() once.
    uint16_t U16(size_t offset) {
        if (offset + 2 > size_) return Fail();
        return static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }
    // Reads the same two bytes as a two's-complement value, so 0xFFFF gives -1.
    int16_t S16(size_t offset) { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(size_t offset) {
        if (offset + 4 > size_) return Fail();
        return static_cast<uint32_t>(data_[offset]) | (static_cast<uint32_t>(data_[offset + 1]) << 8) |
               (static_cast<uint32_t>(data_[offset + 2]) << 16) |
               (static_cast<uint32_t>(data_[offset + 3]) << 24);
    }
    uint8_t U8(size_t offset) {
        if (offset + 1 > size_) return Fail();
        return data_[offset];
    }
    // The test is written as count > size_ - offset so that offset + count can never overflow; the
    // view points into the record's own bytes.
    std::string_view Bytes(size_t offset, size_t count) {
        if (offset > size_ || count > size_ - offset) {
            Fail();
            return {};
        }
        return {reinterpret_cast<const char*>(data_ + offset), count};
    }

private:
    uint16_t Fail() {
        ok_ = false;
        return 0;
    }
    const uint8_t* data_;
    size_t size_;
    bool ok_ = true;
};

// Not checked: callers must make sure at + 2 (or at + 4 for ReadU32) is within the span first.
uint16_t ReadU16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(ReadU16(b, at)) | (static_cast<uint32_t>(ReadU16(b, at + 2)) << 16);
}

// Keeps the low 24 bits, the three colour bytes, and drops the top byte.
ColorRef ColorOf(uint32_t value) { return value & 0x00FFFFFF; }

// The picture's box in its logical units, normalised so width and height are positive;
// unitsPerInch converts it to HIMETRIC (2540 per inch) and to pixels (96 per inch).
struct Frame {
    int32_t left = 0, top = 0, width = 0, height = 0;  // logical units
    int unitsPerInch = 0;
};

// Replays records into a DeviceContext. objects_ is the metafile's object table, indexed by the
// slot numbers the records use, and used_ marks slots as taken even when they hold a null handle.
class Player {
public:
    // objectCount comes from the header and fixes the table size; objects created after it is full
    // are dropped.
    Player(DeviceContext& dc, size_t objectCount, bool framed)
        : dc_(dc), objects_(objectCount, 0), used_(objectCount, false), framed_(framed) {}
    // The stock objects are selected first so that no object in the table is still selected when
    // it is deleted.
    ~Player() {
        dc_.SelectObject(GetStockObject(kBlackPen));
        dc_.SelectObject(GetStockObject(kWhiteBrush));
        dc_.SelectObject(GetStockObject(kSystemFont));
        for (GdiHandle handle : objects_)
            if (handle) DeleteObject(handle);
    }

    // False when the record's parameters are too short for it.
    bool Play(uint16_t function, Params& p);

private:
    // For example, with slots 0 and 2 taken, the next object goes into slot 1.
    void AddObject(GdiHandle handle) {
        // An object takes the lowest free slot; one that finds none is dropped.
        for (size_t i = 0; i < used_.size(); ++i) {
            if (!used_[i]) {
                used_[i] = true;
                objects_[i] = handle;
                return;
            }
        }
        if (handle) DeleteObject(handle);
    }
    // Each point takes 4 bytes, x then y. The check divides instead of multiplying to avoid
    // overflow. For example, with a size of 10, an offset of 2 and a count of 3, (10 - 2) / 4 = 2
    // < 3, so the deliberate read at Size() fails.
    std::vector<Point> ReadPoints(Params& p, size_t offset, size_t count) {
        std::vector<Point> points;
        if (offset > p.Size() || count > (p.Size() - offset) / 4) {
            p.U16(p.Size());  // marks the record damaged
            return points;
        }
        points.reserve(count);
        for (size_t i = 0; i < count; ++i)
            points.push_back({p.S16(offset + 4 * i), p.S16(offset + 4 * i + 2)});
        return points;
    }

    DeviceContext& dc_;
    std::vector<GdiHandle> objects_;
    std::vector<bool> used_;
    // When true, map-mode and viewport records are ignored, so the mapping ConvertWmfToEmf set to
    // fit the frame stays in force.
    bool framed_;
};

// Coordinate pairs are stored y before x, and rectangles run bottom, right, top, left. Functions
// with no case are skipped. The result is Ok() after all the reads, so a short record stops
// playback.
bool Player::Play(uint16_t function, Params& p) {
    switch (function) {
    case kSaveDc: dc_.SaveDC(); break;
    case kRestoreDc: {
        const int16_t which = p.S16(0);
        if (p.Ok()) dc_.RestoreDC(which);
        break;
    }
    case kSetBkMode: dc_.SetBkMode(p.U16(0)); break;
    case kSetMapMode: {
        // A framed picture keeps the mapping that fits it into its frame.
        const uint16_t mode = p.U16(0);
        if (!framed_ && p.Ok()) dc_.SetMapMode(mode);
        break;
    }
    case kSetRop2: dc_.SetROP2(p.U16(0)); break;
    case kSetPolyFillMode: dc_.SetPolyFillMode(p.U16(0)); break;
    case kSetTextAlign: dc_.SetTextAlign(p.U16(0)); break;
    case kSetBkColor: dc_.SetBkColor(ColorOf(p.U32(0))); break;
    case kSetTextColor: dc_.SetTextColor(ColorOf(p.U32(0))); break;
    case kSetWindowOrg: {
        const int16_t y = p.S16(0), x = p.S16(2);
        if (p.Ok()) dc_.SetWindowOrg(x, y);
        break;
    }
    case kSetWindowExt: {
        const int16_t y = p.S16(0), x = p.S16(2);
        // A zero extent in either direction is skipped, and the previous extent stays.
        if (p.Ok() && x != 0 && y != 0) dc_.SetWindowExt(x, y);
        break;
    }
    case kOffsetWindowOrg: {
        const int16_t y = p.S16(0), x = p.S16(2);
        if (p.Ok()) {
            // Setting the origin to (0,0) returns the current one; for example, an origin of
            // (100,50) offset by (10,-5) becomes (110,45).
            const Point org = dc_.SetWindowOrg(0, 0);
            dc_.SetWindowOrg(org.x + x, org.y + y);
        }
        break;
    }
    case kSetViewportOrg:
    case kSetViewportExt: {
        const int16_t y = p.S16(0), x = p.S16(2);
        if (!p.Ok() || framed_) break;
        if (function == kSetViewportOrg)
            dc_.SetViewportOrg(x, y);
        else if (x != 0 && y != 0)
            dc_.SetViewportExt(x, y);
        break;
    }
    case kLineTo:
    case kMoveTo: {
        const int16_t y = p.S16(0), x = p.S16(2);
        if (!p.Ok()) break;
        if (function == kLineTo)
            dc_.LineTo(x, y);
        else
            dc_.MoveTo(x, y);
        break;
    }
    case kSelectObject: {
        const uint16_t index = p.U16(0);
        // Indexes outside the table, and slots holding nothing (palettes, regions, deleted
        // objects), select nothing.
        if (p.Ok() && index < objects_.size() && objects_[index]) dc_.SelectObject(objects_[index]);
        break;
    }
    case kDeleteObject: {
        const uint16_t index = p.U16(0);
        // The freed slot is reused by the next AddObject.
        if (p.Ok() && index < objects_.size() && used_[index]) {
            if (objects_[index]) DeleteObject(objects_[index]);
            objects_[index] = 0;
            used_[index] = false;
        }
        break;
    }
    case kCreatePenIndirect: {
        LogPen pen;
        pen.style = p.U16(0);
        // The width is taken as an absolute value, and the field at offset 4 is not read. After
        // the check, style bits above the low four are dropped, and styles beyond inside-frame
        // become solid.
        pen.width = std::abs(p.S16(2));
        pen.color = ColorOf(p.U32(6));
        if (!p.Ok()) return false;
        pen.style &= 0x0F;
        if (pen.style > kPsInsideFrame) pen.style = kPsSolid;
        AddObject(CreatePenIndirect(pen));
        break;
    }
    case kCreateBrushIndirect: {
        LogBrush brush;
        brush.style = p.U16(0);
        brush.color = ColorOf(p.U32(2));
        brush.hatch = p.U16(6);
        if (!p.Ok()) return false;
        // Styles other than solid, null and hatched are drawn solid, and a hatch index above 5
        // becomes 0.
        if (brush.style != kBsSolid && brush.style != kBsNull && brush.style != kBsHatched)
            brush.style = kBsSolid;
        if (brush.style == kBsHatched && brush.hatch > 5) brush.hatch = 0;
        AddObject(CreateBrushIndirect(brush));
        break;
    }
    case kCreateFontIndirect: {
        LogFont font;
        font.height = p.S16(0);
        font.width = p.S16(2);
        font.escapement = p.S16(4);
        font.orientation = p.S16(6);
        font.weight = p.S16(8);
        font.italic = p.U8(10) != 0;
        font.underline = p.U8(11) != 0;
        font.strikeOut = p.U8(12) != 0;
        font.charSet = p.U8(13);
        font.outPrecision = p.U8(14);
        font.clipPrecision = p.U8(15);
        font.quality = p.U8(16);
        font.pitchAndFamily = p.U8(17);
        if (!p.Ok()) return false;
        // Ok() here means the record has at least 18 bytes, so Size() - 18 cannot wrap; the face
        // name is up to 32 bytes, cut at the first NUL.
        const std::string_view rest = p.Bytes(18, std::min<size_t>(32, p.Size() - 18));
        font.faceName = std::string(rest.substr(0, rest.find('\0')));
        AddObject(CreateFontIndirect(font));
        break;
    }
    case kDibCreatePatternBrush:
    case kCreatePatternBrush:
        // Pattern bitmaps are not drawn; a grey fill keeps the shape visible.
        AddObject(CreateSolidBrush(Rgb(128, 128, 128)));
        break;
    case kCreatePalette:
    case kCreateRegion:
        // Not drawn, but they take their slot so later indexes stay right.
        AddObject(0);
        break;
    case kPolygon:
    case kPolyline: {
        // A point count followed by that many points, starting at offset 2.
        const uint16_t count = p.U16(0);
        const std::vector<Point> points = ReadPoints(p, 2, count);
        if (!p.Ok()) return false;
        if (function == kPolygon)
            dc_.Polygon(points);
        else
            dc_.Polyline(points);
        break;
    }
    case kPolyPolygon: {
        // The count of polygons is checked against the record before the per-polygon counts are
        // read. For example, polygons of 3 and 4 points have counts at offsets 2 and 4, and their
        // 7 points (28 bytes) start at offset 6.
        const uint16_t polygons = p.U16(0);
        if (!p.Ok() || polygons > (p.Size() - 2) / 2) return false;
        std::vector<int32_t> counts;
        size_t total = 0;
        for (size_t i = 0; i < polygons; ++i) {
            counts.push_back(p.U16(2 + 2 * i));
            total += static_cast<size_t>(counts.back());
        }
        const std::vector<Point> points = ReadPoints(p, 2 + 2 * static_cast<size_t>(polygons), total);
        if (!p.Ok()) return false;
        dc_.PolyPolygon(points, counts);
        break;
    }
    case kRectangle:
    case kEllipse:
    case kExcludeClipRect:
    case kIntersectClipRect: {
        const int16_t bottom = p.S16(0), right = p.S16(2), top = p.S16(4), left = p.S16(6);
        if (!p.Ok()) return false;
        if (function == kRectangle)
            dc_.Rectangle(left, top, right, bottom);
        else if (function == kEllipse)
            dc_.Ellipse(left, top, right, bottom);
        else if (function == kExcludeClipRect)
            dc_.ExcludeClipRect(left, top, right, bottom);
        else
            dc_.IntersectClipRect(left, top, right, bottom);
        break;
    }
    case kRoundRect: {
        // The corner's height and width come first, then the box.
        const int16_t h = p.S16(0), w = p.S16(2), bottom = p.S16(4), right = p.S16(6), top = p.S16(8),
                      left = p.S16(10);
        if (!p.Ok()) return false;
        dc_.RoundRect(left, top, right, bottom, w, h);
        break;
    }
    case kArc:
    case kPie:
    case kChord: {
        // The end point, then the start point, then the box, each stored in reverse order.
        const int16_t yEnd = p.S16(0), xEnd = p.S16(2), yStart = p.S16(4), xStart = p.S16(6),
                      bottom = p.S16(8), right = p.S16(10), top = p.S16(12), left = p.S16(14);
        if (!p.Ok()) return false;
        if (function == kArc)
            dc_.Arc(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
        else if (function == kPie)
            dc_.Pie(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
        else
            dc_.Chord(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
        break;
    }
    case kSetPixel: {
        // The colour comes first, then y and x.
        const uint32_t color = p.U32(0);
        const int16_t y = p.S16(4), x = p.S16(6);
        if (!p.Ok()) return false;
        dc_.SetPixel(x, y, ColorOf(color));
        break;
    }
    case kTextOut: {
        // The text is padded to an even length before y and x. For example, a length of 5 pads to
        // 6, so y is at offset 8 and x at offset 10.
        const int16_t length = p.S16(0);
        if (!p.Ok() || length < 0) return false;
        const size_t padded = (static_cast<size_t>(length) + 1) & ~size_t{1};
        const std::string_view text = p.Bytes(2, static_cast<size_t>(length));
        const int16_t y = p.S16(2 + padded), x = p.S16(4 + padded);
        if (!p.Ok()) return false;
        dc_.TextOut(x, y, text);
        break;
    }
    case kExtTextOut: {
        // The text starts at offset 8, or at offset 16 when a rectangle is present. The opaque
        // fill uses a temporary brush in the current background colour, deleted right after the
        // fill.
        const int16_t y = p.S16(0), x = p.S16(2), length = p.S16(4);
        const uint16_t options = p.U16(6);
        if (!p.Ok() || length < 0) return false;
        size_t at = 8;
        if (options & (kEtoOpaque | kEtoClipped)) {
            const int16_t left = p.S16(8), top = p.S16(10), right = p.S16(12), bottom = p.S16(14);
            if (!p.Ok()) return false;
            at += 8;
            if (options & kEtoOpaque) {
                const GdiHandle fill = CreateSolidBrush(dc_.BkColor());
                dc_.FillRect(Rect{left, top, right, bottom}, fill);
                DeleteObject(fill);
            }
        }
        const std::string_view text = p.Bytes(at, static_cast<size_t>(length));
        if (!p.Ok()) return false;
        dc_.TextOut(x, y, text);
        break;
    }
    default:
        // Bitmaps, palettes, regions, escapes and the rest are skipped.
        break;
    }
    return p.Ok();
}

// Stores the reason only when a place for it was given; the nullopt it returns converts to any
// optional.
std::nullopt_t Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

// The placeable key alone is enough. Otherwise the header must be of type 1 or 2, give its size as
// 9 words (kHeaderSize bytes) and carry one of the two accepted version words.
bool LooksLikeWmf(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 4 && ReadU32(bytes, 0) == kPlaceableKey) return true;
    if (bytes.size() < kHeaderSize) return false;
    const uint16_t type = ReadU16(bytes, 0);
    const uint16_t headerWords = ReadU16(bytes, 2);
    const uint16_t version = ReadU16(bytes, 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

std::optional<EmfImage> ConvertWmfToEmf(std::span<const uint8_t> bytes, std::string* why) {
    size_t at = 0;
    std::optional<Frame> frame;
    if (bytes.size() >= 4 && ReadU32(bytes, 0) == kPlaceableKey) {
        if (bytes.size() < kPlaceableSize) return Refuse(why, "short placeable header");
        // The placeable box is four signed 16-bit values at offsets 6 to 12, and the units per
        // inch are at 14. For example, left 100 and right -200 give left -200 and width 300.
        const auto box = [&](size_t offset) { return static_cast<int16_t>(ReadU16(bytes, offset)); };
        const int32_t left = box(6), top = box(8), right = box(10), bottom = box(12);
        const int inch = ReadU16(bytes, 14);
        if (inch == 0) return Refuse(why, "no units per inch");
        if (left == right || top == bottom) return Refuse(why, "empty bounding box");
        frame = Frame{std::min(left, right), std::min(top, bottom), std::abs(right - left),
                      std::abs(bottom - top), inch};
        at = kPlaceableSize;
    }
    if (bytes.size() - at < kHeaderSize) return Refuse(why, "short header");
    const std::span<const uint8_t> wmf = bytes.subspan(at);
    if (!LooksLikeWmf(wmf)) return Refuse(why, "not a metafile header");
    // The header's object count at offset 12 sizes the Player's object table.
    const size_t objectCount = ReadU16(wmf, 12);

    // The records: each checked to lie within the file, up to the end record.
    struct Record {
        uint16_t function;
        size_t offset;  // of the parameters
        size_t size;    // of the parameters
    };
    std::vector<Record> records;
    size_t pos = kHeaderSize;
    bool ended = false;
    // The size is in 16-bit words and must cover at least the 6 bytes of size and function; it is
    // held as 64 bits so words * 2 cannot overflow. For example, 5 words gives 10 bytes, with 4
    // bytes of parameters at pos + 6. Anything after the end record is ignored.
    while (pos + 6 <= wmf.size()) {
        const uint64_t words = ReadU32(wmf, pos);
        const uint16_t function = ReadU16(wmf, pos + 4);
        if (words < 3 || words * 2 > wmf.size() - pos) return Refuse(why, "bad record size");
        if (function == kEof) {
            ended = true;
            break;
        }
        records.push_back({function, pos + 6, static_cast<size_t>(words * 2 - 6)});
        pos += static_cast<size_t>(words * 2);
    }
    if (!ended) return Refuse(why, "no end record");

    // A plain metafile is framed by its first window, taken as twips.
    if (!frame) {
        std::optional<Point> org;
        std::optional<Point> ext;
        for (const Record& r : records) {
            // The first origin and the first non-zero extent are used, in whatever order they
            // appear. For example, an origin of (-100,0) and an extent of (2880,-1440) give left
            // -100, top -1440 and a box of 2880 by 1440, which is 2 by 1 inches. Without an
            // extent, the recorder gets no frame and no mapping is set.
            if (r.size < 4) continue;
            const Point value{static_cast<int16_t>(ReadU16(wmf, r.offset + 2)),
                              static_cast<int16_t>(ReadU16(wmf, r.offset))};
            if (r.function == kSetWindowOrg && !org) org = value;
            if (r.function == kSetWindowExt && !ext && value.x != 0 && value.y != 0) ext = value;
        }
        if (ext) {
            const Point o = org.value_or(Point{0, 0});
            frame = Frame{std::min(o.x, o.x + ext->x), std::min(o.y, o.y + ext->y), std::abs(ext->x),
                          std::abs(ext->y), kPlainUnitsPerInch};
        }
    }

    std::optional<Rect> frameHiMetric;
    if (frame) {
        // For example, 2880 twips becomes 2880 * 2540 / 1440 = 5080 HIMETRIC.
        const auto hiMetric = [&](int32_t v) {
            return static_cast<int32_t>(std::lround(v * 2540.0 / frame->unitsPerInch));
        };
        frameHiMetric = Rect{0, 0, hiMetric(frame->width), hiMetric(frame->height)};
    }
    EmfRecorder recorder(frameHiMetric);
    if (frame) {
        // For example, 2880 twips becomes 192 pixels; the result is never below 1, so the viewport
        // extent is never zero.
        const auto pixels = [&](int32_t v) {
            return std::max<int32_t>(1, static_cast<int32_t>(std::lround(v * 96.0 / frame->unitsPerInch)));
        };
        // The window is the frame's logical box and the viewport its size in pixels, so the
        // picture's units are scaled onto 96 pixels per inch.
        recorder.SetMapMode(kMmAnisotropic);
        recorder.SetWindowOrg(frame->left, frame->top);
        recorder.SetWindowExt(frame->width, frame->height);
        recorder.SetViewportOrg(0, 0);
        recorder.SetViewportExt(pixels(frame->width), pixels(frame->height));
    }
    bool sound = true;
    {
        // The Player lives in its own block so that its destructor deselects and deletes the
        // table's objects before Finish.
        Player player(recorder, objectCount, frame.has_value());
        for (const Record& r : records) {
            Params params(wmf.data() + r.offset, r.size);
            if (!player.Play(r.function, params)) {
                sound = false;
                break;
            }
        }
    }
    // The recorder is finished even after a damaged record, and only then is the result refused.
    EmfImage image = recorder.Finish();
    if (!sound) return Refuse(why, "damaged record");
    if (image.bytes.empty()) return Refuse(why, "nothing recorded");
    return image;
}

}  // namespace plat
