/*
 * Checks that cArrow paints its head as one filled polygon whose corners turn with the direction
 * given to SetVector. A zero, NaN or infinite direction paints nothing, and so do corners past the
 * 32-bit range, while Left and Top still take the anchor. On a real raster the head is filled in
 * the arrow's colour, and the notch and the space past the tip stay blank.
 */
#include "graph/model/cArrow.h"

#include "graph/model/tests/DrawLogDC.h"
#include "platform/PainterDC.h"
#include "graph/model/mGlobals.h"
#include "platform/tests/ScopedValue.h"

#include <gtest/gtest.h>

#include <QColor>

#include <limits>
#include <vector>

namespace graph {
namespace {

using testing::DrawLogDC;

TEST(Arrow, CornersTurnWithTheDirection) {
    struct Case {
        double dX, dY;
        std::vector<plat::Point> vertices;
    };
    // With direction (1, 0), anchor (100, 50) and size 8, the tip lies 8 to the right at (108,
    // 50). The barbs lie 8 back and 8 out at (92, 42) and (92, 58), the notch sits on the anchor,
    // and the first corner is repeated to close the outline.
    const Case kCases[] = {
        {1, 0, {{92, 42}, {108, 50}, {92, 58}, {100, 50}, {92, 42}}},
        // Pointing up the screen: the tip 8 pixels above the anchor.
        {0, -1, {{92, 58}, {100, 42}, {108, 58}, {100, 50}, {92, 58}}},
        // The length of the vector does not matter.
        {-5, 0, {{108, 58}, {92, 50}, {108, 42}, {100, 50}, {108, 58}}},
        {0, 3, {{108, 42}, {100, 58}, {92, 42}, {100, 50}, {108, 42}}},
    };
    for (const auto& c : kCases) {
        DrawLogDC dc;
        cArrow arrow;
        arrow.Color = plat::Rgb(0, 128, 0);
        arrow.SetVector(c.dX, c.dY);
        arrow.Draw(100, 50, 8);
        EXPECT_EQ(arrow.Left, 100);
        EXPECT_EQ(arrow.Top, 50);
        ASSERT_EQ(dc.Polygons().size(), 1u) << c.dX << "," << c.dY;
        EXPECT_EQ(dc.Polygons()[0].points, c.vertices) << c.dX << "," << c.dY;
        EXPECT_EQ(dc.Polygons()[0].brush.style, plat::kBsSolid);
        EXPECT_EQ(dc.Polygons()[0].brush.color, plat::Rgb(0, 128, 0));
        EXPECT_EQ(dc.Polygons()[0].pen.color, plat::Rgb(0, 128, 0));
    }
}

TEST(Arrow, WithoutADirectionNothingIsDrawn) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    const double kVectors[][2] = {{0, 0}, {kNaN, 1}, {kInf, 1}};
    for (const auto& v : kVectors) {
        DrawLogDC dc;
        cArrow arrow;
        arrow.SetVector(v[0], v[1]);
        arrow.Draw(10, 20, 8);
        EXPECT_TRUE(dc.Polygons().empty());
        EXPECT_EQ(arrow.Left, 10);
        EXPECT_EQ(arrow.Top, 20);
    }
    // Corners beyond 32 bits have no shape to draw either.
    DrawLogDC dc;
    cArrow arrow;
    arrow.SetVector(1, 0);
    // The tip lands 8 pixels right of the anchor, which is 6 past the largest int32_t.
    arrow.Draw(std::numeric_limits<int32_t>::max() - 2, 0, 8);
    EXPECT_TRUE(dc.Polygons().empty());
}

TEST(Arrow, HeadIsFilledWithItsColour) {
    plat::RasterDC dc(200, 100, false);
    const plat::test::ScopedValue<plat::DeviceContext*> drawing(DrawDC, &dc);
    cArrow arrow;
    arrow.Color = plat::Rgb(255, 0, 0);
    arrow.SetVector(1, 0);
    arrow.Draw(100, 50, 8);
    // On row 50 the head spans x 100..108, and the barbs reach back to x 92 above and below it. So
    // column 97 is filled at row 46 but empty at row 50.
    const QImage& image = dc.Image();
    EXPECT_EQ(QColor(image.pixel(104, 50)), QColor(Qt::red));  // between notch and tip
    EXPECT_EQ(QColor(image.pixel(97, 46)), QColor(Qt::red));   // in the upper barb
    EXPECT_EQ(QColor(image.pixel(97, 50)), QColor(Qt::white)); // the notch behind the anchor
    EXPECT_EQ(QColor(image.pixel(112, 50)), QColor(Qt::white)); // beyond the tip
}

}  // namespace
}  // namespace graph
