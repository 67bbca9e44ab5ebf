/*
 * Lays out, draws, snaps to and stores a page grid of CountX by CountY cells with optional axes,
 * arrows, tick marks and number labels. Update derives the margin, the grid's pixel rectangle and
 * the origin's pixel position from the counts, cell sizes, position and origin units; Redraw, the
 * axis drawers, ConstrainPoint, DisplayCoord and cGraph's point mapping all read those results, so
 * Update must follow any change of them. Pixel sums are formed in 64 bits and brought back to 32
 * by Clamp32. Save and Load handle the same fields in the same order, and Load ends with Update.
 */
#include "figure/shapes/cGrid.h"

#include "figure/shapes/ShapeMath.h"

#include "platform/DeviceContext.h"
#include "figure/shapes/FigureGraphics.h"
#include "figure/shapes/FigureWindow.h"
#include "platform/Runtime.h"
#include "figure/shapes/ShapeRecord.h"
#include "figure/shapes/mGlobals.h"

#include <algorithm>
#include <cmath>

namespace figure {

namespace {

// Pixels of a HIMETRIC length at the current Scale; before any scale is set, at the host's 26.
int32_t ScaledPixels(double himetric) { return Pixel(himetric / (Scale > 0 ? Scale : 26)); }

int32_t FitField(int64_t value, int32_t bytes) {
    const int64_t top = bytes == 2 ? 0xFFFF : bytes == 1 ? 0xFF : INT32_MAX;
    return static_cast<int32_t>(std::clamp<int64_t>(value, bytes == 4 ? INT32_MIN : 0, top));
}

}  // namespace

cGrid::cGrid() {
    IsVisible = false;
    Style = 1;
    // The cell is never smaller than kMinCell, whatever the current Scale gives.
    SizeX = SizeY = std::max(ScaledPixels(750), kMinCell);
    arrow_ = tick_ = ScaledPixels(180);
    FontSize = ScaledPixels(352.8);
    // The origin sits on the middle cell line, with the division truncating: 11 columns put it 5
    // cells from the left.
    OriginUnitsX = static_cast<float>(CountX / 2);
    OriginUnitsY = static_cast<float>(CountY / 2);
    Update();
}

void cGrid::Create(int32_t PosX, int32_t PosY, std::string_view Name) {
    ObjName = std::string(Name);
    Left = PosX;
    Top = PosY;
    Update();
}

void cGrid::Move(int32_t PosX, int32_t PosY) {
    Left = PosX;
    Top = PosY;
}

void cGrid::ResizeGrid(int32_t Columns, int32_t Rows) {
    CountX = Columns;
    CountY = Rows;
    // Resizing always moves the origin back to the middle, discarding any origin set before.
    OriginUnitsX = static_cast<float>(Columns / 2);
    OriginUnitsY = static_cast<float>(Rows / 2);
    Update();
}

void cGrid::Update() {
    // A cell below one pixel would give a grid of nothing and endless drawing loops.
    SizeX = std::max(SizeX, kMinCell);
    SizeY = std::max(SizeY, kMinCell);
    // Counts are clamped so the 64-bit products below stay small and the drawing loops have a
    // bounded number of cells; a negative count becomes an empty grid.
    CountX = std::clamp(CountX, 0, kMaxCount);
    CountY = std::clamp(CountY, 0, kMaxCount);
    const int64_t w = int64_t{CountX} * SizeX, h = int64_t{CountY} * SizeY;
    // The margin of four arrow lengths around the cells leaves room for the arrowheads and the
    // axis labels.
    margin_ = Clamp32(4 * int64_t{arrow_});
    gridLeft_ = Clamp32(int64_t{Left} + margin_);
    gridTop_ = Clamp32(int64_t{Top} + margin_);
    gridWidth_ = Clamp32(w);
    gridHeight_ = Clamp32(h);
    Width = Clamp32(w + 2 * int64_t{margin_});
    Height = Clamp32(h + 2 * int64_t{margin_});
    OriginPixelsX = Pixel(double(OriginUnitsX) * SizeX + Left + margin_);
    // y units count up from the bottom of the cells: with CountY 10, SizeY 20 and OriginUnitsY 5,
    // h is 200 and the origin lies 200 - 100 = 100 pixels below the top of the cells.
    OriginPixelsY = Pixel(double(Top) + margin_ + double(h) - double(OriginUnitsY) * SizeY);
}

void cGrid::Redraw() {
    if (!IsVisible || DrawingDC == nullptr) return;
    plat::DeviceContext& dc = *DrawingDC;
    dc.SetTextColor(textColor_);
    mGraphics::SetFont(dc, FontName, -FontSize, FontWeight, FontItalic != 0);
    // GridStyle 0 draws no grid lines; any higher value selects pen style GridStyle - 1.
    if (GridStyle > 0) {
        mGraphics::SetStyledPen(dc, GridStyle - 1, 1, PenColor);
        mGraphics::DrawGridLines(dc, gridLeft_, gridTop_, Clamp32(int64_t{gridLeft_} + gridWidth_),
                                 Clamp32(int64_t{gridTop_} + gridHeight_), SizeX, SizeY);
    }
    if (HasXAxis) {
        DrawXAxis();
        const plat::Size text = dc.GetTextExtent(AxisLabelX);
        // The x label goes at the right end, one arrow length in from the edge and raised above
        // the axis by its own height plus an arrow length.
        dc.TextOut(Clamp32(int64_t{Left} + Width - arrow_ - text.cx), Clamp32(int64_t{OriginPixelsY} - text.cy - arrow_),
                   AxisLabelX);
    }
    if (HasYAxis) {
        DrawYAxis();
        dc.TextOut(Clamp32(int64_t{OriginPixelsX} + arrow_ + 4), Top, AxisLabelY);
    }
}

void cGrid::DrawXAxis() {
    plat::DeviceContext& dc = *DrawingDC;
    const int32_t right = Clamp32(int64_t{gridLeft_} + gridWidth_);
    // The axis line uses a 2-pixel pen; ticks and arrowheads then switch back to a 1-pixel one.
    mGraphics::SetStyledPen(dc, 0, 2, PenColor);
    mGraphics::DrawLine(dc, gridLeft_, OriginPixelsY, right, OriginPixelsY);
    if (HasRightArrow) DrawArrowX(right, OriginPixelsY, 1);
    if (HasLeftArrow) DrawArrowX(gridLeft_, OriginPixelsY, -1);
    mGraphics::SetStyledPen(dc, 0, 1, PenColor);
    // t is the cell number of each line relative to the origin, starting at -OriginUnitsX on the
    // left edge and rising by one per cell; the label shows t times IncrementX.
    float t = -OriginUnitsX;
    // A 64-bit position keeps stepping by SizeX from wrapping when the grid reaches past the int32
    // range.
    for (int64_t x = gridLeft_; x <= right; x += SizeX, t += 1) {
        const int32_t px = Clamp32(x);
        if (HasTickMarks)
            mGraphics::DrawLine(dc, px, Clamp32(int64_t{OriginPixelsY} - tick_), px,
                                Clamp32(int64_t{OriginPixelsY} + tick_));
        const int64_t cell = Pixel(t);
        // An interval of 0 gives no labels and avoids a modulo by zero; the label at t = 0 is left
        // out when the y axis crosses there.
        if (IntervalX != 0 && cell % IntervalX == 0 && (t != 0 || !HasYAxis)) {
            const std::string text = FormatNumber(double(t) * IncrementX, FormatX);
            const plat::Size size = dc.GetTextExtent(text);
            dc.TextOut(Clamp32(x - size.cx / 2), Clamp32(int64_t{OriginPixelsY} + tick_), text);
        }
    }
}

void cGrid::DrawYAxis() {
    plat::DeviceContext& dc = *DrawingDC;
    const int32_t bottom = Clamp32(int64_t{gridTop_} + gridHeight_);
    mGraphics::SetStyledPen(dc, 0, 2, PenColor);
    mGraphics::DrawLine(dc, OriginPixelsX, gridTop_, OriginPixelsX, bottom);
    if (HasBottomArrow) DrawArrowY(OriginPixelsX, bottom, 1);
    if (HasTopArrow) DrawArrowY(OriginPixelsX, gridTop_, -1);
    mGraphics::SetStyledPen(dc, 0, 1, PenColor);
    // Lines are walked from the top, so t starts at the top cell number and falls by one per cell,
    // giving upward-positive labels.
    float t = static_cast<float>(CountY) - OriginUnitsY;
    for (int64_t y = gridTop_; y <= bottom; y += SizeY, t -= 1) {
        const int32_t py = Clamp32(y);
        if (HasTickMarks)
            mGraphics::DrawLine(dc, Clamp32(int64_t{OriginPixelsX} - tick_), py,
                                Clamp32(int64_t{OriginPixelsX} + tick_), py);
        const int64_t cell = Pixel(t);
        if (IntervalY != 0 && cell % IntervalY == 0 && (t != 0 || !HasXAxis)) {
            const std::string text = FormatNumber(double(t) * IncrementY, FormatY);
            const plat::Size size = dc.GetTextExtent(text);
            // The label is right-aligned just left of the tick and centred on the line.
            dc.TextOut(Clamp32(int64_t{OriginPixelsX} - tick_ - size.cx), Clamp32(y - size.cy / 2), text);
        }
    }
}

void cGrid::DrawArrowX(int32_t X, int32_t Y, int32_t Direction) {
    plat::DeviceContext& dc = *DrawingDC;
    // The shaft runs 2a from (X, Y) and the dart's tip lies at 3a, its barbs at a and a notch back
    // at 2a: arrow_ 5 at X 100 pointing right gives the tip at 115, the barbs at 105 and the notch
    // at 110; Direction -1 mirrors it.
    const int64_t a = int64_t{arrow_} * Direction, x = X, y = Y;
    mGraphics::SetStyledPen(dc, 0, 2, PenColor);
    mGraphics::DrawLine(dc, X, Y, Clamp32(x + 2 * a), Y);
    mGraphics::SetStyledPen(dc, 0, 1, PenColor);
    mGraphics::SetBrush(dc, PenColor, 1);
    const plat::Point dart[] = {{Clamp32(x + a), Clamp32(y - a)}, {Clamp32(x + 3 * a), Y}, {Clamp32(x + a), Clamp32(y + a)},
                                {Clamp32(x + 2 * a), Y}, {Clamp32(x + a), Clamp32(y - a)}};
    dc.Polygon(dart);
    // The brush selected for the filled dart is released straight after, so later drawing is
    // unfilled.
    mGraphics::ReleaseBrush(dc);
}

void cGrid::DrawArrowY(int32_t X, int32_t Y, int32_t Direction) {
    plat::DeviceContext& dc = *DrawingDC;
    const int64_t a = int64_t{arrow_} * Direction, x = X, y = Y;
    mGraphics::SetStyledPen(dc, 0, 2, PenColor);
    mGraphics::DrawLine(dc, X, Y, X, Clamp32(y + 2 * a));
    mGraphics::SetStyledPen(dc, 0, 1, PenColor);
    mGraphics::SetBrush(dc, PenColor, 1);
    const plat::Point dart[] = {{Clamp32(x - a), Clamp32(y + a)}, {X, Clamp32(y + 3 * a)}, {Clamp32(x + a), Clamp32(y + a)},
                                {X, Clamp32(y + 2 * a)}, {Clamp32(x - a), Clamp32(y + a)}};
    dc.Polygon(dart);
    mGraphics::ReleaseBrush(dc);
}

void cGrid::ConstrainPoint(int32_t& PosX, int32_t& PosY) {
    // The remainder has the sign of the difference, as a truncating division leaves it.
    const auto snap = [](int32_t& pos, int32_t origin, int32_t cell) {
        // The offset from the grid's edge modulo the cell picks the nearest line: origin 0, cell
        // 10, pos 27 gives r 7, above 5, so 30; pos 24 gives 20; for a point before the edge r is
        // at most zero, so pos - r moves it to the edge's side.
        const int64_t r = (int64_t{pos} - origin) % cell;
        pos = Clamp32(r <= cell / 2 ? int64_t{pos} - r : int64_t{pos} + cell - r);
    };
    // kMinCell is applied again here so the modulo never divides by zero.
    snap(PosX, gridLeft_, std::max(SizeX, kMinCell));
    snap(PosY, gridTop_, std::max(SizeY, kMinCell));
}

void cGrid::DisplayCoord(float PosX, float PosY) {
    // Coordinates are in cells from the origin, y upward, not multiplied by the increments.
    const double x = (double(PosX) - OriginPixelsX) / std::max(SizeX, kMinCell);
    const double y = (double(OriginPixelsY) - PosY) / std::max(SizeY, kMinCell);
    Window().SetStatusText("(" + plat::FormatFixed(x, 1) + "," + plat::FormatFixed(y, 1) + ")", 1);
}

void cGrid::Edit() { Window().ShowEditDialog(*this); }

std::string cGrid::FormatNumber(double Value, std::string_view Pattern) {
    // The number as its text first: 15 significant digits.
    const double v = plat::Val(plat::NumberToText(Value));
    // The pattern splits into a prefix up to the first 0 or #, a body up to the last 0, # or
    // point, and a suffix; a pattern with no digit placeholder just appends its text to the
    // number.
    const size_t first = Pattern.find_first_of("0#");
    if (first == std::string_view::npos) return plat::NumberToText(v) + std::string(Pattern);
    const size_t last = Pattern.find_last_of("0#.");
    const std::string_view prefix = Pattern.substr(0, first);
    const std::string_view body = Pattern.substr(first, last - first + 1);
    const std::string_view suffix = Pattern.substr(last + 1);
    const size_t point = body.find('.');
    const std::string_view whole = body.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    // Every placeholder after the point is a place; only '0' ones are kept when zero. Whole digits
    // count only '0's, the minimum width of the integer part.
    const int places = static_cast<int>(std::count_if(fraction.begin(), fraction.end(), [](char c) { return c == '0' || c == '#'; }));
    const int required = static_cast<int>(std::count(fraction.begin(), fraction.end(), '0'));
    const int wholeDigits = static_cast<int>(std::count(whole.begin(), whole.end(), '0'));
    // For "$#0.0#" and -3.5: places 2, required 1, wholeDigits 1, so "3.50" is trimmed to "3.5"
    // and the result is "$-3.5".
    std::string text = plat::FormatFixed(std::fabs(v), places);  // "12.50", halves away from zero
    // Optional places ('#') drop their trailing zeros.
    if (places > 0) {
        size_t keep = text.size();
        while (static_cast<int>(keep - text.find('.') - 1) > required && text[keep - 1] == '0') --keep;
        text.resize(keep);
        if (text.back() == '.') text.pop_back();
    }
    const size_t dot = text.find('.');
    std::string integer = text.substr(0, dot);
    const std::string decimals = dot == std::string::npos ? std::string() : text.substr(dot);
    // With no required whole digit a zero integer part is dropped: "#.00" turns 0.25 into ".25".
    if (integer == "0" && wholeDigits == 0) integer.clear();
    while (static_cast<int>(integer.size()) < wholeDigits) integer.insert(integer.begin(), '0');
    std::string digits = integer + decimals;
    if (digits.empty()) digits = "0";
    // The minus sign appears only when a nonzero digit survives, so -0.001 under "0.0" shows
    // "0.0".
    const bool negative = v < 0 && digits.find_first_not_of("0.") != std::string::npos;
    return std::string(prefix) + (negative ? "-" : "") + digits + std::string(suffix);
}

void cGrid::Save(storage::cBinaryFile& BinFile) {
    record::PutOpening(BinFile, *this, record::kPosition);
    BinFile.PutInt(static_cast<int32_t>(PenColor), 4);
    // Each small field is clamped to its byte width before writing, so an oversized value is
    // stored as the field's limit.
    BinFile.PutInt(FitField(Style, 1), 1);
    BinFile.PutInt(FitField(CountX, 2), 2);
    BinFile.PutInt(FitField(CountY, 2), 2);
    record::PutPixels(BinFile, SizeX);
    record::PutPixels(BinFile, SizeY);
    BinFile.PutInt(FitField(GridStyle, 1), 1);
    for (const bool flag : {HasTickMarks, HasXAxis, HasYAxis, HasLeftArrow, HasRightArrow, HasTopArrow, HasBottomArrow})
        record::PutFlag(BinFile, flag);
    record::PutSingle(BinFile, OriginUnitsX);
    record::PutSingle(BinFile, OriginUnitsY);
    record::PutSingle(BinFile, IncrementX);
    record::PutSingle(BinFile, IncrementY);
    record::PutName(BinFile, FormatX);
    record::PutName(BinFile, FormatY);
    BinFile.PutInt(IntervalX, 4);
    BinFile.PutInt(IntervalY, 4);
    record::PutName(BinFile, AxisLabelX);
    record::PutName(BinFile, AxisLabelY);
    record::PutPixels(BinFile, tick_);
    record::PutPixels(BinFile, arrow_);
    record::PutName(BinFile, FontName);
    // The font size is stored multiplied by Scale; Load divides by it again.
    BinFile.PutInt(FitField(int64_t{FontSize} * Scale, 2), 2);
    BinFile.PutInt(FitField(FontWeight, 2), 2);
    BinFile.PutInt(FitField(FontItalic, 1), 1);
    BinFile.PutInt(static_cast<int32_t>(textColor_), 4);
    BinFile.ReserveBytes(40);
}

bool cGrid::Load(storage::cBinaryFile& BinFile) {
    // Everything is read into locals and checked before any field is set, so a throw from a read
    // or a check leaves this grid unchanged.
    return ReadRecord([&] {
        const record::SharedFields shared = record::GetOpening(BinFile, record::kPosition);
        const auto penColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
        const int32_t style = BinFile.GetInt(1);
        const int32_t countX = BinFile.GetInt(2);
        const int32_t countY = BinFile.GetInt(2);
        const int32_t sizeX = record::GetPixels(BinFile);
        const int32_t sizeY = record::GetPixels(BinFile);
        const int32_t gridStyle = BinFile.GetInt(1);
        bool flags[7];
        for (bool& f : flags) f = record::GetFlag(BinFile);
        const float originX = BinFile.GetFloat();
        const float originY = BinFile.GetFloat();
        const float incrementX = BinFile.GetFloat();
        const float incrementY = BinFile.GetFloat();
        std::string formatX = record::GetName(BinFile);
        std::string formatY = record::GetName(BinFile);
        const int32_t intervalX = BinFile.GetInt(4);
        const int32_t intervalY = BinFile.GetInt(4);
        std::string labelX = record::GetName(BinFile);
        std::string labelY = record::GetName(BinFile);
        const int32_t tick = record::GetPixels(BinFile);
        const int32_t arrow = record::GetPixels(BinFile);
        std::string fontName = record::GetName(BinFile);
        const int32_t fontSize = BinFile.GetInt(2);
        const int32_t fontWeight = BinFile.GetInt(2);
        const int32_t fontItalic = BinFile.GetInt(1);
        const auto textColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
        BinFile.SkipBytes(40);
        if (sizeX < kMinCell || sizeY < kMinCell) throw storage::BinaryFileError("grid cell below one pixel");
        if (countX > kMaxCount || countY > kMaxCount) throw storage::BinaryFileError("grid of too many cells");
        // Negative counts are not rejected here; Update clamps them to zero.
        if (tick < 0 || arrow < 0) throw storage::BinaryFileError("negative tick or arrow size");

        shared.ApplyTo(*this);
        PenColor = penColor;
        Style = style;
        CountX = countX;
        CountY = countY;
        SizeX = sizeX;
        SizeY = sizeY;
        GridStyle = gridStyle;
        HasTickMarks = flags[0];
        HasXAxis = flags[1];
        HasYAxis = flags[2];
        HasLeftArrow = flags[3];
        HasRightArrow = flags[4];
        HasTopArrow = flags[5];
        HasBottomArrow = flags[6];
        OriginUnitsX = originX;
        OriginUnitsY = originY;
        IncrementX = incrementX;
        IncrementY = incrementY;
        FormatX = std::move(formatX);
        FormatY = std::move(formatY);
        IntervalX = intervalX;
        IntervalY = intervalY;
        AxisLabelX = std::move(labelX);
        AxisLabelY = std::move(labelY);
        tick_ = tick;
        arrow_ = arrow;
        FontName = std::move(fontName);
        // Before any scale is set the stored size is taken as pixels unchanged.
        FontSize = Scale > 0 ? Pixel(double(fontSize) / Scale) : fontSize;
        FontWeight = fontWeight;
        FontItalic = fontItalic;
        textColor_ = textColor;
        // Update recomputes the margin, the grid rectangle and the origin pixels from the loaded
        // values.
        Update();
    });
}

}  // namespace figure
