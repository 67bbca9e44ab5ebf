// Long division: the divisor left of a bracket, the dividend under a bar right of it and the
// quotient over the bar, both right-aligned. The baseline is the divisor's.
#pragma once

#include "equation/model/EquationStructure.h"
#include "equation/model/cLine.h"

#include <cstdint>

namespace equation {

class cLongDiv : public EquationStructure {
public:
    cLongDiv();
    ~cLongDiv() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;

    int32_t StrokeWidth() const { return t_; }
    // The bracket's height after Update.
    int32_t BracketHeight() const { return bracket_; }
    cLine& Quotient() const { return ChildLine(0); }
    cLine& Divisor() const { return ChildLine(1); }
    cLine& Dividend() const { return ChildLine(2); }

private:
    bool IsOwnCode(int32_t OType) const override { return OType == 115; }

    int32_t t_ = 1;
    int32_t bracket_ = 0;
};

}  // namespace equation
