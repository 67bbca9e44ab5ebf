/*
 * Tests the equation's saved form and the rules the editor and loader share. Covered are structure
 * codes and their classes, the host scale and unit conversions, the header byte layout, and
 * byte-identical round trips. Damaged, truncated, mutated and too-deep data are refused, and
 * formats are applied to selections. DataFormatFixture gives each test Scale 26, no drawing
 * context, a message service that records calls, and a new equation in root_. A refusal returns a
 * LoadResult and a reason string without showing anything, and must leave the model as a new
 * equation. The helpers after the divider build records by hand from the EquationBytes builders,
 * so loader and saver are checked against bytes neither of them produced.
 */
#include "equation/model/mMain.h"

#include "platform/DialogService.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/GoldenFiles.h"
#include "platform/tests/PrefixSweep.h"
#include "equation/model/cBrackets3.h"
#include "equation/model/cFraction.h"
#include "equation/model/cLine.h"
#include "equation/model/cLongDiv.h"
#include "equation/model/cOverBelow.h"
#include "equation/model/cOverText.h"
#include "equation/model/cRadical.h"
#include "equation/model/cScript.h"
#include "equation/model/cTable.h"
#include "equation/model/tests/EquationBytes.h"
#include "equation/model/mFont.h"
#include "equation/model/tests/ModelState.h"

#include <gtest/gtest.h>

#include "platform/PainterDC.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <random>
#include <string>
#include <typeinfo>

namespace equation {
namespace {

// Every message is answered OK and recorded; nothing ever blocks.
class DataFormatFixture : public testing::ModelTest {
protected:
    void SetUp() override {
        // Using 26 rather than the starting value of 25 makes the header floats and the hi-metric
        // sizes show which scale was used.
        Scale = 26.0f;
        DrawDC = nullptr;
        plat::SetDialogs(&dialogs_);
        NewEquation(root_);
    }
    void ExpectMessages(int n) {
        // Queues one OK answer for each message the next calls are expected to show.
        for (int i = 0; i < n; ++i) dialogs_.AnswerMessage(plat::MsgResult::OK);
    }
    std::string SaveRoot() {
        storage::cBinaryFile file;
        // The 400 and 300 are pixel sizes; the header stores them multiplied by Scale.
        SaveEquation(file, *root_, 400, 300);
        return file.SaveToString();
    }
    LoadResult LoadString(const std::string& data) {
        storage::cBinaryFile file;
        file.LoadFromString(data);
        return LoadEquation(file, root_, &why_);
    }
    // A refusal shows nothing (the editor says why); its message is the fixed first sentence,
    // then the reason the loader gave.
    void ExpectRefusedWithReason(size_t callsBefore) {
        EXPECT_FALSE(why_.empty());
        EXPECT_EQ(dialogs_.Calls().size(), callsBefore) << "the loader shows nothing";
        // RefusedDataMessage turns the loader's reason into the editor's text. It must keep the
        // fixed first sentence, add a nonempty second sentence and end with a period.
        const QString text = plat::RefusedDataMessage(why_);
        const QString first = QStringLiteral("Unable to open file. Invalid file format. ");
        EXPECT_TRUE(text.startsWith(first)) << text.toStdString();
        EXPECT_GT(text.size(), first.size() + 1) << "a second sentence";
        EXPECT_TRUE(text.endsWith(QLatin1Char('.')));
    }

    plat::ScriptedDialogs dialogs_{[](const QString&) {}};
    std::unique_ptr<cLine> root_;
    std::string why_;
};

TEST_F(DataFormatFixture, EveryCodeCreatesItsClassAndKeysMapToCodes) {
    struct Case { int32_t code; const char* key; const std::type_info& type; };
    const Case cases[] = {
        {50, "Table", typeid(cTable)},         {100, "Fraction", typeid(cFraction)},
        {110, "Radical", typeid(cRadical)},    {111, "RadicalN", typeid(cRadical)},
        {115, "LongDiv", typeid(cLongDiv)},    {120, "Exponent", typeid(cScript)},
        {221, "Subscript", typeid(cScript)},   {222, "Bothscript", typeid(cScript)},
        {123, "Over", typeid(cOverBelow)},     {224, "Below", typeid(cOverBelow)},
        {225, "OverBelow", typeid(cOverBelow)}, {130, "Parenthesis", typeid(cBrackets3)},
        {131, "Brackets", typeid(cBrackets3)}, {132, "PBracket", typeid(cBrackets3)},
        {133, "BracketP", typeid(cBrackets3)}, {134, "Absolute", typeid(cBrackets3)},
        {137, "BracesLR", typeid(cBrackets3)}, {138, "BracesL", typeid(cBrackets3)},
        {139, "Integral", typeid(cBrackets3)}, {140, "Segment", typeid(cOverText)},
        {141, "Line", typeid(cOverText)},      {142, "LeftRay", typeid(cOverText)},
        {143, "Ray", typeid(cOverText)},       {144, "Arc", typeid(cOverText)},
        {145, "TopBrace", typeid(cOverText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto s = CreateStructure(c.code);
        ASSERT_NE(s, nullptr);
        // Several codes share a class, for example 110 and 111 both make cRadical, so the type is
        // checked per code.
        EXPECT_EQ(typeid(*s), c.type);
        EXPECT_EQ(StructureCodeFromName(c.key), c.code);
    }
    EXPECT_TRUE(dialogs_.Calls().empty());
    // Name lookup is exact, so a different case or a trailing space gives 0.
    for (const char* other : {"", "fraction", "Fraction ", "Unknown"})
        EXPECT_EQ(StructureCodeFromName(other), 0) << other;

    for (int32_t bad : {0, 10, 135, 136, 146, 220, -1}) {
        // Each unknown code shows one message and returns null, so one answer is queued per code,
        // seven in all.
        ExpectMessages(1);
        EXPECT_EQ(CreateStructure(bad), nullptr) << bad;
    }
    ASSERT_EQ(dialogs_.Calls().size(), 7u);
    EXPECT_EQ(dialogs_.Calls()[0].message.text, "Invalid Symbol Code");
    EXPECT_EQ(dialogs_.Calls()[0].message.icon, plat::MsgIcon::None);
}

// Runs without the fixture, which would set Scale to 26.
TEST(HostScale, StartsAtTheStandAloneValue) { EXPECT_EQ(Scale, 25.0f); }

TEST_F(DataFormatFixture, TheHostsScaleIsTakenOnlyWithinRangeAndSizesStayPositive) {
    struct Case { double scale; bool taken; };
    const Case kCases[] = {
        {26.0, true}, {1.0, true}, {1000.0, true}, {26.458, true},
        {0.0, false}, {-26.0, false}, {0.999, false}, {1000.5, false}, {1e30, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.scale);
        // Scale is reset to 30 before each case, so a refused scale can be seen to leave it alone.
        Scale = 30.0f;
        EXPECT_EQ(ApplyHostScale(c.scale), c.taken);
        EXPECT_EQ(Scale, c.taken ? static_cast<float>(c.scale) : 30.0f);
        // Every point size the font dialog offers gives a size an item can hold, and back.
        for (float points : {1.0f, 8.0f, 12.0f, 72.0f, 1638.0f}) {
            const int32_t pixels = PointsToPixels(points);
            EXPECT_GE(pixels, 1) << points;
            EXPECT_LE(pixels, 255) << points;
            EXPECT_GE(PixelsToPoints(pixels), 1) << points;
        }
    }
    // At the largest scale a size's record (pixels times the scale, two bytes) still holds
    // every character typed: sizes stop where the record would overflow.
    ASSERT_TRUE(ApplyHostScale(1000.0));
    for (int32_t size : {16, 255}) {
        NewEquation(root_);
        CurrentFormat.Size = size;
        root_->AddItem(1, 'x');
        // At scale 1000 a size of 65 gives a record of 65000, which fits two bytes (at most
        // 65535); 66 would need 66000. So 255 is clamped to 65 while 16 is kept.
        EXPECT_EQ(root_->Item(1).Size, std::min(size, 65)) << size;
        const std::string data = SaveRoot();
        ASSERT_EQ(LoadString(data), LoadResult::Loaded);
        EXPECT_EQ(root_->Item(1).Size, std::min(size, 65)) << size;
        EXPECT_EQ(SaveRoot(), data);
    }
}

TEST_F(DataFormatFixture, UnitConversionsRoundHalfToEven) {
    EXPECT_EQ(PointsToPixels(12.0f), 16);
    // At Scale 26, PixelsToHiMetric multiplies (3 × 26 = 78) and HiMetricToPixels divides: 39 / 26
    // = 1.5 and 65 / 26 = 2.5 both round to 2.
    EXPECT_EQ(PixelsToHiMetric(3), 78);
    EXPECT_EQ(HiMetricToPixels(39), 2);   // 1.5 -> 2
    EXPECT_EQ(HiMetricToPixels(65), 2);   // 2.5 -> 2
    EXPECT_EQ(PixelsToPoints(16), 12);
    EXPECT_EQ(PixelsToHiMetric(1e12), 0);  // beyond 32 bits: no value
}

TEST_F(DataFormatFixture, EmptyEquationHasTheDocumentedBytes) {
    const std::string data = SaveRoot();
    storage::cBinaryFile r;
    r.LoadFromString(data);
    // The header opens with the two-byte values 1200 and 101, the ones the header test treats as
    // magic and format version.
    EXPECT_EQ(r.GetInt(2), 1200);
    EXPECT_EQ(r.GetInt(2), 101);
    EXPECT_EQ(r.GetInt(4), 1010005);  // the suite's version 1.1.5
    EXPECT_EQ(r.GetString(1), "");
    EXPECT_FLOAT_EQ(r.GetFloat(), 26.0f);
    EXPECT_FLOAT_EQ(r.GetFloat(), 26.0f);
    // The 400 by 300 pixels passed to SaveEquation are stored multiplied by the scale.
    EXPECT_EQ(r.GetInt(4), 400 * 26);
    EXPECT_EQ(r.GetInt(4), 300 * 26);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(r.GetInt(1), 0);
    // The font table: a count of 3, the two fixed faces, then the equation face.
    EXPECT_EQ(r.GetInt(1), 3);
    EXPECT_EQ(r.GetString(1), "Times New Roman");
    EXPECT_EQ(r.GetString(1), "Symbol");
    EXPECT_EQ(r.GetString(1), "Times New Roman");
    // The colour table holds one entry, colour 0.
    EXPECT_EQ(r.GetInt(1), 1);
    EXPECT_EQ(r.GetInt(4), 0);
    // The current format is face 3, size 16 (12 points), weight 400, no styles and colour 1. Size
    // and weight take two bytes each, the other fields one.
    for (int expected : {3, 16, 400, 0, 0, 0, 1}) {
        const int size = (expected == 16 || expected == 400) ? 2 : 1;
        EXPECT_EQ(r.GetInt(size), expected);
    }
    // The root line record follows; an empty equation loads back as itself.
    const std::string rootBytes = data.substr(static_cast<size_t>(r.Position()));
    cLine empty;
    storage::cBinaryFile line;
    empty.Save(line);
    EXPECT_EQ(rootBytes, line.SaveToString());
    EXPECT_EQ(LoadString(data), LoadResult::Loaded);
    EXPECT_EQ(SaveRoot(), data);
}

TEST_F(DataFormatFixture, EmptyDataStringStartsAnEmptyEquation) {
    root_->AddItem(1, 'x');
    // An empty string is not refused: it yields a new empty equation, with RootLine set to the
    // line in root_.
    EXPECT_EQ(LoadEquationData("", root_), LoadResult::Loaded);
    EXPECT_EQ(root_->ItemCount, 0);
    EXPECT_EQ(RootLine, root_.get());
    EXPECT_TRUE(dialogs_.Calls().empty());
}

// "a+" then a fraction whose numerator holds a square root of "x" and whose denominator holds
// a table with a parenthesis in one cell, then an exponent and a segment mark, in several
// fonts and colours.
std::string BuildFullEquation(std::unique_ptr<cLine>& root) {
    cLine& line = *root;
    // Adding a structure moves ActiveLine into it, so ActiveLine is pointed back at the root
    // before each root-level structure.
    ActiveLine = &line;
    line.AddItem(1, 'a');
    // The weight and colour are set after 'a', so only '+' and the later items are bold and
    // coloured. FontIndexOf then appends Arial as face 4 before the table is added.
    CurrentFormat.Weight = 700;
    CurrentFormat.ColorIndex = ColorIndexOf(0x0000FF);
    line.AddItem(1, '+');
    line.AddItem(100, 0);
    // Items are numbered from 1, so the fraction added third is Item(3).
    auto* f = dynamic_cast<cFraction*>(line.Item(3).Structure.get());
    f->Numerator().AddItem(110, 0);
    auto* r = dynamic_cast<cRadical*>(f->Numerator().Item(1).Structure.get());
    r->Radicand().AddItem(1, 'x');
    CurrentFormat.FontIndex = FontIndexOf("Arial");
    f->Denominator().AddItem(50, 0);
    auto* t = dynamic_cast<cTable*>(f->Denominator().Item(1).Structure.get());
    t->DefineTable(2, 2);
    t->Cell(1, 1)->AddItem(130, 0);
    t->Cell(0, 0)->AddItem(2, 'p');
    ActiveLine = &line;
    line.AddItem(222, 0);
    ActiveLine = &line;
    line.AddItem(140, 0);
    line.Update();
    storage::cBinaryFile file;
    SaveEquation(file, line, 500, 200);
    return file.SaveToString();
}

TEST_F(DataFormatFixture, FullEquationRoundTripsByteIdentical) {
    const std::string data = BuildFullEquation(root_);
    ASSERT_EQ(root_->ItemCount, 5);
    NewEquation(root_);
    ASSERT_EQ(LoadString(data), LoadResult::Loaded);
    EXPECT_EQ(root_->ItemCount, 5);
    // Arial comes back as face 4, after Times New Roman, Symbol and the equation face.
    EXPECT_EQ(FontName(4), "Arial");
    // The current format is loaded from the header, so the weight set while building comes back.
    EXPECT_EQ(CurrentFormat.Weight, 700);
    EXPECT_EQ(dynamic_cast<cTable*>(dynamic_cast<cFraction&>(*root_->Item(3).Structure)
                                        .Denominator().Item(1).Structure.get())->RowCount, 2);
    storage::cBinaryFile again;
    SaveEquation(again, *root_, 500, 200);
    EXPECT_EQ(again.SaveToString(), data);
    EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(DataFormatFixture, HeaderChecksRefuseAndLeaveAnEmptyEquation) {
    const std::string good = SaveRoot();
    struct Case { int32_t magic, version; LoadResult result; const char* message; const char* reason; };
    const Case cases[] = {
        {1200, 100, LoadResult::Loaded, nullptr, ""},
        {1200, 101, LoadResult::Loaded, nullptr, ""},
        {1100, 101, LoadResult::BadMagic, "Unable to open file. Invalid file format. Not equation data.", "not equation data"},
        {1200, 102, LoadResult::NewerVersion,
         "Unable to open file. File was saved in a newer version (102).", "format version 102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string data = good;
        // The first four bytes are rewritten low byte first, magic then version.
        data[0] = static_cast<char>(c.magic & 0xFF);
        data[1] = static_cast<char>(c.magic >> 8);
        data[2] = static_cast<char>(c.version & 0xFF);
        data[3] = static_cast<char>(c.version >> 8);
        // An item, the Courier face and scale 30 are set before each load, so the checks show that
        // any outcome resets the items and the font table and leaves the scale.
        root_->AddItem(1, 'q');
        FontIndexOf("Courier");
        Scale = 30.0f;
        const size_t before = dialogs_.Calls().size();
        // The loader overwrites this text, with an empty reason when it loads.
        std::string reason = "left from before";
        int32_t newer = -1;
        EXPECT_EQ(LoadEquationData(data, root_, &reason, &newer), c.result);
        EXPECT_EQ(reason, c.reason);
        // The newer version is reported only for NewerVersion and is 0 otherwise.
        EXPECT_EQ(newer, c.result == LoadResult::NewerVersion ? c.version : 0);
        EXPECT_EQ(dialogs_.Calls().size(), before) << "the loader shows nothing";
        EXPECT_EQ(Scale, 30.0f);  // loading never changes the scale
        Scale = 26.0f;
        EXPECT_EQ(root_->ItemCount, 0);
        EXPECT_EQ(FontCount(), 3);
        // What the editor shows for it (titled "Open", critical: the editors' contract tests).
        if (c.message) {
            EXPECT_EQ(plat::RefusedDataMessage(reason, newer), c.message);
        }
    }
}

TEST_F(DataFormatFixture, TruncatedDataIsRefusedWithAReasonAndAnEmptyEquation) {
    const std::string data = BuildFullEquation(root_);
    // The byte-string form ends in a spare zero: cut the payload at every offset past the
    // header checks.
    plat::test::ExpectEveryPrefixRefused(
        data,
        [this](const std::string& cutShort) {
            const size_t before = dialogs_.Calls().size();
            // Every cut from offset 4 onward must be Invalid and come with a reason.
            EXPECT_EQ(LoadString(cutShort), LoadResult::Invalid);
            ExpectRefusedWithReason(before);
            // Nothing of the damaged data stays: the tables and format of a new equation.
            ASSERT_NE(root_, nullptr);
            EXPECT_EQ(RootLine, root_.get());
            EXPECT_EQ(ActiveLine, root_.get());
            EXPECT_EQ(root_->ItemCount, 0);
            // These are the tables and format of a new equation: three faces, one colour, weight
            // 400 and face 3.
            EXPECT_EQ(FontCount(), 3);
            EXPECT_EQ(ColorCount(), 1);
            EXPECT_EQ(CurrentFormat.Weight, 400);
            EXPECT_EQ(CurrentFormat.FontIndex, 3);
        },
        {.from = 4, .keepSpareZero = true});
}

TEST_F(DataFormatFixture, MutatedDataNeverCrashes) {
    const std::string data = BuildFullEquation(root_);
    // A fixed seed makes the 400 rounds the same on every run.
    std::mt19937 rng(1200);
    for (int round = 0; round < 400; ++round) {
        std::string mutated = data;
        for (int n = 0; n < 3; ++n) {
            // 4 + rng() % (size - 5) ranges over 4 to size - 2; for a size of 100 that is 4 to 98.
            // The header's four bytes and the spare last byte are never touched.
            const size_t at = 4 + rng() % (mutated.size() - 5);  // past the header checks
            mutated[at] = static_cast<char>(rng());
        }
        plat::ScriptedDialogs quiet{[](const QString&) {}};
        // Forty queued answers mean a message raised by mutated data never blocks. Here quiet
        // lives for one round only, and dialogs_ is reinstalled after the load.
        for (int i = 0; i < 40; ++i) quiet.AnswerMessage(plat::MsgResult::OK);
        plat::SetDialogs(&quiet);
        LoadString(mutated);
        plat::SetDialogs(&dialogs_);
        ASSERT_NE(root_, nullptr);
        // Whatever loaded, or the empty equation after a refusal, must lay out, draw with no
        // drawing context and save without failing.
        root_->Update();
        root_->Redraw(0, 0);
        storage::cBinaryFile out;
        SaveEquation(out, *root_, 10, 10);
        NewEquation(root_);
    }
}

// "abcdef" with "bc" selected by the mouse, the caret then moved by the keys; applying bold
// restyles "bc" in place wherever the caret stood.
TEST_F(DataFormatFixture, ApplyingAFormatRestylesTheSelectionInPlace) {
    // A raster context gives Update and Redraw real widths for FindItem to hit.
    plat::RasterDC dc(200, 60, false);
    DrawDC = &dc;
    struct Case { int32_t keys; int32_t key; };
    const Case kCases[] = {{0, 0}, {1, 37}, {4, 39}};  // at the anchor, left of it, right of it
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        NewEquation(root_);
        cLine& line = *root_;
        for (char ch : std::string("abcdef")) line.AddItem(1, ch);
        line.Update();
        line.Redraw(0, 0);
        int32_t x = 0;
        // x ends as the width of item 1, which is the left edge of 'b'.
        for (int32_t i = 1; i <= 1; ++i) x += line.Item(i).Width;
        line.FindItem(x + 1, 5, 1);
        // The first FindItem, with 1, lands just inside 'b'; this one, with 10, lands a pixel
        // before the right edge of 'c'. The result is selection status 2 over items 2 and 3.
        line.FindItem(x + line.Item(2).Width + line.Item(3).Width - 1, 5, 10);
        ASSERT_EQ(line.SelectionStatus, 2);
        ASSERT_EQ(line.SelStart(), 2);
        ASSERT_EQ(line.SelEnd(), 3);
        for (int32_t k = 0; k < c.keys; ++k) line.EditKey(c.key);
        CurrentFormat.Weight = 700;
        ApplyFormatToSelection();
        std::string text;
        std::string bold;
        for (int32_t i = 1; i <= line.ItemCount; ++i) {
            text.push_back(static_cast<char>(line.Item(i).Char));
            bold.push_back(line.Item(i).Weight == 700 ? 'B' : '.');
        }
        EXPECT_EQ(text, "abcdef");
        EXPECT_EQ(bold, ".BB...");
        // After applying, the caret stands at 3, the selection is cleared, and ApplyCurrentFormat
        // is reset, whichever keys moved the caret.
        EXPECT_EQ(line.CaretPos(), 3);
        EXPECT_EQ(line.SelectionStatus, 0);
        EXPECT_FALSE(ApplyCurrentFormat);
        CurrentFormat.Weight = 400;
    }
    // Without a selection nothing changes.
    ApplyFormatToSelection();
    EXPECT_EQ(root_->ItemCount, 6);
}

// ---- The format, from hand-built bytes ------------------------------------------------------

using testing::Bytes;
using testing::Char;
using testing::EquationHead;
using testing::Format;
using testing::Item;
using testing::LineHead;
using testing::StructureItem;
using testing::TextLine;
using plat::test::ReadHex;

TEST_F(DataFormatFixture, AnEmptyEquationIsTheGoldenString) {
    // The 150-byte reference file must equal a fresh save and survive a load and save unchanged.
    const std::string golden = ReadHex("tests/testdata/equation/empty.hex");
    ASSERT_EQ(golden.size(), 150u);
    EXPECT_EQ(SaveRoot(), golden);
    EXPECT_EQ(LoadString(golden), LoadResult::Loaded);
    EXPECT_EQ(SaveRoot(), golden);
}

// The record of each structure code with text in every line, built from the format's tables.
Bytes StructureRecord(int32_t code) {
    if (code == 50) {
        // The table record is built field by field for 2 rows by 3 columns, followed by one line
        // per cell, two of them empty.
        Bytes b = Item(50, 0, 0, 416);
        b.U16(50).U16(2).U16(3).U32(5).U32(5).U8(2).U8(0).U8(255).U16(3).U8(1).Zeros(19);
        for (const char* cell : {"a", "", "c", "d", "", "f"}) b.Append(TextLine(cell));
        return b;
    }
    // Each group lists codes that share a record form, the scale of each of their lines, and the
    // head argument given to StructureItem.
    struct Lines { std::vector<int32_t> codes; std::vector<double> scales; uint32_t head; };
    const Lines kLines[] = {
        {{100}, {1.0, 1.0}, 1},          {{110, 111}, {1.0, 0.6}, 1},
        {{115}, {1.0, 1.0, 1.0}, 1},     {{120, 221, 222}, {1.0, 0.7, 0.7}, 1},
        {{123, 224, 225}, {0.7, 1.0, 0.7}, 0},
        {{130, 131, 132, 133, 134, 137, 138, 139}, {1.0}, 1},
        {{140, 141, 142, 143, 144, 145}, {1.0}, 1},
    };
    for (const Lines& l : kLines) {
        if (std::find(l.codes.begin(), l.codes.end(), code) == l.codes.end()) continue;
        Bytes b = StructureItem(static_cast<uint32_t>(code), l.head);
        char c = 'p';
        // Lines get the letters p, q, r and so on at their scales; code 110 gives "p" at 1.0 and
        // "q" at 0.6.
        for (double scale : l.scales) b.Append(TextLine(std::string(1, c++), scale));
        return b;
    }
    // A code that is in no group fails the test instead of building an empty record.
    ADD_FAILURE() << "no record for " << code;
    return {};
}

const int32_t kAllCodes[] = {50,  100, 110, 111, 115, 120, 221, 222, 123, 224, 225, 130, 131,
                             132, 133, 134, 137, 138, 139, 140, 141, 142, 143, 144, 145};

TEST_F(DataFormatFixture, EveryStructureRoundTripsFromAHandBuiltString) {
    for (int32_t code : kAllCodes) {
        SCOPED_TRACE(code);
        Bytes data = EquationHead();
        // The root line's count of 3 covers 'a', the structure and 'b'.
        data.Append(LineHead(1.0, 3)).Append(Char('a')).Append(StructureRecord(code));
        data.Append(Char('b'));
        ASSERT_EQ(LoadString(data.StringForm()), LoadResult::Loaded);
        ASSERT_EQ(root_->ItemCount, 3);
        EXPECT_EQ(root_->Item(2).Structure->OType(), code);
        // Loading and saving back byte-identical shows the loader and saver agree on every code.
        EXPECT_EQ(SaveRoot(), data.StringForm());
    }
    EXPECT_TRUE(dialogs_.Calls().empty());
}

// A root line of one item (and what its record holds), after the given tables and format.
std::string Equation(const Bytes& items, uint32_t count = 1, Format f = {},
                     const std::vector<uint32_t>& colors = {0}) {
    Bytes b = EquationHead({"Times New Roman", "Symbol", "Times New Roman"}, colors, f);
    return b.Append(LineHead(1.0, count)).Append(items).StringForm();
}

Bytes Table(uint32_t rows, uint32_t cols, uint32_t border = 1, uint32_t margin = 5,
            uint32_t align = 1, uint32_t color = 1) {
    Bytes b = Item(50, 0, 0, 416);
    // Border, both margins, alignment and colour go into their fields, and each cell gets an empty
    // full-size line.
    b.U16(50).U16(rows).U16(cols).U32(margin).U32(margin).U8(align).U8(1).U8(255).U16(border);
    b.U8(color).Zeros(19);
    for (uint32_t i = 0; i < rows * cols; ++i) b.Append(LineHead(1.0, 0));
    return b;
}

TEST_F(DataFormatFixture, DamagedOrInconsistentStringsAreRefusedWithAnEmptyEquation) {
    // Each Format changes one field of the valid default; for example face 4 is past the three
    // faces.
    Format bigFace, noSize, bigSize, oddWeight, oddItalic, noColour, zeroColour;
    bigFace.font = 4;
    noSize.size = 0;
    bigSize.size = 256;
    oddWeight.weight = 500;
    oddItalic.italic = 2;
    noColour.color = 2;
    zeroColour.color = 0;
    // The whole equation "xy", and the same with what follows its root line.
    const Bytes xy = EquationHead().Append(LineHead(1.0, 2)).Append(Char('x')).Append(Char('y'));
    const auto followedBy = [&xy](const std::string& more) {
        std::string data = xy.StringForm();
        // The insert goes before the final spare byte, so the extra bytes sit right after the root
        // line.
        return data.insert(data.size() - 1, more);
    };
    // Reasons are given for the checks of the whole document; the others give their own.
    struct Case { const char* what; std::string data; const char* reason = nullptr; };
    const Case kCases[] = {
        {"a second equation after the first", followedBy(xy.StringForm()),
         "164 bytes after the end of the equation"},
        {"a zero byte after the equation", followedBy(std::string(1, '\0')),
         "1 byte after the end of the equation"},
        {"root line count zeroed", Equation(Char('x'), 0), "7 bytes after the end of the equation"},
        {"root line count below its items", Equation(Char('x').Append(Char('y')), 1),
         "7 bytes after the end of the equation"},
        {"denominator count zeroed",
         Equation(StructureItem(100).Append(TextLine("")).Append(LineHead(1.0, 0)).Append(Char('x'))),
         "7 bytes after the end of the equation"},
        {"root line zeroed", EquationHead().Append(Bytes().Zeros(30)).StringForm(),
         "an outer line that is not at full size"},
        {"root line at half size", EquationHead().Append(LineHead(0.5, 1)).Append(Char('x')).StringForm(),
         "an outer line that is not at full size"},
        {"item type 7", Equation(Item(7, 'x', 3, 416))},
        {"item type 0", Equation(Item(0, 'x', 3, 416))},
        {"unknown structure code", Equation(StructureItem(146).Append(TextLine("x")))},
        {"character without a face", Equation(Item(1, 'x', 0, 416))},
        {"face beyond the table", Equation(Item(1, 'x', 4, 416))},
        {"colour beyond the table", Equation(Item(1, 'x', 3, 416, 0x20))},
        {"colour 0", Equation(Item(1, 'x', 3, 416, 0x00))},
        {"structure colour beyond the table", Equation(StructureItem(100, 2).Append(TextLine("")).Append(TextLine("")))},
        {"current face beyond the table", Equation(Char('x'), 1, bigFace)},
        {"current size 0", Equation(Char('x'), 1, noSize)},
        {"current size beyond an item", Equation(Char('x'), 1, bigSize)},
        {"current weight", Equation(Char('x'), 1, oddWeight)},
        {"current italic", Equation(Char('x'), 1, oddItalic)},
        {"current colour beyond the table", Equation(Char('x'), 1, noColour)},
        {"current colour 0", Equation(Char('x'), 1, zeroColour)},
        {"font factor above 1", Equation(StructureItem(100).Append(TextLine("x", 1.5)).Append(TextLine("")))},
        {"font factor 214748 with a size of 65535",
         EquationHead({"Times New Roman", "Symbol", "Times New Roman"}, {0}, Format{3, 65535})
             .Append(Bytes().U32(0x7FFFFFFF).U8(0).U8(255).Zeros(20).U32(0))
             .StringForm()},
        {"table of 0 rows", Equation(Table(0, 2))},
        {"table of 101 columns", Equation(Table(1, 101))},
        {"table border 0", Equation(Table(1, 1, 0))},
        {"table border 4", Equation(Table(1, 1, 4))},
        {"table margin 1001", Equation(Table(1, 1, 1, 1001))},
        {"table alignment 3", Equation(Table(1, 1, 1, 5, 3))},
        {"table colour 0", Equation(Table(1, 1, 1, 5, 1, 0))},
        {"item of a square root, record of a root with index",
         Equation(Item(110, 0, 0, 416).U16(111).U8(1).Zeros(19).Append(TextLine("x")).Append(TextLine("2")))},
        {"cut short", Equation(Char('x'), 2), "read past the end of the data"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Adding 'q' before each case lets the empty root show that the refusal reset the model.
        root_->AddItem(1, 'q');
        const size_t before = dialogs_.Calls().size();
        EXPECT_EQ(LoadEquationData(c.data, root_, &why_), LoadResult::Invalid);
        if (c.reason) {
            EXPECT_EQ(why_, c.reason);
        }
        ExpectRefusedWithReason(before);  // and no "Invalid Symbol Code" either
        EXPECT_EQ(root_->ItemCount, 0);
        EXPECT_EQ(FontCount(), 3);
        // The current size is back to the new-equation 12 points.
        EXPECT_EQ(CurrentFormat.Size, PointsToPixels(12.0f));
    }
    // An alignment the editor never writes, in a nested line.
    Bytes badAlign = StructureItem(140);
    badAlign.Append(LineHead(1.0, 0, 3));
    EXPECT_EQ(LoadString(Equation(badAlign)), LoadResult::Invalid);
}

TEST_F(DataFormatFixture, EverythingTheEditorWritesIsAccepted) {
    std::vector<uint32_t> manyColours;
    // 255 distinct greys: the colour table is loaded whole, even past fifteen entries.
    for (uint32_t i = 0; i < 255; ++i) manyColours.push_back(i * 0x010101);
    Format lastColour;
    lastColour.color = 15;
    lastColour.size = 255;
    lastColour.weight = 700;
    lastColour.italic = lastColour.underline = lastColour.strikeout = 1;
    struct Case { const char* what; std::string data; };
    const Case kCases[] = {
        {"structures carry face 0", Equation(StructureItem(130).Append(TextLine("x")))},
        {"a line shrunk to nothing", Equation(StructureItem(100).Append(TextLine("x", 0.0)).Append(TextLine("y", 0.3)))},
        {"a table of 100 rows", Equation(Table(100, 1))},
        {"a table of 100 columns and thick lines", Equation(Table(1, 100, 3))},
        {"a full colour table, items in colour 15",
         Equation(Item(1, 'x', 3, 416, 0xF0 | 0x0F), 1, lastColour, manyColours)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(LoadString(c.data), LoadResult::Loaded);
        // Each case must load and save back byte for byte.
        EXPECT_EQ(SaveRoot(), c.data);
    }
    // The count is the one left by the last case's 255-colour table.
    EXPECT_EQ(ColorCount(), 255);
    EXPECT_TRUE(dialogs_.Calls().empty());
}

// Fractions typed into fractions: the editor stops, with a message, at the depth the loader
// accepts, so whatever it builds reloads; pasting and wrapping a selection keep the limit too.
TEST_F(DataFormatFixture, EditorAndLoaderShareOneNestingLimit) {
    int built = 0;
    ExpectMessages(1);
    // The bound is past the limit, so the loop must end through a refusal. A refused fraction
    // leaves ActiveLine where it was and that line empty.
    for (int i = 0; i < kMaxNesting + 50; ++i) {
        cLine* at = ActiveLine;
        at->AddItem(100, 0);
        if (ActiveLine == at) {
            EXPECT_EQ(at->ItemCount, 0);
            break;
        }
        ++built;
    }
    // kMaxNesting - 1 fractions under the root give a depth of kMaxNesting.
    EXPECT_EQ(built, kMaxNesting - 1);
    EXPECT_EQ(root_->Depth(), kMaxNesting);
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].message.title, "Sumbrel");
    EXPECT_EQ(dialogs_.Calls()[0].message.icon, plat::MsgIcon::Critical);

    const std::string deepest = SaveRoot();
    ASSERT_EQ(LoadString(deepest), LoadResult::Loaded);
    EXPECT_EQ(root_->Depth(), kMaxNesting);
    EXPECT_EQ(SaveRoot(), deepest);

    // The whole fraction pasted one level down would go one level too deep.
    root_->SelectAll();
    const std::string copy = root_->CopySelection();
    auto& outer = dynamic_cast<cFraction&>(*root_->Item(1).Structure);
    // Two answers are queued, one for the refused paste and one for the refused wrap below.
    ExpectMessages(2);
    outer.Denominator().PasteSelection(copy);
    EXPECT_EQ(outer.Denominator().ItemCount, 0);
    // Nor may a new structure take it in.
    root_->SelectAll();
    // Wrapping the selection in a parenthesis would add a level, so it is refused and the
    // selection is kept.
    root_->AddItem(130, 0);
    EXPECT_EQ(root_->ItemCount, 1);
    EXPECT_EQ(root_->SelectionStatus, 2);
    EXPECT_EQ(dialogs_.Calls().size(), 3u);
    // At the root it fits.
    root_->PasteSelection(copy);
    EXPECT_EQ(root_->ItemCount, 2);

    // A string nested one level deeper than the editor builds is refused.
    Bytes tooDeep = EquationHead();
    // Each level is a line holding one parenthesis; with the final empty line this is one level
    // deeper than the editor builds.
    for (int level = 1; level < kMaxNesting + 1; ++level)
        tooDeep.Append(LineHead(1.0, 1)).Append(StructureItem(130));
    tooDeep.Append(LineHead(1.0, 0));
    EXPECT_EQ(LoadString(tooDeep.StringForm()), LoadResult::Invalid);
}

// Applying a format to a selection reaches into the structures it holds, each line at its own
// factor; the equation face and the Symbol face stay as they are.
TEST_F(DataFormatFixture, AFormatReachesIntoSelectedStructures) {
    cLine& line = *root_;
    line.AddItem(1, 'a');
    line.AddItem(120, 0);
    auto& script = dynamic_cast<cScript&>(*line.Item(2).Structure);
    script.Base().AddItem(1, 'x');
    script.Base().AddItem(2, '+');
    script.Superscript().AddItem(1, '2');
    ActiveLine = &line;
    line.SelectAll();
    CurrentFormat.Weight = 700;
    CurrentFormat.Size = 20;
    CurrentFormat.FontIndex = FontIndexOf("Arial");
    ApplyFormatToSelection();
    ASSERT_EQ(line.ItemCount, 2);
    auto& restyled = dynamic_cast<cScript&>(*line.Item(2).Structure);
    const LineItem& x = restyled.Base().Item(1);
    const LineItem& plus = restyled.Base().Item(2);
    const LineItem& two = restyled.Superscript().Item(1);
    EXPECT_EQ(x.Weight, 700);
    EXPECT_EQ(x.FontIndex, CurrentFormat.FontIndex);
    EXPECT_EQ(x.Size, 20);
    // '+' was added as type 2 and keeps face 2, Symbol, while 'x' took Arial.
    EXPECT_EQ(plus.FontIndex, 2);
    EXPECT_EQ(plus.Weight, 700);
    EXPECT_EQ(two.Weight, 700);
    EXPECT_EQ(two.Size, 14);  // 0.7 x 20
}

}  // namespace
}  // namespace equation
