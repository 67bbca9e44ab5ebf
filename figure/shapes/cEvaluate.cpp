#include "cEvaluate.h"

#include "Runtime.h"

#include <cctype>
#include <cmath>

namespace figure {

namespace {

// Each level of the descent is one call; a hostile text ("((((...", "------x", a long chain of
// one operator) could otherwise nest without bound. Deeper nesting counts as a run-time error
// of that level, like any other: the value there is undefined.
constexpr int kMaxDepth = 1000;

constexpr double kDomainLimit = 0.000001;
constexpr double kWholeTolerance = 0.00001;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with an optional point and exponent: a number the numeric test only refuses because
// it does not fit a double ("1" followed by 400 zeros). Converting it overflows.
bool IsOverflowingNumber(std::string_view s) {
    size_t i = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (digits == 0) return false;
    if (i < s.size() && s[i] == 'e') {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

bool cEvaluate::Submit(std::string_view Expr) {
    IsSyntaxError = false;
    ErrorDescr.clear();
    text_ = Normalize(Expr);
    Evaluate(0);
    return IsSyntaxError;
}

double cEvaluate::Evaluate(double XVar) {
    x_ = XVar;
    IsUndefined = false;
    return EvaluateText(text_, 0);
}

std::string cEvaluate::Normalize(std::string_view expr) {
    std::string out;
    out.reserve(expr.size() * 2);
    char previous = 0;
    for (char raw : expr) {
        if (raw == ' ') continue;
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        if ((c >= 'a' && c <= 'z') || c == '(') {
            // Implied products (2x, 3(x+1), (x+1)(x-1)) and a sign before a name or a
            // bracket (-x), which would otherwise bind looser than a power.
            if (IsDigit(previous) || previous == ')') out += '*';
            if (previous == '-') out += "1*";
        }
        out += c;
        previous = c;
    }
    return out;
}

void cEvaluate::SyntaxError(const char* text) {
    ErrorDescr = text;
    IsSyntaxError = true;
    IsUndefined = true;
}

double cEvaluate::EvaluateText(std::string_view s, int depth) {
    if (depth > kMaxDepth) {
        IsUndefined = true;
        return 0;
    }
    int parens = 0;
    bool afterOperator = true;
    int lowest = 11;
    size_t split = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '(') {
            ++parens;
            afterOperator = true;
        } else if (c == ')') {
            --parens;
            afterOperator = false;
            if (parens < 0) {
                SyntaxError("Too many )s");
                return 0;
            }
        } else if (parens == 0 && (c == '^' || c == '*' || c == '/' || c == '+' || c == '-')) {
            // A later operator of the same precedence replaces an earlier one: the split is
            // at the rightmost, so every operator groups to the left. A sign is never a split.
            if (c == '^') {
                if (lowest >= 9) lowest = 9, split = i;
            } else if (c == '*' || c == '/') {
                if (lowest >= 8) lowest = 8, split = i;
            } else if (lowest >= 4 && !afterOperator) {
                lowest = 4, split = i;
            }
            afterOperator = true;
        } else {
            afterOperator = false;
        }
    }
    if (parens != 0) {
        SyntaxError("Missing )");
        return 0;
    }

    if (lowest < 11) {
        const std::string_view left = s.substr(0, split);
        const std::string_view right = s.substr(split + 1);
        switch (s[split]) {
        case '^': {
            const double l = EvaluateText(left, depth + 1);
            return Power(l, EvaluateText(right, depth + 1));
        }
        case '*': {
            const double r = EvaluateText(right, depth + 1);
            return r * EvaluateText(left, depth + 1);
        }
        case '/': {
            const double r = EvaluateText(right, depth + 1);
            return EvaluateText(left, depth + 1) / r;
        }
        case '+': {
            const double r = EvaluateText(right, depth + 1);
            return r + EvaluateText(left, depth + 1);
        }
        default: {
            const double r = EvaluateText(right, depth + 1);
            return EvaluateText(left, depth + 1) - r;
        }
        }
    }

    if (s.size() >= 2 && s.front() == '(' && s.back() == ')')
        return EvaluateText(s.substr(1, s.size() - 2), depth + 1);
    if (!s.empty() && s.front() == '-') return -EvaluateText(s.substr(1), depth + 1);
    if (!s.empty() && s.front() == '+') return EvaluateText(s.substr(1), depth + 1);

    if (s.size() > 4 && s.back() == ')') {
        const size_t open = s.find('(');
        if (open != std::string_view::npos) {
            const std::string_view name = s.substr(0, open);
            const double v = EvaluateText(s.substr(open + 1, s.size() - open - 2), depth + 1);
            const auto limited = [this](double value, auto f) {
                if (value < kDomainLimit) {
                    IsUndefined = true;
                    return 0.0;
                }
                return f(value);
            };
            if (name == "sin") return std::sin(v);
            if (name == "cos") return std::cos(v);
            if (name == "tan") return std::tan(v);
            if (name == "abs") return std::fabs(v);
            if (name == "int") return std::floor(v);
            if (name == "sqr" || name == "sqrt")
                return limited(v, [](double a) { return std::sqrt(a); });
            if (name == "log")
                return limited(v, [](double a) { return std::log(a) / std::log(10.0); });
            if (name == "ln") return limited(v, [](double a) { return std::log(a); });
            if (name == "exp") return std::exp(v);
        }
    }

    if (s == "x") return x_;
    if (plat::IsNumeric(s)) return plat::Val(s);
    if (IsOverflowingNumber(s)) {
        IsUndefined = true;
        return 0;
    }
    SyntaxError("Error evaluating constant.");
    return 0;
}

double cEvaluate::Power(double base, double exponent) {
    double sign = 1;
    if (base < 0) {
        // An odd root of a negative number (1/3, 1/5, ...) is taken as the negative real root.
        const double f = std::fabs(exponent - std::floor(exponent));
        if (f > kWholeTolerance && IsOdd(1 / f)) {
            base = -base;
            sign = -1;
        }
    }
    const double result = std::pow(base, exponent);
    // A negative base with a fractional exponent has no real value.
    if (std::isnan(result) && !std::isnan(base) && !std::isnan(exponent)) {
        IsUndefined = true;
        return 0;
    }
    return sign * result;
}

bool cEvaluate::IsOdd(double v) { return IsInteger(v) && IsInteger((v - 1) / 2); }

bool cEvaluate::IsInteger(double v) { return v - std::floor(v) < kWholeTolerance; }

}  // namespace figure
