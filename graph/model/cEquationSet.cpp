/*
 * The equation set's kind record, name-based lookup and deletion, in-order drawing and record.
 * Load reads every field and the whole curve list into locals and assigns only after all reads
 * succeed, so a short or damaged record that raises leaves the set's fields and curves as they
 * were.
 */
#include "graph/model/cEquationSet.h"

#include <string>

namespace graph {

const SetKind cEquationSet::kKind = {
    .ClassName = "cEquationSet", .Name = "Equation", .Word = "Equations", .IconKey = "FX", .HasDialog = false,
    .Make = []() -> std::unique_ptr<cGraphSet> { return std::make_unique<cEquationSet>(); }};

cEquation* cEquationSet::CreateItem() {
    cEquation* curve = items_.Create(Equations);
    // Operator 0 means "=", so items made here are plain curves, never one side of a shaded
    // region.
    curve->Operator = 0;
    return curve;
}

void cEquationSet::DeleteItem(std::string_view Name) {
    EraseNamed(Equations, Name);
}

cEquation* cEquationSet::Find(std::string_view Name) const {
    return FindNamed(Equations, Name);
}

void cEquationSet::Draw() {
    for (const auto& curve : Equations) curve->Draw();
}

void cEquationSet::Save(storage::cBinaryFile& BinFile) const {
    // The item counter goes first; Load restores it so new names continue past it.
    BinFile.PutInt(items_.Counter(), 4);
    BinFile.PutString(Name, 1);
    BinFile.PutString(Label, 1);
    // Visibility is written as -1 and read back as any non-zero value.
    BinFile.PutInt(IsVisible ? -1 : 0, 1);
    BinFile.PutInt(SetOperation, 1);
    ItemList<cEquation>::Save(BinFile, Equations, "the equation set \"" + Name + "\"");
}

void cEquationSet::Load(storage::cBinaryFile& BinFile) {
    const int32_t counter = BinFile.GetInt(4);
    std::string name = BinFile.GetString(1);
    std::string label = BinFile.GetString(1);
    const bool visible = BinFile.GetInt(1) != 0;
    const int32_t operation = BinFile.GetInt(1);
    std::vector<std::unique_ptr<cEquation>> curves = items_.Load(BinFile, name);
    items_.SetCounter(counter);
    Name = std::move(name);
    Label = std::move(label);
    IsVisible = visible;
    SetOperation = operation;
    Equations = std::move(curves);
}

}  // namespace graph
