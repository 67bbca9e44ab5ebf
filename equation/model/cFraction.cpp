/*
 * Lays out a fraction as numerator, a bar t_ pixels thick, then denominator, each centred in the
 * wider line's width. Update must come before Redraw, which uses t_ and the sizes it sets.
 */
#include "equation/model/cFraction.h"

#include "equation/model/mFont.h"
#include "storage/mGraphics.h"

#include <algorithm>

namespace equation {

cFraction::cFraction() : EquationStructure(100, 2) {}

cFraction::~cFraction() = default;

bool cFraction::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    DefineLines(OType, FScale, {1.0f, 1.0f}, 0, DefaultBuffer);
    ColorCode = CurrentFormat.ColorIndex;
    return true;
}

void cFraction::Update() {
    cLine& n = Numerator();
    cLine& d = Denominator();
    n.Update();
    d.Update();
    MaxFontHeight = (n.MaxFontHeight + d.MaxFontHeight) / 2;
    // A fourteenth of the mean font height, at least 1: heights 56 and 56 give 56 and t_ 4; 14 and
    // 14 give 1.
    t_ = std::max(MaxFontHeight / 14, 1);
    Width = std::max(n.Width, d.Width);
    Height = Extent(int64_t{n.Height} + 2 * t_ + d.Height);
    BelowHeight = d.Height - d.MaxFontHeight / 7;
}

void cFraction::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX = Position(PosX);
    Top = PosY = Position(PosY);
    cLine& n = Numerator();
    cLine& d = Denominator();
    if (DrawDC) {
        storage::mGraphics::SetPen(*DrawDC, 0, t_, ColorOf(ColorCode));
        // The bar lies along the numerator's bottom edge; the denominator is drawn t_ below it.
        storage::mGraphics::DrawLine(*DrawDC, PosX, PosY + n.Height, PosX + Width, PosY + n.Height);
    }
    n.Redraw(PosX + (Width - n.Width) / 2, PosY);
    d.Redraw(PosX + (Width - d.Width) / 2, PosY + n.Height + t_);
}

}  // namespace equation
