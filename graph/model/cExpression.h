// The function text of a curve ("2x^2-3", "sin(2a)") and its evaluator. Submit normalises and
// compiles the text once; sampling then runs the compiled program, which must agree exactly,
// value and flags, with the recursive reading of the text that ExprReference keeps for tests.
#pragma once

#include "graph/model/ExprProgram.h"
#include "graph/model/ExprRules.h"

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
    double EvaluateX(double XVar) {
        IsUndefined = false;
        const double value = program_.Run(XVar, IsUndefined);
        // A syntax error is met on every walk of the text, whatever the variable's value.
        if (program_.HasSyntaxError()) [[unlikely]]
            TakeSyntaxError();
        return value;
    }
    std::string ToString() const { return InputString; }

    // Nesting deeper than this (parentheses, signs or a chain of operators) and normalised
    // texts longer than this are refused as a syntax error, so hostile text can neither
    // exhaust the stack nor make each sample slow.
    static constexpr int kMaxDepth = expr::kMaxDepth;
    static constexpr size_t kMaxLength = expr::kMaxLength;

private:
    void TakeSyntaxError();

    ExprProgram program_;
};

}  // namespace graph
