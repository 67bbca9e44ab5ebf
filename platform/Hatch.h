// The lines of the six hatch patterns, as geometry.
//
// A hatch brush is an 8x8 pattern tiled from the brush origin. Its lines can be drawn as lines
// instead of as the tile: on paper, where a tile of screen pixels prints as coarse grey steps,
// and in recorded pictures, where some readers paint a hatch brush as a solid colour. Positions
// here number pixels as the pattern does: a line through (x, y) sets pixel (x, y).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace plat {

struct HatchPoint {
    double x = 0;
    double y = 0;
};

struct HatchSegment {
    HatchPoint a;
    HatchPoint b;
};

// Every line of `hatch` (kHsHorizontal..kHsDiagCross) that crosses the box, tiled from the
// origin, running a pixel past the box on each side.
std::vector<HatchSegment> HatchLines(uint32_t hatch, double left, double top, double right, double bottom,
                                     HatchPoint origin);

// The parts of the hatch's lines inside a closed polygon, by its fill mode (kAlternate or
// kWinding). Empty when the polygon has fewer than three points or any point is not finite.
std::vector<HatchSegment> HatchInside(uint32_t hatch, std::span<const HatchPoint> polygon, int fillMode,
                                      HatchPoint origin);

}  // namespace plat
