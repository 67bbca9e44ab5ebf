#include "mGlobals.h"

namespace graph {

plat::DeviceContext* DrawDC = nullptr;
int32_t Scale = kDefaultScale;
cSpace GraphSpace;

}  // namespace graph
