// A root: the radical sign over the radicand (110), with a small index beside the sign's foot
// (111). The index line is always kept, empty for a square root; it never widens the sign.
#pragma once

#include "equation/model/EquationStructure.h"
#include "equation/model/cLine.h"

#include <cstdint>

namespace equation {

class cRadical : public EquationStructure {
public:
    cRadical();
    ~cRadical() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;

    int32_t StrokeWidth() const { return t_; }
    cLine& Radicand() const { return ChildLine(0); }
    cLine& Index() const { return ChildLine(1); }

private:
    bool IsOwnCode(int32_t OType) const override { return OType == 110 || OType == 111; }
    // The index is hit only for a root with index.
    bool TakesHits(size_t line) const override { return line == 0 || oType_ == 111; }

    int32_t t_ = 1;
};

}  // namespace equation
