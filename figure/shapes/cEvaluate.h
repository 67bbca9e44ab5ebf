// Values of a function of x as typed for a function graph ("2x^2-3", "sin(2x)", "sqrt(x+1)").
// The text is normalised once by Submit and re-read for every sample by recursive descent over
// the text itself: no tree is built, nothing is cached between samples.
#pragma once

#include <string>
#include <string_view>

namespace figure {

class cEvaluate {
public:
    // Set by the last Evaluate: a domain limit, a run-time error or a syntax error was met.
    bool IsUndefined = false;
    // The text cannot be parsed; cleared only by Submit.
    bool IsSyntaxError = false;
    // The text of the last syntax error; cleared by Submit.
    std::string ErrorDescr;

    // Takes a new text and judges it by one trial evaluation at x = 0. True when rejected.
    bool Submit(std::string_view Expr);
    // The value at XVar; 0 for an undefined level, with IsUndefined set.
    double Evaluate(double XVar);

private:
    static std::string Normalize(std::string_view expr);
    double EvaluateText(std::string_view s, int depth);
    double Power(double base, double exponent);
    static bool IsOdd(double v);
    static bool IsInteger(double v);
    void SyntaxError(const char* text);

    std::string text_;
    double x_ = 0;
};

}  // namespace figure
