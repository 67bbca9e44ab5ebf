// Program-wide values of the figure editor that its shapes read.
#pragma once

#include <cstdint>

namespace plat {
class DeviceContext;
}

namespace figure {

// The context every figure object draws into: the page window's, or a picture being recorded.
extern plat::DeviceContext* DrawingDC;
// HIMETRIC per pixel; records store pixel lengths multiplied by it.
extern int32_t Scale;
// True while drawing on the screen, false while the page records its picture: the shapes
// then leave out their handles.
extern bool ScreenDrawing;

}  // namespace figure
