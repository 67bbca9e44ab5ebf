// Runtime services: rounding, number text, version, re-entry guard, pending events.
#include "platform/Runtime.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

namespace plat {
namespace {

// The NaN and infinities supply the cases each conversion must refuse or spell out.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An empty `expected` means RoundHalfEven must refuse the value.
struct RoundCase {
    double value;
    std::optional<int32_t> expected;
};

// The neighbours of 2.5 one unit in the last place away must not count as halves, so rounding must
// read the exact double rather than add one half and floor. At the ends, 2147483647.5 would need
// 2147483648, one past the int32 maximum, while -2147483648.5 rounds to even onto the int32
// minimum itself.
TEST(Runtime, RoundHalfEvenTakesTheEvenNeighbourAndRefusesWhatDoesNotFit) {
    const RoundCase cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {2.4999999999999996, 2},
        {2.5000000000000004, 3},
        {-7.6, -8},
        {0.49999999999999994, 0},  // the largest double below one half
        {2147483647.4, 2147483647},
        {2147483646.5, 2147483646},
        {2147483647.5, std::nullopt},  // would be 2^31
        {-2147483648.5, -2147483648},  // the even neighbour is still in range
        {-2147483649.0, std::nullopt},
        {1e300, std::nullopt},
        {kNaN, std::nullopt},
        {kInf, std::nullopt},
        {-kInf, std::nullopt},
    };
    // The streamed value names the failing case, since one EXPECT serves the whole table.
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

TEST(Runtime, RoundHalfEven16KeepsTheSixteenBitRange) {
    EXPECT_EQ(RoundHalfEven16(32766.5), int16_t{32766});
    EXPECT_EQ(RoundHalfEven16(32767.4), int16_t{32767});
    EXPECT_EQ(RoundHalfEven16(32767.5), std::nullopt);
    EXPECT_EQ(RoundHalfEven16(-32768.5), int16_t{-32768});
    EXPECT_EQ(RoundHalfEven16(-32769.0), std::nullopt);
    EXPECT_EQ(RoundHalfEven16(kNaN), std::nullopt);
}

struct NumericCase {
    const char* text;
    bool numeric;
};

// The whole text must be one number, with only blanks around it. A tail ("12abc"), a comma, hex,
// or an exponent without digits is refused. An overflowing exponent is refused, but an
// underflowing one is accepted.
TEST(Runtime, IsNumericAcceptsOneWholeDecimalNumber) {
    const NumericCase cases[] = {
        {"0", true},        {"12", true},       {"-12", true},      {"+12", true},
        {"1.5", true},      {".5", true},       {"-.5", true},      {"1.", true},
        {"1e5", true},      {"1E+05", true},    {"2.5e-3", true},   {"  7 \t", true},
        {"1e-999", true},   {"007", true},
        {"", false},        {" ", false},       {".", false},       {"-", false},
        {"+.", false},      {"1.2.3", false},   {"1e", false},      {"1e+", false},
        {"e5", false},      {"12abc", false},   {"1 2", false},     {"- 1", false},
        {"1,5", false},     {"1e999", false},   {"0x10", false},    {"--1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNumeric(c.text), c.numeric) << '"' << c.text << '"';
}

struct ValCase {
    const char* text;
    double value;
};

// Unlike IsNumeric, Val takes the longest leading number: "1e" reads 1 because the exponent has no
// digits, and "1,5" stops at the comma. Both overflow and underflow read 0.
TEST(Runtime, ValReadsTheLeadingNumberAndIgnoresTheRest) {
    const ValCase cases[] = {
        {"12abc", 12},     {"-1.5e2x", -150},  {"  3.25", 3.25},   {"\t-7", -7},
        {".5", 0.5},       {"1.", 1},          {"1e", 1},          {"2e+", 2},
        {"3e-2", 0.03},    {"1.2.3", 1.2},     {"1,5", 1},         {"+4", 4},
        {"1 2", 1},        {"", 0},            {"abc", 0},         {".", 0},
        {"-", 0},          {"e5", 0},          {"1e999", 0},       {"1e-999", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

// Carries run through every digit (99.95 at one decimal gives "100.0"). A negative value that
// rounds to zero prints without its sign, while -0.05 still reaches "-0.1".
TEST(Runtime, FormatFixedRoundsHalvesAwayFromZeroOnTheDecimalForm) {
    const FixedCase cases[] = {
        {0, 1, "0.0"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.25, 1, "0.3"},
        {0.125, 2, "0.13"},
        {2.675, 2, "2.68"},  // 2.67499999... in binary, but read as 2.675
        {1.005, 2, "1.01"},
        {-0.04, 1, "0.0"},   // never "-0.0"
        {-0.05, 1, "-0.1"},
        {-0.0, 2, "0.00"},
        {0.999, 2, "1.00"},
        {9.96, 1, "10.0"},
        {99.95, 1, "100.0"},
        {0.004, 2, "0.00"},
        {0.005, 2, "0.01"},
        {0.0005, 2, "0.00"},
        {1234.5, 2, "1234.50"},
        {-3, 2, "-3.00"},
        {1e20, 1, "100000000000000000000.0"},
        {0.1 + 0.2, 2, "0.30"},
        {3.14159, -1, "3"},  // negative decimals read as none
        {kNaN, 2, "NaN"},
        {-kInf, 2, "-Inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
}

struct TextCase {
    double value;
    const char* text;
};

TEST(Runtime, NumberToTextUsesFifteenSignificantDigits) {
    const TextCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-2, "-2"},
        {0.5, "0.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {3.14159265, "3.14159265"},
        {123456789012345, "123456789012345"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {-1.5e22, "-1.5E+22"},
        {1234567890123456789.0, "1.23456789012346E+18"},
        {0.00001, "0.00001"},
        {0.000012, "0.000012"},
        {0.000001, "1E-06"},
        {1.5e-7, "1.5E-07"},
        {1e-300, "1E-300"},
        {100, "100"},
        {kNaN, "NaN"},
        {kInf, "Inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
}

struct DigitsCase {
    double value;
    int significant;
    const char* text;
};

// At 17 digits the binary error of 0.1 shows, and 0.1f widened to double shows it at 9. 123456 at
// two digits stays plain as "120000" because its exponent is below the switch to E form.
TEST(Runtime, NumberToTextRoundsToTheDigitsAsked) {
    const DigitsCase cases[] = {
        {0.1, 17, "0.10000000000000001"},
        {static_cast<double>(0.1f), 9, "0.100000001"},
        {1.0 / 3, 15, "0.333333333333333"},
        {2.0 / 3, 4, "0.6667"},
        {123456, 2, "120000"},
        {-0.000123456, 3, "-0.000123"},
        {1.5e22, 2, "1.5E+22"},
        {1.5e22, 1, "2E+22"},
        // A half of the exact binary value rounds to even; 0.125 is exact.
        {2.5, 1, "2"},
        {0.125, 2, "0.12"},
        {99.96, 3, "100"},
        // Outside 1 to 17: the nearest end.
        {1234, 0, "1000"},
        {0.1, 40, "0.10000000000000001"},
        {0, 3, "0"},
        {-kInf, 3, "-Inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToText(c.value, c.significant), c.text) << c.value << " " << c.significant;
}

// Text from NumberToText must pass IsNumeric and read back through Val within a relative error of
// 1e-14, which fifteen digits allow.
TEST(Runtime, NumberTextReadsBackThroughVal) {
    for (double v : {1.5, -2.0, 0.1, 1.0 / 3, 12345.678, 1e20, 1.5e-7, -4.25e-12}) {
        EXPECT_TRUE(IsNumeric(NumberToText(v))) << v;
        EXPECT_NEAR(Val(NumberToText(v)), v, std::fabs(v) * 1e-14) << v;
    }
}

// The packed number is checked alongside the parts and the dotted text.
TEST(Runtime, VersionIsTheSuitesVersion) {
    const Version v = AppVersion();
    EXPECT_EQ(v.Major, 1);
    EXPECT_EQ(v.Minor, 1);
    EXPECT_EQ(v.Revision, 5);
    EXPECT_EQ(v.Text(), "1.1.5");
    EXPECT_EQ(v.Packed(), 1010005);
}

// The folder must be absolute and must contain the test executable under its target name.
TEST(Runtime, ProgramFolderHoldsTheRunningProgram) {
    const std::filesystem::path folder = ProgramFolder();
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_TRUE(std::filesystem::exists(folder / "platform_services_tests")) << folder;
}

// The first argument is the program name and is dropped; the rest join with single spaces and no
// quoting. A path with spaces passes through as is, and an empty argument leaves two spaces in a
// row.
TEST(Runtime, CommandLineJoinsTheArgumentsAfterTheProgramName) {
    EXPECT_EQ(JoinCommandLine({}), "");
    EXPECT_EQ(JoinCommandLine({"sumbrel"}), "");
    EXPECT_EQ(JoinCommandLine({"sumbrel", "/debug"}), "/debug");
    EXPECT_EQ(JoinCommandLine({"orvanel", "/home/a/My Projects/x.ovd"}), "/home/a/My Projects/x.ovd");
    EXPECT_EQ(JoinCommandLine({"p", "a", "", "b"}), "a  b");
    // GoogleTest takes its own flags out before the application object sees the arguments.
    EXPECT_EQ(CommandLine(), JoinCommandLine({"x"}));
}

// The guard must set `busy` while it lives and test false when `busy` was already set, so the
// nested call returns at once. `busy` being false afterwards, and a second call entering again,
// show that the guard's end resets the flag.
TEST(Runtime, ReentryGuardKeepsANestedCallOut) {
    bool busy = false;
    int entered = 0;
    // A std::function is needed so the lambda can call itself through the captured reference.
    std::function<void(int)> handler = [&](int depth) {
        ReentryGuard guard(busy);
        if (!guard) return;
        ++entered;
        if (depth < 3) handler(depth + 1);  // as if pending events called it again
    };
    handler(0);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(busy);
    handler(0);
    EXPECT_EQ(entered, 2);
}

// A zero-interval single shot is only queued on the event loop, so `ran` turns true only if
// DoEvents processes pending events before returning.
TEST(Runtime, DoEventsRunsWhatIsWaiting) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    DoEvents();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace plat
