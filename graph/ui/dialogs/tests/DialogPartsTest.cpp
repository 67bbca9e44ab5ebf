// The parts every graph dialog shares: numbers shown as the model will read them back and the
// image combos.
#include "graph/ui/dialogs/DialogText.h"
#include "platform/qt/DialogsTesting.h"
#include "graph/ui/dialogs/InstallDialogs.h"
#include "graph/ui/dialogs/LineImages.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace graph {
namespace {

// Single-precision round trips and plain doubles show as they were typed: 30 * 0.026 shows 0.78,
// 1/3 is cut at 15 significant digits, and 1e20 shows in E notation.
TEST(DialogText, NumbersShowAsTypedAlsoAfterASinglePrecisionRoundTrip) {
    struct Case {
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {static_cast<float>(0.1), "0.1"},
        {static_cast<float>(-2.3), "-2.3"},
        {static_cast<float>(3.1416), "3.1416"},
        {static_cast<float>(-5.1235), "-5.1235"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {3.14159265, "3.14159265"},
        {-5, "-5"},
        {0, "0"},
        {0.78, "0.78"},
        {30 * 0.026, "0.78"},
        {1e20, "1E+20"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText(c.value).toStdString(), c.shown) << c.value;
}

TEST(DialogText, ABoundOverItsConstantShowsTheMultipleTyped) {
    struct Case {
        double value, constant;
        const char* shown;
    };
    // -2π over π shows -2 even after both went through single precision; 1 over 3 shows 8 digits
    // while 1/3 over 1 keeps 15.
    const Case cases[] = {
        {-2 * 3.14159265, 3.14159265, "-2"},
        // As a loaded graph holds them: both went through the single-precision field.
        {static_cast<float>(-6.2832), static_cast<float>(3.1416), "-2"},
        {static_cast<float>(-9.4248), static_cast<float>(3.1416), "-3"},
        {static_cast<float>(0.1), 1, "0.1"},
        {5, 1, "5"},
        {1, 3, "0.33333333"},
        {1.0 / 3.0, 1, "0.333333333333333"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotientText(c.value, c.constant).toStdString(), c.shown) << c.value << " / " << c.constant;
}

TEST(DialogText, ModelStringsAreWindows1252) {
    EXPECT_EQ(ModelToText("\xB0" "C"), QString::fromUtf8("°C"));
    EXPECT_EQ(TextToModel(QString::fromUtf8("°C")), "\xB0" "C");
    // π has no Windows-1252 byte, so it stores as "?".
    EXPECT_EQ(TextToModel(QString::fromUtf8("π")), "?");
}

TEST(LineImages, EntriesCarryTheirKeysAndAValueWithoutEntryIsKept) {
    QComboBox shades;
    // Seven shades whose entries carry image keys as data; the first entry has no text.
    FillShades(&shades);
    ASSERT_EQ(shades.count(), 7);
    EXPECT_EQ(shades.itemData(0).toString(), "Shade1");
    EXPECT_EQ(shades.itemData(1).toString(), "Shade0");
    EXPECT_EQ(shades.itemData(6).toString(), "Shade6");
    EXPECT_TRUE(shades.itemText(0).isEmpty());
    // EntryOr gives the selected entry's value, 5 here, whatever its second argument.
    SelectEntry(&shades, 5);
    EXPECT_EQ(EntryOr(&shades, 0), 5);
    // A value with no entry clears the selection, and EntryOr then hands back its second argument,
    // so a stored 7 passes through unchanged.
    SelectEntry(&shades, 7);
    EXPECT_EQ(shades.currentIndex(), -1);
    EXPECT_EQ(EntryOr(&shades, 7), 7);

    QComboBox widths;
    FillPenWidths(&widths);
    EXPECT_EQ(widths.count(), 5);
    EXPECT_EQ(widths.itemData(4).toString(), "Width5");
    QComboBox markers;
    FillMarkers(&markers);
    EXPECT_EQ(markers.itemData(4).toString(), "X");
}

}  // namespace
}  // namespace graph
