/*
 * Reads and writes the field encodings the shape records share on a cBinaryFile: pixel lengths
 * scaled by Scale, one-byte flags, clamped floats, names, and references resolved by name through
 * the page. PutOpening and GetOpening walk the shared opening in the same fixed order under a
 * SharedField mask, so a record must pass the same mask to both. GetOpening only fills a
 * SharedFields whose Read bits tell ApplyTo which groups to copy, so the shape is changed only
 * once the caller applies it. Readers throw BinaryFileError on a non-positive Scale, an unresolved
 * defining point or a repeated one.
 */
#include "figure/shapes/ShapeRecord.h"

#include "figure/shapes/FigurePage.h"
#include "figure/shapes/FigureShape.h"
#include "platform/Runtime.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/mGlobals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace figure::record {

void PutPixels(storage::cBinaryFile& BinFile, int32_t Pixels) {
    // The product is taken in 64 bits so it cannot overflow before clamping. With a Scale of 1000,
    // 3,000,000 pixels give 3e9, which is stored as 2,147,483,647.
    const int64_t product = int64_t{Pixels} * Scale;
    const int64_t stored = std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    BinFile.PutInt(static_cast<int32_t>(stored), 4);
}

int32_t GetPixels(storage::cBinaryFile& BinFile) {
    const int32_t stored = BinFile.GetInt(4);
    // Throws before dividing, so a zero or negative Scale refuses the record instead of giving an
    // infinite or flipped length.
    if (Scale <= 0) throw storage::BinaryFileError("no scale to read pixel lengths with");
    // The quotient of a 32-bit value by a positive whole number always fits.
    return plat::RoundHalfEven(static_cast<double>(stored) / Scale).value_or(0);
}

void PutFlag(storage::cBinaryFile& BinFile, bool Flag) { BinFile.PutInt(Flag ? 255 : 0, 1); }

// Any non-zero byte reads as true, not only the 255 that PutFlag writes.
bool GetFlag(storage::cBinaryFile& BinFile) { return BinFile.GetInt(1) != 0; }

namespace {
// The field holds whole ten-thousandths in 32 bits.
constexpr float kSingleLimit = 214748.0f;
}  // namespace

void PutSingle(storage::cBinaryFile& BinFile, float Value) {
    // Zeroed first because std::clamp passes NaN through unchanged.
    if (std::isnan(Value)) Value = 0;
    BinFile.PutFloat(std::clamp(Value, -kSingleLimit, kSingleLimit));
}

// Round-trips through a scratch file, so the caller gets exactly the value a save and reload would
// give.
float StoredSingle(double Value) {
    storage::cBinaryFile file;
    PutSingle(file, static_cast<float>(Value));
    file.Reset();
    return file.GetFloat();
}

void PutName(storage::cBinaryFile& BinFile, std::string_view Name) { BinFile.PutString(Name, 1); }

std::string GetName(storage::cBinaryFile& BinFile) { return BinFile.GetString(1); }

void PutReference(storage::cBinaryFile& BinFile, const std::shared_ptr<FigureShape>& Shape) {
    // A null shape is written as kNoShape.
    PutName(BinFile, Shape ? std::string_view(Shape->ObjName) : kNoShape);
}

std::shared_ptr<FigureShape> GetReference(storage::cBinaryFile& BinFile) {
    const std::string name = GetName(BinFile);
    return page::GetGeometricObject(name);
}

void SharedFields::ApplyTo(FigureShape& Shape) const {
    // ObjName and IsVisible are in every opening, so they are always set. The other groups are set
    // only when their Read bit is on.
    Shape.ObjName = ObjName;
    Shape.IsVisible = IsVisible;
    if (Read & kPosition) {
        Shape.Left = Left;
        Shape.Top = Top;
    }
    if (Read & kLockLevel) Shape.LockLevel = LockLevel;
    if (Read & kPen) {
        Shape.PenStyle = PenStyle;
        Shape.PenWidth = PenWidth;
        Shape.PenColor = PenColor;
    }
    if (Read & kFill) {
        Shape.FillStyle = FillStyle;
        Shape.FillColor = FillColor;
    }
}

// The order must match GetOpening field for field, with IsVisible after LockLevel, or every later
// field is read out of place.
void PutOpening(storage::cBinaryFile& BinFile, const FigureShape& Shape, unsigned Fields) {
    PutName(BinFile, Shape.ObjName);
    if (Fields & kPosition) {
        PutPixels(BinFile, Shape.Left);
        PutPixels(BinFile, Shape.Top);
    }
    if (Fields & kLockLevel) BinFile.PutInt(Shape.LockLevel, 1);
    PutFlag(BinFile, Shape.IsVisible);
    if (Fields & kPen) PutPen(BinFile, Shape);
    if (Fields & kFill) PutFill(BinFile, Shape);
}

SharedFields GetOpening(storage::cBinaryFile& BinFile, unsigned Fields) {
    SharedFields f;
    f.ObjName = GetName(BinFile);
    if (Fields & kPosition) {
        f.Left = GetPixels(BinFile);
        f.Top = GetPixels(BinFile);
        f.Read |= kPosition;
    }
    if (Fields & kLockLevel) {
        f.LockLevel = BinFile.GetInt(1);
        f.Read |= kLockLevel;
    }
    f.IsVisible = GetFlag(BinFile);
    if (Fields & kPen) GetPen(BinFile, f);
    if (Fields & kFill) GetFill(BinFile, f);
    return f;
}

void PutPen(storage::cBinaryFile& BinFile, const FigureShape& Shape) {
    BinFile.PutInt(Shape.PenStyle, 1);
    BinFile.PutInt(Shape.PenWidth, 2);
    BinFile.PutInt(static_cast<int32_t>(Shape.PenColor), 4);
}

void GetPen(storage::cBinaryFile& BinFile, SharedFields& Into) {
    Into.PenStyle = BinFile.GetInt(1);
    Into.PenWidth = BinFile.GetInt(2);
    Into.PenColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    Into.Read |= kPen;
}

void PutFill(storage::cBinaryFile& BinFile, const FigureShape& Shape) {
    BinFile.PutInt(Shape.FillStyle, 1);
    BinFile.PutInt(static_cast<int32_t>(Shape.FillColor), 4);
}

void GetFill(storage::cBinaryFile& BinFile, SharedFields& Into) {
    Into.FillStyle = BinFile.GetInt(1);
    Into.FillColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    Into.Read |= kFill;
}

void PutPointNames(storage::cBinaryFile& BinFile, const std::vector<std::shared_ptr<cPoint>>& Points) {
    // The count field holds 2 bytes, so points past the 65535th are not written.
    const size_t count = std::min<size_t>(Points.size(), 0xFFFF);
    BinFile.PutInt(static_cast<int32_t>(count), 2);
    for (size_t i = 0; i < count; ++i) PutName(BinFile, Points[i]->ObjName);
}

std::shared_ptr<cPoint> GetDefiningPoint(storage::cBinaryFile& BinFile, std::string_view What) {
    const std::string name = GetName(BinFile);
    const std::shared_ptr<FigureShape> shape = page::GetGeometricObject(name);
    if (!shape) throw storage::BinaryFileError(std::string(What) + " \"" + name + "\" names no shape");
    auto point = std::dynamic_pointer_cast<cPoint>(shape);
    if (!point) throw storage::BinaryFileError(std::string(What) + " \"" + name + "\" is not a point");
    return point;
}

std::vector<std::shared_ptr<cPoint>> GetDefiningPoints(storage::cBinaryFile& BinFile, std::string_view What) {
    const int32_t count = BinFile.GetInt(2);
    std::vector<std::shared_ptr<cPoint>> points;
    std::unordered_set<const cPoint*> seen;
    for (int32_t i = 0; i < count; ++i) {
        std::shared_ptr<cPoint> p = GetDefiningPoint(BinFile, What);
        // Compared by pointer, so two names that resolve to the same point are refused.
        if (!seen.insert(p.get()).second)
            throw storage::BinaryFileError(std::string(What) + " \"" + p->ObjName + "\" named twice");
        points.push_back(std::move(p));
    }
    return points;
}

std::vector<std::shared_ptr<cPoint>> GetOptionalPoints(storage::cBinaryFile& BinFile) {
    const int32_t count = BinFile.GetInt(2);
    std::vector<std::shared_ptr<cPoint>> points;
    std::unordered_set<const cPoint*> seen;
    for (int32_t i = 0; i < count; ++i) {
        // Every name is read even when it is skipped, so the stream stays in step. A name that is
        // not a point, or a repeat, is dropped instead of refusing the record.
        auto p = std::dynamic_pointer_cast<cPoint>(GetReference(BinFile));
        if (p && seen.insert(p.get()).second) points.push_back(std::move(p));
    }
    return points;
}

}  // namespace figure::record
