// Every operation that changes links between points and shapes, on a figure holding every kind
// of shape: after each, both sides of every link agree and no link leads off the page.
#include "figure/shapes/tests/LineCircleFixture.h"
#include "figure/shapes/tests/LinkInvariant.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/shapes/cAngle.h"
#include "figure/shapes/cArc.h"
#include "figure/shapes/cBezier.h"
#include "figure/shapes/cCircle.h"
#include "figure/shapes/cLine.h"
#include "figure/shapes/cPath.h"
#include "figure/shapes/cPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <tuple>

namespace figure {
namespace {

using testing::FakeFigurePage;

// Builds one figure with every kind of shape, several of them sharing points. a is an end of the
// line and a vertex of the angle and the polygon. b is the line's other end, an angle vertex and
// the curve's start. o is the circle's centre and a vertex of the angle and the polygon. o2 is the
// arc's centre and a polygon vertex. The line, circle, arc and library shape each also hold one
// attached point, so every kind of link exists at once.
struct Figure {
    explicit Figure(FakeFigurePage& page) {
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
        // The drop is checked first, as the editor does, and the expectation below turns a refused
        // drop into a failure, instead of leaving a figure without the anchored point that the
        // "merge onto an anchored point" step needs.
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
void Merge(FakeFigurePage& page, const std::shared_ptr<cPoint>& target) {
    // The dropped point lands two pixels right of and below the target, beside it rather than on
    // it.
    const auto dropped = page.NewPoint(target->Left + 2, target->Top + 2);
    target->AddPoint(dropped);
}

TEST(Links, KeptOnBothSidesThroughEveryOperation) {
    using Step = std::function<void(FakeFigurePage&, Figure&)>;
    // Each step runs on its own fresh page and figure, so no step sees another's changes; "built"
    // checks the figure as constructed.
    const std::vector<std::pair<const char*, Step>> steps = {
        {"built", [](FakeFigurePage&, Figure&) {}},
        {"merge onto a shared end", [](FakeFigurePage& p, Figure& f) { Merge(p, f.a); }},
        {"merge onto the vertex of three shapes", [](FakeFigurePage& p, Figure& f) { Merge(p, f.b); }},
        {"merge onto an attached point", [](FakeFigurePage& p, Figure& f) { Merge(p, f.onLine); }},
        {"merge onto a centre", [](FakeFigurePage& p, Figure& f) { Merge(p, f.o); }},
        {"merge onto an arc end", [](FakeFigurePage& p, Figure& f) { Merge(p, f.s); }},
        {"merge onto an anchored point", [](FakeFigurePage& p, Figure& f) { Merge(p, f.onPath); }},
        {"detach a shared end", [](FakeFigurePage&, Figure& f) { f.b->DetachPoint(); }},
        {"detach an attached point", [](FakeFigurePage&, Figure& f) { f.onCircle->DetachPoint(); }},
        {"detach an arc end", [](FakeFigurePage&, Figure& f) { f.e->DetachPoint(); }},
        {"release from the circle", [](FakeFigurePage&, Figure& f) { f.circle->RemovePoint(f.onCircle); }},
        {"delete an attached point", [](FakeFigurePage&, Figure& f) { f.onArc->Delete(); }},
        {"delete a point in use", [](FakeFigurePage&, Figure& f) { f.a->Delete(); }},
        {"delete the line", [](FakeFigurePage&, Figure& f) { f.line->Delete(); }},
        {"delete the circle", [](FakeFigurePage&, Figure& f) { f.circle->Delete(); }},
        {"delete the arc", [](FakeFigurePage&, Figure& f) { f.arc->Delete(); }},
        {"delete the angle", [](FakeFigurePage&, Figure& f) { f.angle->Delete(); }},
        {"delete the polygon", [](FakeFigurePage&, Figure& f) { f.polygon->Delete(); }},
        {"delete the curve", [](FakeFigurePage&, Figure& f) { f.curve->Delete(); }},
        {"delete the library shape", [](FakeFigurePage&, Figure& f) { f.path->Delete(); }},
        {"drag the circle's centre onto the line", [](FakeFigurePage&, Figure& f) {
             // The circle's centre, also a vertex of the angle and the polygon, is attached to the
             // line and then moved, so one move drives a point that the line constrains while it
             // defines three other shapes.
             f.line->AddPoint(f.o);
             f.o->MoveRelative(3, 3);
         }},
    };
    for (const auto& [what, step] : steps) {
        FakeFigurePage page;
        Figure f(page);
        step(page, f);
        // The step's name goes in as `where`, so a broken link reports which operation left it.
        testing::ExpectLinksKept(page.objects, what);
        // The figure still moves as a whole afterwards.
        for (const auto& shape : std::vector<std::shared_ptr<FigureShape>>(page.objects))
            if (auto p = std::dynamic_pointer_cast<cPoint>(shape)) p->MoveRelative(1, 1);
        // Checked again after every point has moved by (1,1); the loop above iterates a copy of
        // page.objects, so its range stays valid even if a move changes the page's list.
        testing::ExpectLinksKept(page.objects, std::string(what) + ", then moved");
    }
}

// Deleting every shape in turn takes along each point once nothing uses it any more.
TEST(Links, DeletingEveryShapeLeavesAnEmptyPage) {
    FakeFigurePage page;
    Figure f(page);
    // Shapes are deleted in the order they were built; this vector still holds each one, so its
    // ObjName can be read for the report after Delete.
    for (const std::shared_ptr<FigureShape>& shape : std::vector<std::shared_ptr<FigureShape>>{
             f.line, f.circle, f.arc, f.angle, f.polygon, f.curve, f.path}) {
        shape->Delete();
        testing::ExpectLinksKept(page.objects, shape->ObjName);
    }
    // The page must be empty, so every point of the figure, defining or attached, must have gone
    // with the last shape that used it.
    for (const auto& shape : page.objects) ADD_FAILURE() << shape->ObjName << " is left";
}

// Drops that would make a point move the shape it slides on are refused with their reason;
// drops beside them that close no loop are taken.
TEST(Links, DropsThatWouldMakeAPointMoveItselfAreRefused) {
    struct Drop {
        const char* what;
        // Builds the figure; answers the target, the dropped point and where it is let go.
        std::function<std::tuple<std::shared_ptr<FigureShape>, std::shared_ptr<cPoint>, plat::Point>(FakeFigurePage&)> build;
        // taken is the expected answer of CheckDrop; reason is the expected DropRefusal, empty for
        // every taken drop.
        bool taken;
        std::string_view reason;
    };
    // A right triangle A (100,200), B (300,200), C (200,100) on the circle round O (200,200):
    // its circumcentre O lies on the hypotenuse AB, and O moves the circle, which moves A and B.
    const auto triangle = [](FakeFigurePage& page) {
        auto o = page.NewPoint(200, 200);
        auto circle = page.Add(std::make_shared<cCircle>());
        circle->Create(o, 100, "Circle40");
        const auto a = page.NewPoint(100, 200), b = page.NewPoint(300, 200), c = page.NewPoint(200, 100);
        for (const auto& v : {a, b, c}) circle->AddPoint(v);
        auto ab = page.Add(std::make_shared<cLine>());
        ab->Create(a, b, "Line41");
        page.Add(std::make_shared<cLine>())->Create(b, c, "Line42");
        page.Add(std::make_shared<cLine>())->Create(c, a, "Line43");
        // Returns the hypotenuse and the centre: the target and the dropped point of the drops
        // that use this triangle.
        return std::pair(ab, o);
    };
    // Line44 from P (0,0) to (200,0); Line45 hangs from Q, attached to Line44 at (100,0).
    struct Lines {
        std::shared_ptr<cLine> first, second;
        std::shared_ptr<cPoint> p, q, far;
    };
    const auto lines = [](FakeFigurePage& page) {
        Lines l;
        l.p = page.NewPoint(0, 0);
        l.first = page.Add(std::make_shared<cLine>());
        l.first->Create(l.p, page.NewPoint(200, 0), "Line44");
        l.q = page.NewPoint(100, 0);
        l.far = page.NewPoint(100, 200);
        l.second = page.Add(std::make_shared<cLine>());
        l.second->Create(l.q, l.far, "Line45");
        // Q is attached only after Line45 is built on it, so Q is both an end of Line45 and a
        // point sliding on Line44: moving Line44 moves Line45.
        l.first->AddPoint(l.q);
        return l;
    };
    using Result = std::tuple<std::shared_ptr<FigureShape>, std::shared_ptr<cPoint>, plat::Point>;
    const Drop drops[] = {
        {"circumcentre onto the hypotenuse",
         [&](FakeFigurePage& page) {
             auto [ab, o] = triangle(page);
             // (200,200) is the midpoint of AB, so the drop lands on the line; with O attached to
             // AB, the ends A and B, carried by the circle that O moves, would in turn move O.
             return Result(ab, o, {200, 200});
         },
         false, links::kAttachLoop},
        {"a line's end onto the line hanging from it",
         [&](FakeFigurePage& page) {
             Lines l = lines(page);
             // (100,100) lies on Line45 halfway between Q and its far end; P moves Line44, which
             // carries Q and so Line45, so P sliding on Line45 would move itself.
             return Result(l.second, l.p, {100, 100});
         },
         false, links::kAttachLoop},
        {"a circle's centre onto a circle built on a point of its own ring",
         [&](FakeFigurePage& page) {
             auto o = page.NewPoint(0, 0);
             auto ring = page.Add(std::make_shared<cCircle>());
             ring->Create(o, 50, "Circle46");
             auto onRing = page.NewPoint(50, 0);
             ring->AddPoint(onRing);
             auto outer = page.Add(std::make_shared<cCircle>());
             outer->Create(onRing, 20, "Circle47");
             // (70,0) is on Circle47's ring, 20 right of its centre onRing at (50,0); o moves
             // Circle46, which moves onRing, so o attached to Circle47 would move itself.
             return Result(outer, o, {70, 0});
         },
         false, links::kAttachLoop},
        {"a line's end merged into a point sliding on the line hanging from it",
         [&](FakeFigurePage& page) {
             Lines l = lines(page);
             auto target = page.NewPoint(100, 100);
             l.second->AddPoint(target);
             // The target slides on Line45 at (100,100); merging P into it makes one point that
             // both moves Line44 and is moved through Q and Line45, a merge loop rather than an
             // attach loop.
             return Result(target, l.p, {100, 100});
         },
         false, links::kMergeLoop},
        {"a free point onto the hypotenuse",
         [&](FakeFigurePage& page) {
             auto [ab, o] = triangle(page);
             // The free point defines nothing, so attaching it at (150,200), on AB, closes no
             // loop.
             return Result(ab, page.NewPoint(150, 250), {150, 200});
         },
         true, ""},
        {"the hanging line's far end onto the line it hangs from",
         [&](FakeFigurePage& page) {
             Lines l = lines(page);
             // The far end moves only Line45, and Line44 does not follow Line45 (Q takes its place
             // from Line44), so the far end may slide on Line44 at (150,0).
             return Result(l.first, l.far, {150, 0});
         },
         true, ""},
        {"a line's end merged into a point of the line it does not move",
         [&](FakeFigurePage& page) {
             Lines l = lines(page);
             auto other = page.NewPoint(300, 300);
             page.Add(std::make_shared<cLine>())->Create(other, page.NewPoint(400, 300), "Line48");
             auto target = page.NewPoint(150, 0);
             l.first->AddPoint(target);
             // Line48 has no link to Line44, so merging its end into a point sliding on Line44 at
             // (150,0) adds no way back.
             return Result(target, other, {150, 0});
         },
         true, ""},
        {"a free point merged into an arc's end",
         [&](FakeFigurePage& page) {
             auto centre = page.NewPoint(0, 0), end = page.NewPoint(0, -30);
             page.Add(std::make_shared<cArc>())->Create(centre, page.NewPoint(0, 30), end, 30, "Arc49");
             // The arc's end (0,-30) is a defining point; a free point merged into it closes no
             // loop.
             return Result(end, page.NewPoint(50, 50), {0, -30});
         },
         true, ""},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.what);
        FakeFigurePage page;
        const auto [target, point, at] = d.build(page);
        EXPECT_EQ(target->CheckDrop(at.x, at.y, point), d.taken);
        // The refusal is compared after every check; for taken drops the expected reason is empty.
        EXPECT_EQ(target->DropRefusal(), d.reason);
    }
}

// Random editing with a fixed seed: points are dropped onto lines, circles and other points only
// where the shape takes them, and dragged about; after every drag each attached point is still on
// its shape.
TEST(Links, AttachedPointsStayOnTheirShapesThroughRandomEditing) {
    // The fixed seed makes every run repeat the same edits, so the run and step in a failure
    // message reproduce it.
    std::mt19937 random(20261213);
    // Answers an int in [from, to], both ends included, from the shared generator, so the order of
    // calls fixes the whole sequence.
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    // How far an attached point lies from its shape; rounding to whole pixels, and the line keeping
    // its points within its bounding box, allow a pixel and a half.
    const auto offShape = [](const cPoint& p) -> double {
        const std::shared_ptr<FigureShape> shape = p.ConstraintObject.lock();
        if (const auto line = std::dynamic_pointer_cast<cLine>(shape)) {
            const auto a = line->StartPoint.lock(), b = line->EndPoint.lock();
            const double dx = b->Left - a->Left, dy = b->Top - a->Top, len2 = dx * dx + dy * dy;
            // Projects p onto the segment: t is the fraction from a to b, clamped to [0,1] so
            // points past an end measure to that end, and a zero-length line measures to its
            // start. For a (0,0), b (10,0), p (5,1): t = 0.5, distance 1.
            const double t = len2 == 0 ? 0 : std::clamp(((p.Left - a->Left) * dx + (p.Top - a->Top) * dy) / len2, 0.0, 1.0);
            return std::hypot(a->Left + t * dx - p.Left, a->Top + t * dy - p.Top);
        }
        // The ring keeps each point at its direction from the centre (a point first projected
        // from near the centre may sit a little off the ring, as it was dropped).
        if (const auto circle = std::dynamic_pointer_cast<cCircle>(shape))
            return std::hypot(p.Left - (circle->Left + p.PositionX * circle->Radius),
                              p.Top - (circle->Top + p.PositionY * circle->Radius));
        // A point constrained by any other kind of shape counts as on it.
        return 0;
    };
    for (int run = 0; run < 20; ++run) {
        FakeFigurePage page;
        std::vector<std::shared_ptr<FigureShape>> shapes;
        // shapes holds the four lines at 0 to 3 and the two circles at 4 and 5; the picks pick(0,
        // 3) and pick(4, 5) below rely on that order.
        for (int i = 0; i < 4; ++i) {
            auto line = page.Add(std::make_shared<cLine>());
            line->Create(page.NewPoint(pick(0, 400), pick(0, 400)), page.NewPoint(pick(0, 400), pick(0, 400)),
                         "Line" + std::to_string(100 + i));
            shapes.push_back(line);
        }
        for (int i = 0; i < 2; ++i) {
            auto circle = page.Add(std::make_shared<cCircle>());
            circle->Create(page.NewPoint(pick(50, 350), pick(50, 350)), pick(20, 80), "Circle" + std::to_string(110 + i));
            shapes.push_back(circle);
        }
        for (int step = 0; step < 60; ++step) {
            // Points are gathered afresh each step, as drops and merges change which points the
            // page holds.
            std::vector<std::shared_ptr<cPoint>> points;
            for (const auto& s : page.objects)
                if (auto p = std::dynamic_pointer_cast<cPoint>(s)) points.push_back(p);
            const auto p = points[static_cast<size_t>(pick(0, int(points.size()) - 1))];
            // One step in three tries a drop, and only for a point not yet attached; the others
            // drag the point.
            if (pick(0, 2) == 0 && p->ConstraintObject.expired()) {
                // A drop onto a point of a shape, or onto another point, where the target takes it.
                std::shared_ptr<FigureShape> target;
                int32_t x = 0, y = 0;
                if (pick(0, 3) == 0) {
                    const auto q = points[static_cast<size_t>(pick(0, int(points.size()) - 1))];
                    // The target point may be p itself, picked twice; CheckDrop decides whether
                    // such a drop is taken.
                    target = q, x = q->Left, y = q->Top;
                } else if (auto line = std::dynamic_pointer_cast<cLine>(shapes[static_cast<size_t>(pick(0, 3))])) {
                    const auto a = line->StartPoint.lock(), b = line->EndPoint.lock();
                    // Integer division puts the drop at the midpoint rounded toward zero: ends at
                    // x 3 and 8 give 5.
                    target = line, x = (a->Left + b->Left) / 2, y = (a->Top + b->Top) / 2;
                }
                // The point is moved to where it is let go before AddPoint, where a drag would
                // have left it.
                if (target && target->CheckDrop(x, y, p)) {
                    p->Move(x, y, nullptr);
                    target->AddPoint(p);
                }
                if (pick(0, 1) == 0) {
                    auto circle = std::static_pointer_cast<cCircle>(shapes[static_cast<size_t>(pick(4, 5))]);
                    // The ring point straight right of the centre; the sum is formed in 64 bits
                    // and passed through Clamp32 before it becomes an int32_t.
                    const int32_t cx = Clamp32(int64_t{circle->Left} + circle->Radius);
                    // Only a point still free after the drop above is tried on a circle.
                    if (p->ConstraintObject.expired() && circle->CheckDrop(cx, circle->Top, p)) circle->AddPoint(p);
                }
            } else {
                // Any point may be dragged, attached ones too, by up to 40 pixels each way.
                p->MoveRelative(pick(-40, 40), pick(-40, 40));
                for (const auto& s : page.objects) {
                    const auto q = std::dynamic_pointer_cast<cPoint>(s);
                    if (!q || q->ConstraintObject.expired()) continue;
                    // ASSERT stops the test at the first point found off its shape, naming the run
                    // and step.
                    ASSERT_LE(offShape(*q), 1.5) << "run " << run << ", step " << step << ": " << q->ObjName
                                                 << " off " << q->ConstraintObject.lock()->ObjName;
                }
            }
        }
        testing::ExpectLinksKept(page.objects, "run " + std::to_string(run));
    }
}

}  // namespace
}  // namespace figure
