/*
 * Draws a mark in a band above one content line, with the mark chosen by the structure code.
 * Update derives the stroke and the band from the content's largest font height. Redraw paints the
 * mark in that band and then places the content under it, so Update must run first.
 */
#include "equation/model/cOverText.h"

#include "platform/Runtime.h"
#include "equation/model/mFont.h"
#include "storage/mGraphics.h"

#include <algorithm>
#include <array>

namespace equation {

namespace {

// Rounds half to even, and falls back to 0 when there is no result.
int32_t RoundPosition(double value) { return Position(plat::RoundHalfEven(value).value_or(0)); }

}  // namespace

cOverText::cOverText() : EquationStructure(140, 1) {}

cOverText::~cOverText() = default;

bool cOverText::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    DefineLines(OType, FScale, {1.0f}, 0, DefaultBuffer);
    ColorCode = CurrentFormat.ColorIndex;
    return true;
}

void cOverText::Update() {
    cLine& l = Content();
    l.Update();
    MaxFontHeight = l.MaxFontHeight;
    t_ = std::max(MaxFontHeight / 14, 1);
    // A font height of 28 gives a stroke of 2 and a band of 11 (from 11.2). The brace doubles the
    // band to 22.
    h_ = Extent(plat::RoundHalfEven(0.4 * MaxFontHeight).value_or(0));
    if (oType_ == 145) h_ *= 2;
    Width = l.Width;
    // BelowHeight is unchanged, so the baseline stays the content's.
    Height = Extent(int64_t{l.Height} + h_);
    BelowHeight = l.BelowHeight;
}

void cOverText::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX = Position(PosX);
    Top = PosY = Position(PosY);
    if (DrawDC) {
        plat::DeviceContext& dc = *DrawDC;
        storage::mGraphics::SetPen(dc, 0, t_, ColorOf(ColorCode));
        const int32_t h = h_;
        // k is the band's middle. A band of 11 gives 5.
        const int32_t k = h / 2;
        const int32_t w = Width;
        const auto bar = [&] {
            storage::mGraphics::DrawLine(dc, PosX, PosY + k, PosX + w, PosY + k);
        };
        const auto leftHead = [&] {
            // Each head is two strokes, k wide, from the bar's end to the band's top and bottom.
            storage::mGraphics::DrawLine(dc, PosX, PosY + k, PosX + k, PosY);
            storage::mGraphics::DrawLine(dc, PosX, PosY + k, PosX + k, PosY + h);
        };
        const auto rightHead = [&] {
            storage::mGraphics::DrawLine(dc, PosX + w, PosY + k, PosX + w - k, PosY);
            storage::mGraphics::DrawLine(dc, PosX + w, PosY + k, PosX + w - k, PosY + h);
        };
        switch (oType_) {
        case 140: bar(); break;
        case 141: bar(); leftHead(); rightHead(); break;
        case 142: bar(); leftHead(); break;
        case 143: bar(); rightHead(); break;
        // The ellipse is 2h tall. From the right radial to the left one it traces the upper half,
        // which fills the band.
        case 144: dc.Arc(PosX, PosY, PosX + w, PosY + 2 * h, PosX + w, PosY + h, PosX, PosY + h); break;
        case 145: {
            // The brace's middle. A width of 31 at x 0 gives 15.5, which rounds to 16.
            const int32_t m = RoundPosition(w / 2.0 + PosX);
            // There is a start point and then two cubic segments, each with two control points and
            // an end. The first rises from the bottom left to the top middle, and the second falls
            // to the bottom right.
            const std::array<plat::Point, 7> points = {{{PosX, PosY + h}, {PosX, PosY},
                                                        {m, PosY + h}, {m, PosY},
                                                        {m, PosY + h}, {PosX + w, PosY},
                                                        {PosX + w, PosY + h}}};
            dc.PolyBezier(points);
            break;
        }
        // Any other code draws no mark but keeps the band.
        default: break;
        }
    }
    Content().Redraw(PosX, PosY + h_);
}

}  // namespace equation
