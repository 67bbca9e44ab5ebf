// The built-in shape classes and the tool words that make them.
#include "figure/editor/document/ShapeFactory.h"

#include "figure/shapes/cAngle.h"
#include "figure/shapes/cArc.h"
#include "figure/shapes/cBezier.h"
#include "figure/shapes/cBracket.h"
#include "figure/shapes/cCircle.h"
#include "figure/shapes/cLabel.h"
#include "figure/shapes/cLine.h"
#include "figure/shapes/cPath.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/cPolygon.h"

namespace figure {

namespace {

// Each call of the returned maker builds a new default-constructed Shape.
template <class Shape>
ShapeMaker MakerOf() {
    return [] { return std::make_shared<Shape>(); };
}

}  // namespace

// A second call returns at once, so each class is registered only once; Point and Arrow share the
// cPoint class, and the tool word Brace makes a cBracket.
void RegisterFigureShapes() {
    static bool done = false;
    if (done) return;
    done = true;
    ShapeFactory& f = ShapeFactory::Instance();
    f.Register("cPoint", {"Point", "Arrow"}, MakerOf<cPoint>());
    f.Register("cLine", {"Line"}, MakerOf<cLine>());
    f.Register("cCircle", {"Circle"}, MakerOf<cCircle>());
    f.Register("cArc", {"Arc"}, MakerOf<cArc>());
    f.Register("cAngle", {"Angle"}, MakerOf<cAngle>());
    f.Register("cPolygon", {"Polygon"}, MakerOf<cPolygon>());
    f.Register("cLabel", {"Label"}, MakerOf<cLabel>());
    f.Register("cBezier", {"Bezier"}, MakerOf<cBezier>());
    f.Register("cPath", {"Path"}, MakerOf<cPath>());
    f.Register("cBracket", {"Brace"}, MakerOf<cBracket>());
}

}  // namespace figure
