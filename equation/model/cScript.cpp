/*
 * Lays out a base line with a superscript, a subscript or both beside it. Update measures the
 * scripts, then the base, and stores the overlaps it derives from ScriptOffset in superOffset_ and
 * subOffset_. Redraw reads those offsets and the measured sizes, so it must follow an Update. The
 * head record holds only the side, and LoadHead applies the type and side through the callback it
 * returns.
 */
#include "equation/model/cScript.h"

#include "equation/model/EquationWindow.h"
#include "platform/Runtime.h"
#include "equation/model/mFont.h"

#include <algorithm>

namespace equation {

namespace {

// Rounds half to even; a value the rounding cannot give becomes 0 before Extent sees it.
int32_t RoundExtent(double value) { return Extent(plat::RoundHalfEven(value).value_or(0)); }

}  // namespace

int32_t ScriptOffset(int32_t baseHeight, int32_t scriptHeight) {
    // A tall script overlaps by 45% of the base, any other by 70% of itself; scriptHeight / 2 is
    // integer division. Base 20 and script 14: 11 <= 7 fails, so 0.7 * 14 = 9.8 rounds to 10. Base
    // 20 and script 30: 11 <= 15, so the overlap is 0.45 * 20 = 9.
    if (0.55 * baseHeight <= scriptHeight / 2) return RoundExtent(0.45 * baseHeight);
    return RoundExtent(0.7 * scriptHeight);
}

cScript::cScript() : EquationStructure(120, 3) {}

cScript::~cScript() = default;

bool cScript::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    DefineLines(OType, FScale, {1.0f, 0.7f, 0.7f}, 0, DefaultBuffer);
    return true;
}

void cScript::Update() {
    cLine& b = Base();
    cLine& p = Superscript();
    cLine& s = Subscript();
    // Only the scripts the type has are measured; the script column is as wide as the wider of
    // them.
    if (HasSuper()) p.Update();
    if (HasSub()) s.Update();
    int64_t width = 0;
    if (!HasSub()) width = p.Width;
    else if (!HasSuper()) width = s.Width;
    else width = std::max(p.Width, s.Width);

    b.Update();
    MaxFontHeight = b.MaxFontHeight;
    // One pixel of gap between base and scripts, the same +1 that Redraw places them by.
    width += int64_t{b.Width} + 1;
    int64_t height = b.Height;
    int64_t below = b.BelowHeight;

    superOffset_ = 0;
    subOffset_ = 0;
    if (HasSuper()) {
        superOffset_ = ScriptOffset(b.Height, p.Height);
        // Base 20 with a superscript of 14 and an overlap of 10 gives a height of 24.
        height += int64_t{p.Height} - superOffset_;
    }
    if (HasSub()) {
        subOffset_ = ScriptOffset(b.Height, s.Height);
        height += int64_t{s.Height} - subOffset_;
        // The depth below the baseline grows by the part of the subscript that hangs under the
        // base.
        below = int64_t{b.BelowHeight} - subOffset_ + s.Height;
    }
    Width = Extent(width);
    Height = Extent(height);
    BelowHeight = Extent(below);
}

void cScript::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX = Position(PosX);
    Top = PosY = Position(PosY);
    cLine& b = Base();
    cLine& p = Superscript();
    cLine& s = Subscript();
    // The superscript line of a subscript is never measured: it takes no room.
    const int32_t ph = HasSuper() ? p.Height : 0;
    // The superscript sits at the top; the base starts its height minus the overlap lower, and the
    // subscript starts the sub overlap above the base's bottom.
    const int32_t baseY = Position(int64_t{PosY} + ph - superOffset_);
    const int32_t subY = Position(int64_t{baseY} + b.Height - subOffset_);
    if (ScriptSide == 0) {
        b.Redraw(PosX, baseY);
        if (HasSuper()) p.Redraw(PosX + b.Width + 1, PosY);
        if (HasSub()) s.Redraw(PosX + b.Width + 1, subY);
    } else {
        b.Redraw(PosX + Width - b.Width + 1, baseY);
        // On the other side each script is right-aligned against the base, so a narrower script is
        // shifted right.
        if (HasSuper()) p.Redraw(PosX + Width - p.Width - b.Width, PosY);
        if (HasSub()) s.Redraw(PosX + Width - s.Width - b.Width, subY);
    }
}

void cScript::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    if (Reason == 6) {
        // Reason 6 replaces the side with the dialog's answer and does no hit search.
        ScriptSide = Window().ScriptPlacementDialog(ScriptSide);
        return;
    }
    EquationStructure::FindItem(PosX, PosY, Reason);
}

void cScript::SaveHead(storage::cBinaryFile& Binfile) const {
    // The side is written as 0 or 1, so any non-zero side reads back as 1.
    Binfile.PutInt(ScriptSide != 0 ? 1 : 0, 1);
    Binfile.ReserveBytes(19);
}

EquationStructure::Head cScript::LoadHead(storage::cBinaryFile& Binfile, int32_t OType) {
    const int32_t side = Binfile.GetInt(1);
    Binfile.SkipBytes(19);
    // Only the line count takes effect at once; the type and side are set only when the returned
    // callback runs.
    return {LineTotal(), [this, OType, side] {
                oType_ = OType;
                ScriptSide = side;
            }};
}

}  // namespace equation
