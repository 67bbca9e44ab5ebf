/*
 * Checks how cGraph samples a function over a grid into whole-pixel points, with a pen-up flag
 * where each stroke begins. It covers domain edges, grid edges, asymptotes, degenerate or mirrored
 * grids, syntax errors, drawing and the saved record. Each test builds a Fixture, which sets Scale
 * to 25 and puts it back when the fixture is destroyed. Graph(text) hangs a new cGraph on the
 * fixture's one shared grid and runs Update, so Points() and Step() are ready to read.
 */
#include "figure/shapes/cGraph.h"

#include "platform/DialogService.h"
#include "platform/tests/ScriptedDialogs.h"
#include "figure/shapes/tests/LineCircleFixture.h"
#include "storage/cBinaryFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace figure {
namespace {

using Point = cGraph::GraphPoint;

}  // namespace

// This printer sits in figure itself, outside the unnamed namespace, because argument-dependent
// lookup for GraphPoint searches figure but ignores using-directives; gtest then prints failures
// as "(28,328 up)".
void PrintTo(const cGraph::GraphPoint& p, std::ostream* os) {
    *os << "(" << p.x << "," << p.y << (p.penUp ? " up)" : ")");
}

namespace {

// The default grid at Scale 25: cells of 30 pixels, origin at (178, 178), x and y from -5 to 5.
struct Fixture {
    // Scale is saved and set before the grid is made, so the grid takes the defaults for Scale 25:
    // cells of 30 pixels and origin 178.
    Fixture() : previous(Scale) {
        Scale = 25;
        grid = std::make_shared<cGrid>();
    }
    // Fixtures nested in one test (h and m below) each restore the value they saw, so the scale
    // unwinds in reverse order.
    ~Fixture() { Scale = previous; }
    // Every graph shares this grid, so a change to f.grid also affects graphs made later; Update
    // must follow the text or there are no points.
    std::shared_ptr<cGraph> Graph(const std::string& text) {
        auto g = std::make_shared<cGraph>();
        g->CurrentGrid = grid;
        g->EquationString = text;
        g->Update();
        return g;
    }
    int32_t previous;
    std::shared_ptr<cGrid> grid;
};

// Indices where a new stroke starts: the first point and any point after a break.
std::vector<size_t> PenUps(const std::vector<Point>& points) {
    std::vector<size_t> out;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].penUp) out.push_back(i);
    return out;
}

TEST(Graph, StraightLineStartsWithTheCrossingAtTheLowerEdge) {
    Fixture f;
    const auto g = f.Graph("x");
    // The step is in x units: 2/30 of a unit is two pixels at 30 pixels a cell.
    EXPECT_DOUBLE_EQ(g->Step(), 2.0 / 30);
    const auto& p = g->Points();
    // Ten units at 2/30 each give 150 intervals, hence 151 samples from x = -5 to 5.
    ASSERT_EQ(p.size(), 151u);
    // The first sample, exactly on y = -5, lies outside: the crossing starts the stroke there.
    EXPECT_EQ(p.front(), (Point{28, 328, true}));
    EXPECT_EQ(p[1], (Point{30, 326, false}));
    EXPECT_EQ(p.back(), (Point{328, 28, false}));
    EXPECT_EQ(PenUps(p), std::vector<size_t>{0});
    // With screen y growing downward from the same origin, every point of y = x has x + y = 2 *
    // 178.
    for (const Point& q : p) EXPECT_EQ(q.x + q.y, 356);
}

TEST(Graph, RootStartsAtTheDomainEdgeFoundInSmallSteps) {
    Fixture f;
    const auto g = f.Graph("sqrt(x)");
    const auto& p = g->Points();
    ASSERT_EQ(p.size(), 76u);
    EXPECT_EQ(p.front(), (Point{178, 178, true}));
    // x = 2/30 gives sqrt 0.258, 7.7 pixels above 178, which rounds to row 170.
    EXPECT_EQ(p[1], (Point{180, 170, false}));
    // The root of 5 is 2.236 units, 67.1 pixels above the origin: row 111.
    EXPECT_EQ(p.back(), (Point{328, 111, false}));
    EXPECT_EQ(PenUps(p), std::vector<size_t>{0});
}

TEST(Graph, ReciprocalBranchesLeaveThroughOppositeEdgesUnjoined) {
    Fixture f;
    const auto g = f.Graph("1/x");
    const auto& p = g->Points();
    ASSERT_EQ(p.size(), 147u);
    EXPECT_EQ(p.front(), (Point{28, 184, true}));
    EXPECT_EQ(p[72], (Point{172, 328, false}));  // leaves through the bottom
    EXPECT_EQ(p[73], (Point{184, 28, true}));    // comes back through the top
    EXPECT_EQ(p.back(), (Point{328, 172, false}));
    // Two pen-ups keep the branches apart, so no segment crosses the asymptote at x = 0.
    EXPECT_EQ(PenUps(p), (std::vector<size_t>{0, 73}));
}

TEST(Graph, HalfCircleEndsWithinASmallStepOfItsDomain) {
    Fixture f;
    const auto g = f.Graph("sqrt(4-x^2)");
    const auto& p = g->Points();
    ASSERT_FALSE(p.empty());
    // The ends lie just inside x = -2 and x = 2, where the root is already a fraction of a pixel
    // above the axis, so the row is 177, not 178.
    EXPECT_EQ(p.front(), (Point{118, 177, true}));
    EXPECT_EQ(p.back(), (Point{238, 177, false}));
    EXPECT_EQ(PenUps(p), std::vector<size_t>{0});
}

TEST(Graph, StepFollowsTheXIncrementAndDegenerateGridsDrawNothing) {
    Fixture f;
    f.grid->IncrementX = 4;  // x from -20 to 20
    const auto g = f.Graph("x/4");
    // With an increment of 4 the step grows to 4 * 2/30, so the count stays 151 and x = -20 still
    // maps to pixel 28.
    EXPECT_DOUBLE_EQ(g->Step(), 8.0 / 30);
    EXPECT_EQ(g->Points().size(), 151u);
    EXPECT_EQ(g->Points().front(), (Point{28, 328, true}));

    for (const auto& spoil : std::vector<std::function<void(cGrid&)>>{
             [](cGrid& grid) { grid.IncrementX = 0; },  // no width
             [](cGrid& grid) { grid.CountX = 0; },
             [](cGrid& grid) { grid.IncrementY = 0; },  // no height: every value outside
         }) {
        Fixture h;
        spoil(*h.grid);
        // The spoiled grid is recomputed before graphing, so the graph sees the zero width or
        // height.
        h.grid->Update();
        EXPECT_TRUE(h.Graph("x")->Points().empty());
    }
    // A mirrored axis is sampled all the same.
    Fixture m;
    m.grid->IncrementX = -1;
    EXPECT_EQ(m.Graph("x")->Points().size(), 151u);
}

TEST(Graph, CrossingsNeverTakeNotANumber) {
    Fixture f;
    // Each of these is undefined somewhere, or everywhere for 0/(x-x); every point must still land
    // inside the 28 to 328 pixel square.
    for (const char* text : {"0/(x-x)", "x/(x-x)", "1/(x-1)", "(x-1)/(x-1)", "-1/x^2", "tan(x)"}) {
        const auto g = f.Graph(text);
        for (const Point& q : g->Points()) {
            EXPECT_GE(q.x, 28) << text;
            EXPECT_LE(q.x, 328) << text;
            EXPECT_GE(q.y, 28) << text;
            EXPECT_LE(q.y, 328) << text;
        }
    }
    EXPECT_TRUE(f.Graph("0/(x-x)")->Points().empty());
}

TEST(Graph, EmptyTextKeepsThePointsAndASyntaxErrorSaysSo) {
    Fixture f;
    const auto g = f.Graph("x");
    g->EquationString.clear();
    g->Update();
    EXPECT_EQ(g->Points().size(), 151u);

    plat::ScriptedDialogs dialogs;
    plat::DialogService* previous = plat::SetDialogs(&dialogs);
    // The answer is queued before Update because the syntax error raises a message box, and the
    // previous dialog service is restored right after.
    dialogs.AnswerMessage(plat::MsgResult::OK);
    g->EquationString = "x2";
    g->Update();
    plat::SetDialogs(previous);
    EXPECT_TRUE(g->Points().empty());
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.text.toStdString(), "Equation contains a syntax error.");
    EXPECT_EQ(dialogs.Calls()[0].message.title.toStdString(), "Graph");
    EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Exclamation);
}

TEST(Graph, RedrawStrokesOnePathAndAnInvisibleGraphKeepsItsPoints) {
    Fixture f;
    const auto g = f.Graph("1/x");
    g->PenColor = 0x0000FF;
    testing::DrawLog log;
    g->Redraw();
    const auto moves = std::count_if(log.items.begin(), log.items.end(), [](const auto& i) { return i.kind == "moveto"; });
    const auto lines = std::count_if(log.items.begin(), log.items.end(), [](const auto& i) { return i.kind == "lineto"; });
    // Two moves match the two pen-ups of 1/x, and 147 points minus those two moves leaves 145 line
    // segments.
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(lines, 145);
    g->IsVisible = false;
    testing::DrawLog none;
    g->Redraw();
    EXPECT_TRUE(none.items.empty());
    // Update still samples an invisible graph, so its points remain for later drawing.
    g->Update();
    EXPECT_EQ(g->Points().size(), 147u);
}

TEST(Graph, RecordKeepsItsRecordOnlyValues) {
    Fixture f;
    cGraph g;
    g.EquationString = "sin(x)";
    g.PenWidth = 3;
    g.PenStyle = 2;
    g.PenColor = 0xABCDEF;
    storage::cBinaryFile file;
    g.Save(file);
    std::string bytes = file.SaveToString();
    // name, visible, type, width (2), style, colour (4), text, then the three values.
    const size_t at = 1 + 5 + 1 + 1 + 2 + 1 + 4 + 1 + 6;
    bytes[at] = '\x07';
    bytes[at + 1] = '\x08';
    bytes[at + 2] = '\x09';
    bytes[at + 5] = '\x0A';
    storage::cBinaryFile in;
    in.LoadFromString(bytes);
    cGraph r;
    ASSERT_TRUE(r.Load(in)) << r.LoadRefusal();
    EXPECT_EQ(r.EquationString, "sin(x)");
    EXPECT_EQ(r.PenWidth, 3);
    EXPECT_EQ(r.PenColor, 0xABCDEFu);
    storage::cBinaryFile again;
    r.Save(again);
    EXPECT_EQ(again.SaveToString(), bytes);
}

}  // namespace
}  // namespace figure
