// The straight segment between two points. Points attached to it keep their fraction of the
// way from the start to the end when the segment changes, and the markers of its end points
// turn along its direction.
#pragma once

#include "figure/shapes/FigureShape.h"
#include "figure/shapes/PointLinks.h"
#include "figure/shapes/cPoint.h"

namespace figure {

class cLine : public FigureShape {
public:
    cLine() = default;

    PointSlot StartPoint;
    PointSlot EndPoint;

    std::string_view ClassName() const override { return "cLine"; }

    void Create(const std::shared_ptr<cPoint>& objStartPoint, const std::shared_ptr<cPoint>& objEndPoint,
                std::string_view Name);
    void Redraw() override;
    void MoveRelative(int32_t DiffX, int32_t DiffY) override;
    void Update(FigureShape* Sender) override;
    // Projects onto the segment; the point's PositionX becomes its fraction from the start.
    void ConstrainPoint(int32_t& PosX, int32_t& PosY, const std::shared_ptr<cPoint>& Point) override;
    void AddPoint(const std::shared_ptr<cPoint>& Point) override;
    void ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) override;
    void RemovePoint(const std::shared_ptr<cPoint>& Point) override;
    void Delete() override;
    // The direction from the start to the end, wherever asked; ends that coincide keep the
    // direction the line had before.
    std::optional<float> GetTangent(int32_t PosX, int32_t PosY) override;
    bool HotOrNot(int32_t PosX, int32_t PosY) override;
    bool CheckDrop(int32_t PosX, int32_t PosY, const std::shared_ptr<cPoint>& Point) override;
    void MouseOver() override;
    void Edit() override {}
    void Save(storage::cBinaryFile& BinFile) override;
    bool Load(storage::cBinaryFile& BinFile) override;

    // Length in pixels as the last Update found it; 0.01 for coinciding end points.
    double Length() const { return length_; }
    std::vector<std::shared_ptr<cPoint>> DefiningPoints() const override;
    std::vector<std::shared_ptr<cPoint>> AttachedPoints() const override { return attached_.Points(); }

private:
    std::shared_ptr<cLine> Self();

    figure::AttachedPoints attached_;
    std::optional<float> lastTangent_;
    int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    int64_t width_ = 0, height_ = 0;
    double length_ = 0.01;
    bool updating_ = false;
};

}  // namespace figure
