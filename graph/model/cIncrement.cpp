#include "graph/model/cIncrement.h"

#include "platform/Runtime.h"
#include "graph/model/mNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace graph {

namespace {

// Ticks this close to the range, in steps, count as inside it: a range ending on a tick whose
// quotient comes out a rounding error short keeps that tick.
constexpr double kTickTolerance = 1e-9;

// A tick index of a value (rounded up or down to one), when it is one.
std::optional<int32_t> TickIndex(double index) {
    if (!std::isfinite(index)) return std::nullopt;
    if (index < std::numeric_limits<int32_t>::min() || index > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(index);
}

int64_t AlignOffset(int64_t size, int32_t align) {
    switch (align) {
    case 1: return -(size / 2);
    case 2: return -size;
    default: return 0;
    }
}


}  // namespace

cIncrement::cIncrement() { rational_.Font = Font; }

void cIncrement::SetRange(double MinValue, double MaxValue) {
    // A step of 0 (a text "0") or a range of more ticks than 32 bits can count has no tick
    // sequence to walk; an empty one keeps every caller's loop finite.
    std::optional<int32_t> first;
    std::optional<int32_t> last;
    if (IncrementValue != 0) {
        first = TickIndex(std::ceil(MinValue / IncrementValue - kTickTolerance));
        last = TickIndex(std::floor(MaxValue / IncrementValue + kTickTolerance));
    }
    if (first && last) {
        first_ = *first;
        last_ = *last;
    } else {
        first_ = 0;
        last_ = -1;
    }
}

double cIncrement::MoveFirst() {
    current_ = first_;
    EndOfRange = current_ > last_;
    return current_ * IncrementValue;
}

double cIncrement::MoveNext() {
    if (current_ < std::numeric_limits<int32_t>::max()) ++current_;
    EndOfRange = current_ > last_;
    return current_ * IncrementValue;
}

bool cIncrement::SetValue(const std::string& Text) {
    text_ = Text;
    if (plat::IsNumeric(Text)) {
        multiplier_ = plat::Val(Text);
        kind_ = kDecimal;
        const size_t point = Text.find('.');
        decimals_ = point == std::string::npos ? 0 : static_cast<int32_t>(Text.size() - point - 1);
    } else if (rational_.TextToRational(Text)) {
        multiplier_ = rational_.Value;
        kind_ = kFraction;
    } else {
        multiplier_ = 1;
        kind_ = kList;
    }
    IncrementValue = ConstantValue * multiplier_;
    return false;
}

void cIncrement::CreateConstant() {
    ConstantFont.Destroy();
    ConstantFont = Font ? Font->Clone() : cFont();
    ConstantFont.Name = ConstantFontName;
    ConstantFont.Create();
}

void cIncrement::GetLabelText() {
    if (!Font) Font = std::make_shared<cFont>();
    switch (kind_) {
    case kDecimal:
        labelText_ = plat::FormatFixed(current_ * multiplier_, decimals_);
        Font->TextSize(labelText_);
        labelWidth_ = Font->Width;
        labelHeight_ = Font->Height;
        break;
    case kFraction:
        rational_.Font = Font;
        rational_.Multiply(current_);
        rational_.GetSize();
        labelWidth_ = rational_.Width;
        labelHeight_ = rational_.Height;
        break;
    case kList: {
        // Entry k of the list labels tick k; other ticks stay blank.
        labelText_.clear();
        if (current_ >= 1) {
            int32_t k = 1;
            size_t start = 0;
            while (k < current_) {
                const size_t comma = text_.find(',', start);
                if (comma == std::string::npos) break;
                start = comma + 1;
                ++k;
            }
            if (k == current_) labelText_ = text_.substr(start, text_.find(',', start) - start);
        }
        Font->TextSize(labelText_);
        labelWidth_ = Font->Width;
        labelHeight_ = Font->Height;
        break;
    }
    }
    // Without a symbol nothing of an earlier one may shift the label.
    if (ConstantText.empty()) {
        symbolWidth_ = 0;
        symbolHeight_ = 0;
    } else {
        ConstantFont.TextSize(ConstantText);
        symbolWidth_ = ConstantFont.Width;
        symbolHeight_ = ConstantFont.Height;
    }
}

void cIncrement::Draw(int32_t PosX, int32_t PosY) { Draw(PosX, PosY, AlignX, AlignY); }

void cIncrement::Draw(int32_t PosX, int32_t PosY, int32_t alignX, int32_t alignY) {
    if (SkipInterval == 0 || static_cast<int64_t>(current_) % SkipInterval != 0) return;
    GetLabelText();
    const int64_t dx = AlignOffset(static_cast<int64_t>(labelWidth_) + symbolWidth_, alignX);
    const int64_t dy = AlignOffset(labelHeight_, alignY);
    const int32_t x = Clamp32(PosX + dx);
    const int32_t y = Clamp32(PosY + dy);
    if (kind_ == kFraction)
        rational_.Draw(x, y);
    else
        Font->DrawText(x, y, labelText_);
    if (!ConstantText.empty()) {
        ConstantFont.DrawText(Clamp32(static_cast<int64_t>(x) + labelWidth_ + 1),
                              Clamp32(static_cast<int64_t>(y) + (static_cast<int64_t>(labelHeight_) - symbolHeight_) / 2),
                              ConstantText);
    }
}

void cIncrement::Save(storage::cBinaryFile& BinFile) const {
    // The stored step is for readers only (Load recomputes it from the text), so a step too
    // large for the field is held at its limit rather than failing the whole save.
    const double step = std::isfinite(IncrementValue)
                            ? std::clamp(IncrementValue, -kFloatFieldLimit, kFloatFieldLimit)
                            : 0.0;
    BinFile.PutFloat(static_cast<float>(step));
    BinFile.PutInt(SkipInterval, 4);
    BinFile.PutInt(AlignX, 1);
    BinFile.PutInt(AlignY, 1);
    BinFile.PutString(text_, 2);
    BinFile.PutFloat(static_cast<float>(ConstantValue));
    BinFile.PutString(ConstantText, 1);
    BinFile.PutString(ConstantFontName, 1);
    BinFile.ReserveBytes(20);
}

void cIncrement::Load(storage::cBinaryFile& BinFile) {
    IncrementValue = BinFile.GetFloat();
    SkipInterval = BinFile.GetInt(4);
    AlignX = BinFile.GetInt(1);
    AlignY = BinFile.GetInt(1);
    const std::string text = BinFile.GetString(2);
    ConstantValue = BinFile.GetFloat();
    ConstantText = BinFile.GetString(1);
    ConstantFontName = BinFile.GetString(1);
    BinFile.SkipBytes(20);
    // A step of 0 would divide by zero wherever the axis is scaled.
    if (ConstantValue == 0) ConstantValue = 1;
    SetValue(text);
    if (IncrementValue == 0) SetValue("1");
    CreateConstant();
}

double cIncrement::StepOf(const std::string& Text, double ConstantValue) {
    cIncrement probe;
    probe.ConstantValue = ConstantValue;
    probe.SetValue(Text);
    return probe.IncrementValue;
}

std::string cIncrement::CheckConstant(double ConstantValue) {
    if (!CheckFloatField(ConstantValue).empty()) return "The constant must lie between -214748 and 214748.";
    if (std::nearbyint(static_cast<double>(static_cast<float>(ConstantValue)) * 10000.0) == 0)
        return "The constant must not be 0 (the smallest is 0.0001).";
    return "";
}

}  // namespace graph
