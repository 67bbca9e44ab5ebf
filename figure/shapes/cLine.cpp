#include "cLine.h"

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
    StartPoint = objStartPoint;
    EndPoint = objEndPoint;
    for (const std::shared_ptr<cPoint>& p : {objStartPoint, objEndPoint}) {
        if (!p || !self) continue;
        p->TangentObject = self;
        p->UpdateObjects.Add(ObjName, self);
    }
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
    for (const std::shared_ptr<FigureShape>& shape : attached_.Items()) {
        const std::shared_ptr<cPoint> p = AsPoint(shape);
        if (!p || p->IsSelected) continue;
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
    const std::shared_ptr<cLine> self = Self();
    if (!self || !Point || !Point->ConstraintObject.expired()) return;
    if (Point == StartPoint.lock() || Point == EndPoint.lock()) return;
    if (!attached_.Add(Point->ObjName, Point)) return;
    Point->ConstraintObject = self;
    if (Point->TangentObject.expired()) Point->TangentObject = self;
    Point->IsSelected = false;
    int32_t x = Point->Left, y = Point->Top;
    ConstrainPoint(x, y, Point);
    Update(this);
}

void cLine::ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) {
    if (!OldPoint || !NewPoint) return;
    if (OldPoint == StartPoint.lock() || OldPoint == EndPoint.lock()) {
        if (OldPoint == StartPoint.lock()) StartPoint = NewPoint;
        if (OldPoint == EndPoint.lock()) EndPoint = NewPoint;
        NewPoint->Move(NewPoint->Left, NewPoint->Top, this);
    } else if (attached_.ContainsShape(OldPoint.get())) {
        attached_.Remove(OldPoint->ObjName);
        attached_.Add(NewPoint->ObjName, NewPoint);
    }
}

void cLine::RemovePoint(const std::shared_ptr<cPoint>& Point) {
    if (!Point || !attached_.ContainsShape(Point.get())) return;
    attached_.Remove(Point->ObjName);
    Point->ConstraintObject.reset();
    Point->TangentObject.reset();
}

void cLine::Delete() {
    // The page may drop its hold on the line during this call.
    const std::shared_ptr<cLine> keep = Self();
    for (const std::shared_ptr<FigureShape>& shape : attached_.Items()) {
        const std::shared_ptr<cPoint> p = AsPoint(shape);
        if (!p) continue;
        p->Delete();
        p->ConstraintObject.reset();
        p->TangentObject.reset();
    }
    attached_.Clear();
    for (const std::shared_ptr<cPoint>& p : {StartPoint.lock(), EndPoint.lock()}) {
        if (!p) continue;
        p->UpdateObjects.Remove(ObjName);
        p->Delete();
    }
    StartPoint.reset();
    EndPoint.reset();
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
    // A vertical line points the way it runs: down, or up from a start below its end.
    if (dx == 0) return static_cast<float>(dy < 0 ? -kPi / 2 : kPi / 2);
    double angle = std::atan(dy / dx);
    if (x2_ < x1_) angle += kPi;
    return static_cast<float>(angle);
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
    if (!Point || Point == StartPoint.lock() || Point == EndPoint.lock()) return false;
    return HotOrNot(PosX, PosY);
}

void cLine::MouseOver() {
    page::SetStatusText("Select", 1);
    page::SetStatusText("Line (Length = " + plat::FormatFixed(length_ * Scale / 1000, 1) + " cm)", 2);
}

void cLine::Save(storage::cBinaryFile& BinFile) {
    record::PutName(BinFile, ObjName);
    BinFile.PutInt(LockLevel, 1);
    record::PutFlag(BinFile, IsVisible);
    BinFile.PutInt(PenStyle, 1);
    BinFile.PutInt(PenWidth, 2);
    BinFile.PutInt(static_cast<int32_t>(PenColor), 4);
    record::PutReference(BinFile, StartPoint.lock());
    record::PutReference(BinFile, EndPoint.lock());
    const std::vector<std::shared_ptr<FigureShape>> points = attached_.Items();
    // The count field holds at most 65535 names.
    const size_t count = std::min<size_t>(points.size(), 0xFFFF);
    BinFile.PutInt(static_cast<int32_t>(count), 2);
    for (size_t i = 0; i < count; ++i) record::PutName(BinFile, points[i]->ObjName);
    BinFile.ReserveBytes(20);
}

bool cLine::Load(storage::cBinaryFile& BinFile) {
    try {
        const std::string name = record::GetName(BinFile);
        const int32_t lockLevel = BinFile.GetInt(1);
        const bool visible = record::GetFlag(BinFile);
        const int32_t penStyle = BinFile.GetInt(1);
        const int32_t penWidth = BinFile.GetInt(2);
        const auto penColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
        const std::shared_ptr<cPoint> start = AsPoint(record::GetReference(BinFile));
        const std::shared_ptr<cPoint> end = AsPoint(record::GetReference(BinFile));
        const int32_t count = BinFile.GetInt(2);
        ShapeCollection attached;
        for (int32_t i = 0; i < count; ++i) {
            // Names of no point, or of the same point twice, attach nothing.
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
        StartPoint = start;
        EndPoint = end;
        attached_ = std::move(attached);
        IsSelected = false;
        return true;
    } catch (const storage::BinaryFileError&) {
        return false;
    }
}

}  // namespace figure
