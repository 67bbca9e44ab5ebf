#include "mGlobals.h"

#include "Runtime.h"

namespace graph {

plat::DeviceContext* DrawDC = nullptr;
int32_t Scale = kDefaultScale;
cSpace GraphSpace;

bool ApplyHostScale(double HiMPerPixel) {
    const std::optional<int32_t> rounded = plat::RoundHalfEven(HiMPerPixel);
    if (!rounded || *rounded < 1 || *rounded > kMaxScale) return false;
    Scale = *rounded;
    return true;
}

}  // namespace graph
