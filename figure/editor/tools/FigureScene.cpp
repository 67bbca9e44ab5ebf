// Opens the figure editor with a sample figure in it (a triangle in its circumcircle with the
// centre, radii and angle marks labelled, a function graph on the grid and a library shape), for
// the reviewers' screenshot script. Not installed with the programs.
//   figure_scene out.png     saves a picture of the window and ends
//   figure_scene             leaves the window open (for a screen grab)
// The library shape comes from the shape library beside the program; without one, from a
// shape file the tool writes itself.
#include "figure/editor/tools/SampleFigure.h"
#include "figure/editor/document/ShapeFactory.h"
#include "figure/shapes/ShapeLibrary.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/shapes/cGraph.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cPath.h"
#include "figure/editor/fMDI.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/mMain.h"

#include "platform/DialogService.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using namespace figure;

template <class T>
std::shared_ptr<T> Make(const char* type) {
    return std::dynamic_pointer_cast<T>(CreateShapeObject(type));
}

std::string Name(const char* kind) { return kind + std::to_string(++ObjectCounter); }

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
    cFigureDocument& page = window.Page();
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

    // The triangle in its circumcircle, centred a little up and left of the origin.
    sample::AddInscribedAngle(page, ox - cell, oy - cell, 3 * cell);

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
    page.MouseDown(MouseButton::Left, 2, 2);
    page.MouseUp(MouseButton::Left);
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
    QTemporaryDir dir;
    fMDI window;
    window.show();
    window.Page().Display();
    window.Page().NewPage();
    try {
        MakeTheFigure(window, dir);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "figure_scene: %s\n", error.what());
        return 1;
    }
    if (argc < 2) return app.exec();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "figure_scene: could not save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
