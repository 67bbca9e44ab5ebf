// The device context's own bookkeeping: objects, saved states, coordinate spaces, clipping,
// paths and the order in which backends see calls.
#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace plat {
namespace {

// A backend that only notes what it is told, with the position it sees at that moment.
class NotingDC : public DeviceContext {
public:
    std::vector<std::string> calls;

protected:
    void OnLineTo(int32_t x, int32_t y) override {
        Point p = CurrentPosition();
        calls.push_back("line " + std::to_string(p.x) + "," + std::to_string(p.y) + "->" +
                        std::to_string(x) + "," + std::to_string(y) + (InPath() ? " (path)" : ""));
    }
    void OnSelectObject(GdiHandle, ObjectKind kind) override {
        calls.push_back("select " + std::to_string(static_cast<int>(kind)));
    }
    void OnRestoreDC(int which) override { calls.push_back("restore " + std::to_string(which)); }
    void OnStrokePath(const QPainterPath& p) override {
        calls.push_back("stroke " + std::to_string(p.elementCount()));
    }
};

// A fresh context holds the stock black pen and white brush. Each selection returns the previous
// object of the same kind, so selecting the brush returns the white brush, not the pen just
// selected.
TEST(DeviceContext, SelectObjectReturnsWhatItReplaces) {
    NotingDC dc;
    GdiHandle pen = CreatePen(kPsDash, 2, Rgb(255, 0, 0));
    GdiHandle brush = CreateSolidBrush(Rgb(0, 0, 255));
    EXPECT_EQ(dc.SelectObject(pen), GetStockObject(kBlackPen));
    EXPECT_EQ(dc.SelectObject(brush), GetStockObject(kWhiteBrush));
    EXPECT_EQ(dc.SelectObject(GetStockObject(kNullPen)), pen);
    // Handle 0 and an unknown handle select nothing and return 0; the next check shows the blue
    // brush is still current after both.
    EXPECT_EQ(dc.SelectObject(0), 0u);
    EXPECT_EQ(dc.SelectObject(0x12345678), 0u);  // unknown handle
    EXPECT_EQ(dc.Brush().color, Rgb(0, 0, 255));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(DeviceContext, DeletingASelectedObjectIsHarmless) {
    NotingDC dc;
    // Counted before the pen exists, so equality after DeleteObject shows the deleted pen is no
    // longer counted as live, though the context still has it selected.
    const size_t before = LiveObjectCount();
    GdiHandle pen = CreatePen(kPsSolid, 3, Rgb(1, 2, 3));
    dc.SelectObject(pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(LiveObjectCount(), before);
    // The context still draws with what it holds; the handle itself is gone.
    EXPECT_EQ(dc.Pen().width, 3);
    EXPECT_EQ(dc.Pen().color, Rgb(1, 2, 3));
    EXPECT_EQ(LookupObject(pen), nullptr);
    // A second delete of the same handle fails, and a stock object cannot be deleted at all.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(GetStockObject(kBlackPen)));  // stock objects stay
    EXPECT_NE(LookupObject(GetStockObject(kBlackPen)), nullptr);
}

TEST(DeviceContext, SaveAndRestoreLevels) {
    // Each case saves `saves` times, setting the text colour to the level number after each save,
    // then restores once. A positive restore n brings back the state saved by the n-th save and
    // leaves depth n - 1; a negative -k pops k levels; 0 is refused.
    struct Case {
        int saves;
        int restore;
        bool ok;
        ColorRef colourAfter;  // colour k is set after the k-th save; 0 before any
        int depthAfter;
    };
    // With three saves, save k stored colour k - 1. So -1 restores the third save's colour 2 at
    // depth 2, and 1 restores colour 0 at depth 0. A failed restore leaves colour 3 and depth 3
    // untouched.
    const Case cases[] = {
        {3, -1, true, 2, 2},  // pop one: the state saved third (colour 2)
        {3, -3, true, 0, 0},  // pop all
        {3, 1, true, 0, 0},   // back to what level 1 saved
        {3, 3, true, 2, 2},
        {3, -4, false, 3, 3},  // deeper than saved
        {3, 4, false, 3, 3},
        {3, 0, false, 3, 3},
        {0, -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        NotingDC dc;
        // Sets the starting colour explicitly, so the state saved by the first save has colour 0
        // whatever the default is.
        dc.SetTextColor(0);
        for (int i = 1; i <= c.saves; ++i) {
            // SaveDC returns the new depth, counting from 1.
            EXPECT_EQ(dc.SaveDC(), i);
            dc.SetTextColor(static_cast<ColorRef>(i));
        }
        // The streamed saves and restore values name the failing case in the output.
        EXPECT_EQ(dc.RestoreDC(c.restore), c.ok) << c.saves << " " << c.restore;
        EXPECT_EQ(dc.TextColor(), c.colourAfter) << c.saves << " " << c.restore;
        EXPECT_EQ(dc.SaveDepth(), c.depthAfter) << c.saves << " " << c.restore;
    }
}

// The saved state keeps the pen's attributes along with its handle, so after the pen is deleted
// the restore still brings back the handle and width 5.
TEST(DeviceContext, RestoreBringsBackObjectsEvenWhenDeleted) {
    NotingDC dc;
    GdiHandle pen = CreatePen(kPsSolid, 5, 0);
    dc.SelectObject(pen);
    dc.SaveDC();
    dc.SelectObject(GetStockObject(kNullPen));
    DeleteObject(pen);
    dc.RestoreDC(-1);
    EXPECT_EQ(dc.CurrentPenHandle(), pen);
    EXPECT_EQ(dc.Pen().width, 5);
}

TEST(DeviceContext, CoordinateSpaces) {
    // setUp is a plain function pointer, which the captureless lambdas below convert to. Each case
    // then maps one logical point through LogicalToDevice.
    struct Case {
        const char* name;
        void (*setUp)(DeviceContext&);
        QPointF logical;
        QPointF device;
    };
    const Case cases[] = {
        {"text mode is pixels", [](DeviceContext&) {}, {10, 20}, {10, 20}},
        {"origins shift", [](DeviceContext& dc) {
             // Device point = logical point - window origin + viewport origin: (10 - 5 + 100, 20 -
             // 5 + 0) = (105, 15).
             dc.SetWindowOrg(5, 5);
             dc.SetViewportOrg(100, 0);
         }, {10, 20}, {105, 15}},
        {"himetric: 2540 units are one inch, y up", [](DeviceContext& dc) { dc.SetMapMode(kMmHiMetric); },
         {2540, -2540}, {96, 96}},
        {"twips", [](DeviceContext& dc) { dc.SetMapMode(kMmTwips); }, {1440, 0}, {96, 0}},
        {"anisotropic", [](DeviceContext& dc) {
             // Each axis is scaled by viewport extent over window extent: 500 * 100 / 1000 = 50
             // and 500 * -50 / 1000 = -25, the negative extent flipping y.
             dc.SetMapMode(kMmAnisotropic);
             dc.SetWindowExt(1000, 1000);
             dc.SetViewportExt(100, -50);
         }, {500, 500}, {50, -25}},
        {"isotropic keeps units square", [](DeviceContext& dc) {
             // Both axes get the smaller of the two scales: 200/100 and 50/100 become 0.5 for
             // both, so (100, 100) maps to (50, 50).
             dc.SetMapMode(kMmIsotropic);
             dc.SetWindowExt(100, 100);
             dc.SetViewportExt(200, 50);
         }, {100, 100}, {50, 50}},
        {"world then page", [](DeviceContext& dc) {
             // The world transform is applied first: (5, 5) * 2 + (10, 0) = (20, 10). The viewport
             // origin then adds (1, 1), giving (21, 11).
             dc.SetWorldTransform(XForm{2, 0, 0, 2, 10, 0});
             dc.SetViewportOrg(1, 1);
         }, {5, 5}, {21, 11}},
        {"left multiply applies the new transform first", [](DeviceContext& dc) {
             dc.SetWorldTransform(XForm{1, 0, 0, 1, 100, 0});
             // Left multiply scales before the existing translation: (1, 1) * 3 = (3, 3), then +
             // (100, 0) gives (103, 3). Right multiply translates first: (101, 1) * 3 = (303, 3).
             dc.ModifyWorldTransform(XForm{3, 0, 0, 3, 0, 0}, kMwtLeftMultiply);
         }, {1, 1}, {103, 3}},
        {"right multiply applies it last", [](DeviceContext& dc) {
             dc.SetWorldTransform(XForm{1, 0, 0, 1, 100, 0});
             dc.ModifyWorldTransform(XForm{3, 0, 0, 3, 0, 0}, kMwtRightMultiply);
         }, {1, 1}, {303, 3}},
        {"a singular transform is refused", [](DeviceContext& dc) {
             // A matrix with zero determinant is refused and the identity stays, so (7, 7) maps to
             // itself.
             EXPECT_FALSE(dc.SetWorldTransform(XForm{0, 0, 0, 0, 0, 0}));
         }, {7, 7}, {7, 7}},
        {"zero extents are refused", [](DeviceContext& dc) {
             dc.SetMapMode(kMmAnisotropic);
             // Each zero extent is refused, so the mapping stays one to one even in anisotropic
             // mode.
             dc.SetWindowExt(0, 10);
             dc.SetViewportExt(10, 0);
         }, {7, 7}, {7, 7}},
    };
    for (const Case& c : cases) {
        NotingDC dc;
        c.setUp(dc);
        // The tolerance absorbs floating-point rounding from scale factors such as one inch, as
        // 2540 himetric units or 1440 twips, mapping to 96 pixels.
        QPointF d = dc.LogicalToDevice().map(c.logical);
        EXPECT_NEAR(d.x(), c.device.x(), 1e-3) << c.name;
        EXPECT_NEAR(d.y(), c.device.y(), 1e-3) << c.name;
    }
}

TEST(DeviceContext, ClipRegionsCombine) {
    NotingDC dc;
    EXPECT_FALSE(dc.ClipRegion().has_value());
    // Right and bottom are exclusive: (10, 10, 110, 60) becomes a 100 by 50 rectangle at (10, 10).
    EXPECT_EQ(dc.IntersectClipRect(10, 10, 110, 60), kSimpleRegion);
    EXPECT_EQ(dc.ClipRegion()->boundingRect(), QRect(10, 10, 100, 50));
    // Removing the strip from x 50 to 60 leaves two pieces, so the region becomes complex: 55
    // falls outside and 45 inside.
    EXPECT_EQ(dc.ExcludeClipRect(50, 10, 60, 60), kComplexRegion);
    EXPECT_FALSE(dc.ClipRegion()->contains(QPoint(55, 30)));
    EXPECT_TRUE(dc.ClipRegion()->contains(QPoint(45, 30)));

    GdiHandle ellipse = CreateEllipticRgn(0, 0, 100, 100);
    // SelectClipRgn replaces the clip instead of combining with it: (50, 50) lay in the excluded
    // strip and is now inside, while the ellipse's corner point (2, 2) is out.
    EXPECT_EQ(dc.SelectClipRgn(ellipse), kComplexRegion);
    EXPECT_TRUE(dc.ClipRegion()->contains(QPoint(50, 50)));
    EXPECT_FALSE(dc.ClipRegion()->contains(QPoint(2, 2)));
    // The context keeps its own copy of the region.
    DeleteObject(ellipse);
    EXPECT_TRUE(dc.ClipRegion()->contains(QPoint(50, 50)));

    // Selecting handle 0 removes the clip and reports a simple region, but combining with handle 0
    // under kRgnAnd is an error.
    EXPECT_EQ(dc.SelectClipRgn(0), kSimpleRegion);
    EXPECT_FALSE(dc.ClipRegion().has_value());
    EXPECT_EQ(dc.ExtSelectClipRgn(0, kRgnAnd), kRegionError);

    // Clip rectangles are given in logical units and kept in device pixels.
    dc.SetViewportOrg(100, 100);
    // The viewport origin moves the logical rectangle (0, 0, 10, 10) to device pixels starting at
    // (100, 100).
    dc.IntersectClipRect(0, 0, 10, 10);
    EXPECT_EQ(dc.ClipRegion()->boundingRect(), QRect(100, 100, 10, 10));
    dc.SetBkMode(kTransparent);
    // Restoring after the save brings back the larger clip, undoing the intersection made after
    // SaveDC.
    dc.SaveDC();
    dc.IntersectClipRect(0, 0, 5, 5);
    dc.RestoreDC(-1);
    EXPECT_EQ(dc.ClipRegion()->boundingRect(), QRect(100, 100, 10, 10));
}

// Regions as large as the 32-bit range: the edges of a huge graph, a polar grid far zoomed in.
TEST(DeviceContext, HugeRegionsClipLikeTheirVisiblePart) {
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    // Each case selects one region, intersects it with a box of ±1000 around the origin, and tests
    // a point against the result.
    struct Case {
        const char* what;
        bool ellipse;
        int32_t left, top, right, bottom;
        QPoint inside, outside;
    };
    // The ring case is centred at x -200000 with radius 200000, so its edge passes through x 0:
    // (-10, 0) is inside and (10, 0) outside. The ±200000 ellipse covers the whole ±1000 box.
    const Case cases[] = {
        {"whole range", false, kMin, kMin, kMax, kMax, {0, 0}, {}},
        {"reversed whole range", false, kMax, kMax, kMin, kMin, {-5, 7}, {}},
        {"right edge at the minimum", false, kMin, 0, kMin, 10, {}, {0, 5}},
        {"ellipse beyond every device", true, -200000, -200000, 200000, 200000, {0, 0}, {}},
        {"ellipse whose ring crosses the view", true, -400000, -200000, 0, 200000, {-10, 0}, {10, 0}},
        {"ellipse of the whole range", true, kMin, kMin, kMax, kMax, {0, 0}, {}},
        {"ellipse of ten million", true, -10000000, -10000000, 10000000, 10000000, {0, 0}, {}},
        {"ring of ten million across the view", true, -20000000, -10000000, 0, 10000000, {-10, 0}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NotingDC dc;
        GdiHandle region = c.ellipse ? CreateEllipticRgn(c.left, c.top, c.right, c.bottom)
                                     : CreateRectRgn(c.left, c.top, c.right, c.bottom);
        // Creation must succeed even at the limits of the 32-bit range and with reversed corners.
        ASSERT_NE(region, 0u);
        EXPECT_NE(dc.SelectClipRgn(region), kRegionError);
        EXPECT_NE(dc.IntersectClipRect(-1000, -1000, 1000, 1000), kRegionError);
        // Even the empty rectangle whose right edge equals its left must leave a clip region that
        // contains nothing, not the absence of a clip.
        ASSERT_TRUE(dc.ClipRegion().has_value());
        // A null QPoint marks "no point", but (0, 0) is null too. So the inside point is checked
        // whenever no outside point is given, which is how {0, 0} gets tested.
        if (!c.inside.isNull() || c.outside.isNull()) {
            EXPECT_TRUE(dc.ClipRegion()->contains(c.inside));
        }
        if (!c.outside.isNull()) {
            EXPECT_FALSE(dc.ClipRegion()->contains(c.outside));
        }
        DeleteObject(region);
    }
}

TEST(DeviceContext, HooksSeeTheStartOfALineAndPathsCollectFigures) {
    NotingDC dc;
    dc.MoveTo(1, 2);
    dc.LineTo(5, 6);
    dc.BeginPath();
    dc.LineTo(9, 9);
    // StrokePath is refused while the path is still being recorded and never reaches the hook;
    // only one "stroke" entry is expected.
    EXPECT_FALSE(dc.StrokePath());  // the path is still open
    dc.EndPath();
    EXPECT_TRUE(dc.StrokePath());
    // A successful stroke consumes the path.
    EXPECT_TRUE(dc.CurrentPath().isEmpty());
    const std::vector<std::string> expected = {"line 1,2->5,6", "line 5,6->9,9 (path)", "stroke 2"};
    EXPECT_EQ(dc.calls, expected);
    // Lines drawn into a path still move the current position.
    EXPECT_EQ(dc.CurrentPosition(), (Point{9, 9}));
}

TEST(DeviceContext, RejectsMalformedFigures) {
    NotingDC dc;
    const Point one[] = {{0, 0}};
    const Point five[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    const int32_t badCounts[] = {3, 3};
    // A single point is refused both as a polyline and as a polygon.
    EXPECT_FALSE(dc.Polyline(one));
    EXPECT_FALSE(dc.Polygon(one));
    // PolyBezier needs 1 + 3n points (4, 7, ...) and PolyBezierTo 3n (3, 6, ...); five fits
    // neither.
    EXPECT_FALSE(dc.PolyBezier(five));     // not 1 + 3n points
    EXPECT_FALSE(dc.PolyBezierTo(five));   // not 3n points
    // The counts add to 3 + 3 = 6, not the five points given.
    EXPECT_FALSE(dc.PolyPolygon(five, badCounts));  // counts do not add up
    // A pen handle is refused where a brush is needed.
    EXPECT_FALSE(dc.FillRect(Rect{0, 0, 5, 5}, CreatePen(0, 1, 0)));  // not a brush
    // ROP2 0 and background mode 7 are refused, and the failed SetROP2 leaves the default copy-pen
    // mode.
    EXPECT_FALSE(dc.SetROP2(0));
    EXPECT_FALSE(dc.SetBkMode(7));
    EXPECT_EQ(dc.ROP2(), kR2CopyPen);
}

}  // namespace
}  // namespace plat
