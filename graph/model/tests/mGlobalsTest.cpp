#include "graph/model/mGlobals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace graph {
namespace {

struct ScaleCase {
    double given;
    int32_t scale;  // after the call, starting from 25
};

const ScaleCase kScales[] = {
    {26.0, 26}, {26.5, 26}, {27.5, 28}, {0.51, 1}, {1000.4, 1000},
    // Ignored: rounds to 0 or below, too large, not finite.
    {0.5, 25}, {0.49, 25}, {0.0, 25}, {-3.0, 25}, {1000.6, 25}, {1e12, 25},
    {std::nan(""), 25}, {INFINITY, 25},
};

TEST(GraphGlobals, HostScaleIsRoundedAndNeverZero) {
    EXPECT_EQ(Scale, kDefaultScale);
    EXPECT_EQ(kDefaultScale, 25);
    for (const auto& c : kScales) {
        Scale = kDefaultScale;
        EXPECT_EQ(ApplyHostScale(c.given), c.scale != 25 || c.given == 25) << c.given;
        EXPECT_EQ(Scale, c.scale) << c.given;
    }
    Scale = kDefaultScale;
}

}  // namespace
}  // namespace graph
