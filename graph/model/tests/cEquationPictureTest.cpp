// A curve drawn as a picture: recorded into a metafile (as a page copied to the clipboard
// is) and played back into an image, and drawn straight into an image. Where the curve lifts
// its pen (at the asymptotes of tan x) nothing may join its branches.
#include "graph/model/cEquation.h"

#include "platform/EmfPlayer.h"
#include "platform/EmfRecorder.h"
#include "platform/PainterDC.h"
#include "graph/model/mGlobals.h"
#include "platform/tests/ScopedValue.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>

namespace graph {
namespace {

constexpr int kSide = 400;  // the default space, -5..5 at 40 pixels a unit

class EquationPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        GraphSpace = cSpace();
        GraphSpace.SetOffset(0, 0);
    }
    void TearDown() override {
        GraphSpace = cSpace();
        DrawDC = nullptr;
    }

    static void DrawTan(plat::DeviceContext& dc) {
        const plat::test::ScopedValue<plat::DeviceContext*> drawing(DrawDC, &dc);
        cEquation e;
        e.PenColor = plat::Rgb(255, 0, 0);
        e.Expression.Submit("tan(x)");
        e.Draw();
    }
};

// Red pixels in the pixel columns around x (graph units), over the rows where |y| < 3: the
// curve itself is there only far from its asymptotes.
int RedNear(const QImage& image, double x) {
    const int column = static_cast<int>(std::lround(GraphSpace.XUnitToScreen(x)));
    const int top = GraphSpace.YUnitToScreen(3), bottom = GraphSpace.YUnitToScreen(-3);
    int red = 0;
    for (int c = column - 3; c <= column + 3; ++c) {
        if (c < 0 || c >= image.width()) continue;
        for (int r = top; r <= bottom; ++r) {
            const QRgb p = image.pixel(c, r);
            if (qRed(p) > 128 && qGreen(p) < 128 && qBlue(p) < 128) ++red;
        }
    }
    return red;
}

TEST_F(EquationPictureTest, TanHasNoLinesAcrossItsAsymptotes) {
    constexpr double kPi = 3.14159265358979323846;
    plat::RasterDC direct(kSide, kSide);
    DrawTan(direct);

    // 400 pixels in HIMETRIC, so that the picture plays back one to one.
    const int32_t frame = static_cast<int32_t>(std::lround(kSide * 2540.0 / 96));
    plat::EmfRecorder recorder(plat::Rect{0, 0, frame, frame});
    DrawTan(recorder);
    const plat::EmfImage picture = recorder.Finish();
    plat::RasterDC played(kSide, kSide);
    ASSERT_TRUE(plat::PlayEnhMetaFile(played, picture, plat::Rect{0, 0, kSide, kSide}));

    for (const QImage& image : {direct.Image().copy(), played.Image().copy()}) {
        // The curve is there: through the origin and near each multiple of pi.
        for (int k = -1; k <= 1; ++k) EXPECT_GT(RedNear(image, k * kPi), 20) << k;
        for (int k = -2; k <= 1; ++k) {
            const double asymptote = kPi / 2 + k * kPi;
            EXPECT_EQ(RedNear(image, asymptote), 0) << "asymptote at " << asymptote;
        }
    }
}

}  // namespace
}  // namespace graph
