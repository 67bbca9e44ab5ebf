/*
 * Draws and hit-tests the mark of an angle at the vertex PointB, between rays through PointA and
 * PointC. Create binds the three points and calls Update. Update measures both ray directions with
 * y pointing up and orders them so the sweep from start_ to end_ runs counter-clockwise over at
 * most a half turn. It also caches the size in theta_ and the radial point at each end. Redraw,
 * HotOrNot and MouseOver read only these cached values and the vertex, so they show the geometry
 * of the last Update.
 */
#include "figure/shapes/cAngle.h"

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

// Half-width, in pixels, of the band around the mark's circle in which HotOrNot reports a hit.
// With Radius 30, a rounded cursor distance of 27 to 33 from the vertex counts, since both bounds
// are strict.
constexpr double kRingReach = 4;
// A right angle within this many radians gets the square under the automatic style.
constexpr double kRightAngleTolerance = 0.05;
// The record holds the count in one byte; more ticks or arcs than that are not drawn.
constexpr int32_t kMaxMarks = 255;

}  // namespace

void cAngle::Create(const std::shared_ptr<cPoint>& PntA, const std::shared_ptr<cPoint>& PntB,
                    const std::shared_ptr<cPoint>& PntC, std::string_view Name) {
    ObjName = std::string(Name);
    // Radius is derived from the page scale only when Scale is positive; otherwise it keeps the
    // value it already has.
    if (Scale > 0) Radius = Pixel(750.0 / Scale);
    PointA.Bind(*this, PntA);
    PointB.Bind(*this, PntB);
    PointC.Bind(*this, PntC);
    Update(this);
}

void cAngle::Update(FigureShape* /*Sender*/) {
    // Spacing follows Radius on every Update, so a Radius of 30 gives ticks and arc gaps of 12
    // pixels. A Spacing read by Load is overwritten at the next Update.
    Spacing = Pixel(Radius * 0.4);
    const std::shared_ptr<cPoint> a = PointA.lock(), b = PointB.lock(), c = PointC.lock();
    if (!a || !b || !c) return;
    // Screen y grows downwards, so the point's Top is subtracted from the vertex's to measure
    // directions with y pointing up.
    const double angleA = VectorAngle(double(a->Left) - b->Left, double(b->Top) - a->Top);
    const double angleC = VectorAngle(double(c->Left) - b->Left, double(b->Top) - c->Top);
    // Run counter-clockwise over at most a half turn.
    if ((angleC > angleA && angleC - angleA <= 3.1415927) || (angleC <= angleA && angleA - angleC > 3.1415927)) {
        // Example: angleA 0.5 and angleC 2.0 differ by 1.5, under a half turn, so the mark runs
        // from A to C.
        start_ = static_cast<float>(angleA);
        end_ = static_cast<float>(angleC);
        startRadial_ = a;
        endRadial_ = c;
    } else {
        // With angleA 0.5 and angleC 4.0, the gap of 3.5 exceeds pi, so the mark starts at C (4.0)
        // and ends at A (0.5), crossing direction zero.
        start_ = static_cast<float>(angleC);
        end_ = static_cast<float>(angleA);
        startRadial_ = c;
        endRadial_ = a;
    }
    double theta = double(end_) - start_;
    // When the sweep crosses direction zero, end_ is not above start_ and a full turn is added:
    // start 4.0 and end 0.5 give theta 0.5 - 4.0 + 6.283 = 2.783.
    if (end_ <= start_) theta += 6.283185308;
    // Rays that coincide enclose nothing, not a full turn.
    if (angleA == angleC) theta = 0;
    theta_ = static_cast<float>(theta);
}

int32_t cAngle::EffectiveStyle() const {
    if (Style == kTicks || Style == kArcs || Style == kSquare) return Style;
    // Automatic, or any value outside 1 to 3, picks the square when theta_ is within 0.05 of a
    // right angle. For example, 1.55 rad gives the square and 1.50 rad gives ticks.
    return std::abs(double(theta_) - kHalfPi) < kRightAngleTolerance ? kSquare : kTicks;
}

void cAngle::Redraw() {
    if (DrawingDC == nullptr) return;
    if (!IsSelected && !IsVisible) return;
    const std::shared_ptr<cPoint> b = PointB.lock(), s = startRadial_.lock(), e = endRadial_.lock();
    // A zero angle has no arc: with equal radials the arc call would draw the whole ring.
    if (!b || !s || !e || theta_ == 0) return;
    plat::DeviceContext& dc = *DrawingDC;
    mGraphics::SetStyledPen(dc, PenStyle, PenWidth, IsSelected ? kSelectedColour : PenColor);
    const int64_t bx = b->Left, by = b->Top;
    // A negative AngleNumber draws no ticks or arcs.
    const int32_t n = std::clamp(AngleNumber, 0, kMaxMarks);
    // The bounding square is the vertex plus or minus r, with one extra pixel on the far side. The
    // radial points only give the directions where drawing starts and stops, which is why start_
    // must precede end_ counter-clockwise.
    const auto arc = [&](int64_t r) {
        dc.Arc(Clamp32(bx - r), Clamp32(by - r), Clamp32(bx + r + 1), Clamp32(by + r + 1), s->Left, s->Top, e->Left,
               e->Top);
    };
    // Maps a polar position about the vertex to screen pixels; y is subtracted because angles are
    // measured with y pointing up.
    const auto at = [&](double rho, double phi) {
        return plat::Point{Pixel(rho * std::cos(phi) + double(bx)), Pixel(double(by) - rho * std::sin(phi))};
    };
    // The previous arc direction is restored at the end, so the device context is left as it was
    // found.
    const int previousDirection = dc.SetArcDirection(plat::kCounterClockwise);
    switch (EffectiveStyle()) {
    case kTicks: {
        arc(Radius);
        const double theta = theta_;
        // Ticks are spread 0.15 rad per gap, capped at the whole angle, and centred on it. With n
        // 2 and theta 1.0: span 0.45, first start_ + 0.275, step 0.15, so the ticks sit at start_
        // + 0.425 and start_ + 0.575.
        const double span = std::min(0.15 * (n + 1), theta);
        const double first = start_ + (theta - span) / 2;
        const double step = span / (n + 1);
        // Each tick is a radial segment Spacing long that straddles the arc.
        const double inner = double(Radius) - Spacing / 2, outer = double(Radius) + Spacing / 2;
        for (int32_t i = 1; i <= n; ++i) {
            const double phi = first + i * step;
            const plat::Point p1 = at(inner, phi), p2 = at(outer, phi);
            mGraphics::DrawLine(dc, p1.x, p1.y, p2.x, p2.y);
        }
        break;
    }
    case kArcs:
        // The arcs grow outward by Spacing: n 3, Radius 30 and Spacing 12 give radii 30, 42 and
        // 54. With n 0 this style draws nothing. The 64-bit sum cannot overflow.
        for (int32_t i = 0; i < n; ++i) arc(int64_t{Radius} + int64_t{i} * Spacing);
        break;
    default: {
        const double r = Radius;
        // One corner, k, lies on the circle along the bisector; the other two lie on each ray at r
        // divided by sqrt 2. For a right angle this forms a square; r 30 gives sides of about 21
        // pixels.
        const double d = Pixel(r / std::sqrt(2.0));
        const plat::Point k = at(r, double(start_) + double(theta_) / 2);
        const plat::Point p1 = at(d, start_), p2 = at(d, end_);
        mGraphics::DrawLine(dc, k.x, k.y, p1.x, p1.y);
        mGraphics::DrawLine(dc, k.x, k.y, p2.x, p2.y);
        break;
    }
    }
    dc.SetArcDirection(previousDirection);
}

// A hit needs the cursor in the ring band and its direction inside the sweep. Bounds are strict
// for an ordinary sweep, but become an inclusive either-or test when the sweep crosses direction
// zero.
bool cAngle::HotOrNot(int32_t PosX, int32_t PosY) {
    const std::shared_ptr<cPoint> b = PointB.lock();
    // A zero angle draws nothing, so it is never hit.
    if (!b || theta_ == 0) return false;
    const double dx = double(PosX) - b->Left, dy = double(b->Top) - PosY;
    const double d = std::nearbyint(std::hypot(dx, dy));
    if (!(double(Radius) - kRingReach < d && d < double(Radius) + kRingReach)) return false;
    const double m = VectorAngle(dx, dy);
    if (end_ > start_) return start_ < m && m < end_;
    return m <= end_ || m >= start_;
}

void cAngle::ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) {
    if (!OldPoint || !NewPoint) return;
    // Only the first slot that holds OldPoint is rebound; a point held in two slots changes only
    // the earlier one.
    for (PointSlot* slot : {&PointA, &PointB, &PointC}) {
        if (slot->Holds(OldPoint.get())) {
            slot->Bind(*this, NewPoint);
            break;
        }
    }
}

std::vector<std::shared_ptr<cPoint>> cAngle::DefiningPoints() const {
    std::vector<std::shared_ptr<cPoint>> out;
    for (const PointSlot* slot : {&PointA, &PointB, &PointC})
        if (auto p = slot->lock()) out.push_back(std::move(p));
    return out;
}

void cAngle::Delete() {
    // keep holds the shape alive while the slots release it and the page removes it by name.
    const std::shared_ptr<FigureShape> keep = weak_from_this().lock();
    for (PointSlot* slot : {&PointA, &PointB, &PointC}) slot->Release(*this);
    startRadial_.reset();
    endRadial_.reset();
    page::RemoveScreenObject(ObjName);
}

void cAngle::MouseOver() {
    Window().SetStatusText("Select", 1);
    // Shows theta_ in degrees to one decimal; 1.5708 rad appears as 90.0.
    Window().SetStatusText("Angle (" + plat::FormatFixed(double(theta_) * 180 / kPi, 1) + " deg)", 2);
}

// Fields are written in the order Load reads them. Style and AngleNumber take one byte each, and
// Load skips the 19 reserved bytes.
void cAngle::Save(storage::cBinaryFile& BinFile) {
    record::PutOpening(BinFile, *this, record::kLockLevel | record::kPen);
    BinFile.PutInt(Style, 1);
    record::PutPixels(BinFile, Radius);
    record::PutPixels(BinFile, Spacing);
    BinFile.PutInt(AngleNumber, 1);
    BinFile.ReserveBytes(19);
    record::PutReference(BinFile, PointA.lock());
    record::PutReference(BinFile, PointB.lock());
    record::PutReference(BinFile, PointC.lock());
}

bool cAngle::Load(storage::cBinaryFile& BinFile) {
    // Every value is read before any field changes. theta_ and the radials keep their old values
    // until the next Update.
    return ReadRecord([&] {
        const record::SharedFields shared = record::GetOpening(BinFile, record::kLockLevel | record::kPen);
        const int32_t style = BinFile.GetInt(1);
        const int32_t radius = record::GetPixels(BinFile);
        const int32_t spacing = record::GetPixels(BinFile);
        const int32_t angleNumber = BinFile.GetInt(1);
        BinFile.SkipBytes(19);
        const std::shared_ptr<cPoint> a = record::GetDefiningPoint(BinFile, "first point");
        const std::shared_ptr<cPoint> b = record::GetDefiningPoint(BinFile, "vertex");
        const std::shared_ptr<cPoint> c = record::GetDefiningPoint(BinFile, "second point");

        shared.ApplyTo(*this);
        Style = style;
        Radius = radius;
        Spacing = spacing;
        AngleNumber = angleNumber;
        PointA.Restore(a);
        PointB.Restore(b);
        PointC.Restore(c);
        IsSelected = false;
    });
}

}  // namespace figure
