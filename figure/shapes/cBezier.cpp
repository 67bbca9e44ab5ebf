/*
 * Draws a cubic Bézier curve between two bound end points, with two control points held in the
 * shape itself. Update copies the ends into x1_..y2_ and shifts the control point of whichever end
 * sent the update by the distance that end moved. It then rebuilds curve_, caches the midpoint as
 * the drag handle, and notifies both ends. HotOrNot picks a drag mode, either from the midpoint
 * or, once the curve has been drawn selected, from a control point; MoveRelative acts on that
 * mode. GetTangent gives each end the direction pointing away from its control point.
 */
#include "figure/shapes/cBezier.h"

#include "figure/shapes/ShapeMath.h"

#include "platform/DeviceContext.h"
#include "figure/shapes/FigureGraphics.h"
#include "figure/shapes/FigurePage.h"
#include "figure/shapes/FigureWindow.h"
#include "figure/shapes/ShapeRecord.h"
#include "figure/shapes/mGlobals.h"

#include <cmath>

namespace figure {

namespace {

double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// One coordinate of the cubic with whole-number control values at t.
int32_t Cubic(int32_t p0, int32_t p1, int32_t p2, int32_t p3, double t) {
    // This is the power form of the cubic: t 0 gives p0 and t 1 gives p3. With p0 0, p1 0, p2 30
    // and p3 30, c is 0, b is 90 and a is -60, so t 0.5 gives 22.5 - 7.5 = 15.
    const double c = 3 * (double(p1) - p0);
    const double b = 3 * (double(p2) - p1) - c;
    const double a = double(p3) - p0 - c - b;
    return Pixel(a * t * t * t + b * t * t + c * t + p0);
}

}  // namespace

void cBezier::Create(const std::shared_ptr<cPoint>& objStartPoint, const std::shared_ptr<cPoint>& objEndPoint,
                     std::string_view Name) {
    ObjName = std::string(Name);
    StartPoint.Bind(*this, objStartPoint);
    EndPoint.Bind(*this, objEndPoint);
    // self is null when no shared_ptr owns the curve yet, and the ends then get no TangentObject.
    // The control points start at (-20,+10) from the start and (+20,-10) from the end.
    const std::shared_ptr<FigureShape> self = weak_from_this().lock();
    if (objStartPoint) {
        if (self) objStartPoint->TangentObject = self;
        c1x_ = Clamp32(int64_t{objStartPoint->Left} - 20);
        c1y_ = Clamp32(int64_t{objStartPoint->Top} + 10);
    }
    if (objEndPoint) {
        if (self) objEndPoint->TangentObject = self;
        c2x_ = Clamp32(int64_t{objEndPoint->Left} + 20);
        c2y_ = Clamp32(int64_t{objEndPoint->Top} - 10);
    }
    Update(this);
}

void cBezier::Update(FigureShape* Sender) {
    const std::shared_ptr<cPoint> start = StartPoint.lock(), end = EndPoint.lock();
    if (!start || !end) return;
    // x1_..y2_ still hold the previous positions here. A start moving from (0,0) to (5,3) shifts
    // c1 by (5,3); controls whose end did not send the update stay put.
    if (Sender != nullptr && Sender == start.get()) {
        c1x_ = Clamp32(int64_t{c1x_} + start->Left - x1_);
        c1y_ = Clamp32(int64_t{c1y_} + start->Top - y1_);
    }
    if (Sender != nullptr && Sender == end.get()) {
        c2x_ = Clamp32(int64_t{c2x_} + end->Left - x2_);
        c2y_ = Clamp32(int64_t{c2y_} + end->Top - y2_);
    }
    x1_ = start->Left;
    y1_ = start->Top;
    x2_ = end->Left;
    y2_ = end->Top;
    // The order start, c1, c2, end is what PolyBezier reads as one cubic segment.
    curve_ = {plat::Point{x1_, y1_}, plat::Point{c1x_, c1y_}, plat::Point{c2x_, c2y_}, plat::Point{x2_, y2_}};
    const plat::Point mid = PointAt(0.5);
    mx_ = mid.x;
    my_ = mid.y;
    // The end markers turn along the curve as it now runs.
    end->Update(this);
    start->Update(this);
}

plat::Point cBezier::PointAt(double t) const {
    return {Cubic(x1_, c1x_, c2x_, x2_, t), Cubic(y1_, c1y_, c2y_, y2_, t)};
}

void cBezier::Redraw() {
    if (DrawingDC == nullptr) return;
    if (StartPoint.expired() || EndPoint.expired()) return;
    plat::DeviceContext& dc = *DrawingDC;
    plat::ColorRef colour = PenColor;
    // A selected curve shows both control arms and handles with a thin pen and is drawn in the
    // selection colour.
    if (IsSelected) {
        mGraphics::SetPen(dc, 2, 1, kSelectedColour);
        mGraphics::DrawLine(dc, x1_, y1_, c1x_, c1y_);
        mGraphics::DrawLine(dc, x2_, y2_, c2x_, c2y_);
        mGraphics::DrawHandle(dc, 3, c1x_, c1y_);
        mGraphics::DrawHandle(dc, 3, c2x_, c2y_);
        colour = kSelectedColour;
    } else if (!IsVisible) {
        // drawnSelected_ records whether the control handles were last drawn; HotOrNot offers them
        // only then.
        drawnSelected_ = false;
        return;
    }
    mGraphics::SetStyledPen(dc, PenStyle, PenWidth, colour);
    dc.PolyBezier(curve_);
    // The midpoint handle is drawn only on screen.
    if (ScreenDrawing) mGraphics::DrawHandle(dc, 2, mx_, my_);
    drawnSelected_ = IsSelected;
}

std::optional<float> cBezier::GetTangent(int32_t PosX, int32_t PosY) {
    // Only an exact end position gets a direction, pointing from the control point to the end. End
    // (100,100) with control (80,100) gives 0, along +x; any other position returns 0. When the
    // ends coincide, start is checked first.
    const auto away = [](double x, double y, double cx, double cy) -> std::optional<float> {
        // A control point on its end gives no direction.
        if (x == cx && y == cy) return std::nullopt;
        double angle = std::atan((y - cy) / (x - cx));  // a vertical quotient is infinite: +-pi/2
        if (x < cx) angle += kPi;
        return static_cast<float>(angle);
    };
    if (PosX == x1_ && PosY == y1_) return away(x1_, y1_, c1x_, c1y_);
    if (PosX == x2_ && PosY == y2_) return away(x2_, y2_, c2x_, c2y_);
    return 0.0f;
}

void cBezier::ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) {
    if (!OldPoint || !NewPoint) return;
    // Start is checked first; a point in neither slot is ignored.
    PointSlot* slot = StartPoint.Holds(OldPoint.get()) ? &StartPoint : EndPoint.Holds(OldPoint.get()) ? &EndPoint : nullptr;
    if (slot == nullptr) return;
    slot->Bind(*this, NewPoint);
    links::Unconstrain(*this, *OldPoint);
    NewPoint->Move(NewPoint->Left, NewPoint->Top, this);
}

void cBezier::Delete() {
    // The page may drop its hold on the curve during this call.
    const std::shared_ptr<FigureShape> keep = weak_from_this().lock();
    for (PointSlot* slot : {&StartPoint, &EndPoint}) {
        // Each end is released, freed of its constraint, and then deleted.
        if (const std::shared_ptr<cPoint> p = slot->Release(*this)) {
            links::Unconstrain(*this, *p);
            p->Delete();
        }
    }
    page::RemoveScreenObject(ObjName);
}

bool cBezier::HotOrNot(int32_t PosX, int32_t PosY) {
    // The midpoint handle works whether or not the curve was drawn selected. A miss on every
    // handle leaves dragMode_ unchanged.
    if (Distance(PosX, PosY, mx_, my_) < kHandleReach) {
        dragMode_ = kDragCurve;
        return true;
    }
    if (drawnSelected_) {
        if (Distance(PosX, PosY, c1x_, c1y_) < kHandleReach) {
            dragMode_ = kDragFirstControl;
            return true;
        }
        if (Distance(PosX, PosY, c2x_, c2y_) < kHandleReach) {
            dragMode_ = kDragSecondControl;
            return true;
        }
    }
    return false;
}

void cBezier::MoveRelative(int32_t DiffX, int32_t DiffY) {
    const std::shared_ptr<cPoint> start = StartPoint.lock(), end = EndPoint.lock();
    if (!start || !end) return;
    switch (dragMode_) {
    case kDragCurve: {
        // Selected ends are moved by the page, grid-aligned ones stay; the control points
        // follow their ends through the updates the moves send.
        const int32_t x1 = x1_, y1 = y1_, x2 = x2_, y2 = y2_;
        if (!start->IsSelected && !start->IsAligned)
            start->Move(Clamp32(int64_t{x1} + DiffX), Clamp32(int64_t{y1} + DiffY), this);
        if (end != start && !end->IsSelected && !end->IsAligned)
            end->Move(Clamp32(int64_t{x2} + DiffX), Clamp32(int64_t{y2} + DiffY), this);
        break;
    }
    case kDragFirstControl:
        // A control drag moves only that control point, then rebuilds through Update with this as
        // sender, so neither control point is shifted by end motion.
        c1x_ = Clamp32(int64_t{c1x_} + DiffX);
        c1y_ = Clamp32(int64_t{c1y_} + DiffY);
        Update(this);
        break;
    case kDragSecondControl:
        c2x_ = Clamp32(int64_t{c2x_} + DiffX);
        c2y_ = Clamp32(int64_t{c2y_} + DiffY);
        Update(this);
        break;
    default: break;
    }
}

void cBezier::MouseOver() {
    Window().SetStatusText("Select", 1);
    Window().SetStatusText("Bezier Curve", 2);
}

std::vector<std::shared_ptr<cPoint>> cBezier::DefiningPoints() const {
    std::vector<std::shared_ptr<cPoint>> out;
    for (const PointSlot* slot : {&StartPoint, &EndPoint})
        if (auto p = slot->lock()) out.push_back(std::move(p));
    return out;
}

void cBezier::Save(storage::cBinaryFile& BinFile) {
    // Control points are saved as absolute pixels after the two references. Load reads the same
    // order, then calls Update with this as sender, which rebuilds curve_ and the midpoint without
    // shifting the controls.
    record::PutOpening(BinFile, *this, record::kLockLevel | record::kPen);
    record::PutReference(BinFile, StartPoint.lock());
    record::PutReference(BinFile, EndPoint.lock());
    record::PutPixels(BinFile, c1x_);
    record::PutPixels(BinFile, c1y_);
    record::PutPixels(BinFile, c2x_);
    record::PutPixels(BinFile, c2y_);
    BinFile.ReserveBytes(20);
}

bool cBezier::Load(storage::cBinaryFile& BinFile) {
    return ReadRecord([&] {
        const record::SharedFields shared = record::GetOpening(BinFile, record::kLockLevel | record::kPen);
        const std::shared_ptr<cPoint> start = record::GetDefiningPoint(BinFile, "start point");
        const std::shared_ptr<cPoint> end = record::GetDefiningPoint(BinFile, "end point");
        const int32_t c1x = record::GetPixels(BinFile);
        const int32_t c1y = record::GetPixels(BinFile);
        const int32_t c2x = record::GetPixels(BinFile);
        const int32_t c2y = record::GetPixels(BinFile);
        BinFile.SkipBytes(20);

        shared.ApplyTo(*this);
        StartPoint.Restore(start);
        EndPoint.Restore(end);
        c1x_ = c1x;
        c1y_ = c1y;
        c2x_ = c2x;
        c2y_ = c2y;
        IsSelected = false;
        Update(this);
    });
}

}  // namespace figure
