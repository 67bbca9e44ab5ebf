// Field encodings shared by the shape records: pixel lengths as HIMETRIC (pixels x Scale),
// flags as 255/0, references to other shapes by name ("!" for none), reserved zero blocks.
// The readers raise storage::BinaryFileError on a field they cannot take, so a shape's Load
// reads its whole record inside one try and refuses it as a unit.
#pragma once

#include "cBinaryFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace figure {

class FigureShape;

namespace record {

// The name written for "no shape".
inline constexpr std::string_view kNoShape = "!";

// 4 bytes of pixels x Scale; a product beyond the 32-bit range is stored at the range's end.
void PutPixels(storage::cBinaryFile& BinFile, int32_t Pixels);
// Divides by Scale and rounds half to even. Raises when Scale is not positive (the lengths
// cannot be read then).
int32_t GetPixels(storage::cBinaryFile& BinFile);

void PutFlag(storage::cBinaryFile& BinFile, bool Flag);
bool GetFlag(storage::cBinaryFile& BinFile);

// A float field; a value the fixed-point field cannot hold is stored as the nearest it can
// (0 for a value that is not a number).
void PutSingle(storage::cBinaryFile& BinFile, float Value);

void PutName(storage::cBinaryFile& BinFile, std::string_view Name);
std::string GetName(storage::cBinaryFile& BinFile);

// The shape's ObjName, or "!" when there is none.
void PutReference(storage::cBinaryFile& BinFile, const std::shared_ptr<FigureShape>& Shape);
// Reads a name and resolves it through the page; null when it names no shape.
std::shared_ptr<FigureShape> GetReference(storage::cBinaryFile& BinFile);

}  // namespace record
}  // namespace figure
