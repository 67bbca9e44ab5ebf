#include "ShapeLibrary.h"

#include "DialogService.h"
#include "LineCircleFixture.h"
#include "cPath.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>

namespace figure {
namespace {

// A shape file in a temporary folder, and the messages the reading shows.
class ShapeFile {
public:
    explicit ShapeFile(const std::string& text) : previous_(plat::SetDialogs(&dialogs)) {
        path_ = dir_.filePath("shape.txt").toStdString();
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
    const library::LoadResult r = library::LoadFile(f.Path() + "#square", p);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(p.Elements().size(), 4u);
    EXPECT_EQ(p.Elements()[1].Y, 1);
    EXPECT_EQ(p.Elements()[2].X, 0.5);
    EXPECT_EQ(p.Elements()[3].Y, 0.5);
    // Without a section: until the first header.
    cPath q;
    ASSERT_TRUE(library::LoadFile(f.Path(), q).ok);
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
    EXPECT_EQ(p.Elements()[2].X, 1);
    EXPECT_EQ(p.Elements()[2].Y, 0);
}

TEST(ShapeLibrary, UnknownCommandsAreReportedAndSkipped) {
    ShapeFile f("moveto 0,1\nwiggle 3\nlineto 0,-1\n");
    cPath p;
    ASSERT_TRUE(library::LoadFile(f.Path(), p).ok);
    EXPECT_EQ(p.Elements().size(), 2u);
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
}

}  // namespace
}  // namespace figure
