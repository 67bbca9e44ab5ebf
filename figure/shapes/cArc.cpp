/*
 * Keeps an arc about a centre point, with its two ends and any attached points held on its circle.
 * ConstrainPoint projects a point onto the circle and stores its unit direction in
 * PositionX/PositionY. Update copies the centre into Left/Top, re-places the resize handle, and
 * moves every held point back to the centre plus Radius along that stored direction. The updating_
 * flag catches an Update that returns through dependent shapes. HotOrNot sets the drag mode that
 * MoveRelative then follows: resizing from the handle or moving the centre.
 */
#include "figure/shapes/cArc.h"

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

// Half-size in pixels of the square around the handle that HotOrNot treats as a resize grab. The
// bounds are strict, so the cursor must be within 7 pixels on each axis.
constexpr int64_t kHandleReach = 8;
// Half-width of the band around the circle that HotOrNot and CheckDrop accept, compared against
// the rounded distance from the centre.
constexpr double kRingReach = 4;

}  // namespace

// Returns null when no shared_ptr owns the arc.
std::shared_ptr<cArc> cArc::Self() { return std::static_pointer_cast<cArc>(weak_from_this().lock()); }

void cArc::Create(const std::shared_ptr<cPoint>& CenterPnt, const std::shared_ptr<cPoint>& StartPnt,
                  const std::shared_ptr<cPoint>& EndPnt, int32_t CircleRadius, std::string_view Name) {
    ObjName = std::string(Name);
    Radius = CircleRadius;
    center_.Bind(*this, CenterPnt);
    if (CenterPnt) {
        // Left/Top take the centre at once, so the ends are projected about it below.
        Left = CenterPnt->Left;
        Top = CenterPnt->Top;
    }
    start_.Bind(*this, StartPnt);
    end_.Bind(*this, EndPnt);
    // Each end is constrained and projected, which stores its direction; only the local copies x
    // and y change. The Update below then moves an unselected end onto the circle through Place.
    for (const std::shared_ptr<cPoint>& p : {StartPnt, EndPnt}) {
        if (!p) continue;
        // The ends are defining points and slide on the circle as attached points do.
        links::Constrain(*this, *p, links::Tangent::kAlways);
        int32_t x = p->Left, y = p->Top;
        ConstrainPoint(x, y, p);
    }
    Update(this);
}

// The handle goes on the circle in the direction of the chord's midpoint. Centre (100,100), Radius
// 50, and ends (150,100) and (100,50) give midpoint (125,75) and a handle at about (135,65). With
// a missing end, or a midpoint on the centre, it falls back to Radius to the right.
void cArc::PlaceHandle() {
    const std::shared_ptr<cPoint> s = start_.lock(), e = end_.lock();
    if (!s || !e) {
        handleX_ = Clamp32(int64_t{Left} + Radius);
        handleY_ = Top;
        return;
    }
    const float mx = (float(s->Left) + float(e->Left)) / 2, my = (float(s->Top) + float(e->Top)) / 2;
    const double dx = double(mx) - Left, dy = double(my) - Top;
    const double d = std::hypot(dx, dy);
    if (d > 0) {
        handleX_ = Pixel(dx / d * Radius + Left);
        handleY_ = Pixel(dy / d * Radius + Top);
    } else {
        handleX_ = Clamp32(int64_t{Left} + Radius);
        handleY_ = Top;
    }
}

void cArc::Place(const std::shared_ptr<cPoint>& Point) {
    // A selected point is skipped; every other point goes to the centre plus Radius times its
    // stored direction.
    if (!Point || Point->IsSelected) return;
    Point->Move(Pixel(double(Radius) * Point->PositionX + Left), Pixel(double(Radius) * Point->PositionY + Top), this);
}

void cArc::Update(FigureShape* Sender) {
    const std::shared_ptr<cPoint> s = start_.lock(), e = end_.lock();
    // That end point was just projected onto the circle by the arc itself.
    if (Sender != nullptr && (Sender == s.get() || Sender == e.get())) return;
    const std::shared_ptr<cPoint> centre = center_.lock();
    if (updating_) {
        // The centre hangs, directly or through other shapes, on something built on this arc.
        updating_ = false;
        // The loop is cut by removing the centre from the shape it is constrained to, and this
        // call re-places nothing.
        if (centre)
            if (const std::shared_ptr<FigureShape> constraint = centre->ConstraintObject.lock())
                constraint->RemovePoint(centre);
        return;
    }
    // The flag stays set for the whole re-placing pass, so a call back into Update from the moves
    // below takes the branch above.
    updating_ = true;
    if (centre) {
        Left = centre->Left;
        Top = centre->Top;
    }
    PlaceHandle();
    Place(s);
    Place(e);
    for (const std::shared_ptr<cPoint>& p : attached_.Points()) Place(p);
    updating_ = false;
}

// Example: centre (100,100), Radius 50, request (103,104). Then dx 3, dy 4, d 5, so the point goes
// to (130,140) with direction (0.6,0.8). A request on the centre, or a zero radius, keeps the
// stored direction, using (1,0) if there is none; without a point the request is left as is.
void cArc::ConstrainPoint(int32_t& PosX, int32_t& PosY, const std::shared_ptr<cPoint>& Point) {
    const double dx = double(PosX) - Left, dy = double(PosY) - Top;
    const double d = std::nearbyint(std::hypot(dx, dy));
    if (d == 0 || Radius == 0) {
        // No direction from the centre: the point keeps the one it had.
        if (!Point) return;
        if (Point->PositionX == 0 && Point->PositionY == 0) Point->PositionX = 1;
        PosX = Pixel(double(Point->PositionX) * Radius + Left);
        PosY = Pixel(double(Point->PositionY) * Radius + Top);
        return;
    }
    PosX = Pixel(dx * Radius / d + Left);
    PosY = Pixel(dy * Radius / d + Top);
    if (Point) {
        // The direction comes from the rounded position, so it is the cosine and sine only to
        // within a pixel.
        Point->PositionX = static_cast<float>((double(PosX) - Left) / Radius);
        Point->PositionY = static_cast<float>((double(PosY) - Top) / Radius);
    }
}

// Defining points are refused, as is any point Attach rejects. An accepted point is deselected,
// projected to store its direction, and then placed by Update.
void cArc::AddPoint(const std::shared_ptr<cPoint>& Point) {
    if (!Point) return;
    if (center_.Holds(Point.get()) || start_.Holds(Point.get()) || end_.Holds(Point.get())) return;
    if (!attached_.Attach(*this, Point, links::Tangent::kIfNone)) return;
    Point->IsSelected = false;
    int32_t x = Point->Left, y = Point->Top;
    ConstrainPoint(x, y, Point);
    Update(this);
}

void cArc::ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) {
    if (!OldPoint || !NewPoint) return;
    // A new end takes the same sliding constraint as in Create and the old end loses it. Points in
    // neither slot go to the attached list.
    if (center_.Holds(OldPoint.get())) {
        center_.Bind(*this, NewPoint);
        NewPoint->Move(NewPoint->Left, NewPoint->Top, this);
    } else if (start_.Holds(OldPoint.get()) || end_.Holds(OldPoint.get())) {
        (start_.Holds(OldPoint.get()) ? start_ : end_).Bind(*this, NewPoint);
        links::Unconstrain(*this, *OldPoint);
        links::Constrain(*this, *NewPoint, links::Tangent::kAlways);
        NewPoint->Move(NewPoint->Left, NewPoint->Top, this);
    } else {
        attached_.Replace(*this, OldPoint, NewPoint);
    }
}

// Only attached points are released; the centre and ends stay bound.
void cArc::RemovePoint(const std::shared_ptr<cPoint>& Point) { attached_.Release(*this, Point); }

std::vector<std::shared_ptr<cPoint>> cArc::DefiningPoints() const {
    std::vector<std::shared_ptr<cPoint>> out;
    for (const PointSlot* slot : {&center_, &start_, &end_})
        if (auto p = slot->lock()) out.push_back(std::move(p));
    return out;
}

std::vector<std::shared_ptr<cPoint>> cArc::AttachedPoints() const {
    std::vector<std::shared_ptr<cPoint>> out;
    for (const PointSlot* slot : {&start_, &end_})
        if (auto p = slot->lock()) out.push_back(std::move(p));
    for (std::shared_ptr<cPoint>& p : attached_.Points()) out.push_back(std::move(p));
    return out;
}

void cArc::Delete() {
    // The page may drop its hold on the arc during this call.
    const std::shared_ptr<cArc> keep = Self();
    // Attached points are released and deleted first, then the ends and the centre, each released
    // from its slot before Delete is called on it.
    for (const std::shared_ptr<cPoint>& p : attached_.ReleaseAll(*this)) p->Delete();
    for (PointSlot* slot : {&start_, &end_, &center_}) {
        if (const std::shared_ptr<cPoint> p = slot->Release(*this)) {
            // A point that stays on the page for another shape no longer slides on this arc.
            links::Unconstrain(*this, *p);
            p->Delete();
        }
    }
    page::RemoveScreenObject(ObjName);
}

void cArc::MoveRelative(int32_t DiffX, int32_t DiffY) {
    const std::shared_ptr<cPoint> centre = center_.lock();
    // Nothing moves while the centre is selected.
    if (centre && centre->IsSelected) return;
    if (dragMode_ == kDragResize) {
        // Resize measures from the handle plus the drag offset. Handle (135,65), centre (100,100)
        // and Diff (10,-10) give about 63.6, so Radius becomes 64; anything below kMinRadius
        // becomes 10.
        const double r = std::hypot(double(handleX_) + DiffX - Left, double(handleY_) + DiffY - Top);
        Radius = std::max(Pixel(r), kMinRadius);
        Update(this);
    } else if (dragMode_ == kDragMove) {
        // A grid-aligned centre is not moved; the handle is re-placed in either case.
        if (centre && !centre->IsAligned)
            centre->Move(Clamp32(int64_t{centre->Left} + DiffX), Clamp32(int64_t{centre->Top} + DiffY), this);
        PlaceHandle();
    }
}

bool cArc::HotOrNot(int32_t PosX, int32_t PosY) {
    // The handle test comes first and wins even off the ring.
    PlaceHandle();
    dragMode_ = kDragNone;
    if (PosX > handleX_ - kHandleReach && PosX < handleX_ + kHandleReach && PosY > handleY_ - kHandleReach &&
        PosY < handleY_ + kHandleReach) {
        dragMode_ = kDragResize;
        return true;
    }
    if (!CheckDrop(PosX, PosY, nullptr)) return false;
    // dragMode_ is set to move as soon as the ring test passes, even when the angle test below
    // then fails. Angles are measured with y pointing up from the centre.
    dragMode_ = kDragMove;
    const std::shared_ptr<cPoint> s = start_.lock(), e = end_.lock();
    if (!s || !e) return false;
    const double a1 = VectorAngle(double(s->Left) - Left, double(Top) - s->Top);
    const double a2 = VectorAngle(double(e->Left) - Left, double(Top) - e->Top);
    const double a = VectorAngle(double(PosX) - Left, double(Top) - PosY);
    // Example across zero: a1 5.5 and a2 0.5 accept a 6.0 or 0.2, but not 3.0.
    if (a2 > a1) return a1 < a && a < a2;
    // The arc passes angle 0.
    return a <= a2 || a >= a1;
}

bool cArc::CheckDrop(int32_t PosX, int32_t PosY, const std::shared_ptr<cPoint>& Point) {
    // The refusal is cleared first so an earlier one does not linger. A point that, by
    // links::MovesShape, moves this arc is refused with kAttachLoop.
    ClearDropRefusal();
    const double d = std::nearbyint(std::hypot(double(PosX) - Left, double(PosY) - Top));
    if (!(double(Radius) - kRingReach < d && d < double(Radius) + kRingReach)) return false;
    if (Point && links::MovesShape(*Point, *this)) return RefuseDrop(links::kAttachLoop);
    return true;
}

std::optional<float> cArc::GetTangent(int32_t PosX, int32_t PosY) {
    const std::shared_ptr<cPoint> centre = center_.lock();
    // The bound centre is used when present, otherwise Left/Top.
    const double cx = centre ? centre->Left : Left, cy = centre ? centre->Top : Top;
    const double dx = double(PosX) - cx, dy = double(PosY) - cy;
    // Straight above the centre the circle runs right, straight below it runs left; the centre
    // itself answers downwards.
    if (dx == 0) return static_cast<float>(dy < 0 ? 0 : dy > 0 ? kPi : kHalfPi);
    // The result is the screen radial angle plus a quarter turn. A point to the right (dx 10, dy
    // 0) gives pi/2; one to the left gives 3pi/2.
    double angle = std::atan(dy / dx) + kHalfPi;
    if (dx < 0) angle += kPi;
    return static_cast<float>(angle);
}

void cArc::Redraw() {
    if (DrawingDC == nullptr) return;
    if (!IsSelected && !IsVisible) return;
    const std::shared_ptr<cPoint> s = start_.lock(), e = end_.lock();
    if (!s || !e) return;
    plat::DeviceContext& dc = *DrawingDC;
    mGraphics::SetStyledPen(dc, PenStyle, PenWidth, IsSelected ? kSelectedColour : PenColor);
    // The bounding square is the centre plus or minus Radius, with one extra pixel on the far
    // side, computed in 64 bits and clamped.
    const int64_t left = Left, top = Top, radius = Radius;
    const int32_t x1 = Clamp32(left - radius), y1 = Clamp32(top - radius);
    const int32_t x2 = Clamp32(left + radius + 1), y2 = Clamp32(top + radius + 1);
    const int previousDirection = dc.SetArcDirection(plat::kCounterClockwise);
    // A FillStyle below 1 draws only the arc; otherwise a pie is drawn with the fill brush, which
    // is released afterwards.
    if (FillStyle < 1) {
        dc.Arc(x1, y1, x2, y2, s->Left, s->Top, e->Left, e->Top);
    } else {
        mGraphics::SetBrush(dc, FillColor, FillStyle);
        dc.Pie(x1, y1, x2, y2, s->Left, s->Top, e->Left, e->Top);
        mGraphics::ReleaseBrush(dc);
    }
    dc.SetArcDirection(previousDirection);
    if (IsSelected) mGraphics::DrawHandle(dc, 6, handleX_, handleY_);
}

void cArc::MouseOver() {
    Window().SetStatusText(dragMode_ == kDragResize ? "Resize" : "Select", 1);
    // Radius is shown scaled by Scale / 1000; Radius 50 at Scale 20 shows 1.0 cm.
    Window().SetStatusText("Arc (Radius = " + plat::FormatFixed(double(Radius) * Scale / 1000, 1) + " cm)", 2);
}

void cArc::Save(storage::cBinaryFile& BinFile) {
    // Fields are written in the order Load reads them; the 20 reserved bytes come last, after the
    // attached point names.
    record::PutOpening(BinFile, *this, record::kLockLevel | record::kPen | record::kFill);
    record::PutPixels(BinFile, Radius);
    record::PutReference(BinFile, center_.lock());
    record::PutReference(BinFile, start_.lock());
    record::PutReference(BinFile, end_.lock());
    record::PutPointNames(BinFile, attached_.Points());
    BinFile.ReserveBytes(20);
}

bool cArc::Load(storage::cBinaryFile& BinFile) {
    // Every value is read before any field changes. dragMode_ is cleared so a drag mode from
    // before the load is not reused.
    return ReadRecord([&] {
        const record::SharedFields shared =
            record::GetOpening(BinFile, record::kLockLevel | record::kPen | record::kFill);
        const int32_t radius = record::GetPixels(BinFile);
        const std::shared_ptr<cPoint> centre = record::GetDefiningPoint(BinFile, "centre");
        const std::shared_ptr<cPoint> start = record::GetDefiningPoint(BinFile, "start point");
        const std::shared_ptr<cPoint> end = record::GetDefiningPoint(BinFile, "end point");
        const std::vector<std::shared_ptr<cPoint>> attached = record::GetOptionalPoints(BinFile);
        BinFile.SkipBytes(20);

        shared.ApplyTo(*this);
        Radius = radius;
        center_.Restore(centre);
        start_.Restore(start);
        end_.Restore(end);
        attached_.Restore(attached);
        IsSelected = false;
        dragMode_ = kDragNone;
    });
}

}  // namespace figure
