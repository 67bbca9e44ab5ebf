// A fraction: the numerator stacked over the denominator with a bar between them; the bar
// sits a seventh of the denominator's font height above the baseline.
#pragma once

#include "EquationStructure.h"
#include "cLine.h"

#include <cstdint>
#include <memory>

namespace equation {

class cFraction : public EquationStructure {
public:
    cFraction();
    ~cFraction() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;
    void FindItem(int32_t PosX, int32_t PosY, int32_t Reason) override;
    void Save(storage::cBinaryFile& Binfile) const override;
    // Refuses a record of another type code; damaged data leaves the fraction as it was.
    void Load(storage::cBinaryFile& Binfile) override;

    int32_t OType() const { return oType_; }
    // The bar's width after Update.
    int32_t StrokeWidth() const { return t_; }
    cLine& Numerator() { return *numerator_; }
    cLine& Denominator() { return *denominator_; }

private:
    int32_t oType_ = 100;
    int32_t t_ = 1;
    std::unique_ptr<cLine> numerator_;
    std::unique_ptr<cLine> denominator_;
};

}  // namespace equation
