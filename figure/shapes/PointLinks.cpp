/*
 * Keeps the two-way links between a shape and its points. PointSlot and PointList hold the points
 * a shape is built on and enter the owner in each point's UpdateObjects under the owner's ObjName.
 * AttachedPoints holds the points that sit on the shape and points their ConstraintObject, and by
 * rule their TangentObject, at the owner. Each change updates the holder's own storage before
 * Leave runs, because Leave asks the owner's current DefiningPoints.
 */
#include "figure/shapes/PointLinks.h"

#include "figure/shapes/cPoint.h"

#include <algorithm>
#include <unordered_set>

namespace figure {

namespace {

// Empty when the shape is not owned by a shared_ptr; Join and Constrain then link nothing.
std::shared_ptr<FigureShape> Shared(FigureShape& shape) { return shape.weak_from_this().lock(); }

// Compares by address against the owner's DefiningPoints as they are now, so callers must already
// have dropped the point from their own storage.
bool StillDefines(const FigureShape& owner, const cPoint* point) {
    const std::vector<std::shared_ptr<cPoint>> held = owner.DefiningPoints();
    return std::any_of(held.begin(), held.end(), [&](const auto& p) { return p.get() == point; });
}

// Owner leaves the point's dependants unless it is still built on the point.
void Leave(const FigureShape& owner, const std::shared_ptr<cPoint>& point) {
    // For example, a shape whose two slots both hold P keeps its entry in P's UpdateObjects when
    // one slot lets P go.
    if (point && !StillDefines(owner, point.get())) point->UpdateObjects.Remove(owner.ObjName);
}

void Join(FigureShape& owner, const std::shared_ptr<cPoint>& point) {
    if (!point) return;
    // Add refuses a name that is already held live, so joining the same owner twice leaves one
    // entry.
    if (const std::shared_ptr<FigureShape> self = Shared(owner)) point->UpdateObjects.Add(owner.ObjName, self);
}

// The lists of this file take in nothing but points (Append, Attach, Restore), so their
// entries are points without asking each; a shape updates its attached points on every move.
std::vector<std::shared_ptr<cPoint>> AsPoints(const ShapeCollection& items) {
    std::vector<std::shared_ptr<cPoint>> out;
    items.ForEach([&](std::shared_ptr<FigureShape> s) {
        // static_pointer_cast does no check, so the cast rests on these lists taking in nothing
        // but points.
        out.push_back(std::static_pointer_cast<cPoint>(std::move(s)));
    });
    return out;
}

}  // namespace

namespace links {

// kAlways takes over the tangent and kIfNone only fills an empty one; any other rule leaves it as
// it is.
void Constrain(FigureShape& Owner, cPoint& Point, Tangent Rule) {
    const std::shared_ptr<FigureShape> self = Shared(Owner);
    if (!self) return;
    Point.ConstraintObject = self;
    if (Rule == Tangent::kAlways || (Rule == Tangent::kIfNone && Point.TangentObject.expired()))
        Point.TangentObject = self;
}

void Unconstrain(const FigureShape& Owner, cPoint& Point) {
    // Only links that still lead to Owner are cleared, so a point now held by another shape keeps
    // its links.
    if (Point.ConstraintObject.lock().get() == &Owner) Point.ConstraintObject.reset();
    if (Point.TangentObject.lock().get() == &Owner) Point.TangentObject.reset();
}

// Walks depth first, from each point to the shapes built on it, then to the points attached to
// those shapes, which move with them. For example, if P builds line L and Q sits on L and builds
// circle C, then MovesShape(P, C) is true. Shapes and points share one seen set, which ends the
// walk on cyclic links.
bool MovesShape(const cPoint& Point, const FigureShape& Shape) {
    std::unordered_set<const FigureShape*> seen{&Point};
    std::vector<const cPoint*> pending{&Point};
    while (!pending.empty()) {
        const cPoint* p = pending.back();
        pending.pop_back();
        const std::shared_ptr<FigureShape> own = p->ConstraintObject.lock();
        for (const std::shared_ptr<FigureShape>& built : p->UpdateObjects.Items()) {
            // An arc's end is built on the arc and slides on it; the arc ignores the moves of
            // its own ends, so that link leads nowhere.
            if (built == own) continue;
            if (built.get() == &Shape) return true;
            if (!seen.insert(built.get()).second) continue;
            for (const std::shared_ptr<cPoint>& q : built->AttachedPoints())
                if (seen.insert(q.get()).second) pending.push_back(q.get());
        }
    }
    return false;
}

}  // namespace links

// ---- PointSlot --------------------------------------------------------------------------------

bool PointSlot::Holds(const cPoint* Point) const { return Point != nullptr && point_.lock().get() == Point; }

// The slot takes the new point before Leave runs, so StillDefines no longer counts the old one.
// Binding the point already held adds nothing and leaves nothing.
void PointSlot::Bind(FigureShape& Owner, const std::shared_ptr<cPoint>& Point) {
    const std::shared_ptr<cPoint> previous = point_.lock();
    point_ = Point;
    Join(Owner, Point);
    if (previous != Point) Leave(Owner, previous);
}

std::shared_ptr<cPoint> PointSlot::Release(FigureShape& Owner) {
    const std::shared_ptr<cPoint> previous = point_.lock();
    point_.reset();
    Leave(Owner, previous);
    return previous;
}

// ---- PointList --------------------------------------------------------------------------------

bool PointList::Append(FigureShape& Owner, const std::shared_ptr<cPoint>& Point) {
    if (!Point || !items_.Add(Point->ObjName, Point)) return false;
    Join(Owner, Point);
    return true;
}

bool PointList::Replace(FigureShape& Owner, const std::shared_ptr<cPoint>& OldPoint,
                        const std::shared_ptr<cPoint>& NewPoint) {
    // Refuses when another held point already has NewPoint's name. The rebuilt collection keeps
    // the order, with NewPoint in OldPoint's place.
    if (!OldPoint || !NewPoint || !Holds(OldPoint.get())) return false;
    if (OldPoint != NewPoint && items_.Contains(NewPoint->ObjName)) return false;
    ShapeCollection rebuilt;
    for (const std::shared_ptr<FigureShape>& v : items_.Items()) {
        if (v == OldPoint) rebuilt.Add(NewPoint->ObjName, NewPoint);
        else rebuilt.Add(v->ObjName, v);
    }
    items_ = std::move(rebuilt);
    Join(Owner, NewPoint);
    if (OldPoint != NewPoint) Leave(Owner, OldPoint);
    return true;
}

std::vector<std::shared_ptr<cPoint>> PointList::ReleaseAll(FigureShape& Owner) {
    // The list is cleared before any Leave, so the owner stays a dependant only of points that
    // another member still holds.
    std::vector<std::shared_ptr<cPoint>> released = Points();
    items_.Clear();
    for (const std::shared_ptr<cPoint>& p : released) Leave(Owner, p);
    return released;
}

// Neither joins nor leaves, so the points' UpdateObjects stay as they are; of several points
// sharing a name, only the first is kept.
void PointList::Restore(const std::vector<std::shared_ptr<cPoint>>& Points) {
    items_.Clear();
    for (const std::shared_ptr<cPoint>& p : Points)
        if (p) items_.Add(p->ObjName, p);
}

std::vector<std::shared_ptr<cPoint>> PointList::Points() const { return AsPoints(items_); }

bool PointList::Holds(const cPoint* Point) const { return items_.ContainsShape(Point); }

// ---- AttachedPoints ---------------------------------------------------------------------------

bool AttachedPoints::Attach(FigureShape& Owner, const std::shared_ptr<cPoint>& Point, links::Tangent Rule) {
    // Holds checks identity and Add checks the name, so a different point under a held name is
    // refused as well.
    if (!Point || Holds(Point.get()) || !items_.Add(Point->ObjName, Point)) return false;
    links::Constrain(Owner, *Point, Rule);
    return true;
}

bool AttachedPoints::Release(FigureShape& Owner, const std::shared_ptr<cPoint>& Point) {
    if (!Point || !Holds(Point.get())) return false;
    items_.Remove(Point->ObjName);
    links::Unconstrain(Owner, *Point);
    return true;
}

bool AttachedPoints::Replace(FigureShape& Owner, const std::shared_ptr<cPoint>& OldPoint,
                             const std::shared_ptr<cPoint>& NewPoint) {
    // Replacing a point by itself is refused. The old point loses its constraint, and loses its
    // tangent where that led to the owner.
    if (!OldPoint || !NewPoint || !Holds(OldPoint.get()) || OldPoint == NewPoint) return false;
    Release(Owner, OldPoint);
    // The new point takes the old one's place on the shape, its parameter included, so its
    // tangent is left as the caller set it.
    Attach(Owner, NewPoint, links::Tangent::kKeep);
    return true;
}

std::vector<std::shared_ptr<cPoint>> AttachedPoints::ReleaseAll(FigureShape& Owner) {
    std::vector<std::shared_ptr<cPoint>> released = Points();
    items_.Clear();
    for (const std::shared_ptr<cPoint>& p : released) links::Unconstrain(Owner, *p);
    return released;
}

// Sets the list without calling Constrain, so the points' constraint and tangent links are left
// untouched.
void AttachedPoints::Restore(const std::vector<std::shared_ptr<cPoint>>& Points) {
    items_.Clear();
    for (const std::shared_ptr<cPoint>& p : Points)
        if (p) items_.Add(p->ObjName, p);
}

std::vector<std::shared_ptr<cPoint>> AttachedPoints::Points() const { return AsPoints(items_); }

bool AttachedPoints::Holds(const cPoint* Point) const { return items_.ContainsShape(Point); }

}  // namespace figure
