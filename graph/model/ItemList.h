// What every kind of set does with its list of items (curves or points) in the same way: making
// and naming a new item from the set's counter, and the list's part of the set's record (the
// count, the items, the reserved bytes after them), where two items of one name are refused.
// The list itself stays the set's own public member, which the dialogs and the window change
// directly; each set keeps its own record fields and what it sets on a new item.
#pragma once

#include "storage/cBinaryFile.h"
#include "graph/model/cGraphSet.h"
#include "graph/model/mNumbers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

template <class Item>
class ItemList {
public:
    using Items = std::vector<std::unique_ptr<Item>>;

    // `word` begins the names Create gives ("Point12"); `plural` names the items in the refusal
    // of a record with two of one name ("Two points of the set ...").
    ItemList(std::string_view word, std::string_view plural) : word_(word), plural_(plural), numbers_(word) {}

    // Raises the counter (past the largest it starts again from 1) until no item is named with
    // it, as a damaged record may have left, then appends an item named the word and it.
    Item* Create(Items& items) {
        do {
            counter_ = counter_ == std::numeric_limits<int32_t>::max() ? 1 : counter_ + 1;
        } while (numbers_.Uses(items, counter_));
        auto item = std::make_unique<Item>();
        item->Name = word_ + std::to_string(counter_);
        items.push_back(std::move(item));
        numbers_.Appended(items, counter_);
        return items.back().get();
    }

    // The counter as the set's record keeps it; a negative one read back counts from 0.
    int32_t Counter() const { return counter_; }
    void SetCounter(int32_t counter) { counter_ = counter < 0 ? 0 : counter; }

    // The count, the items and the reserved bytes; more items than the count holds raise
    // storage::BinaryFileError naming `what` (the set).
    static void Save(storage::cBinaryFile& BinFile, const Items& items, const std::string& what) {
        PutItemCount(BinFile, items.size(), what);
        for (const auto& item : items) item->Save(BinFile);
        BinFile.ReserveBytes(20);
    }

    // Reads what Save writes; two items of one name raise storage::BinaryFileError naming the
    // set `setName` and the name.
    Items Load(storage::cBinaryFile& BinFile, const std::string& setName) const {
        const int32_t count = BinFile.GetInt(2);
        Items items;
        items.reserve(static_cast<size_t>(std::max(count, 0)));
        // The names of the items read (which stay where they are as the list grows), looked up
        // by hash, so that a large record is not read in quadratic time.
        NameSet names(items.capacity());
        // Each name is checked once the next item has been read, so that its place in the
        // table is fetched meanwhile; an item that fails to read still has the one before it
        // checked first, so a record is refused for the same fault as when each was checked
        // at once.
        uint32_t lastHash = 0;
        const auto checkLast = [&] {
            if (!items.empty() && !names.Insert(items.back()->Name, lastHash))
                throw storage::BinaryFileError("Two " + plural_ + " of the set \"" + setName + "\" are named \"" +
                                               items.back()->Name + "\".");
        };
        for (int32_t i = 0; i < count; ++i) {
            auto item = std::make_unique<Item>();
            try {
                item->Load(BinFile);
            } catch (...) {
                checkLast();
                throw;
            }
            checkLast();
            lastHash = NameSet::Hash(item->Name);
            names.Prefetch(lastHash);
            items.push_back(std::move(item));
        }
        checkLast();
        BinFile.SkipBytes(20);
        return items;
    }

private:
    std::string word_;
    std::string plural_;
    int32_t counter_ = 0;
    ItemNumbers numbers_;
};

}  // namespace graph
