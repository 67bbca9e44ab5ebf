/*
 * Builds and edits a curly brace drawn as two cubic Bezier segments. Create or Load store the two
 * ends and call Update, which derives the unit normal, the tip Radius pixels out from the
 * midpoint, and the seven points of curve_ that Redraw passes to PolyBezier. HotOrNot records in
 * mode_ which handle a click hit, and MoveRelative uses that mode to shift one or both ends before
 * rebuilding the curve. Save and Load handle the same fields in the same order, with 20 reserved
 * bytes at the end.
 */
#include "figure/shapes/cBracket.h"

#include "figure/shapes/ShapeMath.h"

#include "platform/DeviceContext.h"
#include "figure/shapes/FigurePage.h"
#include "figure/shapes/FigureWindow.h"
#include "platform/Runtime.h"
#include "figure/shapes/ShapeRecord.h"
#include "figure/shapes/mGlobals.h"
#include "figure/shapes/FigureGraphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace figure {

namespace {

// Stands in for the length of a brace whose ends coincide, so the normal stays defined.
constexpr double kNoLength = 0.01;
// How near a handle a click must be, in pixels.
constexpr double kHandleReach = 8;

// Nearest pixel, halves to even; beyond the coordinate range the range's end.
double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

}  // namespace

void cBracket::Create(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, std::string_view Name) {
    ObjName = std::string(Name);
    x1_ = X1;
    y1_ = Y1;
    x2_ = X2;
    y2_ = Y2;
    Update(this);
}

void cBracket::Update(FigureShape* /*Sender*/) {
    double length = Distance(x1_, y1_, x2_, y2_);
    // With coincident ends both parts of the normal come out 0, so every point of the curve falls
    // on the shared end instead of dividing by zero.
    if (length == 0) length = kNoLength;
    // The chord turned by a quarter turn: a chord running down the screen bulges to the left.
    nx_ = static_cast<float>((double(y1_) - y2_) / length);
    ny_ = static_cast<float>((double(x2_) - x1_) / length);
    const double depth = Radius;
    mid_ = {Pixel((double(x1_) + x2_) / 2), Pixel((double(y1_) + y2_) / 2)};
    tip_ = {Pixel(nx_ * depth + mid_.x), Pixel(ny_ * depth + mid_.y)};
    // Stepping back from the rounded tip lands on the midpoint, up to rounding.
    const plat::Point inner{Pixel(tip_.x - nx_ * depth), Pixel(tip_.y - ny_ * depth)};
    // Points 0 to 3 run from the start to the tip and points 3 to 6 from the tip to the end; each
    // end's control lies depth out along the normal. Example: ends (0,0) and (0,100), Radius 20:
    // normal (-1,0), mid (0,50), tip (-20,50), inner (0,50), so the curve is (0,0), (-20,0),
    // (0,50), (-20,50), (0,50), (-20,100), (0,100).
    curve_ = {plat::Point{x1_, y1_},
              plat::Point{Pixel(nx_ * depth + x1_), Pixel(ny_ * depth + y1_)},
              inner,
              tip_,
              inner,
              plat::Point{Pixel(nx_ * depth + x2_), Pixel(ny_ * depth + y2_)},
              plat::Point{x2_, y2_}};
}

void cBracket::Redraw() {
    if (DrawingDC == nullptr) return;
    if (!IsSelected && !IsVisible) return;
    const plat::ColorRef colour = IsSelected ? kSelectedColour : PenColor;
    mGraphics::SetStyledPen(*DrawingDC, PenStyle, PenWidth, colour);
    DrawingDC->PolyBezier(curve_);
    if (IsSelected) {
        mGraphics::DrawHandle(*DrawingDC, 2, tip_.x, tip_.y);
        mGraphics::DrawHandle(*DrawingDC, 3, x1_, y1_);
        mGraphics::DrawHandle(*DrawingDC, 3, x2_, y2_);
    }
}

bool cBracket::HotOrNot(int32_t PosX, int32_t PosY) {
    // Tested in this order with a strict distance, so where handles overlap on a short brace the
    // tip wins, then the start. A miss returns false and leaves mode_ as it was.
    if (Distance(PosX, PosY, tip_.x, tip_.y) < kHandleReach) {
        mode_ = 1;
    } else if (Distance(PosX, PosY, x1_, y1_) < kHandleReach) {
        mode_ = 2;
    } else if (Distance(PosX, PosY, x2_, y2_) < kHandleReach) {
        mode_ = 3;
    } else {
        return false;
    }
    return true;
}

void cBracket::MoveRelative(int32_t DiffX, int32_t DiffY) {
    // Mode 1 moves both ends, 2 only the start, 3 only the other end. The sums are widened to 64
    // bits before Clamp32, so a large drag cannot overflow. The curve is rebuilt in every case.
    if (mode_ == 1 || mode_ == 2) {
        x1_ = Clamp32(int64_t{x1_} + DiffX);
        y1_ = Clamp32(int64_t{y1_} + DiffY);
    }
    if (mode_ == 1 || mode_ == 3) {
        x2_ = Clamp32(int64_t{x2_} + DiffX);
        y2_ = Clamp32(int64_t{y2_} + DiffY);
    }
    Update(this);
}

void cBracket::Delete() { page::RemoveScreenObject(ObjName); }

void cBracket::MouseOver() {
    Window().SetStatusText("Select", 1);
    Window().SetStatusText("Curly Brace", 2);
}

void cBracket::Save(storage::cBinaryFile& BinFile) {
    // Written in the order Load reads the fields back.
    record::PutOpening(BinFile, *this, record::kLockLevel);
    BinFile.PutInt(Style, 1);
    // The depth stays in pixels.
    BinFile.PutInt(Radius, 4);
    record::PutPen(BinFile, *this);
    record::PutPixels(BinFile, x1_);
    record::PutPixels(BinFile, y1_);
    record::PutPixels(BinFile, x2_);
    record::PutPixels(BinFile, y2_);
    BinFile.ReserveBytes(20);
}

bool cBracket::Load(storage::cBinaryFile& BinFile) {
    // Every field is read into locals before any is applied to the brace.
    return ReadRecord([&] {
        record::SharedFields shared = record::GetOpening(BinFile, record::kLockLevel);
        const int32_t style = BinFile.GetInt(1);
        const int32_t radius = BinFile.GetInt(4);
        record::GetPen(BinFile, shared);
        const int32_t x1 = record::GetPixels(BinFile);
        const int32_t y1 = record::GetPixels(BinFile);
        const int32_t x2 = record::GetPixels(BinFile);
        const int32_t y2 = record::GetPixels(BinFile);
        BinFile.SkipBytes(20);

        shared.ApplyTo(*this);
        Style = style;
        Radius = radius;
        x1_ = x1;
        y1_ = y1;
        x2_ = x2;
        y2_ = y2;
        IsSelected = false;
        // The curve is not stored, so Update rebuilds it from the loaded ends and depth; selection
        // and drag mode start fresh.
        mode_ = 1;
        Update(this);
    });
}

}  // namespace figure
