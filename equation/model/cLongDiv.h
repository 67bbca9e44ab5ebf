// Long division: the divisor left of a bracket, the dividend under a bar right of it and the
// quotient over the bar, both right-aligned. The baseline is the divisor's.
#pragma once

#include "EquationStructure.h"
#include "cLine.h"

#include <cstdint>
#include <memory>

namespace equation {

class cLongDiv : public EquationStructure {
public:
    cLongDiv();
    ~cLongDiv() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;
    void FindItem(int32_t PosX, int32_t PosY, int32_t Reason) override;
    void Save(storage::cBinaryFile& Binfile) const override;
    // Refuses a record of another type code; damaged data leaves the division as it was.
    void Load(storage::cBinaryFile& Binfile) override;

    int32_t OType() const { return oType_; }
    int32_t StrokeWidth() const { return t_; }
    // The bracket's height after Update.
    int32_t BracketHeight() const { return bracket_; }
    cLine& Quotient() { return *quotient_; }
    cLine& Divisor() { return *divisor_; }
    cLine& Dividend() { return *dividend_; }

private:
    int32_t oType_ = 115;
    int32_t t_ = 1;
    int32_t bracket_ = 0;
    std::unique_ptr<cLine> quotient_;
    std::unique_ptr<cLine> divisor_;
    std::unique_ptr<cLine> dividend_;
};

}  // namespace equation
