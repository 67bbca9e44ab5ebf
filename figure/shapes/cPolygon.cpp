/*
 * Keeps a polygon as a list of figure points plus a drawing array of their positions. AddPoint and
 * ReplacePoint change the list through PointList and then call Update, which rebuilds the array
 * from each vertex's Left and Top. Redraw and HotOrNot read only that array, so they see the
 * positions as of the last Update. Load restores the vertex list and fills the array with zero
 * points, leaving the real positions to a later Update. Delete releases the vertices, deletes each
 * one, and removes the polygon from the page by its name.
 */
#include "figure/shapes/cPolygon.h"

#include "figure/shapes/ShapeMath.h"

#include "platform/DeviceContext.h"
#include "figure/shapes/FigurePage.h"
#include "figure/shapes/FigureWindow.h"
#include "figure/shapes/ShapeRecord.h"
#include "figure/shapes/mGlobals.h"
#include "figure/shapes/FigureGraphics.h"

#include <algorithm>
#include <cmath>

namespace figure {

namespace {

// The count field holds at most this many names.
constexpr size_t kMaxVertices = 0xFFFF;

double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// The line's test: whole-pixel distances give the edge its width.
bool EdgeHit(const plat::Point& a, const plat::Point& b, int32_t x, int32_t y) {
    // Each distance is rounded to whole pixels, and a difference below 1 counts as a hit. For
    // a=(0,0), b=(10,0) and the cursor at (5,1), the distances round to 10, 5 and 5, so the test
    // hits. At (5,3) they round to 10, 6 and 6, so it misses.
    const double length = std::nearbyint(Distance(a.x, a.y, b.x, b.y));
    const double d1 = std::nearbyint(Distance(x, y, a.x, a.y));
    const double d2 = std::nearbyint(Distance(x, y, b.x, b.y));
    return std::abs(length - d1 - d2) < 1;
}

}  // namespace

std::shared_ptr<cPolygon> cPolygon::Self() { return std::static_pointer_cast<cPolygon>(weak_from_this().lock()); }

void cPolygon::Create(std::string_view Name) { ObjName = std::string(Name); }

void cPolygon::AddPoint(const std::shared_ptr<cPoint>& Point) {
    // A null point, or a list already at kMaxVertices, is ignored. This keeps the count within
    // what the record's count field can hold.
    if (!Point || vertices_.Count() >= kMaxVertices) return;
    // If Append refuses the point, the array is not rebuilt.
    if (!vertices_.Append(*this, Point)) return;
    Update(this);
}

void cPolygon::Update(FigureShape* /*Sender*/) {
    array_.clear();
    // Each vertex's Left and Top become one entry, in vertex order. The sender is ignored, so a
    // move of any vertex rebuilds the whole array.
    for (const std::shared_ptr<FigureShape>& v : vertices_.Collection().Items()) array_.push_back({v->Left, v->Top});
}

void cPolygon::Redraw() {
    // Nothing is drawn without a context, while the polygon is hidden, or while the array is
    // empty.
    if (DrawingDC == nullptr || !IsVisible || array_.empty()) return;
    const plat::ColorRef colour = IsSelected ? kSelectedColour : PenColor;
    mGraphics::SetStyledPen(*DrawingDC, PenStyle, PenWidth, colour);
    // A FillStyle of zero or below draws the outline only. A brush is set only when filling, and
    // it is released after the polygon is drawn.
    const bool filled = FillStyle > 0;
    if (filled) mGraphics::SetBrush(*DrawingDC, FillColor, FillStyle);
    DrawingDC->Polygon(array_);
    if (filled) mGraphics::ReleaseBrush(*DrawingDC);
}

void cPolygon::MoveRelative(int32_t DiffX, int32_t DiffY) {
    // The polygon moves by moving its vertices. It follows them through their updates.
    for (const std::shared_ptr<cPoint>& p : vertices_.Points()) {
        // Selected vertices are moved by the page.
        if (p->IsSelected) continue;
        p->IsAligned = false;
        p->MoveRelative(DiffX, DiffY);
    }
}

bool cPolygon::HotOrNot(int32_t PosX, int32_t PosY) {
    const size_t n = array_.size();
    if (n == 0) return false;
    // The closing edge, from the last vertex back to the first, is tested first, then each
    // consecutive pair. With a single vertex the edge has zero length, so it hits only within half
    // a pixel of that point.
    if (EdgeHit(array_[n - 1], array_[0], PosX, PosY)) return true;
    for (size_t i = 1; i < n; ++i)
        if (EdgeHit(array_[i - 1], array_[i], PosX, PosY)) return true;
    return false;
}

void cPolygon::ReplacePoint(const std::shared_ptr<cPoint>& OldPoint, const std::shared_ptr<cPoint>& NewPoint) {
    // Nothing changes if Replace refuses. Otherwise the new point is moved to where it already is,
    // with the polygon as sender, so the shapes built on it update. Then the array is rebuilt.
    if (!vertices_.Replace(*this, OldPoint, NewPoint)) return;
    NewPoint->Move(NewPoint->Left, NewPoint->Top, this);
    Update(this);
}

void cPolygon::Delete() {
    // The page may drop its hold on the polygon during this call.
    const std::shared_ptr<cPolygon> keep = Self();
    // Each point that ReleaseAll hands back is deleted. After that the drawing array is emptied.
    for (const std::shared_ptr<cPoint>& p : vertices_.ReleaseAll(*this)) p->Delete();
    array_.clear();
    page::RemoveScreenObject(ObjName);
}

void cPolygon::MouseOver() {
    Window().SetStatusText("Select", 1);
    Window().SetStatusText("Polygon", 2);
}

// The record holds the shared opening with lock level, pen and fill, then the outline flag, the
// vertex names and 30 reserved bytes. Load reads the same fields in the same order.
void cPolygon::Save(storage::cBinaryFile& BinFile) {
    record::PutOpening(BinFile, *this, record::kLockLevel | record::kPen | record::kFill);
    record::PutFlag(BinFile, IsOutlined);
    record::PutPointNames(BinFile, vertices_.Points());
    BinFile.ReserveBytes(30);
}

bool cPolygon::Load(storage::cBinaryFile& BinFile) {
    // Every field is read before any of them is applied to the polygon.
    return ReadRecord([&] {
        const record::SharedFields shared =
            record::GetOpening(BinFile, record::kLockLevel | record::kPen | record::kFill);
        const bool outlined = record::GetFlag(BinFile);
        const std::vector<std::shared_ptr<cPoint>> vertices = record::GetDefiningPoints(BinFile, "vertex");
        BinFile.SkipBytes(30);

        shared.ApplyTo(*this);
        IsOutlined = outlined;
        vertices_.Restore(vertices);
        // The page's Update after loading fills the array.
        array_.assign(vertices_.Count(), plat::Point{0, 0});
        // A loaded polygon always starts unselected.
        IsSelected = false;
    });
}

}  // namespace figure
