// One function of one variable as the user types it ("2x^2-3", "sin(2a)", "sqrt(x+1)"). The
// text is normalised once and then evaluated afresh for every sample by recursive descent over
// the text itself; nothing is cached between samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace graph {

class cExpression {
public:
    // The text as typed; "" at creation.
    std::string InputString;
    // Set by the last evaluation: the value there is undefined (a domain violation, a division
    // by zero, an overflow or an invalid power) or the text has a syntax error.
    bool IsUndefined = false;
    // The text cannot be parsed; cleared only by Submit.
    bool IsSyntaxError = false;
    // The text of the last syntax error; cleared by Submit.
    std::string ErrorDescr;

    // Takes a new text and tries it at 0. Returns true when the text is rejected. An empty
    // text changes nothing and returns false.
    bool Submit(std::string_view Expr);
    // The value at XVar; when IsUndefined is set afterwards the value is not to be used.
    // The result is always finite.
    double EvaluateX(double XVar);
    std::string ToString() const { return InputString; }

    // Nesting deeper than this (parentheses, signs or a chain of operators) and normalised
    // texts longer than this are refused as a syntax error, so hostile text can neither
    // exhaust the stack nor make each sample slow.
    static constexpr int kMaxDepth = 400;
    static constexpr size_t kMaxLength = 4096;

private:
    static std::string Normalize(std::string_view text);
    double Evaluate(std::string_view S, int depth);
    double Power(double base, double exponent);
    static bool IsOdd(double v);
    static bool IsInteger(double v);
    double SyntaxError(const char* text);
    double Undefined();
    double Checked(double value);

    std::string normalized_;
    double xVar_ = 0;
    // Set when the nesting limit was met; the rest of that evaluation is skipped.
    bool tooDeep_ = false;
};

}  // namespace graph
