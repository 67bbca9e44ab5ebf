// A base with a small line centred over it (123), below it (224) or both (225). No strokes and
// no colour.
#pragma once

#include "EquationStructure.h"
#include "cLine.h"

#include <cstdint>
#include <memory>

namespace equation {

class cOverBelow : public EquationStructure {
public:
    cOverBelow();
    ~cOverBelow() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;
    void FindItem(int32_t PosX, int32_t PosY, int32_t Reason) override;
    void Save(storage::cBinaryFile& Binfile) const override;
    // Refuses a record of another type code; damaged data leaves the structure as it was.
    void Load(storage::cBinaryFile& Binfile) override;

    int32_t OType() const { return oType_; }
    cLine& Over() { return *over_; }
    cLine& Base() { return *base_; }
    cLine& Below() { return *below_; }

private:
    bool HasOver() const { return oType_ != 224; }
    bool HasBelow() const { return oType_ != 123; }

    int32_t oType_ = 123;
    std::unique_ptr<cLine> over_;
    std::unique_ptr<cLine> base_;
    std::unique_ptr<cLine> below_;
};

}  // namespace equation
