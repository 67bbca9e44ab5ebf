#include "cRadical.h"

#include "Runtime.h"
#include "mFont.h"
#include "mGraphics.h"

#include <algorithm>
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

cRadical::cRadical()
    : radicand_(std::make_unique<cLine>()), index_(std::make_unique<cLine>()) {}

cRadical::~cRadical() = default;

bool cRadical::Define(int32_t OType, float FScale, const std::string& DefaultBuffer) {
    oType_ = OType;
    radicand_->FontScale = FScale;
    index_->FontScale = FScale * 0.6f;
    if (!DefaultBuffer.empty()) radicand_->PasteSelection(DefaultBuffer);
    else ActiveLine = radicand_.get();
    ColorCode = CurrentFormat.ColorIndex;
    return true;
}

void cRadical::Update() {
    cLine& r = *radicand_;
    r.Update();
    index_->Update();
    MaxFontHeight = r.MaxFontHeight;
    t_ = std::max(MaxFontHeight / 14, 1);
    Width = r.Width + 5 * t_ + 7;
    Height = r.Height + 2 * t_;
    BelowHeight = r.BelowHeight;
}

void cRadical::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX;
    Top = PosY;
    cLine& r = *radicand_;
    cLine& i = *index_;
    const int32_t h = Height;
    const int32_t t = t_;
    const int32_t foot = RoundInt(0.6 * h + PosY);
    if (DrawDC) {
        using namespace storage::mGraphics;
        const plat::Point sign[] = {
            {PosX, foot},
            {PosX + t + 1, RoundInt(0.6 * h + PosY - t - 1)},
            {PosX + 2 * t + 4, PosY + h - 2 * t},
            {PosX + 3 * t + 7, PosY + 2 * t},
            {PosX + 4 * t + 7 + r.Width, PosY + 2 * t},
        };
        SetPen(*DrawDC, 0, t, ColorOf(ColorCode));
        for (size_t k = 1; k < std::size(sign); ++k)
            DrawLine(*DrawDC, sign[k - 1].x, sign[k - 1].y, sign[k].x, sign[k].y);
    }
    r.Redraw(PosX + 4 * t + 7, PosY + 2 * t);
    if (oType_ == 111) i.Redraw(PosX + 2 * t + 6 - i.Width, RoundInt(0.6 * h + PosY - i.Height - 1));
}

void cRadical::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    if (Inside(*radicand_, PosX, PosY)) radicand_->FindItem(PosX, PosY, Reason);
    if (oType_ == 111 && Inside(*index_, PosX, PosY)) index_->FindItem(PosX, PosY, Reason);
}

void cRadical::Save(storage::cBinaryFile& Binfile) const {
    Binfile.PutInt(oType_, 2);
    Binfile.PutInt(ColorCode, 1);
    Binfile.ReserveBytes(19);
    radicand_->Save(Binfile);
    index_->Save(Binfile);
}

void cRadical::Load(storage::cBinaryFile& Binfile) {
    const int32_t oType = Binfile.GetInt(2);
    if (oType != 110 && oType != 111) throw storage::BinaryFileError("not a root record");
    const int32_t color = Binfile.GetInt(1);
    Binfile.SkipBytes(19);
    auto r = std::make_unique<cLine>();
    auto i = std::make_unique<cLine>();
    r->Load(Binfile);
    i->Load(Binfile);
    oType_ = oType;
    ColorCode = color;
    radicand_ = std::move(r);
    index_ = std::move(i);
}

}  // namespace equation
