// Opens the graph editor with a sample graph in it (a shaded region between two inequalities,
// two curves, a point set joined in order), for the reviewers' screenshot script. Not
// installed with the programs.
//   graph_scene out.png     saves a picture of the window and ends
//   graph_scene out.png minX maxX minY maxY [picture.png]
//                           the same over that range, and the picture sent to the host played
//                           into picture.png
//   graph_scene --emf out.emf   saves the graph's picture, as sent to the host, and ends
//   graph_scene             leaves the window open (for a screen grab)
#include "platform/PainterDC.h"
#include "graph/ui/tools/SampleGraph.h"
#include "storage/cMetaFile.h"
#include "graph/model/cEquation.h"
#include "graph/ui/fPage.h"
#include "graph/model/mGlobals.h"

#include <QApplication>
#include <QListWidget>
#include <QTabBar>

#include <cstdio>
#include <cstdlib>
#include <string>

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

    AddSampleCurvesAndPoints(project);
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
    if (argc >= 6) {
        GraphSpace.MinX = std::atof(argv[2]);
        GraphSpace.MaxX = std::atof(argv[3]);
        GraphSpace.MinY = std::atof(argv[4]);
        GraphSpace.MaxY = std::atof(argv[5]);
        page.Redraw();
    }
    QApplication::processEvents();
    if (argc == 3 && std::string(argv[1]) == "--emf") {
        const std::string picture = page.DocumentPicture();
        std::FILE* f = std::fopen(argv[2], "wb");
        const bool written = f && std::fwrite(picture.data(), 1, picture.size(), f) == picture.size();
        if (f) std::fclose(f);
        if (written) return 0;
        std::fprintf(stderr, "graph_scene: could not save %s\n", argv[2]);
        return 1;
    }
    if (!page.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "graph_scene: could not save %s\n", argv[1]);
        return 1;
    }
    if (argc >= 7) {
        const storage::cMetaFile& picture = page.WindowMetaFile();
        plat::RasterDC target(picture.Width, picture.Height, false);
        picture.Play(target, 0, 0, picture.Width, picture.Height);
        if (!target.Image().save(QString::fromLocal8Bit(argv[6]), "PNG")) {
            std::fprintf(stderr, "graph_scene: could not save %s\n", argv[6]);
            return 1;
        }
    }
    return 0;
}
