// Opens the graph editor with a sample graph in it (a shaded region between two inequalities,
// two curves, a point set joined in order), for the reviewers' screenshot script. Not
// installed with the programs.
//   graph_scene out.png     saves a picture of the window and ends
//   graph_scene             leaves the window open (for a screen grab)
#include "cEquation.h"
#include "cPoint.h"
#include "fPage.h"
#include "mGlobals.h"

#include <QApplication>
#include <QListWidget>
#include <QTabBar>

#include <cstdio>

namespace {

using namespace graph;

void MakeTheGraph(fPage& page) {
    cProject& project = page.Project();
    auto* region = dynamic_cast<cInequalitySet*>(project.Find("Inequalities"));
    cEquation* above = region->CreateItem();
    above->Operator = 2;
    above->Expression.Submit("x^2/2-3");
    above->PenColor = plat::Rgb(0, 110, 0);
    cEquation* below = region->CreateItem();
    below->Expression.Submit("3");
    below->PenStyle = 1;
    below->PenColor = plat::Rgb(0, 110, 0);
    region->ShadeColor = plat::Rgb(140, 200, 140);

    auto* curves = dynamic_cast<cEquationSet*>(project.Find("Equations"));
    cEquation* wave = curves->CreateItem();
    wave->Expression.Submit("2sin(x)");
    wave->PenColor = plat::Rgb(30, 60, 200);
    cEquation* line = curves->CreateItem();
    line->Expression.Submit("-x/2+1");
    line->PenColor = plat::Rgb(200, 30, 30);

    auto* points = dynamic_cast<cPointSet*>(project.Find("Points"));
    points->SetOperation = 1;
    points->LineColor = plat::Rgb(120, 0, 160);
    const char* coordinates[][2] = {{"-4", "-3.5"}, {"-2", "-1"}, {"1", "-2.5"}, {"3.5", "-4"}};
    for (const auto& xy : coordinates) {
        cPoint* p = points->CreateItem();
        p->SetPoint(xy[0], xy[1]);
        p->FillColor = p->PenColor = plat::Rgb(120, 0, 160);
    }
    project.CurrentSet = curves;
    page.Redraw();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ApplyHostScale(26);
    fPage page;
    page.resize(700, 470);
    page.show();
    page.NewGraph();
    MakeTheGraph(page);
    if (argc < 2) return app.exec();
    QApplication::processEvents();
    if (!page.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "graph_scene: could not save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
