// Numerator over denominator. Layout puts the bar at the math axis of the denominator's font
// (a seventh of its height over the baseline), so a fraction lines up with "=" beside it.
#pragma once

#include "equation/model/EquationStructure.h"
#include "equation/model/cLine.h"

#include <cstdint>

namespace equation {

class cFraction : public EquationStructure {
public:
    cFraction();
    ~cFraction() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;

    // The bar's width after Update.
    int32_t StrokeWidth() const { return t_; }
    cLine& Numerator() const { return ChildLine(0); }
    cLine& Denominator() const { return ChildLine(1); }

private:
    bool IsOwnCode(int32_t OType) const override { return OType == 100; }

    int32_t t_ = 1;
};

}  // namespace equation
