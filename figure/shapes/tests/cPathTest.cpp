/*
 * Tests cPath, a shape built from a list of path elements (moves, lines, curve points and draw
 * elements) plus anchors where points can attach. A path is first built in unit coordinates.
 * Normalize then scales it so its farthest element lies at distance 1 from a centre, and Create
 * places it at a pixel reference point with a pixel size. The tests drive it through handle hits
 * (HotOrNot) followed by MoveRelative drags, attach points with CheckDrop then AddPoint, draw it,
 * and save and load its binary record, including hand-written records that Load must refuse
 * without changing the shape.
 */
#include "figure/shapes/cPath.h"

#include "figure/shapes/tests/LineCircleFixture.h"
#include "figure/shapes/tests/LinkInvariant.h"
#include "storage/cBinaryFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace figure {
namespace {

using testing::DrawLog;
using testing::FakeFigurePage;

// A square of side 2 about the origin with anchors at two corners and a draw element.
std::shared_ptr<cPath> MakeSquare(FakeFigurePage& page, int32_t x = 200, int32_t y = 200, int32_t size = 60) {
    // The path is held by the fake page, which is where the Delete test later checks for "Path5".
    auto p = page.Add(std::make_shared<cPath>());
    p->AddMoveTo(-1, -1);
    p->AddLineTo(1, -1);
    p->AddLineTo(1, 1);
    p->AddLineTo(-1, 1);
    p->AddLineTo(-1, -1);
    p->AddDrawPath(1, 1);
    p->AddAnchor(1, -1);
    p->AddAnchor(-1, 1);
    // Normalising about (0, 0) scales the corners, at distance sqrt 2, down to distance 1, so each
    // corner sits at about ±0.7071 before Create multiplies by the size.
    p->Normalize(0, 0);
    p->Create(x, y, size, "Path5", false);
    return p;
}

TEST(Path, EllipseCountsItsControlPointsWhenNormalised) {
    cPath p;
    p.AddEllipse(-1, -1, 1, 1);
    // With one draw element added, this count becomes the 14 seen in the stored-ellipse test
    // below.
    ASSERT_EQ(p.Elements().size(), 13u);
    // The farthest element is a control point at (1, 0.5523), not a point on the curve, so the
    // extent before normalising is sqrt(1 + 0.5523²) ≈ 1.1424.
    EXPECT_NEAR(p.Extent(), std::sqrt(1 + 0.5522847498 * 0.5522847498), 1e-9);
    EXPECT_NEAR(p.Extent(), 1.1424, 1e-4);
    EXPECT_TRUE(p.Normalize(0, 0));
    // Normalize divides by that extent, so the control point lands at 1 and the curve's radius at
    // 1 / 1.1424 ≈ 0.8753.
    EXPECT_NEAR(p.Extent(), 1, 1e-12);
    // The curve itself now has a radius of about 0.875.
    EXPECT_NEAR(std::hypot(p.Elements()[0].X, p.Elements()[0].Y), 0.8753, 1e-4);
    // Nothing to normalise: no path points, or all on the centre.
    cPath none;
    // An empty path has no extent, so Normalize returns false.
    EXPECT_FALSE(none.Normalize(0, 0));
    none.AddMoveTo(3, 3);
    none.AddLineTo(3, 3);
    // Both points coincide with the centre (3, 3), so the extent is zero and Normalize again
    // returns false.
    EXPECT_FALSE(none.Normalize(3, 3));
}

TEST(Path, HandlesAndPixelsFollowSizeTurnAndMirror) {
    FakeFigurePage page;
    const auto p = MakeSquare(page);
    // Corners at +-0.7071 of 60 pixels, the box 14 pixels further out.
    EXPECT_EQ(p->Elements()[0].px, -42);
    // The resize handle lies level with the reference point at 200 + 42 + 14 = 256, and the rotate
    // handle straight above it at 200 - 56 = 144.
    EXPECT_EQ(p->ResizeHandle(), (plat::Point{200 + 42 + 14, 200}));
    EXPECT_EQ(p->RotateHandle(), (plat::Point{200, 200 - 42 - 14}));
    EXPECT_EQ(p->MoveHandle(), (plat::Point{210, 210}));
    struct Case {
        int32_t x, y, mode;
    };
    // Handles catch the pointer within 7 pixels on each axis: (263, 193) is 7 off the resize
    // handle both ways and hits, (264, 200) is 8 off and misses, and the reference point itself is
    // no handle.
    const Case cases[] = {{256 + 7, 200 - 7, cPath::kDragResize}, {200, 144, cPath::kDragRotate},
                          {210, 210, cPath::kDragMove}, {256 + 8, 200, cPath::kDragNone}, {200, 200, cPath::kDragNone}};
    for (const Case& c : cases) {
        // HotOrNot reports a hit and leaves the chosen mode in DragMode, which is kDragNone after
        // a miss.
        EXPECT_EQ(p->HotOrNot(c.x, c.y), c.mode != cPath::kDragNone) << c.x << "," << c.y;
        EXPECT_EQ(p->DragMode(), c.mode);
    }
    // Mirrored left to right about the reference point: the anchor at the top right goes to
    // the top left.
    p->FlipShape(-1, 1);
    EXPECT_EQ(p->Left, 200);
    EXPECT_EQ(p->Anchors()[0].px, -42);
    EXPECT_EQ(p->Anchors()[0].py, -42);
}

TEST(Path, RotateHandleTurnsTheShapeOnceToThePointer) {
    FakeFigurePage page;
    const auto p = MakeSquare(page);
    // The pointer starts on the rotate handle, 56 pixels straight above the reference point.
    ASSERT_TRUE(p->HotOrNot(200, 144));
    // Dragged round to the right of the reference point in many small moves.
    int32_t x = 200, y = 144;
    // 56 one-pixel diagonal steps carry the pointer from (200, 144) to (256, 200), a quarter turn,
    // so the rotation must come out exact even though each step turns it by only a small angle.
    for (int i = 1; i <= 56; ++i) {
        const int32_t nx = 200 + i, ny = 144 + i;
        p->MoveRelative(nx - x, ny - y);
        x = nx;
        y = ny;
    }
    // After the loop x and y are already 256 and 200, so this is a zero move.
    p->MoveRelative(256 - x, 200 - y);
    // The rotation goes from the default (1, 0) to (0, 1), and the handle ends under the pointer
    // at the same 56-pixel distance.
    EXPECT_EQ(p->RotationX, 0);
    EXPECT_EQ(p->RotationY, 1);
    EXPECT_EQ(p->RotateHandle(), (plat::Point{256, 200}));
    // Moves that come back leave it where the pointer is, not a little further each time.
    for (int i = 0; i < 20; ++i) {
        p->MoveRelative(0, 3);
        p->MoveRelative(0, -3);
    }
    EXPECT_EQ(p->RotationX, 0);
    EXPECT_EQ(p->RotationY, 1);
}

TEST(Path, ResizeShrinksBothSizesByWholePixelsNeverBelowTen) {
    FakeFigurePage page;
    const auto p = MakeSquare(page);
    // The pointer takes the resize handle at (256, 200).
    ASSERT_TRUE(p->HotOrNot(256, 200));
    p->MoveRelative(-10, 0);  // 10 pixels nearer the reference point
    // Both sizes drop by exactly the 10 pixels moved: 60 - 10 = 50.
    EXPECT_EQ(p->SizeX, 50);
    EXPECT_EQ(p->SizeY, 50);
    // 50 - 45 = 5 would fall under the minimum, so both sizes stop at kMinSize.
    p->MoveRelative(-45, 0);  // 4 pixels from the reference point
    EXPECT_EQ(p->SizeX, cPath::kMinSize);
    EXPECT_EQ(p->SizeY, cPath::kMinSize);
}

TEST(Path, PointsAttachAtAnchorsWithinFourPixels) {
    FakeFigurePage page;
    const auto p = MakeSquare(page);  // anchor 0 at (242, 158)
    const auto near = page.NewPoint(0, 0), far = page.NewPoint(0, 0);
    struct Case {
        int32_t x, y;
        bool drop;
    };
    // A drop attaches only when it is less than 5 pixels from the anchor: 4 across, or 3 and 3
    // (about 4.24 away), attaches, while 5 across, or 4 and 3 (exactly 5 away), does not.
    const Case cases[] = {{246, 158, true}, {242, 154, true}, {245, 161, true}, {247, 158, false}, {246, 161, false}};
    for (const Case& c : cases) EXPECT_EQ(p->CheckDrop(c.x, c.y, near), c.drop) << c.x << "," << c.y;
    ASSERT_TRUE(p->CheckDrop(246, 158, near));
    // AddPoint snaps the point onto the anchor and makes the path its constraint; no tangent shape
    // is set.
    p->AddPoint(near);
    EXPECT_EQ(near->Left, 242);
    EXPECT_EQ(near->Top, 158);
    EXPECT_EQ(near->ConstraintObject.lock(), p);
    EXPECT_TRUE(near->TangentObject.expired());
    // A held anchor takes no second point.
    EXPECT_FALSE(p->CheckDrop(242, 158, far));
    testing::ExpectLinksKept(page.objects);
    // The point follows its anchor; dragged, it stays on it.
    ASSERT_TRUE(p->HotOrNot(210, 210));
    // Dragging by the move handle shifts the whole shape 10 pixels right, and the anchored point
    // moves with it to 252.
    p->MoveRelative(10, 0);
    EXPECT_EQ(near->Left, 252);
    // Dragged by itself, the point is held on its anchor, so its 30-pixel move has no effect.
    near->MoveRelative(30, 30);
    EXPECT_EQ(near->Left, 252);
    EXPECT_EQ(near->Top, 158);

    // Deleting the path also removes the point attached at its anchor from the page.
    p->Delete();
    EXPECT_FALSE(page.Holds(near->ObjName));
    EXPECT_FALSE(page.Holds("Path5"));
    testing::ExpectLinksKept(page.objects);
}

TEST(Path, DrawsEachDrawElementAndAnOpenPathAtTheEnd) {
    FakeFigurePage page;
    struct Case {
        double pen, fill;
        int32_t fillStyle;
        bool stroke, filled;
    };
    const Case cases[] = {{1, 1, 1, true, true}, {0, 1, 1, false, true}, {1, 0, 1, true, false},
                          {0, 1, 0, false, false}, {-1, -1, 1, false, false}};
    // The triangle has a single draw element, so each case expects at most one call: a pen of 0 or
    // below gives no stroke, and a fill of 0 or below, or FillStyle 0, gives no fill.
    for (const Case& c : cases) {
        cPath p;
        p.AddMoveTo(0, -1);
        p.AddLineTo(1, 1);
        p.AddLineTo(-1, 1);
        p.AddDrawPath(c.pen, c.fill);
        p.FillStyle = c.fillStyle;
        p.Normalize(0, 0);
        p.Create(100, 100, 40, "Path1", false);
        struct PathLog : DrawLog {
            std::vector<std::string> calls;
            void OnStrokePath(const QPainterPath&) override { calls.push_back("stroke"); }
            void OnFillPath(const QPainterPath&) override { calls.push_back("fill"); }
            void OnStrokeAndFillPath(const QPainterPath&) override { calls.push_back("strokeandfill"); }
        } log;
        p.Redraw();
        // Stroke and fill together give one combined call, not a stroke followed by a fill.
        const std::string expected = c.stroke && c.filled ? "strokeandfill" : c.stroke ? "stroke" : c.filled ? "fill" : "";
        EXPECT_EQ(log.calls, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
            << c.pen << " " << c.fill << " " << c.fillStyle;
    }
}

TEST(Path, RecordRoundTripsAndKeepsItsAnchoredPoints) {
    FakeFigurePage page;
    const auto p = MakeSquare(page);
    p->ShapeName = "Square";
    p->FillStyle = 3;
    p->RotationX = 0.6;
    p->RotationY = 0.8;
    // Update applies the new rotation before anchor 1's pixel position is read for the drop.
    p->Update(nullptr);
    const auto pinned = page.NewPoint(0, 0);
    ASSERT_TRUE(p->CheckDrop(p->Left + p->Anchors()[1].px, p->Top + p->Anchors()[1].py, pinned));
    p->AddPoint(pinned);
    storage::cBinaryFile file;
    p->Save(file);
    file.Reset();
    cPath r;
    // Anchor 1's point comes back as the same page point, pinned; anchor 0, which held none, stays
    // empty.
    ASSERT_TRUE(r.Load(file)) << r.LoadRefusal();
    EXPECT_EQ(r.ShapeName, "Square");
    EXPECT_EQ(r.Anchors()[1].point.lock(), pinned);
    EXPECT_TRUE(r.Anchors()[0].point.expired());
    EXPECT_DOUBLE_EQ(r.SizeX, 60);
    storage::cBinaryFile again;
    r.Save(again);
    // Saving the loaded path again must give exactly the same bytes.
    EXPECT_EQ(again.SaveToString(), file.SaveToString());
}

// Writes one record by hand: the opening fields, sizes, the elements (command, two or four
// floats) and no anchors.
std::string Record(const std::vector<std::pair<int, std::vector<float>>>& elements, int32_t sizeX = 0,
                   int32_t sizeY = 0, float rx = 0, float ry = 0) {
    storage::cBinaryFile f;
    f.PutString("Path1", 1);
    // Both positions are 26 × 100, which the scale-26 page reads back as 100 pixels.
    f.PutInt(26 * 100, 4);
    f.PutInt(26 * 100, 4);
    f.PutInt(0, 1);
    f.PutInt(255, 1);
    f.PutInt(0, 1);
    f.PutInt(1, 2);
    f.PutInt(0, 4);
    f.PutInt(1, 1);
    f.PutInt(0xFF, 4);
    // With the sizes left at zero, the stored-ellipse test loads sizes of 40.
    f.PutInt(sizeX, 4);
    f.PutString("", 1);
    f.PutInt(static_cast<int32_t>(elements.size()), 2);
    for (const auto& [command, values] : elements) {
        f.PutInt(command, 2);
        for (float v : values) f.PutFloat(v);
        // Two-value elements get 8 more reserved bytes than four-value ones. When a float takes
        // four bytes, this pads both to the same length: 4 × 4 + 8 = 2 × 4 + 16 = 24.
        f.ReserveBytes(values.size() == 4 ? 8 : 16);
    }
    // Anchor count: zero.
    f.PutInt(0, 2);
    f.PutInt(sizeY, 4);
    f.PutFloat(rx);
    f.PutFloat(ry);
    f.ReserveBytes(8);
    return f.SaveToString();
}

TEST(Path, StoredEllipseLoadsWithTheDefaultsAndIsNormalisedAgain) {
    FakeFigurePage page;  // Scale 26
    storage::cBinaryFile in;
    // Command 4 with the box (-1, -1) to (1, 1) is expanded into the ellipse's 13 elements, and
    // command 10 adds the draw element, hence 14.
    in.LoadFromString(Record({{4, {-1, -1, 1, 1}}, {10, {1, 1}}}));
    cPath p;
    ASSERT_TRUE(p.Load(in)) << p.LoadRefusal();
    ASSERT_EQ(p.Elements().size(), 14u);
    EXPECT_EQ(p.Elements()[0].command, cPath::kMoveTo);
    // Load normalises the path again, so the extent is 1.
    EXPECT_NEAR(p.Extent(), 1, 1e-12);
    // The record's rotation floats are zero, and the loaded rotation is the default (1, 0).
    EXPECT_EQ(p.RotationX, 1);
    EXPECT_EQ(p.RotationY, 0);
    EXPECT_EQ(p.SizeX, 40);
    EXPECT_EQ(p.SizeY, 40);
    // 2600 / 26 = 100.
    EXPECT_EQ(p.Left, 100);
}

TEST(Path, RecordsOfNoShapeAreRefused) {
    FakeFigurePage page;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each record breaks its path: a curve segment left short, a curve interrupted by a line,
    // points all at the origin, no elements, and a command code Load does not accept.
    const Case cases[] = {
        {"cut Bezier segment", Record({{1, {0, 0}}, {3, {1, 1}}, {3, {1, 0}}})},
        {"Bezier segment cut by a line", Record({{1, {0, 0}}, {3, {1, 1}}, {2, {1, 0}}, {3, {1, 0}}})},
        {"no size", Record({{1, {0, 0}}, {2, {0, 0}}, {10, {1, 1}}})},
        {"no path", Record({})},
        {"unknown command", Record({{1, {0, 0}}, {7, {1, 1}}})},
    };
    for (const Case& c : cases) {
        storage::cBinaryFile in;
        in.LoadFromString(c.bytes);
        cPath p;
        p.ShapeName = "untouched";
        // Each refusal gives a reason in LoadRefusal and leaves ShapeName as it was.
        EXPECT_FALSE(p.Load(in)) << c.what;
        EXPECT_FALSE(p.LoadRefusal().empty()) << c.what;
        EXPECT_EQ(p.ShapeName, "untouched") << c.what;
    }
}

}  // namespace
}  // namespace figure
