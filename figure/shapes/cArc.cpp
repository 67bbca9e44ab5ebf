#include "cArc.h"

#include "ShapeMath.h"

#include "DeviceContext.h"
#include "FigurePage.h"
#include "Runtime.h"
#include "ShapeRecord.h"
#include "mGlobals.h"
#include "mGraphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace figure {

namespace {

constexpr int64_t kHandleReach = 8;
constexpr double kRingReach = 4;

}  // namespace

std::shared_ptr<cArc> cArc::Self() { return std::static_pointer_cast<cArc>(weak_from_this().lock()); }

void cArc::Create(const std::shared_ptr<cPoint>& CenterPnt, const std::shared_ptr<cPoint>& StartPnt,
                  const std::shared_ptr<cPoint>& EndPnt, int32_t CircleRadius, std::string_view Name) {
    ObjName = std::string(Name);
    Radius = CircleRadius;
    const std::shared_ptr<cArc> self = Self();
    center_ = CenterPnt;
    if (CenterPnt) {
        if (self) CenterPnt->UpdateObjects.Add(ObjName, self);
        Left = CenterPnt->Left;
        Top = CenterPnt->Top;
    }
    for (const std::shared_ptr<cPoint>& p : {StartPnt, EndPnt}) {
        if (!p) continue;
        if (self) {
            p->UpdateObjects.Add(ObjName, self);
            p->TangentObject = self;
            p->ConstraintObject = self;
        }
        int32_t x = p->Left, y = p->Top;
        ConstrainPoint(x, y, p);
    }
    start_ = StartPnt;
    end_ = EndPnt;
    Update(this);
}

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
        if (centre)
            if (const std::shared_ptr<FigureShape> constraint = centre->ConstraintObject.lock())
                constraint->RemovePoint(centre);
        return;
    }
    updating_ = true;
    if (centre) {
        Left = centre->Left;
        Top = centre->Top;
    }
    PlaceHandle();
    Place(s);
    Place(e);
    for (const std::shared_ptr<FigureShape>& shape : attached_.Items()) Place(AsPoint(shape));
    updating_ = false;
}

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
        Point->PositionX = static_cast<float>((double(PosX) - Left) / Radius);
        Point->PositionY = static_cast<float>((double(PosY) - Top) / Radius);
    }
}

void cArc::AddPoint(const std::shared_ptr<cPoint>& Point) {
    const std::shared_ptr<cArc> self = Self();
    if (!self || !Point) return;
    if (Point == center_.lock() || Point == start_.lock() || Point == end_.lock()) return;
    if (!attached_.Add(Point->ObjName, Point)) return;
    Point->ConstraintObject = self;
    if (Point->TangentObject.expired()) Point->TangentObject = self;
    Point->IsSelected = false;
    int32_t x = Point->Left, y = Point->Top;
    ConstrainPoint(x, y, Point);
    Update(this);
}

void cArc::ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) {
    if (!OldPoint || !NewPoint) return;
    const std::shared_ptr<cArc> self = Self();
    if (OldPoint == center_.lock()) {
        center_ = NewPoint;
        NewPoint->Move(NewPoint->Left, NewPoint->Top, this);
    } else if (OldPoint == start_.lock() || OldPoint == end_.lock()) {
        (OldPoint == start_.lock() ? start_ : end_) = NewPoint;
        NewPoint->ConstraintObject = self;
        NewPoint->TangentObject = self;
        NewPoint->Move(NewPoint->Left, NewPoint->Top, this);
    } else if (attached_.ContainsShape(OldPoint.get())) {
        attached_.Remove(OldPoint->ObjName);
        attached_.Add(NewPoint->ObjName, NewPoint);
    }
}

void cArc::RemovePoint(const std::shared_ptr<cPoint>& Point) {
    if (!Point || !attached_.ContainsShape(Point.get())) return;
    attached_.Remove(Point->ObjName);
    Point->ConstraintObject.reset();
    Point->TangentObject.reset();
}

void cArc::Delete() {
    // The page may drop its hold on the arc during this call.
    const std::shared_ptr<cArc> keep = Self();
    for (const std::shared_ptr<FigureShape>& shape : attached_.Items()) {
        const std::shared_ptr<cPoint> p = AsPoint(shape);
        if (!p) continue;
        p->Delete();
        p->ConstraintObject.reset();
        p->TangentObject.reset();
    }
    attached_.Clear();
    for (std::weak_ptr<cPoint>* link : {&start_, &end_}) {
        const std::shared_ptr<cPoint> p = link->lock();
        link->reset();
        if (!p) continue;
        p->UpdateObjects.Remove(ObjName);
        // A point that stays on the page for another shape no longer slides on this arc.
        if (p->ConstraintObject.lock().get() == this) p->ConstraintObject.reset();
        if (p->TangentObject.lock().get() == this) p->TangentObject.reset();
        p->Delete();
    }
    if (const std::shared_ptr<cPoint> centre = center_.lock()) {
        centre->UpdateObjects.Remove(ObjName);
        centre->Delete();
    }
    center_.reset();
    page::RemoveScreenObject(ObjName);
}

void cArc::MoveRelative(int32_t DiffX, int32_t DiffY) {
    const std::shared_ptr<cPoint> centre = center_.lock();
    if (centre && centre->IsSelected) return;
    if (dragMode_ == kDragResize) {
        const double r = std::hypot(double(handleX_) + DiffX - Left, double(handleY_) + DiffY - Top);
        Radius = std::max(Pixel(r), kMinRadius);
        Update(this);
    } else if (dragMode_ == kDragMove) {
        if (centre && !centre->IsAligned)
            centre->Move(Clamp32(int64_t{centre->Left} + DiffX), Clamp32(int64_t{centre->Top} + DiffY), this);
        PlaceHandle();
    }
}

bool cArc::HotOrNot(int32_t PosX, int32_t PosY) {
    PlaceHandle();
    dragMode_ = kDragNone;
    if (PosX > handleX_ - kHandleReach && PosX < handleX_ + kHandleReach && PosY > handleY_ - kHandleReach &&
        PosY < handleY_ + kHandleReach) {
        dragMode_ = kDragResize;
        return true;
    }
    if (!CheckDrop(PosX, PosY, nullptr)) return false;
    dragMode_ = kDragMove;
    const std::shared_ptr<cPoint> s = start_.lock(), e = end_.lock();
    if (!s || !e) return false;
    const double a1 = VectorAngle(double(s->Left) - Left, double(Top) - s->Top);
    const double a2 = VectorAngle(double(e->Left) - Left, double(Top) - e->Top);
    const double a = VectorAngle(double(PosX) - Left, double(Top) - PosY);
    if (a2 > a1) return a1 < a && a < a2;
    // The arc passes angle 0.
    return a <= a2 || a >= a1;
}

bool cArc::CheckDrop(int32_t PosX, int32_t PosY, const std::shared_ptr<cPoint>& /*Point*/) {
    const double d = std::nearbyint(std::hypot(double(PosX) - Left, double(PosY) - Top));
    return double(Radius) - kRingReach < d && d < double(Radius) + kRingReach;
}

std::optional<float> cArc::GetTangent(int32_t PosX, int32_t PosY) {
    const std::shared_ptr<cPoint> centre = center_.lock();
    const double cx = centre ? centre->Left : Left, cy = centre ? centre->Top : Top;
    const double dx = double(PosX) - cx, dy = double(PosY) - cy;
    // Straight above the centre the circle runs right, straight below it runs left; the centre
    // itself answers downwards.
    if (dx == 0) return static_cast<float>(dy < 0 ? 0 : dy > 0 ? kPi : kHalfPi);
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
    const int64_t left = Left, top = Top, radius = Radius;
    const int32_t x1 = Clamp32(left - radius), y1 = Clamp32(top - radius);
    const int32_t x2 = Clamp32(left + radius + 1), y2 = Clamp32(top + radius + 1);
    const int previousDirection = dc.SetArcDirection(plat::kCounterClockwise);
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
    page::SetStatusText(dragMode_ == kDragResize ? "Resize" : "Select", 1);
    page::SetStatusText("Arc (Radius = " + plat::FormatFixed(double(Radius) * Scale / 1000, 1) + " cm)", 2);
}

void cArc::Save(storage::cBinaryFile& BinFile) {
    record::PutName(BinFile, ObjName);
    BinFile.PutInt(LockLevel, 1);
    record::PutFlag(BinFile, IsVisible);
    BinFile.PutInt(PenStyle, 1);
    BinFile.PutInt(PenWidth, 2);
    BinFile.PutInt(static_cast<int32_t>(PenColor), 4);
    BinFile.PutInt(FillStyle, 1);
    BinFile.PutInt(static_cast<int32_t>(FillColor), 4);
    record::PutPixels(BinFile, Radius);
    record::PutReference(BinFile, center_.lock());
    record::PutReference(BinFile, start_.lock());
    record::PutReference(BinFile, end_.lock());
    const std::vector<std::shared_ptr<FigureShape>> points = attached_.Items();
    // The count field holds at most 65535 names.
    const size_t count = std::min<size_t>(points.size(), 0xFFFF);
    BinFile.PutInt(static_cast<int32_t>(count), 2);
    for (size_t i = 0; i < count; ++i) record::PutName(BinFile, points[i]->ObjName);
    BinFile.ReserveBytes(20);
}

bool cArc::Load(storage::cBinaryFile& BinFile) {
    try {
        const std::string name = record::GetName(BinFile);
        const int32_t lockLevel = BinFile.GetInt(1);
        const bool visible = record::GetFlag(BinFile);
        const int32_t penStyle = BinFile.GetInt(1);
        const int32_t penWidth = BinFile.GetInt(2);
        const auto penColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
        const int32_t fillStyle = BinFile.GetInt(1);
        const auto fillColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
        const int32_t radius = record::GetPixels(BinFile);
        const std::shared_ptr<cPoint> centre = AsPoint(record::GetReference(BinFile));
        const std::shared_ptr<cPoint> start = AsPoint(record::GetReference(BinFile));
        const std::shared_ptr<cPoint> end = AsPoint(record::GetReference(BinFile));
        const int32_t count = BinFile.GetInt(2);
        ShapeCollection attached;
        for (int32_t i = 0; i < count; ++i) {
            if (const std::shared_ptr<cPoint> p = AsPoint(record::GetReference(BinFile)))
                attached.Add(p->ObjName, p);
        }
        BinFile.SkipBytes(20);

        ObjName = name;
        LockLevel = lockLevel;
        IsVisible = visible;
        PenStyle = penStyle;
        PenWidth = penWidth;
        PenColor = penColor;
        FillStyle = fillStyle;
        FillColor = fillColor;
        Radius = radius;
        center_ = centre;
        start_ = start;
        end_ = end;
        attached_ = std::move(attached);
        IsSelected = false;
        dragMode_ = kDragNone;
        return true;
    } catch (const storage::BinaryFileError&) {
        return false;
    }
}

}  // namespace figure
