// A fraction a/b as a tick label: parsed from text, multiplied by a tick index and reduced,
// then measured and drawn as a stacked fraction (a whole number centred in the same height).
#pragma once

#include "graph/model/cFont.h"

#include <cstdint>
#include <memory>
#include <string>

namespace graph {

class cRational {
public:
    // Numerator / Denominator; after Multiply, the value of the current tick.
    double Value = 1;
    int32_t Numerator = 1;
    int32_t Denominator = 1;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Style = 0;
    // Set to the increment's font before each label.
    std::shared_ptr<cFont> Font = std::make_shared<cFont>();

    // "a/b" with at least one character on either side of the first "/" and b not 0; each
    // side is its leading number, rounded. On failure the fraction is left as it was.
    bool TextToRational(const std::string& RationalText);
    // The label of tick i: the value i * a/b with its texts reduced. Nothing for a zero
    // denominator.
    void Multiply(int32_t i);
    void GetSize();
    void Draw(int32_t PosX, int32_t PosY);

    // The texts of the current label, for callers that show it otherwise.
    const std::string& NumeratorText() const { return numeratorText_; }
    const std::string& DenominatorText() const { return denominatorText_; }

private:
    std::string numeratorText_ = "1";
    std::string denominatorText_;
    int32_t numeratorWidth_ = 0;
    int32_t numeratorHeight_ = 0;
    int32_t denominatorWidth_ = 0;
    int32_t denominatorHeight_ = 0;
    int32_t barWidth_ = 0;
    int32_t stackHeight_ = 0;
    int32_t minusWidth_ = 0;
    int32_t minusGap_ = 0;
    int sign_ = 1;
};

}  // namespace graph
