/*
 * Implements a shape drawn from a stored outline. The outline is a list of elements in unit
 * coordinates around the reference point Left, Top: moves, lines, Bezier segments of three
 * elements, and draw commands whose X and Y carry pen and fill switches. Anchors mark places where
 * points can be fixed. ComputePixels turns the outline into pixel offsets using SizeX, SizeY and
 * the cosine and sine pair RotationX, RotationY; Update then places the resize, rotate and move
 * handles and carries anchored points along. HotOrNot picks the handle a drag uses and
 * MoveRelative acts on that choice, just as CheckDrop picks the anchor that AddPoint fills. Load
 * builds a scratch shape and copies it in only when the whole record checks.
 */
#include "figure/shapes/cPath.h"

#include "figure/shapes/ShapeMath.h"

#include "platform/DeviceContext.h"
#include "platform/DialogService.h"
#include "figure/shapes/FigureGraphics.h"
#include "figure/shapes/FigurePage.h"
#include "figure/shapes/FigureWindow.h"
#include "figure/shapes/PointLinks.h"
#include "figure/shapes/ShapeRecord.h"
#include "figure/shapes/mGlobals.h"

#include <algorithm>
#include <cmath>

namespace figure {

namespace {

// Control points at this fraction of the radius let four cubic Bezier segments follow an ellipse
// closely.
constexpr double kBezierCircle = 0.5522847498;
// The selection box lies this many pixels outside the outline.
constexpr double kBoxMargin = 14;
// The move handle sits this far right of and below the reference point (7 pixels diagonally).
constexpr double kMoveHandleOffset = 9.899589874133786;
constexpr plat::ColorRef kBoxColour = 16761024;
// The size taken for a record that stores none.
constexpr int32_t kDefaultSize = 40;
// Floats travel with four decimals: half of their last place, and a little.
constexpr double kStoredPrecision = 0.0001;

double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

}  // namespace

// With ShowOpen, the library dialog chooses the outline and the shape is a real one; without it
// the shape is a preview, drawn without its move handle. Only a chosen shape takes the name,
// position and size, with SizeX and SizeY equal.
bool cPath::Create(int32_t PosX, int32_t PosY, int32_t Size, std::string_view Name, bool ShowOpen) {
    bool chosen = true;
    if (ShowOpen) {
        chosen = Window().ShowShapeLibrary(*this);
        preview_ = false;
    } else {
        preview_ = true;
    }
    if (chosen) {
        ObjName = std::string(Name);
        Left = PosX;
        Top = PosY;
        SizeX = SizeY = Size;
        Update(this);
    }
    return chosen;
}

void cPath::Clear() {
    elements_.clear();
    anchors_.clear();
}

bool cPath::AddMoveTo(double X, double Y) {
    // Room decides whether the element still fits; a full outline refuses it and is left
    // unchanged.
    if (!Room(1)) return false;
    elements_.push_back({kMoveTo, X, Y});
    return true;
}

bool cPath::AddLineTo(double X, double Y) {
    if (!Room(1)) return false;
    elements_.push_back({kLineTo, X, Y});
    return true;
}

bool cPath::AddBezierTo(double CX1, double CY1, double CX2, double CY2, double X, double Y) {
    // A segment is whole or not there.
    if (!Room(3)) return false;
    elements_.push_back({kBezier, CX1, CY1});
    elements_.push_back({kBezier, CX2, CY2});
    elements_.push_back({kBezier, X, Y});
    return true;
}

// The X and Y of a draw command are the pen and fill switches, not coordinates, so every
// coordinate loop skips commands from kDrawPath up.
bool cPath::AddDrawPath(double PenIndex, double FillIndex) {
    if (!Room(1)) return false;
    elements_.push_back({kDrawPath, PenIndex, FillIndex});
    return true;
}

bool cPath::AddAnchor(double X, double Y) {
    // A new anchor holds no point yet.
    if (anchors_.size() >= kMaxAnchors) return false;
    anchors_.push_back({X, Y, {}});
    return true;
}

bool cPath::AddEllipse(double X1, double Y1, double X2, double Y2) {
    // One move plus four segments of three makes 13 elements, checked together, so the calls below
    // cannot fail and the ellipse is added whole or not at all.
    if (!Room(13)) return false;
    const double cx = (X1 + X2) / 2, cy = (Y1 + Y2) / 2;
    const double rx = std::fabs(X2 - X1) / 2, ry = std::fabs(Y2 - Y1) / 2;
    const double k = kBezierCircle;
    // Example: corners (0,0) and (2,2) give centre (1,1) and radii 1; the outline starts at (0,1)
    // and passes (1,0), (2,1) and (1,2) on its way back to (0,1).
    AddMoveTo(X1, cy);
    AddBezierTo(X1, cy - k * ry, cx - k * rx, Y1, cx, Y1);
    AddBezierTo(cx + k * rx, Y1, X2, cy - k * ry, X2, cy);
    AddBezierTo(X2, cy + k * ry, cx + k * rx, Y2, cx, Y2);
    AddBezierTo(cx - k * rx, Y2, X1, cy + k * ry, X1, cy);
    return true;
}

// Shifts everything by the centre, then divides by the distance of the farthest element so that
// element lies on the unit circle: elements at (2,0) and (0,-4) become (0.5,0) and (0,-1). Anchors
// share the shift and the divisor but do not count toward it.
bool cPath::Normalize(double CenterX, double CenterY) {
    for (Element& e : elements_) {
        if (e.command >= kDrawPath) continue;
        e.X -= CenterX;
        e.Y -= CenterY;
    }
    for (Anchor& a : anchors_) {
        a.X -= CenterX;
        a.Y -= CenterY;
    }
    const double r = Extent();
    // An outline of no size (or none at all) cannot be brought onto the unit circle.
    const bool sized = r > 0 && std::isfinite(r);
    // With no usable extent the coordinates stay shifted but unscaled and false is returned; the
    // box is recomputed in both cases.
    if (sized && r != 1) {
        for (Element& e : elements_) {
            if (e.command >= kDrawPath) continue;
            e.X /= r;
            e.Y /= r;
        }
        for (Anchor& a : anchors_) {
            a.X /= r;
            a.Y /= r;
        }
    }
    CalculateBoundBox();
    return sized;
}

// Rounds each anchor to what record::StoredSingle gives, so it sits where a saved and reread
// figure would put it.
void cPath::SettleAnchorsToStored() {
    for (Anchor& a : anchors_) {
        a.X = record::StoredSingle(a.X);
        a.Y = record::StoredSingle(a.Y);
    }
}

double cPath::Extent() const {
    // The largest distance of any coordinate element from the reference point; 0 for an outline
    // that has none.
    double r = 0;
    for (const Element& e : elements_)
        if (e.command < kDrawPath) r = std::max(r, std::hypot(e.X, e.Y));
    return r;
}

void cPath::CalculateBoundBox() {
    // Starting at 0 keeps the reference point inside the box: elements whose X runs from 0.2 to 1
    // still give minX_ 0.
    minX_ = minY_ = maxX_ = maxY_ = 0;
    for (const Element& e : elements_) {
        if (e.command >= kDrawPath) continue;
        if (e.X < minX_) minX_ = e.X;
        if (e.X > maxX_) maxX_ = e.X;
        if (e.Y < minY_) minY_ = e.Y;
        if (e.Y > maxY_) maxY_ = e.Y;
    }
}

// X and Y are factors for each axis: FlipShape(-1, 1) mirrors the outline left to right about the
// reference point, and a factor of 1 keeps that axis.
void cPath::FlipShape(int32_t X, int32_t Y) {
    for (Element& e : elements_) {
        if (e.command >= kDrawPath) continue;
        e.X *= X;
        e.Y *= Y;
    }
    for (Anchor& a : anchors_) {
        a.X *= X;
        a.Y *= Y;
    }
    CalculateBoundBox();
    Update(this);
}

plat::Point cPath::ToPixels(double X, double Y) const {
    // Scales, then turns by the cosine and sine pair. Example: (1, 0) at SizeX 40 with RotationX 0
    // and RotationY 1 becomes (0, 40), a quarter turn with y growing down the page.
    const double u = X * SizeX, v = Y * SizeY;
    return {Pixel(u * RotationX - v * RotationY), Pixel(u * RotationY + v * RotationX)};
}

// The results are offsets from Left, Top; every drawing and hit test adds the reference point
// itself.
void cPath::ComputePixels() {
    for (Element& e : elements_) {
        if (e.command >= kDrawPath) continue;
        const plat::Point p = ToPixels(e.X, e.Y);
        e.px = p.x;
        e.py = p.y;
    }
    for (Anchor& a : anchors_) {
        const plat::Point p = ToPixels(a.X, a.Y);
        a.px = p.x;
        a.py = p.y;
    }
    // The box widened by the margin in pixels, then turned.
    const double x0 = minX_ * SizeX - kBoxMargin, x1 = maxX_ * SizeX + kBoxMargin;
    const double y0 = minY_ * SizeY - kBoxMargin, y1 = maxY_ * SizeY + kBoxMargin;
    const auto turn = [&](double u, double v) {
        return plat::Point{Pixel(u * RotationX - v * RotationY), Pixel(u * RotationY + v * RotationX)};
    };
    // The corners run clockwise from the top-left of the unturned box: min-min, max-min, max-max,
    // min-max. Update and DrawBoundBox rely on this order.
    corners_ = {turn(x0, y0), turn(x1, y0), turn(x1, y1), turn(x0, y1)};
}

void cPath::Update(FigureShape* /*Sender*/) {
    ComputePixels();
    const auto mid = [&](const plat::Point& a, const plat::Point& b) {
        return plat::Point{Pixel((double(a.x) + b.x) / 2 + Left), Pixel((double(a.y) + b.y) / 2 + Top)};
    };
    // The resize handle sits midway along the right side and the rotate handle midway along the
    // top, both as page positions; the move handle is not turned.
    resize_ = mid(corners_[1], corners_[2]);
    rotate_ = mid(corners_[0], corners_[1]);
    move_ = {Pixel(Left + kMoveHandleOffset), Pixel(Top + kMoveHandleOffset)};
    for (const Anchor& a : anchors_) {
        const std::shared_ptr<cPoint> p = a.point.lock();
        // A selected point is moved by the page, so it is left alone here.
        if (!p || p->IsSelected) continue;
        p->Move(Clamp32(int64_t{Left} + a.px), Clamp32(int64_t{Top} + a.py), this);
    }
}

void cPath::Redraw() {
    if (DrawingDC == nullptr) return;
    plat::DeviceContext& dc = *DrawingDC;
    const auto at = [&](const Element& e) {
        return plat::Point{Clamp32(int64_t{Left} + e.px), Clamp32(int64_t{Top} + e.py)};
    };
    // A path opens at the first element and again after each draw command, which closes it and
    // fills or strokes it by its own switches.
    bool open = false;
    for (size_t i = 0; i < elements_.size(); ++i) {
        const Element& e = elements_[i];
        if (!open) {
            dc.BeginPath();
            open = true;
        }
        bool stop = false;
        switch (e.command) {
        case kMoveTo: {
            const plat::Point p = at(e);
            dc.MoveTo(p.x, p.y);
            break;
        }
        case kLineTo: {
            const plat::Point p = at(e);
            dc.LineTo(p.x, p.y);
            break;
        }
        case kBezier: {
            // Whole segments only (the loaders refuse a cut one).
            if (i + 2 >= elements_.size()) {
                stop = true;
                break;
            }
            const plat::Point segment[] = {at(e), at(elements_[i + 1]), at(elements_[i + 2])};
            dc.PolyBezierTo(segment);
            // Together with the loop's own step, this consumes three elements.
            i += 2;
            break;
        }
        case kDrawPath:
            dc.EndPath();
            FillAndStroke(e.X, e.Y);
            open = false;
            break;
        default:
            plat::MsgBox(QString("Unrecoginized path command: %1").arg(e.command), plat::kMbExclamation, "Shapes");
            // An unknown command ends the drawing; the open path is still closed below.
            stop = true;
            break;
        }
        if (stop) break;
    }
    // A file without a draw command is still drawn, outlined and filled.
    if (open) {
        dc.EndPath();
        FillAndStroke(1, 1);
    }
    // Anchors and handles are left out unless ScreenDrawing is set.
    if (!ScreenDrawing) return;
    for (const Anchor& a : anchors_)
        mGraphics::DrawHandle(dc, 4, Clamp32(int64_t{Left} + a.px), Clamp32(int64_t{Top} + a.py));
    if (IsSelected) {
        mGraphics::SetStyledPen(dc, 1, 1, kBoxColour);
        DrawBoundBox();
        mGraphics::DrawHandle(dc, 6, resize_.x, resize_.y);
        mGraphics::DrawHandle(dc, 5, rotate_.x, rotate_.y);
    }
    // The move handle shows on every shape that is not a preview, whether selected or not.
    if (!preview_) mGraphics::DrawHandle(dc, 2, move_.x, move_.y);
}

void cPath::FillAndStroke(double PenIndex, double FillIndex) {
    // A hidden, unselected shape draws nothing, though its path has already been built.
    if (!IsSelected && !IsVisible) return;
    plat::DeviceContext& dc = *DrawingDC;
    mGraphics::SetStyledPen(dc, PenStyle, PenWidth, IsSelected ? kSelectedColour : PenColor);
    // Switches above 0 are on. With fill and pen both on the path is stroked and filled, with fill
    // alone it is filled, with the pen alone it is stroked, and with both off nothing is drawn. A
    // FillStyle of 0 turns the fill off whatever its switch says.
    if (FillStyle > 0 && FillIndex > 0) {
        mGraphics::SetBrush(dc, FillColor, FillStyle);
        if (PenIndex <= 0) dc.FillPath();
        else dc.StrokeAndFillPath();
        mGraphics::ReleaseBrush(dc);
    } else if (PenIndex > 0) {
        dc.StrokePath();
    }
}

void cPath::DrawBoundBox() {
    plat::Point box[5];
    for (size_t i = 0; i < 4; ++i)
        box[i] = {Clamp32(int64_t{Left} + corners_[i].x), Clamp32(int64_t{Top} + corners_[i].y)};
    // Repeating the first corner closes the frame.
    box[4] = box[0];
    DrawingDC->Polyline(box);
}

bool cPath::HotOrNot(int32_t PosX, int32_t PosY) {
    const auto near = [&](const plat::Point& h) {
        return std::abs(int64_t{PosX} - h.x) < kHandleReach && std::abs(int64_t{PosY} - h.y) < kHandleReach;
    };
    // Only the handles can be hit, tested in this order, so a pointer near two of them takes the
    // first. The pointer position is kept as the start of a rotate drag.
    dragMode_ = near(resize_) ? kDragResize : near(rotate_) ? kDragRotate : near(move_) ? kDragMove : kDragNone;
    pointerX_ = PosX;
    pointerY_ = PosY;
    return dragMode_ != kDragNone;
}

void cPath::MoveRelative(int32_t DiffX, int32_t DiffY) {
    switch (dragMode_) {
    case kDragResize: {
        // Both sizes grow by how much farther from the reference point the resize handle has
        // moved. A handle 50 pixels out dragged to 60 adds 10, so a size of 40 becomes 50; neither
        // size goes below kMinSize.
        const double d0 = Distance(Left, Top, resize_.x, resize_.y);
        const double d1 = Distance(Left, Top, double(resize_.x) + DiffX, double(resize_.y) + DiffY);
        const double grow = Pixel(d1 - d0);
        SizeX = std::max(SizeX + grow, kMinSize);
        SizeY = std::max(SizeY + grow, kMinSize);
        Update(this);
        break;
    }
    case kDragRotate: {
        // The handle turns to where the pointer is, once: the pointer's direction from the
        // reference point less the handle's own direction in the unturned shape, so that
        // repeated moves do not add up.
        pointerX_ += DiffX;
        pointerY_ += DiffY;
        const double a = pointerX_ - Left, b = pointerY_ - Top;
        if (a == 0 && b == 0) break;  // no direction on the reference point itself
        // Example: an unturned outline from -1 to 1 at size 40 has its handle at (0, -54),
        // straight up. A pointer straight to the right of the reference point gives theta = 0 -
        // (-pi/2) = pi/2, so RotationX is 0 and RotationY is 1, and the handle lands at (54, 0).
        const double ux = (minX_ + maxX_) / 2 * SizeX, uy = minY_ * SizeY - kBoxMargin;
        const double theta = std::atan2(b, a) - std::atan2(uy, ux);
        RotationX = std::cos(theta);
        RotationY = std::sin(theta);
        // Exact quarter turns stay exact.
        if (std::fabs(RotationX) < 1e-12) RotationX = 0;
        if (std::fabs(RotationY) < 1e-12) RotationY = 0;
        Update(this);
        break;
    }
    case kDragMove:
        Left = Clamp32(int64_t{Left} + DiffX);
        Top = Clamp32(int64_t{Top} + DiffY);
        Update(this);
        break;
    default: break;
    }
}

bool cPath::CheckDrop(int32_t PosX, int32_t PosY, const std::shared_ptr<cPoint>& /*Point*/) {
    // Takes the first free anchor whose rounded distance is below kAnchorReach and keeps its index
    // for AddPoint, which must follow; the dropped point itself is not examined.
    for (size_t i = 0; i < anchors_.size(); ++i) {
        const Anchor& a = anchors_[i];
        // An anchor holds one point.
        if (!a.point.expired()) continue;
        const double d = Distance(PosX, PosY, double(Left) + a.px, double(Top) + a.py);
        if (Pixel(d) < kAnchorReach) {
            dropAnchor_ = i;
            return true;
        }
    }
    return false;
}

void cPath::AddPoint(const std::shared_ptr<cPoint>& Point) {
    if (!Point || !Point->ConstraintObject.expired()) return;
    // Refused when the index from the last CheckDrop is out of range or its anchor has been taken
    // since.
    if (dropAnchor_ >= anchors_.size() || !anchors_[dropAnchor_].point.expired()) return;
    anchors_[dropAnchor_].point = Point;
    links::Constrain(*this, *Point, links::Tangent::kKeep);
    Point->IsSelected = false;
    // Update moves the new point onto its anchor.
    Update(this);
}

void cPath::ConstrainPoint(int32_t& PosX, int32_t& PosY, const std::shared_ptr<cPoint>& Point) {
    for (const Anchor& a : anchors_) {
        // A point held by an anchor is pinned to it; any other position is left as given.
        if (Point && a.point.lock() == Point) {
            PosX = Clamp32(int64_t{Left} + a.px);
            PosY = Clamp32(int64_t{Top} + a.py);
            return;
        }
    }
}

void cPath::ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) {
    if (!OldPoint || !NewPoint) return;
    for (Anchor& a : anchors_) {
        if (a.point.lock() != OldPoint) continue;
        a.point = NewPoint;
        // The old point's constraint is dropped before the new one is bound; the new point reaches
        // the anchor at the next Update.
        links::Unconstrain(*this, *OldPoint);
        links::Constrain(*this, *NewPoint, links::Tangent::kKeep);
        return;
    }
}

void cPath::RemovePoint(const std::shared_ptr<cPoint>& Point) {
    if (!Point) return;
    for (Anchor& a : anchors_) {
        if (a.point.lock() != Point) continue;
        // The anchor stays, free for another point.
        a.point.reset();
        links::Unconstrain(*this, *Point);
        return;
    }
}

void cPath::Delete() {
    // Keeps the shape alive while the page may drop it. Each anchor is cleared before its point is
    // deleted, so a RemovePoint reached from that deletion finds nothing to do.
    const std::shared_ptr<FigureShape> keep = weak_from_this().lock();
    for (Anchor& a : anchors_) {
        const std::shared_ptr<cPoint> p = a.point.lock();
        a.point.reset();
        if (!p) continue;
        links::Unconstrain(*this, *p);
        p->Delete();
    }
    page::RemoveScreenObject(ObjName);
}

// Only anchors that hold a live point count.
std::vector<std::shared_ptr<cPoint>> cPath::AttachedPoints() const {
    std::vector<std::shared_ptr<cPoint>> out;
    for (const Anchor& a : anchors_)
        if (auto p = a.point.lock()) out.push_back(std::move(p));
    return out;
}

void cPath::MouseOver() {
    Window().SetStatusText("Shape (" + ShapeName + ")", 2);
    // Panel 1 follows the drag mode found by the last HotOrNot; with no mode it is left unchanged.
    if (dragMode_ == kDragResize) Window().SetStatusText("Resize", 1);
    else if (dragMode_ == kDragRotate) Window().SetStatusText("Rotate", 1);
    else if (dragMode_ == kDragMove) Window().SetStatusText("Move", 1);
}

void cPath::Edit() { Window().ShowEditDialog(*this); }

// Each run of Bezier elements must come in whole threes. A move, three Beziers and a line passes;
// a move, two Beziers and a line fails; a run of four Beziers fails at the fourth.
bool cPath::WholeSegments(const std::vector<Element>& Elements) {
    for (size_t i = 0; i < Elements.size(); ++i) {
        if (Elements[i].command != kBezier) continue;
        if (i + 2 >= Elements.size() || Elements[i + 1].command != kBezier || Elements[i + 2].command != kBezier)
            return false;
        i += 2;
    }
    return true;
}

void cPath::Save(storage::cBinaryFile& BinFile) {
    // The field order must match Load: opening, SizeX, name, elements, anchors, SizeY, the turn,
    // then 8 spare bytes.
    record::PutOpening(BinFile, *this, record::kPosition | record::kLockLevel | record::kPen | record::kFill);
    // Sizes travel as pixels times Scale, so SizeX 40 at Scale 26 is written as 1040.
    BinFile.PutInt(Clamp32(Pixel(SizeX * Scale)), 4);
    record::PutName(BinFile, ShapeName);
    // Elements beyond kMaxElements and anchors beyond kMaxAnchors are dropped, so the counts
    // written always match what follows them.
    const size_t count = std::min(elements_.size(), kMaxElements);
    BinFile.PutInt(static_cast<int32_t>(count), 2);
    for (size_t i = 0; i < count; ++i) {
        BinFile.PutInt(elements_[i].command, 2);
        record::PutSingle(BinFile, static_cast<float>(elements_[i].X));
        record::PutSingle(BinFile, static_cast<float>(elements_[i].Y));
        BinFile.ReserveBytes(16);
    }
    const size_t anchors = std::min(anchors_.size(), kMaxAnchors);
    BinFile.PutInt(static_cast<int32_t>(anchors), 2);
    for (size_t i = 0; i < anchors; ++i) {
        record::PutSingle(BinFile, static_cast<float>(anchors_[i].X));
        record::PutSingle(BinFile, static_cast<float>(anchors_[i].Y));
        record::PutReference(BinFile, anchors_[i].point.lock());
    }
    BinFile.PutInt(Clamp32(Pixel(SizeY * Scale)), 4);
    record::PutSingle(BinFile, static_cast<float>(RotationX));
    record::PutSingle(BinFile, static_cast<float>(RotationY));
    BinFile.ReserveBytes(8);
}

bool cPath::Load(storage::cBinaryFile& BinFile) {
    return ReadRecord([&] {
        // Checked before anything is read.
        if (Scale <= 0) throw storage::BinaryFileError("no scale to read the shape's size with");
        const record::SharedFields shared =
            record::GetOpening(BinFile, record::kPosition | record::kLockLevel | record::kPen | record::kFill);
        double sizeX = double(BinFile.GetInt(4)) / Scale;
        std::string shapeName = record::GetName(BinFile);
        // Built on a scratch shape, so that a refused record leaves this one as it was.
        cPath read;
        const int32_t count = BinFile.GetInt(2);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t command = BinFile.GetInt(2);
            // An ellipse command becomes its 13 elements here, so Save writes it back as a move
            // and Beziers.
            if (command == kEllipse) {
                // Four floats and 8 reserved bytes; written by older programs only.
                const double x1 = BinFile.GetFloat(), y1 = BinFile.GetFloat();
                const double x2 = BinFile.GetFloat(), y2 = BinFile.GetFloat();
                BinFile.SkipBytes(8);
                if (!read.AddEllipse(x1, y1, x2, y2)) throw storage::BinaryFileError("shape of too many elements");
                continue;
            }
            const double x = BinFile.GetFloat(), y = BinFile.GetFloat();
            BinFile.SkipBytes(16);
            // Draw commands pass this check too, keeping their X and Y as switches.
            if (command != kMoveTo && command != kLineTo && command != kBezier && command != kDrawPath)
                throw storage::BinaryFileError("unknown path command " + std::to_string(command));
            if (!read.Room(1)) throw storage::BinaryFileError("shape of too many elements");
            read.elements_.push_back({static_cast<int16_t>(command), x, y});
        }
        if (!WholeSegments(read.elements_)) throw storage::BinaryFileError("Bezier segment cut short");
        const int32_t anchors = BinFile.GetInt(2);
        for (int32_t i = 0; i < anchors; ++i) {
            const double x = BinFile.GetFloat(), y = BinFile.GetFloat();
            // An optional link: "!" or a name of no point attaches nothing.
            auto point = std::dynamic_pointer_cast<cPoint>(record::GetReference(BinFile));
            // The anchor is kept even without a point, as a free one.
            read.anchors_.push_back({x, y, point});
        }
        double sizeY = double(BinFile.GetInt(4)) / Scale;
        double rotationX = BinFile.GetFloat();
        const double rotationY = BinFile.GetFloat();
        BinFile.SkipBytes(8);
        // Re-normalised, unless the farthest point lies on the unit circle within the four
        // decimals the record keeps: a figure saved again then keeps its bytes.
        const double extent = read.Extent();
        // An outline with no coordinates, one whose coordinates all lie on the reference point, or
        // one with a NaN extent is refused.
        if (!(extent > 0)) throw storage::BinaryFileError("shape of no size");
        // Example: an extent of 1.00004 keeps the elements as read, while an extent of 1.5 scales
        // them all by 1/1.5.
        if (std::fabs(extent - 1) > kStoredPrecision) {
            read.Normalize(0, 0);
            // The anchors held as the record will hold them: a point placed on one now is where
            // it is placed when the figure is read back, however large the shape's size.
            read.SettleAnchorsToStored();
        } else {
            read.CalculateBoundBox();
        }
        // Stored records may leave these out: no turn, and a unit size of 40.
        if (rotationX == 0 && rotationY == 0) rotationX = 1;
        if (sizeX == 0) sizeX = kDefaultSize;
        if (sizeY == 0) sizeY = sizeX;

        // Nothing on this shape changes before this point.
        shared.ApplyTo(*this);
        ShapeName = std::move(shapeName);
        SizeX = sizeX;
        SizeY = sizeY;
        RotationX = rotationX;
        RotationY = rotationY;
        elements_ = std::move(read.elements_);
        anchors_ = std::move(read.anchors_);
        minX_ = read.minX_;
        minY_ = read.minY_;
        maxX_ = read.maxX_;
        maxY_ = read.maxY_;
        IsSelected = false;
        dragMode_ = kDragNone;
        preview_ = false;
        // Pixel offsets and the frame are recomputed for the new outline, size and turn.
        ComputePixels();
    });
}

}  // namespace figure
