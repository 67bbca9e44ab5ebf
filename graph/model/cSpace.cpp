#include "cSpace.h"

#include "Runtime.h"

#include <cmath>
#include <limits>

namespace graph {

namespace {

constexpr int kReservedBytes = 20;

// round() into 32 bits, clamped where the exact result would not fit.
int32_t ToPixel(double value) {
    if (std::isnan(value)) return 0;
    if (auto r = plat::RoundHalfEven(value)) return *r;
    return value < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

}  // namespace

void cSpace::SetOffset(int32_t Left, int32_t Top) {
    originX_ = ToPixel(-MinX * PixelsPerUnitX + Left);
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
    BinFile.PutFloat(static_cast<float>(PixelsPerUnitX));
    BinFile.PutFloat(static_cast<float>(PixelsPerUnitY));
    BinFile.PutFloat(static_cast<float>(MinX));
    BinFile.PutFloat(static_cast<float>(MaxX));
    BinFile.PutFloat(static_cast<float>(MinY));
    BinFile.PutFloat(static_cast<float>(MaxY));
    BinFile.PutInt(ScaleX, 1);
    BinFile.PutInt(ScaleY, 1);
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
