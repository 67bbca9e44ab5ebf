/*
 * Keeps a circle bound to a centre point and to the points attached to its ring. Update copies the
 * centre into Left and Top, places the resize handle at the rightmost point, and moves each
 * unselected attached point to its stored direction scaled by Radius; ConstrainPoint projects a
 * position onto the ring and records that direction on the point. HotOrNot picks a drag mode,
 * resize at the handle or move on the ring, which MoveRelative then applies. CheckDrop decides
 * whether a point may be dropped on the ring. Save writes the radius, the centre reference and the
 * attached points' names, and Load reads them back in the same order.
 */
#include "figure/shapes/cCircle.h"

#include "figure/shapes/ShapeMath.h"

#include "platform/DeviceContext.h"
#include "figure/shapes/FigurePage.h"
#include "figure/shapes/FigureWindow.h"
#include "platform/GdiObjects.h"
#include "platform/Runtime.h"
#include "figure/shapes/ShapeRecord.h"
#include "figure/shapes/mGlobals.h"
#include "figure/shapes/FigureGraphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace figure {

namespace {

// Half the side of the resize handle's square, and half the width of the ring's hit band.
constexpr int64_t kHandleReach = 8;
constexpr double kRingReach = 4;

}  // namespace

// Null when the circle is not owned by a shared_ptr.
std::shared_ptr<cCircle> cCircle::Self() { return std::static_pointer_cast<cCircle>(weak_from_this().lock()); }

void cCircle::Create(const std::shared_ptr<cPoint>& CircleCenter, int32_t CircleRadius, std::string_view Name) {
    ObjName = std::string(Name);
    Radius = CircleRadius;
    center_.Bind(*this, CircleCenter);
    Update(this);
}

void cCircle::Update(FigureShape* /*Sender*/) {
    const std::shared_ptr<cPoint> centre = center_.lock();
    if (updating_) {
        // The centre hangs, directly or through other shapes, on something built on this
        // circle: free it from its shape instead of going round again.
        if (centre)
            if (const std::shared_ptr<FigureShape> constraint = centre->ConstraintObject.lock())
                constraint->RemovePoint(centre);
        // Clearing the flag here lets the outer call run on; it clears the flag again when it
        // ends.
        updating_ = false;
        return;
    }
    // Set before any attached point moves, since those moves can lead back into this method.
    updating_ = true;
    if (centre) {
        Left = centre->Left;
        Top = centre->Top;
    }
    // Widened to 64 bits and clamped, so a huge radius cannot overflow the handle's position.
    handleX_ = Clamp32(int64_t{Left} + Radius);
    handleY_ = Top;
    // Directions are a cosine and a sine: with centre (100,100), Radius 50 and direction (0,-1)
    // the point goes to (100,50). Selected points are skipped and keep their place.
    for (const std::shared_ptr<cPoint>& p : attached_.Points()) {
        if (p->IsSelected) continue;
        p->Move(Pixel(double(p->PositionX) * Radius + Left), Pixel(double(p->PositionY) * Radius + Top), this);
    }
    updating_ = false;
}

void cCircle::ConstrainPoint(int32_t& PosX, int32_t& PosY, const std::shared_ptr<cPoint>& Point) {
    const std::shared_ptr<cPoint> centre = center_.lock();
    // With the centre selected, the position is left as given and the point's direction is not
    // touched.
    if (centre && centre->IsSelected) return;
    const double dx = double(PosX) - Left, dy = double(PosY) - Top;
    // The distance is rounded to whole pixels, both for the zero test and as the divisor.
    const double d = std::nearbyint(std::hypot(dx, dy));
    if (d == 0 || Radius == 0) {
        // No direction from the centre: the point keeps the one it had (or the handle's).
        if (!Point) return;
        if (Point->PositionX == 0 && Point->PositionY == 0) Point->PositionX = 1;
        PosX = Pixel(double(Point->PositionX) * Radius + Left);
        PosY = Pixel(double(Point->PositionY) * Radius + Top);
        return;
    }
    // Example: centre (0,0), Radius 50, position (6,8): d is 10, so the position becomes (30,40)
    // and the point stores (0.6, 0.8). The direction comes from the rounded pixels, not from dx
    // and dy.
    PosX = Pixel(dx * Radius / d + Left);
    PosY = Pixel(dy * Radius / d + Top);
    if (Point) {
        Point->PositionX = static_cast<float>((double(PosX) - Left) / Radius);
        Point->PositionY = static_cast<float>((double(PosY) - Top) / Radius);
    }
}

void cCircle::AddPoint(const std::shared_ptr<cPoint>& Point) {
    // Null points and points already held by some shape are ignored.
    if (!Point || !Point->ConstraintObject.expired()) return;
    // The centre on its own ring would leave the circle where it was and the centre on the
    // ring beside it.
    if (center_.Holds(Point.get())) return;
    // A refused attachment leaves the point as it was.
    if (!attached_.Attach(*this, Point, links::Tangent::kIfNone)) return;
    Point->IsSelected = false;
    // The projection only stores the point's direction; x and y are discarded, and Update below
    // moves the point onto the ring.
    int32_t x = Point->Left, y = Point->Top;
    ConstrainPoint(x, y, Point);
    Update(this);
}

void cCircle::ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) {
    if (!OldPoint || !NewPoint) return;
    // The new centre is moved to the circle's present centre, so the circle does not jump to where
    // the new point stood.
    if (center_.Holds(OldPoint.get())) {
        center_.Bind(*this, NewPoint);
        NewPoint->Move(Left, Top, this);
    } else {
        attached_.Replace(*this, OldPoint, NewPoint);
    }
}

// Only ring points are released here; the centre is not.
void cCircle::RemovePoint(const std::shared_ptr<cPoint>& Point) { attached_.Release(*this, Point); }

std::vector<std::shared_ptr<cPoint>> cCircle::DefiningPoints() const {
    if (auto c = center_.lock()) return {c};
    return {};
}

void cCircle::Delete() {
    // The page may drop its hold on the circle during this call.
    const std::shared_ptr<cCircle> keep = Self();
    // Ring points are released and deleted first, then the centre, and the page entry goes last.
    for (const std::shared_ptr<cPoint>& p : attached_.ReleaseAll(*this)) p->Delete();
    if (const std::shared_ptr<cPoint> centre = center_.Release(*this)) centre->Delete();
    page::RemoveScreenObject(ObjName);
}

void cCircle::MoveRelative(int32_t DiffX, int32_t DiffY) {
    const std::shared_ptr<cPoint> centre = center_.lock();
    // A selected centre is moved by the page.
    if (centre && centre->IsSelected) return;
    if (dragMode_ == kDragResize) {
        // Only the horizontal part of the drag changes the radius: dragging 15 pixels left from 20
        // gives 5, which is raised to kMinRadius.
        Radius = std::max(Clamp32(int64_t{Radius} + DiffX), kMinRadius);
        Update(this);
    } else if (dragMode_ == kDragMove) {
        // An aligned centre stays put. Update is not called here, so Left and Top change only when
        // Update next reads the centre.
        if (centre && !centre->IsAligned)
            centre->Move(Clamp32(int64_t{centre->Left} + DiffX), Clamp32(int64_t{centre->Top} + DiffY), this);
    }
}

bool cCircle::HotOrNot(int32_t PosX, int32_t PosY) {
    // Reset first, so a miss leaves kDragNone and MoveRelative then does nothing.
    dragMode_ = kDragNone;
    // The handle first, so a click near it resizes.
    if (PosX > handleX_ - kHandleReach && PosX < handleX_ + kHandleReach && PosY > handleY_ - kHandleReach &&
        PosY < handleY_ + kHandleReach) {
        dragMode_ = kDragResize;
        return true;
    }
    // With a null point, CheckDrop tests only the ring band.
    if (CheckDrop(PosX, PosY, nullptr)) {
        dragMode_ = kDragMove;
        return true;
    }
    return false;
}

bool cCircle::CheckDrop(int32_t PosX, int32_t PosY, const std::shared_ptr<cPoint>& Point) {
    // Any refusal reason from an earlier call is cleared first.
    ClearDropRefusal();
    // The circle's own centre is refused without a reason.
    if (Point && center_.Holds(Point.get())) return false;
    const double d = std::nearbyint(std::hypot(double(PosX) - Left, double(PosY) - Top));
    // The rounded distance must lie strictly within 4 of the radius: for Radius 50, distances 47
    // to 53 pass.
    if (!(double(Radius) - kRingReach < d && d < double(Radius) + kRingReach)) return false;
    // A point whose motion would move this circle is refused with kAttachLoop through RefuseDrop.
    if (Point && links::MovesShape(*Point, *this)) return RefuseDrop(links::kAttachLoop);
    return true;
}

std::optional<float> cCircle::GetTangent(int32_t PosX, int32_t PosY) {
    const double dx = double(PosX) - Left, dy = double(PosY) - Top;
    // Straight above the centre the ring runs right (0), straight below it runs left (pi);
    // the centre itself has no direction and answers downwards.
    if (dx == 0) return static_cast<float>(dy < 0 ? 0 : dy > 0 ? kPi : kHalfPi);
    // Screen y grows downwards, so right of the centre (dx > 0, dy = 0) the angle is pi/2,
    // pointing down, and left of it 3pi/2. The position need not lie on the ring; only its
    // direction counts.
    double angle = std::atan(dy / dx) + kHalfPi;
    if (dx < 0) angle += kPi;
    return static_cast<float>(angle);
}

void cCircle::Redraw() {
    if (DrawingDC == nullptr) return;
    if (!IsSelected && !IsVisible) return;
    plat::DeviceContext& dc = *DrawingDC;
    const plat::ColorRef colour = IsSelected ? kSelectedColour : PenColor;
    mGraphics::SetStyledPen(dc, PenStyle, PenWidth, colour);
    // A FillStyle of 0 or below means no fill.
    const bool filled = FillStyle > 0;
    if (filled) {
        mGraphics::SetBrush(dc, FillColor, FillStyle);
    } else if (dc.Brush().style != plat::kBsNull) {
        // An unfilled circle must not paint with whatever brush the context holds.
        dc.SelectObject(plat::GetStockObject(plat::kNullBrush));
    }
    const int64_t left = Left, top = Top, radius = Radius;
    // Worked in 64 bits before clamping; the right and bottom edges get 1 extra, so Radius 10 at
    // (100,100) gives the box (90,90) to (111,111).
    dc.Ellipse(Clamp32(left - radius), Clamp32(top - radius), Clamp32(left + radius + 1), Clamp32(top + radius + 1));
    // Released only when SetBrush selected one above.
    if (filled) mGraphics::ReleaseBrush(dc);
    if (IsSelected) mGraphics::DrawHandle(dc, 1, handleX_, handleY_);
}

void cCircle::MouseOver() {
    Window().SetStatusText(dragMode_ == kDragResize ? "Resize" : "Select", 1);
    // Shows Radius * Scale / 1000 with one decimal: Radius 50 with Scale 200 reads 10.0 cm.
    Window().SetStatusText("Circle (Radius = " + plat::FormatFixed(double(Radius) * Scale / 1000, 1) + " cm)", 2);
}

void cCircle::Save(storage::cBinaryFile& BinFile) {
    // Fields go out in the order Load reads them, with 20 reserved bytes at the end.
    record::PutOpening(BinFile, *this, record::kLockLevel | record::kPen | record::kFill);
    record::PutPixels(BinFile, Radius);
    record::PutReference(BinFile, center_.lock());
    record::PutPointNames(BinFile, attached_.Points());
    BinFile.ReserveBytes(20);
}

bool cCircle::Load(storage::cBinaryFile& BinFile) {
    return ReadRecord([&] {
        const record::SharedFields shared =
            record::GetOpening(BinFile, record::kLockLevel | record::kPen | record::kFill);
        const int32_t radius = record::GetPixels(BinFile);
        const std::shared_ptr<cPoint> centre = record::GetDefiningPoint(BinFile, "centre");
        const std::vector<std::shared_ptr<cPoint>> attached = record::GetOptionalPoints(BinFile);
        BinFile.SkipBytes(20);

        // Applied only after the whole record is read. Restore is used in place of Bind and Update
        // is not called, so the handle position is not recomputed here.
        shared.ApplyTo(*this);
        Radius = radius;
        center_.Restore(centre);
        attached_.Restore(attached);
        IsSelected = false;
        dragMode_ = kDragNone;
    });
}

}  // namespace figure
