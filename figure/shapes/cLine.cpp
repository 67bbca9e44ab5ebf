#include "figure/shapes/cLine.h"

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

// Stands in for the length of a line whose ends coincide, so fractions stay defined.
constexpr double kNoLength = 0.01;

// Nearest pixel, halves to even; beyond the coordinate range the range's end, no number 0.
double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

}  // namespace

std::shared_ptr<cLine> cLine::Self() { return std::static_pointer_cast<cLine>(weak_from_this().lock()); }

void cLine::Create(const std::shared_ptr<cPoint>& objStartPoint, const std::shared_ptr<cPoint>& objEndPoint,
                   std::string_view Name) {
    ObjName = std::string(Name);
    const std::shared_ptr<cLine> self = Self();
    StartPoint.Bind(*this, objStartPoint);
    EndPoint.Bind(*this, objEndPoint);
    for (const std::shared_ptr<cPoint>& p : {objStartPoint, objEndPoint})
        if (p && self) p->TangentObject = self;
    Update(this);
}

void cLine::Update(FigureShape* /*Sender*/) {
    plat::ReentryGuard guard(updating_);
    if (!guard) return;
    const std::shared_ptr<cPoint> start = StartPoint.lock();
    const std::shared_ptr<cPoint> end = EndPoint.lock();
    if (!start || !end) return;
    x1_ = start->Left;
    y1_ = start->Top;
    x2_ = end->Left;
    y2_ = end->Top;
    Left = std::min(x1_, x2_);
    Top = std::min(y1_, y2_);
    width_ = std::abs(int64_t{x1_} - x2_);
    height_ = std::abs(int64_t{y1_} - y2_);
    length_ = std::nearbyint(Distance(x1_, y1_, x2_, y2_));
    // nearbyint rounds halves to even in the default rounding mode, as round() does.
    if (length_ == 0) length_ = kNoLength;

    const double dx = double(x2_) - x1_, dy = double(y2_) - y1_;
    for (const std::shared_ptr<cPoint>& p : attached_.Points()) {
        if (p->IsSelected) continue;
        const double t = p->PositionX;
        p->Move(Pixel(dx * t + x1_), Pixel(dy * t + y1_), this);
    }
    end->Update(this);
    start->Update(this);
}

void cLine::ConstrainPoint(int32_t& PosX, int32_t& PosY, const std::shared_ptr<cPoint>& Point) {
    const std::shared_ptr<cPoint> start = StartPoint.lock();
    const std::shared_ptr<cPoint> end = EndPoint.lock();
    // The whole line is being dragged.
    if (start && end && start->IsSelected && end->IsSelected) return;
    const double dx = double(x2_) - x1_, dy = double(y2_) - y1_;
    const double t = (dx * (double(PosX) - x1_) + dy * (double(PosY) - y1_)) / (length_ * length_);
    // The foot of the perpendicular, kept on the segment by its bounding box.
    PosX = Clamp32(std::clamp<int64_t>(Pixel(dx * t + x1_), Left, int64_t{Left} + width_));
    PosY = Clamp32(std::clamp<int64_t>(Pixel(dy * t + y1_), Top, int64_t{Top} + height_));
    if (Point) Point->PositionX = static_cast<float>(Distance(x1_, y1_, PosX, PosY) / length_);
}

void cLine::AddPoint(const std::shared_ptr<cPoint>& Point) {
    if (!Point || !Point->ConstraintObject.expired()) return;
    if (StartPoint.Holds(Point.get()) || EndPoint.Holds(Point.get())) return;
    if (!attached_.Attach(*this, Point, links::Tangent::kIfNone)) return;
    Point->IsSelected = false;
    int32_t x = Point->Left, y = Point->Top;
    ConstrainPoint(x, y, Point);
    Update(this);
}

void cLine::ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) {
    if (!OldPoint || !NewPoint) return;
    if (StartPoint.Holds(OldPoint.get()) || EndPoint.Holds(OldPoint.get())) {
        if (StartPoint.Holds(OldPoint.get())) StartPoint.Bind(*this, NewPoint);
        if (EndPoint.Holds(OldPoint.get())) EndPoint.Bind(*this, NewPoint);
        NewPoint->Move(NewPoint->Left, NewPoint->Top, this);
    } else {
        attached_.Replace(*this, OldPoint, NewPoint);
    }
}

void cLine::RemovePoint(const std::shared_ptr<cPoint>& Point) {
    attached_.Release(*this, Point);
}

void cLine::Delete() {
    // The page may drop its hold on the line during this call.
    const std::shared_ptr<cLine> keep = Self();
    // Released first, so that a point nothing else uses leaves its shape's list cleanly.
    for (const std::shared_ptr<cPoint>& p : attached_.ReleaseAll(*this)) p->Delete();
    for (PointSlot* slot : {&StartPoint, &EndPoint}) {
        if (const std::shared_ptr<cPoint> p = slot->Release(*this)) {
            links::Unconstrain(*this, *p);
            p->Delete();
        }
    }
    page::RemoveScreenObject(ObjName);
}

void cLine::MoveRelative(int32_t DiffX, int32_t DiffY) {
    const std::shared_ptr<cPoint> start = StartPoint.lock();
    const std::shared_ptr<cPoint> end = EndPoint.lock();
    for (const std::shared_ptr<cPoint>& p : {start, end}) {
        // Selected ends are moved by the page, grid-aligned ones stay; one point is moved once.
        if (!p || p->IsSelected || p->IsAligned) continue;
        if (p == end && end == start) continue;
        p->Move(Clamp32(int64_t{p->Left} + DiffX), Clamp32(int64_t{p->Top} + DiffY), this);
    }
    Left = Clamp32(int64_t{Left} + DiffX);
    Top = Clamp32(int64_t{Top} + DiffY);
    Update(this);
}

std::optional<float> cLine::GetTangent(int32_t /*PosX*/, int32_t /*PosY*/) {
    const double dx = double(x2_) - x1_, dy = double(y2_) - y1_;
    // Ends that coincide give no direction: keep the one the line had.
    if (dx == 0 && dy == 0) return lastTangent_;
    double angle;
    // A vertical line points the way it runs: down, or up from a start below its end.
    if (dx == 0) {
        angle = dy < 0 ? -kPi / 2 : kPi / 2;
    } else {
        angle = std::atan(dy / dx);
        if (x2_ < x1_) angle += kPi;
    }
    lastTangent_ = static_cast<float>(angle);
    return lastTangent_;
}

std::vector<std::shared_ptr<cPoint>> cLine::DefiningPoints() const {
    std::vector<std::shared_ptr<cPoint>> out;
    for (const PointSlot* slot : {&StartPoint, &EndPoint})
        if (auto p = slot->lock()) out.push_back(std::move(p));
    return out;
}

void cLine::Redraw() {
    if (DrawingDC == nullptr) return;
    if (!IsSelected && !IsVisible) return;
    // A line whose record named no end points has nothing to draw.
    if (StartPoint.expired() || EndPoint.expired()) return;
    const plat::ColorRef colour = IsSelected ? kSelectedColour : PenColor;
    mGraphics::SetStyledPen(*DrawingDC, PenStyle, PenWidth, colour);
    mGraphics::DrawLine(*DrawingDC, x1_, y1_, x2_, y2_);
}

bool cLine::HotOrNot(int32_t PosX, int32_t PosY) {
    if (StartPoint.expired() || EndPoint.expired()) return false;
    // Whole-pixel distances give the test its width across the segment.
    const double d1 = std::nearbyint(Distance(PosX, PosY, x1_, y1_));
    const double d2 = std::nearbyint(Distance(PosX, PosY, x2_, y2_));
    return std::abs(length_ - d1 - d2) < 1;
}

bool cLine::CheckDrop(int32_t PosX, int32_t PosY, const std::shared_ptr<cPoint>& Point) {
    ClearDropRefusal();
    if (!Point || Point == StartPoint.lock() || Point == EndPoint.lock()) return false;
    if (!HotOrNot(PosX, PosY)) return false;
    if (links::MovesShape(*Point, *this)) return RefuseDrop(links::kAttachLoop);
    return true;
}

void cLine::MouseOver() {
    Window().SetStatusText("Select", 1);
    Window().SetStatusText("Line (Length = " + plat::FormatFixed(length_ * Scale / 1000, 1) + " cm)", 2);
}

void cLine::Save(storage::cBinaryFile& BinFile) {
    record::PutOpening(BinFile, *this, record::kLockLevel | record::kPen);
    record::PutReference(BinFile, StartPoint.lock());
    record::PutReference(BinFile, EndPoint.lock());
    record::PutPointNames(BinFile, attached_.Points());
    BinFile.ReserveBytes(20);
}

bool cLine::Load(storage::cBinaryFile& BinFile) {
    return ReadRecord([&] {
        const record::SharedFields shared = record::GetOpening(BinFile, record::kLockLevel | record::kPen);
        const std::shared_ptr<cPoint> start = record::GetDefiningPoint(BinFile, "start point");
        const std::shared_ptr<cPoint> end = record::GetDefiningPoint(BinFile, "end point");
        const std::vector<std::shared_ptr<cPoint>> attached = record::GetOptionalPoints(BinFile);
        BinFile.SkipBytes(20);

        shared.ApplyTo(*this);
        StartPoint.Restore(start);
        EndPoint.Restore(end);
        attached_.Restore(attached);
        IsSelected = false;
    });
}

}  // namespace figure
