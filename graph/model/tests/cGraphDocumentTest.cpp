// The graph editor's document with no window: what a new graph and every command leave (and
// that each redraws), items whose dialog gave nothing, reading data strings and refusing damaged
// ones with the message after the new graph is drawn, the data string a failing save leaves, and
// the image the picture is cached in, whole or around the view.
#include "graph/model/cGraphDocument.h"

#include "graph/model/GraphWindow.h"
#include "graph/model/mGlobals.h"
#include "platform/tests/ScopedValue.h"
#include "platform/tests/ScriptedDialogs.h"
#include "storage/cBinaryFile.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace graph {
namespace {

// Stands in for the items' and sets' dialogs: an item's Edit gives it Text (or, empty, leaves
// it as it was); a set's or the grid's Edit is counted.
class FakeDialogs : public GraphWindow {
public:
    // Text the next item dialog hands back. Empty stands for Cancel: the item keeps its blank
    // state, and AddItem then drops it instead of keeping it.
    std::string text;
    // When set, EditCurve counts the call and then throws, so EditItem's failure path can be
    // checked. EditPoint ignores it.
    bool fail = false;
    // Counts every Edit that reaches the fake, whether it was cancelled, failed or gave text, for
    // items, sets and the grid alike.
    int edits = 0;
    void EditCurve(cEquation& curve) override {
        ++edits;
        if (fail) throw std::runtime_error("the dialog failed");
        if (!text.empty()) curve.Expression.Submit(text);
    }
    void EditPoint(cPoint& point) override {
        ++edits;
        // Splits Text at its first comma, so "1.5,-2" gives x "1.5" and y "-2". With no comma,
        // find gives npos, so x takes the whole text, and npos + 1 wraps to 0, so y takes it too.
        if (!text.empty()) point.SetPoint(text.substr(0, text.find(',')), text.substr(text.find(',') + 1));
    }
    void EditInequalitySet(cInequalitySet&) override { ++edits; }
    void EditPointSet(cPointSet&) override { ++edits; }
    void EditGrid(cGrid&) override { ++edits; }
};

// Each test starts from a drawn new graph with the redraw count back at 0, so every count it
// checks covers only its own commands.
class GraphDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scale and GraphSpace are globals shared by every test, so TearDown puts them back to
        // their defaults.
        Scale = 26;
        // The callback is hooked before NewGraph so it sees the first drawing. The count is then
        // cleared.
        document.Redrawn = [this] { ++redraws; };
        document.NewGraph();
        redraws = 0;
    }
    void TearDown() override {
        Scale = kDefaultScale;
        GraphSpace = cSpace();
    }
    std::vector<std::string> Sets() const {
        std::vector<std::string> names;
        for (const auto& set : document.Project().GraphSets) names.push_back(set->Name);
        return names;
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> texts;
        // ToString of each item in the current set, in the set's order: an equation reads like "y
        // = sin(x)", a point like "(1.5,-2)".
        for (cGraphItem* item : document.Project().CurrentSet->Items()) texts.push_back(item->ToString());
        return texts;
    }
    // The graph as saved now, with the window-free document's own Save.
    std::string Saved() const { return document.Data(); }

    FakeDialogs dialogs;
    // Declared before document, so the fake window is installed before the document is built and
    // removed only after the document is destroyed, since members are built in declaration order
    // and destroyed in reverse.
    plat::test::ScopedService<GraphWindow> installed{SetWindow, dialogs};
    cGraphDocument document;
    int redraws = 0;
};

// The tab order a new graph has, with Equations current.
const std::vector<std::string> kDefaultSets = {"Inequalities", "Equations", "Points"};

TEST_F(GraphDocumentTest, ANewGraphHasTheDefaultSetsAndIsDrawnAndTheModelMeasuresInALiveContext) {
    EXPECT_EQ(Sets(), kDefaultSets);
    EXPECT_EQ(document.Project().CurrentSet->Name, "Equations");
    EXPECT_NE(document.Picture().hMF, 0u);
    // The picture's data string is the picture's own SaveToString, so the two can be compared byte
    // for byte.
    EXPECT_EQ(document.PictureData(), document.Picture().SaveToString());
    EXPECT_NE(DrawDC, nullptr) << "between redraws";
    {
        // Built without NewGraph, so no picture has been drawn yet.
        cGraphDocument other;
        EXPECT_EQ(other.Picture().hMF, 0u) << "made, not yet drawn";
        // Asked for its picture before any redraw, it draws one.
        EXPECT_FALSE(other.PictureData().empty());
        EXPECT_NE(other.Picture().hMF, 0u);
    }
    EXPECT_EQ(DrawDC, nullptr) << "a document gone leaves no context of its own behind";
}

TEST_F(GraphDocumentTest, CommandsChangeTheGraphAndRedrawIt) {
    struct Step {
        const char* what;
        std::function<void()> command;
        std::vector<std::string> sets;
        const char* current;
        int redraws;
    };
    // The steps run in order and each one starts from the state the one before it left. The new
    // sets' numbers 4 and 5 continue after the three defaults. A failed or plain tab choice costs
    // no redraw, while adding, deleting and both dialogs cost exactly one.
    const Step kSteps[] = {
        {"a point set added", [&] { document.AddSet(*SetKinds::Named("Point")); },
         {"Inequalities", "Equations", "Points", "Points4"}, "Points4", 1},
        {"an equation set added", [&] { document.AddSet(cEquationSet::kKind); },
         {"Inequalities", "Equations", "Points", "Points4", "Equations5"}, "Equations5", 1},
        {"a tab chosen (no redraw)", [&] { EXPECT_TRUE(document.SelectSet("Points4")); },
         {"Inequalities", "Equations", "Points", "Points4", "Equations5"}, "Points4", 0},
        {"no such tab", [&] { EXPECT_FALSE(document.SelectSet("Elephants")); },
         {"Inequalities", "Equations", "Points", "Points4", "Equations5"}, "Points4", 0},
        {"the current set deleted", [&] { document.DeleteCurrentSet(); },
         {"Inequalities", "Equations", "Points", "Equations5"}, "Inequalities", 1},
        {"the set's dialog", [&] { document.EditSet(); },
         {"Inequalities", "Equations", "Points", "Equations5"}, "Inequalities", 1},
        {"the grid's dialog", [&] { document.EditGrid(); },
         {"Inequalities", "Equations", "Points", "Equations5"}, "Inequalities", 1},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        redraws = 0;
        step.command();
        EXPECT_EQ(Sets(), step.sets);
        EXPECT_EQ(document.Project().CurrentSet->Name, step.current);
        EXPECT_EQ(redraws, step.redraws);
    }
    // Only EditSet (on Inequalities, current by then) and EditGrid reached the fake. No item
    // dialog ran in this test.
    EXPECT_EQ(dialogs.edits, 2) << "the inequality set's dialog and the grid's";

    while (document.Project().GraphSets.size() > 1) document.DeleteCurrentSet();
    // Deleting goes on until one set is left. After that, deleting the last set changes nothing
    // and draws nothing.
    redraws = 0;
    document.DeleteCurrentSet();
    EXPECT_EQ(Sets(), std::vector<std::string>{"Equations5"}) << "the last set stays";
    EXPECT_EQ(redraws, 0);
}

TEST_F(GraphDocumentTest, AnAddedItemStaysOnlyWhenItsDialogGaveItContent) {
    const std::string before = Saved();
    // Empty text means the fake gives the new equation nothing, so it is not kept. The dialog
    // still ran once and the graph is still redrawn once.
    document.AddItem();  // Cancel
    EXPECT_EQ(dialogs.edits, 1);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(redraws, 1);

    dialogs.text = "sin(x)";
    document.AddItem();
    EXPECT_EQ(Items(), std::vector<std::string>{"y = sin(x)"});
    // A cancelled item still uses up its number, so the next item added is Equation2.
    EXPECT_EQ(document.Project().CurrentSet->Items()[0]->Name, "Equation2") << "the cancelled one used Equation1";
    EXPECT_NE(Saved(), before);

    // Editing an item gives its new text and leaves the redraw to the caller.
    redraws = 0;
    dialogs.text = "x^3";
    // EditItem returns the item's new ToString and does not redraw.
    EXPECT_EQ(document.EditItem("Equation2"), "y = x^3");
    EXPECT_EQ(redraws, 0);
    // Equation1 was never kept, so there is no such item to edit and the call throws.
    EXPECT_THROW(document.EditItem("Equation1"), std::exception);
    dialogs.fail = true;
    EXPECT_THROW(document.EditItem("Equation2"), std::runtime_error);
    dialogs.fail = false;

    // An unknown name is ignored, with no throw.
    document.DeleteItem("Nothing");
    document.DeleteItem("Equation2");
    EXPECT_TRUE(Items().empty());

    // Points: kept once both coordinates are numbers.
    ASSERT_TRUE(document.SelectSet("Points"));
    // "abc" is not a number, so this point is dropped just like a cancelled one.
    dialogs.text = "1.5,abc";
    document.AddItem();
    EXPECT_TRUE(Items().empty());
    dialogs.text = "1.5,-2";
    document.AddItem();
    EXPECT_EQ(Items(), std::vector<std::string>{"(1.5,-2)"});
}

TEST_F(GraphDocumentTest, DataIsReadIntoANewGraphAndDamagedDataLeavesTheDefaultGraphDrawnAndShowsNothing) {
    document.AddSet(cPointSet::kKind);
    // The saved data holds the added Points4 set as current, which proves the load reads the
    // chosen tab as well as the sets.
    const std::string data = Saved();
    document.NewGraph();

    redraws = 0;
    const cGraphDocument::LoadResult read = document.Load(data);
    EXPECT_TRUE(read.Loaded);
    EXPECT_EQ(read.Notice, "");
    EXPECT_EQ(document.Project().CurrentSet->Name, "Points4");
    EXPECT_EQ(redraws, 1);
    // Saving straight after the load gives back the same bytes.
    EXPECT_EQ(Saved(), data);

    // Refused, the new graph is drawn and nothing is shown: the editor says why once the load
    // has returned (graph/ui's LinkTest).
    plat::ScriptedDialogs messages;
    // Any message box shown during the load would be recorded here. The test expects none.
    const plat::test::ScopedService<plat::DialogService> shown(plat::SetDialogs, messages);
    redraws = 0;
    // Dropping the last 30 bytes makes the data end too early, so the load reports that as its
    // Reason.
    const cGraphDocument::LoadResult refused = document.Load(data.substr(0, data.size() - 30));
    EXPECT_FALSE(refused.Loaded);
    EXPECT_EQ(refused.Reason, "The data ends before the graph does.");
    EXPECT_EQ(redraws, 1) << "the new graph is drawn";
    EXPECT_TRUE(messages.Calls().empty());
    // The editor's message is the fixed prefix followed by the Reason.
    EXPECT_EQ(plat::RefusedDataMessage(refused.Reason),
              "Unable to open file. Invalid file format. The data ends before the graph does.");
    EXPECT_EQ(Sets(), kDefaultSets);

    // An axis the check refuses is reset, the rest read, and the notice says so.
    document.AddSet(cPointSet::kKind);
    // A reversed X range fails the axis check on load. The load still succeeds, and X is reset
    // while the rest of the graph is read.
    GraphSpace.MinX = 5;
    GraphSpace.MaxX = -5;
    const std::string reversed = Saved();
    const cGraphDocument::LoadResult reset = document.Load(reversed);
    EXPECT_TRUE(reset.Loaded);
    EXPECT_EQ(reset.Notice, "The X axis could not be read and was reset to its defaults.");
    EXPECT_EQ(GraphSpace.MinX, -5);
    EXPECT_EQ(document.Project().CurrentSet->Name, "Points4");
}

TEST_F(GraphDocumentTest, AGraphThatCannotBeSavedGivesNoDataString) {
    // A save hook that writes part of the data and then throws shows that Data passes the error on
    // instead of returning a partial string.
    document.SaveGraph = [](storage::cBinaryFile& file) {
        file.PutInt(1300, 2);
        throw storage::BinaryFileError("a value out of range");
    };
    EXPECT_THROW(document.Data(), storage::BinaryFileError);
    // With the hook cleared, Data uses its usual save again.
    document.SaveGraph = nullptr;
    EXPECT_FALSE(document.Data().empty());
}

TEST_F(GraphDocumentTest, ThePictureIsCachedWholeOrAroundTheViewWhenVeryLarge) {
    const QRect picture(0, 0, document.Picture().Width, document.Picture().Height);
    // This picture is small enough to cache whole, so the view passed in does not narrow the
    // cached part. The second argument is the density.
    document.CachePicture(QRect(10, 10, 50, 50), 1);
    EXPECT_EQ(document.CachedPart(), picture);
    EXPECT_EQ(document.CachedImage().size(), picture.size());
    EXPECT_EQ(document.PicturePlays(), 1);
    // With the whole picture cached, any view, even one far larger than the picture, is covered.
    EXPECT_TRUE(document.CacheCovers(QRect(-100, -100, 5000, 5000)));
    document.CachePicture(QRect(0, 0, 50, 50), 2);
    // At density 2, the image is twice the picture's size in each direction.
    EXPECT_EQ(document.CachedImage().size(), picture.size() * 2) << "at the view's density";
    document.Redraw();
    EXPECT_TRUE(document.CachedImage().isNull()) << "a redraw forgets the image of the old picture";
    EXPECT_FALSE(document.CacheCovers(QRect(0, 0, 50, 50)));
    // A view that lies wholly outside the picture has nothing to draw, so it counts as covered
    // even though no image is held.
    EXPECT_TRUE(document.CacheCovers(QRect(-100, -100, 50, 50))) << "nothing of the picture in view";

    // A range of -300..300 makes the picture larger than kMaxCachedPixels, so only a part around
    // the view is cached.
    GraphSpace.MinX = GraphSpace.MinY = -300;
    GraphSpace.MaxX = GraphSpace.MaxY = 300;
    document.Redraw();
    ASSERT_GT(int64_t(document.Picture().Width) * document.Picture().Height, cGraphDocument::kMaxCachedPixels);
    const QRect view(2000, 3000, 400, 300);
    document.CachePicture(view, 1);
    // The cached part is the view grown by its own width and height on every side: x from 1600 to
    // 2799, y from 2700 to 3599, which is 1200 by 900.
    EXPECT_EQ(document.CachedPart(), view.adjusted(-400, -300, 400, 300));
    // Shifted by 390 and 290, the view spans x 2390..2789 and y 3290..3589, still inside the
    // cached part. Shifted by 410, its right edge would be 2809, which is past 2799.
    EXPECT_TRUE(document.CacheCovers(view.translated(390, 290)));
    EXPECT_FALSE(document.CacheCovers(view.translated(410, 0)));
}

}  // namespace
}  // namespace graph
