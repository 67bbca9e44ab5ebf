#include "figure/editor/dialogs/TransformCheck.h"

#include "figure/shapes/ShapeMath.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cPoint.h"

#include <cmath>
#include <limits>

namespace figure::dialogs {

namespace {

struct Position {
    double x, y;
};

// True when a coordinate may stand: within the limit, or no farther out than it was.
bool Storable(double to, double from, double limit) {
    if (!std::isfinite(to)) return false;
    return std::fabs(to) <= limit || std::fabs(to) <= std::fabs(from);
}

// Moves every position as Place says (rounded as the page rounds); false when one may not.
template <class Place>
bool Run(std::vector<Position>& positions, double limit, Place&& place) {
    for (Position& p : positions) {
        const auto [x, y] = place(p.x, p.y);
        // The page rounds to whole pixels and stops at the 32-bit range: judge the exact value.
        if (!Storable(x, p.x, limit) || !Storable(y, p.y, limit)) return false;
        p = {double(Pixel(x)), double(Pixel(y))};
    }
    return true;
}

}  // namespace

int32_t CoordinateLimit(int32_t Scale) {
    return std::numeric_limits<int32_t>::max() / 4 / (Scale > 0 ? Scale : 1);
}

TransformStep FirstUnstorableStep(const cFigureDocument& Page, const TransformSteps& Steps, int32_t Scale) {
    const double limit = CoordinateLimit(Scale);
    std::vector<Position> positions;
    for (const std::shared_ptr<FigureShape>& obj : Page.ScreenObjects()) {
        const std::shared_ptr<cPoint> point = AsPoint(obj);
        if (point && point->ConstraintObject.expired()) positions.push_back({double(point->Left), double(point->Top)});
    }
    const cGrid& grid = *Page.CurrentGrid();
    const double ox = grid.OriginPixelsX, oy = grid.OriginPixelsY;

    if (Steps.scale) {
        const double s = *Steps.scale;
        if (!Run(positions, limit, [&](double x, double y) { return std::pair{(x - ox) * s + ox, (y - oy) * s + oy}; }))
            return TransformStep::Scale;
    }
    if (Steps.rotation) {
        const double c = std::cos(double(*Steps.rotation)), s = std::sin(double(*Steps.rotation));
        if (!Run(positions, limit, [&](double x, double y) {
                const double dx = x - ox, dy = y - oy;
                return std::pair{c * dx - s * dy + ox, s * dx + c * dy + oy};
            }))
            return TransformStep::Rotate;
    }
    if (Steps.translateX && Steps.translateY) {
        const double sx = double(grid.SizeX) * *Steps.translateX, sy = double(grid.SizeY) * *Steps.translateY;
        if (!Run(positions, limit, [&](double x, double y) { return std::pair{x + sx, y + sy}; }))
            return TransformStep::Translate;
    }
    return TransformStep::None;
}

}  // namespace figure::dialogs
