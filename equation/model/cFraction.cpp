#include "cFraction.h"

#include "mFont.h"
#include "mGraphics.h"

#include <algorithm>

namespace equation {

namespace {

bool Inside(const cLine& line, int32_t x, int32_t y) {
    return line.Left < x && x < line.Left + line.Width && line.Top < y &&
           y < line.Top + line.Height;
}

}  // namespace

cFraction::cFraction()
    : numerator_(std::make_unique<cLine>()), denominator_(std::make_unique<cLine>()) {}

cFraction::~cFraction() = default;

bool cFraction::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    oType_ = OType;
    numerator_->FontScale = FScale;
    denominator_->FontScale = FScale;
    if (!DefaultBuffer.empty()) numerator_->PasteSelection(DefaultBuffer);
    else ActiveLine = numerator_.get();
    ColorCode = CurrentFormat.ColorIndex;
    return true;
}

void cFraction::Update() {
    cLine& n = *numerator_;
    cLine& d = *denominator_;
    n.Update();
    d.Update();
    MaxFontHeight = (n.MaxFontHeight + d.MaxFontHeight) / 2;
    t_ = std::max(MaxFontHeight / 14, 1);
    Width = std::max(n.Width, d.Width);
    Height = n.Height + 2 * t_ + d.Height;
    BelowHeight = d.Height - d.MaxFontHeight / 7;
}

void cFraction::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX;
    Top = PosY;
    cLine& n = *numerator_;
    cLine& d = *denominator_;
    if (DrawDC) {
        storage::mGraphics::SetPen(*DrawDC, 0, t_, ColorOf(ColorCode));
        storage::mGraphics::DrawLine(*DrawDC, PosX, PosY + n.Height, PosX + Width, PosY + n.Height);
    }
    n.Redraw(PosX + (Width - n.Width) / 2, PosY);
    d.Redraw(PosX + (Width - d.Width) / 2, PosY + n.Height + t_);
}

void cFraction::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    if (Inside(*numerator_, PosX, PosY)) numerator_->FindItem(PosX, PosY, Reason);
    if (Inside(*denominator_, PosX, PosY)) denominator_->FindItem(PosX, PosY, Reason);
}

void cFraction::Save(storage::cBinaryFile& Binfile) const {
    Binfile.PutInt(oType_, 2);
    Binfile.PutInt(ColorCode, 1);
    Binfile.ReserveBytes(19);
    numerator_->Save(Binfile);
    denominator_->Save(Binfile);
}

void cFraction::Load(storage::cBinaryFile& Binfile) {
    const int32_t oType = Binfile.GetInt(2);
    if (oType != 100) throw storage::BinaryFileError("not a fraction record");
    const int32_t color = Binfile.GetInt(1);
    Binfile.SkipBytes(19);
    auto n = std::make_unique<cLine>();
    auto d = std::make_unique<cLine>();
    n->Load(Binfile);
    d->Load(Binfile);
    oType_ = oType;
    ColorCode = color;
    numerator_ = std::move(n);
    denominator_ = std::move(d);
}

}  // namespace equation
