// A cubic Bezier between two figure points. Its two control points are its own: they travel
// with the ends and can be dragged while the curve is selected; the middle handle moves the
// whole curve. End markers follow the curve's tangent. Nothing attaches to it.
#pragma once

#include "figure/shapes/FigureShape.h"
#include "figure/shapes/PointLinks.h"
#include "figure/shapes/cPoint.h"

#include <array>

namespace figure {

class cBezier : public FigureShape {
public:
    cBezier() = default;

    PointSlot StartPoint;
    PointSlot EndPoint;

    // What a drag following HotOrNot moves.
    enum DragMode : int32_t { kDragCurve = 1, kDragFirstControl = 2, kDragSecondControl = 3 };
    // How near a handle a click must be, in pixels (strictly).
    static constexpr double kHandleReach = 8;

    std::string_view ClassName() const override { return "cBezier"; }

    // Control points 20 pixels out and 10 in from each end.
    void Create(const std::shared_ptr<cPoint>& objStartPoint, const std::shared_ptr<cPoint>& objEndPoint,
                std::string_view Name);
    void Redraw() override;
    void MoveRelative(int32_t DiffX, int32_t DiffY) override;
    // A move of an end point carries its control point along.
    void Update(FigureShape* Sender) override;
    // At an end: from its control point through the end, away from the curve; elsewhere 0;
    // nothing where a control point lies on its end.
    std::optional<float> GetTangent(int32_t PosX, int32_t PosY) override;
    void ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) override;
    void Delete() override;
    // The mid handle always; the control handles only while they are drawn (selected).
    bool HotOrNot(int32_t PosX, int32_t PosY) override;
    void MouseOver() override;
    void Save(storage::cBinaryFile& BinFile) override;
    bool Load(storage::cBinaryFile& BinFile) override;
    std::vector<std::shared_ptr<cPoint>> DefiningPoints() const override;

    plat::Point FirstControl() const { return {c1x_, c1y_}; }
    plat::Point SecondControl() const { return {c2x_, c2y_}; }
    plat::Point MidHandle() const { return {mx_, my_}; }
    int32_t DragMode() const { return dragMode_; }
    // The point of the curve at t, rounded to whole pixels.
    plat::Point PointAt(double t) const;

private:
    int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    int32_t c1x_ = 0, c1y_ = 0, c2x_ = 0, c2y_ = 0;
    int32_t mx_ = 0, my_ = 0;
    std::array<plat::Point, 4> curve_{};
    int32_t dragMode_ = kDragCurve;
    bool drawnSelected_ = false;
};

}  // namespace figure
