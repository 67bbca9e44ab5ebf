// The limits the grid dialogs hold typed values to, so that the graph can always be saved and
// drawn: every range end, constant and pixels-per-unit must fit the record's fixed-point
// float field, a unit or unit size of 0 would divide by zero, and a unit size is stored as
// pixels x Scale in 32 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace graph {

// Whether the value is stored in the fixed-point float field without failing.
bool FitsFloatField(double value);
// Whether it is stored there and does not come back as 0 (a constant must not).
bool StoresNonZero(double value);

// The value of a constant box: its leading number, 1 in place of 0.
double ConstantOf(const std::string& text);

// The step of an axis (its constant times the multiple its unit text gives), as the unit text
// would set it.
double StepOf(double constantValue, const std::string& unitText);

// The pixels of a unit size typed in centimetres, rounded with halves to even; empty when the
// text gives no whole number of pixels of 1 or more that the record can hold.
std::optional<int32_t> UnitSizePixels(double centimetres, double cmPerPixel);

}  // namespace graph
