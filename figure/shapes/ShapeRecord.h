// Field encodings shared by the shape records: pixel lengths as HIMETRIC (pixels x Scale),
// flags as 255/0, references to other shapes by name ("!" for none), reserved zero blocks.
// The readers raise storage::BinaryFileError on a field they cannot take, so a shape's Load
// reads its whole record inside one try and refuses it as a unit.
#pragma once

#include "platform/GdiTypes.h"
#include "storage/cBinaryFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace figure {

class FigureShape;
class cPoint;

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
// The value PutSingle writes of Value, as it reads back.
float StoredSingle(double Value);

void PutName(storage::cBinaryFile& BinFile, std::string_view Name);
std::string GetName(storage::cBinaryFile& BinFile);

// The shape's ObjName, or "!" when there is none.
void PutReference(storage::cBinaryFile& BinFile, const std::shared_ptr<FigureShape>& Shape);
// Reads a name and resolves it through the page; null when it names no shape.
std::shared_ptr<FigureShape> GetReference(storage::cBinaryFile& BinFile);

// ---- The fields shape records share ----------------------------------------------------------
//
// Every record opens with ObjName, then, in this one order, the fields its class has of: Left
// and Top (pixels x Scale), LockLevel (1 byte), IsVisible (flag), the pen (style 1 byte, width
// 2 bytes, colour 4 bytes) and the fill (style 1 byte, colour 4 bytes). A record with fields of
// its own between them (the point, the brace) writes the pen and the fill by themselves.

enum SharedField : unsigned {
    kPosition = 1u,
    kLockLevel = 2u,
    kPen = 4u,
    kFill = 8u,
};

// The shared fields as read, applied to the shape only once the whole record has been taken.
struct SharedFields {
    unsigned Read = 0;  // which of the optional groups were read
    std::string ObjName;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t LockLevel = 0;
    bool IsVisible = true;
    int32_t PenStyle = 0;
    int32_t PenWidth = 1;
    plat::ColorRef PenColor = 0;
    int32_t FillStyle = 0;
    plat::ColorRef FillColor = 0;

    // Sets the fields read on the shape (ObjName and IsVisible always, the groups read).
    void ApplyTo(FigureShape& Shape) const;
};

void PutOpening(storage::cBinaryFile& BinFile, const FigureShape& Shape, unsigned Fields);
SharedFields GetOpening(storage::cBinaryFile& BinFile, unsigned Fields);
void PutPen(storage::cBinaryFile& BinFile, const FigureShape& Shape);
void GetPen(storage::cBinaryFile& BinFile, SharedFields& Into);
void PutFill(storage::cBinaryFile& BinFile, const FigureShape& Shape);
void GetFill(storage::cBinaryFile& BinFile, SharedFields& Into);

// ---- Point references ---------------------------------------------------------------------------

// A 2-byte count and that many names, in order (at most 65535 are written).
void PutPointNames(storage::cBinaryFile& BinFile, const std::vector<std::shared_ptr<cPoint>>& Points);
// A point the shape is built on: a name that names no point on the page refuses the record.
std::shared_ptr<cPoint> GetDefiningPoint(storage::cBinaryFile& BinFile, std::string_view What);
// A count and that many defining points; each must name a point, and a point only once.
std::vector<std::shared_ptr<cPoint>> GetDefiningPoints(storage::cBinaryFile& BinFile, std::string_view What);
// A count and that many optional links: names of no point are left out, a repeat counts once.
std::vector<std::shared_ptr<cPoint>> GetOptionalPoints(storage::cBinaryFile& BinFile);

}  // namespace record
}  // namespace figure
