// The built-in shape classes and the tool words that make them.
#include "ShapeFactory.h"

#include "cAngle.h"
#include "cArc.h"
#include "cBezier.h"
#include "cBracket.h"
#include "cCircle.h"
#include "cLabel.h"
#include "cLine.h"
#include "cPath.h"
#include "cPoint.h"
#include "cPolygon.h"

namespace figure {

namespace {

// Turns a shape class into a maker that default-constructs it in a shared_ptr, so each
// registration below fits on one line.
template <class Shape>
ShapeMaker MakerOf() {
    return [] { return std::make_shared<Shape>(); };
}

}  // namespace

void RegisterFigureShapes() {
    // The static flag makes every call after the first return at once, so each class is registered
    // only once.
    static bool done = false;
    if (done) return;
    done = true;
    ShapeFactory& f = ShapeFactory::Instance();
    // One class can answer to several tool words: cPoint serves both Point and Arrow. The tool
    // word can also differ from the class, as with Brace for cBracket.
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
