// An arc, or a pie slice when filled, about a centre point, swept counter-clockwise as the
// person sees it from its start point to its end point. The two ends belong to the arc and stay
// on its circle; attached points may sit anywhere on the whole circle, not only the drawn part.
// Its resize handle sits on the circle opposite the chord.
#pragma once

#include "figure/shapes/FigureShape.h"
#include "figure/shapes/PointLinks.h"
#include "figure/shapes/cPoint.h"

namespace figure {

class cArc : public FigureShape {
public:
    // Left, Top: the centre; Radius in pixels. Width, Height and Layer only travel with the shape.
    cArc() = default;

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Layer = 2;

    enum DragMode : int32_t { kDragNone = 0, kDragResize = 1, kDragMove = 2 };
    static constexpr int32_t kMinRadius = 10;

    std::string_view ClassName() const override { return "cArc"; }

    void Create(const std::shared_ptr<cPoint>& CenterPnt, const std::shared_ptr<cPoint>& StartPnt,
                const std::shared_ptr<cPoint>& EndPnt, int32_t CircleRadius, std::string_view Name);
    void Redraw() override;
    void MoveRelative(int32_t DiffX, int32_t DiffY) override;
    void Update(FigureShape* Sender) override;
    // Projects onto the circle; the point's PositionX/PositionY become the cosine and sine of its
    // direction from the centre.
    void ConstrainPoint(int32_t& PosX, int32_t& PosY, const std::shared_ptr<cPoint>& Point) override;
    void AddPoint(const std::shared_ptr<cPoint>& Point) override;
    // The clockwise direction along the circle on the screen.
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
    std::shared_ptr<cPoint> StartPoint() const { return start_.lock(); }
    std::shared_ptr<cPoint> EndPoint() const { return end_.lock(); }
    std::vector<std::shared_ptr<cPoint>> DefiningPoints() const override;
    // The two ends and the points attached anywhere on the circle.
    std::vector<std::shared_ptr<cPoint>> AttachedPoints() const override;
    int32_t DragMode() const { return dragMode_; }
    int32_t HandleX() const { return handleX_; }
    int32_t HandleY() const { return handleY_; }

private:
    std::shared_ptr<cArc> Self();
    void PlaceHandle();
    void Place(const std::shared_ptr<cPoint>& Point);

    PointSlot center_;
    PointSlot start_;
    PointSlot end_;
    figure::AttachedPoints attached_;
    int32_t dragMode_ = kDragNone;
    bool updating_ = false;
    int32_t handleX_ = 0, handleY_ = 0;
};

}  // namespace figure
