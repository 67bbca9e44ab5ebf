/*
 * Keeps a unit direction for an arrow head and draws it as a filled four-cornered polygon, rotated
 * onto that direction, with its notch at the anchor.
 */
#include "graph/model/cArrow.h"

#include "platform/DeviceContext.h"
#include "platform/Runtime.h"
#include "graph/model/mGlobals.h"
#include "storage/mGraphics.h"

#include <array>
#include <cmath>
#include <optional>

namespace graph {

void cArrow::SetVector(double dX, double dY) {
    // hypot avoids overflow from squaring; an infinite, NaN or zero length leaves no direction.
    // For (3, 4) the length is 5 and the direction becomes (0.6, 0.8).
    const double length = std::hypot(dX, dY);
    if (!std::isfinite(length) || length == 0) {
        dX_ = 0;
        dY_ = 0;
        return;
    }
    dX_ = dX / length;
    dY_ = dY / length;
}

void cArrow::Draw(int32_t PosX, int32_t PosY, int32_t Size) {
    Left = PosX;
    Top = PosY;
    // The anchor is kept even when nothing is drawn.
    if (DrawDC == nullptr || (dX_ == 0 && dY_ == 0)) return;
    const double s = Size;
    // Corners in the arrow's own frame: u along the direction, v across it.
    const std::array<std::array<double, 2>, 4> corners = {{{-s, -s}, {s, 0}, {-s, s}, {0, 0}}};
    std::array<plat::Point, 5> vertices;
    for (size_t i = 0; i < corners.size(); ++i) {
        const double u = corners[i][0];
        const double v = corners[i][1];
        // Rotation of (u, v) onto the direction plus the anchor: with direction (1, 0), Size 8 and
        // anchor (100, 50), the corners are (92, 42), (108, 50), (92, 58) and (100, 50).
        const std::optional<int32_t> x = plat::RoundHalfEven(u * dX_ - v * dY_ + Left);
        const std::optional<int32_t> y = plat::RoundHalfEven(u * dY_ + v * dX_ + Top);
        // An arrow that would reach beyond the coordinate range has no sound shape.
        if (!x || !y) return;
        vertices[i] = plat::Point{*x, *y};
    }
    // The first vertex is repeated to close the outline.
    vertices[4] = vertices[0];
    storage::mGraphics::SetStyledPen(*DrawDC, 0, 1, Color);
    storage::mGraphics::SetBrush(*DrawDC, Color, 1);
    DrawDC->Polygon(vertices);
    storage::mGraphics::ReleaseBrush(*DrawDC);
}

}  // namespace graph
