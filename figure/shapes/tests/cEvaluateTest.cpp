#include "cEvaluate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace figure {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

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
    // division is not trapped
    {"1/x+5", 0, kInf, false},
    // a number too large for a double is a run-time error, not a syntax error
    {"1" + std::string(400, '0'), 0, 0, true},
};

TEST(Evaluate, ValuesOfAcceptedTexts) {
    for (const ValueCase& c : kValueCases) {
        cEvaluate e;
        EXPECT_FALSE(e.Submit(c.text)) << c.text;
        const double v = e.Evaluate(c.x);
        EXPECT_EQ(e.IsUndefined, c.undefined) << c.text;
        EXPECT_FALSE(e.IsSyntaxError) << c.text;
        if (std::isinf(c.value))
            EXPECT_EQ(v, c.value) << c.text;
        else
            EXPECT_NEAR(v, c.value, 1e-9) << c.text;
    }
}

TEST(Evaluate, ZeroOverZeroIsNotANumberButNotUndefined) {
    cEvaluate e;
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
    EXPECT_FALSE(e.Submit("ln(x)"));  // undefined at 0, still accepted
    EXPECT_FALSE(e.IsSyntaxError);
    EXPECT_EQ(e.ErrorDescr, "");
    EXPECT_TRUE(e.IsUndefined);
    EXPECT_NEAR(e.Evaluate(std::exp(1.0)), 1, 1e-12);
    EXPECT_FALSE(e.IsUndefined);
}

TEST(Evaluate, HostileNestingEndsUndefinedWithoutCrashing) {
    const std::string deep = std::string(20000, '(') + "x" + std::string(20000, ')');
    const std::string signs = std::string(20000, '-') + "2";
    std::string longSum = "x";
    for (int i = 0; i < 5000; ++i) longSum += "+x";
    for (const std::string& text : {deep, signs, longSum}) {
        cEvaluate e;
        EXPECT_FALSE(e.Submit(text));
        e.Evaluate(1);
        EXPECT_TRUE(e.IsUndefined);
    }
    // Nesting within the limit is evaluated in full.
    std::string sum = "x";
    for (int i = 0; i < 199; ++i) sum += "+x";
    cEvaluate e;
    EXPECT_FALSE(e.Submit(std::string(300, '(') + sum + std::string(300, ')')));
    EXPECT_EQ(e.Evaluate(2), 400);
    EXPECT_FALSE(e.IsUndefined);
}

}  // namespace
}  // namespace figure
