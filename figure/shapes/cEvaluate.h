// Values of a function of x as typed for a function graph ("2x^2-3", "sin(2x)", "sqrt(x+1)").
// Submit normalises the text and compiles it once into a small program; Evaluate runs that
// program for every sample. The program gives exactly the value and the flags that reading the
// normalised text afresh by recursive descent gives (EvaluateRescanning, kept as the reference
// the compiled form is tested against): the same operations on the same values, every quirk of
// the descent included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace figure {

class cEvaluate {
public:
    // The longest text taken: the graph's record stores its text with a 1-byte length.
    static constexpr size_t kMaxText = 255;

    // Set by the last Evaluate: a domain limit, a run-time error or a syntax error was met.
    bool IsUndefined = false;
    // The text cannot be parsed (or is longer than kMaxText); cleared only by Submit.
    bool IsSyntaxError = false;
    // The text of the last syntax error; cleared by Submit.
    std::string ErrorDescr;

    // Takes a new text and judges it by one trial evaluation at x = 0. True when rejected.
    bool Submit(std::string_view Expr);
    // The value at XVar; 0 for an undefined level, with IsUndefined set.
    double Evaluate(double XVar);
    // The same by reading the normalised text afresh, as the descent does; the reference.
    double EvaluateRescanning(double XVar);

    // Functions of the function table.
    enum class Fn : uint8_t { Sin, Cos, Tan, Abs, Int, Sqrt, Log, Ln, Exp };

private:
    // ---- the descent over the text ----
    static std::string Normalize(std::string_view expr);
    double EvaluateText(std::string_view s, int depth);
    void SyntaxError(const char* text);

    // ---- the compiled program ----
    enum class Op : uint8_t;
    struct Instruction {
        Op op;
        Fn fn;
        double value;
    };
    struct Node;
    int Compile(std::string_view s, int depth, std::vector<Node>& nodes);
    void Fold(std::vector<Node>& nodes, int at);
    void Emit(const std::vector<Node>& nodes, int at, int height);
    void Build(std::string_view text);

    std::string text_;
    double x_ = 0;
    bool tooLong_ = false;

    std::vector<Instruction> program_;
    std::vector<double> stack_;
    // Syntax errors do not depend on x: the compiled text either has one on every evaluation
    // or never, and the descent leaves the same last error text each time.
    bool hasSyntaxError_ = false;
    // A part without x that is undefined (sqrt(-1), 10^400) marks every value undefined.
    bool hasUndefinedPart_ = false;
    std::string lastSyntaxError_;
    std::vector<std::string> compileErrors_;
};

}  // namespace figure
