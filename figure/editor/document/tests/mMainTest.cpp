/*
 * Tests for the document module's free helpers: bounded number formatting, screen angles, and
 * making shapes from names. Each test walks a table of cases and tags every failed expectation
 * with the input that caused it. The unknown-name test installs scripted dialogs, queues one
 * answer per message it expects, and puts the previous dialog service back before checking what
 * was shown.
 */
#include "figure/editor/document/mMain.h"

#include "platform/DialogService.h"
#include "platform/tests/ScriptedDialogs.h"
#include "figure/editor/document/ShapeFactory.h"
#include "figure/shapes/ShapeMath.h"

#include <gtest/gtest.h>

#include <string>

namespace figure {
namespace {

// The text is read as a number and clamped to [min, max], and text that holds no number gives min.
// The result keeps at most four decimals, has no leading zero and no trailing zeros. For example,
// "1.23456" rounds to 1.2346, and "2.00001" rounds to 2 with no point left.
TEST(FormatBoundedNumber, ClampsToTheRangeAndFormatsAsTheDialogsShowNumbers) {
    struct Case {
        const char* text;
        float min;
        float max;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 2, 150, "2"},     // no number: the lower bound
        {"", 0, 100, "0"},
        {"2.50", 0, 100, "2.5"},  // the text itself, formatted
        {"0.25", 0, 1, ".25"},    // no leading zero
        {"-0.25", -1, 1, "-.25"},
        {"500", 0, 100, "100"},
        {"-3", 0, 100, "0"},
        {" 12 ", 0, 100, "12"},
        {"1.23456", 0, 100, "1.2346"},  // four decimals at most
        {"2.00001", 0, 100, "2"},       // whole once rounded: no bare point
        {"1e2", 0, 1000, "100"},
        {"7", 0.5f, 10, "7"},
        {"x", 0.5f, 10, ".5"},
    };
    // The streamed text shows which input failed, since the table has no case names.
    for (const Case& c : cases)
        EXPECT_EQ(FormatBoundedNumber(c.text, c.min, c.max), c.expected) << '"' << c.text << '"';
}

// y grows downward, so (0, 5) gives +pi/2 and (0, -5) gives -pi/2. (-1, -1) gives 5pi/4, about
// 3.927, which is why the range runs up to 3pi/2 rather than wrapping to a negative angle.
TEST(VectorAngle, TurnsClockwiseOnTheScreenBetweenMinusAHalfAndThreeHalvesOfPi) {
    struct Case {
        double dx, dy, angle;
    };
    const Case cases[] = {
        {0, -5, -1.570796327}, {-1, 0, 3.141592654}, {1, 0, 0},     {0, 5, 1.570796327},
        {0.005, -1, -1.570796327},  // |dx| below 0.01 counts as vertical
        {1, 1, 0.785398163},        {-1, -1, 3.926990817},
    };
    for (const Case& c : cases) EXPECT_NEAR(VectorAngle(c.dx, c.dy), c.angle, 1e-9) << c.dx << "," << c.dy;
}

// A tool word makes the class behind it ("Arrow" makes a cPoint, "Brace" makes a cBracket), and
// only the c-prefixed spelling counts as a class name.
TEST(ShapeFactory, MakesEveryClassByClassNameAndToolWord) {
    // Registers the shape classes so the factory singleton can make them.
    RegisterFigureShapes();
    struct Case {
        const char* name;
        const char* made;
        bool isClass;
    };
    const Case cases[] = {
        {"Point", "cPoint", false}, {"Arrow", "cPoint", false}, {"cPoint", "cPoint", true},
        {"Line", "cLine", false},   {"cLine", "cLine", true},   {"Circle", "cCircle", false},
        {"cCircle", "cCircle", true}, {"Arc", "cArc", false},   {"cArc", "cArc", true},
        {"Angle", "cAngle", false}, {"cAngle", "cAngle", true}, {"Polygon", "cPolygon", false},
        {"cPolygon", "cPolygon", true}, {"Brace", "cBracket", false}, {"cBracket", "cBracket", true},
        {"Label", "cLabel", false}, {"cLabel", "cLabel", true},     {"Bezier", "cBezier", false},
        {"cBezier", "cBezier", true}, {"Path", "cPath", false},     {"cPath", "cPath", true},
    };
    const ShapeFactory& f = ShapeFactory::Instance();
    for (const Case& c : cases) {
        const auto shape = f.Make(c.name);
        // ASSERT stops here on a null shape, so ClassName is never called through it.
        ASSERT_TRUE(shape) << c.name;
        EXPECT_EQ(shape->ClassName(), c.made) << c.name;
        EXPECT_EQ(f.IsClassName(c.name), c.isClass) << c.name;
    }
}

TEST(ShapeFactory, AnUnknownNameSaysSoAndMakesNothing) {
    // Every problem the scripted dialogs report becomes a test failure.
    plat::ScriptedDialogs dialogs([](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    plat::DialogService* previous = plat::SetDialogs(&dialogs);
    // One answer is queued for each of the two messages the bad names below should raise.
    dialogs.AnswerMessage(plat::MsgResult::OK);
    dialogs.AnswerMessage(plat::MsgResult::OK);
    // Names are exact: neither an unknown class nor another spelling of a known one.
    EXPECT_FALSE(CreateShapeObject("cGrid"));
    EXPECT_FALSE(CreateShapeObject("line"));
    // The previous service is restored before the ASSERT below, which would return early and leave
    // the scripted one installed.
    plat::SetDialogs(previous);
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    for (const auto& call : dialogs.Calls()) {
        EXPECT_EQ(call.message.text, QStringLiteral("Unknown object type name"));
        EXPECT_EQ(call.message.icon, plat::MsgIcon::None);
        EXPECT_EQ(call.message.title, QStringLiteral("Tessik"));
    }
}

}  // namespace
}  // namespace figure
