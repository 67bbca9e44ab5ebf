/*
 * Keeps figure objects twice over: order_ holds the key and shape of each entry in z-order, and
 * index_ maps the case-folded key to the same shape. Insert and every removal change both together
 * and advance revision_, which Clear also advances. Finding by key goes through the hash map in
 * constant time, while finding a shape by pointer scans order_. Removing by key looks the shape up
 * in index_ and then finds its position in order_ by pointer.
 */
#include "figure/editor/document/ScreenObjectList.h"

#include <algorithm>

namespace figure {

// Folds only ASCII A to Z, so "Point1" and "POINT1" share a key and other bytes are left as they
// are.
std::string ScreenObjectList::Folded(std::string_view Key) {
    std::string out(Key);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::shared_ptr<FigureShape> ScreenObjectList::Find(std::string_view Key) const {
    const auto it = index_.find(Folded(Key));
    return it == index_.end() ? nullptr : it->second;
}

bool ScreenObjectList::Contains(const FigureShape* Shape) const {
    if (Shape == nullptr) return false;
    // By its name first, which is where it is held unless the name changed since.
    const auto it = index_.find(Folded(Shape->ObjName));
    // Held under its own name; otherwise, since the name may have changed, a linear scan decides.
    if (it != index_.end() && it->second.get() == Shape) return true;
    return IndexOf(Shape).has_value();
}

std::optional<size_t> ScreenObjectList::IndexOf(const FigureShape* Shape) const {
    if (Shape == nullptr) return std::nullopt;
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i].shape.get() == Shape) return i;
    return std::nullopt;
}

bool ScreenObjectList::Insert(size_t Index, std::string_view Key, const std::shared_ptr<FigureShape>& Shape) {
    if (!Shape) return false;
    std::string folded = Folded(Key);
    // A duplicate is refused before order_ is touched, so the list and the map stay the same size.
    if (index_.contains(folded)) return false;
    index_.emplace(std::move(folded), Shape);
    // An index past the end appends.
    Index = std::min(Index, order_.size());
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(Index), Entry{std::string(Key), Shape});
    ++revision_;
    return true;
}

// Index must be below Count(); the map entry is erased under the key the entry was stored with.
std::shared_ptr<FigureShape> ScreenObjectList::RemoveAt(size_t Index) {
    Entry e = std::move(order_[Index]);
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(Index));
    index_.erase(Folded(e.key));
    ++revision_;
    return std::move(e.shape);
}

std::shared_ptr<FigureShape> ScreenObjectList::Remove(std::string_view Key) {
    const auto it = index_.find(Folded(Key));
    if (it == index_.end()) return nullptr;
    const std::optional<size_t> at = IndexOf(it->second.get());
    // The key maps to a shape that is not in order_: the stale map entry is dropped and null is
    // returned.
    if (!at) {
        index_.erase(it);
        ++revision_;
        return nullptr;
    }
    return RemoveAt(*at);
}

std::shared_ptr<FigureShape> ScreenObjectList::Remove(const FigureShape* Shape) {
    const std::optional<size_t> at = IndexOf(Shape);
    return at ? RemoveAt(*at) : nullptr;
}

void ScreenObjectList::Clear() {
    order_.clear();
    index_.clear();
    ++revision_;
}

std::vector<std::shared_ptr<FigureShape>> ScreenObjectList::Snapshot() const {
    std::vector<std::shared_ptr<FigureShape>> out;
    out.reserve(order_.size());
    for (const Entry& e : order_) out.push_back(e.shape);
    return out;
}

}  // namespace figure
