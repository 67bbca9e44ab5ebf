#include "cExpression.h"

#include "Runtime.h"

#include <cmath>

namespace graph {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

constexpr double kDomainLimit = 0.000001;
constexpr double kIntegerTolerance = 0.00001;
constexpr const char* kTooComplex = "Expression too complex";

}  // namespace

bool cExpression::Submit(std::string_view Expr) {
    if (Expr.empty()) return false;
    IsSyntaxError = false;
    ErrorDescr.clear();
    InputString = std::string(Expr);
    normalized_ = Normalize(Expr);
    EvaluateX(0);
    return IsSyntaxError;
}

double cExpression::EvaluateX(double XVar) {
    xVar_ = XVar;
    IsUndefined = false;
    tooDeep_ = false;
    if (normalized_.size() > kMaxLength) return SyntaxError(kTooComplex);
    return Evaluate(normalized_, 0);
}

std::string cExpression::Normalize(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ') s += c;

    std::string filled;
    filled.reserve(s.size() + s.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(' && i + 1 < s.size() && s[i + 1] == ')') {
            filled += "(0)";
            ++i;
        } else {
            filled += s[i];
        }
    }
    for (char& c : filled)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');

    // Implied products ("2x", "3(x+1)", ")(") and a sign before a name or a bracket made a
    // factor of -1, so "-x^2" is -(x^2) while "-2^2" stays (-2)^2.
    std::string out;
    out.reserve(filled.size() * 3);
    char previous = 0;
    for (char c : filled) {
        if (c == '(' || IsLower(c)) {
            if (IsDigit(previous) || previous == ')') out += '*';
            if (previous == '-') out += "1*";
        }
        out += c;
        previous = c;
    }
    return out;
}

double cExpression::SyntaxError(const char* text) {
    ErrorDescr = text;
    IsSyntaxError = true;
    IsUndefined = true;
    return 0;
}

double cExpression::Undefined() {
    IsUndefined = true;
    return 0;
}

// A result that is not finite (overflow, a zero divisor, an invalid power) is a run-time
// error of that level: the level gives 0 and the whole value is undefined.
double cExpression::Checked(double value) { return std::isfinite(value) ? value : Undefined(); }

double cExpression::Evaluate(std::string_view S, int depth) {
    if (tooDeep_) return 0;
    if (depth > kMaxDepth) {
        tooDeep_ = true;
        return SyntaxError(kTooComplex);
    }

    int parens = 0;
    bool afterOperator = true;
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
            if (parens < 0) return SyntaxError("Too many )s");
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
    if (parens > 0) return SyntaxError("Missing )");

    if (split != std::string_view::npos) {
        const std::string_view L = S.substr(0, split);
        const std::string_view R = S.substr(split + 1);
        switch (S[split]) {
        case '^': {
            const double base = Evaluate(L, depth + 1);
            const double exponent = Evaluate(R, depth + 1);
            return Checked(Power(base, exponent));
        }
        case '*': {
            const double r = Evaluate(R, depth + 1);
            return Checked(r * Evaluate(L, depth + 1));
        }
        case '/': {
            const double r = Evaluate(R, depth + 1);
            const double l = Evaluate(L, depth + 1);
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

    if (S.size() >= 2 && S.front() == '(' && S.back() == ')')
        return Evaluate(S.substr(1, S.size() - 2), depth + 1);
    if (!S.empty() && S.front() == '-') return -Evaluate(S.substr(1), depth + 1);
    if (!S.empty() && S.front() == '+') return Evaluate(S.substr(1), depth + 1);

    const size_t open = S.find('(');
    if (S.size() > 3 && S.back() == ')' && open != std::string_view::npos) {
        const std::string_view name = S.substr(0, open);
        const double v = Evaluate(S.substr(open + 1, S.size() - open - 2), depth + 1);
        if (name == "sin") return Checked(std::sin(v));
        if (name == "cos") return Checked(std::cos(v));
        if (name == "tan") return Checked(std::tan(v));
        if (name == "abs") return std::fabs(v);
        if (name == "int") return std::floor(v);
        if (name == "sqr" || name == "sqrt") return v < kDomainLimit ? Undefined() : std::sqrt(v);
        if (name == "log") return v < kDomainLimit ? Undefined() : std::log(v) / std::log(10.0);
        if (name == "ln") return v < kDomainLimit ? Undefined() : std::log(v);
        if (name == "exp") return Checked(std::exp(v));
        if (name == "pi") return 3.14159265;
        if (name == "e") return 2.71828183;
    }

    if (S == "x" || S == "y" || S == "a") return Checked(xVar_);
    if (plat::IsNumeric(S)) return Checked(plat::Val(S));
    return SyntaxError("Error evaluating constant.");
}

double cExpression::Power(double base, double exponent) {
    double sign = 1;
    if (base < 0) {
        const double f = std::fabs(exponent - std::floor(exponent));
        // A root of odd degree of a negative number is real: (-8)^(1/3) = -2.
        if (f > kIntegerTolerance && IsOdd(1 / f)) {
            base = -base;
            sign = -1;
        }
    }
    return sign * std::pow(base, exponent);
}

bool cExpression::IsOdd(double v) { return IsInteger(v) && IsInteger((v - 1) / 2); }

bool cExpression::IsInteger(double v) { return v - std::floor(v) < kIntegerTolerance; }

}  // namespace graph
