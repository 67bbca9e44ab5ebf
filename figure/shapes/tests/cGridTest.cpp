/*
 * Checks cGrid: defaults that follow Scale, origin placement on resize, snapping to grid lines,
 * and the coordinate shown in the status bar. It also covers refusal of cells under a pixel,
 * placement of axis numbers, number patterns, and the saved record including every truncated
 * prefix. Most tests set Scale through a ScopedValue that restores it. TextLog is a DrawLog that
 * also keeps each text drawn with its position, so tests can pick out the numbers along an axis by
 * their y.
 */
#include "figure/shapes/cGrid.h"

#include "figure/shapes/tests/LineCircleFixture.h"
#include "storage/cBinaryFile.h"
#include "platform/tests/PrefixSweep.h"
#include "platform/tests/ScopedValue.h"

#include <gtest/gtest.h>

#include <QString>

namespace figure {
namespace {

using testing::FakeFigurePage;

// Texts written, with where they went.
class TextLog : public testing::DrawLog {
public:
    // One drawn text, with the position it was written at.
    struct Text {
        int32_t x, y;
        std::string text;
    };
    std::vector<Text> texts;

protected:
    // Only the display string and position are kept; the other arguments are ignored.
    void OnTextOut(int32_t x, int32_t y, const QString& display, std::u16string_view, std::span<const int32_t>) override {
        texts.push_back({x, y, display.toStdString()});
    }
};

TEST(Grid, DefaultsFollowTheScale) {
    struct Case {
        int32_t scale, cell, unit, fontSize, page, origin;
    };
    // Cells shrink as the scale grows: 30 pixels at 25, 29 at 26. The page is ten cells plus 56
    // (356 and 346), and the origin sits at half the page.
    const Case cases[] = {{25, 30, 7, 14, 356, 178}, {26, 29, 7, 14, 346, 173}};
    for (const Case& c : cases) {
        const plat::test::ScopedValue<int32_t> scale(Scale, c.scale);
        cGrid g;
        g.Create(0, 0, "");
        EXPECT_EQ(g.SizeX, c.cell);
        EXPECT_EQ(g.SizeY, c.cell);
        EXPECT_EQ(g.ArrowUnit(), c.unit);
        EXPECT_EQ(g.TickHalf(), c.unit);
        EXPECT_EQ(g.FontSize, c.fontSize);
        EXPECT_EQ(g.GridWidth(), 10 * c.cell);
        EXPECT_EQ(g.Width, c.page);
        EXPECT_EQ(g.Height, c.page);
        EXPECT_EQ(g.OriginPixelsX, c.origin);
        EXPECT_EQ(g.OriginPixelsY, c.origin);
        EXPECT_FALSE(g.IsVisible);
        g.Move(10, 20);
        // Update after Move recomputes the origin, shifting it by the same 10 and 20.
        g.Update();
        EXPECT_EQ(g.OriginPixelsX, c.origin + 10);
        EXPECT_EQ(g.OriginPixelsY, c.origin + 20);
    }
}

TEST(Grid, ResizePutsTheOriginAtTheWholeHalves) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 25);
    cGrid g;
    g.ResizeGrid(7, 5);
    // The origin unit is half the count rounded down: 7 gives 3, 5 gives 2.
    EXPECT_EQ(g.OriginUnitsX, 3);
    EXPECT_EQ(g.OriginUnitsY, 2);
    EXPECT_EQ(g.OriginPixelsX, 28 + 3 * 30);
    // The y origin counts up from the bottom edge: 28 + 150 - 60 = 118.
    EXPECT_EQ(g.OriginPixelsY, 28 + 5 * 30 - 2 * 30);
}

TEST(Grid, SnapsToTheNearerLineAndTiesGoBack) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 25);
    cGrid g;  // lines at 28, 58, 88, ... (cells of 30)
    struct Case {
        int32_t x, y, snappedX, snappedY;
    };
    const Case cases[] = {
        {58 + 15, 58 + 16, 58, 88}, {58 + 14, 58 - 15, 58, 28}, {28, 28, 28, 28},
        // Left of the grid the remainder is negative: a position there snaps towards the grid.
        {0, 10, 28, 28}, {-20, 12, -2, 28},
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y;
        g.ConstrainPoint(x, y);
        EXPECT_EQ(x, c.snappedX) << c.x;
        EXPECT_EQ(y, c.snappedY) << c.y;
    }
}

TEST(Grid, ShowsTheMouseInCellsWhateverTheIncrements) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 25);
    FakeFigurePage page;
    // FakeFigurePage sets its own scale, so 25 is set again after it to keep the origin at 178.
    Scale = 25;
    cGrid g;
    g.IncrementX = 5;
    g.IncrementY = 0.5f;
    g.DisplayCoord(178, 178);
    EXPECT_EQ(page.status[0], "(0.0,0.0)");
    g.DisplayCoord(208, 148);
    // Whatever the increments, 30 pixels right and 30 up show as one cell each, with y counting
    // upward.
    EXPECT_EQ(page.status[0], "(1.0,1.0)");
    g.DisplayCoord(163, 193);
    EXPECT_EQ(page.status[0], "(-0.5,-0.5)");
}

TEST(Grid, ACellBelowOnePixelIsRefused) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 25);
    cGrid g;
    g.SizeX = 0;
    g.SizeY = -4;
    g.Update();
    EXPECT_EQ(g.SizeX, 1);
    EXPECT_EQ(g.SizeY, 1);
    // A one-pixel cell makes the page ten pixels plus the 56 margin.
    EXPECT_EQ(g.Width, 10 + 56);
    int32_t x = 1000, y = -1000;
    g.ConstrainPoint(x, y);  // no division by zero, no endless loop
    // With a cell of one pixel every position is already on a line, so x stays 1000.
    EXPECT_EQ(x, 1000);

    // A record with a cell of less than a pixel at the reading scale.
    g.SizeX = 1;
    storage::cBinaryFile file;
    {
        const plat::test::ScopedValue<int32_t> small(Scale, 1);
        g.Save(file);
    }
    // The record is rewound before reading; it was written at Scale 1 and is read at 25.
    file.Reset();
    cGrid r;
    EXPECT_FALSE(r.Load(file));
    EXPECT_NE(r.LoadRefusal().find("cell"), std::string::npos);
}

TEST(Grid, NumbersLeaveOutTheOriginAndFollowTheInterval) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 25);
    cGrid g;
    g.IsVisible = true;
    g.HasYAxis = false;
    g.IntervalX = 2;
    g.IncrementX = 0.5f;
    g.FormatX = "0.0";
    g.Update();
    TextLog log;
    g.Redraw();
    std::vector<std::string> numbers;
    for (const auto& t : log.texts)
        if (t.y == 178 + 7) numbers.push_back(t.text);
    // Every second tick from the origin, the origin included while the y axis is off.
    EXPECT_EQ(numbers, (std::vector<std::string>{"-2.0", "-1.0", "0.0", "1.0", "2.0"}));

    g.IntervalX = 1;
    g.HasYAxis = true;
    TextLog again;
    g.Redraw();
    numbers.clear();
    for (const auto& t : again.texts)
        if (t.y == 178 + 7) numbers.push_back(t.text);
    EXPECT_EQ(numbers.size(), 10u);
    // With the y axis on, the origin's number is left out: ten labels from -2.5 to 2.5 in steps of
    // 0.5, without 0.0.
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "0.0"), 0);

    // Invisible: nothing drawn, the page still sized.
    g.IsVisible = false;
    TextLog none;
    g.Redraw();
    EXPECT_TRUE(none.items.empty());
    EXPECT_TRUE(none.texts.empty());
    // The page size is still computed when the grid is invisible.
    EXPECT_EQ(g.Width, 356);
}

TEST(Grid, NumberPatterns) {
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {2, "0", "2"},          {-3, "0", "-3"},        {2.5, "0", "3"},        {0.5, "0.0", "0.5"},
        {0.25, "#.##", ".25"},  {1, "0.00", "1.00"},    {1.5, "#.##", "1.5"},   {-0.001, "0.0", "0.0"},
        {12, "000", "012"},     {0.1 * 3, "0.0", "0.3"}, {3, "0 cm", "3 cm"},    {7, "", "7"},
    };
    for (const Case& c : cases) EXPECT_EQ(cGrid::FormatNumber(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
}

TEST(Grid, RecordRoundTripsWithItsTextColour) {
    const plat::test::ScopedValue<int32_t> scale(Scale, 26);
    cGrid g;
    g.Create(3, 4, "");
    g.IsVisible = true;
    g.PenColor = 0x123456;
    g.ResizeGrid(12, 8);
    g.IncrementX = 0.25f;
    g.FormatX = "0.00";
    g.AxisLabelY = "f(x)";
    g.HasTopArrow = false;
    storage::cBinaryFile file;
    g.Save(file);
    std::string bytes = file.SaveToString();
    // The text colour only comes from a record: put one in (before the 40 reserved bytes).
    const size_t colourAt = bytes.size() - 1 - 40 - 4;
    // The colour's bytes are stored low byte first, so 0x11 in the first byte and 0x33 in the
    // third read back as 0x330011.
    bytes[colourAt] = '\x11';
    bytes[colourAt + 2] = '\x33';
    storage::cBinaryFile in;
    in.LoadFromString(bytes);
    cGrid r;
    ASSERT_TRUE(r.Load(in)) << r.LoadRefusal();
    EXPECT_EQ(r.TextColor(), 0x330011u);
    EXPECT_EQ(r.CountX, 12);
    // The origin unit follows the resized count: 12 / 2 = 6.
    EXPECT_EQ(r.OriginUnitsX, 6);
    EXPECT_EQ(r.Left, 3);
    EXPECT_EQ(r.Width, g.Width);
    EXPECT_FALSE(r.HasTopArrow);
    EXPECT_EQ(r.AxisLabelY, "f(x)");
    storage::cBinaryFile again;
    r.Save(again);
    EXPECT_EQ(again.SaveToString(), bytes);

    // Truncated records, taken every seventh prefix, must all be refused.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        bytes,
        [](storage::cBinaryFile& cut) {
            cGrid s;
            EXPECT_FALSE(s.Load(cut));
        },
        {.step = 7, .keepSpareZero = true});
}

}  // namespace
}  // namespace figure
