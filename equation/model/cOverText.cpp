#include "cOverText.h"

#include "Runtime.h"
#include "mFont.h"
#include "mGraphics.h"

#include <algorithm>
#include <array>
#include <limits>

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

}  // namespace

cOverText::cOverText() : line_(std::make_unique<cLine>()) {}

cOverText::~cOverText() = default;

bool cOverText::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    oType_ = OType;
    line_->FontScale = FScale;
    if (!DefaultBuffer.empty()) line_->PasteSelection(DefaultBuffer);
    else ActiveLine = line_.get();
    ColorCode = CurrentFormat.ColorIndex;
    return true;
}

void cOverText::Update() {
    cLine& l = *line_;
    l.Update();
    MaxFontHeight = l.MaxFontHeight;
    t_ = std::max(MaxFontHeight / 14, 1);
    h_ = RoundInt(0.4 * MaxFontHeight);
    if (oType_ == 145) h_ *= 2;
    Width = l.Width;
    Height = l.Height + h_;
    BelowHeight = l.BelowHeight;
}

void cOverText::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX;
    Top = PosY;
    if (DrawDC) {
        plat::DeviceContext& dc = *DrawDC;
        storage::mGraphics::SetPen(dc, 0, t_, ColorOf(ColorCode));
        const int32_t h = h_;
        const int32_t k = h / 2;
        const int32_t w = Width;
        const auto bar = [&] {
            storage::mGraphics::DrawLine(dc, PosX, PosY + k, PosX + w, PosY + k);
        };
        const auto leftHead = [&] {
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
        case 144: dc.Arc(PosX, PosY, PosX + w, PosY + 2 * h, PosX + w, PosY + h, PosX, PosY + h); break;
        case 145: {
            const int32_t m = RoundInt(w / 2.0 + PosX);
            const std::array<plat::Point, 7> points = {{{PosX, PosY + h}, {PosX, PosY},
                                                        {m, PosY + h}, {m, PosY},
                                                        {m, PosY + h}, {PosX + w, PosY},
                                                        {PosX + w, PosY + h}}};
            dc.PolyBezier(points);
            break;
        }
        default: break;
        }
    }
    line_->Redraw(PosX, PosY + h_);
}

void cOverText::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    if (Inside(*line_, PosX, PosY)) line_->FindItem(PosX, PosY, Reason);
}

void cOverText::Save(storage::cBinaryFile& Binfile) const {
    Binfile.PutInt(oType_, 2);
    Binfile.PutInt(ColorCode, 1);
    Binfile.ReserveBytes(19);
    line_->Save(Binfile);
}

void cOverText::Load(storage::cBinaryFile& Binfile) {
    const int32_t oType = Binfile.GetInt(2);
    if (oType < 140 || oType > 145) throw storage::BinaryFileError("not a mark record");
    const int32_t color = Binfile.GetInt(1);
    Binfile.SkipBytes(19);
    auto l = std::make_unique<cLine>();
    l->Load(Binfile);
    oType_ = oType;
    ColorCode = color;
    line_ = std::move(l);
}

}  // namespace equation
