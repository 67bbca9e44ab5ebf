#include "equation/model/cLongDiv.h"

#include "equation/model/mFont.h"
#include "storage/mGraphics.h"

#include <algorithm>

namespace equation {

cLongDiv::cLongDiv() : EquationStructure(115, 3) {}

cLongDiv::~cLongDiv() = default;

bool cLongDiv::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    DefineLines(OType, FScale, {1.0f, 1.0f, 1.0f}, 2, DefaultBuffer);
    Dividend().HAlign = 2;
    ColorCode = CurrentFormat.ColorIndex;
    return true;
}

void cLongDiv::Update() {
    cLine& q = Quotient();
    cLine& v = Divisor();
    cLine& d = Dividend();
    q.Update();
    v.Update();
    d.Update();
    MaxFontHeight = d.MaxFontHeight;
    t_ = std::max(MaxFontHeight / 14, 1);
    Width = Extent(int64_t{std::max(q.Width, d.Width)} + v.Width + 6);
    // A dividend a little taller than the divisor gets a bracket of its own height; a much
    // taller one (several rows of working) keeps the divisor's.
    if (d.Height > v.Height && 1.5 * v.Height > d.Height) bracket_ = d.Height;
    else bracket_ = v.Height;
    Height = Extent(int64_t{q.Height} + d.Height);
    BelowHeight = Extent(int64_t{v.BelowHeight} - bracket_ + d.Height);
}

void cLongDiv::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX = Position(PosX);
    Top = PosY = Position(PosY);
    cLine& q = Quotient();
    cLine& v = Divisor();
    cLine& d = Dividend();
    const int32_t x0 = PosX + v.Width;
    const int32_t y0 = PosY + q.Height;
    if (DrawDC) {
        storage::mGraphics::SetPen(*DrawDC, 0, t_, ColorOf(ColorCode));
        storage::mGraphics::DrawLine(*DrawDC, x0, y0, PosX + Width, y0);
        // Counter-clockwise from the bottom radial to the top one: the right half, a ")".
        DrawDC->Arc(x0 - 5, y0, x0 + 5, y0 + bracket_, x0, y0 + v.Height, x0, y0);
    }
    q.Redraw(PosX + Width - q.Width, PosY);
    v.Redraw(PosX, y0 + bracket_ - v.Height);
    d.Redraw(PosX + Width - d.Width, y0);
}

}  // namespace equation
