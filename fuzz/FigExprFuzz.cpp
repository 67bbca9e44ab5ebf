// Fuzz entry for the figure editor's function texts: any text is submitted and evaluated at a
// few points; it must end, without a crash, with one of the known syntax errors or none.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cEvaluate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    figure::cEvaluate e;
    const bool rejected = e.Submit(text);
    if (rejected != e.IsSyntaxError ||
        (rejected && e.ErrorDescr != "Too many )s" && e.ErrorDescr != "Missing )" &&
         e.ErrorDescr != "Error evaluating constant.") ||
        (!rejected && !e.ErrorDescr.empty())) {
        std::fprintf(stderr, "inconsistent syntax error state\n");
        std::abort();
    }
    for (double x : {-2.5, 0.0, 1.0, 1e300}) {
        e.Evaluate(x);
        // A syntax error is met at every x, so it never shows as a merely defined value.
        if (rejected && !e.IsUndefined) {
            std::fprintf(stderr, "a rejected text gave a defined value\n");
            std::abort();
        }
    }
    return 0;
}
