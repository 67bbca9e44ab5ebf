// The members through which the graph and its window drive every kind of set and every item
// of a set without knowing which kind it is. A set's ClassName is what the graph record stores
// before the set's own record, to make an empty set of that kind when it reads it back.
#pragma once

#include "cBinaryFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

// One item of a set: a curve, an inequality or a point.
class cGraphItem {
public:
    virtual ~cGraphItem() = default;

    // Key of the item within its set.
    std::string Name;

    virtual void Edit() = 0;
    virtual void Draw() = 0;
    // "" means the item holds nothing; the window deletes such an item after its Edit.
    virtual std::string ToString() const = 0;
    virtual void Save(storage::cBinaryFile& BinFile) const = 0;
    // Raises storage::BinaryFileError on short or damaged data.
    virtual void Load(storage::cBinaryFile& BinFile) = 0;
};

class cGraphSet {
public:
    virtual ~cGraphSet() = default;

    // Key of the set in the graph; tab caption.
    std::string Name;
    std::string Label;
    bool IsVisible = true;
    int32_t SetOperation = 0;

    // "cEquationSet", "cInequalitySet" or "cPointSet".
    virtual const char* ClassName() const = 0;

    // Numbers, names and adds a new item, and returns it; the set keeps ownership.
    virtual cGraphItem* CreateItem() = 0;
    // A name that no item has removes nothing.
    virtual void DeleteItem(std::string_view Name) = 0;
    virtual void Edit() = 0;
    virtual void Draw() = 0;
    virtual std::string ToString() const { return Name; }
    virtual void Save(storage::cBinaryFile& BinFile) const = 0;
    // Raises storage::BinaryFileError on short or damaged data and then leaves the set as it was.
    virtual void Load(storage::cBinaryFile& BinFile) = 0;
};

// The item of a set's list with that name, or null; and removing it (nothing when absent).
template <class Item>
Item* FindNamed(const std::vector<std::unique_ptr<Item>>& items, std::string_view name) {
    for (const auto& item : items)
        if (item->Name == name) return item.get();
    return nullptr;
}

template <class Item>
void EraseNamed(std::vector<std::unique_ptr<Item>>& items, std::string_view name) {
    for (auto it = items.begin(); it != items.end(); ++it)
        if ((*it)->Name == name) {
            items.erase(it);
            return;
        }
}

}  // namespace graph
