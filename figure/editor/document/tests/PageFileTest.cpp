// The figure data string: the empty page byte for byte, whole figures saved and loaded again
// byte for byte with every link, the page size, and damaged strings refused without a trace.
#include "figure/editor/document/tests/PageFixture.h"

#include "figure/shapes/tests/LinkInvariant.h"
#include "platform/tests/GoldenFiles.h"

#include "storage/cBinaryFile.h"
#include "figure/shapes/cBracket.h"
#include "figure/shapes/cCircle.h"
#include "figure/shapes/cGraph.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cLabel.h"
#include "figure/shapes/cLine.h"
#include "figure/shapes/cPath.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace figure {
namespace {

using testing::PageTest;
using plat::test::ReadHex;

// Equal byte strings, or where they first differ.
::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
    if (a == b) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const auto hex = [&](const std::string& s) {
        std::string out;
        char buf[4];
        for (size_t i = at; i < std::min(s.size(), at + 16); ++i) {
            std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(s[i]));
            out += buf;
        }
        return out;
    };
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at "
                                         << at << ": " << hex(a) << "| " << hex(b);
}

std::string Saved(cFigureDocument& page) {
    storage::cBinaryFile file;
    page.Save(file);
    return file.SaveToString();
}

PageLoadResult LoadString(cFigureDocument& page, const std::string& data) {
    storage::cBinaryFile file;
    file.LoadFromString(data);
    return page.Load(file);
}

// Every link of every object by name, for comparing two pages.
std::string Links(cFigureDocument& page) {
    std::string out;
    const auto name = [](const std::shared_ptr<FigureShape>& s) { return s ? s->ObjName : std::string("-"); };
    for (const auto& obj : page.ScreenObjects()) {
        out += std::string(obj->ClassName()) + " " + obj->ObjName + ":";
        for (const auto& p : obj->DefiningPoints()) out += " d" + p->ObjName;
        for (const auto& p : obj->AttachedPoints()) out += " a" + p->ObjName;
        if (const auto p = AsPoint(obj)) {
            out += " c" + name(p->ConstraintObject.lock()) + " t" + name(p->TangentObject.lock());
            for (const auto& s : p->UpdateObjects.Items()) out += " u" + s->ObjName;
            out += " @" + std::to_string(p->Left) + "," + std::to_string(p->Top);
        }
        out += "\n";
    }
    return out;
}

TEST_F(PageTest, AnEmptyPageIsTheBytesOfTheFormat) {
    const std::string golden = ReadHex(FIGURE_TESTDATA "/figure/empty-page.hex");
    ASSERT_EQ(golden.size(), 215u);
    storage::cBinaryFile file;
    page->Save(file);
    EXPECT_EQ(file.BufferSize(), 215);
    const std::string saved = file.SaveToString();
    ASSERT_EQ(saved.size(), 216u);
    EXPECT_TRUE(SameBytes(saved.substr(0, 215), golden));
    EXPECT_EQ(saved.substr(0, 4), std::string("\x4C\x04\x66\x00", 4));
    // And it reads back to the same page.
    EXPECT_EQ(LoadString(*page, saved), PageLoadResult::Loaded);
    EXPECT_TRUE(SameBytes(Saved(*page), saved));
}

// A figure with every kind of shape the page makes, attached and merged points among them.
void BuildFigure(PageTest& t, cFigureDocument& page) {
    page.CreateScreenObject("Line", 40, 60, false);    // Point2, Point3, Line3
    page.CreateScreenObject("Arrow", 70, 120, false);  // Arrow4, dropped on the line
    t.Drag(70, 120, 70, 61);
    page.CreateScreenObject("Circle", 200, 80, false);  // Point6, Circle6
    t.PointAt(260, 150);                               // Point7, dropped on the ring
    t.Drag(260, 150, 200, 111);
    page.CreateScreenObject("Arc", 100, 200, false);  // Point9 .. Point11, Arc11
    t.PointAt(150, 260);                              // Point12
    t.PointAt(220, 300);                              // Point13
    t.PointAt(280, 230);                              // Point14
    t.Click(5, 5);
    for (auto [x, y] : {std::pair{150, 260}, {220, 300}, {280, 230}}) t.Click(x, y, true);
    page.KeyDown(cFigureDocument::kKeyA);  // Arc15
    page.KeyDown(cFigureDocument::kKeyP);  // Polygon16
    page.CreateScreenObject("Brace", 300, 40, false);  // Brace17
    // A merge: the line's end onto the circle's centre.
    t.Drag(90, 60, 200, 82);
    page.CreateScreenObject("Bezier", 30, 250, false);  // Point19, Point20, Bezier20
    t.host.onEdit = [](FigureShape& label) {
        dynamic_cast<cLabel&>(label).Text = "AB";
        return true;
    };
    page.CreateScreenObject("Label", 250, 320, false);  // Label21
    t.host.onLibrary = [](cPath& path) {
        path.ShapeName = "Square";
        path.AddMoveTo(-1, -1);
        path.AddLineTo(1, -1);
        path.AddLineTo(1, 1);
        path.AddLineTo(-1, 1);
        path.AddDrawPath(1, 1);
        path.AddAnchor(1, 1);
        return path.Normalize(0, 0);
    };
    const auto path = std::dynamic_pointer_cast<cPath>(page.CreateScreenObject("Shape", 300, 150, false));  // Path22
    const auto& anchor = path->Anchors().front();
    t.PointAt(330, 330);  // Point23, dropped on the anchor
    t.Drag(330, 330, 300 + anchor.px + 1, 150 + anchor.py);
    path->FillStyle = 2;
    path->PenColor = 0x0000FF;
    // Properties that travel with the records.
    const auto circle = t.Get<cCircle>("Circle6");
    circle->FillStyle = 3;
    circle->FillColor = 0x00FF00;
    circle->PenWidth = 2;
    t.Get<cLine>("Line3")->PenStyle = 1;
    t.Get<cLine>("Line3")->PenColor = 0x0000FF;
    t.Get<cPoint>("Arrow4")->ReverseDirection = true;
    t.Get<cPoint>("Arrow4")->Update(nullptr);
    t.Get<cPoint>("Point12")->IsAligned = true;
    t.Get<cBracket>("Brace17")->Radius = 25;
    t.Get<cBracket>("Brace17")->IsVisible = false;
    t.Get<cLabel>("Label21")->Rotation = 90;
    t.Get<cLabel>("Label21")->Update(nullptr);
    page.CurrentGrid()->IsVisible = true;
    page.CurrentGrid()->PenColor = 0x808080;
    // Two function graphs on the grid.
    for (const char* text : {"x^2/4-3", "sqrt(x+2)"}) {
        auto graph = std::make_shared<cGraph>();
        graph->EquationString = text;
        graph->CurrentGrid = page.CurrentGrid();
        page.GraphItems.push_back(graph);
    }
    page.GraphItems.back()->PenColor = 0xFF0000;
    page.GraphItems.back()->PenWidth = 2;
    page.ResizePage(page.CurrentGrid()->Width, page.CurrentGrid()->Height);
    t.Click(5, 5);
}

TEST_F(PageTest, AWholeFigureRoundTripsByteForByteAndKeepsEveryLink) {
    BuildFigure(*this, *page);
    figure::testing::ExpectLinksKept(page->ScreenObjects(), "built");
    const std::string first = Saved(*page);
    const std::string links = Links(*page);
    const int32_t counter = ObjectCounter;
    ASSERT_EQ(page->ObjectCount(), 22u) << links;
    ASSERT_EQ(Get<cPoint>("Point23")->ConstraintObject.lock(), Get("Path22"));

    // Into a new page of a new process (counter 0), and once more from what that page saved.
    page->NewPage();
    ObjectCounter = 0;
    ASSERT_EQ(LoadString(*page, first), PageLoadResult::Loaded);
    EXPECT_EQ(ObjectCounter, counter);
    EXPECT_EQ(Links(*page), links);
    ASSERT_EQ(page->GraphItems.size(), 2u);
    EXPECT_EQ(page->GraphItems[1]->EquationString, "sqrt(x+2)");
    EXPECT_EQ(page->GraphItems[1]->CurrentGrid, page->CurrentGrid());
    figure::testing::ExpectLinksKept(page->ScreenObjects(), "loaded");
    EXPECT_TRUE(SameBytes(Saved(*page), first));
    cFigureDocument second;
    ASSERT_EQ(LoadString(second, Saved(*page)), PageLoadResult::Loaded);
    EXPECT_TRUE(SameBytes(Saved(second), first));
    EXPECT_EQ(Links(second), links);
}

TEST_F(PageTest, TheLoadedFigureStillWorks) {
    BuildFigure(*this, *page);
    ASSERT_EQ(LoadString(*page, Saved(*page)), PageLoadResult::Loaded);
    // The arrow rides its line when the line's start moves; the merged point carries both.
    const auto arrow = Get<cPoint>("Arrow4");
    const double t = arrow->PositionX;
    Drag(40, 60, 40, 100);
    const auto line = Get<cLine>("Line3");
    const auto start = line->StartPoint.lock(), end = line->EndPoint.lock();
    EXPECT_NEAR(arrow->Left, start->Left + (end->Left - start->Left) * t, 1);
    EXPECT_NEAR(arrow->Top, start->Top + (end->Top - start->Top) * t, 1);
    EXPECT_EQ(Get<cCircle>("Circle6")->Center(), end);
    // New objects go on numbering after the loaded ones.
    const auto p = PointAt(10, 10);
    EXPECT_EQ(p->ObjName, "Point" + std::to_string(ObjectCounter));
    EXPECT_GT(ObjectCounter, 17);
}

TEST_F(PageTest, APageSavedAndLoadedKeepsItsSize) {
    page->ResizePage(500, 400);
    const std::string saved = Saved(*page);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(LoadString(*page, Saved(*page)), PageLoadResult::Loaded);
        EXPECT_EQ(page->PageRect().right, 500);
        EXPECT_EQ(page->PageRect().bottom, 400);
    }
    EXPECT_TRUE(SameBytes(Saved(*page), saved));
    EXPECT_EQ(page->BackingImage().width(), 500);
}

TEST_F(PageTest, ThePageSizeIsReadInHimetricWithTheScaleInEffect) {
    std::string data = Saved(*page);
    // Stored width 13000 and height 7800 HIMETRIC.
    data.replace(17, 8, std::string("\xC8\x32\x00\x00\x78\x1E\x00\x00", 8));
    struct Case {
        int32_t scale;
        int32_t width, height;
    };
    for (const Case& c : {Case{26, 500, 300}, Case{25, 520, 312}, Case{27, 481, 289}}) {
        Scale = c.scale;
        ASSERT_EQ(LoadString(*page, data), PageLoadResult::Loaded) << c.scale;
        EXPECT_EQ(page->PageRect().right, c.width) << c.scale;
        EXPECT_EQ(page->PageRect().bottom, c.height) << c.scale;
    }
}

// A small figure whose records are easy to find: Point3 and Point2 (front), Line3 on them,
// Brace4 behind.
std::string SmallFigure(PageTest& t) {
    t.page->NewPage();
    ObjectCounter = 0;
    t.page->CreateScreenObject("Line", 100, 100, false);
    t.page->CreateScreenObject("Brace", 200, 100, false);
    return Saved(*t.page);
}

// The data with the first occurrence of `from` at or after `after` replaced by `to`.
std::string Replaced(std::string data, const std::string& from, const std::string& to, size_t after = 0) {
    const size_t at = data.find(from, after);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) data.replace(at, from.size(), to);
    return data;
}

TEST_F(PageTest, DamagedDataIsRefusedAndLeavesThePageAsItWas) {
    const std::string good = SmallFigure(*this);
    // The line's own record is the last place its name stands.
    const size_t lineRecord = good.rfind(std::string("\x05Line3", 6));
    const std::string invalid = "Unable to open file. Invalid file format.";
    struct Case {
        const char* what;
        std::string data;
        PageLoadResult result;
        std::string message;
        std::string reason;  // how the refusal's reason begins
    };
    std::vector<Case> cases = {
        {"empty", "", PageLoadResult::Invalid, invalid, ""},
        {"wrong magic", std::string("\x4D") + good.substr(1), PageLoadResult::BadMagic, invalid, "not figure data"},
        {"version 103", good.substr(0, 2) + std::string("\x67\x00", 2) + good.substr(4), PageLoadResult::NewerVersion,
         "Unable to open file. File was saved in a newer version (103).", "format version 103"},
        {"version 4660", good.substr(0, 2) + std::string("\x34\x12", 2) + good.substr(4), PageLoadResult::NewerVersion,
         "Unable to open file. File was saved in a newer version (4660).", "format version 4660"},
        {"unknown class", Replaced(good, "\x05" "cLine", "\x05" "cLinX"), PageLoadResult::Invalid, invalid,
         "unknown class cLinX"},
        {"a tool word for a class", Replaced(good, "\x05" "cLine", "\x05" "Point"), PageLoadResult::Invalid, invalid,
         "unknown class Point"},
        {"duplicate name", Replaced(good, "\x06" "Point3", "\x06" "point2"), PageLoadResult::Invalid, invalid,
         "a second object named Point2"},
        {"record names itself otherwise", Replaced(good, "\x05" "Line3", "\x05" "Line9", lineRecord),
         PageLoadResult::Invalid, invalid, "Line3: its record names Line9"},
        {"missing line end", Replaced(good, "\x06" "Point2", "\x06" "Point9", lineRecord), PageLoadResult::Invalid,
         invalid, "Line3: "},
        {"line end named none", Replaced(good, "\x06" "Point2", "\x01!", lineRecord), PageLoadResult::Invalid, invalid,
         "Line3: "},
        {"line end of the wrong class", Replaced(good, "\x06" "Point2", "\x06" "Brace4", lineRecord),
         PageLoadResult::Invalid, invalid, "Line3: "},
        {"a line its end point does not list", Replaced(good, std::string("\x01\x00\x05Line3", 8), std::string("\x00\x00", 2)),
         PageLoadResult::Invalid, invalid, "point links that disagree"},
        {"negative page width", good.substr(0, 17) + std::string("\x00\x00\x00\x80", 4) + good.substr(21),
         PageLoadResult::Invalid, invalid, "a page of negative size"},
    };
    // The object counter and count stand just before the directory, which begins with a point.
    const size_t directory = good.find(std::string("\x06" "cPoint", 7));
    ASSERT_NE(directory, std::string::npos);
    const auto patched = [&good](size_t at, const std::string& bytes) {
        std::string data = good;
        return data.replace(at, bytes.size(), bytes);
    };
    const size_t dataSize = good.size() - 1;  // without the spare zero byte
    const std::string after = " after the end of the figure";
    cases.push_back({"a second figure after the first", good.substr(0, dataSize) + good, PageLoadResult::Invalid,
                     invalid, std::to_string(dataSize) + " bytes" + after});
    cases.push_back({"a zero byte after the figure", good + std::string(1, '\0'), PageLoadResult::Invalid, invalid,
                     "1 byte" + after});
    cases.push_back({"object count zeroed", patched(directory - 2, std::string(2, '\0')), PageLoadResult::Invalid,
                     invalid, std::to_string(dataSize - directory) + " bytes" + after});
    cases.push_back({"object counter and count zeroed", patched(directory - 6, std::string(6, '\0')),
                     PageLoadResult::Invalid, invalid, std::to_string(dataSize - directory) + " bytes" + after});
    cases.push_back({"object counter below the objects", patched(directory - 6, std::string("\x03\0\0\0", 4)),
                     PageLoadResult::Invalid, invalid, "an object counter of 3 for 4 objects"});
    cases.push_back({"negative object counter", patched(directory - 6, std::string(4, '\xFF')),
                     PageLoadResult::Invalid, invalid, "an object counter of -1 for 4 objects"});
    // Every string cut short.
    for (size_t n = 1; n < good.size(); ++n) cases.push_back({"cut", good.substr(0, n), PageLoadResult::Invalid, invalid, ""});

    // The page on screen: a circle, with the counter where it was.
    page->NewPage();
    ObjectCounter = 40;
    page->CreateScreenObject("Circle", 100, 100, false);
    page->CurrentGrid()->IsVisible = true;
    page->ResizePage(420, 380);
    const std::string before = Saved(*page);
    const std::string links = Links(*page);
    const int32_t counter = ObjectCounter;
    for (const Case& c : cases) {
        const std::string what = std::string(c.what) + (c.what == std::string("cut") ? " at " + std::to_string(c.data.size()) : "");
        const size_t calls = Dialogs().Calls().size();
        EXPECT_EQ(LoadString(*page, c.data), c.result) << what;
        EXPECT_FALSE(page->LoadRefusal().empty()) << what;
        EXPECT_EQ(page->LoadRefusal().rfind(c.reason, 0), 0u) << what << ": " << page->LoadRefusal();
        EXPECT_EQ(Dialogs().Calls().size(), calls) << what << ": the document shows nothing";
        // What the editor shows for it (titled "Open", critical: the editors' contract tests).
        // The reason follows as a second sentence, but for a newer version, which names it.
        std::string expected = c.message;
        if (c.result != PageLoadResult::NewerVersion) {
            std::string why = page->LoadRefusal();
            why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
            expected += " " + why + ".";
        }
        EXPECT_EQ(plat::RefusedDataMessage(page->LoadRefusal(), page->LoadNewerVersion()).toStdString(), expected)
            << what;
        EXPECT_TRUE(SameBytes(Saved(*page), before)) << what;
        EXPECT_EQ(Links(*page), links) << what;
        EXPECT_EQ(ObjectCounter, counter) << what;
    }
    EXPECT_EQ(page->PageRect().right, 420);
}

// Figures saved before the editor refused drops that make a point move itself may hold such a
// loop: two lines each hung from the other. They load with every link as it was saved; the
// update after loading goes once round the loop, so points may shift a few pixels, as they
// did on every move before.
TEST_F(PageTest, AStoredLoopOfAttachedPointsLoadsUnchanged) {
    const auto first = std::dynamic_pointer_cast<cLine>(page->CreateScreenObject("Line", 100, 100, false));
    const auto second = std::dynamic_pointer_cast<cLine>(page->CreateScreenObject("Line", 125, 100, false));
    second->EndPoint.lock()->Move(125, 200, nullptr);
    first->AddPoint(second->StartPoint.lock());
    const auto start = first->StartPoint.lock();
    start->Move(125, 150, nullptr);
    second->AddPoint(start);
    ASSERT_EQ(start->ConstraintObject.lock(), second);
    ASSERT_EQ(second->StartPoint.lock()->ConstraintObject.lock(), first);
    const std::string saved = Saved(*page);
    const std::string links = Links(*page);

    const auto withoutPositions = [](std::string text) {
        for (size_t at; (at = text.find(" @")) != std::string::npos;) text.erase(at, text.find('\n', at) - at);
        return text;
    };

    cFigureDocument loaded;
    ASSERT_EQ(LoadString(loaded, saved), PageLoadResult::Loaded);
    EXPECT_EQ(withoutPositions(Links(loaded)), withoutPositions(links));
    figure::testing::ExpectLinksKept(loaded.ScreenObjects());
}

TEST_F(PageTest, OptionalLinksNamingNoShapeResolveToNothing) {
    const std::string good = SmallFigure(*this);
    // Point2's tangent line named by a name nobody has, or "!" as after its line was deleted.
    const size_t point2 = good.find(std::string("\x06Point2", 7), good.find(std::string("\x06Point2", 7)) + 1);
    for (const std::string& name : {std::string("\x05Line9", 6), std::string("\x01!", 2)}) {
        std::string data = good;
        const size_t tangent = data.find(std::string("\x05Line3", 6), point2);
        ASSERT_NE(tangent, std::string::npos);
        data.replace(tangent, 6, name);
        ASSERT_EQ(LoadString(*page, data), PageLoadResult::Loaded);
        const auto p = Get<cPoint>("Point2");
        ASSERT_TRUE(p);
        EXPECT_EQ(Get<cLine>("Line3")->StartPoint.lock(), p);
    }
}

// Figure strings whose points lie far off their shapes or the page: the first load settles them,
// and what it saves then loads and saves again to the very same bytes.
TEST_F(PageTest, AFigureSavedAfterItsFirstLoadSavesTheSameBytesAgain) {
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "settles-on-first-load-" + std::to_string(i);
        SCOPED_TRACE(name);
        std::ifstream in(std::string(FIGURE_REGRESSIONS "/") + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        cFigureDocument loaded;
        if (LoadString(loaded, data) != PageLoadResult::Loaded) continue;  // refused with its reason
        const std::string first = Saved(loaded);
        const std::string firstLinks = Links(loaded);
        cFigureDocument again;
        ASSERT_EQ(LoadString(again, first), PageLoadResult::Loaded) << again.LoadRefusal();
        EXPECT_EQ(Links(again), firstLinks);
        EXPECT_TRUE(SameBytes(Saved(again), first));
    }
}

}  // namespace
}  // namespace figure
