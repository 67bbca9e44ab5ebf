// Fuzz entry for the figure editor's function texts: any text is submitted and evaluated at a
// few points; it must end, without a crash, with one of the known syntax errors or none, and
// the compiled program must give what reading the text afresh gives, value and flags.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "figure/shapes/cEvaluate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    figure::cEvaluate e, reference;
    const bool rejected = e.Submit(text);
    reference.Submit(text);
    if (rejected != e.IsSyntaxError ||
        (rejected && e.ErrorDescr != "Too many )s" && e.ErrorDescr != "Missing )" &&
         e.ErrorDescr != "Error evaluating constant." && e.ErrorDescr != "Text too long") ||
        (!rejected && !e.ErrorDescr.empty())) {
        std::fprintf(stderr, "inconsistent syntax error state\n");
        std::abort();
    }
    for (double x : {-2.5, 0.0, -0.0, 1.0, 0.37, -8.0, 1e300, 710.0, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        const double a = e.Evaluate(x);
        // A syntax error is met at every x, so it never shows as a merely defined value.
        if (rejected && !e.IsUndefined) {
            std::fprintf(stderr, "a rejected text gave a defined value\n");
            std::abort();
        }
        const double b = reference.EvaluateRescanning(x);
        const bool same = (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
        if (!same || e.IsUndefined != reference.IsUndefined || e.IsSyntaxError != reference.IsSyntaxError ||
            e.ErrorDescr != reference.ErrorDescr) {
            std::fprintf(stderr, "compiled and re-read values differ at %g: %.17g vs %.17g\n", x, a, b);
            std::abort();
        }
    }
    return 0;
}
