#include "graph/model/cGrid.h"

#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"
#include "graph/model/GraphWindow.h"
#include "platform/Runtime.h"
#include "graph/model/mGlobals.h"
#include "storage/mGraphics.h"
#include "graph/model/mNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace graph {

namespace {

constexpr int32_t kReservedBytes = 60;

// A scale of 0 would make every stored length infinite; the usual value stands in for it.
double ScaleValue() { return Scale > 0 ? Scale : kDefaultScale; }

// The pixels between ticks of a new grid, in place of a size of 0 read from a record.
constexpr int32_t kDefaultSize = 30;

// Pixel positions of the visible range are held within this distance of the origin, so that
// the origin, the range and its margins all fit 32 bits.
constexpr double kMaxPixels = 1073741824.0;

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

// Floor and ceiling of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Calls draw(p) for each line origin + k * step (k any whole number) that lies within low..high,
// laid from the origin outwards: those before the origin first, nearest first, then the origin
// and those after it. None when the step is 0 or the lines would be more than cap.
template <typename Draw>
void LinesInView(int64_t origin, int64_t step, int64_t low, int64_t high, int32_t cap, Draw&& draw) {
    step = step < 0 ? -step : step;
    if (step == 0) return;
    const int64_t first = CeilDiv(low - origin, step);
    const int64_t last = FloorDiv(high - origin, step);
    if (last < first || last - first >= cap) return;
    for (int64_t k = std::min<int64_t>(last, -1); k >= first; --k) draw(origin + k * step);
    for (int64_t k = std::max<int64_t>(first, 0); k <= last; ++k) draw(origin + k * step);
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
    Window().EditGrid(*this);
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
    if (HasXAxis) DrawXAxis();
    if (HasYAxis) DrawYAxis();
    DrawAxisNames();
    GridFont->Destroy();
}

void cGrid::SetAxisPen() {
    storage::mGraphics::SetStyledPen(*DrawDC, AxisPenStyle, AxisPenWidth, AxisPenColor);
}

int32_t cGrid::AxisRow() const {
    return std::clamp(originY_, std::min(top_, bottom_), std::max(top_, bottom_));
}

int32_t cGrid::AxisColumn() const {
    return std::clamp(originX_, std::min(left_, right_), std::max(left_, right_));
}

void cGrid::DrawRectangularGrid() {
    plat::DeviceContext& dc = *DrawDC;
    storage::mGraphics::SetStyledPen(dc, GridPenStyle, GridPenWidth, GridPenColor);
    // Laid from the origin outwards, so the lines fall on the ticks, but only those inside the
    // visible range: the origin may lie far outside it.
    LinesInView(originX_, SizeX, std::min(left_, right_), std::max(left_, right_), kMaxLines, [&](int64_t x) {
        storage::mGraphics::DrawLine(dc, Clamp32(x), top_, Clamp32(x), bottom_);
    });
    LinesInView(originY_, SizeY, std::min(top_, bottom_), std::max(top_, bottom_), kMaxLines, [&](int64_t y) {
        storage::mGraphics::DrawLine(dc, left_, Clamp32(y), right_, Clamp32(y));
    });
}

void cGrid::DrawPolarGrid() {
    // The ellipse boxes grow by one step per ring until one leaves the visible range.
    const int64_t stepX = std::abs(static_cast<int64_t>(SizeX));
    const int64_t stepY = std::abs(static_cast<int64_t>(SizeY));
    const int64_t low = std::min(left_, right_), high = std::max(left_, right_);
    const int64_t above = std::min(top_, bottom_), below = std::max(top_, bottom_);
    auto fits = [&](int64_t k) {
        const int64_t dx = k * stepX;
        const int64_t dy = k * stepY;
        return originX_ - dx >= low && originY_ - dy >= above && originY_ + dy <= below && originX_ + dx <= high;
    };
    int64_t rings = 0;
    while (rings <= kMaxLines && fits(rings + 1)) ++rings;
    if (rings > kMaxLines) return;
    plat::DeviceContext& dc = *DrawDC;
    storage::mGraphics::SetStyledPen(dc, GridPenStyle, GridPenWidth, GridPenColor);
    // Rings drawn inside out with a filled brush would cover one another and the sets below.
    const plat::GdiHandle previousBrush = dc.SelectObject(plat::GetStockObject(plat::kNullBrush));
    for (int64_t k = 1; k <= rings; ++k) {
        const int64_t dx = k * stepX;
        const int64_t dy = k * stepY;
        dc.Ellipse(Clamp32(originX_ - dx), Clamp32(originY_ - dy), Clamp32(originX_ + dx), Clamp32(originY_ + dy));
    }
    if (previousBrush != 0) dc.SelectObject(previousBrush);
}

void cGrid::DrawXAxis() {
    plat::DeviceContext& dc = *DrawDC;
    // Through the origin, or along the nearest edge when 0 lies outside the y range.
    const int32_t y = AxisRow();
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
    // With 0 outside the x range the y axis runs along an edge, its line and arrow through
    // the label of a tick there: that label stands beside the axis, on the view's side.
    const int32_t column = AxisColumn();
    const bool columnAtEdge = HasYAxis && column != originX_;
    const bool intoViewRight = 2 * static_cast<int64_t>(column) <= static_cast<int64_t>(left_) + right_;
    for (double v = IncrementX.MoveFirst(); !IncrementX.EndOfRange; v = IncrementX.MoveNext()) {
        if (v == 0) continue;
        const int32_t x = GraphSpace.XUnitToScreen(v);
        if (columnAtEdge && std::abs(static_cast<int64_t>(x) - column) <= border_) {
            const int64_t clear = static_cast<int64_t>(border_) + tickLength_;
            IncrementX.Draw(Clamp32(static_cast<int64_t>(column) + (intoViewRight ? clear : -clear)), below,
                            intoViewRight ? 0 : 2, IncrementX.AlignY);
        } else {
            IncrementX.Draw(x, below);
        }
        if (HasTickMarks) storage::mGraphics::DrawLine(dc, x, above, x, below);
    }
}

void cGrid::DrawYAxis() {
    plat::DeviceContext& dc = *DrawDC;
    const int32_t x = AxisColumn();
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
    // As for the x axis: with 0 outside the y range the x axis runs along an edge, and the
    // label of a tick there stands clear of its line and arrow, on the view's side.
    const int32_t row = AxisRow();
    const bool rowAtEdge = HasXAxis && row != originY_;
    const bool intoViewDown = 2 * static_cast<int64_t>(row) <= static_cast<int64_t>(top_) + bottom_;
    for (double v = IncrementY.MoveFirst(); !IncrementY.EndOfRange; v = IncrementY.MoveNext()) {
        if (v == 0) continue;
        const int32_t y = GraphSpace.YUnitToScreen(v);
        if (rowAtEdge && std::abs(static_cast<int64_t>(y) - row) <= border_) {
            const int64_t clear = static_cast<int64_t>(border_) + 1;
            IncrementY.Draw(before, Clamp32(static_cast<int64_t>(row) + (intoViewDown ? clear : -clear)),
                            IncrementY.AlignX, intoViewDown ? 0 : 2);
        } else {
            IncrementY.Draw(before, y);
        }
        if (HasTickMarks) storage::mGraphics::DrawLine(dc, before, y, after, y);
    }
}

void cGrid::DrawAxisNames() {
    const int64_t reach = 2 * static_cast<int64_t>(border_);
    // Each name goes with its axis, at the nearest edge when 0 lies outside the range.
    if (HasXAxis) {
        GridFont->TextSize(AxisLabelX);
        GridFont->DrawText(Clamp32(right_ + reach - GridFont->Width),
                           Clamp32(static_cast<int64_t>(AxisRow()) - border_ - GridFont->Height - tickLength_),
                           AxisLabelX);
    }
    if (HasYAxis) {
        GridFont->DrawText(Clamp32(static_cast<int64_t>(AxisColumn()) + border_ + tickLength_),
                           Clamp32(top_ - reach), AxisLabelY);
    }
}

std::string cGrid::CheckAxis(double MinValue, double MaxValue, const std::string& UnitText, double ConstantValue,
                            int32_t Size) {
    if (std::string why = cSpace::CheckRange(MinValue, MaxValue); !why.empty()) return why;
    if (std::string why = cIncrement::CheckConstant(ConstantValue); !why.empty()) return why;
    if (UnitText.size() > static_cast<size_t>(storage::cBinaryFile::kMaxString2)) return "The unit is too long.";
    const double step = cIncrement::StepOf(UnitText, ConstantValue);
    if (step == 0 || !std::isfinite(step)) return "The unit must not be 0.";
    if (Size == 0) return "The unit size must not be 0.";
    if (std::abs(static_cast<double>(Size)) * ScaleValue() > std::numeric_limits<int32_t>::max())
        return "The unit size is too large.";
    const double perUnit = Size / step;
    if (!std::isfinite(perUnit) || std::fabs(perUnit) > kFloatFieldLimit)
        return "The unit is too small for its unit size: it would make " + plat::NumberToText(std::round(perUnit)) +
               " pixels per unit, and at most 214748 can be kept.";
    if (std::fabs(MinValue * perUnit) > kMaxPixels || std::fabs(MaxValue * perUnit) > kMaxPixels)
        return "The range lies too far from 0 for its unit: choose a larger unit or a range nearer 0.";
    return "";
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

void cGrid::ResetAxis(cIncrement& increment, int32_t& size, double& minValue, double& maxValue) {
    const cSpace fresh;
    const cIncrement plain;
    minValue = fresh.MinX;
    maxValue = fresh.MaxX;
    increment.ConstantValue = plain.ConstantValue;
    increment.ConstantText = plain.ConstantText;
    increment.ConstantFontName = plain.ConstantFontName;
    increment.SetValue(plain.ToString());
    size = kDefaultSize;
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
    int32_t sizeX = FromHiMetric(BinFile.GetInt(4));
    int32_t sizeY = FromHiMetric(BinFile.GetInt(4));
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
    // A unit size of 0 would divide by zero; it loads as the size of a new grid.
    if (sizeX == 0) sizeX = kDefaultSize;
    if (sizeY == 0) sizeY = kDefaultSize;
    // An axis the check refuses could neither be drawn nor saved again, yet the graph was
    // saved once (by an older editor, or another program): it opens with that axis as a new
    // graph has it, so the rest of the user's work is not lost with it.
    const bool resetX =
        !CheckAxis(GraphSpace.MinX, GraphSpace.MaxX, incrementX.ToString(), incrementX.ConstantValue, sizeX).empty();
    const bool resetY =
        !CheckAxis(GraphSpace.MinY, GraphSpace.MaxY, incrementY.ToString(), incrementY.ConstantValue, sizeY).empty();
    if (resetX) ResetAxis(incrementX, sizeX, GraphSpace.MinX, GraphSpace.MaxX);
    if (resetY) ResetAxis(incrementY, sizeY, GraphSpace.MinY, GraphSpace.MaxY);
    if (resetX && resetY)
        LoadNotice = "The X and Y axes could not be read and were reset to their defaults.";
    else if (resetX || resetY)
        LoadNotice = std::string("The ") + (resetX ? "X" : "Y") +
                     " axis could not be read and was reset to its defaults.";
    else
        LoadNotice.clear();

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
