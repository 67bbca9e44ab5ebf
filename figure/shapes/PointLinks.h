// The links between points and the shapes that use them, each kept on both sides by the
// functions of this file and nowhere else:
//  - defining: a shape holds a point it is built on (a PointSlot or a PointList) exactly when
//    the shape is among the point's UpdateObjects;
//  - attached: a point's ConstraintObject is a shape exactly when that shape holds the point
//    among its attached points (AttachedPoints, the arc's ends, a library shape's anchors).
// A shape's tangent link is one-sided; a shape only ever clears a tangent that names itself.
#pragma once

#include "figure/shapes/FigureShape.h"

#include <memory>
#include <string_view>
#include <vector>

namespace figure {

class cPoint;

namespace links {

// How attaching sets the point's tangent shape.
enum class Tangent { kKeep, kIfNone, kAlways };

// P.ConstraintObject = Owner (and the tangent by the rule); the owner keeps its own side.
void Constrain(FigureShape& Owner, cPoint& Point, Tangent Rule);
// Clears the point's constraint and tangent where they name Owner.
void Unconstrain(const FigureShape& Owner, cPoint& Point);

// True when moving Point ends up moving Shape: through the shapes built on Point, the points
// attached to those, the shapes built on these, and so on. A point must never slide on such a
// shape, or every move would chase its own tail and leave points off their shapes.
bool MovesShape(const cPoint& Point, const FigureShape& Shape);

// Why a drop that would make a point move itself is refused, for the status bar.
inline constexpr std::string_view kAttachLoop = "Cannot attach: moving the point moves this shape.";
inline constexpr std::string_view kMergeLoop = "Cannot merge: the point would move its own shape.";

}  // namespace links

// A shape's hold on one defining point. Reads like a weak pointer (lock, expired); changes go
// through Bind and Release, which keep the point's UpdateObjects in step.
class PointSlot {
public:
    std::shared_ptr<cPoint> lock() const { return point_.lock(); }
    bool expired() const { return point_.expired(); }
    bool Holds(const cPoint* Point) const;

    // Holds Point and joins its UpdateObjects under Owner's name; Owner leaves the UpdateObjects
    // of the point held before unless it still holds that point in another slot.
    void Bind(FigureShape& Owner, const std::shared_ptr<cPoint>& Point);
    // Holds nothing and leaves the point's UpdateObjects (unless another slot of Owner holds
    // it); returns the point released.
    std::shared_ptr<cPoint> Release(FigureShape& Owner);
    // Holds Point as a record names it; the point's own record lists its dependants.
    void Restore(const std::shared_ptr<cPoint>& Point) { point_ = Point; }

private:
    std::weak_ptr<cPoint> point_;
};

// An ordered list of defining points keyed by name (the polygon's vertices).
class PointList {
public:
    // False (no change) for a null point or a name already held.
    bool Append(FigureShape& Owner, const std::shared_ptr<cPoint>& Point);
    // NewPoint takes OldPoint's place in the order; false when OldPoint is not held or
    // NewPoint's name is held already.
    bool Replace(FigureShape& Owner, const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint);
    // Leaves every point's UpdateObjects; returns the points released, in order.
    std::vector<std::shared_ptr<cPoint>> ReleaseAll(FigureShape& Owner);
    // Holds the points as a record names them (see PointSlot::Restore).
    void Restore(const std::vector<std::shared_ptr<cPoint>>& Points);

    std::vector<std::shared_ptr<cPoint>> Points() const;
    size_t Count() const { return items_.Count(); }
    bool Holds(const cPoint* Point) const;
    const ShapeCollection& Collection() const { return items_; }

private:
    ShapeCollection items_;
};

// The points attached to a shape, keyed by name, each with the shape as its ConstraintObject.
class AttachedPoints {
public:
    // Attaches Point unless it is null or already attached here; the tangent follows Rule.
    bool Attach(FigureShape& Owner, const std::shared_ptr<cPoint>& Point, links::Tangent Rule);
    // Releases an attached point (constraint, and tangent where it names Owner, cleared).
    bool Release(FigureShape& Owner, const std::shared_ptr<cPoint>& Point);
    // NewPoint takes an attached OldPoint's place; OldPoint is released.
    bool Replace(FigureShape& Owner, const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint);
    // Releases every point; returns them, in order.
    std::vector<std::shared_ptr<cPoint>> ReleaseAll(FigureShape& Owner);
    // Holds the points as a record names them; their own records name the shape back.
    void Restore(const std::vector<std::shared_ptr<cPoint>>& Points);

    std::vector<std::shared_ptr<cPoint>> Points() const;
    size_t Count() const { return items_.Count(); }
    bool Holds(const cPoint* Point) const;
    const ShapeCollection& Collection() const { return items_; }

private:
    ShapeCollection items_;
};

}  // namespace figure
