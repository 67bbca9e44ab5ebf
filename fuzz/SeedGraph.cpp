// Writes the seeds of the graph data fuzz corpus: a new graph, one with every kind of set,
// curve, grid and tick label, a first-quadrant and a polar graph, all saved by the model, with
// truncations of them, and hand-made refusals (an unknown kind of set, two sets of one name, a
// graph without sets, zeroed bytes, bytes after the graph). Not built by default; run when the
// format changes:
//   cmake --build <dir> --target fuzz_seeds_graph && <dir>/bin/fuzz_seeds_graph SEEDS
// (then merged as fuzz/CMakeLists.txt shows).
#include "fuzz/SeedWriter.h"

#include "graph/model/cProject.h"
#include "graph/model/mGlobals.h"

#include "storage/cBinaryFile.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>

using seeds::Write;
using seeds::WriteWithCuts;

namespace {

using namespace graph;

std::string Saved(const cProject& project) {
    storage::cBinaryFile file;
    project.Save(file);
    return file.SaveToString();
}

cEquation* Curve(cGraphSet* set, const char* text, int32_t type = 0, int32_t op = 0) {
    cEquation* curve = set->ClassName() == std::string("cEquationSet")
                           ? static_cast<cEquationSet*>(set)->CreateItem()
                           : static_cast<cInequalitySet*>(set)->CreateItem();
    curve->Expression.Submit(text);
    curve->EquationType = type;
    if (op != 0) curve->Operator = op;
    return curve;
}

void GraphSeeds() {
    Scale = 26;  // the host's
    {
        cProject project;
        project.CreateDefaultSets();
        Write("graph", "new.gra", Saved(project));
    }
    {
        cProject project;
        project.CreateDefaultSets();
        cGraphSet* region = project.Find("Inequalities");
        Curve(region, "x^2-4", 0, 2);
        Curve(region, "3", 0, -2)->PenStyle = 1;
        static_cast<cInequalitySet*>(region)->ShadeStyle = 1;
        static_cast<cInequalitySet*>(region)->HasMinX = true;
        static_cast<cInequalitySet*>(region)->MinX = -1.5;
        cGraphSet* curves = project.Find("Equations");
        Curve(curves, "sin(x)/x");
        Curve(curves, "y^2-2", 1)->PenWidth = 3;
        cEquation* rose = Curve(curves, "2cos(3a)", 2);
        rose->HasMinX = rose->HasMaxX = true;
        rose->MaxX = 6.2832;
        cEquation* stepped = Curve(curves, "int(x)");
        stepped->UseAutoXIncrement = false;
        stepped->XIncrement = 0.25;
        auto* points = static_cast<cPointSet*>(project.Find("Points"));
        points->SetOperation = 2;
        const char* coordinates[][2] = {{"0", "1"}, {"1", "3"}, {"2", "5"}, {"-1.25", "0.5"}};
        int32_t style = 0;
        for (const auto& xy : coordinates) {
            cPoint* p = points->CreateItem();
            p->SetPoint(xy[0], xy[1]);
            p->Style = style++;
            p->Label = "P" + std::to_string(style);
        }
        auto* joined = project.CreatePointSet("");
        joined->SetOperation = 1;
        joined->CreateItem()->SetPoint("-4", "4");
        joined->CreateItem()->SetPoint("4", "-4");
        project.Grid.GridType = 2;
        project.Grid.IncrementX.ConstantText = "p";
        project.Grid.IncrementX.ConstantFontName = "Symbol";
        project.Grid.IncrementX.ConstantValue = 3.14159265;
        project.Grid.IncrementX.SetValue("1/2");
        project.Grid.IncrementY.SetValue("Mon,Tue,Wed");
        project.Grid.IncrementY.SkipInterval = 2;
        project.Grid.GridOnTop = false;
        project.Grid.AxisLabelX = "angle";
        GraphSpace.MinX = -6.2832;
        GraphSpace.MaxX = 6.2832;
        WriteWithCuts("graph", "everything.gra", Saved(project));
    }
    {
        cProject project;
        project.CreateDefaultSets();
        GraphSpace.MinX = 0;
        GraphSpace.MinY = 0;
        GraphSpace.MaxX = 10;
        GraphSpace.MaxY = 10;
        project.Grid.IncrementX.SetValue("0.5");
        Curve(project.Find("Equations"), "sqrt(x)");
        Write("graph", "first-quadrant.gra", Saved(project));
    }
    {
        cProject project;
        project.CreateDefaultSets();
        project.Grid.GridSystem = 1;
        project.Grid.GridType = 3;
        Curve(project.Find("Equations"), "1+a/3", 2);
        Curve(project.Find("Inequalities"), "x", 0, -2);
        WriteWithCuts("graph", "polar.gra", Saved(project));
    }
    // Refusals: an unknown kind of set, the second set named as the first, a set count of 0
    // (the sets' bytes left behind), a new graph's bytes zeroed, and bytes after the graph.
    cProject project;
    project.CreateDefaultSets();
    std::string unknown = Saved(project);
    unknown.replace(376, 15, std::string("\x0E") + "cElephantSet00");
    Write("graph", "refused-unknown-set.gra", unknown);
    std::string twice = Saved(project);
    twice.replace(469, 10, std::string("\x0C") + "Inequalities");
    Write("graph", "refused-two-names.gra", twice);
    std::string none = Saved(project);
    none.replace(374, 2, std::string(2, '\0'));
    Write("graph", "refused-no-sets.gra", none);
    Write("graph", "refused-zeroed.gra", std::string(Saved(project).size(), '\0'));
    std::string after = Saved(project);
    after.insert(after.size() - 1, "more");
    Write("graph", "refused-bytes-after.gra", after);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    seeds::Corpus() = argv[1];
    GraphSeeds();
    return 0;
}
