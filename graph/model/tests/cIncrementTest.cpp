/*
 * Tests cIncrement, the axis step built from a text (a decimal, a fraction or a comma list) and a
 * constant. The step's IncrementValue drives a tick walk through SetRange, MoveFirst and MoveNext,
 * and Draw draws each tick's label. DrawTicks runs that walk the way the grid does, with a
 * DrawLogDC recording every text and line, so tests can check labels, positions and the layout of
 * stacked fractions. Other tests cover cRational, which reduces the fractions the labels show, and
 * the step's round trip through a cBinaryFile record.
 */
#include "graph/model/cIncrement.h"

#include "graph/model/tests/DrawLogDC.h"
#include "storage/cBinaryFile.h"
#include "graph/model/cRational.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace graph {
namespace {

using testing::DrawLogDC;
using testing::LoggedLine;
using testing::LoggedText;

// Constant value for steps given as fractions of pi; the symbol tests pair it with "p" in the
// Symbol font, which the log records as U+03C0.
constexpr double kPi = 3.14159265;

// What one tick's label drew.
struct TickDrawing {
    // CurrentIndex at the tick, so value equals index times the step.
    int32_t index = 0;
    // The value MoveFirst or MoveNext returned for this tick.
    double value = 0;
    std::vector<LoggedText> texts;
    std::vector<LoggedLine> lines;
};

// Walks the range as the grid does and draws every tick's label at (PosX, PosY).
std::vector<TickDrawing> DrawTicks(cIncrement& inc, double minValue, double maxValue,
                                   int32_t posX = 0, int32_t posY = 0) {
    DrawLogDC dc;
    // The font must exist before Draw measures and draws labels, and it is destroyed again before
    // returning.
    inc.Font->Create();
    std::vector<TickDrawing> ticks;
    inc.SetRange(minValue, maxValue);
    // Caps the walk at 1000 ticks, so a range whose EndOfRange never turns true still lets the
    // test finish.
    int guard = 0;
    for (double v = inc.MoveFirst(); !inc.EndOfRange && guard < 1000; v = inc.MoveNext(), ++guard) {
        // Cleared on every tick so each TickDrawing holds only what that tick drew.
        dc.Clear();
        inc.Draw(posX, posY);
        ticks.push_back({inc.CurrentIndex(), v, dc.Texts(), dc.Lines()});
    }
    inc.Font->Destroy();
    return ticks;
}

// The first text of each tick ("" for a tick that drew nothing).
std::vector<std::string> Labels(const std::vector<TickDrawing>& ticks) {
    std::vector<std::string> labels;
    for (const auto& t : ticks) labels.push_back(t.texts.empty() ? "" : t.texts[0].text);
    return labels;
}

cIncrement Increment(const std::string& text, double constant = 1) {
    cIncrement inc;
    // Set before SetValue because the step comes from the text and the constant together: "1/3"
    // with kPi gives kPi / 3.
    inc.ConstantValue = constant;
    inc.SetValue(text);
    return inc;
}

TEST(Increment, DecimalLabelsKeepTheDecimalsOfTheText) {
    struct Case {
        std::string text;
        double min, max;
        double step;
        int32_t first;
        std::vector<std::string> labels;
    };
    // The first index is min / step truncated toward zero: -1 / 0.25 = -4, so the walk starts at
    // -4 × 0.25 = -1. Labels keep the text's decimals: "0.25" gives two places, "0.5" gives one,
    // and "1." gives none.
    const Case kCases[] = {
        {"0.25", -1, 1, 0.25, -4,
         {"-1.00", "-0.75", "-0.50", "-0.25", "0.00", "0.25", "0.50", "0.75", "1.00"}},
        {"0.5", 0, 2, 0.5, 0, {"0.0", "0.5", "1.0", "1.5", "2.0"}},
        {"2", -5, 5, 2, -2, {"-4", "-2", "0", "2", "4"}},
        {"1.", 1, 3, 1, 1, {"1", "2", "3"}},
        // Truncation toward zero on both ends of the range.
        {"1", -2.9, 2.9, 1, -2, {"-2", "-1", "0", "1", "2"}},
    };
    for (const auto& c : kCases) {
        cIncrement inc = Increment(c.text);
        // Setting the same valid text a second time returns false in every case here.
        EXPECT_FALSE(inc.SetValue(c.text));
        EXPECT_DOUBLE_EQ(inc.IncrementValue, c.step) << c.text;
        EXPECT_EQ(inc.ToString(), c.text);
        const auto ticks = DrawTicks(inc, c.min, c.max);
        EXPECT_EQ(Labels(ticks), c.labels) << c.text;
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks.front().index, c.first) << c.text;
        EXPECT_DOUBLE_EQ(ticks.front().value, c.first * c.step) << c.text;
    }
}

TEST(Increment, MoveNextPassesTheLastTickOnce) {
    // With step 2 over -5 to 5 the ticks run from -4 to 4. The walk then goes one step past 4 to
    // 6, where EndOfRange turns true, and DrawTicks stops before drawing that value.
    cIncrement inc = Increment("2");
    inc.SetRange(-5, 5);
    EXPECT_DOUBLE_EQ(inc.MoveFirst(), -4);
    EXPECT_FALSE(inc.EndOfRange);
    for (double expected : {-2.0, 0.0, 2.0, 4.0}) {
        EXPECT_DOUBLE_EQ(inc.MoveNext(), expected);
        EXPECT_FALSE(inc.EndOfRange);
    }
    EXPECT_DOUBLE_EQ(inc.MoveNext(), 6);
    EXPECT_TRUE(inc.EndOfRange);
    // MoveFirst starts again.
    EXPECT_DOUBLE_EQ(inc.MoveFirst(), -4);
    EXPECT_FALSE(inc.EndOfRange);
}

TEST(Increment, StepsWithoutATickSequenceGiveAnEmptyRange) {
    struct Case { std::string text; double constant; };
    // A zero step would divide by zero; a tiny one has more ticks than 32 bits count.
    const Case kCases[] = {{"0", 1}, {"0/3", 1}, {"0.0", kPi}, {"words", 0}, {"1e-12", 1}, {"1", 1e-300}};
    // Worked sizes: "1e-12" over a width of 10 would need 10 / 1e-12 = 1e13 ticks, and "1" with
    // constant 1e-300 is a step of 1e-300. "words" with constant 0 is a list, and a list takes the
    // constant as its step, so its step is zero.
    for (const auto& c : kCases) {
        cIncrement inc = Increment(c.text, c.constant);
        inc.SetRange(-5, 5);
        inc.MoveFirst();
        EXPECT_TRUE(inc.EndOfRange) << c.text;
        // Neither the bare MoveFirst nor the drawing walk finds a tick.
        EXPECT_TRUE(DrawTicks(inc, -5, 5).empty()) << c.text;
    }
}

TEST(Increment, FractionsWithAConstantAreStackedAndFollowedByTheSymbol) {
    cIncrement inc = Increment("1/3", kPi);
    inc.ConstantText = "p";
    inc.ConstantFontName = "Symbol";
    inc.CreateConstant();
    EXPECT_DOUBLE_EQ(inc.IncrementValue, kPi / 3);
    // The range covers -1.4 × 3 = -4.2 to 1.1 × 3 = 3.3 steps of kPi / 3. These truncate toward
    // zero to -4 and 3, which gives eight ticks.
    const auto ticks = DrawTicks(inc, -1.4 * kPi, 1.1 * kPi);
    ASSERT_EQ(ticks.size(), 8u);  // -4 .. 3
    // Maps a tick index to its slot in ticks, so index -4 is ticks[0].
    const auto at = [&](int32_t index) -> const TickDrawing& { return ticks[static_cast<size_t>(index + 4)]; };

    // Tick 3 is the whole number 1, centred in the two-line height, then pi.
    const TickDrawing& three = at(3);
    ASSERT_EQ(three.texts.size(), 2u);
    EXPECT_EQ(three.texts[0].text, "1");
    EXPECT_EQ(three.texts[1].text, "\u03C0");
    EXPECT_TRUE(three.lines.empty());

    // Tick 2: 2 over 3 with a bar at the top of the denominator.
    const TickDrawing& two = at(2);
    ASSERT_EQ(two.texts.size(), 3u);
    EXPECT_EQ(two.texts[0].text, "2");
    EXPECT_EQ(two.texts[1].text, "3");
    EXPECT_EQ(two.texts[2].text, "\u03C0");
    ASSERT_EQ(two.lines.size(), 1u);
    EXPECT_EQ(two.texts[0].y, 0);
    EXPECT_GT(two.texts[1].y, 0);
    // The bar is drawn at the denominator's top y and starts at the label's left edge.
    EXPECT_EQ(two.lines[0].from.y, two.texts[1].y);
    EXPECT_EQ(two.lines[0].from.x, 0);
    EXPECT_GT(two.lines[0].to.x, 0);
    // The symbol starts one pixel after the stack.
    EXPECT_EQ(two.texts[2].x, two.lines[0].to.x + 1);
    // The whole number sits half a line lower than a stacked numerator.
    EXPECT_EQ(three.texts[0].y, two.texts[1].y / 2);

    // Tick -4: a minus line, then 4 over 3.
    const TickDrawing& minusFour = at(-4);
    ASSERT_EQ(minusFour.texts.size(), 3u);
    EXPECT_EQ(minusFour.texts[0].text, "4");
    EXPECT_EQ(minusFour.texts[1].text, "3");
    ASSERT_EQ(minusFour.lines.size(), 2u);
    const LoggedLine& minus = minusFour.lines[0];
    const LoggedLine& bar = minusFour.lines[1];
    // The minus is a line, not text. It starts at the left edge at the bar's height, and the
    // fraction begins to its right.
    EXPECT_EQ(minus.from.x, 0);
    EXPECT_EQ(minus.from.y, bar.from.y);
    EXPECT_GT(minus.to.x, 0);
    EXPECT_GT(bar.from.x, minus.to.x);

    // Tick 0 reads 0 (the grid leaves it out).
    ASSERT_FALSE(at(0).texts.empty());
    EXPECT_EQ(at(0).texts[0].text, "0");
}

TEST(Increment, SymbolFollowsAWideDenominator) {
    cIncrement inc = Increment("1/12", kPi);
    inc.ConstantText = "p";
    inc.ConstantFontName = "Symbol";
    inc.CreateConstant();
    // Only tick 1, kPi / 12, falls between 0.9 and 1.5 steps, as the size check confirms.
    const auto ticks = DrawTicks(inc, kPi / 12 * 0.9, kPi / 12 * 1.5);
    ASSERT_EQ(ticks.size(), 1u);
    ASSERT_EQ(ticks[0].texts.size(), 3u);
    ASSERT_EQ(ticks[0].lines.size(), 1u);
    // The narrower numerator "1" is centred over "12", so it starts further right than the
    // denominator.
    EXPECT_EQ(ticks[0].texts[1].text, "12");
    // The bar spans the wider denominator, and the symbol starts after it.
    EXPECT_LT(ticks[0].texts[1].x, ticks[0].texts[0].x);
    EXPECT_EQ(ticks[0].texts[2].x, ticks[0].lines[0].to.x + 1);
}

TEST(Rational, TicksAreReducedFractions) {
    struct Case {
        std::string text;
        int32_t tick;
        std::string numerator, denominator;
        double value;
    };
    // "6/4" reduces to 3/2, so tick -3 gives -9/2 with the numerator text "9", and 3/2 × 2 = 3 is
    // whole, with an empty denominator text. The numerator text carries no sign: "2/-3" × 2 reads
    // 4 over 3 while Value is -4/3. "2.6/4" becomes 3/4, as the Value of 0.75 shows.
    const Case kCases[] = {
        {"6/4", 1, "3", "2", 1.5},  {"6/4", 2, "3", "", 3},      {"6/4", -3, "9", "2", -4.5},
        {"1/3", 3, "1", "", 1},     {"1/3", 0, "0", "", 0},      {"2/-3", 2, "4", "3", -4.0 / 3},
        {"4/6", 9, "6", "", 6},     {"2.6/4", 1, "3", "4", 0.75},
        // Products beyond 32 bits stay exact.
        {"2147483647/2", 2147483647, "4611686014132420609", "2", 2147483647.0 / 2 * 2147483647},
    };
    for (const auto& c : kCases) {
        cRational r;
        ASSERT_TRUE(r.TextToRational(c.text)) << c.text;
        r.Multiply(c.tick);
        EXPECT_EQ(r.NumeratorText(), c.numerator) << c.text << " x " << c.tick;
        EXPECT_EQ(r.DenominatorText(), c.denominator) << c.text << " x " << c.tick;
        EXPECT_DOUBLE_EQ(r.Value, c.value) << c.text << " x " << c.tick;
    }
    // Each refused text leaves the denominator at 1. This includes "1", which has no slash, and
    // "3/0.4", whose denominator is not whole.
    for (const char* text : {"a/0", "1/0", "/2", "2/", "1", "", "1e12/2", "3/0.4"}) {
        cRational r;
        EXPECT_FALSE(r.TextToRational(text)) << text;
        EXPECT_EQ(r.Denominator, 1) << text;
    }
}

TEST(Increment, ListsLabelTicksOneToTheNumberOfWords) {
    // A comma list takes the constant as its step, 2 here. Over -4 to 8 the ticks run from -2 to
    // 4, and only ticks 1 to 3 carry words, one word per tick.
    cIncrement inc = Increment("Mon,Tue,Wed", 2);
    EXPECT_DOUBLE_EQ(inc.IncrementValue, 2);
    EXPECT_EQ(Labels(DrawTicks(inc, -4, 8)),
              (std::vector<std::string>{"", "", "", "Mon", "Tue", "Wed", ""}));

    // Not a fraction: a one-word list.
    cIncrement notFraction = Increment("a/0");
    EXPECT_DOUBLE_EQ(notFraction.IncrementValue, 1);
    EXPECT_EQ(Labels(DrawTicks(notFraction, 0, 2)), (std::vector<std::string>{"", "a/0", ""}));

    // Empty words draw nothing. Of ticks 1 to 4 only tick 2 ("x") has a label, and tick 4 lies
    // past the three words.
    cIncrement blanks = Increment(",x,");
    EXPECT_EQ(Labels(DrawTicks(blanks, 1, 4)), (std::vector<std::string>{"", "x", "", ""}));
}

TEST(Increment, SkipIntervalChoosesTheLabelledTicks) {
    struct Case { int32_t skip; std::vector<int32_t> labelled; };
    // Labels go only to ticks whose index is a multiple of the skip. -2 acts as 2, and 0 labels no
    // tick.
    const Case kCases[] = {
        {1, {-4, -3, -2, -1, 0, 1, 2, 3, 4}},
        {2, {-4, -2, 0, 2, 4}},
        {3, {-3, 0, 3}},
        {-2, {-4, -2, 0, 2, 4}},
        {0, {}},
    };
    for (const auto& c : kCases) {
        cIncrement inc = Increment("1");
        inc.SkipInterval = c.skip;
        std::vector<int32_t> labelled;
        for (const auto& t : DrawTicks(inc, -4, 4))
            if (!t.texts.empty()) labelled.push_back(t.index);
        EXPECT_EQ(labelled, c.labelled) << c.skip;
    }
}

TEST(Increment, AlignmentPlacesTheLabelAndSymbolBlock) {
    struct Case { int32_t alignX, alignY; bool symbol; };
    const Case kCases[] = {
        {0, 0, false}, {1, 0, false}, {2, 1, false}, {2, 2, true}, {1, 1, true}, {7, -1, true},
    };
    for (const auto& c : kCases) {
        cIncrement inc = Increment("5");
        inc.AlignX = c.alignX;
        inc.AlignY = c.alignY;
        if (c.symbol) {
            inc.ConstantText = "p";
            inc.ConstantFontName = "Symbol";
            inc.Font->Size = 24;
            inc.CreateConstant();
        }
        // Measure the label and symbol as Draw does.
        DrawLogDC measuring;
        inc.Font->Create();
        inc.Font->TextSize("10");
        const int32_t w = inc.Font->Width, h = inc.Font->Height;
        int32_t sw = 0, sh = 0;
        if (c.symbol) {
            inc.ConstantFont.TextSize("p");
            sw = inc.ConstantFont.Width;
            sh = inc.ConstantFont.Height;
        }
        inc.Font->Destroy();
        // Alignment 1 moves the block back by half its size and 2 by all of it; any other value (7
        // and -1 here) leaves it in place. For example, a width of 20 with alignX 1 starts at 100
        // - 10 = 90.
        const auto align = [](int32_t size, int32_t a) { return a == 1 ? -(size / 2) : a == 2 ? -size : 0; };

        // A range of 10 to 10 with step 5 holds only tick 2, whose label is "10".
        const auto ticks = DrawTicks(inc, 10, 10, 100, 200);
        ASSERT_EQ(ticks.size(), 1u);
        const auto& texts = ticks[0].texts;
        ASSERT_EQ(texts.size(), c.symbol ? 2u : 1u);
        // Horizontal alignment uses the label and symbol widths together; vertical alignment uses
        // only the label height.
        const int32_t x = 100 + align(w + sw, c.alignX);
        const int32_t y = 200 + align(h, c.alignY);
        EXPECT_EQ(texts[0].text, "10");
        EXPECT_EQ(texts[0].x, x) << c.alignX << "," << c.alignY;
        EXPECT_EQ(texts[0].y, y) << c.alignX << "," << c.alignY;
        if (c.symbol) {
            // The symbol starts one pixel after the label and is centred on the label's height.
            EXPECT_EQ(texts[1].x, x + w + 1);
            EXPECT_EQ(texts[1].y, y + (h - sh) / 2);
        }
    }
}

TEST(Increment, RecordRoundTripRecomputesTheStep) {
    cIncrement inc;
    inc.ConstantValue = kPi;
    inc.SetValue("1/2");
    inc.SkipInterval = 2;
    inc.AlignX = 1;
    inc.AlignY = 2;
    inc.ConstantText = "p";
    inc.ConstantFontName = "Symbol";
    storage::cBinaryFile file;
    inc.Save(file);
    const std::string bytes = file.SaveToString();
    // The record's bytes in order. The 20 zeros appended after them match the 20 reserved bytes
    // that end a record.
    std::vector<uint8_t> expected = {0x5C, 0x3D, 0, 0, 2, 0, 0, 0, 1, 2, 3, 0, '1', '/', '2',
                                     0xB8, 0x7A, 0, 0, 1, 'p', 6, 'S', 'y', 'm', 'b', 'o', 'l'};
    expected.resize(expected.size() + 20, 0);
    ASSERT_EQ(bytes.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t>(bytes[i]), expected[i]) << "byte " << i;

    file.Reset();
    cIncrement loaded;
    loaded.Load(file);
    EXPECT_EQ(loaded.ToString(), "1/2");
    EXPECT_EQ(loaded.SkipInterval, 2);
    EXPECT_EQ(loaded.AlignX, 1);
    EXPECT_EQ(loaded.AlignY, 2);
    EXPECT_EQ(loaded.ConstantText, "p");
    EXPECT_EQ(loaded.ConstantFontName, "Symbol");
    EXPECT_EQ(loaded.ConstantFont.Name, "Symbol");
    EXPECT_NE(loaded.ConstantFont.Handle(), 0u);
    EXPECT_NEAR(loaded.IncrementValue, 3.1416 / 2, 1e-6);

    // The stored step is not trusted: the text and the constant decide.
    storage::cBinaryFile other;
    // Builds a record field by field in the order Load reads it: a stored step of 99, then the
    // text "0.5" with constant 2. Load must ignore the 99 and give 0.5 × 2 = 1.
    other.PutFloat(99);
    other.PutInt(1, 4);
    other.PutInt(0, 1);
    other.PutInt(0, 1);
    other.PutString("0.5", 2);
    other.PutFloat(2);
    other.PutString("", 1);
    other.PutString("Times New Roman", 1);
    other.ReserveBytes(20);
    other.Reset();
    cIncrement recomputed;
    recomputed.Load(other);
    EXPECT_DOUBLE_EQ(recomputed.IncrementValue, 1);
    // Load consumed every byte, the 20 reserved ones included.
    EXPECT_EQ(other.Position(), other.BufferSize());
}

TEST(Increment, StepsBeyondTheFloatFieldStillSave) {
    // A step of 1e6 saves without throwing, and after loading it is rebuilt from its text "1e6".
    cIncrement inc = Increment("1e6");
    storage::cBinaryFile file;
    EXPECT_NO_THROW(inc.Save(file));
    file.Reset();
    cIncrement loaded;
    loaded.Load(file);
    EXPECT_DOUBLE_EQ(loaded.IncrementValue, 1e6);
    EXPECT_EQ(loaded.ToString(), "1e6");
}

}  // namespace
}  // namespace graph
