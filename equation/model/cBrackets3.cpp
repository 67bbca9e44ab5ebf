#include "cBrackets3.h"

#include "Runtime.h"
#include "mFont.h"

#include <limits>
#include <string_view>

namespace equation {

namespace {

bool Inside(const cLine& line, int32_t x, int32_t y) {
    return line.Left < x && x < line.Left + line.Width && line.Top < y &&
           y < line.Top + line.Height;
}

int32_t RoundInt(double value) {
    return plat::RoundHalfEven(value).value_or(value < 0 ? std::numeric_limits<int32_t>::min()
                                                         : std::numeric_limits<int32_t>::max());
}

bool IsFenceCode(int32_t code) {
    return (code >= 130 && code <= 134) || (code >= 137 && code <= 139);
}

struct Glyphs {
    int32_t code;
    unsigned char left, right;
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

cBrackets3::cBrackets3() : line_(std::make_unique<cLine>()) { SetGlyphs(); }

cBrackets3::~cBrackets3() = default;

void cBrackets3::SetGlyphs() {
    for (const Glyphs& g : kGlyphs) {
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
    oType_ = OType;
    SetGlyphs();
    line_->FontScale = FScale;
    if (!DefaultBuffer.empty()) line_->PasteSelection(DefaultBuffer);
    else ActiveLine = line_.get();
    ColorCode = CurrentFormat.ColorIndex;
    return true;
}

void cBrackets3::Update() {
    cLine& l = *line_;
    l.Update();
    Height = l.Height;
    MaxFontHeight = l.MaxFontHeight;
    const int32_t m = MaxFontHeight;
    pieces_ = 1.2 * m <= Height;
    gw_ = 0;
    if (pieces_) {
        p_ = RoundInt(Height / 3.0);
        SelectSymbolFont(-p_, 20 * m, ColorCode);
        cellHeight_ = 0;
        if (DrawDC) {
            const plat::Size extent = DrawDC->GetTextExtent(std::string_view(&pieceGlyphs_[0], 1));
            gw_ = extent.cx;
            cellHeight_ = extent.cy;
        }
        offsets_ = {0, RoundInt(0.92 * p_), RoundInt(0.92 * 2 * p_)};
    } else {
        SelectSingleFont(-Height);
        if (DrawDC) gw_ = DrawDC->GetTextExtent(std::string_view(&left_, 1)).cx;
    }
    Width = l.Width + 2 * gw_;
    BelowHeight = oType_ == 138 ? RoundInt((Height - m / 2) / 2.0) : l.BelowHeight;
}

void cBrackets3::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX;
    Top = PosY;
    cLine& l = *line_;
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
    l.Redraw(PosX + gw_, PosY);
}

void cBrackets3::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    if (Inside(*line_, PosX, PosY)) line_->FindItem(PosX, PosY, Reason);
}

void cBrackets3::Save(storage::cBinaryFile& Binfile) const {
    Binfile.PutInt(oType_, 2);
    Binfile.PutInt(ColorCode, 1);
    Binfile.ReserveBytes(19);
    line_->Save(Binfile);
}

void cBrackets3::Load(storage::cBinaryFile& Binfile) {
    const int32_t oType = Binfile.GetInt(2);
    if (!IsFenceCode(oType)) throw storage::BinaryFileError("not a fence record");
    const int32_t color = Binfile.GetInt(1);
    Binfile.SkipBytes(19);
    auto l = std::make_unique<cLine>();
    l->Load(Binfile);
    oType_ = oType;
    ColorCode = color;
    line_ = std::move(l);
    SetGlyphs();
}

}  // namespace equation
