/*
 * Fills a project that already has sets named "Equations" and "Points": it adds a blue 2sin(x) and
 * a red -x/2+1 curve, adds four purple points with SetOperation 1, then makes the curves' set the
 * current one.
 */
#include "graph/ui/tools/SampleGraph.h"

#include "graph/model/cEquation.h"
#include "graph/model/cPoint.h"
#include "graph/model/cProject.h"

namespace graph {

void AddSampleCurvesAndPoints(cProject& project) {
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
        // Fill and pen take the set's LineColor, so each marker matches the line through the
        // points.
        p->FillColor = p->PenColor = plat::Rgb(120, 0, 160);
    }
    project.CurrentSet = curves;
}

}  // namespace graph
