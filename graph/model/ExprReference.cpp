/*
 * Evaluates a normalised expression by walking its text afresh on each call, with no compiled
 * state kept between samples. Submit stores and normalises the text, then evaluates it once at 0
 * so the syntax error flag and text are known at once. EvaluateX resets the per-sample flags,
 * refuses an overlong text, and hands the whole text to Evaluate. Evaluate splits at one top-level
 * operator and recurses on both sides, or peels parentheses, a sign or a function call, and ends
 * at the variable or a number. The flags IsUndefined, IsSyntaxError, ErrorDescr and tooDeep_ are
 * shared by every level of one walk.
 */
#include "graph/model/ExprReference.h"

#include "graph/model/ExprRules.h"
#include "platform/Runtime.h"

namespace graph {

// An empty text leaves the previous expression and flags as they were and reports no error.
bool ExprReference::Submit(std::string_view Expr) {
    if (Expr.empty()) return false;
    IsSyntaxError = false;
    ErrorDescr.clear();
    InputString = std::string(Expr);
    normalized_ = expr::Normalize(Expr);
    // Syntax errors come from the walk and do not depend on the variable, so one walk at 0 sets
    // IsSyntaxError for every later sample.
    EvaluateX(0);
    return IsSyntaxError;
}

double ExprReference::EvaluateX(double XVar) {
    xVar_ = XVar;
    IsUndefined = false;
    // The nesting flag covers one walk only, so each sample starts without it.
    tooDeep_ = false;
    if (normalized_.size() > expr::kMaxLength) return SyntaxError(expr::kTooComplex);
    return Evaluate(normalized_, 0);
}

double ExprReference::SyntaxError(const char* text) {
    ErrorDescr = text;
    IsSyntaxError = true;
    IsUndefined = true;
    return 0;
}

double ExprReference::Undefined() {
    IsUndefined = true;
    return 0;
}

double ExprReference::Checked(double value) { return expr::Checked(value, IsUndefined); }

double ExprReference::Evaluate(std::string_view S, int depth) {
    // Once the nesting limit has been met, every remaining level returns 0 without walking, so a
    // deep text costs one pass down and the error text stays kTooComplex.
    if (tooDeep_) return 0;
    if (depth > expr::kMaxDepth) {
        tooDeep_ = true;
        return SyntaxError(expr::kTooComplex);
    }

    int parens = 0;
    bool afterOperator = true;
    // The levels are 9 for "^", 8 for "*" and "/", 4 for binary "+" and "-"; starting at 11 lets
    // the first operator found take the split. A later operator of the same or a lower level moves
    // the split right, so "2^3^2" splits at the second "^" and gives (2^3)^2 = 64.
    int lowest = 11;
    size_t split = std::string_view::npos;
    for (size_t i = 0; i < S.size(); ++i) {
        const char c = S[i];
        if (c == '(') {
            ++parens;
            afterOperator = true;
        } else if (c == ')') {
            --parens;
            afterOperator = false;
            // A ")" with no open "(" before it is refused at once, before the rest of the text is
            // scanned.
            if (parens < 0) return SyntaxError(expr::kTooManyClose);
        } else if (parens == 0 && (c == '^' || c == '*' || c == '/' || c == '+' || c == '-')) {
            // The rightmost operator of the lowest level splits, so every operator groups to
            // the left; a sign at the start, after an operator or after "(" is unary.
            if (c == '^') {
                if (lowest > 8) {
                    lowest = 9;
                    split = i;
                }
            } else if (c == '*' || c == '/') {
                if (lowest > 7) {
                    lowest = 8;
                    split = i;
                }
            } else if (!afterOperator) {
                lowest = 4;
                split = i;
            }
            afterOperator = true;
        } else {
            afterOperator = false;
        }
    }
    if (parens > 0) return SyntaxError(expr::kMissingClose);

    if (split != std::string_view::npos) {
        const std::string_view L = S.substr(0, split);
        const std::string_view R = S.substr(split + 1);
        switch (S[split]) {
        case '^': {
            const double base = Evaluate(L, depth + 1);
            const double exponent = Evaluate(R, depth + 1);
            return Checked(expr::Power(base, exponent));
        }
        // The right side is walked before the left here and below, but the power walks its left
        // side first; the order decides which syntax error's text is kept last and where the
        // nesting limit stops the walk.
        case '*': {
            const double r = Evaluate(R, depth + 1);
            return Checked(r * Evaluate(L, depth + 1));
        }
        case '/': {
            const double r = Evaluate(R, depth + 1);
            const double l = Evaluate(L, depth + 1);
            // Both sides are walked before the zero test, so a syntax error in the left side is
            // still reported when the divisor is 0.
            if (r == 0) return Undefined();
            return Checked(l / r);
        }
        case '+': {
            const double r = Evaluate(R, depth + 1);
            return Checked(r + Evaluate(L, depth + 1));
        }
        default: {
            const double r = Evaluate(R, depth + 1);
            return Checked(Evaluate(L, depth + 1) - r);
        }
        }
    }

    // Reached only with no operator at the top level; a text with "(" first and ")" last is
    // evaluated as its inside.
    if (S.size() >= 2 && S.front() == '(' && S.back() == ')')
        return Evaluate(S.substr(1, S.size() - 2), depth + 1);
    if (!S.empty() && S.front() == '-') return -Evaluate(S.substr(1), depth + 1);
    if (!S.empty() && S.front() == '+') return Evaluate(S.substr(1), depth + 1);

    const size_t open = S.find('(');
    // A name followed by a parenthesised argument: for "sin(x)" open is 3 and the argument is the
    // 1 character "x". The argument is walked before the name is looked up, so its errors are
    // reported even for an unknown name, which then falls through to kBadConstant.
    if (S.size() > 3 && S.back() == ')' && open != std::string_view::npos) {
        const double v = Evaluate(S.substr(open + 1, S.size() - open - 2), depth + 1);
        const expr::Function function = expr::FindFunction(S.substr(0, open));
        if (function != expr::Function::kNone) return expr::Apply(function, v, IsUndefined);
    }

    // The three letters all stand for the one variable.
    if (S == "x" || S == "y" || S == "a") return Checked(xVar_);
    if (plat::IsNumeric(S)) return Checked(plat::Val(S));
    return SyntaxError(expr::kBadConstant);
}

}  // namespace graph
