// The rules of the graph's expression language that do not depend on how a text is walked: the
// normal form of a text, the function table, the power of a negative base, the run-time check
// of each level, the error texts and the limits. The evaluator that compiles a text once
// (ExprProgram) and the one that re-scans it for every sample (ExprReference, kept as the
// reference the compiled form is tested against) share them, so they can differ only in the
// walk itself.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace graph::expr {

// Nesting deeper than this (parentheses, signs or a chain of operators) and normalised texts
// longer than this are refused as a syntax error, so hostile text can neither exhaust the
// stack nor make each sample slow.
inline constexpr int kMaxDepth = 400;
inline constexpr size_t kMaxLength = 4096;

inline constexpr const char* kTooManyClose = "Too many )s";
inline constexpr const char* kMissingClose = "Missing )";
inline constexpr const char* kBadConstant = "Error evaluating constant.";
inline constexpr const char* kTooComplex = "Expression too complex";

inline constexpr double kDomainLimit = 0.000001;
inline constexpr double kIntegerTolerance = 0.00001;

// Removes blanks, fills "()" with 0, lowers the case and makes implied products explicit:
// "2x" -> "2*x", ")(" -> ")*(", "-x" -> "-1*x" (so "-x^2" is -(x^2) while "-2^2" is (-2)^2).
std::string Normalize(std::string_view text);

enum class Function : uint8_t { kNone, kSin, kCos, kTan, kAbs, kInt, kSqrt, kLog, kLn, kExp, kPi, kE };

// The function of that name, or kNone for a name the table does not hold.
Function FindFunction(std::string_view name);

// A value that is not finite (an overflow, an invalid power) is a run-time error of its level:
// the level gives 0 and the whole value is undefined.
inline double Checked(double value, bool& undefined) {
    if (std::isfinite(value)) [[likely]]
        return value;
    undefined = true;
    return 0;
}

// One-sided: 2.999999 is not an integer, 3.000001 is.
inline bool IsInteger(double v) { return v - std::floor(v) < kIntegerTolerance; }
inline bool IsOdd(double v) { return IsInteger(v) && IsInteger((v - 1) / 2); }

// base ^ exponent before the level's check. A negative base with an exponent whose fractional
// part f has 1/f odd is taken as the k-th power of a real odd root, k = round(exponent / f):
// (-8)^(1/3) = -2, (-8)^(4/3) = 16. Any other non-integer exponent of a negative base has no
// real value (not a number, which the check makes undefined).
inline double Power(double base, double exponent) {
    if (base < 0) {
        const double f = std::fabs(exponent - std::floor(exponent));
        if (f > kIntegerTolerance && IsOdd(1 / f)) {
            const double k = std::round(exponent * std::floor(1 / f));
            const double magnitude = std::pow(-base, exponent);
            return std::fmod(k, 2) != 0 ? -magnitude : magnitude;
        }
    }
    return std::pow(base, exponent);
}

// The function applied to its argument's value (which is finite), with its domain limits.
inline double Apply(Function function, double v, bool& undefined) {
    switch (function) {
    case Function::kSin: return std::sin(v);
    case Function::kCos: return std::cos(v);
    case Function::kTan: return std::tan(v);
    case Function::kAbs: return std::fabs(v);
    case Function::kInt: return std::floor(v);
    case Function::kSqrt:
        if (v < kDomainLimit) break;
        return std::sqrt(v);
    case Function::kLog:
        if (v < kDomainLimit) break;
        return std::log(v) / std::log(10.0);
    case Function::kLn:
        if (v < kDomainLimit) break;
        return std::log(v);
    case Function::kExp: return Checked(std::exp(v), undefined);
    case Function::kPi: return 3.14159265;
    case Function::kE: return 2.71828183;
    case Function::kNone: return 0;
    }
    undefined = true;
    return 0;
}

}  // namespace graph::expr
