// Fuzz entry for the graph editor's expression evaluator: any text is submitted and evaluated
// at a few points; nothing may crash or hang, no value that is not finite may come out, and the
// compiled form must give the bits and flags of the re-scanning walk it replaces.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "graph/model/ExprReference.h"
#include "graph/model/cExpression.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    graph::cExpression expression;
    graph::ExprReference reference;
    const bool rejected = expression.Submit(text);
    if (rejected != reference.Submit(text)) {
        std::fprintf(stderr, "compiled and walked texts disagree on the syntax\n");
        std::abort();
    }
    const double kPoints[] = {0, 1, -1, 0.5, -2.5, 1e300, -1e-300,
                              std::numeric_limits<double>::quiet_NaN()};
    for (double x : kPoints) {
        const double v = expression.EvaluateX(x);
        // An empty text is never taken, so only its value is checked.
        const bool flagsWrong = !text.empty() && (rejected != expression.IsSyntaxError ||
                                                  (rejected && !expression.IsUndefined));
        if (!std::isfinite(v) || flagsWrong) {
            std::fprintf(stderr, "evaluation broke its contract\n");
            std::abort();
        }
        const double w = reference.EvaluateX(x);
        if (std::bit_cast<uint64_t>(v) != std::bit_cast<uint64_t>(w) ||
            expression.IsUndefined != reference.IsUndefined ||
            expression.IsSyntaxError != reference.IsSyntaxError ||
            expression.ErrorDescr != reference.ErrorDescr) {
            std::fprintf(stderr, "compiled and walked values disagree at %g: %.17g %.17g\n", x, v, w);
            std::abort();
        }
    }
    return 0;
}
