/*
 * Defines the shared drawing globals: no context yet, screen drawing on.
 */
#include "figure/shapes/mGlobals.h"

namespace figure {

plat::DeviceContext* DrawingDC = nullptr;
int32_t Scale = 0;
bool ScreenDrawing = true;

}  // namespace figure
