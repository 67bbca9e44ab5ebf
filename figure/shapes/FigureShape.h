// The protocol every figure shape follows. The page, the main window and the shapes themselves
// drive shapes through these same-named members; a class overrides the members that apply to
// it, and the defaults make a call on a shape without that member harmless.
//
// Shapes are owned by the page's collection (shared ownership, so a shape that removes itself
// from the page during one of its own calls survives until the call returns). Links between
// shapes are weak: a link to a shape that has left the page resolves to nothing.
#pragma once

#include "platform/GdiTypes.h"
#include "storage/cBinaryFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace figure {

class cPoint;

class FigureShape : public std::enable_shared_from_this<FigureShape> {
public:
    FigureShape() = default;
    virtual ~FigureShape() = default;
    FigureShape(const FigureShape&) = delete;
    FigureShape& operator=(const FigureShape&) = delete;

    // Properties that mean the same in every class that has them; a class ignores the ones it
    // does not have and sets its own defaults for Radius, Style, Left, Top and FillStyle.
    std::string ObjName;
    bool IsSelected = false;
    bool IsVisible = true;
    int32_t PenWidth = 1;
    int32_t PenStyle = 0;
    plat::ColorRef PenColor = 0;
    int32_t FillStyle = 0;
    plat::ColorRef FillColor = 0;
    int32_t Radius = 0;
    int32_t Style = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t LockLevel = 0;

    // The class name as the page file's directory writes it ("cPoint", "cLine", ...).
    virtual std::string_view ClassName() const = 0;

    virtual void Redraw() = 0;
    virtual void MoveRelative(int32_t /*DiffX*/, int32_t /*DiffY*/) {}
    // Sender is the object that caused the update, or null (the page, the main window).
    virtual void Update(FigureShape* /*Sender*/) {}
    virtual bool HotOrNot(int32_t /*PosX*/, int32_t /*PosY*/) { return false; }
    virtual bool CheckDrop(int32_t /*PosX*/, int32_t /*PosY*/, const std::shared_ptr<cPoint>& /*Point*/) {
        return false;
    }
    virtual void AddPoint(const std::shared_ptr<cPoint>& /*Point*/) {}
    // Snaps (PosX, PosY) onto the shape and keeps where on it the point now sits (its
    // PositionX/PositionY), so the point can follow when the shape changes.
    virtual void ConstrainPoint(int32_t& /*PosX*/, int32_t& /*PosY*/,
                                const std::shared_ptr<cPoint>& /*Point*/) {}
    virtual void ReplacePoint(const std::shared_ptr<cPoint>& /*OldPoint*/,
                              const std::shared_ptr<cPoint>& /*NewPoint*/) {}
    virtual void RemovePoint(const std::shared_ptr<cPoint>& /*Point*/) {}
    virtual void Delete() {}
    // Direction of the shape at a position in radians; empty where it has none.
    virtual std::optional<float> GetTangent(int32_t /*PosX*/, int32_t /*PosY*/) {
        return std::nullopt;
    }
    virtual void MouseOver() {}
    virtual void Edit() {}
    virtual void Save(storage::cBinaryFile& BinFile) = 0;
    // Reads the record Save writes. False when the record is damaged or names a missing or
    // wrong-kind shape where it needs one; the shape is then as it was, LoadRefusal() says why,
    // and the stream's position is undefined.
    virtual bool Load(storage::cBinaryFile& BinFile) = 0;
    const std::string& LoadRefusal() const { return loadRefusal_; }
    // Why the last CheckDrop turned down a point it would otherwise have taken there, in words
    // for the status bar; empty when it took the point or the point was not over it.
    const std::string& DropRefusal() const { return dropRefusal_; }

    // The points the shape is built on (it is among their UpdateObjects) and the points
    // attached to it (their ConstraintObject is this shape), in the shape's order; the arc's
    // ends are both. Not part of the records: for the page's bookkeeping and for tests.
    virtual std::vector<std::shared_ptr<cPoint>> DefiningPoints() const { return {}; }
    virtual std::vector<std::shared_ptr<cPoint>> AttachedPoints() const { return {}; }

protected:
    void ClearDropRefusal() { dropRefusal_.clear(); }
    // Keeps the reason and answers false, for CheckDrop to return.
    bool RefuseDrop(std::string_view Reason) {
        dropRefusal_ = std::string(Reason);
        return false;
    }

    // Runs a record reader; a field it cannot take (storage::BinaryFileError) refuses the
    // record, keeping the reason.
    template <class Read>
    bool ReadRecord(Read&& read);

private:
    bool Refuse(const storage::BinaryFileError& Error);
    std::string loadRefusal_;
    std::string dropRefusal_;
};

// An ordered collection of shapes keyed by name, as the page's collections are: keys compare
// without regard to ASCII case, a key is held once, and entries are weak links.
class ShapeCollection {
public:
    // False (and no change) when the key is already held or the shape is null.
    bool Add(std::string_view Key, const std::shared_ptr<FigureShape>& Shape);
    bool Remove(std::string_view Key);
    // The shape under the key, or null when the key is not held or its shape is gone.
    std::shared_ptr<FigureShape> Item(std::string_view Key) const;
    bool Contains(std::string_view Key) const;
    bool ContainsShape(const FigureShape* Shape) const;
    // Live entries; Count() and Items() skip shapes that are gone.
    size_t Count() const;
    bool Empty() const { return Count() == 0; }
    // A snapshot in collection order, so callers may walk it while the calls they make change
    // the collection.
    std::vector<std::shared_ptr<FigureShape>> Items() const;
    // Calls Visit with each live entry in collection order. Visit must not change the
    // collection; walk Items() for calls that may.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const auto& e : items_)
            if (auto s = e.second.lock()) visit(std::move(s));
    }
    void Clear() {
        items_.clear();
        index_.clear();
    }

private:
    // Collection order, and beside it the same entries by key without regard to ASCII case,
    // so that a figure of many thousands of shapes loads and looks names up in linear time.
    std::vector<std::pair<std::string, std::weak_ptr<FigureShape>>> items_;
    std::unordered_map<std::string, std::weak_ptr<FigureShape>> index_;
};

bool SameKey(std::string_view a, std::string_view b);

template <class Read>
bool FigureShape::ReadRecord(Read&& read) {
    try {
        read();
    } catch (const storage::BinaryFileError& e) {
        return Refuse(e);
    }
    loadRefusal_.clear();
    return true;
}

}  // namespace figure
