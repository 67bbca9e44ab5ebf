/*
 * Implements the shapes' shared record-refusal step and ShapeCollection. The collection's vector
 * keeps insertion order and each key as given, while a map from the lowered key finds entries.
 * Both hold weak links, so an entry whose shape is gone stays until its key is removed or reused.
 */
#include "figure/shapes/FigureShape.h"

#include <algorithm>

namespace figure {

namespace {
// Only ASCII A to Z are folded, so every other byte must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool FigureShape::Refuse(const storage::BinaryFileError& Error) {
    loadRefusal_ = Error.what();
    // A refused record always leaves LoadRefusal non-empty, even when the error carries no
    // message.
    if (loadRefusal_.empty()) loadRefusal_ = "damaged record";
    return false;
}

namespace {
std::string IndexKey(std::string_view key) {
    std::string out(key);
    for (char& c : out) c = Lower(c);
    return out;
}
}  // namespace

bool ShapeCollection::Add(std::string_view Key, const std::shared_ptr<FigureShape>& Shape) {
    if (!Shape) return false;
    const std::string key = IndexKey(Key);
    const auto held = index_.find(key);
    // For example, Add("P1", s) then Add("p1", t) fails while s lives; once s is gone, the stale
    // entry is removed and t is appended at the end.
    if (held != index_.end()) {
        if (!held->second.expired()) return false;
        // An entry whose shape is gone gives its key up.
        Remove(Key);
    }
    items_.emplace_back(std::string(Key), Shape);
    index_.emplace(key, Shape);
    return true;
}

bool ShapeCollection::Remove(std::string_view Key) {
    // The map decides the answer; the vector then loses its first entry whose key matches without
    // regard to case.
    if (index_.erase(IndexKey(Key)) == 0) return false;
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [&](const auto& e) { return SameKey(e.first, Key); });
    if (it != items_.end()) items_.erase(it);
    return true;
}

std::shared_ptr<FigureShape> ShapeCollection::Item(std::string_view Key) const {
    const auto held = index_.find(IndexKey(Key));
    return held == index_.end() ? nullptr : held->second.lock();
}

bool ShapeCollection::Contains(std::string_view Key) const { return Item(Key) != nullptr; }

// A linear scan comparing shapes by address, not by name.
bool ShapeCollection::ContainsShape(const FigureShape* Shape) const {
    if (Shape == nullptr) return false;
    for (const auto& e : items_)
        if (e.second.lock().get() == Shape) return true;
    return false;
}

// Walks every entry, so Count and Empty take linear time.
size_t ShapeCollection::Count() const {
    return static_cast<size_t>(
        std::count_if(items_.begin(), items_.end(), [](const auto& e) { return !e.second.expired(); }));
}

std::vector<std::shared_ptr<FigureShape>> ShapeCollection::Items() const {
    std::vector<std::shared_ptr<FigureShape>> out;
    out.reserve(items_.size());
    for (const auto& e : items_)
        if (auto s = e.second.lock()) out.push_back(std::move(s));
    return out;
}

}  // namespace figure
