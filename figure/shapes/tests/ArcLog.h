// The line and circle drawing log, also logging arcs and pies with their radial points.
#pragma once

#include "figure/shapes/tests/LineCircleFixture.h"

namespace figure::testing {

class ArcLog : public DrawLog {
public:
    ArcLog() : DrawLog({"moveto", "lineto", "ellipse", "blit", "arc", "pie"}) {}
};

}  // namespace figure::testing
