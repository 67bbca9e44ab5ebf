// Pen, brush and line routines shared by the add-ins. Each works on the drawing context the
// add-in passes (its window's, or a picture's while one is recorded). Exactly one pen made
// here is alive at a time: each pen call deletes the pen the previous call made, once the new
// one has replaced it in the context.
#pragma once

#include "platform/DeviceContext.h"

namespace storage::mGraphics {

// Style 0 gives a plain solid pen; other styles a geometric pen whose dash pattern scales with
// its width, with round ends and joins.
void SetStyledPen(plat::DeviceContext& dc, int32_t PenStyle, int32_t PenWidth, plat::ColorRef Color);
// A plain pen straight from the three values.
void SetPen(plat::DeviceContext& dc, int32_t PenStyle, int32_t PenWidth, plat::ColorRef Color);
// A line with the current pen; the end point itself is not painted.
void DrawLine(plat::DeviceContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// FillStyle 1 is solid; 2 to 7 hatch horizontal, vertical, forward and backward diagonal, cross
// and diagonal cross; any other value selects no fill.
void SetBrush(plat::DeviceContext& dc, plat::ColorRef Color, int32_t FillStyle);
// Selects the hollow brush and deletes the one SetBrush made.
void ReleaseBrush(plat::DeviceContext& dc);

plat::GdiHandle CurrentPen();
plat::GdiHandle CurrentBrush();

}  // namespace storage::mGraphics
