/*
 * Converts between graph units and pixels for the one shared space, and writes and reads its
 * record. The pixel conversions add the origin that SetOffset last computed (or that Load read
 * back), so a changed range or scale moves nothing on screen until SetOffset runs again. Save and
 * Load walk the same fields in the same order, ending with the same reserved block.
 */
#include "graph/model/cSpace.h"

#include "platform/Runtime.h"
#include "graph/model/mNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph {

namespace {

// Blank bytes after the two origins; Load skips exactly this many, so both sides must use one
// count.
constexpr int kReservedBytes = 20;

// round() into 32 bits, clamped where the exact result would not fit.
int32_t ToPixel(double value) {
    // NaN has no pixel, so it is placed at 0 rather than left undefined.
    if (std::isnan(value)) return 0;
    if (auto r = plat::RoundHalfEven(value)) return *r;
    // Rounding gave nothing, so the value lies beyond 32 bits and its sign picks the end it is
    // held at.
    return value < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

// A value as the float field stores it: held within the field, 0 for one that is not finite.
float FieldValue(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<float>(std::clamp(value, -kFloatFieldLimit, kFloatFieldLimit));
}

// The ten-thousandths the float field keeps of a value that fits it.
double FieldSteps(double value) { return std::nearbyint(static_cast<double>(static_cast<float>(value)) * 10000.0); }

}  // namespace

std::string cSpace::CheckRange(double Min, double Max) {
    if (!CheckFloatField(Min).empty() || !CheckFloatField(Max).empty())
        return "The bounds must lie between -214748 and 214748.";
    // Compared as the float field will keep them: Min 1 and Max 1.00004 both come to 10000 steps,
    // so the range is refused.
    if (!(FieldSteps(Min) < FieldSteps(Max))) return "The lower bound must be below the upper bound by 0.0001 or more.";
    return "";
}

void cSpace::SetOffset(int32_t Left, int32_t Top) {
    // With MinX -5, 40 pixels per unit and Left 10, originX is 210, and XUnitToScreen(-5) gives
    // -200 + 210 = 10.
    originX_ = ToPixel(-MinX * PixelsPerUnitX + Left);
    // Y grows upward in units but downward in pixels: MaxY 5 and Top 10 give originY 210, so
    // YUnitToScreen(5) is 210 - 200 = 10.
    originY_ = ToPixel(MaxY * PixelsPerUnitY + Top);
}

int32_t cSpace::XUnitToScreen(double x) const { return ToPixel(x * PixelsPerUnitX + originX_); }

int32_t cSpace::YUnitToScreen(double y) const { return ToPixel(originY_ - y * PixelsPerUnitY); }

int32_t cSpace::YUnitToScreenClip(double y) const {
    if (y < MinY) y = MinY;
    if (y > MaxY) y = MaxY;
    return YUnitToScreen(y);
}

void cSpace::Save(storage::cBinaryFile& BinFile) const {
    BinFile.PutFloat(FieldValue(PixelsPerUnitX));
    BinFile.PutFloat(FieldValue(PixelsPerUnitY));
    BinFile.PutFloat(FieldValue(MinX));
    BinFile.PutFloat(FieldValue(MaxX));
    BinFile.PutFloat(FieldValue(MinY));
    BinFile.PutFloat(FieldValue(MaxY));
    BinFile.PutInt(ScaleX, 1);
    BinFile.PutInt(ScaleY, 1);
    // The origins are stored as they stand; the next SetOffset recomputes them from the ranges.
    BinFile.PutInt(originX_, 4);
    BinFile.PutInt(originY_, 4);
    BinFile.ReserveBytes(kReservedBytes);
}

void cSpace::Load(storage::cBinaryFile& BinFile) {
    PixelsPerUnitX = BinFile.GetFloat();
    PixelsPerUnitY = BinFile.GetFloat();
    MinX = BinFile.GetFloat();
    MaxX = BinFile.GetFloat();
    MinY = BinFile.GetFloat();
    MaxY = BinFile.GetFloat();
    ScaleX = static_cast<uint8_t>(BinFile.GetInt(1));
    ScaleY = static_cast<uint8_t>(BinFile.GetInt(1));
    originX_ = BinFile.GetInt(4);
    originY_ = BinFile.GetInt(4);
    BinFile.SkipBytes(kReservedBytes);
}

}  // namespace graph
