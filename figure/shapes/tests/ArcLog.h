// The line and circle drawing log, also logging arcs and pies with their radial points.
#pragma once

#include "figure/shapes/tests/LineCircleFixture.h"

namespace figure::testing {

class ArcLog : public DrawLog {
protected:
    void OnArcFamily(int kind, const plat::Rect& box, plat::Point start, plat::Point end) override {
        Log(kind == 2 ? "pie" : "arc", {{box.left, box.top}, {box.right, box.bottom}, start, end});
    }
};

}  // namespace figure::testing
