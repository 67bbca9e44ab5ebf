/*
 * Defines the model's shared drawing context, scale and space; ApplyHostScale changes Scale only
 * when the host's value is accepted.
 */
#include "graph/model/mGlobals.h"

#include "platform/Runtime.h"

namespace graph {

plat::DeviceContext* DrawDC = nullptr;
int32_t Scale = kDefaultScale;
cSpace GraphSpace;

bool ApplyHostScale(double HiMPerPixel) {
    const std::optional<int32_t> whole = plat::WholeHostScale(HiMPerPixel);
    if (!whole) return false;
    Scale = *whole;
    return true;
}

}  // namespace graph
