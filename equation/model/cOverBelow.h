// A base with a small line centred over it (123), below it (224) or both (225). No strokes and
// no colour.
#pragma once

#include "equation/model/EquationStructure.h"
#include "equation/model/cLine.h"

#include <cstdint>

namespace equation {

class cOverBelow : public EquationStructure {
public:
    cOverBelow();
    ~cOverBelow() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;

    cLine& Over() const { return ChildLine(0); }
    cLine& Base() const { return ChildLine(1); }
    cLine& Below() const { return ChildLine(2); }

private:
    bool HasOver() const { return oType_ != 224; }
    bool HasBelow() const { return oType_ != 123; }
    bool IsOwnCode(int32_t OType) const override {
        return OType == 123 || OType == 224 || OType == 225;
    }
    bool TakesHits(size_t line) const override {
        return line == 1 || (line == 0 && HasOver()) || (line == 2 && HasBelow());
    }
    // Twenty reserved bytes: no colour.
    void SaveHead(storage::cBinaryFile& Binfile) const override;
    Head LoadHead(storage::cBinaryFile& Binfile, int32_t OType) override;
};

}  // namespace equation
