/*
 * Checks that grid and domain values survive the single-precision, ten-thousandths fields. It also
 * derives an axis constant, the step of a unit text, and unit sizes in pixels that stay within
 * int32 once multiplied by the scale.
 */
#include "graph/ui/dialogs/GridChecks.h"

#include "platform/Runtime.h"
#include "graph/model/cIncrement.h"
#include "graph/model/mGlobals.h"
#include "graph/model/mNumbers.h"

#include <cmath>
#include <limits>

namespace graph {

bool FitsFloatField(double value) { return CheckFloatField(value).empty(); }

// 0.00004 gives 0.4 ten-thousandths, which rounds to 0 and returns false; 0.0001 gives 1 and
// returns true.
bool StoresNonZero(double value) {
    // The field holds ten-thousandths: a value that rounds to none of them comes back as 0.
    return FitsFloatField(value) && std::nearbyint(static_cast<double>(static_cast<float>(value)) * 10000.0) != 0;
}

double ConstantOf(const std::string& text) {
    const double value = plat::Val(text);
    // Zero, including blank or junk text that reads as 0, becomes 1, so the constant is never
    // zero.
    return value == 0 ? 1 : value;
}

double StepOf(double constantValue, const std::string& unitText) {
    // A scratch increment parses the unit text against the constant and reports the resulting
    // step.
    cIncrement probe;
    probe.ConstantValue = constantValue;
    probe.SetValue(unitText);
    return probe.IncrementValue;
}

std::optional<int32_t> UnitSizePixels(double centimetres, double cmPerPixel) {
    // 1 cm at 0.05 cm per pixel rounds to 20 px. A result that cannot be rounded, or is below 1,
    // gives nullopt.
    const std::optional<int32_t> pixels = plat::RoundHalfEven(centimetres / cmPerPixel);
    if (!pixels || *pixels < 1) return std::nullopt;
    const double scale = Scale > 0 ? Scale : kDefaultScale;
    // The pixel count times the scale, or times the default when the scale is not positive, must
    // fit int32. 20 px at scale 26 gives 520, which fits.
    if (*pixels * scale > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return pixels;
}

}  // namespace graph
