// Fuzz entry for the graph editor's expression evaluator: any text is submitted and evaluated
// at a few points; nothing may crash or hang, and no value that is not finite may come out.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "cExpression.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    graph::cExpression expression;
    const bool rejected = expression.Submit(text);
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
    }
    return 0;
}
