// The page's figure objects in z-order, index 0 in front, each under the key of its name. Keys
// compare without regard to ASCII case and are held once; a name finds its object at once, so
// shapes resolving references while a large figure loads or moves stay linear.
#pragma once

#include "figure/shapes/FigureShape.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace figure {

class ScreenObjectList {
public:
    size_t Count() const { return order_.size(); }
    bool Empty() const { return order_.empty(); }
    const std::shared_ptr<FigureShape>& At(size_t Index) const { return order_[Index].shape; }
    // The object under the key, or null.
    std::shared_ptr<FigureShape> Find(std::string_view Key) const;
    // Whether the shape is held; at once for a shape held under its own name.
    bool Contains(const FigureShape* Shape) const;
    // Moves on with every entry put in or taken out, so a walk over a Snapshot can tell that
    // its entries are all still held without asking for each.
    uint64_t Revision() const { return revision_; }
    // Contains, answered at once while the list is still at the revision of the walk's snapshot.
    bool StillHolds(const FigureShape* Shape, uint64_t SnapshotRevision) const {
        return SnapshotRevision == revision_ || Contains(Shape);
    }
    std::optional<size_t> IndexOf(const FigureShape* Shape) const;

    // Puts Shape under Key before position Index (Count() appends). False, and no change, when
    // the key is already held or the shape is null.
    bool Insert(size_t Index, std::string_view Key, const std::shared_ptr<FigureShape>& Shape);
    // Takes out the entry of the key, or of the shape; the removed object, or null.
    std::shared_ptr<FigureShape> Remove(std::string_view Key);
    std::shared_ptr<FigureShape> Remove(const FigureShape* Shape);
    void Clear();

    // A copy in z-order, for walks whose calls may change the list.
    std::vector<std::shared_ptr<FigureShape>> Snapshot() const;

private:
    struct Entry {
        std::string key;
        std::shared_ptr<FigureShape> shape;
    };
    static std::string Folded(std::string_view Key);
    std::shared_ptr<FigureShape> RemoveAt(size_t Index);

    std::vector<Entry> order_;
    std::unordered_map<std::string, std::shared_ptr<FigureShape>> index_;
    uint64_t revision_ = 0;
};

}  // namespace figure
