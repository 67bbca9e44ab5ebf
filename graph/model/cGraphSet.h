// The members through which the graph and its window drive every kind of set and every item
// of a set without knowing which kind it is. A set's Kind says what the graph record stores
// before the set's own record (to make an empty set of that kind when it reads it back) and how
// the editor shows it (see SetKinds.h).
#pragma once

#include "storage/cBinaryFile.h"
#include "graph/model/SetKinds.h"

#include <algorithm>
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

    virtual const SetKind& Kind() const = 0;
    // "cEquationSet", "cInequalitySet" or "cPointSet".
    const char* ClassName() const { return Kind().ClassName; }
    // The set's items in order, as its list shows them; and the one of a name, or null.
    virtual std::vector<cGraphItem*> Items() const = 0;
    cGraphItem* FindItem(std::string_view ItemName) const;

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

// The items of a set's list, as the set's Items gives them.
template <class Item>
std::vector<cGraphItem*> ItemPointers(const std::vector<std::unique_ptr<Item>>& items) {
    std::vector<cGraphItem*> pointers;
    pointers.reserve(items.size());
    for (const auto& item : items) pointers.push_back(item.get());
    return pointers;
}

template <class Item>
void EraseNamed(std::vector<std::unique_ptr<Item>>& items, std::string_view name) {
    for (auto it = items.begin(); it != items.end(); ++it)
        if ((*it)->Name == name) {
            items.erase(it);
            return;
        }
}

// A set of names for telling whether each name read is new, in one flat table: the names are
// not copied (their strings must outlive the set) and no name needs a node of its own, so a
// record of many thousands of items is checked in about the time it takes to read it.
class NameSet {
public:
    explicit NameSet(size_t expected);
    // False when the set already holds the name (names of a record field: far below 4 GB).
    bool Insert(std::string_view name) { return Insert(name, Hash(name)); }
    // The same, with the name's Hash.
    bool Insert(std::string_view name, uint32_t hash);
    // Starts fetching the part of the table where a name of this hash goes, so that inserting
    // it after other work does not wait on memory: a large set's table is far larger than the
    // processor's caches, and every name lands in a random place of it.
    void Prefetch(uint32_t hash) const;
    static uint32_t Hash(std::string_view name);

private:
    // Sixteen bytes, so that the table of a large set stays small: the length, and the low
    // half of the hash (which places a name in any table a set's count calls for), in 32 bits.
    struct Slot {
        const char* data = nullptr;  // null: free
        uint32_t size = 0;
        uint32_t hash = 0;
    };
    void Place(const Slot& slot);

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// The numbers in the names CreateItem gives (a set's word followed by the number, "Point12"),
// of the items that have such a name, kept in order: CreateItem then finds a free name without
// comparing it with every item, and the point set dialog makes many thousands of points one at
// a time. The list may also be changed without the set (a load moves a new list in, a dialog
// clears it), so the numbers are read again from the list whenever its length, its storage or
// its last item is not what it was when they were last read. Items keep the name they were
// made with.
class ItemNumbers {
public:
    explicit ItemNumbers(std::string_view word) : word_(word) {}

    template <class Item>
    bool Uses(const std::vector<std::unique_ptr<Item>>& items, int32_t number) {
        if (!InStep(items)) {
            numbers_.clear();
            for (const auto& item : items)
                if (const int32_t n = NumberIn(item->Name); n > 0) numbers_.push_back(n);
            std::sort(numbers_.begin(), numbers_.end());
            Mark(items);
        }
        return std::binary_search(numbers_.begin(), numbers_.end(), number);
    }
    // The set has just appended an item named with a number Uses found free.
    template <class Item>
    void Appended(const std::vector<std::unique_ptr<Item>>& items, int32_t number) {
        numbers_.insert(std::upper_bound(numbers_.begin(), numbers_.end(), number), number);
        Mark(items);
    }

private:
    // The number of a name made of the word and a number as std::to_string writes it, from 1
    // up; 0 for any other name.
    int32_t NumberIn(std::string_view name) const;
    template <class Item>
    bool InStep(const std::vector<std::unique_ptr<Item>>& items) const {
        if (items.size() != size_ || static_cast<const void*>(items.data()) != data_) return false;
        return items.empty() || (items.back().get() == last_ && items.back()->Name == lastName_);
    }
    template <class Item>
    void Mark(const std::vector<std::unique_ptr<Item>>& items) {
        size_ = items.size();
        data_ = items.data();
        last_ = items.empty() ? nullptr : items.back().get();
        lastName_ = items.empty() ? std::string() : items.back()->Name;
    }

    std::string word_;
    std::vector<int32_t> numbers_;
    size_t size_ = 0;
    const void* data_ = nullptr;
    const cGraphItem* last_ = nullptr;
    std::string lastName_;
};

}  // namespace graph
