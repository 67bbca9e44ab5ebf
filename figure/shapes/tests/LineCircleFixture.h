// The shapes' page and a drawing log, for the line and circle tests and their kin.
#pragma once

#include "figure/shapes/tests/FakeFigurePage.h"
#include "platform/tests/RecordingDC.h"
#include "platform/tests/ScopedValue.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace figure::testing {

// Moves, lines, ellipses and blits with the pen and brush in effect, installed as DrawingDC while
// it lives; a test's own hook adds other calls with Log.
class DrawLog : public plat::test::RecordingDC {
public:
    DrawLog() : RecordingDC({"moveto", "lineto", "ellipse", "blit"}) {}
    explicit DrawLog(std::set<std::string> kinds) : RecordingDC(std::move(kinds)) {}

private:
    plat::test::ScopedValue<plat::DeviceContext*> installed_{DrawingDC, this};
};

}  // namespace figure::testing
