/*
 * Copies between a cGrid, together with the global GraphSpace ranges, and a GridState snapshot in
 * both directions. Of reads every field the grid dialog can change, and RestoreTo writes each one
 * back in a set order. Each axis passes through Axis, which keeps the increment's step, constant,
 * unit text and skip interval. The visible ranges live in the shared GraphSpace rather than in the
 * grid, so restoring a snapshot moves them too.
 */
#include "graph/ui/dialogs/GridState.h"

#include "graph/model/cGrid.h"
#include "graph/model/mGlobals.h"

namespace graph {

GridState::Axis GridState::Axis::Of(const cIncrement& increment) {
    Axis axis;
    axis.incrementValue = increment.IncrementValue;
    axis.constantValue = increment.ConstantValue;
    axis.constantText = increment.ConstantText;
    axis.constantFontName = increment.ConstantFontName;
    // The unit text is kept as the increment renders it, so RestoreTo can hand the same text back
    // to SetValue.
    axis.unitText = increment.ToString();
    axis.skipInterval = increment.SkipInterval;
    return axis;
}

void GridState::Axis::RestoreTo(cIncrement& increment) const {
    increment.ConstantValue = constantValue;
    increment.ConstantText = constantText;
    increment.ConstantFontName = constantFontName;
    // The unit text goes in first, so the stored step written next is the value that stays.
    increment.SetValue(unitText);
    // The step as it was, also where it had not yet followed a changed constant.
    increment.IncrementValue = incrementValue;
    increment.SkipInterval = skipInterval;
    // This comes after every other field of the increment is restored, so it runs on the restored
    // values rather than on the dialog's edits.
    increment.CreateConstant();
}

GridState GridState::Of(const cGrid& grid) {
    GridState s;
    s.gridType_ = grid.GridType;
    s.gridSystem_ = grid.GridSystem;
    s.x_ = Axis::Of(grid.IncrementX);
    s.y_ = Axis::Of(grid.IncrementY);
    s.sizeX_ = grid.SizeX;
    s.sizeY_ = grid.SizeY;
    s.axisLabelX_ = grid.AxisLabelX;
    s.axisLabelY_ = grid.AxisLabelY;
    // A grid without a font leaves the default cFont in the snapshot, and RestoreTo likewise
    // writes the font only into a grid that has one.
    if (grid.GridFont) s.font_ = *grid.GridFont;
    s.gridOnTop_ = grid.GridOnTop;
    s.hasGrid_ = grid.HasGrid;
    s.hasXAxis_ = grid.HasXAxis;
    s.hasYAxis_ = grid.HasYAxis;
    s.hasTickMarks_ = grid.HasTickMarks;
    s.gridPenStyle_ = grid.GridPenStyle;
    s.gridPenWidth_ = grid.GridPenWidth;
    s.axisPenStyle_ = grid.AxisPenStyle;
    s.axisPenWidth_ = grid.AxisPenWidth;
    s.gridPenColor_ = grid.GridPenColor;
    s.axisPenColor_ = grid.AxisPenColor;
    s.hasTopArrow_ = grid.HasTopArrow;
    s.hasBottomArrow_ = grid.HasBottomArrow;
    s.hasLeftArrow_ = grid.HasLeftArrow;
    s.hasRightArrow_ = grid.HasRightArrow;
    // The ranges are read from the global GraphSpace, not from the grid, so the snapshot covers
    // the shared view as well.
    s.minX_ = GraphSpace.MinX;
    s.maxX_ = GraphSpace.MaxX;
    s.minY_ = GraphSpace.MinY;
    s.maxY_ = GraphSpace.MaxY;
    return s;
}

void GridState::RestoreTo(cGrid& grid) const {
    grid.GridType = gridType_;
    grid.GridSystem = gridSystem_;
    // The font first: each axis's constant font is made from it.
    if (grid.GridFont) *grid.GridFont = font_;
    x_.RestoreTo(grid.IncrementX);
    y_.RestoreTo(grid.IncrementY);
    grid.SizeX = sizeX_;
    grid.SizeY = sizeY_;
    grid.AxisLabelX = axisLabelX_;
    grid.AxisLabelY = axisLabelY_;
    grid.GridOnTop = gridOnTop_;
    grid.HasGrid = hasGrid_;
    grid.HasXAxis = hasXAxis_;
    grid.HasYAxis = hasYAxis_;
    grid.HasTickMarks = hasTickMarks_;
    grid.GridPenStyle = gridPenStyle_;
    grid.GridPenWidth = gridPenWidth_;
    grid.AxisPenStyle = axisPenStyle_;
    grid.AxisPenWidth = axisPenWidth_;
    grid.GridPenColor = gridPenColor_;
    grid.AxisPenColor = axisPenColor_;
    grid.HasTopArrow = hasTopArrow_;
    grid.HasBottomArrow = hasBottomArrow_;
    grid.HasLeftArrow = hasLeftArrow_;
    grid.HasRightArrow = hasRightArrow_;
    // This writes the shared GraphSpace, so restoring a grid also resets the visible ranges used
    // everywhere GraphSpace is read.
    GraphSpace.MinX = minX_;
    GraphSpace.MaxX = maxX_;
    GraphSpace.MinY = minY_;
    GraphSpace.MaxY = maxY_;
}

}  // namespace graph
