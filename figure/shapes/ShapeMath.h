// Small numeric helpers the figure shapes share: pixel rounding that never overflows, the
// direction of a vector, and the colour of a selected shape.
#pragma once

#include "figure/shapes/FigureShape.h"
#include "platform/GdiTypes.h"
#include "platform/Runtime.h"
#include "figure/shapes/cPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace figure {

inline constexpr double kPi = 3.141592654;
inline constexpr double kHalfPi = 1.570796327;
inline constexpr plat::ColorRef kSelectedColour = 255;

// Nearest whole pixel, halves to even; NaN gives 0 and values beyond 32 bits stop at the limits.
inline int32_t Pixel(double v) {
    if (std::isnan(v)) return 0;
    v = std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    return plat::RoundHalfEven(v).value_or(v < 0 ? std::numeric_limits<int32_t>::min()
                                                 : std::numeric_limits<int32_t>::max());
}

inline int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Direction of (dx, dy) with y pointing up, in (-pi/2, 3pi/2].
inline double VectorAngle(double dx, double dy) {
    if (std::abs(dx) < 0.01) return dy >= 0 ? kHalfPi : -kHalfPi;
    double a = std::atan(dy / dx);
    if (dx < 0) a += kPi;
    return a;
}

inline std::shared_ptr<cPoint> AsPoint(const std::shared_ptr<FigureShape>& shape) {
    return std::dynamic_pointer_cast<cPoint>(shape);
}

}  // namespace figure
