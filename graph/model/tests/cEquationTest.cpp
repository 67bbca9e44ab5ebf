/*
 * Tests how cEquation samples and draws a curve of each type, and how it writes and reads its
 * record. Also tests how cEquationSet names, draws, saves and loads its curves. StrokeLogDC
 * regroups the drawing log into strokes, so a test can count the pieces a curve breaks into and
 * check where their points fall. The fixture gives a space of 30 pixels a unit with offset 0 and
 * restores the default afterwards. Curve builds an equation of type 0 (y of x), 1 (x of y) or 2 (r
 * of a), and damaged or out-of-range records must raise BinaryFileError.
 */
#include "graph/model/cEquation.h"
#include "graph/model/cEquationSet.h"

#include "graph/model/tests/DrawLogDC.h"
#include "storage/cBinaryFile.h"
#include "graph/model/mGlobals.h"
#include "platform/tests/PrefixSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace graph {
namespace {

// The log split into strokes: each MoveTo or polyline starts one, each LineTo extends it.
class StrokeLogDC : public testing::DrawLogDC {
public:
    // Device points of each stroke, in drawing order.
    std::vector<std::vector<plat::Point>> strokes;
    int polylines = 0;

    // Strokes with at least one line; a lone MoveTo paints nothing.
    size_t DrawnStrokes() const {
        size_t n = 0;
        // The bool adds 1 only for strokes of two or more points.
        for (const auto& s : strokes) n += s.size() > 1;
        return n;
    }

protected:
    void OnMoveTo(int32_t x, int32_t y) override { strokes.push_back({Device({x, y})}); }
    void OnLineTo(int32_t x, int32_t y) override {
        DrawLogDC::OnLineTo(x, y);
        // A line drawn with no stroke open yet begins one at the current position, so its start
        // point is kept.
        if (strokes.empty()) strokes.push_back({Device(CurrentPosition())});
        strokes.back().push_back(Device({x, y}));
    }
    void OnPolyline(std::span<const plat::Point> points) override {
        DrawLogDC::OnPolyline(points);
        ++polylines;
        // Each polyline opens a stroke of its own, so two polylines never merge, even when one
        // ends where the next begins.
        strokes.emplace_back();
        for (const plat::Point& p : points) strokes.back().push_back(Device(p));
    }
};

class EquationTest : public ::testing::Test {
protected:
    void SetUp() override {
        GraphSpace = cSpace();
        // At 30 pixels a unit the automatic step is one pixel, 1/30 of a unit, which the first
        // test checks.
        GraphSpace.PixelsPerUnitX = 30;
        GraphSpace.PixelsPerUnitY = 30;
        GraphSpace.SetOffset(0, 0);
    }
    void TearDown() override { GraphSpace = cSpace(); }

    static cEquation Curve(const std::string& text, int32_t type = 0) {
        cEquation e;
        e.EquationType = type;
        e.Expression.Submit(text);
        return e;
    }
};

TEST_F(EquationTest, YEqualsXIsOneStrokeFromTheSecondSample) {
    StrokeLogDC dc;
    cEquation e = Curve("x");
    e.Draw();
    ASSERT_EQ(dc.DrawnStrokes(), 1u);
    EXPECT_EQ(dc.polylines, 1);
    const auto& s = dc.strokes.back();
    // The stroke starts one step in, at -5 + 1/30, not at the domain's first sample -5.
    EXPECT_EQ(s.front().x, GraphSpace.XUnitToScreen(-5 + 1.0 / 30));
    EXPECT_LE(s.back().x, GraphSpace.XUnitToScreen(5));
    EXPECT_GE(s.back().x, GraphSpace.XUnitToScreen(5) - 1);
    // With offset 0 both axes cross at the same screen coordinate, and screen y grows downward. So
    // each point of y = x has x + y equal to twice that coordinate, within rounding.
    for (const auto& p : s) EXPECT_NEAR(p.x + p.y, 2 * GraphSpace.XUnitToScreen(0), 2);
    // The domain ends taken from the space are written into the curve.
    EXPECT_EQ(e.MinX, -5);
    EXPECT_EQ(e.MaxX, 5);
    EXPECT_DOUBLE_EQ(e.XIncrement, 1.0 / 30);
}

TEST_F(EquationTest, StrokeCountsOfTypicalCurves) {
    struct Case {
        const char* text;
        int32_t type;
        size_t strokes;
    };
    // tan x has asymptotes at ±π/2 and ±3π/2 inside -5..5, which gives four breaks and five
    // strokes. 1/x breaks once at 0, and sqrt(-1-x^2) is undefined for every x.
    const Case cases[] = {
        {"1/x", 0, 2},   // no line joins the branches across 0
        {"sqrt(x)", 0, 1},
        {"tan(x)", 0, 5},  // a break at each of the four asymptotes
        {"y^2", 1, 1},
        {"1", 2, 1},
        {"2+*", 0, 0},  // a syntax error draws nothing
        {"sqrt(-1-x^2)", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StrokeLogDC dc;
        cEquation e = Curve(c.text, c.type);
        e.Draw();
        EXPECT_EQ(dc.DrawnStrokes(), c.strokes);
        // A polyline for each piece, so that no reader joins them.
        EXPECT_EQ(dc.polylines, static_cast<int>(c.strokes));
    }
}

TEST_F(EquationTest, BranchesStayOnTheirSides) {
    const int32_t zero = GraphSpace.XUnitToScreen(0);
    {
        StrokeLogDC dc;
        cEquation e = Curve("1/x");
        e.Draw();
        ASSERT_EQ(dc.DrawnStrokes(), 2u);
        // The second-last stroke is the left branch and the last is the right one, each strictly
        // on its side of x = 0.
        for (const auto& p : dc.strokes[dc.strokes.size() - 2]) EXPECT_LT(p.x, zero);
        for (const auto& p : dc.strokes.back()) EXPECT_GT(p.x, zero);
    }
    {
        StrokeLogDC dc;
        cEquation e = Curve("sqrt(x)");
        e.Draw();
        for (const auto& s : dc.strokes)
            for (const auto& p : s) EXPECT_GE(p.x, zero);
    }
}

TEST_F(EquationTest, SideWaysAndPolarCurvesMapTheirPoints) {
    const int32_t ox = GraphSpace.XUnitToScreen(0), oy = GraphSpace.YUnitToScreen(0);
    {
        // x = y^2 is sampled over y and drawn as (v, t): never left of the y axis.
        StrokeLogDC dc;
        cEquation e = Curve("y^2", 1);
        e.Draw();
        for (const auto& p : dc.strokes.back()) EXPECT_GE(p.x, ox);
    }
    {
        // r = 1 lies on the unit circle, more than a full turn of it.
        StrokeLogDC dc;
        cEquation e = Curve("1", 2);
        e.Draw();
        ASSERT_EQ(dc.DrawnStrokes(), 1u);
        // The angle runs over -5..5, which is 10 radians at 1/30 a step: about 300 samples and
        // more than 2π. Every point must lie one unit, 30 pixels, from the origin.
        EXPECT_GT(dc.strokes.back().size(), 290u);
        for (const auto& p : dc.strokes.back())
            EXPECT_NEAR(std::hypot(p.x - ox, p.y - oy), 30, 1);
    }
}

TEST_F(EquationTest, OwnDomainAndStepAreKept) {
    StrokeLogDC dc;
    cEquation e = Curve("x");
    e.HasMinX = e.HasMaxX = true;
    e.MinX = 0;
    e.MaxX = 1;
    e.UseAutoXIncrement = false;
    e.XIncrement = 0.25;
    e.Draw();
    ASSERT_EQ(dc.DrawnStrokes(), 1u);
    // Samples 0, 0.25, 0.5, 0.75 and 1 make five, and as in the first test the stroke starts at
    // the second.
    EXPECT_EQ(dc.strokes.back().size(), 4u);  // 0.25 .. 1
    // MinX and XIncrement keep the values set here because HasMinX is on and the automatic step is
    // off, unlike the first test, where the space's values were written in.
    EXPECT_EQ(e.MinX, 0);
    EXPECT_EQ(e.XIncrement, 0.25);
}

TEST_F(EquationTest, HostileRangesAndStepsStayBounded) {
    struct Case {
        const char* text;
        double minX, maxX, step;
    };
    // Each case gives a sample count that is huge, endless or undefined. The test asks only that
    // the logged lines stay within twice kMaxSamples plus 4.
    const Case cases[] = {
        {"x", -1e9, 1e9, 1e-9},      // far too many samples
        {"x", 1e15, 1e15 + 1, 1e-9},  // a step too fine to move t
        {"x", 0, 1, 0},               // no step
        {"x", 0, 1, -1},
        {"x", 0, 1, NAN},
        {"x", -INFINITY, INFINITY, 1},
        {"10^300*x", -1, 1, 0.001},  // values far beyond the 32-bit pixel range
        {"x", 1, 0, 0.1},            // empty domain
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StrokeLogDC dc;
        cEquation e = Curve(c.text);
        e.HasMinX = e.HasMaxX = true;
        e.MinX = c.minX;
        e.MaxX = c.maxX;
        e.UseAutoXIncrement = false;
        e.XIncrement = c.step;
        e.Draw();
        EXPECT_LE(dc.Lines().size(), 2u * cEquation::kMaxSamples + 4);
    }
    // No pixels per unit: no step, nothing drawn.
    GraphSpace.PixelsPerUnitX = 0;
    StrokeLogDC dc;
    cEquation e = Curve("x");
    e.Draw();
    // With no pixels per unit there is no automatic step, so nothing is drawn.
    EXPECT_EQ(dc.DrawnStrokes(), 0u);
}

TEST_F(EquationTest, ToStringShowsVariableOperatorAndText) {
    struct Case {
        const char* text;
        int32_t type, op;
        const char* expected;
    };
    // Operator -2 shows as <, 2 as > and 0 as =, and the type picks y, x or r. A text with a
    // syntax error is still shown, and an empty text gives an empty string.
    const Case cases[] = {
        {"2x+1", 0, 0, "y = 2x+1"}, {"2sin(3a)", 2, 0, "r = 2sin(3a)"},
        {"x^2", 0, -2, "y < x^2"},  {"y", 1, 2, "x > y"},
        {"2+*", 0, 0, "y = 2+*"},   {"", 0, 0, ""},
    };
    for (const auto& c : cases) {
        cEquation e = Curve(c.text, c.type);
        e.Operator = c.op;
        EXPECT_EQ(e.ToString(), c.expected);
    }
}

TEST_F(EquationTest, RecordRoundTrip) {
    cEquation e = Curve("sin(x)", 1);
    e.Name = "Equation7";
    e.Label = "wave";
    e.Operator = -2;
    e.HasMinX = true;
    e.MinX = -1.5;
    e.MaxX = 3.25;
    e.UseAutoXIncrement = false;
    e.XIncrement = 0.125;
    e.IsVisible = false;
    e.PenWidth = 3;
    e.PenStyle = 2;
    e.PenColor = plat::Rgb(10, 20, 30);
    e.HasArrows = true;
    storage::cBinaryFile f;
    e.Save(f);
    // 10+5+1+8+4 +1+4+1+4+1+4 +1+1+1+4+1 +20
    EXPECT_EQ(f.BufferSize(), 71);
    f.Reset();
    cEquation r;
    r.Load(f);
    // Load reads back exactly the bytes Save wrote, no more and no less.
    EXPECT_EQ(f.Position(), f.BufferSize());
    EXPECT_EQ(r.Name, "Equation7");
    EXPECT_EQ(r.Label, "wave");
    EXPECT_EQ(r.EquationType, 1);
    EXPECT_EQ(r.Expression.ToString(), "sin(x)");
    EXPECT_EQ(r.Operator, -2);
    EXPECT_TRUE(r.HasMinX);
    // HasMaxX was never set, so it reads back false while MaxX still round-trips.
    EXPECT_FALSE(r.HasMaxX);
    EXPECT_EQ(r.MinX, -1.5);
    EXPECT_EQ(r.MaxX, 3.25);
    EXPECT_FALSE(r.UseAutoXIncrement);
    EXPECT_EQ(r.XIncrement, 0.125);
    EXPECT_FALSE(r.IsVisible);
    EXPECT_EQ(r.PenWidth, 3);
    EXPECT_EQ(r.PenStyle, 2);
    EXPECT_EQ(r.PenColor, plat::Rgb(10, 20, 30));
    EXPECT_TRUE(r.HasArrows);
    // Booleans are written as 255.
    EXPECT_EQ(static_cast<uint8_t>(f.SaveToString()[10 + 5 + 1 + 8 + 4]), 255);
}

TEST_F(EquationTest, DamagedCurveRecords) {
    cEquation e = Curve("x");
    e.Name = "Equation1";
    // Ends that are not the curve's own (each drawing writes the space's there) are held
    // within the field, not lost with the whole save.
    e.MinX = -1e12;
    e.MaxX = INFINITY;
    storage::cBinaryFile f;
    ASSERT_NO_THROW(e.Save(f));
    const std::string good = f.SaveToString();
    // Every cut-short copy of the record must throw and leave the target's expression as it was.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        std::string_view(good).substr(0, static_cast<size_t>(f.BufferSize())), [](storage::cBinaryFile& cut) {
            cEquation r = Curve("keep");
            EXPECT_THROW(r.Load(cut), storage::BinaryFileError);
            EXPECT_EQ(r.Expression.ToString(), "keep");
        });
    // An unknown type is refused.
    std::string bad = good;
    // 3 lies past the three types 0, 1 and 2.
    bad[11] = 3;  // after two names: 1+9 +1
    storage::cBinaryFile typed;
    typed.LoadFromString(bad);
    cEquation r;
    EXPECT_THROW(r.Load(typed), storage::BinaryFileError);
    // A fixed step of 0 is read as the automatic step, so drawing stays bounded.
    e.UseAutoXIncrement = false;
    e.XIncrement = 0;
    storage::cBinaryFile zero;
    e.Save(zero);
    zero.Reset();
    r.Load(zero);
    EXPECT_TRUE(r.UseAutoXIncrement);
}

TEST_F(EquationTest, OwnDomainEndsAndStepsTheRecordCannotHoldAreRefused) {
    struct Case {
        const char* what;
        bool hasMin, hasMax, autoStep;
        double min, max, step;
        const char* reason;  // the start of it; "" when kept
    };
    // Only values the curve owns are checked against the field's range: an end counts when its Has
    // flag is on, and the step counts when the automatic step is off. The last two cases show that
    // ends and a step which are not the curve's own are saved even far out of range, and that own
    // values exactly at the limits are saved.
    const Case kCases[] = {
        {"own lower end", true, false, true, 1e300, 5, 0.1,
         "the lower end of the domain of the curve \"Equation1\" is 1E+300, and a graph keeps only numbers from -214748 "
         "to 214748"},
        {"own upper end", false, true, true, 0, -1e7, 0.1, "the upper end of the domain of the curve \"Equation1\" is"},
        {"own step", false, false, false, 0, 1, 1e6, "the step of the curve \"Equation1\" is"},
        {"ends that follow the space", false, false, true, 1e300, -1e300, 1e300, ""},
        {"the field's ends", true, true, false, -214748, 214748, 0.0001, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cEquation e = Curve("x");
        e.Name = "Equation1";
        e.HasMinX = c.hasMin;
        e.HasMaxX = c.hasMax;
        e.UseAutoXIncrement = c.autoStep;
        e.MinX = c.min;
        e.MaxX = c.max;
        e.XIncrement = c.step;
        storage::cBinaryFile f;
        try {
            e.Save(f);
            EXPECT_STREQ(c.reason, "");
        } catch (const storage::BinaryFileError& error) {
            EXPECT_STRNE(c.reason, "");
            // The message must begin with the expected reason.
            EXPECT_EQ(std::string(error.what()).find(c.reason), 0u) << error.what();
        }
    }
}

TEST_F(EquationTest, SetNamesCurvesWithoutReuse) {
    cEquationSet set;
    EXPECT_STREQ(set.ClassName(), "cEquationSet");
    set.Name = "Equations";
    EXPECT_EQ(set.ToString(), "Equations");
    // Names come from a count of the items created so far.
    EXPECT_EQ(set.CreateItem()->Name, "Equation1");
    cEquation* second = set.CreateItem();
    EXPECT_EQ(second->Name, "Equation2");
    EXPECT_EQ(second->Operator, 0);
    set.DeleteItem("Equation2");
    // Deleting an unknown name changes nothing.
    set.DeleteItem("NoSuchCurve");
    ASSERT_EQ(set.Equations.size(), 1u);
    // Equation2 is not reused, because the count has moved on to 3.
    EXPECT_EQ(set.CreateItem()->Name, "Equation3");
    set.DeleteItem("Equation3");

    storage::cBinaryFile f;
    set.Save(f);
    f.Reset();
    cEquationSet loaded;
    loaded.Load(f);
    EXPECT_EQ(f.Position(), f.BufferSize());
    EXPECT_EQ(loaded.Name, "Equations");
    ASSERT_EQ(loaded.Equations.size(), 1u);
    EXPECT_NE(loaded.Find("Equation1"), nullptr);
    // The count survives Save and Load, so after three created items the next is Equation4, even
    // though only Equation1 remains.
    EXPECT_EQ(loaded.CreateItem()->Name, "Equation4");
}

TEST_F(EquationTest, SetDrawsEveryCurveAndKeepsItsFields) {
    cEquationSet set;
    set.Name = "S";
    set.Label = "lbl";
    set.IsVisible = false;
    set.SetOperation = 1;
    set.CreateItem()->Expression.Submit("x");
    set.CreateItem()->Expression.Submit("1/x");
    {
        StrokeLogDC dc;
        set.Draw();
        // y = x gives one piece and 1/x gives two.
        EXPECT_EQ(dc.polylines, 3);  // one for each piece
        EXPECT_EQ(dc.DrawnStrokes(), 3u);
    }
    storage::cBinaryFile f;
    set.Save(f);
    f.Reset();
    cEquationSet loaded;
    loaded.Load(f);
    EXPECT_EQ(loaded.Label, "lbl");
    EXPECT_FALSE(loaded.IsVisible);
    EXPECT_EQ(loaded.SetOperation, 1);
    ASSERT_EQ(loaded.Equations.size(), 2u);
    EXPECT_EQ(loaded.Equations[1]->ToString(), "y = 1/x");
}

TEST_F(EquationTest, DamagedSetRecordsLeaveTheSetAsItWas) {
    cEquationSet set;
    set.Name = "S";
    set.CreateItem()->Expression.Submit("x");
    set.CreateItem()->Expression.Submit("x^2");
    storage::cBinaryFile f;
    set.Save(f);
    const std::string good = f.SaveToString();
    auto expectRefused = [](const std::string& bytes) {
        storage::cBinaryFile in;
        in.LoadFromString(bytes);
        cEquationSet target;
        target.Name = "old";
        target.CreateItem();
        // After a failed Load the target still has its old name and its one curve.
        EXPECT_THROW(target.Load(in), storage::BinaryFileError);
        EXPECT_EQ(target.Name, "old");
        EXPECT_EQ(target.Equations.size(), 1u);
    };
    plat::test::ExpectEveryPrefixRefused(std::string_view(good).substr(0, static_cast<size_t>(f.BufferSize())), expectRefused);
    // Two curves of one name.
    set.Equations[1]->Name = "Equation1";
    storage::cBinaryFile dup;
    set.Save(dup);
    expectRefused(dup.SaveToString());
}

TEST_F(EquationTest, CreateItemSkipsNamesStillInUse) {
    // A counter stored behind the curves' numbers would otherwise repeat a name.
    cEquationSet set;
    set.CreateItem();
    set.CreateItem();
    storage::cBinaryFile f;
    set.Save(f);
    std::string bytes = f.SaveToString();
    // With the count at 1 and Equation1 and Equation2 stored, the next number, 2, is taken and
    // skipped, which gives Equation3.
    bytes[0] = 1;  // item counter 1
    storage::cBinaryFile in;
    in.LoadFromString(bytes);
    cEquationSet loaded;
    loaded.Load(in);
    EXPECT_EQ(loaded.CreateItem()->Name, "Equation3");
}

}  // namespace
}  // namespace graph
