#include "ShapeRecord.h"

#include "FigurePage.h"
#include "FigureShape.h"
#include "Runtime.h"
#include "mGlobals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace figure::record {

void PutPixels(storage::cBinaryFile& BinFile, int32_t Pixels) {
    const int64_t product = int64_t{Pixels} * Scale;
    const int64_t stored = std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    BinFile.PutInt(static_cast<int32_t>(stored), 4);
}

int32_t GetPixels(storage::cBinaryFile& BinFile) {
    const int32_t stored = BinFile.GetInt(4);
    if (Scale <= 0) throw storage::BinaryFileError("no scale to read pixel lengths with");
    // The quotient of a 32-bit value by a positive whole number always fits.
    return plat::RoundHalfEven(static_cast<double>(stored) / Scale).value_or(0);
}

void PutFlag(storage::cBinaryFile& BinFile, bool Flag) { BinFile.PutInt(Flag ? 255 : 0, 1); }

bool GetFlag(storage::cBinaryFile& BinFile) { return BinFile.GetInt(1) != 0; }

void PutSingle(storage::cBinaryFile& BinFile, float Value) {
    // The field holds whole ten-thousandths in 32 bits.
    constexpr float kLimit = 214748.0f;
    if (std::isnan(Value)) Value = 0;
    BinFile.PutFloat(std::clamp(Value, -kLimit, kLimit));
}

void PutName(storage::cBinaryFile& BinFile, std::string_view Name) { BinFile.PutString(Name, 1); }

std::string GetName(storage::cBinaryFile& BinFile) { return BinFile.GetString(1); }

void PutReference(storage::cBinaryFile& BinFile, const std::shared_ptr<FigureShape>& Shape) {
    PutName(BinFile, Shape ? std::string_view(Shape->ObjName) : kNoShape);
}

std::shared_ptr<FigureShape> GetReference(storage::cBinaryFile& BinFile) {
    const std::string name = GetName(BinFile);
    return page::GetGeometricObject(name);
}

}  // namespace figure::record
