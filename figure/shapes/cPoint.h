// The point: a position on the figure that other shapes are built on, drawn as a dot or as an
// arrow-head marker, possibly attached to a shape it slides along. Moving a point updates every
// shape built on it, which in turn moves the points attached to those shapes.
#pragma once

#include "figure/shapes/FigureShape.h"

#include <array>
#include <cstdint>
#include <span>

namespace figure {

// The work one move may set off. Shapes built on points attached to other shapes can reach a
// shape along many roads (a line on two points of a line, and so on down a ladder), each road
// updating it again: the updates double at every rung. A move, or the load of a figure, holds
// a scope; past kMostUpdates updates within it, the points it moves stop passing the move on,
// so a hostile figure cannot hold the editor for ever. Ordinary figures stay far below.
class CascadeScope {
public:
    static constexpr int64_t kMostUpdates = int64_t{1} << 20;
    CascadeScope();
    ~CascadeScope();
    CascadeScope(const CascadeScope&) = delete;
    CascadeScope& operator=(const CascadeScope&) = delete;
    // Counts one update of the scope in force; false once its updates are spent.
    static bool Spend();
    // The updates the current (or last) scope has counted.
    static int64_t Spent();
};

class cPoint : public FigureShape {
public:
    cPoint() = default;

    bool IsAligned = false;
    bool ReverseDirection = false;
    float PositionX = 0;
    float PositionY = 0;
    std::weak_ptr<FigureShape> ConstraintObject;
    std::weak_ptr<FigureShape> TangentObject;
    ShapeCollection UpdateObjects;
    bool CanDrop = false;
    float Rotation = 0;

    std::string_view ClassName() const override { return "cPoint"; }

    void Create(int32_t PosX, int32_t PosY, int32_t PointStyle, std::string_view Name);
    void Redraw() override;
    void MoveRelative(int32_t DiffX, int32_t DiffY) override;
    // Moves to an absolute position and updates the shapes built on the point. A point attached
    // to a shape is projected onto it unless the shape itself or nobody (null) sent the move.
    void Move(int32_t PosX, int32_t PosY, FigureShape* Sender);
    void Update(FigureShape* Sender) override;
    bool HotOrNot(int32_t PosX, int32_t PosY) override;
    bool CheckDrop(int32_t PosX, int32_t PosY, const std::shared_ptr<cPoint>& NewPoint) override;
    // Merges this point into NewPoint, which survives at this point's place.
    void AddPoint(const std::shared_ptr<cPoint>& NewPoint) override;
    void DetachPoint();
    void Delete() override;
    void MouseOver() override;
    void Edit() override {}
    void Save(storage::cBinaryFile& BinFile) override;
    bool Load(storage::cBinaryFile& BinFile) override;

    // The marker built by the last Update, and whether it is drawn filled.
    std::span<const plat::Point> Marker() const { return {vertices_.data(), vertexCount_}; }
    bool MarkerFilled() const { return filled_; }

private:
    void BuildMarker();
    std::shared_ptr<cPoint> Self();

    std::array<plat::Point, 5> vertices_{};
    size_t vertexCount_ = 0;
    bool filled_ = false;
    int32_t reserved_ = 0;  // a byte that only travels with the record, kept as read
    plat::ColorRef colour_ = 0;
    bool updating_ = false;
};

}  // namespace figure
