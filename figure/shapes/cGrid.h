// The figure page's coordinate grid: CountX x CountY cells with optional grid lines, axes through
// an origin, tick marks, numbers, axis names and arrow heads. It fixes the page size, snaps
// grid-aligned points to its lines, shows the mouse position in cells and gives the function
// graphs their coordinates. The page owns exactly one and calls it directly.
#pragma once

#include "figure/shapes/FigureShape.h"

#include <string>

namespace figure {

class cGrid : public FigureShape {
public:
    // Defaults at the current Scale (cells of 750 HIMETRIC), then Update.
    cGrid();

    // Left, Top: the page area's top-left corner. Style only travels with the record.
    int32_t Width = 0;   // page area: the grid and a margin on every side (set by Update)
    int32_t Height = 0;
    int32_t SizeX = 0;  // cell width and height in pixels, at least 1
    int32_t SizeY = 0;
    int32_t CountX = 10;  // cells across and down
    int32_t CountY = 10;
    int32_t GridStyle = 2;  // 0 no grid lines; n >= 1 lines with pen style n - 1
    bool HasTickMarks = false;
    bool HasXAxis = true;
    bool HasYAxis = true;
    bool HasLeftArrow = true;
    bool HasRightArrow = true;
    bool HasTopArrow = true;
    bool HasBottomArrow = true;
    float OriginUnitsX = 5;  // cells from the left edge to the origin
    float OriginUnitsY = 5;  // cells from the bottom edge to the origin
    int32_t OriginPixelsY = 0;  // page position of the origin (set by Update)
    int32_t OriginPixelsX = 0;
    float IncrementX = 1;  // axis value of one cell
    float IncrementY = 1;
    std::string FormatX = "0";  // number patterns of the tick numbers ("0", "0.0", "#.##")
    std::string FormatY = "0";
    int32_t IntervalX = 1;  // a number at every n-th tick; 0 none
    int32_t IntervalY = 1;
    std::string AxisLabelX = "x";
    std::string AxisLabelY = "y";
    std::string FontName = "Times New Roman";
    int32_t FontSize = 0;  // character height in pixels
    int32_t FontWeight = 400;
    int32_t FontItalic = 0;

    // A cell is never smaller than this many pixels.
    static constexpr int32_t kMinCell = 1;
    // Counts a record may hold (the grid dialog offers 2 to 100).
    static constexpr int32_t kMaxCount = 10000;

    std::string_view ClassName() const override { return "cGrid"; }

    void Create(int32_t PosX, int32_t PosY, std::string_view Name);
    void Redraw() override;
    // Recomputes the page area and the origin from the cells; a cell below one pixel is taken
    // as one pixel.
    void Update();
    void Update(FigureShape* /*Sender*/) override { Update(); }
    // Columns by rows, the origin at the whole halves; then Update.
    void ResizeGrid(int32_t Columns, int32_t Rows);
    // Snaps a position to the nearest grid lines counted from the grid's left and top edges.
    void ConstrainPoint(int32_t& PosX, int32_t& PosY);
    using FigureShape::ConstrainPoint;
    void Move(int32_t PosX, int32_t PosY);
    // Status panel 1: the position in cells from the origin, y upwards, "(x.x,y.y)".
    void DisplayCoord(float PosX, float PosY);
    void Edit() override;
    void Save(storage::cBinaryFile& BinFile) override;
    // Refuses a cell below one pixel or counts beyond kMaxCount.
    bool Load(storage::cBinaryFile& BinFile) override;

    // The grid rectangle inside the page area (set by Update).
    int32_t GridLeft() const { return gridLeft_; }
    int32_t GridTop() const { return gridTop_; }
    int32_t GridWidth() const { return gridWidth_; }
    int32_t GridHeight() const { return gridHeight_; }
    int32_t ArrowUnit() const { return arrow_; }
    int32_t TickHalf() const { return tick_; }
    plat::ColorRef TextColor() const { return textColor_; }

    // The tick number text: the value as a number text, then formatted by Pattern (digits '0'
    // and '#', one '.', literal text around them).
    static std::string FormatNumber(double Value, std::string_view Pattern);

private:
    void DrawXAxis();
    void DrawYAxis();
    void DrawArrowX(int32_t X, int32_t Y, int32_t Direction);
    void DrawArrowY(int32_t X, int32_t Y, int32_t Direction);

    plat::ColorRef textColor_ = 0;  // only from the record
    int32_t arrow_ = 7;             // arrow unit A
    int32_t tick_ = 7;              // tick half-length T
    int32_t gridLeft_ = 0, gridTop_ = 0, gridWidth_ = 0, gridHeight_ = 0;
    int32_t margin_ = 28;
};

}  // namespace figure
