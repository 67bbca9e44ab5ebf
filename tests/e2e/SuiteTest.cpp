// The suite as a person uses it, across the real programs: orvanel and each add-in run as
// their own processes on a virtual X display, talk over the link as they do for a user, and are
// driven through their stand-in users (the host's "Orvanel.AutomatedHost" and each add-in's test
// members). Each add-in is a row: a new item inserted from the host, changed in the add-in and
// sent back, saved, the host closed and opened again on the file, the item edited again (the
// add-in gets the very data string), printed to PDF and exported to a viewer file. Every
// picture the suite writes is read by an independent EMF reader.
#include "tests/e2e/OfficeCheck.h"
#include "tests/e2e/PdfFile.h"
#include "tests/e2e/ReaderCheck.h"
#include "tests/e2e/SuiteRun.h"

#include "figure/editor/tools/SampleFigure.h"
#include "figure/shapes/cGraph.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/mGlobals.h"
#include "graph/model/cProject.h"
#include "graph/model/mGlobals.h"
#include "graph/ui/tools/SampleGraph.h"
#include "storage/cBinaryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>

namespace e2e {
namespace {

// One change made in an add-in: test members called in order, and what the add-in's state shows
// once it took effect.
struct Call {
    const char* member;
    std::vector<plat::Variant> args;
};
struct Change {
    std::vector<Call> calls;
    const char* state;
};

struct AddInRow {
    const char* name;
    const char* type;    // internal name: the items' type and the add-in's sender name
    const char* progId;
    const char* menu;    // its entry in Edit > Insert (the shipped add-in list's order)
    const char* display; // its display name in the shipped add-in list
    Change first;        // made on a new item
    Change second;       // made when the item is edited again
    const char* missing; // why the row cannot run here, or null
};

void PrintTo(const AddInRow& row, std::ostream* out) { *out << row.name; }

#ifdef ORV_HAVE_TESSIK
constexpr const char* kTessikMissing = nullptr;
#else
constexpr const char* kTessikMissing = "the figure add-in (tessik) is not built in this tree yet";
#endif

// A drag on the figure page with the tool of that name.
std::vector<Call> Drag(const char* tool, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {{"TestCommand", {tool}},
            {"TestMouse", {"down", x1, y1}},
            {"TestMouse", {"move", x2, y2}},
            {"TestMouse", {"up", x2, y2}}};
}

const AddInRow kAddIns[] = {
    {"Sumbrel", "Sumbrel", "OvSumbrel1.cLink", "mnuAddIns1", "Equation",
     {{{"TestKeys", {"y="}}, {"TestCommand", {"Fraction"}}, {"TestKeys", {"1"}}, {"TestCommand", {"Radical"}},
       {"TestKeys", {"x+1"}}},
      "items=3 "},
     {{{"TestKeys", {"y"}}}, "items=4 "}, nullptr},
    {"Curvane", "Curvane1", "OvCurvane1.cLink", "mnuAddIns2", "Graph",
     {{{"TestCommand", {"mnuAddPointSet"}}}, "current=Points4 "},
     {{{"TestCommand", {"mnuAddEquationSet"}}}, "current=Equations5 "}, nullptr},
    {"Tessik", "Tessik", "OvTessik1.cLink", "mnuAddIns3", "Figure", {Drag("Line", 40, 40, 200, 120), "objects=3 "},
     {Drag("Circle", 100, 200, 160, 200), "objects=5 "}, kTessikMissing},
};

std::vector<std::string> AllProgIds() {
    std::vector<std::string> ids;
    for (const AddInRow& row : kAddIns) ids.push_back(row.progId);
    return ids;
}

std::string Bytes(const plat::Variant& value) { return value.ToBytes().value_or("?"); }

// The add-in's state, or "" while it does not answer.
std::string AddInState(const Suite& suite, const AddInRow& row) {
    try {
        return Bytes(suite.AddIn(row.progId)->Call("TestState"));
    } catch (const plat::AutomationError&) {
        return {};
    }
}

bool AddInShows(const Suite& suite, const AddInRow& row, const std::string& part) {
    return AddInState(suite, row).find(part) != std::string::npos;
}

bool AddInEnded(const AddInRow& row) { return !plat::IsServerListening(row.progId); }

void Make(const Suite& suite, const AddInRow& row, const Change& change) {
    for (const Call& call : change.calls) suite.AddIn(row.progId)->Call(call.member, call.args);
}

// "S1 Sumbrel page=1 left=120 top=150 width=.. height=.." of a TestItem line, without the
// selection, which a reload does not keep.
std::string Placement(const std::string& itemLine) { return itemLine.substr(0, itemLine.find(" selected=")); }

int Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size() + 2);
}

struct Box {
    int left, top, width, height;
};

Box BoxOf(const std::string& itemLine) {
    return {Field(itemLine, "left"), Field(itemLine, "top"), Field(itemLine, "width"), Field(itemLine, "height")};
}

// A printed sheet shows the items where they are on the page: all its ink lies on the items
// (within a few pixels, for pens and text origins) and every item has ink on it. The sheet is
// the whole page stretched over the letter sheet; pixels are the page's, 830 x 1075.
void ExpectInkOnItems(const PdfPage& sheet, const std::vector<Box>& items, const std::string& what) {
    constexpr double kPageWidth = 830, kPageHeight = 1075, kSlack = 4;
    std::vector<int> hits(items.size(), 0);
    int stray = 0;
    for (const PdfInk& ink : InkOf(sheet.content)) {
        const double x = ink.x / sheet.width * kPageWidth;
        const double y = (sheet.height - ink.y) / sheet.height * kPageHeight;
        bool on = false;
        for (size_t i = 0; i < items.size(); ++i) {
            const Box& b = items[i];
            if (x >= b.left - kSlack && x <= b.left + b.width + kSlack && y >= b.top - kSlack &&
                y <= b.top + b.height + kSlack) {
                ++hits[i];
                on = true;
            }
        }
        if (!on && ++stray <= 3) ADD_FAILURE() << what << ": ink at (" << x << ", " << y << ") off every item";
    }
    for (size_t i = 0; i < items.size(); ++i) EXPECT_GT(hits[i], 0) << what << ": item " << i << " printed nothing";
}

// The viewer file's page pictures, read as the format lays them out (nothing in the suite reads
// it back). Empty with the reason when the file is not as written.
std::vector<std::string> ViewerPictures(const std::string& bytes, std::string& why) {
    size_t at = 0;
    auto need = [&](size_t n) {
        if (at + n > bytes.size()) throw std::out_of_range("short");
    };
    auto u8 = [&] { need(1); return uint8_t(bytes[at++]); };
    auto u16 = [&] { need(2); uint16_t v; std::memcpy(&v, bytes.data() + at, 2); at += 2; return v; };
    auto u32 = [&] { need(4); uint32_t v; std::memcpy(&v, bytes.data() + at, 4); at += 4; return v; };
    auto skip = [&](size_t n) { need(n); at += n; };
    auto text1 = [&] { skip(u8()); };
    std::vector<std::string> pictures;
    try {
        if (u16() != 1010 || u16() != 100) {
            why = "not a viewer file of version 100";
            return {};
        }
        skip(2);
        text1();
        skip(1 + 2);
        text1();
        skip(u16());
        for (int i = 0; i < 5; ++i) text1();  // three empty texts, the date, one more
        skip(1 + 1 + 4 + 4 + 20);
        const uint16_t pages = u16();
        for (uint16_t p = 0; p < pages; ++p) {
            if (u8() != 0) throw std::out_of_range("page flag");
            text1();
            skip(4 + 4 + 4);
            if (u8() != 14) throw std::out_of_range("picture kind");
            const uint32_t size = u32();
            need(size);
            pictures.push_back(bytes.substr(at, size));
            at += size;
            skip(1);
        }
    } catch (const std::out_of_range& error) {
        why = std::string("the viewer file breaks off or is malformed: ") + error.what();
        return {};
    }
    if (at + 1 != bytes.size()) why = "bytes left after the last page";
    return pictures;
}

class SuiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = suite_.Start();
        if (!why.empty()) GTEST_SKIP() << "no X server can start here: " << why;
    }
    void TearDown() override {
        suite_.ShutDownAddIns(AllProgIds());
        // One start of the office suite for every picture the test checked.
        std::string skipped;
        for (const std::string& difference : CheckStrokesWithOffice(pictures_, skipped)) ADD_FAILURE() << difference;
        if (!skipped.empty()) std::printf("office suite: %s\n", skipped.c_str());
    }

    // A picture the suite wrote, as a metafile string: a whole EMF that emf2svg-conv reads and
    // draws as we do, where it is known to be right (the ink's extent, where text runs start),
    // and, at the end of the test, that LibreOffice strokes as wide as we do. Returns its path.
    std::string CheckPicture(const std::string& metafileString, const std::string& name) {
        std::string why;
        const std::string emf = EmfOfString(metafileString, why);
        EXPECT_FALSE(emf.empty()) << name << ": " << why;
        const std::string path = suite_.Path(name + ".emf");
        WriteFile(path, emf);
        for (const std::string& difference : CheckAgainstReader(path)) ADD_FAILURE() << name << ": " << difference;
        pictures_.push_back(path);
        return path;
    }

    Suite suite_;

private:
    std::vector<std::string> pictures_;
};

class AddInRoadTest : public SuiteTest, public ::testing::WithParamInterface<AddInRow> {};

TEST_P(AddInRoadTest, InsertSendBackSaveReopenEditPrintAndExport) {
    const AddInRow& row = GetParam();
    if (row.missing) GTEST_SKIP() << row.missing;
    const std::string type = row.type;

    // A new item from Edit > Insert, placed at the last click on the page.
    std::string itemLine, data, picture;
    const std::string project = suite_.Path("Road.ovd");
    {
        Host host(suite_);
        ASSERT_EQ(host.Start(), "");
        host.Call("TestClick", {int32_t(120), int32_t(150)});
        ASSERT_EQ(host.Object()->Call("TestCommand", {std::string(row.menu)}).ToBool(), true) << "no " << row.menu;
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, "visible=1"); })) << "the add-in did not open";
        ASSERT_TRUE(AddInShows(suite_, row, "update=0 item= sender=Orvanel")) << AddInState(suite_, row);

        Make(suite_, row, row.first);
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, row.first.state); })) << AddInState(suite_, row);
        const std::string sent = Bytes(suite_.AddIn(row.progId)->Call("TestData"));
        // File > Update waits for an existing item: a new one goes back through Close, answered Yes.
        suite_.AddIn(row.progId)->Call("TestAnswer", {std::string("Yes")});
        suite_.AddIn(row.progId)->Call("TestClose", {std::string("menu")});
        ASSERT_TRUE(WaitUntil([&] { return host.StateHas("items=S1:" + type); })) << host.State();
        ASSERT_TRUE(WaitUntil([&] { return AddInEnded(row); }));

        itemLine = host.Call("TestItem", {std::string("S1")});
        EXPECT_EQ(itemLine.rfind("S1 " + type + " page=1 left=120 top=150 ", 0), 0u) << itemLine;
        data = host.Call("TestItemData", {std::string("S1")});
        EXPECT_EQ(data, sent);
        picture = host.Call("TestItemPicture", {std::string("S1")});
        CheckPicture(picture, row.name + std::string("-sent"));
        EXPECT_TRUE(host.StateHas("updated=1"));

        // Save: a project never saved asks for its file.
        host.Call("TestFile", {project});
        host.Call("TestCommand", {std::string("Save")});
        ASSERT_TRUE(WaitUntil([&] { return host.StateHas("name=Road page=1/1 updated=0"); })) << host.State();
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(project)));
        ASSERT_TRUE(host.Exit()) << "the saved project closed without a question";
    }

    // The host again, on the file: the item as it was, and the add-in gets its very data.
    Host host(suite_);
    ASSERT_EQ(host.Start({QString::fromStdString(project)}), "");
    ASSERT_TRUE(host.StateHas("name=Road page=1/1 updated=0 items=S1:" + type)) << host.State();
    const std::string reloaded = host.Call("TestItem", {std::string("S1")});
    EXPECT_EQ(Placement(reloaded), Placement(itemLine));
    EXPECT_EQ(host.Call("TestItemData", {std::string("S1")}), data);
    EXPECT_EQ(host.Call("TestItemPicture", {std::string("S1")}), picture);

    const int centreX = Field(reloaded, "left") + Field(reloaded, "width") / 2;
    const int centreY = Field(reloaded, "top") + Field(reloaded, "height") / 2;
    host.Call("TestDoubleClick", {int32_t(centreX), int32_t(centreY)});
    ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, "update=1 item=S1 sender=Orvanel"); }))
        << AddInState(suite_, row);
    EXPECT_EQ(Bytes(suite_.AddIn(row.progId)->Call("TestData")), data) << "the add-in got another data string";

    Make(suite_, row, row.second);
    ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, row.second.state); })) << AddInState(suite_, row);
    const std::string edited = Bytes(suite_.AddIn(row.progId)->Call("TestData"));
    ASSERT_NE(edited, data);
    suite_.AddIn(row.progId)->Call("TestClose", {std::string("box")});
    ASSERT_TRUE(WaitUntil([&] { return host.Call("TestItemData", {std::string("S1")}) == edited; }));
    ASSERT_TRUE(WaitUntil([&] { return AddInEnded(row); }));
    EXPECT_TRUE(host.State().ends_with(" items=S1:" + type)) << host.State();
    const std::string editedLine = host.Call("TestItem", {std::string("S1")});
    CheckPicture(host.Call("TestItemPicture", {std::string("S1")}), row.name + std::string("-edited"));

    // A second page with a picture of the first item on it, inserted from its file.
    host.Call("TestCommand", {std::string("mnuAddPage")});
    ASSERT_TRUE(WaitUntil([&] { return host.StateHas("page=2/2"); })) << host.State();
    host.Call("TestFile", {suite_.Path(row.name + std::string("-sent.emf"))});
    host.Call("TestCommand", {std::string("Picture")});
    ASSERT_TRUE(WaitUntil([&] { return host.StateHas("items=S2:Picture"); })) << host.State();
    const std::string pictureLine = host.Call("TestItem", {std::string("S2")});
    EXPECT_EQ(pictureLine.rfind("S2 Picture page=2 left=10 top=10 ", 0), 0u) << pictureLine;

    // The pages' pictures, as printed and exported.
    for (int32_t page : {1, 2})
        CheckPicture(host.Call("TestPagePicture", {page}), row.name + std::string("-page") + std::to_string(page));

    // Print to PDF: one letter sheet per page.
    const std::string pdf = suite_.Path("Road.pdf");
    host.Call("TestPrinter", {pdf});
    host.Call("TestCommand", {std::string("Print")});
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(pdf).find("%%EOF") != std::string::npos; })) << "nothing printed";
    EXPECT_TRUE(HasLine(host.Log(), "Print 1-2 of 1-2 on Print to PDF")) << "the dialog offered every page";
    std::string why;
    const auto pages = ReadPdf(ReadFile(pdf), why);
    ASSERT_TRUE(pages) << why;
    ASSERT_EQ(pages->size(), 2u);
    for (const PdfPage& page : *pages) {
        EXPECT_NEAR(page.width, 612, 1);
        EXPECT_NEAR(page.height, 792, 1);
    }
    ExpectInkOnItems((*pages)[0], {BoxOf(editedLine)}, "sheet 1");
    ExpectInkOnItems((*pages)[1], {BoxOf(pictureLine)}, "sheet 2");

    // Export to a viewer file: one picture per page, each one a metafile others read.
    const std::string viewer = suite_.Path("Road.vrd");
    host.Call("TestFile", {viewer});
    host.Call("TestCommand", {std::string("mnuExport")});
    ASSERT_TRUE(WaitUntil([&] { return host.StateHas("name=Road page=2/2"); }));
    ASSERT_TRUE(WaitUntil([&] { return !ViewerPictures(ReadFile(viewer), why).empty(); })) << why;
    const std::vector<std::string> exported = ViewerPictures(ReadFile(viewer), why);
    EXPECT_EQ(why, "");
    ASSERT_EQ(exported.size(), 2u);
    for (size_t i = 0; i < exported.size(); ++i)
        CheckPicture(exported[i], row.name + std::string("-exported") + std::to_string(i + 1));

    EXPECT_TRUE(host.Exit("No"));
    EXPECT_TRUE(HasLine(host.Log(), "Message Orvanel|Do you want to save the changes to Road?"));
}

// Two projects each hold an S1 of the editor's kind. The editor holds unsent changes to the
// first one's when the person switches projects and opens the second one's, and answers Yes to
// the editor's question: the changes reach the first project's S1, the editor then shows the
// second's, and its close box gives that item its own data again; no item is added or swapped.
TEST_P(AddInRoadTest, AnUnsentEditGoesToItsOwnItemNotANamesakeInAnotherProject) {
    const AddInRow& row = GetParam();
    if (row.missing) GTEST_SKIP() << row.missing;
    const std::string type = row.type;
    const std::string items = "items=S1:" + type;
    const auto addIn = [&] { return suite_.AddIn(row.progId); };

    Host host(suite_);
    ASSERT_EQ(host.Start(), "");
    // A new item S1 in each project, made with other changes in each.
    for (const Change* change : {&row.first, &row.second}) {
        if (change == &row.second) {
            host.Call("TestCommand", {std::string("mnuNew")});
            ASSERT_TRUE(WaitUntil([&] { return host.StateHas("projects=2 current=2"); })) << host.State();
        }
        host.Call("TestClick", {int32_t(120), int32_t(150)});
        host.Call("TestCommand", {std::string(row.menu)});
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, "visible=1"); })) << "the add-in did not open";
        const std::string empty = Bytes(addIn()->Call("TestData"));
        Make(suite_, row, *change);
        ASSERT_TRUE(WaitUntil([&] { return Bytes(addIn()->Call("TestData")) != empty; })) << AddInState(suite_, row);
        addIn()->Call("TestAnswer", {std::string("Yes")});
        addIn()->Call("TestClose", {std::string("menu")});
        ASSERT_TRUE(WaitUntil([&] { return host.StateHas(items); })) << host.State();
        ASSERT_TRUE(WaitUntil([&] { return AddInEnded(row); }));
    }
    const std::string theirs = host.Call("TestItemData", {std::string("S1")});
    const auto open = [&](int project) {
        host.Call("TestCommand", {"Project" + std::to_string(project)});
        ASSERT_TRUE(WaitUntil([&] { return host.StateHas("current=" + std::to_string(project) + " "); }))
            << host.State();
        const Box box = BoxOf(host.Call("TestItem", {std::string("S1")}));
        host.Call("TestDoubleClick", {int32_t(box.left + box.width / 2), int32_t(box.top + box.height / 2)});
    };

    open(1);
    ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, "update=1 item=S1 sender=Orvanel"); }))
        << AddInState(suite_, row);
    const std::string mine = host.Call("TestItemData", {std::string("S1")});
    ASSERT_NE(mine, theirs);
    Make(suite_, row, row.second);
    ASSERT_TRUE(WaitUntil([&] { return Bytes(addIn()->Call("TestData")) != mine; })) << AddInState(suite_, row);
    const std::string edited = Bytes(addIn()->Call("TestData"));
    ASSERT_NE(edited, theirs);

    // The namesake in the other project, opened while the edit is unsent: Yes sends it.
    addIn()->Call("TestAnswer", {std::string("Yes")});
    open(2);
    ASSERT_TRUE(WaitUntil([&] { return Bytes(addIn()->Call("TestData")) == theirs; }))
        << "the editor did not take the second project's S1: " << AddInState(suite_, row);
    bool asked = false;
    for (const std::string& line : ReadLines(suite_.Path(QString::fromLatin1(row.name).toLower().toStdString() + ".log")))
        asked = asked || (line.starts_with("Message ") && line.ends_with("|Do you want to update project?"));
    EXPECT_TRUE(asked) << "the editor did not ask about its unsent changes";
    EXPECT_EQ(host.Call("TestItemData", {std::string("S1")}), theirs) << "the namesake took the edit";
    EXPECT_TRUE(host.StateHas("current=2 ") && host.State().ends_with(" " + items)) << host.State();

    // The close box sends what the editor shows now: the second project's S1, to itself.
    addIn()->Call("TestClose", {std::string("box")});
    ASSERT_TRUE(WaitUntil([&] { return AddInEnded(row); }));
    EXPECT_EQ(host.Call("TestItemData", {std::string("S1")}), theirs);
    EXPECT_TRUE(host.State().ends_with(" " + items)) << host.State();
    host.Call("TestCommand", {std::string("Project1")});
    ASSERT_TRUE(WaitUntil([&] { return host.StateHas("current=1 "); })) << host.State();
    EXPECT_EQ(host.Call("TestItemData", {std::string("S1")}), edited) << "the edit did not reach its own item";
    EXPECT_TRUE(host.State().ends_with(" " + items)) << host.State();
}

// The host is killed while an editor holds its item S1, and the user starts the host again on
// another project, whose items are numbered from S1 too. The editor's send-back reaches the new
// host, which never handed S1 out: the edit arrives as a new item of the editor's kind on the
// current page, and no item of that project changes. Exiting that host while the editor is open
// again names the editor first: Cancel keeps the host, OK goes on to the save question, and the
// editor is left open.
TEST_P(AddInRoadTest, AnEditorThatOutlivesItsHostSendsANewItemToTheNextHost) {
    const AddInRow& row = GetParam();
    if (row.missing) GTEST_SKIP() << row.missing;
    const std::string type = row.type;

    std::string edited;
    {
        Host first(suite_);
        ASSERT_EQ(first.Start(), "");
        first.Call("TestClick", {int32_t(120), int32_t(150)});
        first.Call("TestCommand", {std::string(row.menu)});
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, "visible=1"); })) << "the add-in did not open";
        Make(suite_, row, row.first);
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, row.first.state); })) << AddInState(suite_, row);
        suite_.AddIn(row.progId)->Call("TestAnswer", {std::string("Yes")});
        suite_.AddIn(row.progId)->Call("TestClose", {std::string("menu")});
        ASSERT_TRUE(WaitUntil([&] { return first.StateHas("items=S1:" + type); })) << first.State();
        ASSERT_TRUE(WaitUntil([&] { return AddInEnded(row); }));

        const Box box = BoxOf(first.Call("TestItem", {std::string("S1")}));
        first.Call("TestDoubleClick", {int32_t(box.left + box.width / 2), int32_t(box.top + box.height / 2)});
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, "update=1 item=S1 sender=Orvanel"); }))
            << AddInState(suite_, row);
        Make(suite_, row, row.second);
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, row.second.state); })) << AddInState(suite_, row);
        edited = Bytes(suite_.AddIn(row.progId)->Call("TestData"));
        ASSERT_TRUE(first.Kill());
    }
    ASSERT_TRUE(WaitUntil([] { return !plat::IsServerListening("Orvanel.cLink"); }));
    ASSERT_TRUE(AddInShows(suite_, row, "item=S1 ")) << "the editor did not outlive its host";

    // Another project: the worksheet sample, with items of every kind from S1 on.
    const std::string other = suite_.Path("Other.tqe");
    ASSERT_TRUE(QFile::copy(ORV_SAMPLES_DIR "/Worksheet.tqe", QString::fromStdString(other)));
    Host second(suite_);
    ASSERT_EQ(second.Start({QString::fromStdString(other)}), "");
    ASSERT_TRUE(second.StateHas("name=Other page=1/")) << second.State();
    struct Held {
        std::string name, placement, data;
    };
    std::vector<Held> held;
    for (int i = 1; i <= 64; ++i) {
        const std::string name = "S" + std::to_string(i);
        const std::string line = second.Call("TestItem", {name});
        if (!line.empty()) held.push_back({name, Placement(line), second.Call("TestItemData", {name})});
    }
    ASSERT_FALSE(held.empty());
    ASSERT_EQ(held.front().name, "S1");

    // File > Update three times, with an edit before each but the first, to the host that now
    // serves the link: the first send makes a new item, the later ones replace it (no copies
    // stacked under it). Then the close box sends once more and ends the editor, once its call
    // to the host returned, so the host holds the item then.
    const std::string added = "S" + std::to_string(held.size() + 1);
    const std::string beyond = "S" + std::to_string(held.size() + 2);
    const auto arrived = [&](const std::string& data) {
        if (!second.Call("TestItem", {beyond}).empty()) return true;  // a copy: checked below
        return !second.Call("TestItem", {added}).empty() && second.Call("TestItemData", {added}) == data;
    };
    std::string sent = edited;
    for (int send = 1; send <= 3; ++send) {
        if (send > 1) {
            Make(suite_, row, row.second);
            ASSERT_TRUE(WaitUntil([&] { return Bytes(suite_.AddIn(row.progId)->Call("TestData")) != sent; }));
            sent = Bytes(suite_.AddIn(row.progId)->Call("TestData"));
        }
        ASSERT_TRUE(suite_.AddIn(row.progId)->Call("TestCommand", {std::string("mnuUpdate")}).ToBool());
        ASSERT_TRUE(WaitUntil([&] { return arrived(sent); })) << "send " << send << ": " << second.State();
        EXPECT_TRUE(second.Call("TestItem", {beyond}).empty()) << "send " << send << " stacked a copy";
    }
    suite_.AddIn(row.progId)->Call("TestClose", {std::string("box")});
    ASSERT_TRUE(WaitUntil([&] { return AddInEnded(row); })) << "the editor did not close once it had sent";
    for (const Held& item : held) {
        EXPECT_EQ(Placement(second.Call("TestItem", {item.name})), item.placement) << item.name;
        EXPECT_EQ(second.Call("TestItemData", {item.name}), item.data) << item.name << " was replaced";
    }
    ASSERT_FALSE(second.Call("TestItem", {added}).empty()) << "no new item: " << second.State();
    EXPECT_EQ(second.Call("TestItem", {added}).rfind(added + " " + type + " page=1 ", 0), 0u)
        << second.Call("TestItem", {added});
    EXPECT_EQ(second.Call("TestItemData", {added}), sent);
    EXPECT_TRUE(second.StateHas("updated=1"));
    EXPECT_NE(second.State().find(" items=" + added + ":" + type), std::string::npos) << second.State();
    EXPECT_TRUE(second.Call("TestItem", {beyond}).empty());

    // Exit with the editor open on the new item.
    const Box box = BoxOf(second.Call("TestItem", {added}));
    second.Call("TestDoubleClick", {int32_t(box.left + box.width / 2), int32_t(box.top + box.height / 2)});
    ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, "item=" + added + " "); })) << AddInState(suite_, row);
    const std::string question = std::string("Message Orvanel|The ") + row.display +
                                 " editor is still open. Changes not yet sent back to Orvanel cannot reach your "
                                 "projects after it exits.";
    const std::string saveQuestion = "Message Orvanel|Do you want to save the changes to Other?";
    second.Call("TestAnswer", {std::string("Cancel")});
    second.Call("TestCommand", {std::string("mnuExit")});
    ASSERT_TRUE(WaitUntil([&] { return HasLine(second.Log(), question); })) << "no word of the open editor";
    EXPECT_TRUE(second.StateHas("projects=1 current=1 name=Other")) << "Cancel did not keep the host";
    EXPECT_FALSE(HasLine(second.Log(), saveQuestion)) << "the save question came first";
    EXPECT_TRUE(second.Exit("OK,No"));
    EXPECT_TRUE(HasLine(second.Log(), saveQuestion));
    EXPECT_TRUE(AddInShows(suite_, row, "visible=1 ")) << "the editor did not stay open";
}

// Every add-in editing an item of its own at the same time: each send-back lands on the item it
// was opened on, whatever the order they come back in.
TEST_F(SuiteTest, AddInsOpenAtOnceEachSendBackToTheirOwnItem) {
    std::vector<const AddInRow*> rows;
    for (const AddInRow& row : kAddIns)
        if (!row.missing) rows.push_back(&row);
    ASSERT_GE(rows.size(), 2u);
    const std::pair<int32_t, int32_t> places[] = {{40, 40}, {40, 200}, {420, 200}};

    Host host(suite_);
    ASSERT_EQ(host.Start(), "");
    std::vector<std::string> names;
    for (size_t i = 0; i < rows.size(); ++i) {
        const AddInRow& row = *rows[i];
        host.Call("TestClick", {places[i].first, places[i].second});
        host.Call("TestCommand", {std::string(row.menu)});
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, "visible=1"); })) << row.name;
        Make(suite_, row, row.first);
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, row, row.first.state); })) << AddInState(suite_, row);
        suite_.AddIn(row.progId)->Call("TestAnswer", {std::string("Yes")});
        suite_.AddIn(row.progId)->Call("TestClose", {std::string("menu")});
        names.push_back("S" + std::to_string(i + 1));
        ASSERT_TRUE(WaitUntil([&] { return host.StateHas(names.back() + ":" + row.type); })) << host.State();
        ASSERT_TRUE(WaitUntil([&] { return AddInEnded(row); }));
    }

    // All open at once, each on its own item.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Box box = BoxOf(host.Call("TestItem", {names[i]}));
        host.Call("TestDoubleClick", {int32_t(box.left + box.width / 2), int32_t(box.top + box.height / 2)});
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, *rows[i], "item=" + names[i] + " "); }))
            << AddInState(suite_, *rows[i]);
    }
    std::vector<std::string> sent(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        Make(suite_, *rows[i], rows[i]->second);
        ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, *rows[i], rows[i]->second.state); }));
        sent[i] = Bytes(suite_.AddIn(rows[i]->progId)->Call("TestData"));
    }
    // Back in the reverse order of opening.
    for (size_t i = rows.size(); i-- > 0;) suite_.AddIn(rows[i]->progId)->Call("TestClose", {std::string("box")});
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(WaitUntil([&] { return host.Call("TestItemData", {names[i]}) == sent[i]; })) << rows[i]->name;
        EXPECT_TRUE(WaitUntil([&] { return AddInEnded(*rows[i]); })) << rows[i]->name;
        EXPECT_EQ(host.Call("TestItem", {names[i]}).rfind(names[i] + " " + rows[i]->type + " page=1 ", 0), 0u);
    }
    // No item more: the page lists them top first, the newest on top.
    std::string items = " items=";
    for (size_t i = rows.size(); i-- > 0;) items += names[i] + ":" + rows[i]->type + (i ? "," : "");
    EXPECT_TRUE(host.State().ends_with(items)) << host.State();
    EXPECT_TRUE(host.Exit("No"));
}

// A graph data string made with the graph add-in's model: shading, two curves and a point set,
// which it records in sixteenths of a pixel.
std::string GraphWithCurvesData() {
    graph::ApplyHostScale(26);
    graph::cProject project;
    project.CreateDefaultSets();
    graph::AddSampleCurvesAndPoints(project);
    storage::cBinaryFile data;
    project.Save(data);
    return data.SaveToString();
}

// A figure data string with a function graph drawn with a wide pen beside the sample figure; the
// figure add-in records the graph's curve in sixteenths of a pixel too.
std::string FigureWithGraphData() {
    figure::Scale = 26;
    figure::cFigureDocument page;
    page.Display();
    page.NewPage();
    const plat::Rect& area = page.PageRect();
    figure::sample::AddInscribedAngle(page, (area.left + area.right) / 2, (area.top + area.bottom) / 2, 100);
    auto curve = std::make_shared<figure::cGraph>();
    curve->CurrentGrid = page.CurrentGrid();
    curve->EquationString = "x^2/4-2";
    curve->PenWidth = 5;
    curve->Update();
    page.GraphItems.push_back(curve);
    page.Redraw();
    storage::cBinaryFile data;
    page.Save(data);
    return data.SaveToString();
}

// Every kind of record each editor writes reaches other readers as it shows in the editor: the
// equation's Symbol-face signs, the graph's and the figure graph's curves in sixteenths of a
// pixel, and wide pens. Each item's picture, the page's picture the host records of them and the
// exported viewer file's page are read by emf2svg and, where it is installed, LibreOffice.
TEST_F(SuiteTest, EveryKindOfRecordTheEditorsWriteReadsAlikeElsewhere) {
    Host host(suite_);
    ASSERT_EQ(host.Start(), "");
    host.Call("TestClick", {int32_t(40), int32_t(40)});
    ASSERT_EQ(host.Object()->Call("TestCommand", {std::string("mnuAddIns1")}).ToBool(), true);
    const AddInRow& sumbrel = kAddIns[0];
    ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, sumbrel, "visible=1"); }));
    Make(suite_, sumbrel,
         {{{"TestCommand", {"mnuEquationMode"}},
           {"TestKeys", {"2x"}},
           {"TestCommand", {"S045"}},
           {"TestKeys", {"3x-5=0"}},
           {"TestCommand", {"S177"}},
           {"TestKeys", {"y+1"}},
           {"TestCommand", {"S185"}},
           {"TestKeys", {"2"}}},
          ""});
    ASSERT_TRUE(WaitUntil([&] { return AddInShows(suite_, sumbrel, "items=15 "); })) << AddInState(suite_, sumbrel);
    suite_.AddIn(sumbrel.progId)->Call("TestAnswer", {std::string("Yes")});
    suite_.AddIn(sumbrel.progId)->Call("TestClose", {std::string("menu")});
    ASSERT_TRUE(WaitUntil([&] { return host.StateHas("items=S1:Sumbrel"); })) << host.State();
    ASSERT_TRUE(WaitUntil([&] { return AddInEnded(sumbrel); }));

    const std::pair<const AddInRow*, std::string> opened[] = {{&kAddIns[1], GraphWithCurvesData()},
                                                              {&kAddIns[2], FigureWithGraphData()}};
    int32_t top = 120;
    for (const auto& [row, data] : opened) {
        if (row->missing) continue;
        host.Call("TestClick", {int32_t(40), top});
        top += 360;
        ASSERT_EQ(suite_.OpenAddInOnData(row->progId, data), "");
        const size_t before = host.State().size();
        suite_.AddIn(row->progId)->Call("TestClose", {std::string("box")});
        ASSERT_TRUE(WaitUntil([&] { return host.State().size() > before; })) << host.State();
        ASSERT_TRUE(WaitUntil([&] { return AddInEnded(*row); }));
    }
    for (const char* item : {"S1", "S2", "S3"}) {
        const std::string line = host.Call("TestItem", {std::string(item)});
        if (line.empty()) continue;
        CheckPicture(host.Call("TestItemPicture", {std::string(item)}),
                     std::string("kinds-") + item + "-" + line.substr(line.find(' ') + 1, line.find(" page=") - line.find(' ') - 1));
    }
    CheckPicture(host.Call("TestPagePicture", {int32_t(1)}), "kinds-page1");

    const std::string viewer = suite_.Path("Kinds.vrd");
    host.Call("TestFile", {viewer});
    host.Call("TestCommand", {std::string("mnuExport")});
    std::string why;
    ASSERT_TRUE(WaitUntil([&] { return !ViewerPictures(ReadFile(viewer), why).empty(); })) << why;
    CheckPicture(ViewerPictures(ReadFile(viewer), why).front(), "kinds-exported1");

    // And on paper, each item where the page has it.
    const std::string pdf = suite_.Path("Kinds.pdf");
    host.Call("TestPrinter", {pdf});
    host.Call("TestCommand", {std::string("Print")});
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(pdf).find("%%EOF") != std::string::npos; })) << "nothing printed";
    const auto sheets = ReadPdf(ReadFile(pdf), why);
    ASSERT_TRUE(sheets && sheets->size() == 1) << why;
    std::vector<Box> boxes;
    for (const char* item : {"S1", "S2", "S3"})
        if (const std::string line = host.Call("TestItem", {std::string(item)}); !line.empty()) boxes.push_back(BoxOf(line));
    ExpectInkOnItems(sheets->front(), boxes, "the printed sheet");
    EXPECT_TRUE(host.Exit("No"));
}

// The shipped samples (made with the suite by e2e_make_samples) open in the host without a word,
// and every page's and add-in item's picture is one others read and draw as we do. The worksheet
// holds every kind of item.
TEST_F(SuiteTest, ShippedSamplesOpenInTheHost) {
    // As shipped: beside the programs, where Help > Sample Projects finds them.
    const QString folder = QString::fromStdString(suite_.Program("samples"));
    const QStringList samples = QDir(folder).entryList({"*.tqe"}, QDir::Files);
    ASSERT_TRUE(samples.contains("Welcome.tqe") && samples.contains("Worksheet.tqe")) << samples.join(' ').toStdString();
    for (const QString& sample : samples) {
        const std::string name = sample.chopped(4).toStdString();
        Host host(suite_);
        ASSERT_EQ(host.Start({folder + "/" + sample}), "") << name;
        const std::string state = host.State();
        ASSERT_NE(state.find(" name=" + name + " page=1/"), std::string::npos) << state;
        const int pages = std::atoi(state.c_str() + state.find('/', state.find(" page=")) + 1);
        std::string kinds;
        for (int i = 1; i <= 64; ++i) {
            const std::string item = "S" + std::to_string(i);
            const std::string line = host.Call("TestItem", {item});
            if (line.empty()) continue;
            const std::string kind = line.substr(line.find(' '), line.find(" page=") - line.find(' '));
            kinds += kind;
            // Each add-in's picture on its own, at its own size: the comparison with the reader
            // sees more of it than on the whole page.
            if (kind != " Picture")
                CheckPicture(host.Call("TestItemPicture", {item}), name + "-" + item + "-" + kind.substr(1));
        }
        if (name == "Worksheet") {
            EXPECT_GE(pages, 3);
            for (const char* kind : {" Sumbrel", " Curvane1", " Tessik", " Picture"})
                EXPECT_NE(kinds.find(kind), std::string::npos) << "no" << kind << " item in the worksheet";
        }
        for (int32_t page = 1; page <= pages; ++page)
            CheckPicture(host.Call("TestPagePicture", {page}), name + "-page" + std::to_string(page));
        EXPECT_TRUE(host.Exit());
        EXPECT_FALSE(HasLine(host.Log(), "Message ")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(EachAddIn, AddInRoadTest, ::testing::ValuesIn(kAddIns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
