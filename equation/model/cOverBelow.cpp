/*
 * Lays out a base line with a smaller line centred over it, under it, or both, chosen by the
 * structure code. Update measures only the lines the code shows, and Redraw stacks them from the
 * top. The baseline stays the base line's, because only the height of a line under the base is
 * added below it. The head is twenty bytes, written blank and skipped on load.
 */
#include "equation/model/cOverBelow.h"

#include "equation/model/mFont.h"

#include <algorithm>

namespace equation {

cOverBelow::cOverBelow() : EquationStructure(123, 3) {}

cOverBelow::~cOverBelow() = default;

bool cOverBelow::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    // The over and below lines get 0.7 of the factor, and the base gets full size.
    DefineLines(OType, FScale, {0.7f, 1.0f, 0.7f}, 1, DefaultBuffer);
    return true;
}

void cOverBelow::Update() {
    cLine& o = Over();
    cLine& b = Base();
    cLine& w = Below();
    if (HasOver()) o.Update();
    if (HasBelow()) w.Update();
    if (!HasBelow()) Width = o.Width;
    else if (!HasOver()) Width = w.Width;
    else Width = std::max(o.Width, w.Width);

    b.Update();
    MaxFontHeight = b.MaxFontHeight;
    Width = std::max(Width, b.Width);
    // Sums are kept in 64 bits until Extent converts them. With base 20/5 and a below line of 8,
    // BelowHeight is 13.
    int64_t height = b.Height;
    int64_t below = b.BelowHeight;
    if (HasOver()) height += o.Height;
    if (HasBelow()) {
        height += w.Height;
        below += w.Height;
    }
    Height = Extent(height);
    BelowHeight = Extent(below);
}

void cOverBelow::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX = Position(PosX);
    Top = PosY = Position(PosY);
    cLine& o = Over();
    cLine& b = Base();
    cLine& w = Below();
    int32_t y = PosY;
    if (HasOver()) {
        // Each line is centred in the full width. For example, a width of 30 and a line of 10
        // start 10 in.
        o.Redraw(PosX + (Width - o.Width) / 2, y);
        y += o.Height;
    }
    b.Redraw(PosX + (Width - b.Width) / 2, y);
    if (HasBelow()) w.Redraw(PosX + (Width - w.Width) / 2, y + b.Height);
}

void cOverBelow::SaveHead(storage::cBinaryFile& Binfile) const { Binfile.ReserveBytes(20); }

EquationStructure::Head cOverBelow::LoadHead(storage::cBinaryFile& Binfile, int32_t OType) {
    Binfile.SkipBytes(20);
    // The returned action sets the code only when the caller runs it.
    return {LineTotal(), [this, OType] { oType_ = OType; }};
}

}  // namespace equation
