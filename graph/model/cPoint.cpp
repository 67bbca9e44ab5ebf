#include "graph/model/cPoint.h"

#include "graph/model/GraphWindow.h"
#include "platform/Runtime.h"
#include "graph/model/mGlobals.h"
#include "storage/mGraphics.h"
#include "graph/model/mNumbers.h"

#include <algorithm>
#include <cmath>

namespace graph {
namespace {

// A scale of 0 would make every stored length infinite; the usual value stands in for it.
double ScaleValue() { return Scale > 0 ? Scale : kDefaultScale; }

int32_t ToHiMetric(int32_t pixels) {
    const double value = static_cast<double>(pixels) * ScaleValue();
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

int32_t FromHiMetric(int32_t stored) {
    return plat::RoundHalfEven(stored / ScaleValue()).value_or(0);
}

}  // namespace

void cPoint::SetPoint(const std::string& XValue, const std::string& YValue) {
    x = plat::Val(XValue);
    y = plat::Val(YValue);
    hasCoordinates_ = plat::IsNumeric(XValue) && plat::IsNumeric(YValue);
}

void cPoint::Edit() {
    Window().EditPoint(*this);
}

void cPoint::Draw() {
    if (!DrawDC) return;
    plat::DeviceContext& dc = *DrawDC;
    const int64_t px = GraphSpace.XUnitToScreen(x);
    const int64_t py = GraphSpace.YUnitToScreen(y);
    // The marker's corners are summed in 64 bits and held to 32, so a point at the edge of the
    // pixel range cannot overflow them; a hostile radius is held as well.
    const int64_t r = std::clamp(Radius, -1000000, 1000000);
    storage::mGraphics::SetStyledPen(dc, 0, PenWidth, PenColor);
    switch (Style) {
    case 0:
        storage::mGraphics::SetBrush(dc, FillColor, FillStyle);
        dc.Ellipse(Clamp32(px - r), Clamp32(py - r), Clamp32(px + r + 1), Clamp32(py + r + 1));
        storage::mGraphics::ReleaseBrush(dc);
        break;
    case 1:
        // Only the outline: whatever brush the context held would paint over the line below.
        storage::mGraphics::ReleaseBrush(dc);
        dc.Ellipse(Clamp32(px - r), Clamp32(py - r), Clamp32(px + r + 1), Clamp32(py + r + 1));
        break;
    case 2:
    case 3: {
        const int32_t left = Clamp32(px - r), right = Clamp32(px + r);
        const int32_t top = Clamp32(py - r), bottom = Clamp32(py + r);
        const int32_t cx = Clamp32(px), cy = Clamp32(py);
        if (Style == 2)
            vertices_ = {{{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}};
        else
            vertices_ = {{{left, cy}, {cx, top}, {right, cy}, {cx, bottom}, {left, cy}}};
        storage::mGraphics::SetStyledPen(dc, 0, 1, 4);
        storage::mGraphics::SetBrush(dc, FillColor, FillStyle);
        dc.Polygon(vertices_);
        storage::mGraphics::ReleaseBrush(dc);
        break;
    }
    case 4:
        dc.MoveTo(Clamp32(px - r), Clamp32(py - r));
        dc.LineTo(Clamp32(px + r), Clamp32(py + r));
        dc.MoveTo(Clamp32(px + r), Clamp32(py - r));
        dc.LineTo(Clamp32(px - r), Clamp32(py + r));
        break;
    default:
        break;
    }
    if (!Label.empty()) {
        LabelFont.Create();
        LabelFont.DrawText(Clamp32(px + r), Clamp32(py + r), Label);
        LabelFont.Destroy();
    }
}

std::string cPoint::ToString() const {
    if (!hasCoordinates_) return "";
    // A coordinate read back from its single-precision field shows as it was typed.
    return "(" + FieldNumberText(x) + "," + FieldNumberText(y) + ")";
}

void cPoint::Save(storage::cBinaryFile& BinFile) const {
    BinFile.PutString(Name, 1);
    BinFile.PutString(Label, 1);
    PutUserFloat(BinFile, x, "the x coordinate of the point \"" + Name + "\"");
    PutUserFloat(BinFile, y, "the y coordinate of the point \"" + Name + "\"");
    BinFile.PutInt(ToHiMetric(Radius), 4);
    BinFile.PutInt(Style, 1);
    BinFile.PutInt(IsVisible ? 255 : 0, 1);
    BinFile.PutInt(PenWidth, 2);
    BinFile.PutInt(static_cast<int32_t>(PenColor), 4);
    BinFile.PutInt(FillStyle, 1);
    BinFile.PutInt(static_cast<int32_t>(FillColor), 4);
    BinFile.PutInt(LabelLocation, 1);
    BinFile.ReserveBytes(10);
}

void cPoint::Load(storage::cBinaryFile& BinFile) {
    std::string name = BinFile.GetString(1);
    std::string label = BinFile.GetString(1);
    const double px = BinFile.GetFloat();
    const double py = BinFile.GetFloat();
    const int32_t radius = FromHiMetric(BinFile.GetInt(4));
    const int32_t style = BinFile.GetInt(1);
    const bool visible = BinFile.GetInt(1) != 0;
    const int32_t penWidth = BinFile.GetInt(2);
    const auto penColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    const int32_t fillStyle = BinFile.GetInt(1);
    const auto fillColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    const int32_t labelLocation = BinFile.GetInt(1);
    BinFile.SkipBytes(10);
    // Kept even though the fixed-point field cannot give NaN: no coordinate may carry one.
    if (!std::isfinite(px) || !std::isfinite(py))
        throw storage::BinaryFileError("A point's coordinates are not numbers.");
    Name = std::move(name);
    Label = std::move(label);
    x = px;
    y = py;
    Radius = radius;
    Style = style;
    IsVisible = visible;
    PenWidth = penWidth;
    PenColor = penColor;
    FillStyle = fillStyle;
    FillColor = fillColor;
    LabelLocation = labelLocation;
    hasCoordinates_ = true;
}

}  // namespace graph
