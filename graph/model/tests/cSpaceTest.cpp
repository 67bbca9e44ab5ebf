/*
 * Checks how cSpace maps graph units to 32-bit screen pixels and how it saves and loads itself.
 * Each mapping test sets an offset with SetOffset before converting, then compares the result with
 * worked pixel numbers. Storage tests Save into a cBinaryFile, Reset it and Load a fresh cSpace,
 * checking size, rounding and what comes back unchanged.
 */
#include "graph/model/cSpace.h"

#include "storage/cBinaryFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace graph {
namespace {

// Default fields with a 16-pixel margin before the left and top edges.
cSpace DefaultsAt16() {
    cSpace space;
    space.SetOffset(16, 16);
    return space;
}

TEST(GraphSpace, DefaultsMapTheRangeEdgesOntoTheMargins) {
    const cSpace space = DefaultsAt16();
    struct Case { double unit; int32_t pixel; };
    // These imply 40 pixels per unit over -5..5: 0 lands at 16 + 5 * 40 = 216, and y runs
    // downwards, so 5 is the top row.
    const Case kX[] = {{-5, 16}, {0, 216}, {5, 416}};
    const Case kY[] = {{5, 16}, {0, 216}, {-5, 416}};
    for (const auto& c : kX) EXPECT_EQ(space.XUnitToScreen(c.unit), c.pixel) << c.unit;
    for (const auto& c : kY) EXPECT_EQ(space.YUnitToScreen(c.unit), c.pixel) << c.unit;
}

TEST(GraphSpace, HalfPixelsRoundToEven) {
    cSpace space;
    space.PixelsPerUnitX = 1;
    space.PixelsPerUnitY = 1;
    space.MinX = 0;
    space.MaxY = 0;
    // With one pixel per unit and no offset, a pixel is the rounded unit; y is negated first, so
    // -2.5 becomes 2.5 and rounds to 2.
    space.SetOffset(0, 0);
    EXPECT_EQ(space.XUnitToScreen(2.5), 2);
    EXPECT_EQ(space.XUnitToScreen(3.5), 4);
    EXPECT_EQ(space.XUnitToScreen(-2.5), -2);
    EXPECT_EQ(space.YUnitToScreen(-2.5), 2);
    EXPECT_EQ(space.YUnitToScreen(-3.5), 4);
}

TEST(GraphSpace, ClippedRowsStayInTheVisibleBand) {
    const cSpace space = DefaultsAt16();
    // The clipped form first holds y within -5..5, so 1e300 lands on the top row.
    EXPECT_EQ(space.YUnitToScreenClip(1e300), space.YUnitToScreen(5));
    EXPECT_EQ(space.YUnitToScreenClip(-1e300), space.YUnitToScreen(-5));
    EXPECT_EQ(space.YUnitToScreenClip(1.25), space.YUnitToScreen(1.25));
}

TEST(GraphSpace, PixelsBeyondThirtyTwoBitsAreClamped) {
    const cSpace space = DefaultsAt16();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Overflow saturates at the int32 limits, with y's sign flipped; NaN gives 0.
    EXPECT_EQ(space.XUnitToScreen(1e300), kMax);
    EXPECT_EQ(space.XUnitToScreen(-1e300), kMin);
    EXPECT_EQ(space.YUnitToScreen(1e300), kMin);
    EXPECT_EQ(space.YUnitToScreen(-1e300), kMax);
    EXPECT_EQ(space.XUnitToScreen(std::numeric_limits<double>::quiet_NaN()), 0);

    cSpace huge;
    // Unit 0 would sit about 1e30 * 40 = 4e31 pixels right of the margin, so OriginX saturates.
    huge.MinX = -1e30;
    huge.SetOffset(0, 0);
    EXPECT_EQ(huge.OriginX(), kMax);
}

TEST(GraphSpace, RecordRoundTripsToFourDecimals) {
    cSpace space;
    space.PixelsPerUnitX = 33.5;
    space.PixelsPerUnitY = 12.25;
    space.MinX = -5.123456;
    space.MaxX = 7;
    space.MinY = -2;
    space.MaxY = 3.5;
    space.ScaleX = 2;
    space.ScaleY = 255;
    space.SetOffset(10, 20);

    storage::cBinaryFile file;
    space.Save(file);
    EXPECT_EQ(file.BufferSize(), 6 * 4 + 2 + 8 + 20);

    file.Reset();
    cSpace back;
    back.Load(file);
    EXPECT_EQ(file.Position(), file.BufferSize());
    // MinX returns rounded to four decimals as a float; the other values are exact at that
    // precision, so they return unchanged.
    EXPECT_EQ(back.MinX, static_cast<double>(static_cast<float>(-5.1235)));
    EXPECT_EQ(back.PixelsPerUnitX, 33.5);
    EXPECT_EQ(back.PixelsPerUnitY, 12.25);
    EXPECT_EQ(back.MaxX, 7);
    EXPECT_EQ(back.MinY, -2);
    EXPECT_EQ(back.MaxY, 3.5);
    EXPECT_EQ(back.ScaleX, 2);
    EXPECT_EQ(back.ScaleY, 255);
    EXPECT_EQ(back.OriginX(), space.OriginX());
    EXPECT_EQ(back.OriginY(), space.OriginY());
}

TEST(GraphSpace, ShortRecordIsRefused) {
    cSpace space;
    storage::cBinaryFile file;
    space.Save(file);
    const std::string full = file.SaveToString();
    storage::cBinaryFile cut;
    // The byte string ends in a spare zero; drop one data byte of the reserved block too.
    cut.LoadFromString(std::string_view(full).substr(0, full.size() - 2));
    cSpace back;
    EXPECT_THROW(back.Load(cut), storage::BinaryFileError);
}

TEST(GraphSpace, SavingNeverFailsAndRangesLoadAsStoredForTheGridToCheck) {
    // A unit of 0.0001 at 30 pixels: 300000 pixels per unit, beyond the float field.
    cSpace space;
    space.PixelsPerUnitX = 300000;
    space.PixelsPerUnitY = -1e12;
    space.MinX = 3;
    space.MaxX = 3;
    space.MinY = 2;
    space.MaxY = 1;
    storage::cBinaryFile file;
    ASSERT_NO_THROW(space.Save(file));
    file.Reset();
    cSpace back;
    back.Load(file);
    // Saving clamps pixels per unit to the field limit, 2147483647 / 10000 = 214748.3647, keeping
    // the sign, rather than throwing.
    EXPECT_FLOAT_EQ(back.PixelsPerUnitX, 214748.3647f);
    EXPECT_FLOAT_EQ(back.PixelsPerUnitY, -214748.3647f);
    // The grid's Load judges each axis whole (range, unit, constant and size together).
    EXPECT_EQ(back.MinX, 3);
    EXPECT_EQ(back.MaxX, 3);
    EXPECT_EQ(back.MinY, 2);
    EXPECT_EQ(back.MaxY, 1);
}

TEST(GraphSpace, RangeCheckKeepsWhatTheFieldCanHold) {
    struct Case {
        double min, max;
        bool kept;
    };
    const Case kCases[] = {
        {-5, 5, true},
        {1, 1.0001, true},
        {-214748, 214748, true},
        {1, 1, false},
        {5, -5, false},
        {1, 1.00001, false},  // the same ten-thousandth
        {-214749, 0, false},
        {0, 1e300, false},
        {std::numeric_limits<double>::quiet_NaN(), 1, false},
        {0, std::numeric_limits<double>::infinity(), false},
    };
    // The cases keep a range whose ends fit within ±214748.3647 and differ by at least one
    // ten-thousandth, with min below max; an empty message means kept.
    for (const auto& c : kCases) EXPECT_EQ(cSpace::CheckRange(c.min, c.max).empty(), c.kept) << c.min << " " << c.max;
}

}  // namespace
}  // namespace graph
