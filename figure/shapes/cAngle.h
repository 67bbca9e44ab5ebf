// An angle mark drawn at a vertex between two other points (arc with ticks, several arcs, or a
// right-angle square). It owns no geometry: it reads its three points at every redraw, always
// marks the angle of at most a half turn, and is never dragged on its own.
#pragma once

#include "figure/shapes/FigureShape.h"
#include "figure/shapes/PointLinks.h"
#include "figure/shapes/cPoint.h"

namespace figure {

class cAngle : public FigureShape {
public:
    // Radius: radius of the mark in pixels; Style: 0 automatic, 1 arc with ticks, 2 concentric
    // arcs, 3 right-angle square.
    cAngle() = default;

    enum MarkStyle : int32_t { kAutomatic = 0, kTicks = 1, kArcs = 2, kSquare = 3 };

    PointSlot PointA;  // on the first ray
    PointSlot PointB;  // the vertex
    PointSlot PointC;  // on the second ray
    int32_t AngleNumber = 1;       // how many ticks or arcs
    int32_t Spacing = 0;           // pixels between concentric arcs, width of the ticks

    std::string_view ClassName() const override { return "cAngle"; }

    void Create(const std::shared_ptr<cPoint>& PntA, const std::shared_ptr<cPoint>& PntB,
                const std::shared_ptr<cPoint>& PntC, std::string_view Name);
    void Redraw() override;
    void Update(FigureShape* Sender) override;
    void MoveRelative(int32_t /*DiffX*/, int32_t /*DiffY*/) override {}
    bool HotOrNot(int32_t PosX, int32_t PosY) override;
    bool CheckDrop(int32_t /*PosX*/, int32_t /*PosY*/, const std::shared_ptr<cPoint>& /*Point*/) override {
        return false;
    }
    void ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) override;
    void Delete() override;
    void MouseOver() override;
    void Edit() override {}
    void Save(storage::cBinaryFile& BinFile) override;
    bool Load(storage::cBinaryFile& BinFile) override;

    // Size of the marked angle in radians, and the start and end directions about the vertex
    // (y pointing up), as the last Update found them.
    float Theta() const { return theta_; }
    float StartAngle() const { return start_; }
    float EndAngle() const { return end_; }
    // The style Redraw uses: automatic resolved to ticks or the square.
    int32_t EffectiveStyle() const;
    std::vector<std::shared_ptr<cPoint>> DefiningPoints() const override;

private:
    float theta_ = 0;
    float start_ = 0;
    float end_ = 0;
    std::weak_ptr<cPoint> startRadial_;
    std::weak_ptr<cPoint> endRadial_;
};

}  // namespace figure
