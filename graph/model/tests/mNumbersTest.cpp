/*
 * Tests the shortest decimal text that reads back to a given float, and the display and checking
 * of numbers headed for the fixed-point float field. Samples pass through storage::cBinaryFile and
 * plat::Val, so text typed back in and saved again must store the same value.
 */
#include "graph/model/mNumbers.h"

#include "platform/Runtime.h"
#include "storage/cBinaryFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace graph {
namespace {

struct TextCase {
    float value;
    const char* text;
};

// Near 214748 floats lie 1/64 apart, so two decimals already read back to 214748.3647f.
const TextCase kTexts[] = {
    {0.1f, "0.1"},
    {-2.3f, "-2.3"},
    {0.0f, "0"},
    {-0.0f, "0"},
    {1.0f, "1"},
    {-5.1235f, "-5.1235"},
    {1234.5677f, "1234.5677"},
    {214748.3647f, "214748.36"},
    {16777216.0f, "16777216"},
    {0.0001f, "0.0001"},
    {0.00001f, "0.00001"},
    {1e-6f, "1E-06"},
    {1e15f, "1E+15"},
    {1e38f, "1E+38"},
    {std::numeric_limits<float>::infinity(), "Inf"},
    {-std::numeric_limits<float>::infinity(), "-Inf"},
};

TEST(GraphNumbers, SingleValuesShowAsTyped) {
    for (const auto& c : kTexts) EXPECT_EQ(ShortestFloatText(c.value), c.text) << c.text;
    EXPECT_EQ(ShortestFloatText(std::nanf("")), "NaN");
}

TEST(GraphNumbers, EveryFieldValueReadsBackToTheSameSingleValue) {
    // Values as the fixed-point field gives them back, over its whole range.
    for (int64_t k = -2147483647; k <= 2147483647; k += 999983) {
        storage::cBinaryFile file;
        file.PutInt(static_cast<int32_t>(k), 4);
        file.Reset();
        const float value = file.GetFloat();
        const std::string text = ShortestFloatText(value);
        EXPECT_EQ(static_cast<float>(plat::Val(text)), value) << k << " " << text;
        // The value stored again from the text is the one that was read.
        storage::cBinaryFile again;
        again.PutFloat(static_cast<float>(plat::Val(text)));
        again.Reset();
        EXPECT_EQ(again.GetFloat(), value) << k;
    }
}

TEST(GraphNumbers, FieldNumbersShowTheirSingleValueOnlyWhenTheyAreOne) {
    // A double that is exactly a float shows its short float text; others keep every digit the
    // double needs.
    EXPECT_EQ(FieldNumberText(static_cast<double>(0.1f)), "0.1");
    EXPECT_EQ(FieldNumberText(0.1), "0.1");
    EXPECT_EQ(FieldNumberText(0.123456789), "0.123456789");
    EXPECT_EQ(FieldNumberText(-2), "-2");
    EXPECT_EQ(FieldNumberText(1e300), "1E+300");
}

TEST(GraphNumbers, FloatFieldRefusesWhatItCannotHold) {
    // The limit is 214748.3647 either way; NaN and infinity also get a message.
    EXPECT_EQ(CheckFloatField(214748.3647), "");
    EXPECT_EQ(CheckFloatField(-214748), "");
    EXPECT_NE(CheckFloatField(214748.4), "");
    EXPECT_NE(CheckFloatField(-1e9), "");
    EXPECT_NE(CheckFloatField(std::nan("")), "");
    EXPECT_NE(CheckFloatField(INFINITY), "");
}

}  // namespace
}  // namespace graph
