// The graph editor's program-wide values that the model reads: the context every model object
// draws into, the scale between screen pixels and HIMETRIC, and the graph's one coordinate
// space. The start-up and link side set them.
#pragma once

#include "DeviceContext.h"
#include "cSpace.h"

#include <cstdint>

namespace graph {

// Where the model draws: the page window's context, or the context of the picture being
// recorded. Null draws nothing.
extern plat::DeviceContext* DrawDC;

// HIMETRIC units per screen pixel. Pixel lengths are stored as pixels x Scale and read back
// divided by it, so it starts at the host's usual value rather than 0.
extern int32_t Scale;
inline constexpr int32_t kDefaultScale = 26;

// The coordinate space of the graph being edited; each new graph resets it to the defaults.
extern cSpace GraphSpace;

}  // namespace graph
