#include "figure/shapes/cEvaluate.h"

#include "platform/Runtime.h"

#include <cctype>
#include <cmath>

namespace figure {

namespace {

// Each level of the descent is one call; nesting deeper than this counts as a run-time error
// of that level (undefined there). Texts within kMaxText never reach it.
constexpr int kMaxDepth = 1000;

constexpr double kDomainLimit = 0.000001;
constexpr double kWholeTolerance = 0.00001;

constexpr const char* kTooManyClosing = "Too many )s";
constexpr const char* kMissingClosing = "Missing )";
constexpr const char* kBadConstant = "Error evaluating constant.";
constexpr const char* kTooLong = "Text too long";

const double kLn10 = std::log(10.0);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsInteger(double v) { return v - std::floor(v) < kWholeTolerance; }
bool IsOdd(double v) { return IsInteger(v) && IsInteger((v - 1) / 2); }

using Fn = cEvaluate::Fn;

bool LookUp(std::string_view name, Fn& fn) {
    struct Entry {
        std::string_view name;
        Fn fn;
    };
    static constexpr Entry kTable[] = {
        {"sin", Fn::Sin}, {"cos", Fn::Cos},   {"tan", Fn::Tan}, {"abs", Fn::Abs}, {"int", Fn::Int},
        {"sqr", Fn::Sqrt}, {"sqrt", Fn::Sqrt}, {"log", Fn::Log}, {"ln", Fn::Ln},  {"exp", Fn::Exp},
    };
    for (const Entry& e : kTable) {
        if (e.name == name) {
            fn = e.fn;
            return true;
        }
    }
    return false;
}

// A result that is not a number, or beyond the double range, from finite operands is a
// run-time error of its level: undefined there, 0 as its value.
inline double Checked(double result, double a, double b, bool& undefined) {
    if (!std::isfinite(result) && std::isfinite(a) && std::isfinite(b)) {
        undefined = true;
        return 0;
    }
    return result;
}

inline double Apply(Fn fn, double v, bool& undefined) {
    double r;
    switch (fn) {
    case Fn::Sin: r = std::sin(v); break;
    case Fn::Cos: r = std::cos(v); break;
    case Fn::Tan: r = std::tan(v); break;
    case Fn::Abs: return std::fabs(v);
    case Fn::Int: return std::floor(v);
    case Fn::Sqrt:
        if (v < kDomainLimit) return undefined = true, 0.0;
        return std::sqrt(v);
    case Fn::Log:
        if (v < kDomainLimit) return undefined = true, 0.0;
        return std::log(v) / kLn10;
    case Fn::Ln:
        if (v < kDomainLimit) return undefined = true, 0.0;
        return std::log(v);
    case Fn::Exp: r = std::exp(v); break;
    default: r = v; break;
    }
    return Checked(r, v, 0, undefined);
}

inline double Power(double base, double exponent, bool& undefined) {
    // The square is the exact product, as the power is where it is exact.
    if (exponent == 2) return Checked(base * base, base, exponent, undefined);
    double sign = 1;
    if (base < 0) {
        // An odd root (1/3, 4/3, 1/5, ...): the real root, signed as (-1)^k for the power
        // k = exponent x q of the root q.
        const double f = std::fabs(exponent - std::floor(exponent));
        if (f > kWholeTolerance) {
            const double q = 1 / f;
            if (IsOdd(q)) {
                base = -base;
                if (std::fmod(std::nearbyint(exponent * q), 2.0) != 0) sign = -1;
            }
        }
    }
    // A negative base with a fractional exponent has no real value; an overflow none either.
    return sign * Checked(std::pow(base, exponent), base, exponent, undefined);
}

}  // namespace

// ---- Normalising and the descent over the text -----------------------------------------------

bool cEvaluate::Submit(std::string_view Expr) {
    IsSyntaxError = false;
    ErrorDescr.clear();
    tooLong_ = Expr.size() > kMaxText;
    text_ = tooLong_ ? std::string() : Normalize(Expr);
    Build(text_);
    Evaluate(0);
    return IsSyntaxError;
}

double cEvaluate::EvaluateRescanning(double XVar) {
    x_ = XVar;
    IsUndefined = false;
    if (tooLong_) {
        SyntaxError(kTooLong);
        return 0;
    }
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

namespace {

// Where the descent splits a text: the rightmost operator of the lowest precedence at depth 0
// (a sign is never a split point). Fails with the syntax error of unbalanced brackets.
struct Split {
    const char* error = nullptr;
    bool found = false;
    size_t at = 0;
};

Split FindSplit(std::string_view s) {
    Split out;
    int parens = 0;
    bool afterOperator = true;
    int lowest = 11;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '(') {
            ++parens;
            afterOperator = true;
        } else if (c == ')') {
            --parens;
            afterOperator = false;
            if (parens < 0) {
                out.error = kTooManyClosing;
                return out;
            }
        } else if (parens == 0 && (c == '^' || c == '*' || c == '/' || c == '+' || c == '-')) {
            // A later operator of the same precedence replaces an earlier one: every operator
            // groups to the left.
            if (c == '^') {
                if (lowest >= 9) lowest = 9, out.at = i;
            } else if (c == '*' || c == '/') {
                if (lowest >= 8) lowest = 8, out.at = i;
            } else if (lowest >= 4 && !afterOperator) {
                lowest = 4, out.at = i;
            }
            afterOperator = true;
        } else {
            afterOperator = false;
        }
    }
    if (parens != 0) out.error = kMissingClosing;
    out.found = lowest < 11;
    return out;
}

}  // namespace

double cEvaluate::EvaluateText(std::string_view s, int depth) {
    if (depth > kMaxDepth) {
        IsUndefined = true;
        return 0;
    }
    const Split split = FindSplit(s);
    if (split.error) {
        SyntaxError(split.error);
        return 0;
    }
    if (split.found) {
        const std::string_view left = s.substr(0, split.at);
        const std::string_view right = s.substr(split.at + 1);
        switch (s[split.at]) {
        case '^': {
            const double l = EvaluateText(left, depth + 1);
            return Power(l, EvaluateText(right, depth + 1), IsUndefined);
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
            const double v = EvaluateText(s.substr(open + 1, s.size() - open - 2), depth + 1);
            Fn fn;
            if (LookUp(s.substr(0, open), fn)) return Apply(fn, v, IsUndefined);
        }
    }

    if (s == "x") return x_;
    // No text within kMaxText holds a number beyond the double range ("e" is split off).
    if (plat::IsNumeric(s)) return plat::Val(s);
    SyntaxError(kBadConstant);
    return 0;
}

// ---- The compiled program ------------------------------------------------------------------
//
// The text is parsed once, by the descent's own splitting rules, into a tree; parts without x
// are computed there and then; the rest becomes a stack program. Syntax errors, depth limits,
// and parts without x that are undefined do not depend on x, so they become flags of the whole
// program. Sums and products are taken as the descent takes them (r + l equals l + r exactly),
// a difference l - c as l + (-c) (exactly the same number).

enum class cEvaluate::Op : uint8_t {
    PushX,
    PushC,
    Neg,
    Add,
    Sub,
    Mul,
    Div,
    Pow,
    Call,
    AddC,   // top + c
    RSubC,  // c - top
    MulC,   // top * c
    DivC,   // top / c
    RDivC,  // c / top
    PowC,   // top ^ c
    RPowC,  // c ^ top
    Square,
    XAddC,  // x + c
    XMulC,  // x * c
    XSquare,
};

namespace {
enum class Kind : uint8_t { X, Const, Neg, Add, Sub, Mul, Div, Pow, Call };
}

struct cEvaluate::Node {
    Kind kind = Kind::Const;
    Fn fn = Fn::Sin;
    double value = 0;
    bool undefined = false;  // a constant part that is undefined
    int left = -1;
    int right = -1;
};

int cEvaluate::Compile(std::string_view s, int depth, std::vector<Node>& nodes) {
    const auto constant = [&](double v, bool undefined) {
        nodes.push_back(Node{Kind::Const, Fn::Sin, v, undefined, -1, -1});
        return static_cast<int>(nodes.size() - 1);
    };
    const auto syntax = [&](const char* text) {
        compileErrors_.emplace_back(text);
        return constant(0, true);
    };
    const auto node = [&](Kind kind, int left, int right) {
        nodes.push_back(Node{kind, Fn::Sin, 0, false, left, right});
        return static_cast<int>(nodes.size() - 1);
    };
    if (depth > kMaxDepth) return constant(0, true);
    const Split split = FindSplit(s);
    if (split.error) return syntax(split.error);
    if (split.found) {
        const std::string_view left = s.substr(0, split.at);
        const std::string_view right = s.substr(split.at + 1);
        // Operands in the descent's order, so that its last syntax error is the last here.
        if (s[split.at] == '^') {
            const int l = Compile(left, depth + 1, nodes);
            return node(Kind::Pow, l, Compile(right, depth + 1, nodes));
        }
        const int r = Compile(right, depth + 1, nodes);
        const int l = Compile(left, depth + 1, nodes);
        switch (s[split.at]) {
        case '*': return node(Kind::Mul, l, r);
        case '/': return node(Kind::Div, l, r);
        case '+': return node(Kind::Add, l, r);
        default: return node(Kind::Sub, l, r);
        }
    }
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') return Compile(s.substr(1, s.size() - 2), depth + 1, nodes);
    if (!s.empty() && s.front() == '-') return node(Kind::Neg, Compile(s.substr(1), depth + 1, nodes), -1);
    if (!s.empty() && s.front() == '+') return Compile(s.substr(1), depth + 1, nodes);
    if (s.size() > 4 && s.back() == ')') {
        const size_t open = s.find('(');
        if (open != std::string_view::npos) {
            const int arg = Compile(s.substr(open + 1, s.size() - open - 2), depth + 1, nodes);
            Fn fn;
            if (LookUp(s.substr(0, open), fn)) {
                const int at = node(Kind::Call, arg, -1);
                nodes[static_cast<size_t>(at)].fn = fn;
                return at;
            }
        }
    }
    if (s == "x") return node(Kind::X, -1, -1);
    if (plat::IsNumeric(s)) return constant(plat::Val(s), false);
    return syntax(kBadConstant);
}

// Computes the parts without x; an undefined one leaves its 0 and marks the program.
void cEvaluate::Fold(std::vector<Node>& nodes, int at) {
    Node& n = nodes[static_cast<size_t>(at)];
    if (n.kind == Kind::X || n.kind == Kind::Const) return;
    Fold(nodes, n.left);
    if (n.right >= 0) Fold(nodes, n.right);
    const Node& l = nodes[static_cast<size_t>(n.left)];
    const Node* r = n.right >= 0 ? &nodes[static_cast<size_t>(n.right)] : nullptr;
    if (l.kind != Kind::Const || (r && r->kind != Kind::Const)) return;
    bool undefined = l.undefined || (r && r->undefined);
    double v = 0;
    switch (n.kind) {
    case Kind::Neg: v = -l.value; break;
    case Kind::Add: v = r->value + l.value; break;
    case Kind::Sub: v = l.value - r->value; break;
    case Kind::Mul: v = r->value * l.value; break;
    case Kind::Div: v = l.value / r->value; break;
    case Kind::Pow: v = Power(l.value, r->value, undefined); break;
    case Kind::Call: v = Apply(n.fn, l.value, undefined); break;
    default: return;
    }
    n = Node{Kind::Const, Fn::Sin, v, undefined, -1, -1};
}

void cEvaluate::Emit(const std::vector<Node>& nodes, int at, int height) {
    const Node& n = nodes[static_cast<size_t>(at)];
    const auto put = [&](Op op, double value = 0, Fn fn = Fn::Sin) {
        program_.push_back(Instruction{op, fn, value});
    };
    const auto grow = [&](int h) {
        if (static_cast<size_t>(h) > stack_.size()) stack_.resize(static_cast<size_t>(h));
    };
    switch (n.kind) {
    case Kind::X:
        grow(height + 1);
        put(Op::PushX);
        return;
    case Kind::Const:
        if (n.undefined) hasUndefinedPart_ = true;
        grow(height + 1);
        put(Op::PushC, n.value);
        return;
    case Kind::Neg:
        Emit(nodes, n.left, height);
        put(Op::Neg);
        return;
    case Kind::Call:
        Emit(nodes, n.left, height);
        put(Op::Call, 0, n.fn);
        return;
    default: break;
    }
    const Node& l = nodes[static_cast<size_t>(n.left)];
    const Node& r = nodes[static_cast<size_t>(n.right)];
    const bool lc = l.kind == Kind::Const, rc = r.kind == Kind::Const;
    const bool lx = l.kind == Kind::X;
    if (rc || lc) {
        const Node& c = rc ? r : l;
        if (c.undefined) hasUndefinedPart_ = true;
        const int other = rc ? n.left : n.right;
        const bool otherIsX = nodes[static_cast<size_t>(other)].kind == Kind::X;
        switch (n.kind) {
        case Kind::Add:
            if (otherIsX) return grow(height + 1), put(Op::XAddC, c.value);
            Emit(nodes, other, height);
            return put(Op::AddC, c.value);
        case Kind::Mul:
            if (otherIsX) return grow(height + 1), put(Op::XMulC, c.value);
            Emit(nodes, other, height);
            return put(Op::MulC, c.value);
        case Kind::Sub:
            Emit(nodes, other, height);
            // l - c is l + (-c), exactly.
            return rc ? put(Op::AddC, -c.value) : put(Op::RSubC, c.value);
        case Kind::Div:
            Emit(nodes, other, height);
            return rc ? put(Op::DivC, c.value) : put(Op::RDivC, c.value);
        case Kind::Pow:
            if (rc && c.value == 2) {
                if (lx) return grow(height + 1), put(Op::XSquare);
                Emit(nodes, other, height);
                return put(Op::Square);
            }
            Emit(nodes, other, height);
            return rc ? put(Op::PowC, c.value) : put(Op::RPowC, c.value);
        default: break;
        }
    }
    Emit(nodes, n.left, height);
    Emit(nodes, n.right, height + 1);
    switch (n.kind) {
    case Kind::Add: put(Op::Add); break;
    case Kind::Sub: put(Op::Sub); break;
    case Kind::Mul: put(Op::Mul); break;
    case Kind::Div: put(Op::Div); break;
    default: put(Op::Pow); break;
    }
}

void cEvaluate::Build(std::string_view text) {
    program_.clear();
    stack_.assign(1, 0.0);
    compileErrors_.clear();
    hasUndefinedPart_ = false;
    std::vector<Node> nodes;
    int root = 0;
    if (tooLong_) {
        compileErrors_.emplace_back(kTooLong);
        nodes.push_back(Node{Kind::Const, Fn::Sin, 0, true, -1, -1});
    } else {
        nodes.reserve(text.size() + 1);
        root = Compile(text, 0, nodes);
    }
    Fold(nodes, root);
    Emit(nodes, root, 0);
    hasSyntaxError_ = !compileErrors_.empty();
    lastSyntaxError_ = hasSyntaxError_ ? compileErrors_.back() : std::string();
}

double cEvaluate::Evaluate(double XVar) {
    x_ = XVar;
    bool undefined = hasUndefinedPart_;
    double* const base = stack_.data();
    double* top = base - 1;
    for (const Instruction& in : program_) {
        switch (in.op) {
        case Op::PushX: *++top = XVar; break;
        case Op::PushC: *++top = in.value; break;
        case Op::Neg: *top = -*top; break;
        case Op::Add: --top; *top = top[1] + *top; break;
        case Op::Sub: --top; *top = *top - top[1]; break;
        case Op::Mul: --top; *top = top[1] * *top; break;
        case Op::Div: --top; *top = *top / top[1]; break;
        case Op::Pow: --top; *top = Power(*top, top[1], undefined); break;
        case Op::Call: *top = Apply(in.fn, *top, undefined); break;
        case Op::AddC: *top = *top + in.value; break;
        case Op::RSubC: *top = in.value - *top; break;
        case Op::MulC: *top = *top * in.value; break;
        case Op::DivC: *top = *top / in.value; break;
        case Op::RDivC: *top = in.value / *top; break;
        case Op::PowC: *top = Power(*top, in.value, undefined); break;
        case Op::RPowC: *top = Power(in.value, *top, undefined); break;
        case Op::Square: *top = Power(*top, 2, undefined); break;
        case Op::XAddC: *++top = XVar + in.value; break;
        case Op::XMulC: *++top = XVar * in.value; break;
        case Op::XSquare: *++top = Power(XVar, 2, undefined); break;
        }
    }
    IsUndefined = undefined;
    if (hasSyntaxError_) {
        ErrorDescr = lastSyntaxError_;
        IsSyntaxError = true;
        IsUndefined = true;
    }
    return *top;
}

}  // namespace figure
