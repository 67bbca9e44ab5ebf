/*
 * Keeps one process-wide, mutex-guarded table that maps numeric handles to shared, immutable pens,
 * brushes, fonts, regions and bitmaps. Each Create function builds and normalises a value, then
 * registers it through Add, which picks the handle. Stock objects are built once on first use and
 * addressed at a fixed offset from kStockBase, so they never enter the table and cannot be
 * deleted. LookupObject hands out a shared reference, so an object deleted while a caller still
 * holds that reference stays alive for that caller.
 */
#include "platform/GdiObjects.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>
#include <unordered_map>

namespace plat {

namespace {

// Stock handles live in their own range so they can never collide with created ones.
constexpr GdiHandle kStockBase = 0x7F000000;

// Owns every created object through a shared pointer; next is the next candidate handle, and both
// are read and written only under mutex.
struct Table {
    std::mutex mutex;
    std::unordered_map<GdiHandle, ObjectRef> objects;
    GdiHandle next = 1;
};

// A function-local static, so the table is constructed on first call, whichever thread makes it.
Table& TheTable() {
    static Table table;
    return table;
}

// The shared object is made before locking, so the lock covers only the handle choice and
// insertion. Wrap-around: after kStockBase - 1 is handed out, next equals kStockBase, so the next
// call restarts at 1 and steps past every handle still in the table.
GdiHandle Add(GdiObject object) {
    Table& t = TheTable();
    auto ref = std::make_shared<const GdiObject>(std::move(object));
    std::lock_guard lock(t.mutex);
    // Skip 0, the stock range and any handle still in use after a wrap-around.
    while (t.next == 0 || t.next >= kStockBase || t.objects.count(t.next)) {
        t.next = t.next >= kStockBase ? 1 : t.next + 1;
    }
    GdiHandle h = t.next++;
    t.objects.emplace(h, std::move(ref));
    return h;
}

// Courier at height 12 for the three fixed fonts, MS Sans Serif at -11 for the GUI and ANSI
// variable fonts, and bold System at 16 for every other index.
LogFont MakeStockFont(int index) {
    LogFont f;
    switch (index) {
    case kOemFixedFont:
    case kAnsiFixedFont:
    case kSystemFixedFont:
        f.height = 12;
        f.faceName = "Courier";
        f.pitchAndFamily = 0x31;  // fixed pitch, modern family
        break;
    case kDefaultGuiFont:
    case kAnsiVarFont:
        f.height = -11;
        f.faceName = "MS Sans Serif";
        break;
    default:  // system and device default fonts
        f.height = 16;
        f.weight = kFwBold;
        f.faceName = "System";
        break;
    }
    return f;
}

// Built once by the static initialiser, indexed by stock index; slots not filled here stay null,
// and GetStockObject and IsStockObject treat a null slot as no stock object.
const std::vector<ObjectRef>& StockObjects() {
    static const std::vector<ObjectRef> stock = [] {
        std::vector<ObjectRef> v(kStockLast + 1);
        auto brush = [](ColorRef c) { return LogBrush{kBsSolid, c, 0}; };
        v[kWhiteBrush] = std::make_shared<GdiObject>(GdiObject{brush(Rgb(255, 255, 255))});
        v[kLtGrayBrush] = std::make_shared<GdiObject>(GdiObject{brush(Rgb(192, 192, 192))});
        v[kGrayBrush] = std::make_shared<GdiObject>(GdiObject{brush(Rgb(128, 128, 128))});
        v[kDkGrayBrush] = std::make_shared<GdiObject>(GdiObject{brush(Rgb(64, 64, 64))});
        v[kBlackBrush] = std::make_shared<GdiObject>(GdiObject{brush(Rgb(0, 0, 0))});
        v[kNullBrush] = std::make_shared<GdiObject>(GdiObject{LogBrush{kBsNull, 0, 0}});
        auto pen = [](uint32_t style, ColorRef c) {
            LogPen p;
            p.style = style;
            p.color = c;
            return p;
        };
        v[kWhitePen] = std::make_shared<GdiObject>(GdiObject{pen(kPsSolid, Rgb(255, 255, 255))});
        v[kBlackPen] = std::make_shared<GdiObject>(GdiObject{pen(kPsSolid, 0)});
        v[kNullPen] = std::make_shared<GdiObject>(GdiObject{pen(kPsNull, 0)});
        for (int i : {kOemFixedFont, kAnsiFixedFont, kAnsiVarFont, kSystemFont, kDeviceDefaultFont,
                      kSystemFixedFont, kDefaultGuiFont}) {
            v[i] = std::make_shared<GdiObject>(GdiObject{MakeStockFont(i)});
        }
        return v;
    }();
    return stock;
}

// A pattern tile as brushes and pens keep it: 32-bit pixels, and only black and white in a
// monochrome one (dark pixels are 0 bits, light ones 1 bits). Null for a tile of nothing.
std::shared_ptr<const QImage> PatternTile(const QImage& tile, uint32_t style) {
    // An empty tile gives null; the callers turn that into a solid brush or pen of colour 0.
    if (tile.isNull() || tile.width() <= 0 || tile.height() <= 0) return nullptr;
    QImage image = tile.convertToFormat(QImage::Format_RGB32);
    // Monochrome tiles are thresholded on grey level: grey 127 becomes black, grey 128 becomes
    // white.
    if (style == kBsPattern) {
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qGray(row[x]) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return std::make_shared<const QImage>(std::move(image));
}

}  // namespace

// The mapping follows the order of the alternatives in GdiObject's variant; reordering that
// variant changes every kind reported here.
ObjectKind GdiObject::Kind() const {
    switch (value.index()) {
    case 0: return ObjectKind::Pen;
    case 1: return ObjectKind::Brush;
    case 2: return ObjectKind::Font;
    case 3: return ObjectKind::Region;
    case 4: return ObjectKind::Bitmap;
    }
    return ObjectKind::None;
}

GdiHandle CreatePen(uint32_t style, int32_t width, ColorRef color) {
    LogPen p;
    p.style = style;
    // A negative width is stored as 0.
    p.width = width < 0 ? 0 : width;
    p.color = color;
    return Add(GdiObject{p});
}

GdiHandle ExtCreatePen(uint32_t style, int32_t width, const LogBrush& brush,
                       const std::vector<uint32_t>& userStyle) {
    LogPen p;
    p.style = style;
    // Cosmetic extended pens are always one pixel wide.
    p.width = (style & kPsTypeMask) == kPsGeometric ? (width < 0 ? 0 : width) : 1;
    p.color = brush.color;
    p.brushStyle = brush.style;
    p.hatch = brush.hatch;
    // A pattern pen keeps its own converted tile and no hatch; without a usable tile it becomes a
    // solid pen of colour 0.
    if (brush.style == kBsPattern || brush.style == kBsDibPattern) {
        p.hatch = 0;
        p.pattern = brush.pattern ? PatternTile(*brush.pattern, brush.style) : nullptr;
        if (!p.pattern) {
            p.brushStyle = kBsSolid;
            p.color = 0;
        }
    }
    p.userStyle = userStyle;
    p.extended = true;
    return Add(GdiObject{p});
}

GdiHandle CreatePenIndirect(const LogPen& pen) { return Add(GdiObject{pen}); }

GdiHandle CreateSolidBrush(ColorRef color) { return Add(GdiObject{LogBrush{kBsSolid, color, 0}}); }

GdiHandle CreateHatchBrush(uint32_t hatch, ColorRef color) {
    return Add(GdiObject{LogBrush{kBsHatched, color, hatch}});
}

GdiHandle CreateBrushIndirect(const LogBrush& brush) { return Add(GdiObject{brush}); }

namespace {
// An unusable tile still yields a valid handle: a solid brush of colour 0.
GdiHandle PatternBrush(const QImage& tile, uint32_t style) {
    auto image = PatternTile(tile, style);
    if (!image) return CreateSolidBrush(0);
    LogBrush brush{style, 0, 0};
    brush.pattern = std::move(image);
    return Add(GdiObject{brush});
}
}  // namespace

GdiHandle CreateDibPatternBrush(const QImage& tile) { return PatternBrush(tile, kBsDibPattern); }

GdiHandle CreateMonoPatternBrush(const QImage& tile) { return PatternBrush(tile, kBsPattern); }

GdiHandle CreateFontIndirect(const LogFont& font) { return Add(GdiObject{font}); }

namespace {

// Regions are device pixels. Edges are taken in 64 bits and held within this reach, so that a
// box of the whole 32-bit range neither wraps round nor builds a region Qt cannot hold.
constexpr int64_t kRegionReach = int64_t{1} << 30;
// Ellipses are built exactly by Qt up to this far from the origin; a larger one only where it
// can matter, within this reach, row by row.
constexpr int64_t kEllipseReach = int64_t{1} << 16;

struct Box {
    int64_t left, top, right, bottom;  // right and bottom exclusive
};

// Orders the corners and clamps each edge to ±2^30, e.g. (10, 5, -3, 20) gives left -3, top 5,
// right 10, bottom 20.
Box Normalised(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const auto held = [](int64_t v) { return std::clamp(v, -kRegionReach, kRegionReach); };
    return {held(std::min<int64_t>(left, right)), held(std::min<int64_t>(top, bottom)),
            held(std::max<int64_t>(left, right)), held(std::max<int64_t>(top, bottom))};
}

// An empty or inverted box gives a null rectangle. QRect's corner constructor is inclusive, hence
// the -1: box (0, 0, 10, 5) becomes a 10 by 5 rectangle spanning 0..9 and 0..4.
QRect ToRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    if (right <= left || bottom <= top) return QRect();
    return QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
                 QPoint(static_cast<int>(right - 1), static_cast<int>(bottom - 1)));
}

// The rows of a large ellipse that lie within the reach, each cut to it.
QRegion LargeEllipse(const Box& b) {
    // Centre and radii are doubles so an odd-sized box keeps its half-pixel centre.
    const double cx = (static_cast<double>(b.left) + static_cast<double>(b.right)) / 2;
    const double cy = (static_cast<double>(b.top) + static_cast<double>(b.bottom)) / 2;
    const double rx = (static_cast<double>(b.right) - static_cast<double>(b.left)) / 2;
    const double ry = (static_cast<double>(b.bottom) - static_cast<double>(b.top)) / 2;
    std::vector<QRect> rows;
    // Only rows within ±2^16 are scanned, so at most 2^17 rows are built however large the box.
    const int64_t top = std::max(b.top, -kEllipseReach), bottom = std::min(b.bottom, kEllipseReach);
    for (int64_t y = top; y < bottom; ++y) {
        // Each row is sampled at its centre, y + 0.5; a row whose centre lies on or outside the
        // ellipse is skipped.
        const double dy = (static_cast<double>(y) + 0.5 - cy) / ry;
        if (dy <= -1 || dy >= 1) continue;
        // Half the chord width at that row. Example: box 0..200000 square, row 100000: dy is about
        // 0, half about 100000, edges 0 and 200000, the right one cut to 65536.
        const double half = rx * std::sqrt(1 - dy * dy);
        const int64_t left = std::max<int64_t>(std::llround(cx - half), -kEllipseReach);
        const int64_t right = std::min<int64_t>(std::llround(cx + half), kEllipseReach);
        if (right > left) rows.push_back(ToRect(left, y, right, y + 1));
    }
    QRegion region;
    // The rows go into the region in one call rather than through repeated unions.
    region.setRects(rows.data(), static_cast<int>(rows.size()));
    return region;
}

}  // namespace

GdiHandle CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const Box b = Normalised(left, top, right, bottom);
    return Add(GdiObject{Region{QRegion(ToRect(b.left, b.top, b.right, b.bottom))}});
}

GdiHandle CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const Box b = Normalised(left, top, right, bottom);
    // Within ±2^16 on every edge Qt builds the ellipse directly; otherwise only the rows near the
    // origin are built.
    const bool small = b.left >= -kEllipseReach && b.top >= -kEllipseReach &&
                       b.right <= kEllipseReach && b.bottom <= kEllipseReach;
    if (!small) return Add(GdiObject{Region{LargeEllipse(b)}});
    return Add(GdiObject{Region{QRegion(ToRect(b.left, b.top, b.right, b.bottom), QRegion::Ellipse)}});
}

GdiHandle CreateRegion(const QRegion& area) { return Add(GdiObject{Region{area}}); }

GdiHandle CreateBitmap(const QImage& image) {
    // Bitmaps are stored as 32-bit ARGB whatever format the image came in.
    return Add(GdiObject{Bitmap{image.convertToFormat(QImage::Format_ARGB32)}});
}

GdiHandle GetStockObject(int index) {
    // Out-of-range indices and unfilled stock slots give handle 0.
    if (index < 0 || index > kStockLast || !StockObjects()[index]) return 0;
    return kStockBase + static_cast<GdiHandle>(index);
}

bool IsStockObject(GdiHandle handle) {
    // The range test comes first so the vector is never indexed outside its size.
    return handle >= kStockBase && handle <= kStockBase + kStockLast &&
           StockObjects()[handle - kStockBase] != nullptr;
}

bool DeleteObject(GdiHandle handle) {
    // Handle 0 and stock handles are refused with false; erasing drops only the table's reference.
    if (handle == 0 || IsStockObject(handle)) return false;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    return t.objects.erase(handle) > 0;
}

ObjectRef LookupObject(GdiHandle handle) {
    // Stock handles are served without touching the table or its lock.
    if (IsStockObject(handle)) return StockObjects()[handle - kStockBase];
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : it->second;
}

ObjectKind KindOf(GdiHandle handle) {
    ObjectRef o = LookupObject(handle);
    return o ? o->Kind() : ObjectKind::None;
}

// Counts created objects only; stock objects are not in the table.
size_t LiveObjectCount() {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    return t.objects.size();
}

// These assume the index names a stock object of that kind: at() throws std::out_of_range past the
// vector, and std::get throws std::bad_variant_access on a different kind.
const LogPen& StockPen(int index) { return std::get<LogPen>(StockObjects().at(index)->value); }
const LogBrush& StockBrush(int index) { return std::get<LogBrush>(StockObjects().at(index)->value); }
const LogFont& StockFont(int index) { return std::get<LogFont>(StockObjects().at(index)->value); }

}  // namespace plat
