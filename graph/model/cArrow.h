// A filled arrow head: a dart with a notch, drawn at a point along a direction. The grid puts
// one at each end of its axes.
#pragma once

#include "platform/GdiTypes.h"

#include <cstdint>

namespace graph {

class cArrow {
public:
    // The anchor of the last Draw.
    int32_t Left = 0;
    int32_t Top = 0;
    plat::ColorRef Color = 0;
    int32_t ArrowSize = 8;

    // The direction, made unit length. A zero or undefined vector gives no direction.
    void SetVector(double dX, double dY);
    // The tip lies Size pixels beyond the anchor, the barbs Size pixels behind it and to
    // either side, the notch at the anchor. Without a direction nothing is drawn.
    void Draw(int32_t PosX, int32_t PosY, int32_t Size);

private:
    double dX_ = 0;
    double dY_ = 0;
};

}  // namespace graph
