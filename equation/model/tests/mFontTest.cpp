/*
 * Tests the font and colour tables and the font selection built on them. Faces and colours are
 * looked up or appended by index, written to and read from a storage::cBinaryFile, and then used
 * by SelectFont and SelectSymbolFont on the program-wide DrawDC. Table tests run in their own
 * ModelTest scopes and call InitFontTable first, so each starts from two fixed faces and one
 * colour. Selection tests use RecordingFixture, which points DrawDC at a plat::EmfRecorder. Its
 * Finish detaches the recorder before picking out records of one type, so each check sees just the
 * fonts created during that test.
 */
#include "equation/model/mFont.h"

#include "equation/model/tests/RecordedFonts.h"
#include "platform/EmfRecorder.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/GdiObjects.h"
#include "equation/model/tests/ModelState.h"
#include "storage/cBinaryFile.h"
#include "platform/tests/PrefixSweep.h"

#include <gtest/gtest.h>

#include <vector>

namespace equation {
namespace {

using testing::FontOf;
using testing::Records;

// Points the program-wide context at a recorder and starts from fresh tables and cache.
class RecordingFixture : public testing::ModelTest {
protected:
    void SetUp() override {
        InitFontTable();
        // A face index of -1 drops the cached format, as the cache test below shows. Doing it
        // before DrawDC is set keeps the reset out of the recording.
        SelectFont(-1, 0, 0, 0, 0, 0, 0);
        DrawDC = &recorder_;
    }

    std::vector<testing::EmfRecord> Finish(uint32_t type) {
        // DrawDC is cleared before the recorder is finished, so nothing later draws into a
        // finished recorder.
        DrawDC = nullptr;
        std::vector<testing::EmfRecord> out;
        for (auto& r : Records(recorder_.Finish()))
            if (r.type == type) out.push_back(r);
        return out;
    }

    plat::EmfRecorder recorder_;
};

// Tests that change the tables, each in a scope of its own.
using FontTable = testing::ModelTest;
using ColorTable = testing::ModelTest;
using Tables = testing::ModelTest;

TEST_F(FontTable, FacesAreSearchedFromTheUsersEntriesWithExactComparison) {
    InitFontTable();
    // InitFontTable leaves Times New Roman at 1 and Symbol at 2, and lookup starts at 3. The first
    // "Times New Roman" is therefore appended as 3 and the second call finds it.
    EXPECT_EQ(FontIndexOf("Times New Roman"), 3);
    EXPECT_EQ(FontIndexOf("Times New Roman"), 3);
    // The comparison is case-sensitive, so the lowercase name is a new entry, 4. "Symbol" becomes
    // 5 rather than matching the fixed entry 2.
    EXPECT_EQ(FontIndexOf("times new roman"), 4);
    EXPECT_EQ(FontIndexOf("Symbol"), 5);
    EXPECT_EQ(FontName(1), "Times New Roman");
    EXPECT_EQ(FontName(2), "Symbol");
    EXPECT_EQ(FontName(4), "times new roman");
    // Index 0 and an index past the end both give an empty name rather than failing.
    EXPECT_EQ(FontName(0), "");
    EXPECT_EQ(FontName(99), "");
}

TEST_F(FontTable, AFullTableAnswersTheEquationFace) {
    InitFontTable();
    // The 2 fixed faces plus 253 new ones make 255 entries, the cap.
    for (int i = 0; i < 253; ++i) FontIndexOf("Face" + std::to_string(i));
    EXPECT_EQ(FontCount(), 255);
    // A face that no longer fits is not added; the equation face, index 1, is answered instead.
    EXPECT_EQ(FontIndexOf("One too many"), 1);
    EXPECT_EQ(FontCount(), 255);
    storage::cBinaryFile file;
    SaveFontTable(file);
    file.Reset();
    // The saved count is read back as a single byte, so 255 is the largest count it can hold.
    EXPECT_EQ(file.GetInt(1), 255);
}

TEST_F(ColorTable, FifteenColoursFitTheItemsAndASixteenthIsRefusedWithAMessage) {
    plat::ScriptedDialogs dialogs{[](const QString&) {}};
    plat::SetDialogs(&dialogs);
    InitFontTable();
    // A fresh colour table holds one entry, colour 0 at index 1. A colour already present returns
    // its index and adds nothing.
    EXPECT_EQ(ColorIndexOf(0), 1);
    EXPECT_EQ(ColorIndexOf(plat::Rgb(255, 0, 0)), 2);
    EXPECT_EQ(ColorIndexOf(plat::Rgb(255, 0, 0)), 2);
    EXPECT_EQ(ColorOf(2), plat::Rgb(255, 0, 0));
    EXPECT_EQ(ColorOf(0), 0u);
    EXPECT_EQ(ColorOf(16), 0u);
    for (int i = 3; i <= 15; ++i) EXPECT_EQ(ColorIndexOf(plat::Rgb(0, 0, i * 10)), i);
    EXPECT_TRUE(dialogs.Calls().empty());
    // A sixteenth colour would not survive saving (four bits per item): refused, not merged
    // with a neighbour.
    dialogs.AnswerMessage(plat::MsgResult::OK);
    // The refused colour returns -1 and shows one critical message; the table stays at 15 entries.
    EXPECT_EQ(ColorIndexOf(plat::Rgb(250, 5, 0)), -1);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].message.title, "Sumbrel");
    EXPECT_EQ(dialogs.Calls()[0].message.icon, plat::MsgIcon::Critical);
    EXPECT_EQ(ColorCount(), 15);
    EXPECT_EQ(ColorIndexOf(plat::Rgb(0, 0, 150)), 15);  // colours in use still answer

    // A loaded table keeps all its entries; those past the fifteenth cannot colour items.
    storage::cBinaryFile file;
    // The count goes in one byte and each colour in four, which is the layout LoadColorTable
    // reads.
    file.PutInt(20, 1);
    for (int i = 1; i <= 20; ++i) file.PutInt(static_cast<int32_t>(plat::Rgb(i, 0, 0)), 4);
    file.Reset();
    LoadColorTable(file);
    EXPECT_EQ(ColorCount(), 20);
    EXPECT_EQ(ColorOf(20), plat::Rgb(20, 0, 0));
    EXPECT_EQ(ColorIndexOf(plat::Rgb(15, 0, 0)), 15);
    dialogs.AnswerMessage(plat::MsgResult::OK);
    // Colour 20 is present, but it is past the fifteenth entry, so lookup refuses it with a second
    // message and leaves the count unchanged.
    EXPECT_EQ(ColorIndexOf(plat::Rgb(20, 0, 0)), -1);
    EXPECT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(ColorCount(), 20);
}

TEST_F(Tables, SaveAndLoadRoundTripAndDamagedRecordsLeaveTheTablesAlone) {
    InitFontTable();
    FontIndexOf("Arial");
    ColorIndexOf(plat::Rgb(1, 2, 3));
    storage::cBinaryFile file;
    SaveFontTable(file);
    SaveColorTable(file);
    const std::string bytes = file.SaveToString();
    const std::string expected = std::string("\x03\x0FTimes New Roman\x06Symbol\x05" "Arial", 30) +
                                 std::string("\x02\0\0\0\0\x01\x02\x03\0", 9);
    // SaveToString ends with a spare byte, which is dropped here before comparing. The font record
    // is the first 30 bytes of the expected string.
    EXPECT_EQ(bytes.substr(0, bytes.size() - 1), expected);

    InitFontTable();
    file.Reset();
    LoadFontTable(file);
    LoadColorTable(file);
    EXPECT_EQ(FontName(3), "Arial");
    EXPECT_EQ(ColorOf(2), plat::Rgb(1, 2, 3));

    // Every cut-short form raises the buffer's error and changes nothing.
    plat::test::ExpectEveryPrefixRefused<storage::cBinaryFile>(
        bytes,
        [](storage::cBinaryFile& damaged) {
            // The callback gets each cut-short buffer and returns whether loading it threw.
            const int32_t cut = damaged.BufferSize();
            InitFontTable();
            bool refused = false;
            try {
                LoadFontTable(damaged);
                LoadColorTable(damaged);
            } catch (const storage::BinaryFileError&) {
                refused = true;
            }
            // Below 30 bytes the font record is incomplete, so only the two fixed faces may
            // remain. From 30 bytes on, the font table may have loaded, and only the colours are
            // checked.
            if (cut < 30) {
                EXPECT_EQ(FontCount(), 2);
            }
            // The colour record is cut in every prefix, so the table keeps its single initial
            // entry.
            EXPECT_EQ(ColorCount(), 1);
            return refused;
        },
        {.keepSpareZero = true});

    // Empty tables get their fixed entries back.
    storage::cBinaryFile empty;
    // Both tables are given a count of zero.
    empty.LoadFromString(std::string("\0\0\0", 3));
    LoadFontTable(empty);
    LoadColorTable(empty);
    EXPECT_EQ(FontName(1), "Times New Roman");
    EXPECT_EQ(FontName(2), "Symbol");
    EXPECT_EQ(ColorCount(), 1);
}

TEST(Weights, BoldAndWeightConvert) {
    struct Case { int32_t in; int32_t weight; int32_t bold; };
    // WeightFromBold maps 0 to 400 and any nonzero value, -1 included, to 700. IsBold maps 700
    // back to 1 and 400 to 0.
    const Case kCases[] = {{0, 400, 0}, {1, 700, 1}, {-1, 700, 1}};
    for (const auto& c : kCases) {
        EXPECT_EQ(WeightFromBold(c.in), c.weight);
        EXPECT_EQ(IsBold(c.weight), c.bold);
    }
    // A weight of 300 counts as bold, so IsBold is not a test for "heavier than normal".
    EXPECT_EQ(IsBold(300), 1);
}

TEST_F(RecordingFixture, SelectFontRecordsTheItemsFormat) {
    const int32_t arial = FontIndexOf("Arial");
    // The arguments are face index, height, weight, italic, underline, strikeout and colour index.
    // Each distinct format yields one font-creation record.
    SelectFont(arial, -16, 700, 1, 1, 0, 1);
    SelectFont(1, 20, 400, 0, 0, 1, 1);
    const auto fonts = Finish(testing::kEmrExtCreateFontIndirectW);
    ASSERT_EQ(fonts.size(), 2u);
    const auto a = FontOf(fonts[0]);
    EXPECT_EQ(a.height, -16);
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(a.weight, 700);
    EXPECT_EQ(a.italic, 1);
    EXPECT_EQ(a.underline, 1);
    EXPECT_EQ(a.strikeOut, 0);
    EXPECT_EQ(a.charSet, 1);
    EXPECT_EQ(a.face, "Arial");
    const auto b = FontOf(fonts[1]);
    EXPECT_EQ(b.height, 20);
    EXPECT_EQ(b.weight, 400);
    EXPECT_EQ(b.italic, 0);
    EXPECT_EQ(b.strikeOut, 1);
    // Face index 1 is the fixed Times New Roman entry.
    EXPECT_EQ(b.face, "Times New Roman");
}

TEST_F(RecordingFixture, TheSameFormatReusesTheFontAndAColourChangeOnlySetsTheColour) {
    const int32_t red = ColorIndexOf(plat::Rgb(255, 0, 0));
    SelectFont(1, -16, 400, 0, 0, 0, 1);
    const auto metrics = SelectedMetrics;
    // SelectFont fills SelectedMetrics from the font it selects; a positive descent shows these
    // are real metrics.
    EXPECT_GT(metrics.descent, 0);
    SelectFont(1, -16, 400, 0, 0, 0, 1);
    // The repeated format reuses the cached font, and the format that differs only in colour just
    // sets the text colour. Only one font-creation record results.
    SelectFont(1, -16, 400, 0, 0, 0, red);
    EXPECT_EQ(recorder_.TextColor(), plat::Rgb(255, 0, 0));
    const auto fonts = Finish(testing::kEmrExtCreateFontIndirectW);
    EXPECT_EQ(fonts.size(), 1u);
}

TEST_F(RecordingFixture, ClearingTheCacheMakesTheNextCallCreateItsFont) {
    SelectFont(1, -16, 400, 0, 0, 0, 1);
    SelectFont(-1, 0, 0, 0, 0, 0, 0);
    SelectFont(1, -16, 400, 0, 0, 0, 1);
    EXPECT_EQ(Finish(testing::kEmrExtCreateFontIndirectW).size(), 2u);
}

TEST_F(RecordingFixture, SymbolFaceIsSelectedWithoutStylesAndAFollowingFormatIsCreatedAnew) {
    SelectFont(1, -30, 400, 1, 0, 0, 1);
    recorder_.SetTextColor(plat::Rgb(0, 128, 0));
    // SelectSymbolFont leaves the text colour set directly on the recorder untouched.
    SelectSymbolFont(-30, 320, -1);
    EXPECT_EQ(recorder_.TextColor(), plat::Rgb(0, 128, 0));
    EXPECT_EQ(recorder_.Font().faceName, "Symbol");
    EXPECT_EQ(recorder_.Font().charSet, plat::kDefaultCharset);
    EXPECT_FALSE(recorder_.Font().italic);
    // The cached format matches, but the selected face is Symbol now.
    SelectFont(1, -30, 400, 1, 0, 0, 1);
    EXPECT_EQ(recorder_.Font().faceName, "Times New Roman");
    // The cached format matched, yet a font was created again. Its colour index 1 is colour 0 in a
    // fresh table, so the text colour goes back to 0.
    EXPECT_EQ(recorder_.TextColor(), 0u);
    const auto fonts = Finish(testing::kEmrExtCreateFontIndirectW);
    // Three fonts are created: the first format, the Symbol font, and the first format again.
    ASSERT_EQ(fonts.size(), 3u);
    // The recorder writes the Symbol face in a form other readers can show; the size and
    // weight are what was asked for.
    const auto s = FontOf(fonts[1]);
    EXPECT_EQ(s.height, -30);
    EXPECT_EQ(s.weight, 320);
    EXPECT_EQ(s.italic, 0);
}

TEST_F(RecordingFixture, OnlyTheFontsThisModuleMadeAreFreed) {
    const size_t before = plat::LiveObjectCount();
    for (int h = 10; h < 20; ++h) SelectFont(1, -h, 400, 0, 0, 0, 1);
    SelectSymbolFont(-12, 400, 1);
    // One font stays selected; everything it replaced is gone.
    EXPECT_LE(plat::LiveObjectCount(), before + 1);
    Finish(0);
}

}  // namespace
}  // namespace equation
