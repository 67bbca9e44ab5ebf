// The sample figure, built as the editor builds one: points made by the page, the vertices
// dropped onto the circle (so they stay on it when dragged), the rest made on those points.
#include "figure/editor/tools/SampleFigure.h"

#include "figure/editor/document/ShapeFactory.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/shapes/cAngle.h"
#include "storage/cBinaryFile.h"
#include "figure/shapes/cCircle.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cLabel.h"
#include "figure/shapes/cLine.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/cPolygon.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/mMain.h"

#include <cmath>
#include <stdexcept>

namespace figure::sample {

namespace {

template <class T>
std::shared_ptr<T> Make(const char* type) {
    auto shape = std::dynamic_pointer_cast<T>(CreateShapeObject(type));
    if (!shape) throw std::runtime_error(std::string("the figure has no kind ") + type);
    return shape;
}

std::string Name(const char* kind) { return kind + std::to_string(++ObjectCounter); }

// Where the vertices sit on the circle, as screen directions from the centre (y down): A low
// on the left, C low on the right, B high. The arcs between them are all under a half turn, so
// the triangle is acute and O lies inside it, between the radii OA and OC.
constexpr double kDirectionA = 160 * M_PI / 180;
constexpr double kDirectionB = -110 * M_PI / 180;
constexpr double kDirectionC = 40 * M_PI / 180;

const plat::ColorRef kCircleColour = plat::Rgb(30, 80, 200);
const plat::ColorRef kAngleColour = plat::Rgb(200, 30, 30);

// A label centred on (x, y), in front of the figure.
void Label(cFigureDocument& page, double x, double y, const char* text, plat::ColorRef colour) {
    auto label = Make<cLabel>("Label");
    label->FontItalic = 1;
    label->FontSize = 18;
    label->FontColor = colour;
    label->Create(Pixel(x), Pixel(y), text, Name("Label"));
    label->MoveRelative(-label->BoxWidth() / 2, -label->BoxHeight() / 2);
    label->Update(nullptr);
    page.AddGeometricObject(label);
    page.BringToFront(label);
}

// The mark of the angle at vertex between the rays to a and c, and its text on the bisector
// just outside the mark.
void MarkAngle(cFigureDocument& page, const std::shared_ptr<cPoint>& a, const std::shared_ptr<cPoint>& vertex,
               const std::shared_ptr<cPoint>& c, int32_t radius, const char* text) {
    auto angle = Make<cAngle>("Angle");
    angle->Create(a, vertex, c, Name("Arc"));
    angle->Style = cAngle::kArcs;
    angle->AngleNumber = 1;
    angle->Radius = radius;
    angle->PenColor = kAngleColour;
    angle->PenWidth = 2;
    angle->Update(nullptr);
    page.AddGeometricObject(angle);
    page.BringToFront(angle);
    const auto unit = [&](const cPoint& p) {
        const double dx = p.Left - vertex->Left, dy = p.Top - vertex->Top;
        const double length = std::hypot(dx, dy);
        return std::pair{dx / length, dy / length};
    };
    const auto [ax, ay] = unit(*a);
    const auto [cx, cy] = unit(*c);
    const double bx = ax + cx, by = ay + cy, length = std::hypot(bx, by);
    const double away = radius + 14;
    Label(page, vertex->Left + away * bx / length, vertex->Top + away * by / length, text, kAngleColour);
}

}  // namespace

void AddInscribedAngle(cFigureDocument& page, int32_t centreX, int32_t centreY, int32_t radius) {
    auto centre = AsPoint(page.CreateScreenObject("Point", centreX, centreY, false));
    if (!centre) throw std::runtime_error("the page made no centre point");
    auto circle = Make<cCircle>("Circle");
    circle->Create(centre, radius, Name("Circle"));
    circle->PenColor = kCircleColour;
    circle->PenWidth = 2;
    circle->Update(nullptr);
    page.AddGeometricObject(circle);
    page.BringToFront(circle);

    const double directions[] = {kDirectionA, kDirectionB, kDirectionC};
    std::shared_ptr<cPoint> vertex[3];
    for (int i = 0; i < 3; ++i) {
        const int32_t x = centreX + Pixel(radius * std::cos(directions[i]));
        const int32_t y = centreY + Pixel(radius * std::sin(directions[i]));
        vertex[i] = AsPoint(page.CreateScreenObject("Point", x, y, false));
        if (!vertex[i] || !circle->CheckDrop(x, y, vertex[i]))
            throw std::runtime_error("a vertex did not land on the circle");
        circle->AddPoint(vertex[i]);
    }
    const auto& [a, b, c] = vertex;

    auto triangle = Make<cPolygon>("Polygon");
    triangle->Create(Name("Polygon"));
    for (const auto& p : vertex) triangle->AddPoint(p);
    triangle->FillStyle = 1;
    triangle->FillColor = plat::Rgb(255, 240, 210);
    triangle->PenColor = plat::Rgb(160, 60, 0);
    triangle->PenWidth = 2;
    triangle->Update(nullptr);
    page.AddGeometricObject(triangle);
    page.BringToFront(triangle);

    for (const auto& end : {a, c}) {
        auto line = Make<cLine>("Line");
        line->Create(centre, end, Name("Line"));
        line->PenColor = kCircleColour;
        line->Update(nullptr);
        page.AddGeometricObject(line);
        page.BringToFront(line);
    }

    // x at the circle, 2x at the centre: the arc AC seen from B and from O.
    MarkAngle(page, a, b, c, 26, "x");
    MarkAngle(page, a, centre, c, 20, "2x");

    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        const double away = radius + 16;
        Label(page, centreX + away * std::cos(directions[i]), centreY + away * std::sin(directions[i]), names[i], 0);
    }
    // O above the centre, clear of the radii and the mark below it.
    Label(page, centreX, centreY - 14, "O", 0);
}

std::string InscribedAngleData(int32_t scale) {
    Scale = scale;
    cFigureDocument page;
    page.Display();
    page.NewPage();
    // A page of a 15 by 15 grid (hidden) holds the circle and its labels with room to spare.
    cGrid& grid = *page.CurrentGrid();
    grid.ResizeGrid(15, 15);
    grid.IsVisible = false;
    page.ResizePage(grid.Width, grid.Height);
    const plat::Rect& area = page.PageRect();
    const int32_t radius = 140;
    AddInscribedAngle(page, (area.left + area.right) / 2, (area.top + area.bottom) / 2, radius);
    // Nothing selected: the figure as the host shows it.
    page.MouseDown(MouseButton::Left, area.left + 1, area.top + 1);
    page.MouseUp(MouseButton::Left);
    page.Redraw();
    storage::cBinaryFile data;
    page.Save(data);
    return data.SaveToString();
}

}  // namespace figure::sample
