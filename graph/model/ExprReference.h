// The graph's expression evaluator as first written: the normalised text is walked afresh for
// every sample by recursive descent over the text itself, and nothing is kept between samples.
// The editor evaluates through the compiled form (cExpression, ExprProgram); this one is kept
// as the reference that form must match value for value and flag for flag, in the tests and
// in fuzzing.
#pragma once

#include <string>
#include <string_view>

namespace graph {

class ExprReference {
public:
    std::string InputString;
    bool IsUndefined = false;
    bool IsSyntaxError = false;
    std::string ErrorDescr;

    // As cExpression::Submit and cExpression::EvaluateX.
    bool Submit(std::string_view Expr);
    double EvaluateX(double XVar);

private:
    double Evaluate(std::string_view S, int depth);
    double SyntaxError(const char* text);
    double Undefined();
    double Checked(double value);

    std::string normalized_;
    double xVar_ = 0;
    // Set when the nesting limit was met; the rest of that evaluation is skipped.
    bool tooDeep_ = false;
};

}  // namespace graph
