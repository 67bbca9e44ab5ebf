/*
 * Tests reading shape files into a cPath and reading the shape-list index into a tree, with
 * messages captured instead of shown. ShapeFile and ListFile each write their text into a
 * temporary folder and install a ScriptedDialogs as the dialog service while they live. Each test
 * then calls library::LoadFile or library::ReadShapeList and checks three things: the elements,
 * anchors and pen values read, the LoadResult or ShapeList flags, and the messages recorded.
 * Points read are scaled about the centre (the origin unless a center line sets it) so that the
 * farthest lies at distance 1.
 */
#include "figure/shapes/ShapeLibrary.h"

#include "platform/DialogService.h"
#include "platform/tests/ScriptedDialogs.h"
#include "figure/shapes/tests/LineCircleFixture.h"
#include "figure/shapes/cPath.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>

namespace figure {
namespace {

// A shape file in a temporary folder, and the messages the reading shows.
class ShapeFile {
public:
    // previous_ is declared after dialogs, so the scripted service already exists when SetDialogs
    // installs it; the destructor puts back the service it replaced.
    explicit ShapeFile(const std::string& text) : previous_(plat::SetDialogs(&dialogs)) {
        path_ = dir_.filePath("shape.txt").toStdString();
        // Written in binary mode, so the "\r\n" in a test's text reaches the reader as written.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~ShapeFile() { plat::SetDialogs(previous_); }
    const std::string& Path() const { return path_; }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& call : dialogs.Calls()) out.push_back(call.message.text.toStdString());
        return out;
    }
    plat::ScriptedDialogs dialogs{[](const QString&) {}};

private:
    QTemporaryDir dir_;
    std::string path_;
    plat::DialogService* previous_;
};

TEST(ShapeLibrary, SectionsAndIncludesChooseTheLinesRead) {
    ShapeFile f(
        "' a comment\n"
        "MoveTo 0,0\n"
        "  LineTo 0,2  \r\n"
        "#triangle\n"
        "lineto 5,0\n"
        "#Square\n"
        "lineto 1,0\n"
        "include extra\n"
        "#other\n"
        "lineto 7,7\n"
        "#extra\n"
        "lineto 1,1\n");
    cPath p;
    // The lines before the first header are always read. Then "#square" picks the "#Square"
    // section, so names match regardless of case, and its include adds the "#extra" section;
    // "#triangle" and "#other" are skipped. That gives (0,0), (0,2), (1,0), (1,1); the farthest is
    // 2 from the origin, so each coordinate halves.
    const library::LoadResult r = library::LoadFile(f.Path() + "#square", p);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(p.Elements().size(), 4u);
    EXPECT_EQ(p.Elements()[1].Y, 1);
    EXPECT_EQ(p.Elements()[2].X, 0.5);
    EXPECT_EQ(p.Elements()[3].Y, 0.5);
    // Without a section: until the first header.
    cPath q;
    ASSERT_TRUE(library::LoadFile(f.Path(), q).ok);
    // The comment line is skipped and the surrounding blanks and "\r" of the LineTo line are
    // tolerated, leaving two elements.
    EXPECT_EQ(q.Elements().size(), 2u);
    EXPECT_TRUE(f.Messages().empty());
}

TEST(ShapeLibrary, AnchorsFlagsAndTheCentre) {
    struct Case {
        const char* text;
        size_t anchor;
        double x, y;  // the anchor after normalising
    };
    const double k = 1 / std::sqrt(2.0);
    // Anchors after scaling: centre (10,10) turns (10,0) into (0,-10), so (0,-1); (1,2) over √5; a
    // bezierto flag marks its end (2,0), so (1,0); an ellipse's anchor is its centre; (1,-1) over
    // √2 gives (k,-k).
    const Case cases[] = {
        {"center 10,10\nmoveto 10,0,a\nlineto 10,20\n", 0, 0, -1},
        {"Moveto 1,2,A\nlineto -1,-2\n", 0, 1 / std::sqrt(5.0), 2 / std::sqrt(5.0)},
        {"bezierto 0,0,1,1,2,0,a\nmoveto -2,0\n", 0, 1, 0},
        {"ellipse -1,-1,1,1,a\n", 0, 0, 0},
        {"moveto 1,1, a\nlineto 1,-1,a\n", 0, k, -k},  // " a" is no flag
    };
    for (const Case& c : cases) {
        ShapeFile f(c.text);
        cPath p;
        ASSERT_TRUE(library::LoadFile(f.Path(), p).ok) << c.text;
        ASSERT_GT(p.Anchors().size(), c.anchor) << c.text;
        EXPECT_EQ(p.Anchors().size(), 1u) << c.text;
        EXPECT_NEAR(p.Anchors()[c.anchor].X, c.x, 1e-12) << c.text;
        EXPECT_NEAR(p.Anchors()[c.anchor].Y, c.y, 1e-12) << c.text;
    }
}

TEST(ShapeLibrary, PenFillAndDrawCommands) {
    ShapeFile f("defaultpen 2,3,255\ndefaultfill 1,65280\nmoveto 0,-1\nlineto 1,1\ndrawpath 1,0\n");
    cPath p;
    ASSERT_TRUE(library::LoadFile(f.Path(), p).ok);
    EXPECT_EQ(p.PenStyle, 2);
    EXPECT_EQ(p.PenWidth, 3);
    EXPECT_EQ(p.PenColor, 255u);
    EXPECT_EQ(p.FillStyle, 1);
    EXPECT_EQ(p.FillColor, 65280u);
    ASSERT_EQ(p.Elements().size(), 3u);
    EXPECT_EQ(p.Elements()[2].command, cPath::kDrawPath);
    // The drawpath values stay 1 and 0 although the farthest point is √2 away, so they are not
    // scaled.
    EXPECT_EQ(p.Elements()[2].X, 1);
    EXPECT_EQ(p.Elements()[2].Y, 0);
}

TEST(ShapeLibrary, UnknownCommandsAreReportedAndSkipped) {
    ShapeFile f("moveto 0,1\nwiggle 3\nlineto 0,-1\n");
    cPath p;
    ASSERT_TRUE(library::LoadFile(f.Path(), p).ok);
    EXPECT_EQ(p.Elements().size(), 2u);
    // Reading goes on past the unknown line, so both moves are kept; the message joins the text,
    // the line number 2 and the line itself.
    EXPECT_EQ(f.Messages(), std::vector<std::string>{"Command not recognized.2Text: wiggle 3"});
    EXPECT_EQ(f.dialogs.Calls()[0].message.title.toStdString(), "Load Shape Error");
}

TEST(ShapeLibrary, DamagedFilesEndTheReadingWithTheShapeAsReadSoFar) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"moveto 4,0\ndrawpath\nlineto 1,1\n", 2},  // no blank after the command
        {"moveto 4,0\nlineto 1,x\n", 2},            // not a number
        {"moveto 4,0\nlineto 1\n", 2},              // a field missing
        {"center 3,3\nmoveto 3,3\nlineto 3,3\n", 3},  // no size
        {"moveto 1,1\nlineto 1,1\ndrawpath 1,1\n", 3},  // no size, off the centre
        {"ellipse 5,5,5,5\n", 1},
        {"center 1,1\n", 1},                        // no path at all
    };
    for (const Case& c : cases) {
        ShapeFile f(c.text);
        cPath p;
        const library::LoadResult r = library::LoadFile(f.Path(), p);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        ASSERT_EQ(f.Messages().size(), 1u) << c.text;
        EXPECT_EQ(f.Messages()[0].rfind("Error. Line: " + std::to_string(c.line) + "Text: ", 0), 0u) << f.Messages()[0];
        EXPECT_EQ(f.dialogs.Calls()[0].message.icon, plat::MsgIcon::Exclamation);
    }
    // What was read before the damaged line stays, not normalised.
    ShapeFile f("moveto 4,0\ndrawpath\n");
    cPath p;
    library::LoadFile(f.Path(), p);
    ASSERT_EQ(p.Elements().size(), 1u);
    EXPECT_EQ(p.Elements()[0].X, 4);

    ShapeFile none("");
    cPath q;
    const library::LoadResult missing = library::LoadFile(none.Path() + ".gone", q);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.line, 0);
    // A file that will not open says which.
    EXPECT_EQ(none.Messages(), std::vector<std::string>{"Unable to open shape file " + none.Path() + ".gone"});
}

// Pen and fill values the Format menu could neither show nor set again are taken into its range.
TEST(ShapeLibrary, PenAndFillFromAFileStayWithinTheMenus) {
    struct Case {
        const char* line;
        int32_t penStyle, penWidth, fillStyle;
        plat::ColorRef colour;  // the pen's or the fill's, whichever the line sets
    };
    // Pen style is kept within 0 to 2, width 1 to 20 and colour 0 to 16777215, fill style 0 to 6:
    // for example 3 becomes 2, 0 becomes 1, -5 becomes 0, 7 becomes 6. Values a line does not set
    // stay at 0, 1 and 0.
    const Case cases[] = {
        {"defaultpen 2,20,16777215", 2, 20, 0, 16777215},
        {"defaultpen 3,1,0", 2, 1, 0, 0},
        {"defaultpen -1,0,-5", 0, 1, 0, 0},
        {"defaultpen 200,300,16777216", 2, 20, 0, 16777215},
        {"defaultfill 6,255", 0, 1, 6, 255},
        {"defaultfill 7,255", 0, 1, 6, 255},
        {"defaultfill -2,255", 0, 1, 0, 255},
    };
    for (const Case& c : cases) {
        ShapeFile f(std::string(c.line) + "\nmoveto 0,1\nlineto 1,0\n");
        cPath p;
        ASSERT_TRUE(library::LoadFile(f.Path(), p).ok) << c.line;
        EXPECT_EQ(p.PenStyle, c.penStyle) << c.line;
        EXPECT_EQ(p.PenWidth, c.penWidth) << c.line;
        EXPECT_EQ(p.FillStyle, c.fillStyle) << c.line;
        EXPECT_EQ(std::string(c.line).starts_with("defaultpen") ? p.PenColor : p.FillColor, c.colour) << c.line;
    }
}

// A path chosen in the open-file dialog is a whole file: its "#" is part of its name.
TEST(ShapeLibrary, AWholeFileKeepsTheHashInItsName) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("arrows#2.txt").toStdString();
    std::ofstream(path, std::ios::binary) << "moveto 0,0\nlineto 3,0\n#2.txt\nlineto 9,9\n";
    plat::ScriptedDialogs dialogs{[](const QString&) {}};
    plat::DialogService* previous = plat::SetDialogs(&dialogs);
    cPath whole, referenced;
    // The form taking a separate second argument reads the path as given, stopping at the first
    // header: two elements.
    const library::LoadResult r = library::LoadFile(path, "", whole);
    // As a library reference the same text names the file "arrows" and the section "2.txt".
    const library::LoadResult asReference = library::LoadFile(path, referenced);
    // The service is restored before any ASSERT, so a failing check cannot leave the scripted
    // dialogs installed.
    plat::SetDialogs(previous);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(whole.Elements().size(), 2u);
    EXPECT_FALSE(asReference.ok);
    // The one message is the failed reference's; the whole-file read showed none.
    EXPECT_EQ(dialogs.Calls().size(), 1u);
}

TEST(ShapeLibrary, CopyOutlineGivesTheShapeAsRead) {
    ShapeFile f("defaultpen 1,2,255\ndefaultfill 3,65280\nellipse -2,-1,2,1,a\nmoveto 0,0\nlineto 2,0,a\ndrawpath 1,0\n");
    cPath read;
    ASSERT_TRUE(library::LoadFile(f.Path(), read).ok);
    read.ShapeName = "Oval";
    cPath copy;
    // The element added here must be gone after the copy, which the size check below shows.
    copy.AddLineTo(5, 5);  // whatever it held goes
    library::CopyOutline(read, copy);
    ASSERT_EQ(copy.Elements().size(), read.Elements().size());
    for (size_t i = 0; i < read.Elements().size(); ++i) {
        EXPECT_EQ(copy.Elements()[i].command, read.Elements()[i].command) << i;
        EXPECT_EQ(copy.Elements()[i].X, read.Elements()[i].X) << i;
        EXPECT_EQ(copy.Elements()[i].Y, read.Elements()[i].Y) << i;
    }
    ASSERT_EQ(copy.Anchors().size(), 2u);
    EXPECT_EQ(copy.Anchors()[1].X, read.Anchors()[1].X);
    EXPECT_EQ(copy.ShapeName, "Oval");
    EXPECT_EQ(copy.PenWidth, 2);
    EXPECT_EQ(copy.FillStyle, 3);
    EXPECT_EQ(copy.FillColor, 65280u);
    EXPECT_DOUBLE_EQ(copy.Extent(), 1);
}

// ---- The index ----

struct ListFile {
    // As in ShapeFile, previous is declared after dialogs, so the scripted service exists when it
    // is installed.
    explicit ListFile(const std::string& text) : previous(plat::SetDialogs(&dialogs)) {
        path = dir.filePath("ShapeList.txt").toStdString();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~ListFile() { plat::SetDialogs(previous); }
    // "parent>text" for folders, "parent>text=reference" for entries, root first.
    static std::vector<std::string> Nodes(const library::ShapeList& list) {
        std::vector<std::string> out;
        for (const auto& n : list.nodes) {
            // A negative parent marks the root, written with an empty parent.
            const std::string parent = n.parent < 0 ? "" : list.nodes[static_cast<size_t>(n.parent)].text;
            out.push_back(parent + ">" + n.text + (n.folder ? "" : "=" + n.reference));
        }
        return out;
    }
    QTemporaryDir dir;
    std::string path;
    plat::ScriptedDialogs dialogs{[](const QString&) {}};
    plat::DialogService* previous;
};

TEST(ShapeList, FoldersAndEntriesMakeTheTree) {
    ListFile f(
        "I,Root,Square,basic.txt#square\n"
        "F,Root,polys,Polygons\r\n"
        "\n"
        "   \n"
        "x,polys, Hexagon ,poly.txt#hex,ignored\n"
        "F,polys,stars,Stars\n"
        "f,stars,Five,stars.txt#5\n"
        "I,stars,No file,\n");
    // Only "F" makes a folder; "x", "f" and "I" lines all become entries. Folder lines give parent
    // key, own key and text; entry lines give parent key, text and reference. Blank and
    // whitespace-only lines are skipped, a fifth field is ignored, text keeps its spaces, and an
    // empty reference is accepted.
    const library::ShapeList list = library::ReadShapeList(f.path);
    ASSERT_TRUE(list.ok) << list.message;
    EXPECT_EQ(ListFile::Nodes(list),
              (std::vector<std::string>{">Shapes", "Shapes>Square=basic.txt#square", "Shapes>Polygons",
                                        "Polygons> Hexagon =poly.txt#hex", "Polygons>Stars", "Stars>Five=stars.txt#5",
                                        "Stars>No file="}));
    // The root has the text "Shapes" and the key "Root", the name later lines use as a parent.
    EXPECT_EQ(list.nodes[0].key, "Root");
    EXPECT_EQ(list.nodes[2].key, "polys");
    EXPECT_TRUE(f.dialogs.Calls().empty());
}

TEST(ShapeList, AnUnreadableLineStopsTheListWithWhatWasRead) {
    struct Case {
        const char* text;
        int line;
        size_t nodes;
    };
    // Each case stops at the first bad line, keeping the root and the nodes read before it: a
    // parent must be defined above its children, keys are unique and include "Root", and " Root"
    // with its space is no key.
    const Case cases[] = {
        {"F,Root,a,A\nI,a,Sq\n", 2, 2},                      // three fields
        {"F,Root,a,A\n\nI,b,Sq,s.txt\nF,Root,b,B\n", 3, 2},  // parent defined later
        {"F,Root,a,A\nF,Root,a,Again\n", 2, 2},              // a key used twice
        {"F,Root,Root,Again\n", 1, 1},
        {"I, Root,Sq,s.txt\n", 1, 1},                         // fields as they stand
    };
    for (const Case& c : cases) {
        ListFile f(c.text);
        const library::ShapeList list = library::ReadShapeList(f.path);
        EXPECT_FALSE(list.ok) << c.text;
        EXPECT_EQ(list.nodes.size(), c.nodes) << c.text;
        ASSERT_EQ(f.dialogs.Calls().size(), 1u) << c.text;
        EXPECT_EQ(f.dialogs.Calls()[0].message.text.toStdString(),
                  "Unable to load shape list. Line " + std::to_string(c.line));
        EXPECT_EQ(f.dialogs.Calls()[0].message.title.toStdString(), "Error");
    }
    ListFile none("");
    const library::ShapeList missing = library::ReadShapeList(none.path + ".gone");
    // A missing file still yields the root alone.
    EXPECT_EQ(missing.nodes.size(), 1u);
    ASSERT_EQ(none.dialogs.Calls().size(), 1u);
    EXPECT_EQ(none.dialogs.Calls()[0].message.text.toStdString(),
              "Unable to load shape list. Line 0. File not found (" + none.path + ".gone).");
}

}  // namespace
}  // namespace figure
