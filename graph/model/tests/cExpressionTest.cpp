/*
 * Tests cExpression, which parses a text with Submit and evaluates it with EvaluateX. Submit
 * returns true on a syntax error and sets IsSyntaxError and ErrorDescr. Each EvaluateX sets
 * IsUndefined afresh and returns a finite number, counting parts that have no value as 0. ToString
 * gives back the submitted text unchanged, and kMaxLength and kMaxDepth bound what Submit accepts.
 */
#include "graph/model/cExpression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace graph {
namespace {

// A text, the x to evaluate it at, and the value expected.
struct ValueCase {
    const char* text;
    double x;
    double value;
};

// Values of accepted texts, all defined where they are taken.
const ValueCase kValues[] = {
    {"2x+1", 3, 7},
    {"2(x+1)", 3, 8},
    {"(x+1)(x-1)", 3, 8},
    {"2 X ^ 2 - 3", 2, 5},
    {"-2^2", 0, 4},
    {"-x^2", 2, -4},
    {"2^-x", 4, 2},
    {"2--3", 0, 5},
    {"2*-3+1", 0, -5},
    {"2^3^2", 0, 64},
    {"8/4/2", 0, 1},
    {"5-2-1", 0, 2},
    {"1+2*3^2", 0, 19},
    {"(1+2)*3", 0, 9},
    {"+x", 6, 6},
    {"-(x+2)", 1, -3},
    {"x", 1.5, 1.5},
    {"y", 1.5, 1.5},
    {"a", 1.5, 1.5},
    {"2sin(x)", 0, 0},
    {"cos(x)", 0, 1},
    {"sin()", 5, 0},
    {"tan(0)", 0, 0},
    {"int(-2.5)", 0, -3},
    {"int(2.5)", 0, 2},
    {"abs(-2)", 0, 2},
    {"sqrt(0.000001)", 0, 0.001},
    {"sqr(x)", 9, 3},
    {"log(1000)", 0, 3},
    {"ln(exp(2))", 0, 2},
    {"pi()*x", 1, 3.14159265},
    {"e()", 0, 2.71828183},
    {"(-8)^(1/3)", 0, -2},
    {"(-32)^(1/5)", 0, -2},
    {"(-8)^2", 0, 64},
    // An odd root of a negative base, raised to the exponent's multiple of it.
    {"(-8)^(4/3)", 0, 16},
    {"(-8)^1.9999999", 0, 63.999986691697},
    {"(-x)^(1/5)", 32, -2},
    {"0^0", 0, 1},
    {".5+x", 1, 1.5},
};

// The table fixes the grammar: -2^2 is 4, so unary minus binds before ^, and 2^3^2 is (2^3)^2 =
// 64. 8/4/2 is 1, int rounds down (-2.5 to -3), sqr is the square root and log is base 10. A
// number or ) written before a letter or ( multiplies.
TEST(GraphExpression, AcceptedTextsGiveTheirValues) {
    for (const auto& c : kValues) {
        cExpression e;
        EXPECT_FALSE(e.Submit(c.text)) << c.text;
        const double v = e.EvaluateX(c.x);
        EXPECT_FALSE(e.IsUndefined) << c.text;
        // The tolerance is 1e-9 relative for values above 1 and 1e-9 absolute below that.
        EXPECT_NEAR(v, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.text;
        // Spaces and capitals are kept, as 2 X ^ 2 - 3 shows.
        EXPECT_EQ(e.ToString(), c.text);
    }
}

struct UndefinedCase {
    const char* text;
    double x;
    double value;  // what the outermost level computes with the undefined part as 0
};

// Accepted texts that are undefined at x: domain limits, zero divisors, invalid powers and
// overflow. The flag is set and nothing not finite comes out.
const UndefinedCase kUndefined[] = {
    {"1/x", 0, 0},
    {"1/x+5", 0, 5},
    {"0/0", 0, 0},
    {"ln(x)+5", 0, 5},
    {"sqrt(0)", 0, 0},
    {"sqrt(x)", -4, 0},
    {"ln(0.0000005)", 0, 0},
    {"log(0)", 0, 0},
    {"(-8)^(2/3)", 0, 0},
    {"(-8)^(-1/3)", 0, 0},
    {"(-8)^0.5", 0, 0},
    // 1 / (7/3 - 2) comes out just below 3, which the one-sided integer test does not take.
    {"(-8)^(7/3)", 0, 0},
    {"0^-1", 0, 0},
    {"exp(1000)", 0, 0},
    {"exp(1000)-exp(1000)", 0, 0},
    {"10^400", 0, 0},
    {"x*x", 1e200, 0},
    {"x", std::nan(""), 0},
    {"x", INFINITY, 0},
};

// Take 1/x+5 at 0: the division has no value and counts as 0, so the sum gives 5 with the flag
// set.
TEST(GraphExpression, UndefinedValuesAreFlaggedNotLeaked) {
    for (const auto& c : kUndefined) {
        cExpression e;
        EXPECT_FALSE(e.Submit(c.text)) << c.text;
        const double v = e.EvaluateX(c.x);
        EXPECT_TRUE(e.IsUndefined) << c.text;
        EXPECT_FALSE(e.IsSyntaxError) << c.text;
        EXPECT_TRUE(std::isfinite(v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(GraphExpression, FlagsFollowEachEvaluation) {
    cExpression e;
    ASSERT_FALSE(e.Submit("1/x"));
    EXPECT_TRUE(e.IsUndefined);  // left by the trial at 0
    EXPECT_EQ(e.EvaluateX(4), 0.25);
    EXPECT_FALSE(e.IsUndefined);
    e.EvaluateX(0);
    EXPECT_TRUE(e.IsUndefined);
}

struct SyntaxCase {
    const char* text;
    const char* error;
};

// A letter must stand alone or start a known function name, and constants need their parentheses,
// as in pi() and e(). Exponent notation is not read. A missing operand, a bad number and an
// unknown name all give the same message.
const SyntaxCase kSyntaxErrors[] = {
    {"x2", "Error evaluating constant."},
    {"xx", "Error evaluating constant."},
    {"x(2)", "Error evaluating constant."},
    {"pi*x", "Error evaluating constant."},
    {"e", "Error evaluating constant."},
    {"foo(x)", "Error evaluating constant."},
    {"1e5", "Error evaluating constant."},
    {"2*", "Error evaluating constant."},
    {"*2", "Error evaluating constant."},
    {"-", "Error evaluating constant."},
    {"   ", "Error evaluating constant."},
    {"1..2", "Error evaluating constant."},
    {"(x+1", "Missing )"},
    {"sin(x", "Missing )"},
    {"x+1)", "Too many )s"},
    {")(", "Too many )s"},
    {"(1).(2)", "Too many )s"},
};

TEST(GraphExpression, MalformedTextsAreRejected) {
    for (const auto& c : kSyntaxErrors) {
        cExpression e;
        EXPECT_TRUE(e.Submit(c.text)) << c.text;
        EXPECT_TRUE(e.IsSyntaxError) << c.text;
        EXPECT_EQ(e.ErrorDescr, c.error) << c.text;
        // A rejected text evaluates to 0 with IsUndefined set.
        EXPECT_EQ(e.EvaluateX(1), 0) << c.text;
        EXPECT_TRUE(e.IsUndefined) << c.text;
    }
}

TEST(GraphExpression, SubmitResetsErrorsAndEmptyTextChangesNothing) {
    cExpression e;
    ASSERT_TRUE(e.Submit("(x"));
    // An empty text returns false and leaves the previous text and its error in place.
    EXPECT_FALSE(e.Submit(""));
    EXPECT_EQ(e.InputString, "(x");
    EXPECT_TRUE(e.IsSyntaxError);

    EXPECT_FALSE(e.Submit("x+1"));
    EXPECT_FALSE(e.IsSyntaxError);
    EXPECT_EQ(e.ErrorDescr, "");
    EXPECT_EQ(e.EvaluateX(2), 3);

    EXPECT_FALSE(e.Submit(""));
    EXPECT_EQ(e.ToString(), "x+1");
    EXPECT_EQ(e.EvaluateX(2), 3);
}

TEST(GraphExpression, HostileNestingIsRefusedWithoutExhaustingTheStack) {
    const int n = 1000;
    // The texts are 1000 nested brackets, signs or function calls, long chains of operators, and a
    // text past kMaxLength. Each must be refused with the same message rather than parsed.
    const std::string kHostile[] = {
        std::string(n, '(') + "x" + std::string(n, ')'),
        std::string(n, '-') + "1",
        "1" + std::string(n, '+') + "1",
        [] {
            std::string s = "1";
            for (int i = 0; i < n; ++i) s += "+1";
            return s;
        }(),
        [] {
            std::string s;
            for (int i = 0; i < n; ++i) s += "sin(";
            return s + "x" + std::string(n, ')');
        }(),
        [] {
            std::string s = "x";
            while (s.size() <= cExpression::kMaxLength) s += "+1";
            return s;
        }(),
    };
    for (const auto& text : kHostile) {
        cExpression e;
        EXPECT_TRUE(e.Submit(text));
        EXPECT_EQ(e.ErrorDescr, "Expression too complex");
        e.EvaluateX(1);
        EXPECT_TRUE(e.IsUndefined);
    }

    // Within the limit, deep texts still work.
    cExpression e;
    // Half of kMaxDepth in brackets still parses and evaluates.
    const int k = cExpression::kMaxDepth / 2;
    EXPECT_FALSE(e.Submit(std::string(k, '(') + "x" + std::string(k, ')')));
    EXPECT_EQ(e.EvaluateX(7), 7);
    std::string sum = "x";
    for (int i = 1; i < 300; ++i) sum += "+x";
    EXPECT_FALSE(e.Submit(sum));
    // 300 terms of x at x = 2 give 600, so a long flat sum within the limits is accepted.
    EXPECT_EQ(e.EvaluateX(2), 600);
}

}  // namespace
}  // namespace graph
