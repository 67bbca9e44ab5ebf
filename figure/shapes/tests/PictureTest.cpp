// What the shapes record into the page's picture: the records a reader of the picture sees.
#include "platform/tests/EmfRecordReader.h"
#include "platform/EmfRecorder.h"
#include "figure/shapes/tests/LineCircleFixture.h"
#include "figure/shapes/cBezier.h"
#include "figure/shapes/cBracket.h"
#include "figure/shapes/cCircle.h"
#include "figure/shapes/cLabel.h"
#include "figure/shapes/cPath.h"

#include <gtest/gtest.h>

namespace figure {
namespace {

using testing::FakeFigurePage;

// Record types of the picture format.
constexpr uint32_t kEllipse = 42, kBeginPath = 59, kEndPath = 60, kStrokeAndFillPath = 63, kCreateFont = 82,
                   kPolyBezier16 = 85, kBitBlt = 76, kStretchBlt = 77, kMoveToEx = 27, kPolyBezierTo16 = 88;

// The shapes' picture, recorded as the page records it: no screen handles.
class Recording {
public:
    // Saves DrawingDC and ScreenDrawing and installs the recorder with ScreenDrawing off; the
    // destructor restores both.
    Recording() : previousDc_(DrawingDC), previousScreen_(ScreenDrawing) {
        DrawingDC = &recorder_;
        ScreenDrawing = false;
    }
    ~Recording() {
        DrawingDC = previousDc_;
        ScreenDrawing = previousScreen_;
    }
    std::vector<plat::test::EmfRecord> Finish() {
        // DrawingDC is restored before finishing, so drawing after this call no longer reaches the
        // finished recorder; ScreenDrawing stays off until the destructor.
        DrawingDC = previousDc_;
        return plat::test::Records(recorder_.Finish());
    }

private:
    plat::EmfRecorder recorder_;
    plat::DeviceContext* previousDc_;
    bool previousScreen_;
};

// Keeps only the record types, in order, so whole sequences can be compared.
std::vector<uint32_t> Types(const std::vector<plat::test::EmfRecord>& records) {
    std::vector<uint32_t> out;
    for (const auto& r : records) out.push_back(r.type);
    return out;
}

TEST(Picture, CircleIsOneEllipseOneWiderAndHigher) {
    FakeFigurePage page;
    const auto centre = page.NewPoint(100, 80);
    const auto circle = page.Add(std::make_shared<cCircle>());
    circle->Create(centre, 30, "Circle2");
    Recording rec;
    circle->Redraw();
    const auto ellipses = plat::test::OfType(rec.Finish(), kEllipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // The ellipse's bounds start at offset 8: left 100 - 30 = 70, top 80 - 30 = 50, right 100 + 30
    // + 1 = 131, bottom 80 + 30 + 1 = 111.
    EXPECT_EQ(ellipses[0].Int32(8), 70);
    EXPECT_EQ(ellipses[0].Int32(12), 50);
    EXPECT_EQ(ellipses[0].Int32(16), 131);
    EXPECT_EQ(ellipses[0].Int32(20), 111);
}

TEST(Picture, BraceIsOneSevenPointBezier) {
    FakeFigurePage page;
    cBracket brace;
    brace.Create(100, 100, 100, 140, "Brace1");
    Recording rec;
    brace.Redraw();
    const auto curves = plat::test::OfType(rec.Finish(), kPolyBezier16);
    ASSERT_EQ(curves.size(), 1u);
    // Offset 24 holds the point count; the points start at 28, four bytes each, x in the low 16
    // bits and y in the high.
    ASSERT_EQ(curves[0].U32(24), 7u);
    // The tip, fourth of the seven points, to the left of the downward chord.
    EXPECT_EQ(static_cast<int16_t>(curves[0].U32(28 + 3 * 4) & 0xFFFF), 80);
    // The chord runs from (100,100) to (100,140); the tip sits at its middle height, 120, and 20
    // to its left, at x 80.
    EXPECT_EQ(static_cast<int16_t>(curves[0].U32(28 + 3 * 4) >> 16), 120);
}

TEST(Picture, UpwardLabelUsesAFontTurnedBy900Tenths) {
    FakeFigurePage page;
    // Recording starts before Create, so any font recorded while creating comes earlier; the last
    // font recorded is the one checked.
    Recording rec;
    cLabel label;
    label.Rotation = 90;
    label.Create(20, 30, "Side a", "Label4");
    label.Redraw();
    const auto fonts = plat::test::OfType(rec.Finish(), kCreateFont);
    ASSERT_FALSE(fonts.empty());
    // The logical font follows the handle index: height, width, escapement, orientation.
    EXPECT_EQ(fonts.back().Int32(12), -16);
    EXPECT_EQ(fonts.back().Int32(20), 900);
    EXPECT_EQ(fonts.back().Int32(24), 900);
}

TEST(Picture, FilledLibraryShapeIsOnePathStrokedAndFilled) {
    FakeFigurePage page;
    cPath p;
    p.AddMoveTo(0, -1);
    p.AddBezierTo(1, -1, 1, 1, 0, 1);
    p.AddLineTo(-1, 0);
    p.AddDrawPath(1, 1);
    p.FillStyle = 1;
    p.FillColor = 0x00FFFF;
    p.AddAnchor(0, 1);
    p.Normalize(0, 0);
    p.Create(100, 100, 50, "Path1", false);
    p.IsSelected = false;
    Recording rec;
    p.Redraw();
    std::vector<uint32_t> path;
    // LineTo records are not in the filter, so the lineto element does not show; blit records are,
    // so any handle blitted into the picture breaks the comparison.
    for (uint32_t t : Types(rec.Finish()))
        if (t == kBeginPath || t == kMoveToEx || t == kPolyBezierTo16 || t == kEndPath || t == kStrokeAndFillPath ||
            t == kBitBlt || t == kStretchBlt)
            path.push_back(t);
    // No anchor or move handle in the picture.
    EXPECT_EQ(path, (std::vector<uint32_t>{kBeginPath, kMoveToEx, kPolyBezierTo16, kEndPath, kStrokeAndFillPath}));
}

TEST(Picture, CurveLeavesItsMidHandleOffThePicture) {
    FakeFigurePage page;
    const auto a = page.NewPoint(10, 10), b = page.NewPoint(10, 80);
    const auto curve = page.Add(std::make_shared<cBezier>());
    curve->Create(a, b, "Bezier3");
    Recording rec;
    curve->Redraw();
    const auto records = rec.Finish();
    EXPECT_EQ(plat::test::OfType(records, kPolyBezier16).size(), 1u);
    // The curve itself is the only record checked for; any blit of either kind would be a handle
    // in the picture.
    EXPECT_TRUE(plat::test::OfType(records, kBitBlt).empty());
    EXPECT_TRUE(plat::test::OfType(records, kStretchBlt).empty());
}

}  // namespace
}  // namespace figure
