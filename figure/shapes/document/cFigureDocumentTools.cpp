// Making objects by tool and kind, deleting the selection, and the free-point transforms.
#include "cFigureDocument.h"

#include "PageHost.h"
#include "ShapeFactory.h"
#include "ShapeMath.h"
#include "mMain.h"

#include "cAngle.h"
#include "cArc.h"
#include "cBezier.h"
#include "cBracket.h"
#include "cCircle.h"
#include "cGrid.h"
#include "cLabel.h"
#include "cLine.h"
#include "cPath.h"
#include "cPoint.h"
#include "cPolygon.h"

#include <cmath>
#include <limits>
#include <utility>

namespace figure {

namespace {

// The sum is formed in 64 bits and passed to Clamp32, so the addition itself cannot overflow
// int32.
int32_t Offset(int32_t v, int64_t d) { return Clamp32(int64_t{v} + d); }

}  // namespace

// ---- Making and deleting objects ----

int32_t cFigureDocument::CountSelectedPoints() const {
    // Returns 0 as soon as any selected object is not a point. A non-zero result therefore means
    // that every selected object is a point. An empty selection also gives 0.
    for (const std::shared_ptr<FigureShape>& obj : selected_)
        if (!AsPoint(obj)) return 0;
    return static_cast<int32_t>(selected_.size());
}

// For Kind "Point" and ObjectCounter 7, the first try is Point7. While that name is taken, the
// counter is raised and Point8, Point9 and so on are tried, until the counter reaches the int32
// maximum.
std::string cFigureDocument::NewName(std::string_view Kind) {
    std::string name = std::string(Kind) + std::to_string(ObjectCounter);
    // A page loaded with a counter below the numbers its names use must not repeat a name.
    while (objects_.Find(name) && ObjectCounter < std::numeric_limits<int32_t>::max()) {
        ++ObjectCounter;
        name = std::string(Kind) + std::to_string(ObjectCounter);
    }
    return name;
}

// Points made for other shapes go through CreateScreenObject. They use up counter numbers and join
// the page like tool-made points, and the result is null when the call refuses.
std::shared_ptr<cPoint> cFigureDocument::NewPoint(int32_t PosX, int32_t PosY) {
    return AsPoint(CreateScreenObject("Point", PosX, PosY, false));
}

std::shared_ptr<FigureShape> cFigureDocument::CreateScreenObject(std::string_view ObjType, int32_t PosX,
                                                                 int32_t PosY, bool UseCurrentLocation) {
    // Nothing is made while a page file is read.
    if (loading_) return nullptr;
    if (UseCurrentLocation) {
        PosX = mouseX_;
        PosY = mouseY_;
    }
    // Names come from a counter that only grows; at its end, and when the directory could not
    // count one more object with its points, nothing more is made.
    if (ObjectCounter == std::numeric_limits<int32_t>::max() || objects_.Count() + 4 > kMaxObjects)
        return nullptr;
    // The counter is raised before anything is made, and nested point creation raises it too. With
    // the counter at 4, a Line takes 5 for itself, makes Point6 and Point7, and is then named
    // Line7. A failed make still uses up its numbers.
    ++ObjectCounter;
    std::shared_ptr<FigureShape> obj = MakeObject(ObjType, PosX, PosY);
    if (!obj) return nullptr;
    AddGeometricObject(obj);
    // AddGeometricObject may leave the object off the page. Only an object the directory now holds
    // is returned.
    return objects_.Contains(obj.get()) ? obj : nullptr;
}

std::shared_ptr<FigureShape> cFigureDocument::MakeObject(std::string_view ObjType, int32_t PosX, int32_t PosY) {
    const auto make = [](std::string_view type) { return ShapeFactory::Instance().Make(type); };
    // Point and Arrow differ only in style: 1 for Arrow, 0 for Point.
    if (ObjType == "Point" || ObjType == "Arrow") {
        const auto p = std::dynamic_pointer_cast<cPoint>(make(ObjType));
        if (!p) return nullptr;
        p->Create(PosX, PosY, ObjType == "Arrow" ? 1 : 0, NewName(ObjType));
        return p;
    }
    if (ObjType == "Line" || ObjType == "Bezier") {
        const std::shared_ptr<FigureShape> shape = make(ObjType);
        if (!shape) return nullptr;
        const bool line = ObjType == "Line";
        // A Line gets its second point 50 pixels to the right of the first, and a Bezier 70 pixels
        // below it. Both points are made before the shape; if either is refused, the shape is not
        // made.
        const std::shared_ptr<cPoint> a = NewPoint(PosX, PosY);
        const std::shared_ptr<cPoint> b =
            line ? NewPoint(Offset(PosX, 50), PosY) : NewPoint(PosX, Offset(PosY, 70));
        if (!a || !b) return nullptr;
        if (const auto l = std::dynamic_pointer_cast<cLine>(shape)) l->Create(a, b, NewName(ObjType));
        else if (const auto z = std::dynamic_pointer_cast<cBezier>(shape)) z->Create(a, b, NewName(ObjType));
        else return nullptr;
        return shape;
    }
    if (ObjType == "Circle") {
        const auto c = std::dynamic_pointer_cast<cCircle>(make(ObjType));
        if (!c) return nullptr;
        const std::shared_ptr<cPoint> centre = NewPoint(PosX, PosY);
        if (!centre) return nullptr;
        // A circle is a single centre point with a radius of 30.
        c->Create(centre, 30, NewName("Circle"));
        return c;
    }
    if (ObjType == "Arc") {
        const auto a = std::dynamic_pointer_cast<cArc>(make(ObjType));
        if (!a) return nullptr;
        const std::shared_ptr<cPoint> centre = NewPoint(PosX, PosY);
        // The start point lies at PosY+30 and the end point at PosY-30, both on the centre's x,
        // with a radius of 30.
        const std::shared_ptr<cPoint> start = NewPoint(PosX, Offset(PosY, 30));
        const std::shared_ptr<cPoint> end = NewPoint(PosX, Offset(PosY, -30));
        if (!centre || !start || !end) return nullptr;
        a->Create(centre, start, end, 30, NewName("Arc"));
        return a;
    }
    if (ObjType == "Angle") {
        // Exactly three selected objects are needed, all of them points. Otherwise help is shown,
        // if there is a host, and nothing is made.
        if (CountSelectedPoints() != 3) {
            if (host_)
                host_->ShowHelp("You must first select three points",
                                "To select the points hold down the CTRL key, click on each point, and then "
                                "release the CTRL key",
                                "Create Angle", "figure\\anglebasics.htm");
            return nullptr;
        }
        const auto a = std::dynamic_pointer_cast<cAngle>(make(ObjType));
        if (!a) return nullptr;
        // The second point clicked is the vertex.
        a->Create(AsPoint(selected_[0]), AsPoint(selected_[1]), AsPoint(selected_[2]), NewName("Arc"));
        return a;
    }
    if (ObjType == "Polygon") {
        // At least three selected objects are needed, all of them points.
        if (CountSelectedPoints() < 3) {
            if (host_)
                host_->ShowHelp("You must first select at least three points",
                                "To select the points hold down the CTRL key, click on each point, and then "
                                "release the CTRL key",
                                "Create Polygon", "figure\\polygons.htm");
            return nullptr;
        }
        const auto p = std::dynamic_pointer_cast<cPolygon>(make(ObjType));
        if (!p) return nullptr;
        p->Create(NewName("Polygon"));
        // A copy of selected_ is walked, so vertices are added in selection order whatever
        // AddPoint does to the selection.
        for (const std::shared_ptr<FigureShape>& obj : std::vector(selected_)) p->AddPoint(AsPoint(obj));
        return p;
    }
    if (ObjType == "Label") {
        const auto l = std::dynamic_pointer_cast<cLabel>(make(ObjType));
        if (!l) return nullptr;
        // The label starts with empty text, and the edit dialog opens at once to fill it.
        l->Create(PosX, PosY, "", NewName("Label"));
        ShowEditDialog(*l);
        // A label left without text is not made; its number stays used.
        if (l->Text.empty()) return nullptr;
        return l;
    }
    if (ObjType == "Brace") {
        const auto b = std::dynamic_pointer_cast<cBracket>(make(ObjType));
        if (!b) return nullptr;
        // A brace runs 40 pixels straight down from the click.
        b->Create(PosX, PosY, PosX, Offset(PosY, 40), NewName("Brace"));
        return b;
    }
    // Shape is a second tool word for a path. Both make a cPath of size 60.
    if (ObjType == "Path" || ObjType == "Shape") {
        const auto p = std::dynamic_pointer_cast<cPath>(make("Path"));
        if (!p) return nullptr;
        // The shape library fills it; nothing chosen, nothing made.
        if (!p->Create(PosX, PosY, 60, NewName("Path"), true)) return nullptr;
        return p;
    }
    // An unknown tool word makes nothing, though the caller has already raised the counter.
    return nullptr;
}

void cFigureDocument::DeleteSelection() {
    if (!selected_.empty()) {
        // Only the front of the selection is deleted per call. The page is redrawn either way.
        const std::shared_ptr<FigureShape> first = selected_.front();
        // Only an object still on the page is deleted (a point with dependants refuses).
        if (objects_.Contains(first.get())) first->Delete();
    }
    Redraw();
}

// ---- Free-point transforms ----

template <class Place>
void cFigureDocument::TransformFreePoints(bool ClearAligned, Place&& place) {
    // Nothing stays selected: a selected point attached to a shape would not follow it, and a
    // selection nobody sees would be what the next Delete removes.
    ClearSelection();
    // Moving a point updates its dependants, so the loop walks a snapshot. The Contains check
    // skips any point that is gone from the page by the time the loop reaches it.
    for (const std::shared_ptr<FigureShape>& obj : objects_.Snapshot()) {
        const std::shared_ptr<cPoint> point = AsPoint(obj);
        // Only free points move, meaning those not attached to a shape. Attached points follow
        // their shapes through the updates.
        if (!point || !point->ConstraintObject.expired() || !objects_.Contains(point.get())) continue;
        if (ClearAligned) point->IsAligned = false;
        // The place function takes the current pixel position as doubles and returns the new one.
        // Pixel turns it back into pixels, and the move is sent with a null sender.
        const auto [x, y] = place(double(point->Left), double(point->Top));
        point->Move(Pixel(x), Pixel(y), nullptr);
    }
    Redraw();
}

void cFigureDocument::TRotate(float Rotation) {
    const double ox = grid_->OriginPixelsX, oy = grid_->OriginPixelsY;
    // Rotates about the grid origin by Rotation radians. With the origin at (100,100) and a
    // quarter turn, the point (150,100) goes to (100,150).
    const double c = std::cos(double(Rotation)), s = std::sin(double(Rotation));
    TransformFreePoints(true, [&](double x, double y) {
        const double dx = x - ox, dy = y - oy;
        return std::pair{c * dx - s * dy + ox, s * dx + c * dy + oy};
    });
}

// Scales distances from the grid origin. With Value 2 and the origin at (100,100), the point
// (110,120) goes to (120,140).
void cFigureDocument::TScale(float Value) {
    const double ox = grid_->OriginPixelsX, oy = grid_->OriginPixelsY;
    TransformFreePoints(true, [&](double x, double y) {
        return std::pair{(x - ox) * Value + ox, (y - oy) * Value + oy};
    });
}

void cFigureDocument::TTranslate(float ValueX, float ValueY) {
    // ValueX and ValueY count grid cells: with SizeX 20, a ValueX of 1.5 moves 30 pixels. Unlike
    // rotation and scaling, translation leaves IsAligned as it is.
    const double sx = double(grid_->SizeX) * ValueX, sy = double(grid_->SizeY) * ValueY;
    TransformFreePoints(false, [&](double x, double y) { return std::pair{x + sx, y + sy}; });
}

}  // namespace figure
