/*
 * Draws a radical sign around a radicand, with an index line for code 111. Update sizes the sign
 * from the radicand's largest font height, adding 5t+7 of width and 2t above for the bar. Redraw
 * strokes the sign as a polyline, then places the radicand under the bar and the index in the
 * sign's crook.
 */
#include "equation/model/cRadical.h"

#include "platform/Runtime.h"
#include "equation/model/mFont.h"
#include "storage/mGraphics.h"

#include <algorithm>

namespace equation {

namespace {

int32_t RoundPosition(double value) { return Position(plat::RoundHalfEven(value).value_or(0)); }

}  // namespace

cRadical::cRadical() : EquationStructure(110, 2) {}

cRadical::~cRadical() = default;

bool cRadical::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    // The index line gets 0.6 of the factor.
    DefineLines(OType, FScale, {1.0f, 0.6f}, 0, DefaultBuffer);
    ColorCode = CurrentFormat.ColorIndex;
    return true;
}

void cRadical::Update() {
    cLine& r = Radicand();
    r.Update();
    // The index is measured even when code 110 never draws it.
    Index().Update();
    MaxFontHeight = r.MaxFontHeight;
    t_ = std::max(MaxFontHeight / 14, 1);
    // A font height of 28 gives t = 2, so the structure is 17 wider and 4 taller than the
    // radicand.
    Width = Extent(int64_t{r.Width} + 5 * t_ + 7);
    Height = Extent(int64_t{r.Height} + 2 * t_);
    BelowHeight = r.BelowHeight;
}

void cRadical::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX = Position(PosX);
    Top = PosY = Position(PosY);
    cLine& r = Radicand();
    cLine& i = Index();
    const int32_t h = Height;
    const int32_t t = t_;
    if (DrawDC) {
        using namespace storage::mGraphics;
        // With h 40, t 2 and top 0, the sign starts at y 24, rises to 21, drops to 36, climbs to
        // 4, and then runs over the radicand.
        const plat::Point sign[] = {
            {PosX, RoundPosition(0.6 * h + PosY)},
            {PosX + t + 1, RoundPosition(0.6 * h + PosY - t - 1)},
            {PosX + 2 * t + 4, PosY + h - 2 * t},
            {PosX + 3 * t + 7, PosY + 2 * t},
            {PosX + 4 * t + 7 + r.Width, PosY + 2 * t},
        };
        SetPen(*DrawDC, 0, t, ColorOf(ColorCode));
        // Consecutive points are joined.
        for (size_t k = 1; k < std::size(sign); ++k)
            DrawLine(*DrawDC, sign[k - 1].x, sign[k - 1].y, sign[k].x, sign[k].y);
    }
    r.Redraw(PosX + 4 * t + 7, PosY + 2 * t);
    // The index's right edge is at 2t+6, and its bottom is 1 above the sign's start.
    if (oType_ == 111)
        i.Redraw(PosX + 2 * t + 6 - i.Width, RoundPosition(0.6 * h + PosY - i.Height - 1));
}

}  // namespace equation
