// Making objects by tool and kind, deleting the selection, and the free-point transforms.
#include "figure/editor/document/cFigureDocument.h"

#include "figure/shapes/FigureWindow.h"
#include "figure/editor/document/FigureTools.h"
#include "figure/editor/document/ShapeFactory.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/editor/document/mMain.h"

#include "figure/shapes/cAngle.h"
#include "figure/shapes/cArc.h"
#include "figure/shapes/cBezier.h"
#include "figure/shapes/cBracket.h"
#include "figure/shapes/cCircle.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cLabel.h"
#include "figure/shapes/cLine.h"
#include "figure/shapes/cPath.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/cPolygon.h"

#include <cmath>
#include <limits>
#include <utility>

namespace figure {

namespace {

int32_t Offset(int32_t v, int64_t d) { return Clamp32(int64_t{v} + d); }

}  // namespace

// ---- Making and deleting objects ----

int32_t cFigureDocument::CountSelectedPoints() const {
    for (const std::shared_ptr<FigureShape>& obj : selected_)
        if (!AsPoint(obj)) return 0;
    return static_cast<int32_t>(selected_.size());
}

std::string cFigureDocument::NewName(std::string_view Kind) {
    std::string name = std::string(Kind) + std::to_string(ObjectCounter);
    // A page loaded with a counter below the numbers its names use must not repeat a name.
    while (objects_.Find(name) && ObjectCounter < std::numeric_limits<int32_t>::max()) {
        ++ObjectCounter;
        name = std::string(Kind) + std::to_string(ObjectCounter);
    }
    return name;
}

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
    ++ObjectCounter;
    std::shared_ptr<FigureShape> obj = MakeObject(ObjType, PosX, PosY);
    if (!obj) return nullptr;
    AddGeometricObject(obj);
    return objects_.Contains(obj.get()) ? obj : nullptr;
}

namespace {

// What a recipe creates its shape from: the shape the factory made, the tool word and where.
struct Making {
    std::shared_ptr<FigureShape> made;
    std::string_view tool;
    int32_t x, y;
};

}  // namespace

// How the tools of a recipe (see kFigureTools) make their shape: how many selected points it
// needs first, with the help shown when they are not there, and how the shape the factory made
// for the tool's word is created. Each recipe makes the points its shape stands on and takes the
// shape's name in the order the object counter has always been used in.
struct cFigureDocument::ObjectRecipe {
    FigureTool::Recipe recipe;
    int32_t fewestPoints = 0, mostPoints = std::numeric_limits<int32_t>::max();
    std::string_view need{}, title{}, topic{};
    std::shared_ptr<FigureShape> (*create)(cFigureDocument& Doc, const Making& What) = nullptr;
};

const cFigureDocument::ObjectRecipe cFigureDocument::kObjectRecipes[] = {
    {.recipe = FigureTool::Recipe::Point,
     .create = [](cFigureDocument& d, const Making& m) -> std::shared_ptr<FigureShape> {
         const auto p = std::dynamic_pointer_cast<cPoint>(m.made);
         if (!p) return nullptr;
         p->Create(m.x, m.y, m.tool == "Arrow" ? 1 : 0, d.NewName(m.tool));
         return p;
     }},
    {.recipe = FigureTool::Recipe::TwoPoints,
     .create = [](cFigureDocument& d, const Making& m) -> std::shared_ptr<FigureShape> {
         const bool line = m.tool == "Line";
         const std::shared_ptr<cPoint> a = d.NewPoint(m.x, m.y);
         const std::shared_ptr<cPoint> b =
             line ? d.NewPoint(Offset(m.x, 50), m.y) : d.NewPoint(m.x, Offset(m.y, 70));
         if (!a || !b) return nullptr;
         if (const auto l = std::dynamic_pointer_cast<cLine>(m.made)) l->Create(a, b, d.NewName(m.tool));
         else if (const auto z = std::dynamic_pointer_cast<cBezier>(m.made)) z->Create(a, b, d.NewName(m.tool));
         else return nullptr;
         return m.made;
     }},
    {.recipe = FigureTool::Recipe::Circle,
     .create = [](cFigureDocument& d, const Making& m) -> std::shared_ptr<FigureShape> {
         const auto c = std::dynamic_pointer_cast<cCircle>(m.made);
         if (!c) return nullptr;
         const std::shared_ptr<cPoint> centre = d.NewPoint(m.x, m.y);
         if (!centre) return nullptr;
         c->Create(centre, 30, d.NewName("Circle"));
         return c;
     }},
    {.recipe = FigureTool::Recipe::Arc,
     .create = [](cFigureDocument& d, const Making& m) -> std::shared_ptr<FigureShape> {
         const auto a = std::dynamic_pointer_cast<cArc>(m.made);
         if (!a) return nullptr;
         const std::shared_ptr<cPoint> centre = d.NewPoint(m.x, m.y);
         const std::shared_ptr<cPoint> start = d.NewPoint(m.x, Offset(m.y, 30));
         const std::shared_ptr<cPoint> end = d.NewPoint(m.x, Offset(m.y, -30));
         if (!centre || !start || !end) return nullptr;
         a->Create(centre, start, end, 30, d.NewName("Arc"));
         return a;
     }},
    {.recipe = FigureTool::Recipe::Angle, .fewestPoints = 3, .mostPoints = 3, .need = "You must first select three points",
     .title = "Create Angle", .topic = "figure\\anglebasics.htm",
     .create = [](cFigureDocument& d, const Making& m) -> std::shared_ptr<FigureShape> {
         const auto a = std::dynamic_pointer_cast<cAngle>(m.made);
         if (!a) return nullptr;
         // The second point clicked is the vertex; angles are named as arcs.
         a->Create(AsPoint(d.selected_[0]), AsPoint(d.selected_[1]), AsPoint(d.selected_[2]), d.NewName("Arc"));
         return a;
     }},
    {.recipe = FigureTool::Recipe::Polygon, .fewestPoints = 3, .need = "You must first select at least three points",
     .title = "Create Polygon", .topic = "figure\\polygons.htm",
     .create = [](cFigureDocument& d, const Making& m) -> std::shared_ptr<FigureShape> {
         const auto p = std::dynamic_pointer_cast<cPolygon>(m.made);
         if (!p) return nullptr;
         p->Create(d.NewName("Polygon"));
         for (const std::shared_ptr<FigureShape>& obj : std::vector(d.selected_)) p->AddPoint(AsPoint(obj));
         return p;
     }},
    {.recipe = FigureTool::Recipe::Label,
     .create = [](cFigureDocument& d, const Making& m) -> std::shared_ptr<FigureShape> {
         const auto l = std::dynamic_pointer_cast<cLabel>(m.made);
         if (!l) return nullptr;
         l->Create(m.x, m.y, "", d.NewName("Label"));
         Window().ShowEditDialog(*l);
         // A label left without text is not made; its number stays used.
         if (l->Text.empty()) return nullptr;
         return l;
     }},
    {.recipe = FigureTool::Recipe::Brace,
     .create = [](cFigureDocument& d, const Making& m) -> std::shared_ptr<FigureShape> {
         const auto b = std::dynamic_pointer_cast<cBracket>(m.made);
         if (!b) return nullptr;
         b->Create(m.x, m.y, m.x, Offset(m.y, 40), d.NewName("Brace"));
         return b;
     }},
    // The shape library fills a library shape; nothing chosen, nothing made.
    {.recipe = FigureTool::Recipe::Path,
     .create = [](cFigureDocument& d, const Making& m) -> std::shared_ptr<FigureShape> {
         const auto p = std::dynamic_pointer_cast<cPath>(m.made);
         if (!p || !p->Create(m.x, m.y, 60, d.NewName("Path"), true)) return nullptr;
         return p;
     }},
};

std::shared_ptr<FigureShape> cFigureDocument::MakeObject(std::string_view ObjType, int32_t PosX, int32_t PosY) {
    const FigureTool* tool = FindFigureTool(ObjType);
    if (!tool) return nullptr;
    for (const ObjectRecipe& r : kObjectRecipes) {
        if (r.recipe != tool->recipe) continue;
        const int32_t points = CountSelectedPoints();
        if (points < r.fewestPoints || points > r.mostPoints) {
            Window().ShowHelp(r.need,
                              "To select the points hold down the CTRL key, click on each point, and then "
                              "release the CTRL key",
                              r.title, r.topic);
            return nullptr;
        }
        const std::shared_ptr<FigureShape> made = ShapeFactory::Instance().Make(tool->word);
        if (!made) return nullptr;
        return r.create(*this, {made, tool->word, PosX, PosY});
    }
    return nullptr;
}

void cFigureDocument::DeleteSelection() {
    if (!selected_.empty()) {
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
    for (const std::shared_ptr<FigureShape>& obj : objects_.Snapshot()) {
        const std::shared_ptr<cPoint> point = AsPoint(obj);
        if (!point || !point->ConstraintObject.expired() || !objects_.Contains(point.get())) continue;
        if (ClearAligned) point->IsAligned = false;
        const auto [x, y] = place(double(point->Left), double(point->Top));
        point->Move(Pixel(x), Pixel(y), nullptr);
    }
    Redraw();
}

void cFigureDocument::TRotate(float Rotation) {
    const double ox = grid_->OriginPixelsX, oy = grid_->OriginPixelsY;
    const double c = std::cos(double(Rotation)), s = std::sin(double(Rotation));
    TransformFreePoints(true, [&](double x, double y) {
        const double dx = x - ox, dy = y - oy;
        return std::pair{c * dx - s * dy + ox, s * dx + c * dy + oy};
    });
}

void cFigureDocument::TScale(float Value) {
    const double ox = grid_->OriginPixelsX, oy = grid_->OriginPixelsY;
    TransformFreePoints(true, [&](double x, double y) {
        return std::pair{(x - ox) * Value + ox, (y - oy) * Value + oy};
    });
}

void cFigureDocument::TTranslate(float ValueX, float ValueY) {
    const double sx = double(grid_->SizeX) * ValueX, sy = double(grid_->SizeY) * ValueY;
    TransformFreePoints(false, [&](double x, double y) { return std::pair{x + sx, y + sy}; });
}

}  // namespace figure
