/*
 * Checks cLabel at Scale 26: default size, the box of text turned upward, and hit testing strictly
 * inside the box or in a minimum area around a tiny one. It also covers clamping of size, font
 * name and text, and replacing the font handle on update. The last test is the saved record, whose
 * reserved byte must survive a round trip. FakeFigurePage supplies the page and scale, and DrawLog
 * stands in for the drawing context whose current font the tests read.
 */
#include "figure/shapes/cLabel.h"

#include "platform/GdiObjects.h"
#include "figure/shapes/tests/LineCircleFixture.h"
#include "storage/cBinaryFile.h"

#include <gtest/gtest.h>

namespace figure {
namespace {

using testing::DrawLog;
using testing::FakeFigurePage;

TEST(Label, DefaultsAndTheBoxOfATurnedText) {
    FakeFigurePage page;  // Scale 26
    DrawLog dc;
    cLabel label;
    EXPECT_EQ(label.FontSize, 16);  // 12 points
    label.Create(40, 50, "Length of the side", "Label3");
    const int32_t width = label.BoxWidth(), height = label.BoxHeight();
    ASSERT_GT(width, height);
    EXPECT_EQ(label.TextOffset(), (plat::Point{0, 0}));
    // Turned upwards the box stands on its end and the text starts at its bottom-left corner.
    label.Rotation = 90;
    label.Update(nullptr);
    EXPECT_EQ(label.BoxWidth(), height);
    EXPECT_EQ(label.BoxHeight(), width);
    // Text running upward starts at the box's bottom-left, one former width down from the top.
    EXPECT_EQ(label.TextOffset(), (plat::Point{0, width}));
    // The escapement is in tenths of a degree: 900 for 90.
    EXPECT_EQ(dc.Font().escapement, 900);
}

TEST(Label, HitOnlyStrictlyInsideTheBox) {
    FakeFigurePage page;
    DrawLog dc;
    cLabel label;
    label.Create(40, 50, "Text", "Label1");
    const int32_t right = 40 + label.BoxWidth(), bottom = 50 + label.BoxHeight();
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // Points on the left or top edge, or at right and bottom, are misses; one pixel inside each is
    // a hit.
    const Case cases[] = {{41, 51, true}, {40, 51, false}, {41, 50, false}, {right - 1, bottom - 1, true},
                          {right, 51, false}, {41, bottom, false}};
    for (const Case& c : cases) EXPECT_EQ(label.HotOrNot(c.x, c.y), c.hit) << c.x << "," << c.y;
    label.Text.clear();
    label.Update(nullptr);
    // With no text the box is empty and nothing is hit.
    EXPECT_FALSE(label.HotOrNot(41, 51));
}

TEST(Label, ATinyLabelIsHitAroundItsBoxAndOneOfNoSizeWritesAtTheDefaultHeight) {
    FakeFigurePage page;
    DrawLog dc;
    cLabel tiny;
    tiny.FontSize = 1;  // as labels were saved from a size typed as 1 point
    tiny.Create(40, 50, "AB", "Label1");
    ASSERT_LT(tiny.BoxHeight(), cLabel::kMinHitSize);
    const int32_t cx = 40 + tiny.BoxWidth() / 2, cy = 50 + tiny.BoxHeight() / 2;
    EXPECT_TRUE(tiny.HotOrNot(cx, cy));
    EXPECT_TRUE(tiny.HotOrNot(cx + 3, cy - 3));
    // The hit area reaches a few pixels around the centre of a tiny box: 3 away hits, 6 away
    // misses.
    EXPECT_FALSE(tiny.HotOrNot(cx + 6, cy));
    EXPECT_FALSE(tiny.HotOrNot(cx, cy - 6));

    cLabel unsized;
    unsized.FontSize = 0;
    unsized.Create(40, 50, "AB", "Label2");
    EXPECT_EQ(unsized.FontSize, 0);
    EXPECT_EQ(dc.Font().height, 0) << "a font of height 0 is the default height";
    EXPECT_GT(unsized.BoxHeight(), cLabel::kMinHitSize);
}

TEST(Label, SizeAndTextsStayWithinTheirFields) {
    FakeFigurePage page;  // Scale 26: 1 point is 1 pixel, 1000 points 1357
    DrawLog dc;
    struct Case {
        int32_t fontSize, kept;
    };
    // 0 is no size: the default height. A label saved at 1 pixel keeps it.
    const Case cases[] = {{0, 0}, {-5, 0}, {1, 1}, {16, 16}, {1357, 1357}, {100000, 1357}};
    for (const Case& c : cases) {
        cLabel label;
        label.FontSize = c.fontSize;
        label.Create(0, 0, "x", "Label1");
        EXPECT_EQ(label.FontSize, c.kept) << c.fontSize;
    }
    cLabel label;
    label.FontName = std::string(300, 'F');
    label.Create(0, 0, std::string(70000, 't'), "Label1");
    // The font name is cut to 255 characters and the text to 65535, the largest lengths a byte and
    // two bytes can hold.
    EXPECT_EQ(label.FontName.size(), 255u);
    EXPECT_EQ(label.Text.size(), 65535u);
}

TEST(Label, HoldsOneFontAtATime) {
    FakeFigurePage page;
    DrawLog dc;
    cLabel label;
    label.Create(0, 0, "a", "Label1");
    const plat::GdiHandle first = label.Font();
    label.FontWeight = 700;
    label.Update(nullptr);
    EXPECT_NE(label.Font(), first);
    EXPECT_EQ(dc.CurrentFontHandle(), label.Font());
    // Update replaced the font, and the old handle has already been freed.
    EXPECT_FALSE(plat::DeleteObject(first));  // already deleted
}

TEST(Label, RecordKeepsLongTextsAndTheReservedByte) {
    FakeFigurePage page;
    DrawLog dc;
    cLabel label;
    label.Create(10, 20, std::string(300, 'w') + "!", "Label7");
    label.Rotation = 90;
    label.FontSize = 49;  // 36 points
    label.FontItalic = 1;
    label.FontColor = 0x00FF00;
    label.Update(nullptr);
    storage::cBinaryFile file;
    label.Save(file);
    std::string bytes = file.SaveToString();
    // name, left, top, visible, then the reserved byte.
    const size_t reservedAt = 1 + 6 + 4 + 4 + 1;
    ASSERT_EQ(bytes[reservedAt], '\0');
    // A nonzero reserved byte must come back unchanged through Load and Save.
    bytes[reservedAt] = '\x01';
    storage::cBinaryFile in;
    in.LoadFromString(bytes);
    cLabel r;
    ASSERT_TRUE(r.Load(in)) << r.LoadRefusal();
    EXPECT_EQ(r.Text, label.Text);
    EXPECT_EQ(r.FontSize, 49);
    EXPECT_EQ(r.Rotation, 90);
    EXPECT_EQ(r.Left, 10);
    storage::cBinaryFile again;
    r.Save(again);
    EXPECT_EQ(again.SaveToString(), bytes);
    // The size field holds 49 x 26 = 1274.
    EXPECT_EQ(static_cast<uint8_t>(bytes[reservedAt + 1 + 2 + 301 + 1 + 15]), 1274 % 256);
}

}  // namespace
}  // namespace figure
