/*
 * Rewrites an expression text into the normal form the evaluators walk, in four passes over copies
 * of the text, and looks up a function by its exact name in a fixed table.
 */
#include "graph/model/ExprRules.h"

namespace graph::expr {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

std::string Normalize(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    // Blanks go first so that "( )" becomes "()" and is filled by the next pass.
    for (char c : text)
        if (c != ' ') s += c;

    std::string filled;
    filled.reserve(s.size() + s.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) {
        // An empty pair gets the argument 0, so "pi()" becomes "pi(0)", a call the evaluators can
        // split.
        if (s[i] == '(' && i + 1 < s.size() && s[i + 1] == ')') {
            filled += "(0)";
            ++i;
        } else {
            filled += s[i];
        }
    }
    for (char& c : filled)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');

    std::string out;
    out.reserve(filled.size() * 3);
    char previous = 0;
    for (char c : filled) {
        // A "*" goes in only before "(" or a letter: "2sin(x)" becomes "2*sin(x)", while "sqrt(x)"
        // stays as it is because a letter comes before its "(".
        if (c == '(' || IsLower(c)) {
            if (IsDigit(previous) || previous == ')') out += '*';
            if (previous == '-') out += "1*";
        }
        out += c;
        previous = c;
    }
    return out;
}

Function FindFunction(std::string_view name) {
    struct Entry {
        std::string_view name;
        Function function;
    };
    static constexpr Entry kTable[] = {
        {"sin", Function::kSin}, {"cos", Function::kCos},   {"tan", Function::kTan},
        {"abs", Function::kAbs}, {"int", Function::kInt},   {"sqr", Function::kSqrt},
        {"sqrt", Function::kSqrt}, {"log", Function::kLog}, {"ln", Function::kLn},
        {"exp", Function::kExp}, {"pi", Function::kPi},     {"e", Function::kE},
    };
    // The search is linear and exact, so "sqr" and "sqrt" both give kSqrt and a name in any other
    // form gives kNone.
    for (const Entry& e : kTable)
        if (e.name == name) return e.function;
    return Function::kNone;
}

}  // namespace graph::expr
