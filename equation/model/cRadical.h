// A root: the radical sign over the radicand (110), with a small index beside the sign's foot
// (111). The index line is always kept, empty for a square root; it never widens the sign.
#pragma once

#include "EquationStructure.h"
#include "cLine.h"

#include <cstdint>
#include <memory>

namespace equation {

class cRadical : public EquationStructure {
public:
    cRadical();
    ~cRadical() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;
    // The index is hit only for a root with index.
    void FindItem(int32_t PosX, int32_t PosY, int32_t Reason) override;
    void Save(storage::cBinaryFile& Binfile) const override;
    // Refuses a record of another type code; damaged data leaves the root as it was.
    void Load(storage::cBinaryFile& Binfile) override;

    int32_t OType() const { return oType_; }
    int32_t StrokeWidth() const { return t_; }
    cLine& Radicand() { return *radicand_; }
    cLine& Index() { return *index_; }

private:
    int32_t oType_ = 110;
    int32_t t_ = 1;
    std::unique_ptr<cLine> radicand_;
    std::unique_ptr<cLine> index_;
};

}  // namespace equation
