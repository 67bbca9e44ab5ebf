// Opens the figure editor with a sample figure in it (a triangle with its circumcircle, an
// angle mark, a labelled point, a function graph on the grid and a library shape), for the
// reviewers' screenshot script. Not installed with the programs.
//   figure_scene out.png     saves a picture of the window and ends
//   figure_scene             leaves the window open (for a screen grab)
// The library shape comes from the shape library beside the program; without one, from a
// shape file the tool writes itself.
#include "ShapeFactory.h"
#include "ShapeLibrary.h"
#include "ShapeMath.h"
#include "cAngle.h"
#include "cCircle.h"
#include "cGraph.h"
#include "cGrid.h"
#include "cLabel.h"
#include "cPath.h"
#include "cPoint.h"
#include "fMDI.h"
#include "mGlobals.h"
#include "mMain.h"

#include "DialogService.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace figure;

template <class T>
std::shared_ptr<T> Make(const char* type) {
    return std::dynamic_pointer_cast<T>(CreateShapeObject(type));
}

std::string Name(const char* kind) { return kind + std::to_string(++ObjectCounter); }

void Click(fPage& page, int32_t x, int32_t y, bool ctrl) {
    if (ctrl) page.KeyDown(fPage::kKeyCtrl);
    page.MouseDown(MouseButton::Left, x, y);
    page.MouseUp(MouseButton::Left);
    if (ctrl) page.KeyUp(fPage::kKeyCtrl);
}

// A five-pointed star, as a library file would hold it.
bool ReadStar(cPath& path, QTemporaryDir& dir) {
    const std::string shipped = library::Folder() + "symbols.txt";
    if (std::filesystem::exists(shipped) && library::LoadFile(shipped, "star5", path).ok) return true;
    const std::string file = dir.filePath(QStringLiteral("star.txt")).toStdString();
    std::ofstream out(file);
    for (int i = 0; i <= 10; ++i) {
        const double r = i % 2 == 0 ? 1 : 0.382;
        const double a = -M_PI / 2 + (i % 10) * M_PI / 5;
        out << (i == 0 ? "moveto " : "lineto ") << r * std::cos(a) << "," << r * std::sin(a) << "\n";
    }
    out << "drawpath 1,1\n";
    out.close();
    return library::LoadFile(file, "", path).ok;
}

void MakeTheFigure(fMDI& window, QTemporaryDir& dir) {
    fPage& page = window.Page();
    // A 15 by 15 grid, shown.
    window.Command(QStringLiteral("mnuGridSize(1)"))->trigger();
    const std::shared_ptr<cGrid> grid = page.CurrentGrid();
    grid->IsVisible = true;
    const int32_t ox = grid->OriginPixelsX, oy = grid->OriginPixelsY, cell = grid->SizeX;

    // A function graph across the lower part of the grid.
    auto graph = std::make_shared<cGraph>();
    graph->EquationString = "sin(x)-5";
    graph->CurrentGrid = grid;
    graph->PenColor = plat::Rgb(0, 120, 0);
    graph->PenWidth = 2;
    graph->Update();
    page.GraphItems.push_back(graph);

    // The circumcircle, centred a little up and left of the origin, and the triangle's corners
    // dropped onto it, so that they stay on it.
    const int32_t cx = ox - cell, cy = oy - cell;
    const int32_t radius = 3 * cell;
    auto centre = AsPoint(page.CreateScreenObject("Point", cx, cy, false));
    auto circle = Make<cCircle>("Circle");
    circle->Create(centre, radius, Name("Circle"));
    circle->PenColor = plat::Rgb(30, 80, 200);
    circle->Update(nullptr);
    page.AddGeometricObject(circle);
    const double corners[] = {-2.2, -0.55, 0.9};  // directions of A, B and C, in radians
    std::vector<std::shared_ptr<cPoint>> triangle;
    for (const double a : corners) {
        const int32_t x = cx + Pixel(radius * std::cos(a));
        const int32_t y = cy + Pixel(radius * std::sin(a));
        auto p = AsPoint(page.CreateScreenObject("Point", x + 40, y + 40, false));
        p->Move(x, y, nullptr);
        if (circle->CheckDrop(x, y, p)) circle->AddPoint(p);
        triangle.push_back(p);
    }
    page.Redraw();
    // The triangle from its corners, selected in turn; the angle at B (the second one clicked).
    for (const auto& p : triangle) Click(page, p->Left, p->Top, true);
    const auto polygon = page.CreateScreenObject("Polygon", 0, 0, false);
    if (polygon) {
        polygon->FillStyle = 1;
        polygon->FillColor = plat::Rgb(255, 236, 200);
        polygon->PenColor = plat::Rgb(160, 60, 0);
        polygon->PenWidth = 2;
    }
    Click(page, triangle[0]->Left, triangle[0]->Top, false);
    Click(page, triangle[1]->Left, triangle[1]->Top, true);
    Click(page, triangle[2]->Left, triangle[2]->Top, true);
    if (auto angle = std::dynamic_pointer_cast<cAngle>(page.CreateScreenObject("Angle", 0, 0, false))) {
        angle->Style = cAngle::kArcs;
        angle->AngleNumber = 2;
        angle->Radius = 22;
        angle->PenColor = plat::Rgb(200, 30, 30);
        angle->Update(nullptr);
        // In front of the shaded triangle, which would hide it.
        page.BringToFront(angle);
    }
    const char* names[] = {"A", "B", "C"};
    for (size_t i = 0; i < triangle.size(); ++i) {
        auto label = Make<cLabel>("Label");
        const double a = corners[i];
        label->Create(triangle[i]->Left + Pixel(14 * std::cos(a)) - 6, triangle[i]->Top + Pixel(16 * std::sin(a)) - 10,
                      names[i], Name("Label"));
        label->FontItalic = 1;
        label->Update(nullptr);
        page.AddGeometricObject(label);
        page.BringToFront(label);
    }

    // A labelled point: the centre of the circle, O.
    auto o = Make<cLabel>("Label");
    o->Create(cx + 5, cy + 2, "O", Name("Label"));
    o->FontItalic = 1;
    o->Update(nullptr);
    page.AddGeometricObject(o);
    page.BringToFront(o);

    // A library shape in the upper right.
    auto star = Make<cPath>("Path");
    if (ReadStar(*star, dir)) {
        star->Create(ox + 5 * cell, oy - 5 * cell, 40, Name("Path"), false);
        star->FillStyle = 1;
        star->FillColor = plat::Rgb(255, 210, 0);
        star->PenColor = plat::Rgb(150, 100, 0);
        star->Update(nullptr);
        page.AddGeometricObject(star);
    }

    // Nothing selected: the picture as the host would get it, with the handles of the page.
    Click(page, 2, 2, false);
    window.UpdateMenus();
    page.Redraw();
}

// A scene made without a person at the screen: a message is printed, never waited on.
class PrintedDialogs : public plat::DialogService {
public:
    plat::MsgResult Message(const plat::MessageRequest& request) override {
        std::fprintf(stderr, "figure_scene: %s\n", request.text.toLocal8Bit().constData());
        return plat::DismissResult(request.buttons);
    }
    QString OpenFile(const plat::FileRequest&) override { return {}; }
    QString SaveFile(const plat::FileRequest&) override { return {}; }
    std::optional<plat::ColorRef> ChooseColor(plat::ColorRef) override { return std::nullopt; }
    std::optional<plat::FontChoice> ChooseFont(const plat::FontChoice&) override { return std::nullopt; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PrintedDialogs dialogs;
    plat::SetDialogs(&dialogs);
    Scale = 26;
    LinkSenderName.clear();
    QTemporaryDir dir;
    fMDI window;
    window.show();
    window.Page().Display();
    window.Page().NewPage();
    MakeTheFigure(window, dir);
    if (argc < 2) return app.exec();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "figure_scene: could not save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
