#include "figure/shapes/cPoint.h"

#include "figure/shapes/ShapeMath.h"

#include "platform/DeviceContext.h"
#include "figure/shapes/FigurePage.h"
#include "figure/shapes/FigureWindow.h"
#include "figure/shapes/PointLinks.h"
#include "platform/Runtime.h"
#include "figure/shapes/ShapeRecord.h"
#include "figure/shapes/mGlobals.h"
#include "figure/shapes/FigureGraphics.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace figure {

namespace {

constexpr float kPiF = 3.141592654f;  // the rotation is single precision
constexpr plat::ColorRef kDropRingPen = 16711680;
constexpr plat::ColorRef kDropRingFill = 16761024;
// Extra reach of the hit test beyond the marker.
constexpr double kHitMargin = 5;

struct LocalVertex {
    int x;  // in units of the marker size r
    int y;
};

struct MarkerShape {
    std::array<LocalVertex, 5> vertices;
    size_t count;
    bool filled;
};

// Styles 1 to 6: the tip is at the origin and the body lies towards -x.
constexpr std::array<MarkerShape, 6> kMarkers = {{
    {{{{0, 0}, {-2, -1}, {-1, 0}, {-2, 1}, {0, 0}}}, 5, true},    // dart
    {{{{-2, -1}, {0, 0}, {-2, 1}, {-2, -1}}}, 4, true},           // triangle
    {{{{0, -1}, {0, 1}}}, 2, false},                              // bar
    {{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}}, 5, true},  // square
    {{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}}, 5, true},     // diamond
    {{{{-2, -1}, {0, 0}, {-2, 1}}}, 3, false},                    // open arrow
}};

int32_t DefaultRadius(int32_t style) {
    const double himetric = style != 0 ? 160 : 70;
    if (Scale <= 0) return 2;
    const int32_t r = plat::RoundHalfEven(himetric / Scale).value_or(2);
    return r <= 2 ? 2 : r;
}

}  // namespace

std::shared_ptr<cPoint> cPoint::Self() {
    return std::static_pointer_cast<cPoint>(weak_from_this().lock());
}

void cPoint::Create(int32_t PosX, int32_t PosY, int32_t PointStyle, std::string_view Name) {
    ObjName = std::string(Name);
    Left = PosX;
    Top = PosY;
    FillStyle = 1;
    Style = PointStyle;
    Radius = DefaultRadius(Style);
    Update(this);
}

void cPoint::Update(FigureShape* /*Sender*/) {
    plat::ReentryGuard guard(updating_);
    if (!guard) return;
    if (Style <= 0) {
        // A dot has no marker.
        vertexCount_ = 0;
        filled_ = false;
        return;
    }
    if (const auto tangentShape = TangentObject.lock()) {
        // The reversal turns the shape's direction; a free marker keeps the angle it was given.
        if (const std::optional<float> tangent = tangentShape->GetTangent(Left, Top)) {
            Rotation = *tangent;
            if (ReverseDirection) Rotation += kPiF;
        }
    }
    BuildMarker();
}

void cPoint::BuildMarker() {
    vertexCount_ = 0;
    filled_ = false;
    if (Style < 1 || Style > static_cast<int32_t>(kMarkers.size())) return;
    const MarkerShape& marker = kMarkers[static_cast<size_t>(Style - 1)];
    const double r = Radius;
    const double c = std::cos(static_cast<double>(Rotation));
    const double s = std::sin(static_cast<double>(Rotation));
    for (size_t i = 0; i < marker.count; ++i) {
        const double x = marker.vertices[i].x * r;
        const double y = marker.vertices[i].y * r;
        const std::optional<int32_t> px = plat::RoundHalfEven(c * x - s * y + Left);
        const std::optional<int32_t> py = plat::RoundHalfEven(s * x + c * y + Top);
        // A marker reaching beyond the coordinate range is not drawn.
        if (!px || !py) return;
        vertices_[i] = plat::Point{*px, *py};
    }
    vertexCount_ = marker.count;
    filled_ = marker.filled;
}

void cPoint::Redraw() {
    if (DrawingDC == nullptr) return;
    plat::DeviceContext& dc = *DrawingDC;
    const int64_t left = Left, top = Top, radius = Radius;
    const auto coord = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    if (IsSelected) {
        colour_ = kSelectedColour;
        if (CanDrop) {
            mGraphics::SetStyledPen(dc, 0, 1, kDropRingPen);
            mGraphics::SetBrush(dc, kDropRingFill, FillStyle);
            dc.Ellipse(coord(left - radius - 5), coord(top - radius - 5), coord(left + radius + 6),
                       coord(top + radius + 6));
            mGraphics::ReleaseBrush(dc);
        }
    } else {
        if (!IsVisible) return;
        colour_ = PenColor;
    }
    if (Style == 0) {
        mGraphics::SetStyledPen(dc, 0, 1, colour_);
        mGraphics::SetBrush(dc, colour_, FillStyle);
        dc.Ellipse(coord(left - radius), coord(top - radius), coord(left + radius + 1),
                   coord(top + radius + 1));
        mGraphics::ReleaseBrush(dc);
    } else if (vertexCount_ > 0) {
        const std::span<const plat::Point> marker = Marker();
        if (filled_) {
            mGraphics::SetStyledPen(dc, 0, 1, colour_);
            mGraphics::SetBrush(dc, colour_, FillStyle);
            dc.Polygon(marker);
            mGraphics::ReleaseBrush(dc);
        } else {
            mGraphics::SetStyledPen(dc, 0, 1, colour_);
            dc.Polyline(marker);
        }
    }
    CanDrop = false;
}

void cPoint::MoveRelative(int32_t DiffX, int32_t DiffY) {
    const auto x = static_cast<int32_t>(std::clamp<int64_t>(int64_t{Left} + DiffX, INT32_MIN, INT32_MAX));
    const auto y = static_cast<int32_t>(std::clamp<int64_t>(int64_t{Top} + DiffY, INT32_MIN, INT32_MAX));
    Move(x, y, this);
}

namespace {
int gCascadeDepth = 0;
int64_t gCascadeSpent = 0;
}  // namespace

CascadeScope::CascadeScope() {
    if (gCascadeDepth++ == 0) gCascadeSpent = 0;
}

CascadeScope::~CascadeScope() { --gCascadeDepth; }

bool CascadeScope::Spend() { return ++gCascadeSpent <= kMostUpdates; }

int64_t CascadeScope::Spent() { return gCascadeSpent; }

void cPoint::Move(int32_t PosX, int32_t PosY, FigureShape* Sender) {
    const CascadeScope scope;
    const std::shared_ptr<FigureShape> constraint = ConstraintObject.lock();
    if (constraint && Sender != nullptr && Sender != constraint.get()) {
        IsAligned = false;
        if (const std::shared_ptr<cPoint> self = Self()) constraint->ConstrainPoint(PosX, PosY, self);
    }
    Left = PosX;
    Top = PosY;
    for (const std::shared_ptr<FigureShape>& shape : UpdateObjects.Items())
        if (CascadeScope::Spend()) shape->Update(this);
    Update(this);
}

bool cPoint::HotOrNot(int32_t PosX, int32_t PosY) {
    const double distance = std::hypot(static_cast<double>(PosX) - Left, static_cast<double>(PosY) - Top);
    return distance < static_cast<double>(Radius) + kHitMargin;
}

bool cPoint::CheckDrop(int32_t PosX, int32_t PosY, const std::shared_ptr<cPoint>& NewPoint) {
    ClearDropRefusal();
    if (!NewPoint || !HotOrNot(PosX, PosY)) return false;
    if (NewPoint.get() == this || !NewPoint->ConstraintObject.expired()) return false;
    // Merging would make one shape use the same point twice. Asked on every drag step over a
    // point, so the dragged point's shapes are sorted once rather than walked for each of ours:
    // two points that carry many lines each stay linear.
    std::vector<const FigureShape*> theirs;
    NewPoint->UpdateObjects.ForEach(
        [&](std::shared_ptr<FigureShape> shape) { theirs.push_back(shape.get()); });
    std::sort(theirs.begin(), theirs.end());
    bool shared = false;
    UpdateObjects.ForEach([&](std::shared_ptr<FigureShape> shape) {
        shared = shared || std::binary_search(theirs.begin(), theirs.end(), shape.get());
    });
    if (shared) return false;
    // The survivor slides on this point's shape and moves whatever either point moves.
    if (const std::shared_ptr<FigureShape> constraint = ConstraintObject.lock())
        if (links::MovesShape(*NewPoint, *constraint) || links::MovesShape(*this, *constraint))
            return RefuseDrop(links::kMergeLoop);
    return true;
}

void cPoint::AddPoint(const std::shared_ptr<cPoint>& NewPoint) {
    const std::shared_ptr<cPoint> self = Self();
    if (!self || !NewPoint || NewPoint == self) return;
    cPoint& d = *NewPoint;
    d.Left = Left;
    d.Top = Top;
    d.PositionX = PositionX;
    d.PositionY = PositionY;
    d.IsAligned = IsAligned;
    if (d.TangentObject.expired()) d.TangentObject = TangentObject;
    // Each shape hands its link over, both sides at once: the constraint shape attaches the
    // survivor in this point's place, the shapes built on this point are built on it instead.
    if (const std::shared_ptr<FigureShape> constraint = ConstraintObject.lock())
        constraint->ReplacePoint(self, NewPoint);
    for (const std::shared_ptr<FigureShape>& shape : UpdateObjects.Items()) shape->ReplacePoint(self, NewPoint);
    // The survivor jumped to this point's place: every shape built on it follows, its own
    // shapes included, not only the ones it took over.
    d.Move(d.Left, d.Top, nullptr);
    page::RemoveScreenObject(ObjName);
}

void cPoint::DetachPoint() {
    const std::shared_ptr<cPoint> self = Self();
    if (!self) return;
    if (const std::shared_ptr<FigureShape> constraint = ConstraintObject.lock())
        constraint->RemovePoint(self);
    ConstraintObject.reset();
    TangentObject.reset();
    const std::vector<std::shared_ptr<FigureShape>> dependants = UpdateObjects.Items();
    if (dependants.empty()) return;
    for (const std::shared_ptr<FigureShape>& shape : dependants) {
        const auto fresh = std::dynamic_pointer_cast<cPoint>(page::CreateScreenObject("Point", Left, Top, false));
        if (!fresh) continue;
        // The shape moves its link to the new point, both sides.
        shape->ReplacePoint(self, fresh);
        fresh->TangentObject = shape;
    }
    page::RemoveScreenObject(ObjName);
}

void cPoint::Delete() {
    const std::shared_ptr<cPoint> self = Self();
    if (!UpdateObjects.Empty()) return;
    if (const std::shared_ptr<FigureShape> constraint = ConstraintObject.lock())
        if (self) constraint->RemovePoint(self);
    page::RemoveScreenObject(ObjName);
}

void cPoint::MouseOver() {
    Window().SetStatusText("Select", 1);
    Window().SetStatusText(Style != 0 ? "Arrow" : "Point", 2);
}

void cPoint::Save(storage::cBinaryFile& BinFile) {
    record::PutOpening(BinFile, *this, record::kPosition);
    record::PutFlag(BinFile, IsAligned);
    BinFile.PutInt(reserved_, 1);
    record::PutPen(BinFile, *this);
    record::PutFill(BinFile, *this);
    record::PutPixels(BinFile, Radius);
    BinFile.PutInt(Style, 1);
    record::PutFlag(BinFile, ReverseDirection);
    record::PutSingle(BinFile, Rotation);
    record::PutSingle(BinFile, PositionX);
    record::PutSingle(BinFile, PositionY);
    record::PutReference(BinFile, ConstraintObject.lock());
    record::PutReference(BinFile, TangentObject.lock());
    const std::vector<std::shared_ptr<FigureShape>> dependants = UpdateObjects.Items();
    // The count field holds at most 65535 names.
    const size_t count = std::min<size_t>(dependants.size(), 0xFFFF);
    BinFile.PutInt(static_cast<int32_t>(count), 2);
    for (size_t i = 0; i < count; ++i) record::PutName(BinFile, dependants[i]->ObjName);
    BinFile.ReserveBytes(20);
}

bool cPoint::Load(storage::cBinaryFile& BinFile) {
    return ReadRecord([&] {
        record::SharedFields shared = record::GetOpening(BinFile, record::kPosition);
        const bool aligned = record::GetFlag(BinFile);
        const int32_t reserved = BinFile.GetInt(1);
        record::GetPen(BinFile, shared);
        record::GetFill(BinFile, shared);
        const int32_t radius = record::GetPixels(BinFile);
        const int32_t style = BinFile.GetInt(1);
        const bool reverse = record::GetFlag(BinFile);
        const float rotation = BinFile.GetFloat();
        const float positionX = BinFile.GetFloat();
        const float positionY = BinFile.GetFloat();
        // Optional links: a name of no shape ("!" included) links nothing.
        const std::shared_ptr<FigureShape> constraint = record::GetReference(BinFile);
        const std::shared_ptr<FigureShape> tangent = record::GetReference(BinFile);
        const int32_t count = BinFile.GetInt(2);
        ShapeCollection dependants;
        for (int32_t i = 0; i < count; ++i) {
            // A name that resolves to nothing, or twice to the same key, links nothing.
            if (const std::shared_ptr<FigureShape> shape = record::GetReference(BinFile))
                dependants.Add(shape->ObjName, shape);
        }
        BinFile.SkipBytes(20);

        shared.ApplyTo(*this);
        IsAligned = aligned;
        reserved_ = reserved;
        Radius = radius;
        Style = style;
        ReverseDirection = reverse;
        Rotation = rotation;
        PositionX = positionX;
        PositionY = positionY;
        ConstraintObject = constraint;
        TangentObject = tangent;
        UpdateObjects = std::move(dependants);
        IsSelected = false;
        CanDrop = false;
    });
}

}  // namespace figure
