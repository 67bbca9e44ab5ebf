// Numbers as the graph's records hold them and as its dialogs show them. Coordinates, ranges and
// constants travel in the buffer's fixed-point float field (four decimals in 32 bits, read back
// in single precision), so a value the model takes must fit that field, and a value read back
// from it is shown by the shortest text that gives the same single-precision value again: an
// untouched dialog then stores exactly what it showed.
#pragma once

#include "storage/cBinaryFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace graph {

// The largest size the fixed-point float field holds (2^31 - 1 ten-thousandths).
inline constexpr double kFloatFieldLimit = 214748.3647;

// Pixel sums are taken in 64 bits and held within 32 bits, so no drawing overflows however
// far off the page a value lies.
inline int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Why the value cannot be stored in a float field, or "" when it can.
std::string CheckFloatField(double value);

// The most sets, curves or points that a record's 2-byte count can hold.
inline constexpr size_t kMaxRecordItems = 0xFFFF;

// Writes a value the user gave (a coordinate, a domain end) into a float field. One the field
// cannot hold raises storage::BinaryFileError naming `what`: stored held at the field's limit
// it would come back as another number without a word.
void PutUserFloat(storage::cBinaryFile& BinFile, double value, const std::string& what);
// Writes a value that the model recomputes before it uses it (a domain end that follows the
// space, the automatic step), held within the field: what is stored there is never read as
// the user's.
void PutWorkingFloat(storage::cBinaryFile& BinFile, double value);
// Writes the 2-byte count of a record's items; more than it can hold raises
// storage::BinaryFileError naming `what` (a part could never be read back).
void PutItemCount(storage::cBinaryFile& BinFile, size_t count, const std::string& what);

// The shortest text that reads back (as a double, then rounded to single precision) to the
// same value: 0.1f gives "0.1", not "0.100000001490116". Plain notation for decimal exponents
// from -5 to 14, otherwise "1E+20" and "1.5E-07"; no "-0"; "NaN", "Inf" and "-Inf".
std::string ShortestFloatText(float value);

// A number that may have come from a float field: the shortest single-precision text when the
// value is exactly a single-precision value, else the usual 15-digit text.
std::string FieldNumberText(double value);

}  // namespace graph
