// The point: a position on the figure that other shapes are built on, drawn as a dot or as an
// arrow-head marker, possibly attached to a shape it slides along. Moving a point updates every
// shape built on it, which in turn moves the points attached to those shapes.
#pragma once

#include "figure/shapes/FigureShape.h"

#include <array>
#include <span>

namespace figure {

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
