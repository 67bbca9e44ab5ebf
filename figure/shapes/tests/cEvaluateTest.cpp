/*
 * Tests cEvaluate, which takes a formula in x through Submit and returns its values through
 * Evaluate. Submit returns true when it refuses a text, and sets IsSyntaxError, IsUndefined and
 * ErrorDescr. Evaluate then returns 0 for a refused text, and sets IsUndefined outside a
 * function's domain or on overflow. Table-driven tests cover accepted texts with their values,
 * syntax errors with their messages, and the length limit. A final test compares the compiled
 * program behind Evaluate with EvaluateRescanning, which walks the text again, over many texts and
 * x values.
 */
#include "figure/shapes/cEvaluate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <limits>
#include <string>

namespace figure {
namespace {

// Expected infinities are compared exactly, because EXPECT_NEAR cannot compare two infinities.
constexpr double kInf = std::numeric_limits<double>::infinity();

// One accepted text, the x to evaluate it at, the expected value, and whether IsUndefined must end
// up set.
struct ValueCase {
    std::string text;
    double x;
    double value;
    bool undefined;
};

// Texts the evaluator accepts, with their value at x.
const ValueCase kValueCases[] = {
    // implied products and signs
    {"2x+1", 3, 7, false},
    {"2(x+1)", 3, 8, false},
    {"(x+1)(x-1)", 3, 8, false},
    {"2sin(x)", 0, 0, false},
    {"sin(x)cos(x)", 0, 0, false},
    {" 3 X ", 3, 9, false},
    {"2.5x", 2, 5, false},
    {"-(x+2)", 1, -3, false},
    {"-2^2", 0, 4, false},
    {"-x^2", 2, -4, false},
    {"2--3", 0, 5, false},
    {"2*-3+1", 0, -5, false},
    {"2^-1", 0, 0.5, false},
    {"+x", 4, 4, false},
    // precedence and grouping to the left
    {"2+3*4", 0, 14, false},
    {"2*3^2", 0, 18, false},
    {"2^3^2", 0, 64, false},
    {"8/4/2", 0, 1, false},
    {"5-2-1", 0, 2, false},
    {"((x))", 5, 5, false},
    // functions
    {"sin(x)", 1, std::sin(1.0), false},
    {"cos(0)", 0, 1, false},
    {"tan(x)", 0.5, std::tan(0.5), false},
    {"abs(-3)", 0, 3, false},
    {"int(-2.5)", 0, -3, false},
    {"int(2.9)", 0, 2, false},
    {"sqr(9)", 0, 3, false},
    {"sqrt(x+1)", 3, 2, false},
    {"sqrt(0.000001)", 0, 0.001, false},
    {"log(100)", 0, 2, false},
    {"ln(exp(2))", 0, 2, false},
    // domain limits: that level is 0, the whole value is marked undefined
    {"sqrt(0)", 0, 0, true},
    {"sqrt(x)", -4, 0, true},
    {"ln(0.0000005)", 0, 0, true},
    {"log(x)", 0, 0, true},
    {"ln(x)+5", 0, 5, true},
    // powers of negative bases: odd roots are real
    {"(-8)^(1/3)", 0, -2, false},
    {"(-32)^(1/5)", 0, -2, false},
    {"(-8)^2", 0, 64, false},
    {"(-8)^3", 0, -512, false},
    {"(-8)^0.5", 0, 0, true},
    {"(-8)^(1/2)+1", 0, 1, true},
    // the sign of an odd root's power is that of (-1)^k, k = exponent x root
    {"(-8)^(4/3)", 0, 16, false},
    {"x^(4/3)", -8, 16, false},
    {"(-8)^1.9999999", 0, 63.99998669, false},
    {"(-8)^(2/3)", 0, 0, true},  // 2/3 is not a root
    // overflowing functions and powers are run-time errors; division is not trapped
    {"exp(1000)", 0, 0, true},
    {"exp(x)+1", 1000, 1, true},
    {"10^400", 0, 0, true},
    {"x^2", 1e200, 0, true},
    {"0^(-1)", 0, 0, true},
    {"1/x+5", 0, kInf, false},
    {"abs(1/x)", 0, kInf, false},
};

// Unary minus binds tighter than ^, and ^ groups to the left, so -2^2 is 4 and 2^3^2 is 64. int
// rounds down, sqr is the square root and log is base 10. sqrt(0) already counts as outside the
// domain. A failing level yields 0 but flags the whole value, so ln(x)+5 at 0 gives 5, undefined.
// A negative base takes an exponent that is whole once multiplied by an odd root: for (-8)^(4/3),
// k = 4, which gives +16.
TEST(Evaluate, ValuesOfAcceptedTexts) {
    for (const ValueCase& c : kValueCases) {
        cEvaluate e;
        EXPECT_FALSE(e.Submit(c.text)) << c.text;
        const double v = e.Evaluate(c.x);
        EXPECT_EQ(e.IsUndefined, c.undefined) << c.text;
        EXPECT_FALSE(e.IsSyntaxError) << c.text;
        // Division by zero is not trapped, so infinite results are expected exactly.
        if (std::isinf(c.value))
            EXPECT_EQ(v, c.value) << c.text;
        else
            EXPECT_NEAR(v, c.value, 1e-6) << c.text;
    }
}

TEST(Evaluate, ZeroOverZeroIsNotANumberButNotUndefined) {
    cEvaluate e;
    // 0/0 yields NaN, which Evaluate does not flag as undefined.
    EXPECT_FALSE(e.Submit("0/x"));
    EXPECT_TRUE(std::isnan(e.Evaluate(0)));
    EXPECT_FALSE(e.IsUndefined);
}

struct ErrorCase {
    const char* text;
    const char* error;
};

const ErrorCase kErrorCases[] = {
    {"x2", "Error evaluating constant."},
    {"(x)2", "Error evaluating constant."},
    {"x(2)", "Error evaluating constant."},
    {"xx", "Error evaluating constant."},
    {"y", "Error evaluating constant."},
    {"sinx", "Error evaluating constant."},
    {"foo(x)", "Error evaluating constant."},
    {"2*", "Error evaluating constant."},
    {"*2", "Error evaluating constant."},
    {"+", "Error evaluating constant."},
    {"()", "Error evaluating constant."},
    {"", "Error evaluating constant."},
    {"   ", "Error evaluating constant."},
    {"1e5", "Error evaluating constant."},
    {"1..2", "Error evaluating constant."},
    {"(x+1", "Missing )"},
    {"sin(x", "Missing )"},
    {"x+1)", "Too many )s"},
    {")(", "Too many )s"},
    {"(1)2.(3)", "Too many )s"},
};

TEST(Evaluate, SyntaxErrorsAreReportedByText) {
    for (const ErrorCase& c : kErrorCases) {
        cEvaluate e;
        EXPECT_TRUE(e.Submit(c.text)) << c.text;
        EXPECT_TRUE(e.IsSyntaxError) << c.text;
        EXPECT_TRUE(e.IsUndefined) << c.text;
        // Every refusal except the parenthesis counts gives the same generic message, and a
        // refused text evaluates to 0 and stays undefined.
        EXPECT_EQ(e.ErrorDescr, c.error) << c.text;
        EXPECT_EQ(e.Evaluate(1), 0) << c.text;
        EXPECT_TRUE(e.IsUndefined) << c.text;
    }
}

TEST(Evaluate, SubmitClearsTheLastErrorAndEvaluateKeepsIt) {
    cEvaluate e;
    EXPECT_TRUE(e.Submit("y+1"));
    e.Evaluate(2);
    EXPECT_TRUE(e.IsSyntaxError);
    // A text undefined at x = 0 is still no syntax error, and Submit clears the earlier message.
    EXPECT_FALSE(e.Submit("ln(x)"));  // undefined at 0, still accepted
    EXPECT_FALSE(e.IsSyntaxError);
    EXPECT_EQ(e.ErrorDescr, "");
    EXPECT_TRUE(e.IsUndefined);
    // A good evaluation clears IsUndefined again.
    EXPECT_NEAR(e.Evaluate(std::exp(1.0)), 1, 1e-12);
    EXPECT_FALSE(e.IsUndefined);
}

TEST(Evaluate, TextsLongerThanTheirFieldAreRefusedAndNestingWithinItIsEvaluated) {
    // The graph stores its text with a 1-byte length; beyond that nothing is read at all, so a
    // million signs cost nothing.
    const std::string signs = std::string(1000000, '-') + "2";
    const std::string deep = std::string(20000, '(') + "x" + std::string(20000, ')');
    // A million signs, 20000 nested parentheses and 256 ones are all refused on length alone.
    for (const std::string& text : {signs, deep, std::string(256, '1')}) {
        cEvaluate e;
        EXPECT_TRUE(e.Submit(text));
        EXPECT_EQ(e.ErrorDescr, "Text too long");
        EXPECT_EQ(e.Evaluate(1), 0);
        EXPECT_TRUE(e.IsUndefined);
    }
    struct Case {
        std::string text;
        double value;
    };
    std::string sum = "x";
    for (int i = 0; i < 59; ++i) sum += "+x";
    // All within 255 characters: 254 minus signs are an even count, giving 2, while 253 before x
    // are odd, giving -2. 37 parentheses around 60 x's give 120 at x = 2, and 255 ones parse as a
    // single number.
    const Case cases[] = {
        {std::string(127, '(') + "x" + std::string(127, ')'), 2},
        {std::string(254, '-') + "2", 2},
        {std::string(253, '-') + "x", -2},
        {std::string(37, '(') + sum + std::string(37, ')'), 120},
        {std::string(255, '1'), 1.1111111111111112e254},
    };
    for (const Case& c : cases) {
        ASSERT_LE(c.text.size(), cEvaluate::kMaxText);
        cEvaluate e;
        EXPECT_FALSE(e.Submit(c.text)) << c.text;
        EXPECT_DOUBLE_EQ(e.Evaluate(2), c.value) << c.text;
        EXPECT_FALSE(e.IsUndefined) << c.text;
    }
}

// The compiled program against the descent over the text: the same value (to the bit, or both
// not a number) and the same flags, for every text and every x.
TEST(Evaluate, CompiledProgramMatchesTheDescentEverywhere) {
    std::vector<std::string> texts = {
        "x^2+3*x+1", "sin(x)^2+cos(x)^2", "sqrt(abs(x))*log(x+10)/(1+x^2)", "2^-x", "-2^x", "2^x^2",
        "x^-1", "x^0.5", "x^(1/3)", "(x-1)^(4/3)", "x^x", "(-x)^2.5", "x^2^0.5", "1/x", "0/x", "x/0",
        "-x", "--x", "+-x", "1-x", "x-1", "2/x/3", "3/x*x", "x*3-2*x", "5-x-x", "int(x)", "int(x/2)*2",
        "tan(x)", "exp(x)", "exp(x*x)", "ln(x)", "log(x)", "sqr(x)", "sqrt(x-1)+ln(2-x)",
        "ln(x)+5", "sqrt(-1)+x", "sqrt(-1)", "10^400+x", "(x+1)(x-1)", "2x(x+1)", "x(2)", "y+x",
        "x+y", "foo(x)+1", "sin(x", "x)+(1", "", "+", "2*", "*2", "sin(sqrt(x))*x^3-4/(x+2)",
        "abs(x-3)-abs(x+3)", "cos(x)^3-3*cos(x)", "1e5*x", "x.5", "1.5.2", "(((x)))^2", "-(x^2)",
        "-(-8)^(1/3)", "x^(-2)", "(x^2-1)/(x-1)", "2^(x/0)", "exp(1/x)", "ln(1/x)", "x^1.9999999",
    };
    // A long sum whose powers cycle through 0 to 3.
    std::string sum = "x";
    for (int k = 2; k <= 30; ++k) sum += "+" + std::to_string(k) + "*x^" + std::to_string(k % 4);
    texts.push_back(sum);
    // Signed zeros, overflow edges, infinities, NaN and the smallest denormal, plus 1001 evenly
    // spaced points.
    std::vector<double> xs = {0, -0.0, 1, -1, 2, -2, 0.5, -8, 1e-7, -1e-7, 1e200, -1e200, 1e308, 710,
                              -745, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()};
    for (int i = -500; i <= 500; ++i) xs.push_back(i * 0.0137);
    for (const std::string& text : texts) {
        cEvaluate compiled, scanned;
        // Both evaluators must accept or refuse each text alike.
        ASSERT_EQ(compiled.Submit(text), scanned.Submit(text)) << text;
        for (double x : xs) {
            const double a = compiled.Evaluate(x);
            const double b = scanned.EvaluateRescanning(x);
            // The bitwise comparison tells -0.0 from 0.0, while NaNs are matched by isnan because
            // their bits may differ.
            const bool same = (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
            EXPECT_TRUE(same) << text << " at " << x << ": " << a << " vs " << b;
            EXPECT_EQ(compiled.IsUndefined, scanned.IsUndefined) << text << " at " << x;
            EXPECT_EQ(compiled.IsSyntaxError, scanned.IsSyntaxError) << text << " at " << x;
            EXPECT_EQ(compiled.ErrorDescr, scanned.ErrorDescr) << text << " at " << x;
        }
    }
}

}  // namespace
}  // namespace figure
