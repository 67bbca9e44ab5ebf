// The compiled evaluator against the re-scanning one: for every text and every sample value the
// two give the same bits and the same flags.
#include "graph/model/ExprReference.h"
#include "graph/model/cExpression.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace graph {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Each text is fed whole to both evaluators, so a syntax error must be reported with the same
// return value and description by both, and the parts that did parse must still evaluate to the
// same bits.
const char* const kTexts[] = {
    // Values and quirks of the language.
    "2x+1", "2(x+1)", "(x+1)(x-1)", "2 X ^ 2 - 3", "-2^2", "-x^2", "2^-x", "2--3", "2*-3+1",
    "2^3^2", "x^2^3", "8/4/2", "x/4/x", "5-2-1", "x-2-x", "1+2*3^2", "(1+2)*3", "+x", "-(x+2)",
    "--x", "-+-x", "x--x", "x", "y", "a", "2sin(x)", "cos(x)", "sin()", "tan(x)/cos(x)",
    "int(x)-abs(x)", "int(-2.5)", "abs(-x)", "sqrt(x)", "sqr(x)", "sqrt(0.000001)", "log(x)",
    "ln(exp(x))", "exp(x)*exp(x)", "exp(x^2)", "pi()*x", "pi(x)", "pi(1/x)", "e()^x", "x^x",
    "x^0.5", "x^(1/3)", "(-x)^(1/3)", "x^(4/3)", "x^(2/3)", "x^(-1/3)", "(x-5)^1.9999999",
    "(-8)^(1/3)", "(-8)^(4/3)", "(-8)^(2/3)", "0^0", "0^x", "x^-1", ".5+x", "1/x", "1/x+5",
    "0/0+x", "x/0", "x/(x-x)", "1/(x-2)", "10^x", "x*x*x*x*x", "x*1e5*1e5",
    "sqrt(abs(x))*log(x+10)/(1+x^2)", "sin(x)^2+cos(x)^2", "x^2+3*x+1", "((((x))))",
    "2x(x+1)(x-1)", "3(x)(2)", "x(2)", "-(-(-(x)))", "1-x*-2", "x^--2", "x*+2",
    // Syntax errors: the well-formed parts still count.
    "x2", "xx", "pi*x", "e", "e^x", "foo(x)", "foo(1/x)+x", "1e5", "1e5+x", "2*", "*2", "x+2*",
    "2*+x", "-", "   ", "1..2", "(x+1", "sin(x", "x+1)", ")(", "(1).(2)", "(1).(2)+x", "x+()",
    "sin(x)(2)", "abs", "abs(x", "x)+(x", "(x))+((x)", "x^", "^x", "/x", "x/", "x+sqrt(-1)",
};

// The fixed values probe signed zero, the smallest subnormal, the double extremes, the infinities
// and NaN. A grid and a seeded random mix follow, so every run tests the same list.
std::vector<double> SampleValues() {
    std::vector<double> xs = {0.0, -0.0, 1, -1, 0.5, -0.5, 2, -2, 3, 4, 8, -8, 10, 1e-6, -1e-6, 1e-7,
                              5e-7, 1e-300, -1e-300, 4.9e-324, 1e300, -1e300, 1e154, 7e153, 710, -710,
                              3.14159265, 1.5707963267948966, kInf, -kInf,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    // 401 values from -10 to 10 in steps of 0.05, e.g. i = -3 gives -0.15.
    for (int i = -200; i <= 200; ++i) xs.push_back(i / 20.0);
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> wide(-1e4, 1e4);
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 200; ++i) xs.push_back(wide(rng));
    // Random 64-bit patterns reach any double, including NaNs with arbitrary payloads and
    // subnormals, so the bitwise comparison below also demands identical NaN bits.
    for (int i = 0; i < 100; ++i) xs.push_back(std::bit_cast<double>(bits(rng)));
    return xs;
}

// Both evaluators take the text; every sample must agree bit for bit.
void ExpectSame(const std::string& text, const std::vector<double>& xs) {
    cExpression compiled;
    ExprReference reference;
    // Submit's result and the flags are compared before any evaluation: a text one side rejects
    // and the other accepts fails here, not at some sample.
    ASSERT_EQ(compiled.Submit(text), reference.Submit(text)) << text;
    ASSERT_EQ(compiled.IsUndefined, reference.IsUndefined) << text;
    ASSERT_EQ(compiled.ErrorDescr, reference.ErrorDescr) << text;
    for (double x : xs) {
        const double a = compiled.EvaluateX(x);
        const double b = reference.EvaluateX(x);
        // Bits rather than ==, so that 0 and -0 differ and a NaN matches a NaN only with the same
        // bits; == would fail for every NaN.
        ASSERT_EQ(std::bit_cast<uint64_t>(a), std::bit_cast<uint64_t>(b)) << text << " at " << x << ": " << a << " " << b;
        ASSERT_EQ(compiled.IsUndefined, reference.IsUndefined) << text << " at " << x;
        ASSERT_EQ(compiled.IsSyntaxError, reference.IsSyntaxError) << text << " at " << x;
        ASSERT_EQ(compiled.ErrorDescr, reference.ErrorDescr) << text << " at " << x;
    }
}

TEST(GraphExprProgram, CompiledTextsGiveTheWalksBitsAndFlags) {
    const std::vector<double> xs = SampleValues();
    for (const char* text : kTexts) ExpectSame(text, xs);
}

TEST(GraphExprProgram, NestingLimitCutsTheCompiledTextWhereItCutsTheWalk) {
    const std::vector<double> xs = {0, 1, -2.5, 1e200, kInf};
    const int limit = cExpression::kMaxDepth;
    std::vector<std::string> texts;
    // Depths on both sides of the limit, plus one far past it, so the cut must fall at the same
    // depth in both evaluators.
    for (int n : {limit - 2, limit - 1, limit, limit + 1, limit + 2, limit + 50}) {
        texts.push_back(std::string(n, '(') + "x" + std::string(n, ')'));
        texts.push_back(std::string(n, '-') + "x");
        texts.push_back(std::string(n, '(') + "x" + std::string(n, ')') + "+x*2");
        texts.push_back("1/x+" + std::string(n, '(') + "x" + std::string(n, ')'));
        std::string sum = "x";
        // The steps cycle through +x, *2, -1; n = 3 gives "x+x*2-1".
        for (int i = 0; i < n; ++i) sum += i % 3 == 0 ? "+x" : i % 3 == 1 ? "*2" : "-1";
        texts.push_back(sum);
        texts.push_back(sum + "+sqrt(x)");
        std::string calls;
        // Calls alternate starting with exp; n = 2 gives "exp(sin(x))".
        for (int i = 0; i < n; ++i) calls += i % 2 ? "sin(" : "exp(";
        texts.push_back(calls + "x" + std::string(n, ')'));
    }
    // Grown two characters at a time until its size exceeds kMaxLength, so it ends one or two
    // characters past the limit.
    std::string longest = "x";
    while (longest.size() <= cExpression::kMaxLength) longest += "+1";
    texts.push_back(longest);
    for (const auto& text : texts) ExpectSame(text, xs);
}

// Random texts over the language's own characters, well-formed or not.
TEST(GraphExprProgram, RandomTextsGiveTheWalksBitsAndFlags) {
    // The pieces include an unknown call "q(", a capital X, spaces, an empty "()" and a lone ".",
    // so most texts are malformed.
    const char* const kPieces[] = {"x",   "y",    "a",    "2",    "0",    "0.5", "1e3", "7",    ".",
                                   "+",   "-",    "*",    "/",    "^",    "(",   ")",   "()",   "sin(",
                                   "cos(", "tan(", "abs(", "int(", "sqr(", "sqrt(", "log(", "ln(",
                                   "exp(", "pi()", "e()",  "q(",   " ",    "X",   "1/3", "-8"};
    std::mt19937 rng(2024);
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> length(1, 24);
    const std::vector<double> xs = {0, 1, -1, 0.25, -3.5, 7, 1e-6, 1e6, -1e-300, 1e300, kInf};
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = length(rng); n > 0; --n) text += kPieces[piece(rng)];
        // Close most of the brackets opened, so that many texts parse.
        int open = 0;
        for (char c : text) open += c == '(' ? 1 : c == ')' ? -1 : 0;
        // An unbalanced text gets its missing closers in about three of four cases; a text with
        // extra closers is left as it is.
        if (open > 0 && rng() % 4 != 0) text.append(static_cast<size_t>(open), ')');
        ExpectSame(text, xs);
        // ASSERT in ExpectSame only returns from that helper, so the loop checks for a fatal
        // failure itself and stops at the first mismatch.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Squares skip pow where its result is certain; they must still be pow's to the last bit.
TEST(GraphExprProgram, SquaresAreThoseOfPow) {
    cExpression compiled;
    ExprReference reference;
    ASSERT_FALSE(compiled.Submit("x^2"));
    ASSERT_FALSE(reference.Submit("x^2"));
    std::mt19937_64 rng(99);
    std::uniform_int_distribution<uint64_t> bits;
    std::uniform_int_distribution<int> binade(-70, 70);
    for (int i = 0; i < 1000000; ++i) {
        // The exponent bits of 1.0 with 52 random fraction bits give a value in [1, 2). ldexp then
        // scales it by 2^-70 to 2^70, with odd i negative, so each square stays in the normal
        // double range.
        const double significand = std::bit_cast<double>((bits(rng) & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
        const double x = std::ldexp(i % 2 ? -significand : significand, binade(rng));
        ASSERT_EQ(std::bit_cast<uint64_t>(compiled.EvaluateX(x)), std::bit_cast<uint64_t>(reference.EvaluateX(x))) << x;
    }
}

TEST(GraphExprProgram, VariableFreePartsAreComputedOnce) {
    cExpression e;
    ExprProgram program;
    program.Compile(expr::Normalize("x^2+3*x+1"));
    // Size is the number of compiled steps; each case checks a count after compiling.
    EXPECT_EQ(program.Size(), 4u);
    program.Compile(expr::Normalize("(2*pi()+1)*x+sqrt(16)"));
    EXPECT_EQ(program.Size(), 2u);
    program.Compile(expr::Normalize("2+3"));
    // A text with no variable compiles to no steps at all.
    EXPECT_EQ(program.Size(), 0u);
}

}  // namespace
}  // namespace graph
