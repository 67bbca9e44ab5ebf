#include "graph/model/cGraphSet.h"

#include <bit>
#include <charconv>
#include <functional>

namespace graph {

cGraphItem* cGraphSet::FindItem(std::string_view ItemName) const {
    for (cGraphItem* item : Items())
        if (item->Name == ItemName) return item;
    return nullptr;
}

NameSet::NameSet(size_t expected) : slots_(std::bit_ceil(std::max<size_t>(expected * 2, 16))) {}

uint32_t NameSet::Hash(std::string_view name) {
    return static_cast<uint32_t>(std::hash<std::string_view>{}(name));
}

void NameSet::Prefetch(uint32_t hash) const {
    __builtin_prefetch(slots_.data() + (hash & (slots_.size() - 1)));
}

bool NameSet::Insert(std::string_view name, uint32_t hash) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.data) break;
        if (slot.hash == hash && std::string_view(slot.data, slot.size) == name) return false;
    }
    // At most half full, so a probe always meets a free slot soon.
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.data) Place(slot);
    }
    // An empty name still has characters to point at, never null.
    Place(Slot{name.data() ? name.data() : "", static_cast<uint32_t>(name.size()), hash});
    ++count_;
    return true;
}

void NameSet::Place(const Slot& slot) {
    const size_t mask = slots_.size() - 1;
    size_t i = slot.hash & mask;
    while (slots_[i].data) i = (i + 1) & mask;
    slots_[i] = slot;
}

int32_t ItemNumbers::NumberIn(std::string_view name) const {
    if (!name.starts_with(word_)) return 0;
    const std::string_view digits = name.substr(word_.size());
    // No sign, no leading zero, digits only: the way std::to_string writes a positive number.
    if (digits.empty() || digits.front() < '1' || digits.front() > '9') return 0;
    int32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    return number;
}

}  // namespace graph
