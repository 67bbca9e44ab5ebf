// Where graph units meet drawing pixels: the ranges shown, the scale per axis and the origin's
// pixel. Everything the graph draws goes through it, so a pan or a new range moves every set at
// once. Pixels grow right and down, graph units right and up.
#pragma once

#include "storage/cBinaryFile.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace graph {

class cSpace {
public:
    double PixelsPerUnitX = 40;
    double PixelsPerUnitY = 40;
    double MinX = -5;
    double MaxX = 5;
    double MinY = -5;
    double MaxY = 5;
    // Stored and restored only.
    uint8_t ScaleX = 1;
    uint8_t ScaleY = 1;

    // Places the origin so that MinX lands on pixel column Left and MaxY on pixel row Top.
    void SetOffset(int32_t Left, int32_t Top);
    // Pixel values beyond the 32-bit range are clamped to it (a not-finite value gives 0), so
    // a curve running far off the page still draws toward the right edge.
    int32_t XUnitToScreen(double x) const;
    int32_t YUnitToScreen(double y) const;
    // y is first held within MinY..MaxY, so shaded outlines never leave the visible band.
    int32_t YUnitToScreenClip(double y) const;
    // The same places unrounded, for drawing finer than a pixel.
    double XUnitToPixel(double x) const { return x * PixelsPerUnitX + originX_; }
    double YUnitToPixel(double y) const { return originY_ - y * PixelsPerUnitY; }
    double YUnitToPixelClip(double y) const { return YUnitToPixel(std::clamp(y, MinY, MaxY)); }

    // Why a visible range from Min to Max cannot be kept, or "" when it can: both ends must
    // fit the record's float field and Min must stay below Max once rounded to it. The grid
    // dialog checks a range before storing it (cGrid::CheckAxis checks the whole axis).
    static std::string CheckRange(double Min, double Max);

    // The space record. Save never fails: a value beyond a field (which no check lets in) is
    // held at the field's limit. Load raises storage::BinaryFileError on short data and takes
    // the ranges as stored: the grid's Load, which follows it in the graph record, checks each
    // axis whole and puts one it refuses back to the defaults.
    void Save(storage::cBinaryFile& BinFile) const;
    void Load(storage::cBinaryFile& BinFile);

    int32_t OriginX() const { return originX_; }
    int32_t OriginY() const { return originY_; }

private:
    int32_t originX_ = 0;
    int32_t originY_ = 0;
};

}  // namespace graph
