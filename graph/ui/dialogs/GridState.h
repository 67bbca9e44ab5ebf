// What the grid dialog can change in a graph, taken as it stands, so that the dialog's Cancel
// puts back the graph of its opening (or of its last Apply): the grid type and system, both
// axes' constants, unit texts and numbering, unit sizes, axis names, the font, grid and axis
// appearance, arrows, and the visible ranges.
#pragma once

#include "platform/GdiTypes.h"
#include "graph/model/cFont.h"

#include <cstdint>
#include <string>

namespace graph {

class cGrid;
class cIncrement;

class GridState {
public:
    static GridState Of(const cGrid& grid);
    void RestoreTo(cGrid& grid) const;

private:
    struct Axis {
        double incrementValue = 1;
        double constantValue = 1;
        std::string constantText;
        std::string constantFontName;
        std::string unitText;
        int32_t skipInterval = 1;
        static Axis Of(const cIncrement& increment);
        void RestoreTo(cIncrement& increment) const;
    };

    int32_t gridType_ = 1;
    int32_t gridSystem_ = 0;
    Axis x_, y_;
    int32_t sizeX_ = 30, sizeY_ = 30;
    std::string axisLabelX_, axisLabelY_;
    cFont font_;
    bool gridOnTop_ = true, hasGrid_ = true, hasXAxis_ = true, hasYAxis_ = true, hasTickMarks_ = true;
    int32_t gridPenStyle_ = 1, gridPenWidth_ = 1, axisPenStyle_ = 0, axisPenWidth_ = 2;
    plat::ColorRef gridPenColor_ = 0, axisPenColor_ = 0;
    bool hasTopArrow_ = true, hasBottomArrow_ = true, hasLeftArrow_ = true, hasRightArrow_ = true;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace graph
