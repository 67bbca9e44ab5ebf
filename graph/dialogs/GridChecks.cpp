/*
 * Converts numbers typed into the grid dialogs into the values the model keeps, and checks that
 * they fit. FieldUnits gives a value's stored integer, which FitsFloatField and StoresNonZero
 * test. ConstantOf reads a constant, StepOf turns a unit text into a step, and UnitSizePixels
 * turns a length into whole pixels that stay in range once scaled.
 */
#include "GridChecks.h"

#include "Runtime.h"
#include "cIncrement.h"
#include "mGlobals.h"

#include <cmath>
#include <limits>

namespace graph {

namespace {

// The field's integer: the single-precision value times 10000, to the nearest.
std::optional<double> FieldUnits(double value) {
    // A small value can round to zero: 0.00004 times 10000 is 0.4, which rounds to 0, so
    // StoresNonZero is false even though the value is not.
    const double scaled = std::nearbyint(static_cast<double>(static_cast<float>(value)) * 10000.0);
    if (!std::isfinite(scaled) || scaled < std::numeric_limits<int32_t>::min() ||
        scaled > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return scaled;
}

}  // namespace

bool FitsFloatField(double value) { return FieldUnits(value).has_value(); }

bool StoresNonZero(double value) {
    const std::optional<double> units = FieldUnits(value);
    return units && *units != 0;
}

double ConstantOf(const std::string& text) {
    const double value = plat::Val(text);
    // Text that reads as 0, which includes text that is not a number, gives 1.
    return value == 0 ? 1 : value;
}

double StepOf(double constantValue, const std::string& unitText) {
    cIncrement probe;
    probe.ConstantValue = constantValue;
    probe.SetValue(unitText);
    return probe.IncrementValue;
}

std::optional<int32_t> UnitSizePixels(double centimetres, double cmPerPixel) {
    const std::optional<int32_t> pixels = plat::RoundHalfEven(centimetres / cmPerPixel);
    if (!pixels || *pixels < 1) return std::nullopt;
    // A scale of zero or below falls back to the default, so the overflow check always has a
    // positive factor.
    const double scale = Scale > 0 ? Scale : kDefaultScale;
    if (*pixels * scale > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return pixels;
}

}  // namespace graph
