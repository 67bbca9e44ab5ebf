// Whether the transform dialog's steps keep the figure storable. A point's position is saved as
// pixels times Scale in 32 bits, and lengths the shapes derive from two points (a circle's
// radius, an arc's) are saved the same way, so a free point may be carried no farther than a
// quarter of that range from the page's corner: then every distance between two points fits
// too. The check runs the page's own free-point transforms on copies of the free points'
// positions, step after step, and names the first step that would carry a point beyond the
// limit (a point already beyond it may only come nearer). No widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace figure {
class cFigureDocument;
}

namespace figure::dialogs {

// The steps as the page takes them (rotation in radians, translation in grid cells with y
// down); an empty step does not run.
struct TransformSteps {
    std::optional<float> scale;
    std::optional<float> rotation;
    std::optional<float> translateX, translateY;  // both or neither
};

enum class TransformStep { None, Scale, Rotate, Translate };

// The farthest a free point may lie from the page's corner, in pixels, at a Scale.
int32_t CoordinateLimit(int32_t Scale);

// The first step that would carry a free point of the page beyond the limit (or to a position
// that is not a number); None when all may run.
TransformStep FirstUnstorableStep(const cFigureDocument& Page, const TransformSteps& Steps, int32_t Scale);

}  // namespace figure::dialogs
