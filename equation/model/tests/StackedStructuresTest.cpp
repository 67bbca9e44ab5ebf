/*
 * Tests of the stacked structures (fraction, radical, long division, script, over and below):
 * their measured sizes, the strokes they draw, where their child lines land, which child a click
 * activates, what Define sets up, and how their records save and load. StackedFixture points the
 * program-wide drawing context at a stroke recorder, fixes the scale at 26 and a Times New Roman
 * format of size 20, and installs MakeStacked as the structure factory hook, so that AddItem with
 * a structure code builds one. Children lists any structure's child lines in record order, so one
 * loop can fill or check every kind. The ModelTest base puts all this state back when each test
 * ends.
 */
#include "equation/model/cFraction.h"
#include "equation/model/cLine.h"
#include "equation/model/cLongDiv.h"
#include "equation/model/cOverBelow.h"
#include "equation/model/cRadical.h"
#include "equation/model/cScript.h"

#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"
#include "storage/cBinaryFile.h"
#include "platform/PainterDC.h"
#include "equation/model/mFont.h"
#include "equation/model/tests/ModelState.h"
#include "equation/model/tests/StrokeRecorder.h"
#include "platform/tests/PrefixSweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace equation {
namespace {

using StrokeDC = testing::StrokeRecorder;

// Several codes share one class (110 and 111 a radical, 120, 221 and 222 a script, 123, 224 and
// 225 an over/below); any other code answers null, as the real factory does for an invalid code.
std::unique_ptr<EquationStructure> MakeStacked(int32_t OType) {
    switch (OType) {
    case 100: return std::make_unique<cFraction>();
    case 110: case 111: return std::make_unique<cRadical>();
    case 115: return std::make_unique<cLongDiv>();
    case 120: case 221: case 222: return std::make_unique<cScript>();
    case 123: case 224: case 225: return std::make_unique<cOverBelow>();
    default: return nullptr;
    }
}

// The child lines in record order, and which of them is the main child.
std::vector<cLine*> Children(EquationStructure& s) {
    // The order inside each list is the record order; Fill and the round-trip test rely on it when
    // they hand out and check the letters 'p', 'q', 'r'. An unknown kind gives an empty list.
    if (auto* f = dynamic_cast<cFraction*>(&s)) return {&f->Numerator(), &f->Denominator()};
    if (auto* r = dynamic_cast<cRadical*>(&s)) return {&r->Radicand(), &r->Index()};
    if (auto* c = dynamic_cast<cScript*>(&s))
        return {&c->Base(), &c->Superscript(), &c->Subscript()};
    if (auto* o = dynamic_cast<cOverBelow*>(&s)) return {&o->Over(), &o->Base(), &o->Below()};
    if (auto* l = dynamic_cast<cLongDiv*>(&s))
        return {&l->Quotient(), &l->Divisor(), &l->Dividend()};
    return {};
}

// The top-left corner, so that a child's placement compares as one value; {-1,-1} marks a line
// that was never placed.
plat::Point At(const cLine& line) { return {line.Left, line.Top}; }

class StackedFixture : public testing::ModelTest {
protected:
    // SelectFont(-1, ...) empties the font cache, as ScopedModelState's destructor does, so that
    // no font left from another context is used. EditDecorations stays off so that no caret or
    // line boxes reach the recorder, and the cleared placement dialog leaves a script's side
    // unchanged unless a test sets one.
    void SetUp() override {
        DrawDC = &dc_;
        Scale = 26.0f;
        InitFontTable();
        SelectFont(-1, 0, 0, 0, 0, 0, 0);
        CurrentFormat = TextFormat{};
        CurrentFormat.FontIndex = FontIndexOf("Times New Roman");
        CurrentFormat.Size = 20;
        EditDecorations = false;
        ApplyCurrentFormat = false;
        ActiveLine = nullptr;
        StructureFactoryHook = &MakeStacked;
        window.scriptPlacementDialog = nullptr;
    }
    // One text item (type 1) per character; the unsigned char keeps bytes above 127 from turning
    // negative.
    static void Type(cLine& line, const std::string& text) {
        for (unsigned char c : text) line.AddItem(1, c);
    }

    StrokeDC dc_;
};

// Empty child lines measure exactly: height FontScale x size, width 0.65 of that, font height
// the current size; so the layouts below are checked with plain numbers.

TEST_F(StackedFixture, FractionStacksItsLinesAroundABarOfAFourteenth) {
    // Each case gives height = size + 2t + denominator and below = denominator − t, with t = size
    // / 14 and never less than 1. For size 16: t = 1, denominator 1.5 × 16 = 24, height 42, below
    // 22. At sizes 13 and 43 the denominators of 19.5 and 64.5 are expected as 20 and 64.
    struct Case { int32_t size; int32_t t; int32_t height; int32_t below; };
    // Denominator at 1.5 times the numerator's height.
    const Case kCases[] = {
        {16, 1, 16 + 2 + 24, 24 - 2},
        {13, 1, 13 + 2 + 20, 20 - 1},  // 13 / 14 = 0 is raised to 1
        {28, 2, 28 + 4 + 42, 42 - 4},
        {43, 3, 43 + 6 + 64, 64 - 6},
    };
    // Each fraction is built after the size changes, so its empty lines take the new size.
    for (const auto& c : kCases) {
        CurrentFormat.Size = c.size;
        cFraction f;
        f.Denominator().FontScale = 1.5f;
        f.Update();
        EXPECT_EQ(f.MaxFontHeight, c.size);
        EXPECT_EQ(f.StrokeWidth(), c.t) << c.size;
        EXPECT_EQ(f.Height, c.height) << c.size;
        EXPECT_EQ(f.BelowHeight, c.below) << c.size;
        EXPECT_EQ(f.Width, std::max(f.Numerator().Width, f.Denominator().Width));
    }
}

// Blue is expected as colour index 2, which Define copies into ColorCode. The bar runs the
// denominator's 27-pixel width at y 78, just below the 28-high numerator; the 18-wide numerator is
// centred with an offset of (27 − 18) / 2 = 4.
TEST_F(StackedFixture, FractionDrawsItsBarInItsColourAndCentresBothLines) {
    CurrentFormat.Size = 28;
    CurrentFormat.ColorIndex = ColorIndexOf(plat::Rgb(0, 0, 255));
    cFraction f;
    ASSERT_TRUE(f.Define(100, 1.0f, ""));
    EXPECT_EQ(f.ColorCode, 2);
    f.Denominator().FontScale = 1.5f;  // 42 high, 27 wide; numerator 28 by 18
    f.Update();
    f.Redraw(100, 50);
    EXPECT_EQ(f.Left, 100);
    EXPECT_EQ(f.Top, 50);
    ASSERT_EQ(dc_.Segments().size(), 1u);
    EXPECT_EQ(dc_.Segments()[0],
              (StrokeDC::Segment{{100, 78}, {127, 78}, 2, plat::Rgb(0, 0, 255)}));
    EXPECT_EQ(At(f.Numerator()), (plat::Point{100 + (27 - 18) / 2, 50}));
    EXPECT_EQ(At(f.Denominator()), (plat::Point{100, 50 + 28 + 2}));

    // Hits go to the line strictly containing the point; a box edge belongs to neither.
    ActiveLine = nullptr;
    f.FindItem(104, 51, 1);
    EXPECT_EQ(ActiveLine, nullptr);
    f.FindItem(110, 60, 1);
    EXPECT_EQ(ActiveLine, &f.Numerator());
    f.FindItem(110, 100, 1);
    EXPECT_EQ(ActiveLine, &f.Denominator());
}

// Both radical codes lay out alike; only 111 shows its index. The index line is scaled to 0.6 of
// the radical's size.
TEST_F(StackedFixture, RootSignWrapsTheRadicandAndTheIndexSitsAtItsFoot) {
    CurrentFormat.Size = 28;
    for (const int32_t code : {110, 111}) {
        dc_.Clear();
        cRadical r;
        ASSERT_TRUE(r.Define(code, 1.0f, ""));
        EXPECT_EQ(r.Index().FontScale, 0.6f);
        r.Index().AddItem(1, 'n');
        r.Update();
        // Radicand 28 by 18, t = 2: the index never widens the sign.
        EXPECT_EQ(r.Width, 18 + 10 + 7);
        // The radicand's height plus 2t with t = 2.
        EXPECT_EQ(r.Height, 28 + 4);
        EXPECT_EQ(r.BelowHeight, r.Radicand().BelowHeight);
        // The sign is four strokes: a short rise, a fall to the foot, the long rise to the top,
        // then the bar over the radicand, which starts at the radicand's top, 20 + 4 = 24.
        r.Redraw(10, 20);
        const std::vector<StrokeDC::Segment> sign = {
            {{10, 39}, {13, 36}, 2, 0},  // rnd(0.6 x 32 + 20) = 39
            {{13, 36}, {18, 48}, 2, 0},
            {{18, 48}, {23, 24}, 2, 0},
            {{23, 24}, {43, 24}, 2, 0},
        };
        EXPECT_EQ(dc_.Segments(), sign) << code;
        EXPECT_EQ(At(r.Radicand()), (plat::Point{25, 24}));

        const cLine& i = r.Index();
        ActiveLine = nullptr;
        // The index is placed so that its right edge is at x 20 and its bottom edge at y 38.
        const int32_t ix = 10 + 4 + 6 - i.Width;
        const int32_t iy = 20 + 19 - i.Height - 1;
        if (code == 111) {
            EXPECT_EQ(dc_.Texts().size(), 1u);
            EXPECT_EQ(At(i), (plat::Point{ix, iy}));
            r.FindItem(i.Left + 1, i.Top + 1, 1);
            EXPECT_EQ(ActiveLine, &r.Index());
        } else {
            // A square root keeps its index line but shows nothing of it.
            EXPECT_EQ(dc_.Texts().size(), 0u);
            r.FindItem(ix + 1, iy + 1, 1);
            EXPECT_EQ(ActiveLine, nullptr);
        }
        r.FindItem(30, 30, 1);
        EXPECT_EQ(ActiveLine, &r.Radicand());
    }
}

// Each case is base height, script height and the expected overlap; two zero heights give zero.
TEST_F(StackedFixture, ScriptOffsetDependsOnWhichIsTaller) {
    struct Case { int32_t base; int32_t script; int32_t offset; };
    const Case kCases[] = {{20, 14, 10}, {12, 14, 5}, {10, 11, 8}, {0, 0, 0}, {10, 10, 7}};
    for (const auto& c : kCases)
        EXPECT_EQ(ScriptOffset(c.base, c.script), c.offset) << c.base << "," << c.script;
}

// Setting the script lines' corners to −1 before Update shows which of them Redraw places: 120
// leaves the subscript unplaced and 221 the superscript. With side 0 the scripts sit at x 14,
// right of the 13-wide base; with side 1 they sit at x 1 and the base moves to x 11. One script
// makes the height 20 + 14 − 10 = 24; two make it 14 + 14 = 28.
TEST_F(StackedFixture, ScriptsSitBesideTheBaseOnEitherSide) {
    // Base 20 by 13, scripts 14 by 9; each overlaps the base by ScriptOffset(20, 14) = 10.
    struct Case {
        int32_t code, side, height, below;  // below: beyond the base's
        plat::Point base, super, sub;  // sub/super of {-1,-1}: not drawn
    };
    const plat::Point kNone{-1, -1};
    const Case kCases[] = {
        {120, 0, 24, 0, {0, 4}, {14, 0}, kNone},
        {221, 0, 24, 4, {0, 0}, kNone, {14, 10}},  // the base at the top of the box
        {222, 0, 28, 4, {0, 4}, {14, 0}, {14, 14}},
        {222, 1, 28, 4, {11, 4}, {1, 0}, {1, 14}},
        {120, 1, 24, 0, {11, 4}, {1, 0}, kNone},
    };
    for (const auto& c : kCases) {
        cScript s;
        ASSERT_TRUE(s.Define(c.code, 1.0f, ""));
        EXPECT_EQ(ActiveLine, &s.Base());
        EXPECT_EQ(s.Superscript().FontScale, 0.7f);
        EXPECT_EQ(s.Subscript().FontScale, 0.7f);
        s.ScriptSide = c.side;
        s.Superscript().Left = s.Subscript().Left = -1;
        s.Superscript().Top = s.Subscript().Top = -1;
        s.Update();
        EXPECT_EQ(s.Width, 9 + 13 + 1);
        EXPECT_EQ(s.Height, c.height) << c.code;
        EXPECT_EQ(s.BelowHeight, s.Base().BelowHeight + c.below) << c.code;
        s.Redraw(0, 0);
        EXPECT_EQ(At(s.Base()), c.base) << c.code << "/" << c.side;
        EXPECT_EQ(At(s.Superscript()), c.super) << c.code << "/" << c.side;
        EXPECT_EQ(At(s.Subscript()), c.sub) << c.code << "/" << c.side;
    }
    EXPECT_TRUE(dc_.Segments().empty());
}

TEST_F(StackedFixture, CtrlDoubleClickAsksForThePlacementInsteadOfMovingTheCaret) {
    cScript s;
    s.Define(222, 1.0f, "");
    s.Update();
    s.Redraw(0, 0);
    std::vector<int32_t> shown;
    window.scriptPlacementDialog = [&](int32_t side) {
        shown.push_back(side);
        return side == 0 ? 1 : 0;
    };
    ActiveLine = nullptr;
    s.FindItem(16, 2, 6);  // inside the superscript
    EXPECT_EQ(s.ScriptSide, 1);
    s.FindItem(2, 8, 6);  // inside the base
    EXPECT_EQ(s.ScriptSide, 0);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(ActiveLine, nullptr);

    s.FindItem(16, 2, 1);
    EXPECT_EQ(ActiveLine, &s.Superscript());
    s.FindItem(16, 20, 1);
    EXPECT_EQ(ActiveLine, &s.Subscript());
    s.FindItem(2, 8, 1);
    EXPECT_EQ(ActiveLine, &s.Base());

    // Without a dialog the side stays.
    window.scriptPlacementDialog = nullptr;
    s.FindItem(2, 8, 6);
    EXPECT_EQ(s.ScriptSide, 0);
}

// The 9-wide over and below lines are centred on the 13-wide base at x (13 − 9) / 2 = 2. The
// height adds 14 for each extra line to the base's 20, and a below line reaches 14 beyond the
// base's baseline depth.
TEST_F(StackedFixture, OverAndBelowLinesAreCentredOnTheBase) {
    // Base 20 by 13, over and below 14 by 9.
    // below: beyond the base's.
    struct Case { int32_t code, height, below; plat::Point over, base, under; };
    const plat::Point kNone{-1, -1};
    const Case kCases[] = {
        {123, 34, 0, {2, 0}, {0, 14}, kNone},
        {224, 34, 14, kNone, {0, 0}, {2, 20}},
        {225, 48, 14, {2, 0}, {0, 14}, {2, 34}},
    };
    for (const auto& c : kCases) {
        cOverBelow o;
        ASSERT_TRUE(o.Define(c.code, 1.0f, ""));
        EXPECT_EQ(ActiveLine, &o.Base());
        o.Over().Left = o.Below().Left = o.Over().Top = o.Below().Top = -1;
        o.Update();
        EXPECT_EQ(o.Width, 13);
        EXPECT_EQ(o.Height, c.height) << c.code;
        EXPECT_EQ(o.BelowHeight, o.Base().BelowHeight + c.below) << c.code;
        o.Redraw(0, 0);
        EXPECT_EQ(At(o.Over()), c.over) << c.code;
        EXPECT_EQ(At(o.Base()), c.base) << c.code;
        EXPECT_EQ(At(o.Below()), c.under) << c.code;
    }
    EXPECT_TRUE(dc_.Segments().empty());
}

// With a 20-high divisor the bracket follows a dividend of 24 but stays 20 for dividends of 40, 20
// and 10. The width is the wider of the quotient (13) and the dividend, plus the 13-wide divisor
// and 6 for the bracket.
TEST_F(StackedFixture, LongDivisionBracketSpansADividendOnlySlightlyTaller) {
    // Divisor and quotient 20 high; the dividend at the scale given.
    struct Case { float scale; int32_t dividend; int32_t bracket; };
    const Case kCases[] = {{1.2f, 24, 24}, {2.0f, 40, 20}, {1.0f, 20, 20}, {0.5f, 10, 20}};
    for (const auto& c : kCases) {
        cLongDiv l;
        ASSERT_TRUE(l.Define(115, 1.0f, ""));
        EXPECT_EQ(ActiveLine, &l.Dividend());
        EXPECT_EQ(l.Dividend().HAlign, 2);
        l.Dividend().FontScale = c.scale;
        l.Update();
        EXPECT_EQ(l.Dividend().Height, c.dividend);
        EXPECT_EQ(l.BracketHeight(), c.bracket) << c.scale;
        EXPECT_EQ(l.Height, 20 + c.dividend);
        // The divisor's baseline.
        EXPECT_EQ(l.BelowHeight, l.Divisor().BelowHeight - c.bracket + c.dividend);
        EXPECT_EQ(l.Width, std::max(13, l.Dividend().Width) + 13 + 6);
    }

    // At 1.2 the dividend is 24 high. The bar runs from the divisor's right edge at x 13 to the
    // right edge at 35, along the dividend's top; the bracket is one arc in the box (8,20)–(18,44)
    // from (13,40) to (13,20). The quotient's right edge lines up with the bar's end: 35 − 13 =
    // 22.
    cLongDiv l;
    l.Define(115, 1.0f, "");
    l.Dividend().FontScale = 1.2f;  // 24 by 16
    l.Update();
    l.Redraw(0, 0);
    ASSERT_EQ(l.Width, 35);
    ASSERT_EQ(dc_.Segments().size(), 1u);
    EXPECT_EQ(dc_.Segments()[0], (StrokeDC::Segment{{13, 20}, {35, 20}, 1, 0}));
    ASSERT_EQ(dc_.Arcs().size(), 1u);
    EXPECT_EQ(dc_.Arcs()[0], (std::vector<int32_t>{8, 20, 18, 44, 13, 40, 13, 20}));
    EXPECT_EQ(At(l.Quotient()), (plat::Point{22, 0}));
    EXPECT_EQ(At(l.Divisor()), (plat::Point{0, 24}));
    EXPECT_EQ(At(l.Dividend()), (plat::Point{19, 20}));

    ActiveLine = nullptr;
    l.FindItem(5, 30, 1);
    EXPECT_EQ(ActiveLine, &l.Divisor());
    l.FindItem(25, 5, 1);
    EXPECT_EQ(ActiveLine, &l.Quotient());
}

// Drawn on a context that paints text backgrounds (a window's, by default), the dividend's
// glyph cells must not wipe out the division bar they sit under, nor anything else.
TEST_F(StackedFixture, StrokesSurviveTheGlyphsDrawnOverThemOnAnOpaqueContext) {
    // A raster context that starts in opaque mode, so glyph cells would paint their backgrounds.
    plat::RasterDC raster(300, 120, false);
    ASSERT_EQ(raster.BkMode(), plat::kOpaque);
    DrawDC = &raster;
    cLine line;
    ActiveLine = &line;
    line.AddItem(115, 0);
    // The factory hook makes AddItem(115) build a long division inside the line.
    auto& l = dynamic_cast<cLongDiv&>(*line.Item(1).Structure);
    Type(l.Dividend(), "WWW");
    Type(l.Divisor(), "7");
    Type(l.Quotient(), "1");
    ActiveLine = nullptr;
    line.Update();
    line.Redraw(10, 10);
    EXPECT_EQ(raster.BkMode(), plat::kOpaque);  // given back as it was
    const QImage& image = raster.Image();
    // The bar lies along the dividend's top row; the first and last pixel of that row are skipped,
    // and at least 11 pixels must be checked.
    const int32_t y0 = l.Dividend().Top;
    int dark = 0, total = 0;
    for (int32_t x = l.Dividend().Left + 1; x < l.Dividend().Left + l.Dividend().Width - 1; ++x) {
        ++total;
        if (qGray(image.pixel(x, y0)) < 128) ++dark;
    }
    ASSERT_GT(total, 10);
    EXPECT_EQ(dark, total) << "the bar over the dividend was painted over";
}

// With scale 0.5, each child's factor is 0.5 times its own default: the radical index's 0.6 gives
// 0.3 and the scripts' 0.7 gives 0.35. The two cut items land only in the main child, and only
// fraction, radical and long division take colour index 3. When given cut items Define leaves
// ActiveLine on the source line; the earlier tests, with an empty cut, see it move to the main
// child.
TEST_F(StackedFixture, DefineSetsScalesTakesTheCutItemsAndTheColour) {
    struct Case { int32_t code; size_t main; std::vector<float> scales; bool coloured; };
    const Case kCases[] = {
        {100, 0, {0.5f, 0.5f}, true},
        {110, 0, {0.5f, 0.3f}, true},
        {111, 0, {0.5f, 0.3f}, true},
        {115, 2, {0.5f, 0.5f, 0.5f}, true},
        {120, 0, {0.5f, 0.35f, 0.35f}, false},
        {222, 0, {0.5f, 0.35f, 0.35f}, false},
        {225, 1, {0.35f, 0.5f, 0.35f}, false},
    };
    cLine source;
    ActiveLine = &source;
    Type(source, "ab");
    source.SelectAll();
    const std::string cut = source.CopySelection();
    ASSERT_FALSE(cut.empty());
    CurrentFormat.ColorIndex = 3;
    for (const auto& c : kCases) {
        auto s = MakeStacked(c.code);
        ActiveLine = &source;
        ASSERT_TRUE(s->Define(c.code, 0.5f, cut));
        EXPECT_EQ(ActiveLine, &source) << c.code;
        const auto lines = Children(*s);
        ASSERT_EQ(lines.size(), c.scales.size());
        for (size_t k = 0; k < lines.size(); ++k) {
            EXPECT_FLOAT_EQ(lines[k]->FontScale, c.scales[k]) << c.code << " line " << k;
            EXPECT_EQ(lines[k]->ItemCount, k == c.main ? 2 : 0) << c.code << " line " << k;
        }
        EXPECT_EQ(s->ColorCode, c.coloured ? 3 : 0) << c.code;
    }
}

// A line holding one structure of each kind, with text in every child.
void Fill(cLine& line, int32_t code) {
    ActiveLine = &line;
    line.AddItem(code, 0);
    ASSERT_EQ(line.ItemCount, 1);
    EquationStructure& s = *line.Item(1).Structure;
    char c = 'p';
    for (cLine* child : Children(s)) {
        ActiveLine = child;
        child->AddItem(1, c++);
    }
    if (auto* script = dynamic_cast<cScript*>(&s)) script->ScriptSide = 1;
    ActiveLine = nullptr;
}

// For each code the saved bytes are checked at the structure record's head, loaded into a fresh
// line, and saved again, which must give the same bytes.
TEST_F(StackedFixture, RecordsRoundTripAndDamagedOnesAreRefused) {
    for (const int32_t code : {100, 110, 111, 115, 120, 221, 222, 123, 224, 225}) {
        SCOPED_TRACE(code);
        cLine line;
        Fill(line, code);
        storage::cBinaryFile file;
        line.Save(file);
        const std::string bytes = file.SaveToString();
        // Line head (30 bytes) and item record (7) before the structure record.
        const size_t at = 37;
        ASSERT_GT(bytes.size(), at + 3);
        // The code is stored little-endian, in two bytes.
        EXPECT_EQ(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8),
                  code);
        const bool isScript = code == 120 || code == 221 || code == 222;
        const bool isOverBelow = code == 123 || code == 224 || code == 225;
        // Over/below writes 0 in this byte; the other kinds write 1, which is the colour for most
        // kinds and for a script the side that Fill set.
        EXPECT_EQ(static_cast<uint8_t>(bytes[at + 2]), isOverBelow ? 0 : 1);  // colour or side
        EXPECT_EQ(bytes.substr(at + 3, 19), std::string(19, '\0'));

        cLine copy;
        file.Reset();
        copy.Load(file);
        ASSERT_EQ(copy.ItemCount, 1);
        auto* loaded = copy.Item(1).Structure.get();
        ASSERT_NE(loaded, nullptr);
        char c = 'p';
        for (cLine* child : Children(*loaded)) {
            ASSERT_EQ(child->ItemCount, 1);
            EXPECT_EQ(child->Item(1).Char, c++);
        }
        if (isScript) {
            EXPECT_EQ(dynamic_cast<cScript*>(loaded)->ScriptSide, 1);
        }
        storage::cBinaryFile again;
        copy.Save(again);
        EXPECT_EQ(again.SaveToString(), bytes);

        // Cut short anywhere, or naming another kind of structure: refused, line untouched.
        cLine target;
        Type(target, "zz");
        // Every prefix that cuts the record short must throw BinaryFileError when loaded into
        // target.
        plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
            bytes,
            [&target](storage::cBinaryFile& damaged) { EXPECT_THROW(target.Load(damaged), storage::BinaryFileError); },
            {.keepSpareZero = true});
        std::string wrong = bytes;
        // The structure record names another kind (115 for a fraction, 100 for the rest) than its
        // item record does; the load must throw and leave target's two "zz" items in place.
        wrong[at] = static_cast<char>(code == 100 ? 115 : 100);
        storage::cBinaryFile damaged;
        damaged.LoadFromString(wrong);
        EXPECT_THROW(target.Load(damaged), storage::BinaryFileError);
        EXPECT_EQ(target.ItemCount, 2);
    }
}

// AddItem(100) moves ActiveLine to the numerator, and AddItem(110) there moves it to the radicand,
// so Type(*ActiveLine, "x") types inside the root.
TEST_F(StackedFixture, StructuresNestAndMeasureInsideALine) {
    // A fraction whose numerator holds a square root: sizes flow up through the lines.
    cLine line;
    ActiveLine = &line;
    line.AddItem(100, 0);
    auto* f = dynamic_cast<cFraction*>(line.Item(1).Structure.get());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ActiveLine, &f->Numerator());
    f->Numerator().AddItem(110, 0);
    auto* r = dynamic_cast<cRadical*>(f->Numerator().Item(1).Structure.get());
    ASSERT_NE(r, nullptr);
    Type(*ActiveLine, "x");
    line.Update();
    line.Redraw(0, 0);
    EXPECT_EQ(f->Numerator().Height, r->Height);
    // The radical, the 2-pixel gap and the denominator, stacked.
    EXPECT_EQ(f->Height, r->Height + 2 + f->Denominator().Height);
    EXPECT_EQ(line.Width, f->Width);
    line.FindItem(r->Radicand().Left + 1, r->Radicand().Top + 1, 1);
    EXPECT_EQ(ActiveLine, &r->Radicand());
}

}  // namespace
}  // namespace equation
