// A circle: a centre point plus a radius in pixels. Points on its ring are kept by angle, so
// they ride along when the circle moves or grows; the resize handle is the rightmost point.
#pragma once

#include "figure/shapes/FigureShape.h"
#include "figure/shapes/PointLinks.h"
#include "figure/shapes/cPoint.h"

namespace figure {

class cCircle : public FigureShape {
public:
    // Left, Top: the centre; Radius in pixels.
    cCircle() = default;

    // What a drag following HotOrNot does.
    enum DragMode : int32_t { kDragNone = 0, kDragResize = 1, kDragMove = 2 };
    // A radius is never dragged below this.
    static constexpr int32_t kMinRadius = 10;

    std::string_view ClassName() const override { return "cCircle"; }

    void Create(const std::shared_ptr<cPoint>& CircleCenter, int32_t CircleRadius, std::string_view Name);
    void Redraw() override;
    void MoveRelative(int32_t DiffX, int32_t DiffY) override;
    void Update(FigureShape* Sender) override;
    // Projects onto the ring; the point's PositionX/PositionY become the cosine and sine of its
    // direction from the centre.
    void ConstrainPoint(int32_t& PosX, int32_t& PosY, const std::shared_ptr<cPoint>& Point) override;
    // Attaches a free point to the ring; the circle's own centre is refused.
    void AddPoint(const std::shared_ptr<cPoint>& Point) override;
    // The clockwise direction along the ring on the screen.
    std::optional<float> GetTangent(int32_t PosX, int32_t PosY) override;
    bool HotOrNot(int32_t PosX, int32_t PosY) override;
    bool CheckDrop(int32_t PosX, int32_t PosY, const std::shared_ptr<cPoint>& Point) override;
    void ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) override;
    void RemovePoint(const std::shared_ptr<cPoint>& Point) override;
    void Delete() override;
    void MouseOver() override;
    void Edit() override {}
    void Save(storage::cBinaryFile& BinFile) override;
    bool Load(storage::cBinaryFile& BinFile) override;

    std::shared_ptr<cPoint> Center() const { return center_.lock(); }
    int32_t DragMode() const { return dragMode_; }
    std::vector<std::shared_ptr<cPoint>> DefiningPoints() const override;
    std::vector<std::shared_ptr<cPoint>> AttachedPoints() const override { return attached_.Points(); }

private:
    std::shared_ptr<cCircle> Self();

    PointSlot center_;
    figure::AttachedPoints attached_;
    int32_t dragMode_ = kDragNone;
    bool updating_ = false;
    int32_t handleX_ = 0, handleY_ = 0;
};

}  // namespace figure
