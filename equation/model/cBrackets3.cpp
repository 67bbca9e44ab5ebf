/*
 * Draws a fence around its single content line, with the glyphs chosen by type code from a table.
 * Update lays out the content and picks either one scaled glyph per side or, for tall content,
 * three stacked pieces per side, measuring glyph size through the drawing context. Redraw then
 * places the glyphs at both sides and the content between them. Loading re-picks the glyphs once
 * the record's code has been adopted.
 */
#include "equation/model/cBrackets3.h"

#include "platform/Runtime.h"
#include "equation/model/mFont.h"

#include <string_view>

namespace equation {

namespace {

// A rounding that yields no value counts as 0, and the result is clamped to the extent range.
int32_t RoundExtent(double value) { return Extent(plat::RoundHalfEven(value).value_or(0)); }

struct Glyphs {
    int32_t code;
    unsigned char left, right;
    // The first three pieces stack the left side from top to bottom, and the last three the right
    // side.
    unsigned char pieces[6];
};

constexpr Glyphs kGlyphs[] = {
    {130, '(', ')', {230, 231, 232, 246, 247, 248}},
    {131, '[', ']', {233, 234, 235, 249, 250, 251}},
    {132, '(', ']', {230, 231, 232, 249, 250, 251}},
    {133, '[', ')', {233, 234, 235, 246, 247, 248}},
    {134, 124, 124, {239, 239, 239, 239, 239, 239}},
    {137, '{', '}', {236, 237, 238, 252, 253, 254}},
    {138, '{', ' ', {236, 237, 238, 32, 32, 32}},
    {139, 242, ' ', {243, 244, 245, 32, 32, 32}},
};

void Glyph(int32_t x, int32_t y, char c) { DrawDC->TextOut(x, y, std::string_view(&c, 1)); }

}  // namespace

cBrackets3::cBrackets3() : EquationStructure(130, 1) { SetGlyphs(); }

cBrackets3::~cBrackets3() = default;

bool cBrackets3::IsOwnCode(int32_t OType) const {
    // These are the same codes that have a row in kGlyphs.
    return (OType >= 130 && OType <= 134) || (OType >= 137 && OType <= 139);
}

EquationStructure::Head cBrackets3::LoadHead(storage::cBinaryFile& Binfile, int32_t OType) {
    Head head = EquationStructure::LoadHead(Binfile, OType);
    // Glyphs are re-picked only after the base adopt has set the new code, which happens once all
    // lines have loaded.
    head.adopt = [this, adopt = std::move(head.adopt)] {
        adopt();
        SetGlyphs();
    };
    return head;
}

void cBrackets3::SetGlyphs() {
    for (const Glyphs& g : kGlyphs) {
        // A code with no row leaves the previous glyphs in place.
        if (g.code != oType_) continue;
        left_ = static_cast<char>(g.left);
        right_ = static_cast<char>(g.right);
        for (size_t i = 0; i < 6; ++i) pieceGlyphs_[i] = static_cast<char>(g.pieces[i]);
        return;
    }
}

void cBrackets3::SelectSingleFont(int32_t height) const {
    // The integral sign (242) exists only in the Symbol face; the text face has another
    // character at that code.
    if (oType_ == 139) SelectSymbolFont(height, 400, ColorCode);
    else SelectFont(1, height, 400, 0, 0, 0, ColorCode);
}

bool cBrackets3::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    DefineLines(OType, FScale, {1.0f}, 0, DefaultBuffer);
    SetGlyphs();
    ColorCode = CurrentFormat.ColorIndex;
    return true;
}

void cBrackets3::Update() {
    cLine& l = Content();
    l.Update();
    Height = l.Height;
    MaxFontHeight = l.MaxFontHeight;
    const int32_t m = MaxFontHeight;
    // Pieces are used when the content is at least 1.2 times its tallest font. With m 20 and
    // Height 30, 24 ≤ 30, so p_ is 10 and the pieces sit at offsets 0, 9 and 18.
    pieces_ = 1.2 * m <= Height;
    gw_ = 0;
    if (pieces_) {
        p_ = RoundExtent(Height / 3.0);
        SelectSymbolFont(-p_, 20 * m, ColorCode);
        cellHeight_ = 0;
        // Without a context the glyph width and cell height stay 0, so the fence adds no width.
        if (DrawDC) {
            const plat::Size extent = DrawDC->GetTextExtent(std::string_view(&pieceGlyphs_[0], 1));
            gw_ = Extent(extent.cx);
            cellHeight_ = Extent(extent.cy);
        }
        offsets_ = {0, RoundExtent(0.92 * p_), RoundExtent(0.92 * 2 * p_)};
    } else {
        SelectSingleFont(-Height);
        if (DrawDC) gw_ = Extent(DrawDC->GetTextExtent(std::string_view(&left_, 1)).cx);
    }
    Width = Extent(int64_t{l.Width} + 2 * int64_t{gw_});
    // For code 138 the baseline comes from the height: Height 30 and m 20 give (30 - 10) / 2 = 10.
    // Other codes keep the content's BelowHeight.
    BelowHeight = oType_ == 138 ? RoundExtent((Height - m / 2) / 2.0) : l.BelowHeight;
}

void cBrackets3::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX = Position(PosX);
    Top = PosY = Position(PosY);
    cLine& l = Content();
    // Clamped positions and extents keep this sum within 32 bits.
    const int32_t rightX = PosX + gw_ + l.Width;
    if (DrawDC) {
        if (!pieces_) {
            SelectSingleFont(Height);
            Glyph(PosX, PosY, left_);
            Glyph(rightX, PosY, right_);
        } else {
            SelectSymbolFont(cellHeight_, 20 * MaxFontHeight, ColorCode);
            for (size_t i = 0; i < 3; ++i) {
                Glyph(PosX, PosY + offsets_[i], pieceGlyphs_[i]);
                Glyph(rightX, PosY + offsets_[i], pieceGlyphs_[3 + i]);
            }
        }
    }
    // The content is drawn last, shifted right by one glyph width.
    l.Redraw(PosX + gw_, PosY);
}

}  // namespace equation
