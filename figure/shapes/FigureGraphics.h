// The drawing routines of the figure editor, namespace figure::mGraphics: the pen, brush and
// line routines every add-in shares (storage's mGraphics.h), and the figure's own font,
// grid-line and handle routines beside them. Like the shared ones they draw into the context
// passed (the figure's current one, DrawingDC).
#pragma once

#include "storage/mGraphics.h"

#include <QImage>

#include <string_view>

namespace figure::mGraphics {

using storage::mGraphics::CurrentBrush;
using storage::mGraphics::CurrentPen;
using storage::mGraphics::DrawLine;
using storage::mGraphics::ReleaseBrush;
using storage::mGraphics::SetBrush;
using storage::mGraphics::SetPen;
using storage::mGraphics::SetStyledPen;

// Selects a new TrueType font of that face, height (negative: character height), weight and
// slant, then deletes the font the previous call made.
void SetFont(plat::DeviceContext& dc, std::string_view FontName, int32_t Height, int32_t Weight,
             bool Italic);
plat::GdiHandle CurrentFont();

// Vertical lines from X1 every StepX up to X2 (counted in single precision), then horizontal
// lines from Y1 every StepY up to Y2, with the current pen. Nothing is drawn for a step that is
// not positive.
void DrawGridLines(plat::DeviceContext& dc, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                   int32_t StepX, int32_t StepY);

// Handle icons, 1 to 6: circle resize, move, end, anchor, rotate, resize.
constexpr int kHandleIconCount = 6;
constexpr int kHandleIconSize = 18;
// Draws icon Index centred on (X, Y), its top-left corner at (X - 9, Y - 9); only the icon's
// own pixels cover what lies beneath. An unknown index draws nothing.
void DrawHandle(plat::DeviceContext& dc, int Index, int32_t X, int32_t Y);
// The picture of icon Index (transparent where the icon has no pixel), for the main window's
// image list; a null image for an unknown index.
QImage HandleIcon(int Index);

}  // namespace figure::mGraphics
