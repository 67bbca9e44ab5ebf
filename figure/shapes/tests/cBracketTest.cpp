/*
 * Tests a curly brace made of two cubic segments between two ends, bulging a set depth to one side
 * of the chord. MakeBrace adds a brace to a FakeFigurePage under a numbered name. The tests check
 * the seven curve points and use HotOrNot to choose the handle that MoveRelative drags. They also
 * record drawing through BezierLog and round-trip the record through cBinaryFile, including
 * loading at another Scale and refusing every truncated record.
 */
#include "figure/shapes/cBracket.h"

#include "figure/shapes/tests/LineCircleFixture.h"
#include "storage/cBinaryFile.h"
#include "platform/tests/PrefixSweep.h"

#include <gtest/gtest.h>

namespace figure {
namespace {

using testing::FakeFigurePage;

// A DrawLog that also records each poly-Bezier call with its points, so the curve itself can be
// checked.
class BezierLog : public testing::DrawLog {
protected:
    void OnPolyBezier(std::span<const plat::Point> points) override {
        Log("bezier", {points.begin(), points.end()});
    }
};

// Each brace gets a fresh name from the page's counter.
std::shared_ptr<cBracket> MakeBrace(FakeFigurePage& page, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    auto b = page.Add(std::make_shared<cBracket>());
    b->Create(x1, y1, x2, y2, "Bracket" + std::to_string(++page.counter));
    return b;
}

TEST(Bracket, CurveBulgesLeftOfADownwardChord) {
    FakeFigurePage page;
    // The chord from (100, 100) to (100, 140) runs down the screen. Its unit normal (-1, 0) points
    // left, and the tip is the midpoint (100, 120) moved along it by the default depth of 20.
    const auto b = MakeBrace(page, 100, 100, 100, 140);
    EXPECT_FLOAT_EQ(b->NormalX(), -1);
    EXPECT_FLOAT_EQ(b->NormalY(), 0);
    EXPECT_EQ(b->Tip(), (plat::Point{80, 120}));
    // The order is start, start pushed out, midpoint, tip, midpoint, end pushed out, end: one
    // start point and then two segments of three points that share the tip.
    const std::array<plat::Point, 7> expected = {
        plat::Point{100, 100}, {80, 100}, {100, 120}, {80, 120}, {100, 120}, {80, 140}, {100, 140}};
    EXPECT_EQ(b->Curve(), expected);

    // Coinciding ends: everything collapses onto them, no division by zero.
    const auto z = MakeBrace(page, 7, 9, 7, 9);
    EXPECT_FLOAT_EQ(z->NormalX(), 0);
    EXPECT_FLOAT_EQ(z->NormalY(), 0);
    for (const plat::Point& pt : z->Curve()) EXPECT_EQ(pt, (plat::Point{7, 9}));
}

TEST(Bracket, OnlyHandlesAreHitAndDragByTheHandleFound) {
    FakeFigurePage page;
    const auto b = MakeBrace(page, 100, 100, 100, 140);
    struct Case {
        int32_t x, y;
        bool hit;
        int mode;
    };
    // The tip, start and end handles give modes 1, 2 and 3. A point 7 from a handle hits and one 8
    // away misses. Points on the curve and extreme coordinates miss.
    const Case cases[] = {{80, 120, true, 1}, {86, 125, true, 1},  {100, 100, true, 2}, {100, 93, true, 2},
                          {100, 92, false, 0}, {100, 146, true, 3}, {90, 110, false, 0},  // on the curve
                          {INT32_MIN, INT32_MAX, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(b->HotOrNot(c.x, c.y), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(b->DragMode(), c.mode) << c.x << "," << c.y;
        }
    }
    // A brace takes no dropped point.
    EXPECT_FALSE(b->CheckDrop(80, 120, nullptr));

    ASSERT_TRUE(b->HotOrNot(100, 140));
    // Dragging the end to (140, 100) gives chord (40, 0) and normal (0, 1), so the tip is the
    // midpoint (120, 100) moved 20 down.
    b->MoveRelative(40, -40);  // a chord running right bulges down the screen
    EXPECT_EQ(b->Curve()[0], (plat::Point{100, 100}));
    EXPECT_EQ(b->Curve()[6], (plat::Point{140, 100}));
    EXPECT_EQ(b->Tip(), (plat::Point{120, 120}));
    ASSERT_TRUE(b->HotOrNot(100, 100));
    b->MoveRelative(-10, 0);
    EXPECT_EQ(b->Curve()[0], (plat::Point{90, 100}));
    EXPECT_EQ(b->Curve()[6], (plat::Point{140, 100}));
    // The tip is now at (115, 120). Dragging it by (1, 2) moves both ends by the same amount.
    ASSERT_TRUE(b->HotOrNot(115, 120));
    b->MoveRelative(1, 2);
    EXPECT_EQ(b->Curve()[0], (plat::Point{91, 102}));
    EXPECT_EQ(b->Curve()[6], (plat::Point{141, 102}));

    b->Delete();
    EXPECT_FALSE(page.Holds(b->ObjName));
}

TEST(Bracket, RedrawsTheCurveAndHandlesWhenSelected) {
    FakeFigurePage page;
    const auto b = MakeBrace(page, 100, 100, 100, 140);
    b->PenColor = 0x00FF00;
    b->PenWidth = 2;
    // Unselected and visible: one poly-Bezier drawn with the brace's own pen colour and width.
    BezierLog log;
    b->Redraw();
    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(log.items[0].kind, "bezier");
    EXPECT_EQ(log.items[0].points, (std::vector<plat::Point>(b->Curve().begin(), b->Curve().end())));
    EXPECT_EQ(log.items[0].pen, 0x00FF00u);
    EXPECT_EQ(log.items[0].penWidth, 2);

    // Invisible and unselected, nothing is drawn.
    b->IsVisible = false;
    b->Redraw();
    EXPECT_EQ(log.items.size(), 1u);
    // Selected though invisible, the curve is drawn again with pen 255 and then the handles are
    // blitted.
    b->IsSelected = true;
    b->Redraw();
    ASSERT_GE(log.items.size(), 3u);
    EXPECT_EQ(log.items[1].pen, 255u);
    // Handles at the tip, the start and the other end, each centred on its place.
    std::vector<plat::Point> corners;
    for (size_t i = 2; i < log.items.size(); ++i) {
        EXPECT_EQ(log.items[i].kind, "blit");
        // Consecutive blits at the same corner count once. Each corner is 9 left of and 9 above
        // its handle, so the tip (80, 120) gives (71, 111).
        if (corners.empty() || corners.back() != log.items[i].points[0]) corners.push_back(log.items[i].points[0]);
    }
    EXPECT_EQ(corners, (std::vector<plat::Point>{{71, 111}, {91, 91}, {91, 131}}));

    // Deselected while still invisible, nothing more is drawn.
    b->IsSelected = false;
    const size_t drawn = log.items.size();
    b->Redraw();
    EXPECT_EQ(log.items.size(), drawn);

    b->MouseOver();
    EXPECT_EQ(page.status, (std::vector<std::string>{"Select", "Curly Brace"}));
}

TEST(Bracket, RecordKeepsDepthInPixelsAndConvertsEnds) {
    FakeFigurePage page;
    const auto b = MakeBrace(page, 100, 100, 100, 140);
    b->LockLevel = 1;
    b->IsVisible = false;
    b->Style = 2;
    b->Radius = 30;
    b->PenStyle = 3;
    b->PenWidth = 300;
    b->PenColor = 0x123456;
    b->Update(nullptr);
    storage::cBinaryFile file;
    b->Save(file);
    // The expected size is the name's length plus a fixed total for the other fields, and Load
    // must stop exactly at the end of the record.
    ASSERT_EQ(file.BufferSize(), 1 + b->ObjName.size() + 1 + 1 + 1 + 4 + 1 + 2 + 4 + 16 + 20);

    cBracket r;
    file.Reset();
    ASSERT_TRUE(r.Load(file));
    EXPECT_EQ(file.Position(), file.BufferSize());
    EXPECT_EQ(r.ObjName, b->ObjName);
    EXPECT_EQ(r.LockLevel, 1);
    EXPECT_FALSE(r.IsVisible);
    EXPECT_EQ(r.Style, 2);
    EXPECT_EQ(r.Radius, 30);
    EXPECT_EQ(r.PenStyle, 3);
    EXPECT_EQ(r.PenWidth, 300);
    EXPECT_EQ(r.PenColor, 0x123456u);
    EXPECT_EQ(r.Curve(), b->Curve());
    storage::cBinaryFile again;
    r.Save(again);
    // Re-saving the loaded copy must reproduce the same bytes.
    EXPECT_EQ(again.SaveToString(), file.SaveToString());

    // Loaded at half the scale: the ends double, the depth stays 30 pixels.
    Scale = 13;
    file.Reset();
    cBracket h;
    ASSERT_TRUE(h.Load(file));
    EXPECT_EQ(h.Radius, 30);
    // Ends are stored scaled by Scale. Read back at 13 instead of 26, (100, 100) becomes (200,
    // 200), and the tip is the midpoint (200, 240) moved 30 left.
    EXPECT_EQ(h.Curve()[0], (plat::Point{200, 200}));
    EXPECT_EQ(h.Curve()[6], (plat::Point{200, 280}));
    EXPECT_EQ(h.Tip(), (plat::Point{170, 240}));
    // Scale is global, so it is set back for the tests that follow.
    Scale = 26;

    const std::string bytes = file.SaveToString();
    // Every shorter prefix must be refused, leaving the name and the default depth of 20 as they
    // were.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        bytes,
        [](storage::cBinaryFile& cut) {
            cBracket s;
            s.ObjName = "Keep";
            EXPECT_FALSE(s.Load(cut));
            EXPECT_EQ(s.ObjName, "Keep");
            EXPECT_EQ(s.Radius, 20);
        },
        {.keepSpareZero = true});
}

}  // namespace
}  // namespace figure
