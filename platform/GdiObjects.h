// Drawing objects (pens, brushes, fonts, regions, bitmaps) and the process-wide handle table.
// Programs hold objects by handle, as the drawing model expects: create, select into a device
// context, delete. A device context keeps its own reference to what is selected, so deleting an
// object that is still selected somewhere is harmless: the object lives until it is deselected.
#pragma once

#include "platform/GdiTypes.h"

#include <QImage>
#include <QRegion>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace plat {

// A pen as created by CreatePen (cosmetic unless the style carries kPsGeometric).
struct LogPen {
    uint32_t style = kPsSolid;  // style bits, with type/end-cap/join bits for extended pens
    int32_t width = 0;          // 0 and 1 draw one device pixel wide
    ColorRef color = 0;
    uint32_t brushStyle = kBsSolid;  // extended pens: the pen's brush
    uint32_t hatch = 0;
    // Pattern pens (kBsDibPattern, kBsPattern): the tile the stroke is painted with, as the
    // tile of a pattern brush of that style.
    std::shared_ptr<const QImage> pattern = nullptr;
    std::vector<uint32_t> userStyle;  // kPsUserStyle dash entries
    bool extended = false;            // made by ExtCreatePen (recorded as such)
    friend bool operator==(const LogPen&, const LogPen&) = default;
};

struct LogBrush {
    uint32_t style = kBsSolid;
    ColorRef color = 0;
    uint32_t hatch = 0;
    // Pattern brushes: the tile, repeated from the brush origin. A kBsDibPattern tile holds
    // its colours; a kBsPattern tile is two-coloured, black for 0 bits (drawn in the text
    // colour) and white for 1 bits (drawn in the background colour).
    std::shared_ptr<const QImage> pattern = nullptr;
    friend bool operator==(const LogBrush&, const LogBrush&) = default;
};

// All fields of a logical font. The face name is in Windows-1252 bytes, as stored by the model.
struct LogFont {
    int32_t height = 0;  // < 0: character (em) height; > 0: cell height; 0: default size
    int32_t width = 0;   // average character width; 0 = natural
    int32_t escapement = 0;  // tenths of a degree, counter-clockwise
    int32_t orientation = 0;
    int32_t weight = kFwNormal;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = kDefaultCharset;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::string faceName;
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// A clip region in device pixels.
struct Region {
    QRegion area;
};

// A device-independent bitmap: 32-bit pixels.
struct Bitmap {
    QImage image;
};

enum class ObjectKind { None, Pen, Brush, Font, Region, Bitmap };

struct GdiObject {
    std::variant<LogPen, LogBrush, LogFont, Region, Bitmap> value;
    ObjectKind Kind() const;
};

using ObjectRef = std::shared_ptr<const GdiObject>;

// Object creation. Each returns a new handle (never 0) that the caller deletes with DeleteObject.
GdiHandle CreatePen(uint32_t style, int32_t width, ColorRef color);
// An extended pen strokes with its brush: solid, hatched or a pattern tile (a pattern brush
// without a tile makes a solid black pen).
GdiHandle ExtCreatePen(uint32_t style, int32_t width, const LogBrush& brush,
                       const std::vector<uint32_t>& userStyle = {});
GdiHandle CreatePenIndirect(const LogPen& pen);
GdiHandle CreateSolidBrush(ColorRef color);
GdiHandle CreateHatchBrush(uint32_t hatch, ColorRef color);
GdiHandle CreateBrushIndirect(const LogBrush& brush);
// Pattern brushes from a tile (null or empty tiles make a solid black brush): a device-
// independent one keeps the tile's colours, a monochrome one paints black pixels in the text
// colour and the others in the background colour of the context it fills in.
GdiHandle CreateDibPatternBrush(const QImage& tile);
GdiHandle CreateMonoPatternBrush(const QImage& tile);
GdiHandle CreateFontIndirect(const LogFont& font);
GdiHandle CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
GdiHandle CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
GdiHandle CreateRegion(const QRegion& area);
GdiHandle CreateBitmap(const QImage& image);

// The stock object of that index (kWhiteBrush ... kDefaultGuiFont), or 0 for an unknown index.
GdiHandle GetStockObject(int index);

// Frees a handle. Stock objects and unknown handles are left alone (false).
bool DeleteObject(GdiHandle handle);

// The object behind a handle, or null for 0 or an unknown handle.
ObjectRef LookupObject(GdiHandle handle);
ObjectKind KindOf(GdiHandle handle);
bool IsStockObject(GdiHandle handle);

// How many created (non-stock) objects are alive: for tests of object bookkeeping.
size_t LiveObjectCount();

// The descriptions of the stock objects (what a fresh device context has selected).
const LogPen& StockPen(int index);
const LogBrush& StockBrush(int index);
const LogFont& StockFont(int index);

}  // namespace plat
