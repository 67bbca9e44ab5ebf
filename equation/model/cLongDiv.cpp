#include "cLongDiv.h"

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

cLongDiv::cLongDiv()
    : quotient_(std::make_unique<cLine>()),
      divisor_(std::make_unique<cLine>()),
      dividend_(std::make_unique<cLine>()) {}

cLongDiv::~cLongDiv() = default;

bool cLongDiv::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    oType_ = OType;
    quotient_->FontScale = FScale;
    divisor_->FontScale = FScale;
    dividend_->FontScale = FScale;
    dividend_->HAlign = 2;
    if (!DefaultBuffer.empty()) dividend_->PasteSelection(DefaultBuffer);
    else ActiveLine = dividend_.get();
    ColorCode = CurrentFormat.ColorIndex;
    return true;
}

void cLongDiv::Update() {
    cLine& q = *quotient_;
    cLine& v = *divisor_;
    cLine& d = *dividend_;
    q.Update();
    v.Update();
    d.Update();
    MaxFontHeight = d.MaxFontHeight;
    t_ = std::max(MaxFontHeight / 14, 1);
    Width = std::max(q.Width, d.Width) + v.Width + 6;
    // A dividend a little taller than the divisor gets a bracket of its own height; a much
    // taller one (several rows of working) keeps the divisor's.
    if (d.Height > v.Height && 1.5 * v.Height > d.Height) bracket_ = d.Height;
    else bracket_ = v.Height;
    Height = q.Height + d.Height;
    BelowHeight = v.BelowHeight - bracket_ + d.Height;
}

void cLongDiv::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX;
    Top = PosY;
    cLine& q = *quotient_;
    cLine& v = *divisor_;
    cLine& d = *dividend_;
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

void cLongDiv::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    if (Inside(*quotient_, PosX, PosY)) quotient_->FindItem(PosX, PosY, Reason);
    if (Inside(*divisor_, PosX, PosY)) divisor_->FindItem(PosX, PosY, Reason);
    if (Inside(*dividend_, PosX, PosY)) dividend_->FindItem(PosX, PosY, Reason);
}

void cLongDiv::Save(storage::cBinaryFile& Binfile) const {
    Binfile.PutInt(oType_, 2);
    Binfile.PutInt(ColorCode, 1);
    Binfile.ReserveBytes(19);
    quotient_->Save(Binfile);
    divisor_->Save(Binfile);
    dividend_->Save(Binfile);
}

void cLongDiv::Load(storage::cBinaryFile& Binfile) {
    const int32_t oType = Binfile.GetInt(2);
    if (oType != 115) throw storage::BinaryFileError("not a long-division record");
    const int32_t color = Binfile.GetInt(1);
    Binfile.SkipBytes(19);
    auto q = std::make_unique<cLine>();
    auto v = std::make_unique<cLine>();
    auto d = std::make_unique<cLine>();
    q->Load(Binfile);
    v->Load(Binfile);
    d->Load(Binfile);
    oType_ = oType;
    ColorCode = color;
    quotient_ = std::move(q);
    divisor_ = std::move(v);
    dividend_ = std::move(d);
}

}  // namespace equation
