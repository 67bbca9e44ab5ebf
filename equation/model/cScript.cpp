#include "cScript.h"

#include "Runtime.h"
#include "mFont.h"

#include <algorithm>
#include <limits>

namespace equation {

std::function<int32_t(int32_t)> ScriptPlacementDialog;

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

int32_t ScriptOffset(int32_t baseHeight, int32_t scriptHeight) {
    if (0.55 * baseHeight <= scriptHeight / 2) return RoundInt(0.45 * baseHeight);
    return RoundInt(0.7 * scriptHeight);
}

cScript::cScript()
    : base_(std::make_unique<cLine>()),
      super_(std::make_unique<cLine>()),
      sub_(std::make_unique<cLine>()) {}

cScript::~cScript() = default;

bool cScript::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    oType_ = OType;
    base_->FontScale = FScale;
    super_->FontScale = FScale * 0.7f;
    sub_->FontScale = FScale * 0.7f;
    if (!DefaultBuffer.empty()) base_->PasteSelection(DefaultBuffer);
    else ActiveLine = base_.get();
    return true;
}

void cScript::Update() {
    cLine& b = *base_;
    cLine& p = *super_;
    cLine& s = *sub_;
    if (HasSuper()) p.Update();
    if (HasSub()) s.Update();
    if (!HasSub()) Width = p.Width;
    else if (!HasSuper()) Width = s.Width;
    else Width = std::max(p.Width, s.Width);

    b.Update();
    MaxFontHeight = b.MaxFontHeight;
    Width += b.Width + 1;
    Height = b.Height;
    BelowHeight = b.BelowHeight;

    superOffset_ = 0;
    subOffset_ = 0;
    if (HasSuper()) {
        superOffset_ = ScriptOffset(b.Height, p.Height);
        Height += p.Height - superOffset_;
    }
    if (HasSub()) {
        subOffset_ = ScriptOffset(b.Height, s.Height);
        Height += s.Height - subOffset_;
        BelowHeight = b.BelowHeight - subOffset_ + s.Height;
    }
}

void cScript::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX;
    Top = PosY;
    cLine& b = *base_;
    cLine& p = *super_;
    cLine& s = *sub_;
    // The superscript line of a subscript is never measured: it takes no room.
    const int32_t ph = HasSuper() ? p.Height : 0;
    const int32_t baseY = PosY + ph - superOffset_;
    const int32_t subY = baseY + b.Height - subOffset_;
    if (ScriptSide == 0) {
        b.Redraw(PosX, baseY);
        if (HasSuper()) p.Redraw(PosX + b.Width + 1, PosY);
        if (HasSub()) s.Redraw(PosX + b.Width + 1, subY);
    } else {
        b.Redraw(PosX + Width - b.Width + 1, baseY);
        if (HasSuper()) p.Redraw(PosX + Width - p.Width - b.Width, PosY);
        if (HasSub()) s.Redraw(PosX + Width - s.Width - b.Width, subY);
    }
}

void cScript::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    if (Reason == 6) {
        if (ScriptPlacementDialog) ScriptSide = ScriptPlacementDialog(ScriptSide);
        return;
    }
    if (Inside(*base_, PosX, PosY)) base_->FindItem(PosX, PosY, Reason);
    if (HasSuper() && Inside(*super_, PosX, PosY)) super_->FindItem(PosX, PosY, Reason);
    if (HasSub() && Inside(*sub_, PosX, PosY)) sub_->FindItem(PosX, PosY, Reason);
}

void cScript::Save(storage::cBinaryFile& Binfile) const {
    Binfile.PutInt(oType_, 2);
    Binfile.PutInt(ScriptSide != 0 ? 1 : 0, 1);
    Binfile.ReserveBytes(19);
    base_->Save(Binfile);
    super_->Save(Binfile);
    sub_->Save(Binfile);
}

void cScript::Load(storage::cBinaryFile& Binfile) {
    const int32_t oType = Binfile.GetInt(2);
    if (oType != 120 && oType != 221 && oType != 222)
        throw storage::BinaryFileError("not a script record");
    const int32_t side = Binfile.GetInt(1);
    Binfile.SkipBytes(19);
    auto b = std::make_unique<cLine>();
    auto p = std::make_unique<cLine>();
    auto s = std::make_unique<cLine>();
    b->Load(Binfile);
    p->Load(Binfile);
    s->Load(Binfile);
    oType_ = oType;
    ScriptSide = side;
    base_ = std::move(b);
    super_ = std::move(p);
    sub_ = std::move(s);
}

}  // namespace equation
