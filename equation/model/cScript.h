// Scripts: a superscript (120), a subscript (221) or both (222) beside a base, after it
// (ScriptSide 0) or right-aligned before it (any other side). The scripts overlap the base by
// ScriptOffset. Draws no strokes; its record keeps the side where the others keep a colour.
#pragma once

#include "equation/model/EquationStructure.h"
#include "equation/model/cLine.h"

#include <cstdint>

namespace equation {

// How far a script of scriptHeight overlaps a base of baseHeight.
int32_t ScriptOffset(int32_t baseHeight, int32_t scriptHeight);

class cScript : public EquationStructure {
public:
    cScript();
    ~cScript() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;
    // Reason 6 (Ctrl+double-click) asks the placement dialog for the side instead.
    void FindItem(int32_t PosX, int32_t PosY, int32_t Reason) override;

    int32_t ScriptSide = 0;
    int32_t SuperOffset() const { return superOffset_; }
    int32_t SubOffset() const { return subOffset_; }
    cLine& Base() const { return ChildLine(0); }
    cLine& Superscript() const { return ChildLine(1); }
    cLine& Subscript() const { return ChildLine(2); }

private:
    bool HasSuper() const { return oType_ != 221; }
    bool HasSub() const { return oType_ != 120; }
    bool IsOwnCode(int32_t OType) const override {
        return OType == 120 || OType == 221 || OType == 222;
    }
    bool TakesHits(size_t line) const override {
        return line == 0 || (line == 1 && HasSuper()) || (line == 2 && HasSub());
    }
    // The side in place of a colour.
    void SaveHead(storage::cBinaryFile& Binfile) const override;
    Head LoadHead(storage::cBinaryFile& Binfile, int32_t OType) override;

    int32_t superOffset_ = 0;
    int32_t subOffset_ = 0;
};

}  // namespace equation
