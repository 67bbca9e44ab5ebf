// A set of curves drawn one after another, each with its own pen.
#pragma once

#include "graph/model/ItemList.h"
#include "graph/model/cEquation.h"

#include <memory>
#include <string_view>
#include <vector>

namespace graph {

class cEquationSet : public cGraphSet {
public:
    // In creation order; names are unique within the set.
    std::vector<std::unique_ptr<cEquation>> Equations;

    static const SetKind kKind;
    const SetKind& Kind() const override { return kKind; }
    std::vector<cGraphItem*> Items() const override { return ItemPointers(Equations); }
    // "Equation" followed by the raised item counter; a name still in use (from a damaged
    // record) is skipped.
    cEquation* CreateItem() override;
    void DeleteItem(std::string_view Name) override;
    cEquation* Find(std::string_view Name) const;
    void Edit() override {}
    void Draw() override;
    void Save(storage::cBinaryFile& BinFile) const override;
    // Two curves of one name are refused.
    void Load(storage::cBinaryFile& BinFile) override;

private:
    ItemList<cEquation> items_{"Equation", "curves"};
};

}  // namespace graph
