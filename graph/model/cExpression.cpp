/*
 * Compiles new function text and records the syntax errors the compiled program reports.
 */
#include "graph/model/cExpression.h"

namespace graph {

bool cExpression::Submit(std::string_view Expr) {
    if (Expr.empty()) return false;
    IsSyntaxError = false;
    ErrorDescr.clear();
    InputString = std::string(Expr);
    program_.Compile(expr::Normalize(Expr));
    // A trial run at 0 sets IsSyntaxError through EvaluateX when the text cannot be parsed.
    EvaluateX(0);
    return IsSyntaxError;
}

void cExpression::TakeSyntaxError() {
    IsSyntaxError = true;
    if (ErrorDescr != program_.ErrorText()) ErrorDescr = program_.ErrorText();
}

}  // namespace graph
