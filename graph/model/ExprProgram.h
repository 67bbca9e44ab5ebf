// The compiled form of one normalised expression text. The text is walked once, exactly as the
// re-scanning evaluator walks it for every sample (the same split points, the same order of
// operands, the same nesting limit and the same syntax errors), and each operator it meets
// becomes one instruction over a small frame of values. Parts that do not depend on the
// variable are computed while compiling. Running the instructions gives the value and the
// undefined flag that the walk gives, bit for bit: every rule of the language (the run-time
// check of each level, division by 0, the power of a negative base, the domain limits) is the
// shared one of ExprRules.
#pragma once

#include "graph/model/ExprRules.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

class ExprProgram {
public:
    ExprProgram();

    // Compiles a normalised text; whatever it held before is replaced.
    void Compile(std::string_view normalized);

    // The value at x; sets undefined when the value there is undefined (also for a text with a
    // syntax error, whose value is what its well-formed parts give with 0 for the rest).
    double Run(double x, bool& undefined) const;

    // The syntax errors met in the text, the same on every run: whether there was one, and the
    // text of the last one.
    bool HasSyntaxError() const { return syntaxError_; }
    const std::string& ErrorText() const { return errorText_; }

    // The number of instructions (for tests and measurements).
    size_t Size() const { return code_.size(); }

private:
    enum class Op : uint8_t {
        kAdd,
        kSub,
        kMul,
        kDiv,
        kPow,
        kSquare,  // a power of the known exponent 2
        kNeg,
        kSin,
        kCos,
        kTan,
        kAbs,
        kInt,
        kSqrt,
        kLog,
        kLn,
        kExp,
    };
    // Where an instruction finds its operands: both in the frame, or one of them in the result
    // of the instruction just before it, which stays in a register.
    enum Form : uint8_t { kFromFrame = 0, kLeftFromLast = 1, kRightFromLast = 2, kForms = 3 };

    struct Instruction {
        // The operation and the form of its operands, as one number to switch on.
        uint8_t code;
        // Frame slots: the result and the operands. For a binary operator a is the left
        // operand and b the right one; the other operations have only a.
        uint32_t result;
        uint32_t a;
        uint32_t b;
    };

    // A compiled operand: a frame slot, or a value known while compiling.
    struct Operand {
        bool known;
        double value;
        uint32_t slot;
    };

    Operand Build(std::string_view S, int depth);
    Operand BuildTerm(std::string_view S);
    Operand SyntaxError(const char* text);
    Operand Known(double value) { return {true, value, 0}; }
    uint32_t SlotOf(const Operand& operand);
    Operand Emit(Op op, const Operand& a, const Operand* b = nullptr);
    Operand Binary(char op, const Operand& l, const Operand& r);
    Operand Unary(expr::Function function, const Operand& v);

    std::vector<Instruction> code_;
    // The slot of the last instruction's result, while compiling.
    uint32_t lastResult_ = 0;
    // Slot 0 holds the variable, then the known values that instructions read, then results.
    mutable std::vector<double> frame_;
    Operand result_{true, 0, 0};
    bool usesVariable_ = false;
    // Undefined on every run (a part that does not depend on the variable is undefined).
    bool alwaysUndefined_ = false;
    bool syntaxError_ = false;
    std::string errorText_;
    // Compiling only: the nesting limit was met, and what follows is not walked.
    bool tooDeep_ = false;
};

}  // namespace graph
