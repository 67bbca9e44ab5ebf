#include "cGrid.h"

#include "DeviceContext.h"
#include "GdiObjects.h"
#include "Runtime.h"
#include "mGlobals.h"
#include "mGraphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph {

namespace {

constexpr int32_t kReservedBytes = 60;

int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A scale of 0 would make every stored length infinite; the usual value stands in for it.
double ScaleValue() { return Scale > 0 ? Scale : kDefaultScale; }

// A pixel length as stored: pixels x Scale, held within the 4-byte field.
int32_t ToHiMetric(int32_t pixels) {
    const double value = static_cast<double>(pixels) * ScaleValue();
    return Clamp32(static_cast<int64_t>(std::clamp(value, -2147483648.0, 2147483647.0)));
}

int32_t FromHiMetric(int32_t stored) {
    return plat::RoundHalfEven(stored / ScaleValue()).value_or(0);
}

void PutBool(storage::cBinaryFile& file, bool value) { file.PutInt(value ? 255 : 0, 1); }
bool GetBool(storage::cBinaryFile& file) { return file.GetInt(1) != 0; }

// How many of the lines origin - k*step (k >= 1) stay at or after low, and how many of the lines
// origin + k*step (k >= 0) stay at or before high. A step that is not positive never leaves
// the origin and so gives no lines.
int64_t LinesBothSides(int64_t origin, int64_t step, int64_t low, int64_t high) {
    if (step <= 0) return 0;
    const int64_t before = origin >= low ? (origin - low) / step : 0;
    const int64_t after = high >= origin ? (high - origin) / step + 1 : 0;
    return before + after;
}

// The number of ticks of an increment's current range, counting no further than the cap.
int32_t CountTicks(cIncrement& increment, int32_t cap) {
    int32_t count = 0;
    increment.MoveFirst();
    while (!increment.EndOfRange && count <= cap) {
        ++count;
        increment.MoveNext();
    }
    return count;
}

}  // namespace

std::function<void(cGrid&)> cGrid::Editor;

cGrid::cGrid() : GridFont(std::make_shared<cFont>()) {
    IncrementX.AlignX = 1;
    IncrementX.AlignY = 0;
    IncrementY.AlignX = 2;
    IncrementY.AlignY = 1;
    IncrementX.Font = GridFont;
    IncrementY.Font = GridFont;
    Update();
}

void cGrid::Edit() {
    if (Editor) Editor(*this);
}

int32_t cGrid::GetBorderSize() const { return Clamp32(2 * static_cast<int64_t>(border_)); }

void cGrid::Update() {
    // A step of 0 has no pixels per unit; the space keeps the scale it had.
    if (IncrementX.IncrementValue != 0) {
        const double perUnit = SizeX / IncrementX.IncrementValue;
        if (std::isfinite(perUnit)) GraphSpace.PixelsPerUnitX = perUnit;
    }
    if (IncrementY.IncrementValue != 0) {
        const double perUnit = SizeY / IncrementY.IncrementValue;
        if (std::isfinite(perUnit)) GraphSpace.PixelsPerUnitY = perUnit;
    }
    left_ = GraphSpace.XUnitToScreen(GraphSpace.MinX);
    top_ = GraphSpace.YUnitToScreen(GraphSpace.MaxY);
    right_ = GraphSpace.XUnitToScreen(GraphSpace.MaxX);
    bottom_ = GraphSpace.YUnitToScreen(GraphSpace.MinY);
    originX_ = GraphSpace.XUnitToScreen(0);
    originY_ = GraphSpace.YUnitToScreen(0);
    // A first-quadrant graph has no negative ends to point at.
    if (GraphSpace.MinX == 0 && GraphSpace.MinY == 0) {
        HasLeftArrow = false;
        HasBottomArrow = false;
    }
    IncrementX.SetRange(GraphSpace.MinX, GraphSpace.MaxX);
    IncrementY.SetRange(GraphSpace.MinY, GraphSpace.MaxY);
}

void cGrid::Draw() {
    if (!IsVisible || DrawDC == nullptr) return;
    arrow_.Color = AxisPenColor;
    GridFont->Create();
    if (HasGrid) {
        if (GridSystem != 0)
            DrawPolarGrid();
        else
            DrawRectangularGrid();
    }
    if (HasXAxis && !(GraphSpace.MinY > 0 || GraphSpace.MaxY < 0)) DrawXAxis();
    if (HasYAxis && !(GraphSpace.MinX > 0 || GraphSpace.MaxX < 0)) DrawYAxis();
    DrawAxisNames();
    GridFont->Destroy();
}

void cGrid::SetAxisPen() {
    storage::mGraphics::SetStyledPen(*DrawDC, AxisPenStyle, AxisPenWidth, AxisPenColor);
}

void cGrid::DrawRectangularGrid() {
    plat::DeviceContext& dc = *DrawDC;
    storage::mGraphics::SetStyledPen(dc, GridPenStyle, GridPenWidth, GridPenColor);
    // Laid from the origin outwards, so the lines pass through the origin and fall on the ticks.
    if (LinesBothSides(originX_, SizeX, left_, right_) <= kMaxLines) {
        for (int64_t x = static_cast<int64_t>(originX_) - SizeX; SizeX > 0 && x >= left_; x -= SizeX)
            storage::mGraphics::DrawLine(dc, Clamp32(x), top_, Clamp32(x), bottom_);
        for (int64_t x = originX_; SizeX > 0 && x <= right_; x += SizeX)
            storage::mGraphics::DrawLine(dc, Clamp32(x), top_, Clamp32(x), bottom_);
    }
    if (LinesBothSides(originY_, SizeY, top_, bottom_) <= kMaxLines) {
        for (int64_t y = static_cast<int64_t>(originY_) - SizeY; SizeY > 0 && y >= top_; y -= SizeY)
            storage::mGraphics::DrawLine(dc, left_, Clamp32(y), right_, Clamp32(y));
        for (int64_t y = originY_; SizeY > 0 && y <= bottom_; y += SizeY)
            storage::mGraphics::DrawLine(dc, left_, Clamp32(y), right_, Clamp32(y));
    }
}

void cGrid::DrawPolarGrid() {
    // The ellipse boxes grow by one step per ring until one leaves the visible range.
    auto fits = [this](int64_t k) {
        const int64_t dx = k * SizeX;
        const int64_t dy = k * SizeY;
        return originX_ - dx >= left_ && originY_ - dy >= top_ && originY_ + dy <= bottom_ &&
               originX_ + dx <= right_;
    };
    int64_t rings = 0;
    while (rings <= kMaxLines && fits(rings + 1)) ++rings;
    if (rings > kMaxLines) return;
    plat::DeviceContext& dc = *DrawDC;
    storage::mGraphics::SetStyledPen(dc, GridPenStyle, GridPenWidth, GridPenColor);
    // Rings drawn inside out with a filled brush would cover one another and the sets below.
    const plat::GdiHandle previousBrush = dc.SelectObject(plat::GetStockObject(plat::kNullBrush));
    for (int64_t k = 1; k <= rings; ++k) {
        const int64_t dx = k * SizeX;
        const int64_t dy = k * SizeY;
        dc.Ellipse(Clamp32(originX_ - dx), Clamp32(originY_ - dy), Clamp32(originX_ + dx),
                   Clamp32(originY_ + dy));
    }
    if (previousBrush != 0) dc.SelectObject(previousBrush);
}

void cGrid::DrawXAxis() {
    plat::DeviceContext& dc = *DrawDC;
    const int32_t y = originY_;
    SetAxisPen();
    storage::mGraphics::DrawLine(dc, left_, y, right_, y);
    const int64_t reach = 2 * static_cast<int64_t>(border_);
    if (HasRightArrow) {
        SetAxisPen();
        const int32_t end = Clamp32(right_ + reach);
        storage::mGraphics::DrawLine(dc, right_, y, end, y);
        arrow_.SetVector(1, 0);
        arrow_.Draw(end, y, border_);
    }
    if (HasLeftArrow) {
        SetAxisPen();
        const int32_t end = Clamp32(left_ - reach);
        storage::mGraphics::DrawLine(dc, left_, y, end, y);
        arrow_.SetVector(-1, 0);
        arrow_.Draw(end, y, border_);
    }
    if (CountTicks(IncrementX, kMaxLines) > kMaxLines) return;
    SetAxisPen();
    const int32_t above = Clamp32(static_cast<int64_t>(y) - tickLength_);
    const int32_t below = Clamp32(static_cast<int64_t>(y) + tickLength_);
    for (double v = IncrementX.MoveFirst(); !IncrementX.EndOfRange; v = IncrementX.MoveNext()) {
        if (v == 0) continue;
        const int32_t x = GraphSpace.XUnitToScreen(v);
        IncrementX.Draw(x, below);
        if (HasTickMarks) storage::mGraphics::DrawLine(dc, x, above, x, below);
    }
}

void cGrid::DrawYAxis() {
    plat::DeviceContext& dc = *DrawDC;
    const int32_t x = originX_;
    SetAxisPen();
    storage::mGraphics::DrawLine(dc, x, top_, x, bottom_);
    const int64_t reach = 2 * static_cast<int64_t>(border_);
    if (HasBottomArrow) {
        SetAxisPen();
        const int32_t end = Clamp32(bottom_ + reach);
        storage::mGraphics::DrawLine(dc, x, bottom_, x, end);
        arrow_.SetVector(0, 1);
        arrow_.Draw(x, end, border_);
    }
    if (HasTopArrow) {
        SetAxisPen();
        const int32_t end = Clamp32(top_ - reach);
        storage::mGraphics::DrawLine(dc, x, top_, x, end);
        arrow_.SetVector(0, -1);
        arrow_.Draw(x, end, border_);
    }
    if (CountTicks(IncrementY, kMaxLines) > kMaxLines) return;
    SetAxisPen();
    const int32_t before = Clamp32(static_cast<int64_t>(x) - tickLength_);
    const int32_t after = Clamp32(static_cast<int64_t>(x) + tickLength_);
    for (double v = IncrementY.MoveFirst(); !IncrementY.EndOfRange; v = IncrementY.MoveNext()) {
        if (v == 0) continue;
        const int32_t y = GraphSpace.YUnitToScreen(v);
        IncrementY.Draw(before, y);
        if (HasTickMarks) storage::mGraphics::DrawLine(dc, before, y, after, y);
    }
}

void cGrid::DrawAxisNames() {
    const int64_t reach = 2 * static_cast<int64_t>(border_);
    // Each name is drawn even when its axis lies outside the range.
    if (HasXAxis) {
        GridFont->TextSize(AxisLabelX);
        GridFont->DrawText(Clamp32(right_ + reach - GridFont->Width),
                           Clamp32(static_cast<int64_t>(originY_) - border_ - GridFont->Height - tickLength_),
                           AxisLabelX);
    }
    if (HasYAxis) {
        GridFont->DrawText(Clamp32(static_cast<int64_t>(originX_) + border_ + tickLength_),
                           Clamp32(top_ - reach), AxisLabelY);
    }
}

void cGrid::Save(storage::cBinaryFile& BinFile) const {
    BinFile.PutString(Name, 1);
    PutBool(BinFile, IsVisible);
    PutBool(BinFile, GridOnTop);
    BinFile.PutInt(GridSystem, 1);
    BinFile.PutInt(GridType, 1);
    BinFile.PutInt(GridStyle, 1);
    IncrementX.Save(BinFile);
    IncrementY.Save(BinFile);
    BinFile.PutInt(ToHiMetric(SizeX), 4);
    BinFile.PutInt(ToHiMetric(SizeY), 4);
    GridFont->Save(BinFile);
    PutBool(BinFile, HasGrid);
    PutBool(BinFile, HasXAxis);
    PutBool(BinFile, HasYAxis);
    PutBool(BinFile, HasTickMarks);
    // The pens are stored style, width, colour.
    BinFile.PutInt(GridPenStyle, 1);
    BinFile.PutInt(GridPenWidth, 1);
    BinFile.PutInt(static_cast<int32_t>(GridPenColor), 4);
    BinFile.PutInt(AxisPenStyle, 1);
    BinFile.PutInt(AxisPenWidth, 1);
    BinFile.PutInt(static_cast<int32_t>(AxisPenColor), 4);
    BinFile.PutString(AxisLabelX, 1);
    BinFile.PutString(AxisLabelY, 1);
    BinFile.PutString(CenterLabelX, 1);
    BinFile.PutString(CenterLabelY, 1);
    PutBool(BinFile, HasLeftArrow);
    PutBool(BinFile, HasRightArrow);
    PutBool(BinFile, HasTopArrow);
    PutBool(BinFile, HasBottomArrow);
    PutBool(BinFile, HasBorder);
    BinFile.PutInt(ToHiMetric(border_), 4);
    BinFile.PutInt(reserved_, 1);
    BinFile.PutInt(ToHiMetric(tickLength_), 4);
    BinFile.ReserveBytes(kReservedBytes);
}

void cGrid::Load(storage::cBinaryFile& BinFile) {
    // Everything is read first, so a record that ends early changes nothing.
    const std::string name = BinFile.GetString(1);
    const bool isVisible = GetBool(BinFile);
    const bool gridOnTop = GetBool(BinFile);
    const int32_t gridSystem = BinFile.GetInt(1);
    const int32_t gridType = BinFile.GetInt(1);
    const int32_t gridStyle = BinFile.GetInt(1);
    cIncrement incrementX;
    cIncrement incrementY;
    incrementX.Font = GridFont;
    incrementY.Font = GridFont;
    incrementX.Load(BinFile);
    incrementY.Load(BinFile);
    const int32_t sizeX = FromHiMetric(BinFile.GetInt(4));
    const int32_t sizeY = FromHiMetric(BinFile.GetInt(4));
    cFont font;
    font.Load(BinFile);
    const bool hasGrid = GetBool(BinFile);
    const bool hasXAxis = GetBool(BinFile);
    const bool hasYAxis = GetBool(BinFile);
    const bool hasTickMarks = GetBool(BinFile);
    const int32_t gridPenStyle = BinFile.GetInt(1);
    const int32_t gridPenWidth = BinFile.GetInt(1);
    const auto gridPenColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    const int32_t axisPenStyle = BinFile.GetInt(1);
    const int32_t axisPenWidth = BinFile.GetInt(1);
    const auto axisPenColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    const std::string axisLabelX = BinFile.GetString(1);
    const std::string axisLabelY = BinFile.GetString(1);
    const std::string centerLabelX = BinFile.GetString(1);
    const std::string centerLabelY = BinFile.GetString(1);
    const bool hasLeftArrow = GetBool(BinFile);
    const bool hasRightArrow = GetBool(BinFile);
    const bool hasTopArrow = GetBool(BinFile);
    const bool hasBottomArrow = GetBool(BinFile);
    const bool hasBorder = GetBool(BinFile);
    const int32_t border = FromHiMetric(BinFile.GetInt(4));
    const int32_t reserved = BinFile.GetInt(1);
    const int32_t tickLength = FromHiMetric(BinFile.GetInt(4));
    BinFile.SkipBytes(kReservedBytes);

    Name = name;
    IsVisible = isVisible;
    GridOnTop = gridOnTop;
    GridSystem = gridSystem;
    GridType = gridType;
    GridStyle = gridStyle;
    // The increments keep sharing this grid's font object; only its description changes.
    *GridFont = std::move(font);
    IncrementX = std::move(incrementX);
    IncrementY = std::move(incrementY);
    IncrementX.Font = GridFont;
    IncrementY.Font = GridFont;
    // The constant symbols take their size from the font just read, not the one it replaced.
    IncrementX.CreateConstant();
    IncrementY.CreateConstant();
    SizeX = sizeX;
    SizeY = sizeY;
    HasGrid = hasGrid;
    HasXAxis = hasXAxis;
    HasYAxis = hasYAxis;
    HasTickMarks = hasTickMarks;
    GridPenStyle = gridPenStyle;
    GridPenWidth = gridPenWidth;
    GridPenColor = gridPenColor;
    AxisPenStyle = axisPenStyle;
    AxisPenWidth = axisPenWidth;
    AxisPenColor = axisPenColor;
    AxisLabelX = axisLabelX;
    AxisLabelY = axisLabelY;
    CenterLabelX = centerLabelX;
    CenterLabelY = centerLabelY;
    HasLeftArrow = hasLeftArrow;
    HasRightArrow = hasRightArrow;
    HasTopArrow = hasTopArrow;
    HasBottomArrow = hasBottomArrow;
    HasBorder = hasBorder;
    // Only a damaged record holds other margins than the grid's own; held to a sane size, they
    // cannot push the arrows and names out of any coordinate range.
    border_ = std::clamp(border, 0, kMaxMargin);
    reserved_ = reserved;
    tickLength_ = std::clamp(tickLength, 0, kMaxMargin);
    Update();
}

}  // namespace graph
