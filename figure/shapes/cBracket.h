// A curly brace between two loose positions, bulging to one side with its tip in the middle.
// Its ends are coordinates, not figure points, so it takes part in no dependency.
#pragma once

#include "figure/shapes/FigureShape.h"

#include <array>

namespace figure {

class cBracket : public FigureShape {
public:
    cBracket() {
        Style = 1;
        Radius = 20;
    }

    std::string_view ClassName() const override { return "cBracket"; }

    void Create(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, std::string_view Name);
    void Redraw() override;
    // Moves what the last HotOrNot found: the whole brace, its start or its other end.
    void MoveRelative(int32_t DiffX, int32_t DiffY) override;
    // Rebuilds the curve from the ends and the depth (Radius).
    void Update(FigureShape* Sender) override;
    void Delete() override;
    // Only the tip and end handles are hit, the curve itself is not.
    bool HotOrNot(int32_t PosX, int32_t PosY) override;
    bool CheckDrop(int32_t, int32_t, const std::shared_ptr<cPoint>&) override { return false; }
    void MouseOver() override;
    void Edit() override {}
    void Save(storage::cBinaryFile& BinFile) override;
    bool Load(storage::cBinaryFile& BinFile) override;

    // Two cubic Bezier segments sharing the tip, as the last Update built them.
    const std::array<plat::Point, 7>& Curve() const { return curve_; }
    plat::Point Tip() const { return tip_; }
    float NormalX() const { return nx_; }
    float NormalY() const { return ny_; }
    // 1 whole brace, 2 start end, 3 other end.
    int DragMode() const { return mode_; }

private:
    int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    plat::Point tip_{0, 0};
    plat::Point mid_{0, 0};
    float nx_ = 0, ny_ = 0;
    std::array<plat::Point, 7> curve_{};
    int mode_ = 1;
};

}  // namespace figure
