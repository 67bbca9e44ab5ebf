// Curves and shaded outlines as they are drawn: cut to the area the sets are drawn within, and
// recorded at a finer grain than a whole pixel.
//
// The sets are drawn under a clip region as well, but readers of the recorded picture other than
// our own may ignore it, so what lies outside the area is never drawn at all. Vertices are held
// in sixteenths of a pixel (a scaled mapping between SaveDC and RestoreDC), so a curve printed at
// a high resolution is smooth rather than a staircase of whole screen pixels.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/FineScope.h"

#include <cstdint>
#include <vector>

namespace graph {

// Screen pixels, not yet rounded.
struct PlotPoint {
    double x = 0;
    double y = 0;
};
using PlotRun = std::vector<PlotPoint>;

// The area the sets are drawn within, in screen pixels: the plot rectangle, or the ellipse
// inscribed in it for a polar grid. An unbounded area cuts nothing.
struct PlotArea {
    bool bounded = false;
    bool elliptic = false;
    double left = 0, top = 0, right = 0, bottom = 0;
};
// Set by the graph while it draws its sets; unbounded otherwise.
extern PlotArea CurrentPlotArea;

// The parts of a polyline within the area, each a run of at least two points.
std::vector<PlotRun> ClipPolyline(const PlotRun& line, const PlotArea& area);
// A closed outline cut to the area (for an ellipse, to a fine polygon within it); empty when
// nothing is left.
PlotRun ClipOutline(const PlotRun& outline, const PlotArea& area);

// Whether the box (screen pixels, top left to bottom right) lies wholly outside the area, so
// that nothing drawn within it could show. Shapes that cannot be cut, such as point markers,
// are left out when it does; one across the edge is drawn, and the clip region cuts it. An
// unbounded area holds every box.
bool WhollyOutside(const PlotArea& area, const PlotPoint& topLeft, const PlotPoint& bottomRight);

// Logical units per screen pixel where vertices are recorded finely.
inline constexpr int32_t kSubPixel = plat::FineScope::kScale;

// Draws the runs, each as a polyline, in sixteenths of a pixel, with the pen the graph's styled pen
// of this style, width and colour is (storage::mGraphics::SetStyledPen), its width scaled to
// match. The selected pen is left as it was.
void StrokeRuns(plat::DeviceContext& dc, const std::vector<PlotRun>& runs, int32_t PenStyle, int32_t PenWidth,
                plat::ColorRef Color);
// Shades the outline as storage::mGraphics::SetBrush would fill it (1 solid, 2 to 7 the hatches,
// anything else not at all), with no outline of its own. A solid fill is a polygon in sixteenths
// of a pixel; a hatch is recorded as its one-pixel lines, in whole pixels as its pattern is,
// cut to the outline by the fill mode.
void ShadeOutline(plat::DeviceContext& dc, const PlotRun& outline, plat::ColorRef Color, int32_t FillStyle);

}  // namespace graph
