// Basic drawing types of the platform layer: points, rectangles, colours and the numeric
// constants of the drawing model. Constants that reach stored records (pen, brush and hatch
// styles, raster operations, charsets, record types) keep their documented values.
#pragma once

#include <cstdint>

namespace plat {

// A colour as a 32-bit RGB value with red in the low byte (0x00BBGGRR).
using ColorRef = uint32_t;

constexpr ColorRef Rgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return c & 0xFF; }
constexpr int GreenOf(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(ColorRef c) { return (c >> 16) & 0xFF; }

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive wherever a rectangle is filled or measured.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // 64-bit: the extent of a rectangle from a damaged file may not fit in 32 bits.
    int64_t Width() const { return int64_t{right} - left; }
    int64_t Height() const { return int64_t{bottom} - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// An affine transform as the drawing model writes it: x' = x*eM11 + y*eM21 + eDx,
// y' = x*eM12 + y*eM22 + eDy. Single precision, as stored in records.
struct XForm {
    float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
    friend bool operator==(const XForm&, const XForm&) = default;
};

// Handle of a drawing object (pen, brush, font, region, bitmap) in the process-wide table.
// 0 is "no object". Stock objects have fixed handles that are never freed.
using GdiHandle = uint32_t;

// Handle of an enhanced-metafile picture in the process-wide table; 0 is "no picture".
using MetaHandle = uint32_t;

// The fixed reference device: every program measures against it, so results never depend
// on the display a program or test runs on.
namespace refdev {
constexpr int kPixelsX = 1920;
constexpr int kPixelsY = 1440;
constexpr int kMillimetresX = 508;
constexpr int kMillimetresY = 381;
constexpr int kLogPixels = 96;
}  // namespace refdev

// Pen styles; kPsGeometric and the end-cap/join bits combine with a style for extended pens.
enum : uint32_t {
    kPsSolid = 0,
    kPsDash = 1,
    kPsDot = 2,
    kPsDashDot = 3,
    kPsDashDotDot = 4,
    kPsNull = 5,
    kPsInsideFrame = 6,
    kPsUserStyle = 7,
    kPsAlternate = 8,
    kPsStyleMask = 0x0000000F,
    kPsEndCapRound = 0x00000000,
    kPsEndCapSquare = 0x00000100,
    kPsEndCapFlat = 0x00000200,
    kPsEndCapMask = 0x00000F00,
    kPsJoinRound = 0x00000000,
    kPsJoinBevel = 0x00001000,
    kPsJoinMiter = 0x00002000,
    kPsJoinMask = 0x0000F000,
    kPsCosmetic = 0x00000000,
    kPsGeometric = 0x00010000,
    kPsTypeMask = 0x000F0000,
};

// A corner of a gradient fill: a point in logical units and its colour, 16 bits a channel
// (the high byte is the 8-bit value). Alpha is carried but not drawn.
struct TriVertex {
    int32_t x = 0;
    int32_t y = 0;
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    uint16_t alpha = 0;
};

// Gradient fill modes: rectangles shaded left to right or top to bottom, or triangles.
enum : uint32_t {
    kGradientFillRectH = 0,
    kGradientFillRectV = 1,
    kGradientFillTriangle = 2,
};

// Brush styles and hatch styles.
enum : uint32_t {
    kBsSolid = 0,
    kBsNull = 1,
    kBsHatched = 2,
    kBsPattern = 3,
    kBsDibPattern = 5,
    kBsDibPatternPt = 6,  // as kBsDibPattern, in records written by others
};
enum : uint32_t {
    kHsHorizontal = 0,
    kHsVertical = 1,
    kHsFDiagonal = 2,
    kHsBDiagonal = 3,
    kHsCross = 4,
    kHsDiagCross = 5,
};

// Background modes.
enum : int { kTransparent = 1, kOpaque = 2 };

// Raster operations for lines and fills (binary raster operations, 1..16).
enum : int {
    kR2Black = 1,
    kR2NotMergePen = 2,
    kR2MaskNotPen = 3,
    kR2NotCopyPen = 4,
    kR2MaskPenNot = 5,
    kR2Not = 6,
    kR2XorPen = 7,
    kR2NotMaskPen = 8,
    kR2MaskPen = 9,
    kR2NotXorPen = 10,
    kR2Nop = 11,
    kR2MergeNotPen = 12,
    kR2CopyPen = 13,
    kR2MergePenNot = 14,
    kR2MergePen = 15,
    kR2White = 16,
};

// Ternary raster operations used by blits.
enum : uint32_t {
    kRopSrcCopy = 0x00CC0020,
    kRopPatCopy = 0x00F00021,
    kRopDstInvert = 0x00550009,
    kRopBlackness = 0x00000042,
    kRopWhiteness = 0x00FF0062,
};

// Text alignment flags.
enum : uint32_t {
    kTaNoUpdateCP = 0,
    kTaUpdateCP = 1,
    kTaLeft = 0,
    kTaRight = 2,
    kTaCenter = 6,
    kTaTop = 0,
    kTaBottom = 8,
    kTaBaseline = 24,
    kTaHorzMask = 6,
    kTaVertMask = 24,
};

// Polygon fill modes and arc directions.
enum : int { kAlternate = 1, kWinding = 2 };
enum : int { kCounterClockwise = 1, kClockwise = 2 };

// Mapping modes.
enum : int {
    kMmText = 1,
    kMmLoMetric = 2,
    kMmHiMetric = 3,
    kMmLoEnglish = 4,
    kMmHiEnglish = 5,
    kMmTwips = 6,
    kMmIsotropic = 7,
    kMmAnisotropic = 8,
};

// World-transform modification modes.
enum : int { kMwtIdentity = 1, kMwtLeftMultiply = 2, kMwtRightMultiply = 3, kMwtSet = 4 };

// Region combination modes for clipping.
enum : int { kRgnAnd = 1, kRgnOr = 2, kRgnXor = 3, kRgnDiff = 4, kRgnCopy = 5 };

// Results of clipping calls.
enum : int { kRegionError = 0, kNullRegion = 1, kSimpleRegion = 2, kComplexRegion = 3 };

// Character sets of logical fonts.
enum : uint8_t { kAnsiCharset = 0, kDefaultCharset = 1, kSymbolCharset = 2 };

// Font weights.
enum : int { kFwDontCare = 0, kFwNormal = 400, kFwBold = 700 };

// Stock objects.
enum : int {
    kWhiteBrush = 0,
    kLtGrayBrush = 1,
    kGrayBrush = 2,
    kDkGrayBrush = 3,
    kBlackBrush = 4,
    kNullBrush = 5,
    kWhitePen = 6,
    kBlackPen = 7,
    kNullPen = 8,
    kOemFixedFont = 10,
    kAnsiFixedFont = 11,
    kAnsiVarFont = 12,
    kSystemFont = 13,
    kDeviceDefaultFont = 14,
    kSystemFixedFont = 16,
    kDefaultGuiFont = 17,
    kStockLast = 17,
};

// Device capability indexes.
enum : int {
    kCapHorzSize = 4,
    kCapVertSize = 6,
    kCapHorzRes = 8,
    kCapVertRes = 10,
    kCapBitsPixel = 12,
    kCapPlanes = 14,
    kCapNumColors = 24,
    kCapTechnology = 2,
    kCapLogPixelsX = 88,
    kCapLogPixelsY = 90,
    kCapPhysicalWidth = 110,
    kCapPhysicalHeight = 111,
    kCapPhysicalOffsetX = 112,
    kCapPhysicalOffsetY = 113,
};
// Technology values.
enum : int { kDtRasDisplay = 1, kDtRasPrinter = 2, kDtMetafile = 5 };

// Bounds accumulation flags.
enum : uint32_t {
    kDcbReset = 0x0001,
    kDcbAccumulate = 0x0002,
    kDcbSet = kDcbReset | kDcbAccumulate,  // GetBoundsRect: the bounds are not empty
    kDcbEnable = 0x0004,
    kDcbDisable = 0x0008,
};

}  // namespace plat
