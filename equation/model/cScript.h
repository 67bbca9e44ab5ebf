// Scripts: a superscript (120), a subscript (221) or both (222) beside a base, after it
// (ScriptSide 0) or right-aligned before it (any other side). The scripts overlap the base by
// ScriptOffset. Draws no strokes; its record keeps the side where the others keep a colour.
#pragma once

#include "EquationStructure.h"
#include "cLine.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace equation {

// The placement dialog: shown with the current side, answers the side chosen. Set by the
// editor; while it is unset a Ctrl+double-click leaves the side as it is.
extern std::function<int32_t(int32_t)> ScriptPlacementDialog;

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
    void Save(storage::cBinaryFile& Binfile) const override;
    // Refuses a record of another type code; damaged data leaves the script as it was.
    void Load(storage::cBinaryFile& Binfile) override;

    int32_t OType() const { return oType_; }
    int32_t ScriptSide = 0;
    int32_t SuperOffset() const { return superOffset_; }
    int32_t SubOffset() const { return subOffset_; }
    cLine& Base() { return *base_; }
    cLine& Superscript() { return *super_; }
    cLine& Subscript() { return *sub_; }

private:
    bool HasSuper() const { return oType_ != 221; }
    bool HasSub() const { return oType_ != 120; }

    int32_t oType_ = 120;
    int32_t superOffset_ = 0;
    int32_t subOffset_ = 0;
    std::unique_ptr<cLine> base_;
    std::unique_ptr<cLine> super_;
    std::unique_ptr<cLine> sub_;
};

}  // namespace equation
