#include "cOverBelow.h"

#include "mFont.h"

#include <algorithm>

namespace equation {

namespace {

bool Inside(const cLine& line, int32_t x, int32_t y) {
    return line.Left < x && x < line.Left + line.Width && line.Top < y &&
           y < line.Top + line.Height;
}

}  // namespace

cOverBelow::cOverBelow()
    : over_(std::make_unique<cLine>()),
      base_(std::make_unique<cLine>()),
      below_(std::make_unique<cLine>()) {}

cOverBelow::~cOverBelow() = default;

bool cOverBelow::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    oType_ = OType;
    base_->FontScale = FScale;
    over_->FontScale = FScale * 0.7f;
    below_->FontScale = FScale * 0.7f;
    if (!DefaultBuffer.empty()) base_->PasteSelection(DefaultBuffer);
    else ActiveLine = base_.get();
    return true;
}

void cOverBelow::Update() {
    cLine& o = *over_;
    cLine& b = *base_;
    cLine& w = *below_;
    if (HasOver()) o.Update();
    if (HasBelow()) w.Update();
    if (!HasBelow()) Width = o.Width;
    else if (!HasOver()) Width = w.Width;
    else Width = std::max(o.Width, w.Width);

    b.Update();
    MaxFontHeight = b.MaxFontHeight;
    Width = std::max(Width, b.Width);
    Height = b.Height;
    BelowHeight = b.BelowHeight;
    if (HasOver()) Height += o.Height;
    if (HasBelow()) {
        Height += w.Height;
        BelowHeight += w.Height;
    }
}

void cOverBelow::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX;
    Top = PosY;
    cLine& o = *over_;
    cLine& b = *base_;
    cLine& w = *below_;
    int32_t y = PosY;
    if (HasOver()) {
        o.Redraw(PosX + (Width - o.Width) / 2, y);
        y += o.Height;
    }
    b.Redraw(PosX + (Width - b.Width) / 2, y);
    if (HasBelow()) w.Redraw(PosX + (Width - w.Width) / 2, y + b.Height);
}

void cOverBelow::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    if (HasOver() && Inside(*over_, PosX, PosY)) over_->FindItem(PosX, PosY, Reason);
    if (Inside(*base_, PosX, PosY)) base_->FindItem(PosX, PosY, Reason);
    if (HasBelow() && Inside(*below_, PosX, PosY)) below_->FindItem(PosX, PosY, Reason);
}

void cOverBelow::Save(storage::cBinaryFile& Binfile) const {
    Binfile.PutInt(oType_, 2);
    Binfile.ReserveBytes(20);
    over_->Save(Binfile);
    base_->Save(Binfile);
    below_->Save(Binfile);
}

void cOverBelow::Load(storage::cBinaryFile& Binfile) {
    const int32_t oType = Binfile.GetInt(2);
    if (oType != 123 && oType != 224 && oType != 225)
        throw storage::BinaryFileError("not an over-below record");
    Binfile.SkipBytes(20);
    auto o = std::make_unique<cLine>();
    auto b = std::make_unique<cLine>();
    auto w = std::make_unique<cLine>();
    o->Load(Binfile);
    b->Load(Binfile);
    w->Load(Binfile);
    oType_ = oType;
    over_ = std::move(o);
    base_ = std::move(b);
    below_ = std::move(w);
}

}  // namespace equation
