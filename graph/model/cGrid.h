// Everything of the graph that is not a set: grid lines (rectangular or polar), the axes with
// their arrows, ticks, tick labels and axis names. It is also where the scale comes from: before
// each drawing it sets GraphSpace's pixels per unit from its tick spacing and the two axes' steps.
#pragma once

#include "platform/GdiTypes.h"
#include "graph/model/cArrow.h"
#include "storage/cBinaryFile.h"
#include "graph/model/cFont.h"
#include "graph/model/cIncrement.h"

#include <cstdint>
#include <memory>
#include <string>

namespace graph {

class cGrid {
public:
    cGrid();
    cGrid(const cGrid&) = delete;
    cGrid& operator=(const cGrid&) = delete;

    std::string Name;
    bool IsVisible = true;
    // 0: rectangular grid lines; any other value: polar ellipses.
    int32_t GridSystem = 0;
    // The grid dialog's kind (1 rectangular, 2 trigonometric, 3 polar, 4 custom); not drawn.
    int32_t GridType = 1;
    int32_t GridStyle = 0;
    cIncrement IncrementX;
    cIncrement IncrementY;
    // Pixels between two ticks (one increment) on each axis.
    int32_t SizeX = 30;
    int32_t SizeY = 30;
    // Read by the graph: the grid is drawn after the sets.
    bool GridOnTop = true;
    // Labels and axis names; both increments share this font.
    std::shared_ptr<cFont> GridFont;
    bool HasGrid = true;
    bool HasXAxis = true;
    bool HasYAxis = true;
    bool HasTickMarks = true;
    int32_t GridPenStyle = 1;
    plat::ColorRef GridPenColor = plat::Rgb(170, 170, 170);
    int32_t GridPenWidth = 1;
    int32_t AxisPenStyle = 0;
    plat::ColorRef AxisPenColor = 0;
    int32_t AxisPenWidth = 2;
    std::string AxisLabelX = "x";
    std::string AxisLabelY = "y";
    std::string CenterLabelX;
    std::string CenterLabelY;
    bool HasLeftArrow = true;
    bool HasRightArrow = true;
    bool HasTopArrow = true;
    bool HasBottomArrow = true;
    bool HasBorder = true;

    // More grid lines, ellipses or ticks than this in one direction are not drawn: they would
    // lie closer than a pixel on any page, and a tiny step must not stall drawing.
    static constexpr int32_t kMaxLines = 4096;
    // Margins and tick lengths read from a record are held within this many pixels.
    static constexpr int32_t kMaxMargin = 1000;

    // Opens the grid dialog (GraphWindow) on this grid.
    void Edit();
    // The graph's margin left of and above the visible range.
    int32_t GetBorderSize() const;
    // Sets the space's pixels per unit and the axes' tick ranges and caches the pixel edges of
    // the visible range; the graph places the space's origin (SetOffset) first. An increment
    // value of 0 or one that gives no finite scale leaves that axis's pixels per unit as it was.
    void Update();
    void Draw();
    std::string ToString() const { return "Grid"; }
    // The grid record. Load reads the axes against the ranges of GraphSpace (the graph loads
    // its space first): a unit size of 0 loads as 30, and an axis that CheckAxis refuses (its
    // range, unit, constant and unit size together) takes those of a new graph, which
    // LoadNotice then tells; the rest of the record is kept. A short record raises
    // storage::BinaryFileError and leaves the grid and the space as they were. Load ends with
    // Update.
    void Save(storage::cBinaryFile& BinFile) const;
    void Load(storage::cBinaryFile& BinFile);

    // Cleared by Load; after it, a sentence naming the axes that took their defaults, or "".
    std::string LoadNotice;

    // Why an axis cannot be kept, or "" when it can: the visible range (cSpace::CheckRange),
    // the constant (cIncrement::CheckConstant), a unit and a unit size (pixels between ticks)
    // that are not 0, a unit size the record can hold, and pixels per unit (Size divided by the
    // step of the unit text and constant) that fit the record and keep the range's pixels
    // within 32 bits. Negative units, constants and sizes are kept (they mirror the axis). The
    // grid dialogs and the loader ask it; the reason does not name the axis.
    static std::string CheckAxis(double MinValue, double MaxValue, const std::string& UnitText,
                                 double ConstantValue, int32_t Size);

    // Pixel edges of the visible range and the origin, as of the last Update.
    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Right() const { return right_; }
    int32_t Bottom() const { return bottom_; }
    int32_t OriginX() const { return originX_; }
    int32_t OriginY() const { return originY_; }

private:
    // The range, unit, constant and unit size of one axis as a new graph has them; its
    // numbering and label placement stay.
    static void ResetAxis(cIncrement& increment, int32_t& size, double& minValue, double& maxValue);
    void DrawRectangularGrid();
    void DrawPolarGrid();
    void DrawXAxis();
    void DrawYAxis();
    void DrawAxisNames();
    void SetAxisPen();
    // Where the axes run: through the origin, or along the nearest edge of the visible range
    // when the origin lies outside it.
    int32_t AxisRow() const;
    int32_t AxisColumn() const;

    int32_t border_ = 8;
    int32_t reserved_ = 0;
    int32_t tickLength_ = 5;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t right_ = 0;
    int32_t bottom_ = 0;
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    cArrow arrow_;
};

}  // namespace graph
