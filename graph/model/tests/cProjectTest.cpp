// The graph document: its default sets, creating and deleting sets, the graph data string
// (against a golden string with every byte named), refusals of damaged
// strings, and the whole picture: grid and sets, the sets clipped to the visible range.
#include "graph/model/cProject.h"

#include "graph/model/tests/DrawLogDC.h"
#include "platform/tests/GoldenFiles.h"
#include "storage/cBinaryFile.h"
#include "storage/cMetaFile.h"
#include "graph/model/mGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace graph {
namespace {

using testing::DrawLogDC;
using plat::test::ReadHex;

std::string Hex(const std::string& bytes) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (!out.empty()) out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::vector<std::string> SetNames(const cProject& project) {
    std::vector<std::string> names;
    for (const auto& set : project.GraphSets) names.push_back(set->Name);
    return names;
}

class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override { Scale = 26; }
    void TearDown() override {
        Scale = kDefaultScale;
        GraphSpace = cSpace();
        DrawDC = nullptr;
    }

    static std::string Saved(const cProject& project) {
        storage::cBinaryFile file;
        project.Save(file);
        return file.SaveToString();
    }
    // Loads a data string into a fresh project; the refusal's reason, or "" when it loaded.
    static std::string LoadInto(cProject& project, const std::string& data) {
        storage::cBinaryFile file;
        file.LoadFromString(data);
        try {
            project.Load(file);
        } catch (const storage::BinaryFileError& e) {
            return e.what();
        }
        return {};
    }
    static std::string NewGraph() {
        cProject project;
        project.CreateDefaultSets();
        return Saved(project);
    }
};

// ---- Sets ----

TEST_F(ProjectTest, ANewGraphHasItsThreeSetsWithEquationsCurrent) {
    cProject project;
    EXPECT_EQ(project.Name, "Project1");
    EXPECT_EQ(project.CurrentSet, nullptr);
    project.CreateDefaultSets();
    EXPECT_EQ(SetNames(project), (std::vector<std::string>{"Inequalities", "Equations", "Points"}));
    EXPECT_STREQ(project.GraphSets[0]->ClassName(), "cInequalitySet");
    EXPECT_STREQ(project.GraphSets[1]->ClassName(), "cEquationSet");
    EXPECT_STREQ(project.GraphSets[2]->ClassName(), "cPointSet");
    ASSERT_NE(project.CurrentSet, nullptr);
    EXPECT_EQ(project.CurrentSet->Name, "Equations");
    EXPECT_EQ(project.SetCounter(), 3);
    EXPECT_EQ(project.ToString(), "Grid");
}

TEST_F(ProjectTest, NewSetsTakeTheNextNumberAndBecomeCurrent) {
    cProject project;
    project.CreateDefaultSets();
    EXPECT_EQ(project.CreatePointSet("")->Name, "Points4");
    EXPECT_EQ(project.CreateEquationSet("")->Name, "Equations5");
    EXPECT_EQ(project.CreateInequalitySet("")->Name, "Inequalities6");
    EXPECT_EQ(project.CurrentSet->Name, "Inequalities6");
    // A name in use is passed over, so two sets never share a key.
    EXPECT_EQ(project.CreateEquationSet("Equations")->Name, "Equations8");
    EXPECT_EQ(project.CreateEquationSet("")->Name, "Equations9");
    EXPECT_EQ(project.GraphSets.size(), 8u);
}

TEST_F(ProjectTest, DeletingASetMakesTheFirstSetCurrent) {
    cProject project;
    project.CreateDefaultSets();
    project.CreatePointSet("");  // Points4, current
    project.DeleteItem("Points4");
    EXPECT_EQ(project.CurrentSet->Name, "Inequalities") << "the first set, not a neighbour";
    project.CurrentSet = project.Find("Points");
    project.DeleteItem("no such set");
    EXPECT_EQ(project.GraphSets.size(), 3u);
    EXPECT_EQ(project.CurrentSet->Name, "Inequalities");
    for (const char* name : {"Inequalities", "Equations", "Points"}) project.DeleteItem(name);
    EXPECT_TRUE(project.GraphSets.empty());
    EXPECT_EQ(project.CurrentSet, nullptr) << "never a set that is gone";
    // The loader refuses a graph without sets, so such a graph is not written either.
    storage::cBinaryFile file;
    EXPECT_THROW(project.Save(file), storage::BinaryFileError);
}

// ---- The data string ----

TEST_F(ProjectTest, ANewGraphIsTheGoldenDataString) {
    const std::string golden = ReadHex("tests/testdata/graph/new-graph.hex");
    ASSERT_EQ(golden.size(), 578u) << "577 data bytes and the closing zero";
    const std::string saved = NewGraph();
    EXPECT_EQ(Hex(saved), Hex(golden));
    EXPECT_EQ(Hex(saved.substr(0, 30)),
              "14 05 64 00 55 69 0F 00 00 00 00 00 00 00 00 00 00 03 00 00 00 08 50 72 6F 6A 65 63 74 31");
}

TEST_F(ProjectTest, SaveLoadSaveIsByteIdenticalAndSetNamesContinue) {
    cProject project;
    project.CreateDefaultSets();
    project.Name = "Trajectories";
    auto* curves = dynamic_cast<cEquationSet*>(project.Find("Equations"));
    cEquation* curve = curves->CreateItem();
    curve->Expression.Submit("2x^2-3");
    curve->PenColor = plat::Rgb(0, 0, 255);
    curves->DeleteItem(curves->CreateItem()->Name);
    auto* region = dynamic_cast<cInequalitySet*>(project.Find("Inequalities"));
    region->CreateItem()->Expression.Submit("x+1");
    auto* points = project.CreatePointSet("");
    cPoint* point = points->CreateItem();
    point->SetPoint("1.5", "-2");
    point->Label = "A";
    points->SetOperation = 2;
    project.Grid.GridSystem = 1;
    project.Grid.AxisLabelX = "t";
    GraphSpace.MaxX = 7.25;
    project.CurrentSet = project.Find("Inequalities");

    const std::string first = Saved(project);
    cProject loaded;
    ASSERT_EQ(LoadInto(loaded, first), "");
    EXPECT_EQ(Hex(Saved(loaded)), Hex(first));
    EXPECT_EQ(loaded.Name, "Trajectories");
    EXPECT_EQ(SetNames(loaded), (std::vector<std::string>{"Inequalities", "Equations", "Points", "Points4"}));
    EXPECT_EQ(loaded.CurrentSet, loaded.Find("Inequalities"));
    EXPECT_EQ(loaded.SetCounter(), 4);
    EXPECT_EQ(loaded.Grid.AxisLabelX, "t");
    EXPECT_DOUBLE_EQ(GraphSpace.MaxX, 7.25);
    EXPECT_EQ(loaded.CreateEquationSet("")->Name, "Equations5");
    // Item counters continue as well: Equation1 and Equation2 were made, Equation2 deleted.
    EXPECT_EQ(dynamic_cast<cEquationSet*>(loaded.Find("Equations"))->CreateItem()->Name, "Equation3");

    cProject fresh;
    ASSERT_EQ(LoadInto(fresh, NewGraph()), "");
    EXPECT_EQ(fresh.CreateEquationSet("")->Name, "Equations4");
}

TEST_F(ProjectTest, TheHeadIsReadAndDroppedWhateverItHolds) {
    std::string data = NewGraph();
    data[0] = 0x01;  // magic
    data[2] = 0x7F;  // format version
    data[5] = 0x42;  // writer's version
    cProject project;
    EXPECT_EQ(LoadInto(project, data), "");
    EXPECT_EQ(project.CurrentSet->Name, "Equations");
}

TEST_F(ProjectTest, DamagedStringsAreRefusedWithTheirReason) {
    const std::string good = NewGraph();
    // Offsets into the new graph's string (see the golden file).
    constexpr size_t kFirstClass = 376, kSecondName = 469, kCurrent = 557;
    auto replaced = [&](size_t at, const std::string& bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    struct Case {
        const char* what;
        std::string data;
        const char* reason;  // a part of the refusal's text
    };
    // The data and the spare zero byte that every data string ends with.
    const std::string data = good.substr(0, good.size() - 1);
    std::string twice = good;  // the second set renamed as the first
    twice.replace(kSecondName, 10, std::string("\x0C") + "Inequalities");
    std::string zeroCount = good;  // no sets, the sets' bytes left behind
    zeroCount.replace(kFirstClass - 2, 2, std::string(2, '\0'));
    std::string oneOfThree = good;  // a count of 1: the other two sets left behind
    oneOfThree[kFirstClass - 2] = 1;
    const Case kCases[] = {
        {"an unknown kind of set", replaced(kFirstClass, std::string("\x0E") + "cElephantSet00"),
         "The graph holds a set of an unknown kind (\"cElephantSet00\")."},
        {"a current set that names none", replaced(kCurrent, std::string("\x09") + "Elephants"),
         "The current set \"Elephants\" is not in the graph."},
        {"two sets of one name", twice, "Two sets of the graph are named \"Inequalities\"."},
        {"empty", "", "The data ends before the graph does."},
        {"cut in the grid", good.substr(0, 200), "The data ends before the graph does."},
        {"cut in a set", good.substr(0, 480), "The data ends before the graph does."},
        {"cut before the end", good.substr(0, 570), "The data ends before the graph does."},
        {"one byte after the graph", data + "x" + '\0', "The data goes on for 1 byte after the end of the graph."},
        {"a second graph after the first", data + good, "The data goes on for 577 bytes after the end of the graph."},
        {"zeroed", std::string(good.size(), '\0'), "The graph holds no sets."},
        {"a set count of 0", zeroCount, "The graph holds no sets."},
        {"a set count of 1 of 3", oneOfThree, "The current set \"cEquationSet\" is not in the graph."},
    };
    for (const auto& c : kCases) {
        cProject project;
        project.LoadNotice = "left from before";
        EXPECT_EQ(LoadInto(project, c.data), c.reason) << c.what;
        EXPECT_EQ(project.LoadNotice, "") << c.what;
    }
}

TEST_F(ProjectTest, AnAxisTheLoaderRefusesOpensWithItsDefaultsAndTheNoticeSaysSo) {
    // Saved by an older editor: a reversed range on X (it drew nothing), sets and names kept.
    cProject project;
    project.CreateDefaultSets();
    project.Name = "Saved long ago";
    project.CreatePointSet("Data")->CreateItem()->SetPoint("1", "2");
    GraphSpace.MinX = 5;
    GraphSpace.MaxX = -5;
    GraphSpace.MinY = 0;
    GraphSpace.MaxY = 10;
    const std::string saved = Saved(project);
    cProject again;
    again.LoadNotice = "left from before";
    ASSERT_EQ(LoadInto(again, saved), "");
    EXPECT_EQ(again.LoadNotice, "The X axis could not be read and was reset to its defaults.");
    EXPECT_EQ(again.Name, "Saved long ago");
    EXPECT_EQ(SetNames(again), (std::vector<std::string>{"Inequalities", "Equations", "Points", "Data"}));
    EXPECT_EQ(GraphSpace.MinX, -5);
    EXPECT_EQ(GraphSpace.MaxX, 5);
    EXPECT_EQ(GraphSpace.MinY, 0);
    EXPECT_EQ(GraphSpace.MaxY, 10);
    // Saved again, it opens without a word.
    cProject third;
    ASSERT_EQ(LoadInto(third, Saved(again)), "");
    EXPECT_EQ(third.LoadNotice, "");
}

// ---- The picture ----

// The drawing log with the clip region in effect at each line and ellipse.
class ClipLogDC : public DrawLogDC {
public:
    std::vector<std::optional<QRegion>> lineClips;
    std::vector<plat::Rect> ellipses;
    std::vector<std::optional<QRegion>> ellipseClips;

protected:
    // Lines of a path are drawn by its stroke.
    void OnLineTo(int32_t x, int32_t y) override {
        DrawLogDC::OnLineTo(x, y);
        if (!InPath()) lineClips.push_back(ClipRegion());
    }
    void OnEllipse(const plat::Rect& r) override {
        ellipses.push_back(r);
        ellipseClips.push_back(ClipRegion());
    }
    // Curves are drawn as polylines, a piece each.
    void OnStrokePath(const QPainterPath&) override { strokeClips.push_back(ClipRegion()); }
    void OnPolyline(std::span<const plat::Point> points) override {
        DrawLogDC::OnPolyline(points);
        strokeClips.push_back(ClipRegion());
    }

public:
    std::vector<std::optional<QRegion>> strokeClips;
};

TEST_F(ProjectTest, TheDefaultGraphsPicture) {
    cProject project;
    project.CreateDefaultSets();
    storage::cMetaFile picture;
    DrawDC = picture.StartRecord();
    project.Draw();
    picture.EndRecord();
    DrawDC = nullptr;
    // From the tip of the top arrow (-8) to the tip of the right one (340), on both axes.
    EXPECT_NEAR(picture.Width, 348, 2);
    EXPECT_NEAR(picture.Height, 348, 2);
    picture.Delete();

    ClipLogDC dc;
    project.Draw();
    auto hasLine = [&](plat::Point a, plat::Point b) {
        return std::ranges::any_of(dc.Lines(), [&](const auto& l) { return l.from == a && l.to == b; });
    };
    EXPECT_TRUE(hasLine({16, 166}, {316, 166})) << "the x axis from 16 to 316";
    bool tip = false;
    for (const auto& p : dc.Polygons()) tip = tip || std::find(p.points.begin(), p.points.end(), plat::Point{340, 166}) != p.points.end();
    EXPECT_TRUE(tip) << "the right arrow's tip at 340";
    for (const char* label : {"1", "2", "3", "4", "5", "-1", "-2", "-3", "-4", "-5"})
        EXPECT_TRUE(std::ranges::any_of(dc.Texts(), [&](const auto& t) { return t.text == label; })) << label;
    // The grid lies over the sets and is never clipped.
    for (const auto& clip : dc.lineClips) EXPECT_FALSE(clip.has_value());
}

TEST_F(ProjectTest, AFirstQuadrantGraphHasNoLeftOrBottomArrows) {
    cProject project;
    project.CreateDefaultSets();
    GraphSpace.MinX = 0;
    GraphSpace.MaxX = 10;
    GraphSpace.MinY = 0;
    GraphSpace.MaxY = 10;
    DrawLogDC dc;
    project.Draw();
    EXPECT_FALSE(project.Grid.HasLeftArrow);
    EXPECT_FALSE(project.Grid.HasBottomArrow);
    EXPECT_EQ(dc.Polygons().size(), 2u) << "the right and top arrow heads only";
}

// True when the region holds every pixel whose centre lies in the ellipse inscribed in the
// box and no pixel whose centre lies outside it, leaving the pixels within a pixel of the
// outline to either side.
bool IsInscribedEllipse(const QRegion& region, const QRect& box) {
    const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
    const double a = box.width() / 2.0, b = box.height() / 2.0;
    if (!box.contains(region.boundingRect())) return false;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const double r = std::hypot((x + 0.5 - cx) / a, (y + 0.5 - cy) / b);
            if (std::abs(r - 1) * std::min(a, b) <= 1) continue;
            if (region.contains(QPoint(x, y)) != (r < 1)) return false;
        }
    return true;
}

TEST_F(ProjectTest, SetsAreClippedToTheRangeAnEllipseForAPolarGrid) {
    const QRect range(QPoint(16, 16), QPoint(315, 315));
    for (const int32_t gridSystem : {0, 1}) {
        cProject project;
        project.CreateDefaultSets();
        project.Grid.GridSystem = gridSystem;
        project.Grid.GridOnTop = false;
        auto* curves = dynamic_cast<cEquationSet*>(project.Find("Equations"));
        curves->CreateItem()->Expression.Submit("x");
        ClipLogDC dc;
        project.Draw();
        ASSERT_EQ(dc.strokeClips.size(), 1u) << "the curve's stroke";
        ASSERT_TRUE(dc.strokeClips[0].has_value());
        const QRegion& clip = *dc.strokeClips[0];
        if (gridSystem == 0)
            EXPECT_EQ(clip, QRegion(range));
        else
            EXPECT_TRUE(IsInscribedEllipse(clip, range));
        // The grid, drawn first here, is not clipped, nor is anything after the sets.
        for (const auto& c : dc.lineClips) EXPECT_FALSE(c.has_value());
        for (const auto& c : dc.ellipseClips) EXPECT_FALSE(c.has_value());
        EXPECT_FALSE(dc.ClipRegion().has_value());
        if (gridSystem != 0) {
            // Five circles of radii 30 to 150 around the origin (166, 166).
            ASSERT_EQ(dc.ellipses.size(), 5u);
            for (int k = 1; k <= 5; ++k)
                EXPECT_EQ(dc.ellipses[static_cast<size_t>(k - 1)],
                          (plat::Rect{166 - 30 * k, 166 - 30 * k, 166 + 30 * k, 166 + 30 * k}));
        }
    }
}

TEST_F(ProjectTest, AHugePolarGraphIsClippedByABoundedEllipse) {
    // Six million pixels each way: an exact region would have a band per pixel row.
    cProject project;
    project.CreateDefaultSets();
    project.Grid.GridSystem = 1;
    GraphSpace.MinX = GraphSpace.MinY = -100000;
    GraphSpace.MaxX = GraphSpace.MaxY = 100000;
    dynamic_cast<cEquationSet*>(project.Find("Equations"))->CreateItem()->Expression.Submit("x");
    ClipLogDC dc;
    project.Draw();
    ASSERT_EQ(dc.strokeClips.size(), 1u);
    ASSERT_TRUE(dc.strokeClips[0].has_value());
    const QRegion& clip = *dc.strokeClips[0];
    EXPECT_LE(clip.rectCount(), 8192);
    const int centre = 16 + 3000000;
    EXPECT_TRUE(clip.contains(QPoint(centre, centre)));
    EXPECT_TRUE(clip.contains(QPoint(centre, 20)));
    EXPECT_FALSE(clip.contains(QPoint(100, 100))) << "a corner of the range";
    EXPECT_EQ(clip.boundingRect(), QRect(16, 16, 6000000, 6000000));
}

}  // namespace
}  // namespace graph
