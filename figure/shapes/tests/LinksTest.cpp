// Every operation that changes links between points and shapes, on a figure holding every kind
// of shape: after each, both sides of every link agree and no link leads off the page.
#include "LineCircleFixture.h"
#include "LinkInvariant.h"
#include "cAngle.h"
#include "cArc.h"
#include "cBezier.h"
#include "cCircle.h"
#include "cLine.h"
#include "cPath.h"
#include "cPolygon.h"

#include <gtest/gtest.h>

#include <functional>

namespace figure {
namespace {

using testing::TestPage;

struct Figure {
    explicit Figure(TestPage& page) {
        a = page.NewPoint(0, 0);
        b = page.NewPoint(100, 0, 1);
        line = page.Add(std::make_shared<cLine>());
        line->Create(a, b, "Line50");
        onLine = page.NewPoint(40, 5);
        line->AddPoint(onLine);

        o = page.NewPoint(200, 200);
        circle = page.Add(std::make_shared<cCircle>());
        circle->Create(o, 30, "Circle51");
        onCircle = page.NewPoint(240, 200);
        circle->AddPoint(onCircle);

        o2 = page.NewPoint(400, 200);
        s = page.NewPoint(400, 230);
        e = page.NewPoint(400, 170);
        arc = page.Add(std::make_shared<cArc>());
        arc->Create(o2, s, e, 30, "Arc52");
        onArc = page.NewPoint(370, 200);
        arc->AddPoint(onArc);

        angle = page.Add(std::make_shared<cAngle>());
        angle->Create(a, b, o, "Arc53");
        polygon = page.Add(std::make_shared<cPolygon>());
        polygon->Create("Polygon54");
        for (const auto& v : {a, o, o2}) polygon->AddPoint(v);

        z = page.NewPoint(100, 300);
        curve = page.Add(std::make_shared<cBezier>());
        curve->Create(b, z, "Bezier55");

        path = page.Add(std::make_shared<cPath>());
        path->AddMoveTo(0, -1);
        path->AddLineTo(1, 1);
        path->AddAnchor(0, -1);
        path->Normalize(0, 0);
        path->Create(500, 500, 40, "Path56", false);
        onPath = page.NewPoint(501, 470);  // the anchor lies at (500, 472)
        if (path->CheckDrop(501, 470, onPath)) path->AddPoint(onPath);
        EXPECT_EQ(onPath->ConstraintObject.lock(), path);
    }
    std::shared_ptr<cPoint> a, b, onLine, o, onCircle, o2, s, e, onArc, z, onPath;
    std::shared_ptr<cLine> line;
    std::shared_ptr<cCircle> circle;
    std::shared_ptr<cArc> arc;
    std::shared_ptr<cAngle> angle;
    std::shared_ptr<cPolygon> polygon;
    std::shared_ptr<cBezier> curve;
    std::shared_ptr<cPath> path;
};

// A free point dropped onto a target merges into it, the dropped point surviving.
void Merge(TestPage& page, const std::shared_ptr<cPoint>& target) {
    const auto dropped = page.NewPoint(target->Left + 2, target->Top + 2);
    target->AddPoint(dropped);
}

TEST(Links, KeptOnBothSidesThroughEveryOperation) {
    using Step = std::function<void(TestPage&, Figure&)>;
    const std::vector<std::pair<const char*, Step>> steps = {
        {"built", [](TestPage&, Figure&) {}},
        {"merge onto a shared end", [](TestPage& p, Figure& f) { Merge(p, f.a); }},
        {"merge onto the vertex of three shapes", [](TestPage& p, Figure& f) { Merge(p, f.b); }},
        {"merge onto an attached point", [](TestPage& p, Figure& f) { Merge(p, f.onLine); }},
        {"merge onto a centre", [](TestPage& p, Figure& f) { Merge(p, f.o); }},
        {"merge onto an arc end", [](TestPage& p, Figure& f) { Merge(p, f.s); }},
        {"merge onto an anchored point", [](TestPage& p, Figure& f) { Merge(p, f.onPath); }},
        {"detach a shared end", [](TestPage&, Figure& f) { f.b->DetachPoint(); }},
        {"detach an attached point", [](TestPage&, Figure& f) { f.onCircle->DetachPoint(); }},
        {"detach an arc end", [](TestPage&, Figure& f) { f.e->DetachPoint(); }},
        {"release from the circle", [](TestPage&, Figure& f) { f.circle->RemovePoint(f.onCircle); }},
        {"delete an attached point", [](TestPage&, Figure& f) { f.onArc->Delete(); }},
        {"delete a point in use", [](TestPage&, Figure& f) { f.a->Delete(); }},
        {"delete the line", [](TestPage&, Figure& f) { f.line->Delete(); }},
        {"delete the circle", [](TestPage&, Figure& f) { f.circle->Delete(); }},
        {"delete the arc", [](TestPage&, Figure& f) { f.arc->Delete(); }},
        {"delete the angle", [](TestPage&, Figure& f) { f.angle->Delete(); }},
        {"delete the polygon", [](TestPage&, Figure& f) { f.polygon->Delete(); }},
        {"delete the curve", [](TestPage&, Figure& f) { f.curve->Delete(); }},
        {"delete the library shape", [](TestPage&, Figure& f) { f.path->Delete(); }},
        {"drag the circle's centre onto the line", [](TestPage&, Figure& f) {
             f.line->AddPoint(f.o);
             f.o->MoveRelative(3, 3);
         }},
    };
    for (const auto& [what, step] : steps) {
        TestPage page;
        Figure f(page);
        step(page, f);
        testing::ExpectLinksKept(page.objects, what);
        // The figure still moves as a whole afterwards.
        for (const auto& shape : std::vector<std::shared_ptr<FigureShape>>(page.objects))
            if (auto p = std::dynamic_pointer_cast<cPoint>(shape)) p->MoveRelative(1, 1);
        testing::ExpectLinksKept(page.objects, std::string(what) + ", then moved");
    }
}

// Deleting every shape in turn takes along each point once nothing uses it any more.
TEST(Links, DeletingEveryShapeLeavesAnEmptyPage) {
    TestPage page;
    Figure f(page);
    for (const std::shared_ptr<FigureShape>& shape : std::vector<std::shared_ptr<FigureShape>>{
             f.line, f.circle, f.arc, f.angle, f.polygon, f.curve, f.path}) {
        shape->Delete();
        testing::ExpectLinksKept(page.objects, shape->ObjName);
    }
    for (const auto& shape : page.objects) ADD_FAILURE() << shape->ObjName << " is left";
}

}  // namespace
}  // namespace figure
