#include "cEquationSet.h"

#include "mNumbers.h"

#include <algorithm>
#include <limits>
#include <string>

namespace graph {

cEquation* cEquationSet::CreateItem() {
    do {
        itemCounter_ = itemCounter_ == std::numeric_limits<int32_t>::max() ? 1 : itemCounter_ + 1;
    } while (numbers_.Uses(Equations, itemCounter_));
    auto curve = std::make_unique<cEquation>();
    curve->Name = "Equation" + std::to_string(itemCounter_);
    curve->Operator = 0;
    Equations.push_back(std::move(curve));
    numbers_.Appended(Equations, itemCounter_);
    return Equations.back().get();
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
    BinFile.PutInt(itemCounter_, 4);
    BinFile.PutString(Name, 1);
    BinFile.PutString(Label, 1);
    BinFile.PutInt(IsVisible ? -1 : 0, 1);
    BinFile.PutInt(SetOperation, 1);
    PutItemCount(BinFile, Equations.size(), "the equation set \"" + Name + "\"");
    for (const auto& curve : Equations) curve->Save(BinFile);
    BinFile.ReserveBytes(20);
}

void cEquationSet::Load(storage::cBinaryFile& BinFile) {
    const int32_t counter = BinFile.GetInt(4);
    std::string name = BinFile.GetString(1);
    std::string label = BinFile.GetString(1);
    const bool visible = BinFile.GetInt(1) != 0;
    const int32_t operation = BinFile.GetInt(1);
    const int32_t count = BinFile.GetInt(2);
    std::vector<std::unique_ptr<cEquation>> curves;
    curves.reserve(static_cast<size_t>(std::max(count, 0)));
    // The names of the items read (which stay where they are as the list grows), looked up
    // by hash, so that a large record is not read in quadratic time.
    NameSet names(curves.capacity());
    for (int32_t i = 0; i < count; ++i) {
        auto curve = std::make_unique<cEquation>();
        curve->Load(BinFile);
        if (!names.Insert(curve->Name))
            throw storage::BinaryFileError("Two curves of the set \"" + name + "\" are named \"" +
                                               curve->Name + "\".");
        curves.push_back(std::move(curve));
    }
    BinFile.SkipBytes(20);
    itemCounter_ = counter < 0 ? 0 : counter;
    Name = std::move(name);
    Label = std::move(label);
    IsVisible = visible;
    SetOperation = operation;
    Equations = std::move(curves);
}

}  // namespace graph
