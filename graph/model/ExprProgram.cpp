#include "graph/model/ExprProgram.h"

#include "platform/Runtime.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace graph {

namespace {

#if defined(__x86_64__) && !defined(__AVX__)
const bool kHasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();
#endif

// Code built for SSE runs several times slower while the upper halves of the AVX registers are
// dirty, as Qt's image fills and painting leave them on processors with AVX (measured: code
// calling the maths library 5 to 11 times slower after a QImage fill, the re-scanning walk 2 to
// 4 times). The samples of a curve are taken between paintings, so each run starts by clearing
// that state. This code never keeps values in those halves.
inline void ClearUpperVectorState() {
#if defined(__x86_64__) && !defined(__AVX__)
    if (kHasAvx) asm volatile("vzeroupper");
#endif
}

// Power(base, two) for two == 2 without the cost of pow where its result is certain. pow is
// not correctly rounded: about one square in a thousand comes out one unit in the last place
// away from base * base, where the exact square lies next to the halfway point between two
// doubles (pow's error stays below 0.52 units for these arguments; the largest distance from
// the halfway point seen among 4 x 10^8 squares, 340,000 of which pow rounded the other way,
// was 0.0083 units).
// So base * base is taken only where the exact square lies more than a 32nd of a unit from
// that halfway point, and pow decides the rest (one in sixteen), powers of two and values
// beyond 2^-64..2^64. The bits rounded off are the low bits of the square of the 53-bit
// significand: 52 of them below 2^105, 53 above.
[[gnu::noinline]] double PowerOfTwoExponent(double base, double two) { return expr::Power(base, two); }

[[gnu::always_inline]] inline double SquareAsPower(double base, double two) {
    const uint64_t bits = std::bit_cast<uint64_t>(base);
    const uint64_t exponent = (bits >> 52) & 0x7FF;
    const uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
    if (exponent - (1023 - 64) < 128 && fraction != 0) {
        const double p = base * base;
        const uint64_t significand = fraction | (1ull << 52);
        constexpr uint64_t kRootOf2To105 = 6369051672525772;  // the largest m with m * m < 2^105
        // The rounded-off bits at the top of 64, so that the halfway point is 2^63.
        const uint64_t rest = (significand * significand) << (significand > kRootOf2To105 ? 11 : 12);
        if (rest - ((1ull << 63) - (1ull << 59)) > (1ull << 60)) [[likely]]
            return p;
    }
    return PowerOfTwoExponent(base, two);
}

}  // namespace

ExprProgram::ExprProgram() { Compile(""); }

void ExprProgram::Compile(std::string_view normalized) {
    code_.clear();
    lastResult_ = 0;
    frame_.assign(1, 0.0);
    result_ = Known(0);
    usesVariable_ = false;
    alwaysUndefined_ = false;
    syntaxError_ = false;
    errorText_.clear();
    tooDeep_ = false;
    if (normalized.size() > expr::kMaxLength)
        result_ = SyntaxError(expr::kTooComplex);
    else
        result_ = Build(normalized, 0);
}

ExprProgram::Operand ExprProgram::SyntaxError(const char* text) {
    syntaxError_ = true;
    alwaysUndefined_ = true;
    errorText_ = text;
    return Known(0);
}

uint32_t ExprProgram::SlotOf(const Operand& operand) {
    if (!operand.known) return operand.slot;
    frame_.push_back(operand.value);
    return static_cast<uint32_t>(frame_.size() - 1);
}

ExprProgram::Operand ExprProgram::Emit(Op op, const Operand& a, const Operand* b) {
    const uint32_t slotA = SlotOf(a);
    const uint32_t slotB = b ? SlotOf(*b) : 0;
    // Slot 0 is the variable, never a result.
    Form form = kFromFrame;
    if (!code_.empty() && slotA == lastResult_)
        form = kLeftFromLast;
    else if (b && !code_.empty() && slotB == lastResult_)
        form = kRightFromLast;
    frame_.push_back(0);
    lastResult_ = static_cast<uint32_t>(frame_.size() - 1);
    code_.push_back({static_cast<uint8_t>(static_cast<int>(op) * kForms + form), lastResult_, slotA, slotB});
    return {false, 0, lastResult_};
}

// Mirrors the re-scanning walk step for step (see ExprReference::Evaluate): the same order of
// operands matters for which syntax error is the last one and for where the nesting limit cuts
// the walk off; what is built after that point is 0, as the walk returns 0 there.
ExprProgram::Operand ExprProgram::Build(std::string_view S, int depth) {
    if (tooDeep_) return Known(0);
    if (depth > expr::kMaxDepth) {
        tooDeep_ = true;
        return SyntaxError(expr::kTooComplex);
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
            if (parens < 0) return SyntaxError(expr::kTooManyClose);
        } else if (parens == 0 && (c == '^' || c == '*' || c == '/' || c == '+' || c == '-')) {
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
        const char op = S[split];
        if (op == '^') {
            const Operand base = Build(L, depth + 1);
            const Operand exponent = Build(R, depth + 1);
            return Binary(op, base, exponent);
        }
        const Operand r = Build(R, depth + 1);
        const Operand l = Build(L, depth + 1);
        return Binary(op, l, r);
    }

    if (S.size() >= 2 && S.front() == '(' && S.back() == ')') return Build(S.substr(1, S.size() - 2), depth + 1);
    if (!S.empty() && S.front() == '-') {
        const Operand v = Build(S.substr(1), depth + 1);
        if (v.known) return Known(-v.value);
        return Emit(Op::kNeg, v);
    }
    if (!S.empty() && S.front() == '+') return Build(S.substr(1), depth + 1);

    const size_t open = S.find('(');
    if (S.size() > 3 && S.back() == ')' && open != std::string_view::npos) {
        // The argument is walked even when the name turns out to be unknown.
        const Operand v = Build(S.substr(open + 1, S.size() - open - 2), depth + 1);
        const expr::Function function = expr::FindFunction(S.substr(0, open));
        if (function != expr::Function::kNone) return Unary(function, v);
    }
    return BuildTerm(S);
}

ExprProgram::Operand ExprProgram::BuildTerm(std::string_view S) {
    if (S == "x" || S == "y" || S == "a") {
        usesVariable_ = true;
        return {false, 0, 0};
    }
    if (plat::IsNumeric(S)) {
        bool undefined = false;
        const double value = expr::Checked(plat::Val(S), undefined);
        alwaysUndefined_ = alwaysUndefined_ || undefined;
        return Known(value);
    }
    return SyntaxError(expr::kBadConstant);
}

ExprProgram::Operand ExprProgram::Binary(char op, const Operand& l, const Operand& r) {
    if (l.known && r.known) {
        bool undefined = false;
        double value = 0;
        switch (op) {
        case '^': value = expr::Checked(expr::Power(l.value, r.value), undefined); break;
        case '*': value = expr::Checked(r.value * l.value, undefined); break;
        case '/':
            if (r.value == 0)
                undefined = true;
            else
                value = expr::Checked(l.value / r.value, undefined);
            break;
        case '+': value = expr::Checked(r.value + l.value, undefined); break;
        default: value = expr::Checked(l.value - r.value, undefined); break;
        }
        alwaysUndefined_ = alwaysUndefined_ || undefined;
        return Known(value);
    }
    switch (op) {
    case '^':
        if (r.known && r.value == 2) return Emit(Op::kSquare, l, &r);
        return Emit(Op::kPow, l, &r);
    case '*': return Emit(Op::kMul, l, &r);
    case '/':
        // A divisor of 0 makes the level undefined whatever the dividend is.
        if (r.known && r.value == 0) {
            alwaysUndefined_ = true;
            return Known(0);
        }
        return Emit(Op::kDiv, l, &r);
    case '+': return Emit(Op::kAdd, l, &r);
    default: return Emit(Op::kSub, l, &r);
    }
}

ExprProgram::Operand ExprProgram::Unary(expr::Function function, const Operand& v) {
    // pi and e ignore their argument, whose instructions still run for its flags.
    if (v.known || function == expr::Function::kPi || function == expr::Function::kE) {
        bool undefined = false;
        const double value = expr::Apply(function, v.value, undefined);
        alwaysUndefined_ = alwaysUndefined_ || undefined;
        return Known(value);
    }
    switch (function) {
    case expr::Function::kSin: return Emit(Op::kSin, v);
    case expr::Function::kCos: return Emit(Op::kCos, v);
    case expr::Function::kTan: return Emit(Op::kTan, v);
    case expr::Function::kAbs: return Emit(Op::kAbs, v);
    case expr::Function::kInt: return Emit(Op::kInt, v);
    case expr::Function::kSqrt: return Emit(Op::kSqrt, v);
    case expr::Function::kLog: return Emit(Op::kLog, v);
    case expr::Function::kLn: return Emit(Op::kLn, v);
    case expr::Function::kExp: return Emit(Op::kExp, v);
    default: return Known(0);
    }
}

namespace {

using expr::Checked;

// The operations as the walk computes them: it evaluates the right operand first and adds and
// multiplies it on the left.
inline double Add(double l, double r, bool& undefined) { return Checked(r + l, undefined); }
inline double Sub(double l, double r, bool& undefined) { return Checked(l - r, undefined); }
inline double Mul(double l, double r, bool& undefined) { return Checked(r * l, undefined); }
inline double Div(double l, double r, bool& undefined) {
    if (r == 0) {
        undefined = true;
        return 0;
    }
    return Checked(l / r, undefined);
}
inline double Pow(double l, double r, bool& undefined) { return Checked(expr::Power(l, r), undefined); }
inline double Square(double l, double r, bool& undefined) { return Checked(SquareAsPower(l, r), undefined); }

}  // namespace

double ExprProgram::Run(double x, bool& undefined) const {
    ClearUpperVectorState();
    double* v = frame_.data();
    bool undef = alwaysUndefined_;
    if (std::isfinite(x)) [[likely]] {
        v[0] = x;
    } else {
        // The variable's own level fails its check wherever the text uses it.
        v[0] = 0;
        undef = undef || usesVariable_;
    }
    // The result of the instruction before, kept in a register: most operands are that.
    double last = 0;
    using expr::Function;
    // Each instruction jumps straight to the next one's code (the compilers' labels as values):
    // one indirect jump per instruction, each predicted on its own, in about two thirds of the
    // time a switch in a loop takes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
// The three operand forms of an operation, in the order of Form.
#define ORV_LABELS3(N) &&N##0, &&N##1, &&N##2
    static const void* const kTargets[] = {
        ORV_LABELS3(Add), ORV_LABELS3(Sub), ORV_LABELS3(Mul), ORV_LABELS3(Div), ORV_LABELS3(Pow), ORV_LABELS3(Square),
        ORV_LABELS3(Neg), ORV_LABELS3(Sin), ORV_LABELS3(Cos), ORV_LABELS3(Tan), ORV_LABELS3(Abs), ORV_LABELS3(Int),
        ORV_LABELS3(Sqrt), ORV_LABELS3(Log), ORV_LABELS3(Ln), ORV_LABELS3(Exp)};
    static_assert(std::size(kTargets) == (static_cast<size_t>(Op::kExp) + 1) * kForms, "one target per code");
    const Instruction* in = code_.data();
    const Instruction* const end = in + code_.size();
    double r;
#define ORV_NEXT                \
    v[in->result] = r;          \
    last = r;                   \
    if (++in == end) goto done; \
    goto* kTargets[in->code];
#define ORV_BINARY(N, FUNCTION)                               \
    N##0 : r = FUNCTION(v[in->a], v[in->b], undef); ORV_NEXT   \
    N##1 : r = FUNCTION(last, v[in->b], undef); ORV_NEXT       \
    N##2 : r = FUNCTION(v[in->a], last, undef); ORV_NEXT
#define ORV_UNARY(N, EXPRESSION)                                     \
    N##0 : { const double a = v[in->a]; r = EXPRESSION; } ORV_NEXT    \
    N##1 : { const double a = last; r = EXPRESSION; } ORV_NEXT        \
    N##2 : __builtin_unreachable();
    if (in == end) goto done;
    goto* kTargets[in->code];
    ORV_BINARY(Add, Add)
    ORV_BINARY(Sub, Sub)
    ORV_BINARY(Mul, Mul)
    ORV_BINARY(Div, Div)
    ORV_BINARY(Pow, Pow)
    ORV_BINARY(Square, Square)
    ORV_UNARY(Neg, -a)
    ORV_UNARY(Sin, expr::Apply(Function::kSin, a, undef))
    ORV_UNARY(Cos, expr::Apply(Function::kCos, a, undef))
    ORV_UNARY(Tan, expr::Apply(Function::kTan, a, undef))
    ORV_UNARY(Abs, expr::Apply(Function::kAbs, a, undef))
    ORV_UNARY(Int, expr::Apply(Function::kInt, a, undef))
    ORV_UNARY(Sqrt, expr::Apply(Function::kSqrt, a, undef))
    ORV_UNARY(Log, expr::Apply(Function::kLog, a, undef))
    ORV_UNARY(Ln, expr::Apply(Function::kLn, a, undef))
    ORV_UNARY(Exp, expr::Apply(Function::kExp, a, undef))
#undef ORV_LABELS3
#undef ORV_NEXT
#undef ORV_BINARY
#undef ORV_UNARY
#pragma GCC diagnostic pop
done:
    undefined = undef;
    return result_.known ? result_.value : v[result_.slot];
}

}  // namespace graph
