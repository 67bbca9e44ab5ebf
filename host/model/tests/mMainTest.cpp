/*
 * Tests the host's program-wide state: the shared brushes and pen, the identification text drawn
 * into a recorded picture, half-even pixel rounding, the window accessor with and without a host
 * window, and item naming through the current project. Several tests compare plat::LiveObjectCount
 * before and after, to show that the graphics objects they create are released again. The tests
 * set and clear globals such as DrawDC, the window and CurrentProject themselves. The last test
 * relies on CurrentProject having been reset to null by the one before it.
 */
#include "host/model/tests/HostTestSupport.h"
#include "host/model/cItem.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"
#include "platform/Runtime.h"
#include "storage/cMetaFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace host {
namespace {

TEST(ProgramState, SharedBrushesAndPenHaveTheirColoursAndStyles) {
    // Comparing the count before and after shows that DeleteGdiObjects releases what
    // CreateGdiObjects made, without assuming the count starts at zero.
    const size_t before = plat::LiveObjectCount();
    CreateGdiObjects();
    // NullBrush is the stock null brush, not a newly created object.
    EXPECT_EQ(NullBrush, plat::GetStockObject(plat::kNullBrush));
    ASSERT_EQ(plat::KindOf(WhiteBrush), plat::ObjectKind::Brush);
    ASSERT_EQ(plat::KindOf(RedBrush), plat::ObjectKind::Brush);
    ASSERT_EQ(plat::KindOf(RedPen), plat::ObjectKind::Pen);
    const auto& white = std::get<plat::LogBrush>(plat::LookupObject(WhiteBrush)->value);
    const auto& red = std::get<plat::LogBrush>(plat::LookupObject(RedBrush)->value);
    const auto& pen = std::get<plat::LogPen>(plat::LookupObject(RedPen)->value);
    EXPECT_EQ(white.style, plat::kBsSolid);
    EXPECT_EQ(white.color, 0xFFFFFFu);
    EXPECT_EQ(red.color, 0x0000FFu);
    EXPECT_EQ(pen.style, plat::kPsDot);
    EXPECT_EQ(pen.width, 1);
    EXPECT_EQ(pen.color, 0x0000FFu);
    DeleteGdiObjects();
    EXPECT_EQ(plat::LiveObjectCount(), before);
}

TEST(ProgramState, IdentTextIsRecordedWhiteAndLeavesTheFontAsItWas) {
    EXPECT_EQ(IdentText(), "Orvanel 1.1.5");
    EXPECT_EQ(plat::AppVersion().Packed(), 1010005);

    const size_t before = plat::LiveObjectCount();
    storage::cMetaFile picture;
    // DrawIdentText draws into the global DrawDC, so it is pointed at a 100 by 100 recording here
    // and reset to null once recording ends.
    DrawDC = picture.StartRecordBox(0, 0, 100, 100);
    const plat::GdiHandle font = DrawDC->CurrentFontHandle();
    DrawIdentText(5, 7);
    // The font selected for the text is swapped back out before the call returns.
    EXPECT_EQ(DrawDC->CurrentFontHandle(), font);
    EXPECT_EQ(DrawDC->TextColor(), 0xFFFFFFu);  // not restored
    picture.EndRecord();
    DrawDC = nullptr;
    EXPECT_EQ(plat::LiveObjectCount(), before);

    // Both lines are in the picture: the UTF-16 text of each text record.
    const std::string bytes = picture.SaveToString();
    // Widens ASCII text to little-endian UTF-16 by following each byte with a zero byte, the form
    // in which text records store strings; text outside ASCII would not match.
    auto utf16 = [](const std::string& text) {
        std::string s;
        for (char c : text) {
            s.push_back(c);
            s.push_back('\0');
        }
        return s;
    };
    EXPECT_NE(bytes.find(utf16("Orvanel 1.1.5")), std::string::npos);
    EXPECT_NE(bytes.find(utf16("Orvanel Team")), std::string::npos);
    // The font's face name is also stored as UTF-16 in the recording.
    EXPECT_NE(bytes.find(utf16("New Times Roman")), std::string::npos);
    picture.Delete();

    DrawIdentText(0, 0);  // no context: nothing happens
}

TEST(ProgramState, RoundPixelsIsHalfEvenAndClamped) {
    struct Case {
        double value;
        int32_t expected;
    };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Values past the
    // int32 range clamp to its limits, and NaN gives 0.
    const Case cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {122.5, 122}, {-0.4, 0},
        {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundPixels(c.value), c.expected) << c.value;
}

TEST(ProgramState, WindowWithoutAPageWindowDoesNothing) {
    // With no host window set, Window() still returns an object whose page calls do nothing, so
    // callers need no null check.
    SetWindow(nullptr);
    EXPECT_EQ(Window().PageDC(), nullptr);
    Window().InvalidatePage();
    test::FakeHostWindow fake;
    SetWindow(&fake);
    Window().UpdateMenu();
    // Only the call made after SetWindow(&fake) reaches the fake; the earlier InvalidatePage went
    // nowhere.
    EXPECT_EQ(fake.calls, std::vector<std::string>{"UpdateMenu"});
    SetWindow(nullptr);
}

TEST(ProgramState, ItemNamesComeFromTheCurrentProject) {
    // Each cItem takes its name from CurrentProject when it is constructed, counting from S1
    // within that project; clearing the pointer afterwards leaves the names already given.
    cProject project;
    CurrentProject = &project;
    cItem first;
    cItem second;
    CurrentProject = nullptr;
    EXPECT_EQ(first.ItemName, "S1");
    EXPECT_EQ(second.ItemName, "S2");
}

TEST(ProgramState, ItemNamesWithoutAProjectAreDistinct) {
    // Depends on the previous test leaving CurrentProject null; without a project NewItemName
    // still gives names starting with S that differ between calls.
    ASSERT_EQ(CurrentProject, nullptr);
    const std::string a = NewItemName();
    const std::string b = NewItemName();
    EXPECT_EQ(a[0], 'S');
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace host
