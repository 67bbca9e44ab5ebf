// The graph editor's program-wide values that the model reads: the context every model object
// draws into, the scale between screen pixels and HIMETRIC, and the graph's one coordinate
// space. The start-up and link side set them.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/Runtime.h"
#include "graph/model/cSpace.h"

#include <cstdint>

namespace graph {

// Where the model draws: the page window's context, or the context of the picture being
// recorded. Null draws nothing.
extern plat::DeviceContext* DrawDC;

// HIMETRIC units per screen pixel. Pixel lengths are stored as pixels x Scale and read back
// divided by it, so it is never 0: it starts at the stand-alone editor's 25 and only
// ApplyHostScale changes it.
extern int32_t Scale;
inline constexpr int32_t kDefaultScale = 25;
// Above this a record's lengths (pixels x Scale) would outgrow their fields.
inline constexpr int32_t kMaxScale = plat::kMaxWholeScale;
// Takes the host's scale as the editor window does (plat::WholeHostScale: 26.5 gives 26, 27.5
// gives 28); a value that rule refuses is ignored (false) and Scale stays as it was.
bool ApplyHostScale(double HiMPerPixel);

// The coordinate space of the graph being edited; each new graph resets it to the defaults.
extern cSpace GraphSpace;

}  // namespace graph
