// The plot of one function text, y = f(x), across the page's grid. Samples are taken over the
// grid's x range; undefined stretches are skipped and the curve is cut at the grid's y range.
// The result is kept as whole-pixel points with pen-up marks, plus each sample's position in
// sixteenths of a pixel, which Redraw strokes under a finer mapping: smooth in print, never more
// than half a pixel from the whole point on screen, and the picture's bounds stay as they were.
// The page holds its graphs apart from its shapes: drawn after the grid, never hit or dragged.
#pragma once

#include "figure/shapes/FigureShape.h"
#include "figure/shapes/cEvaluate.h"
#include "figure/shapes/cGrid.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {
class DeviceContext;
}

namespace figure {

class cGraph : public FigureShape {
public:
    cGraph() { ObjName = "Graph"; }

    int32_t GraphType = 1;  // only travels with the record
    std::string EquationString;
    std::shared_ptr<cGrid> CurrentGrid;

    struct GraphPoint {
        int32_t x = 0;
        int32_t y = 0;
        bool penUp = false;  // starts a new stroke
        friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
    };

    // A sample every two pixels covers a grid 32768 pixels wide, more than any page; a wider
    // grid is sampled more coarsely, so that every redraw of a huge one stays quick.
    static constexpr double kMaxSamples = 16384;

    std::string_view ClassName() const override { return "cGraph"; }

    void Redraw() override;
    // Samples the function anew on the current grid; an empty text leaves the points as they
    // were, a text with a syntax error says so and leaves none.
    void Update();
    void Update(FigureShape* /*Sender*/) override { Update(); }
    void Save(storage::cBinaryFile& BinFile) override;
    bool Load(storage::cBinaryFile& BinFile) override;

    const std::vector<GraphPoint>& Points() const { return points_; }
    // The points in sixteenths of a pixel (plat::FineScope units), one per point; empty when a
    // point lies beyond what those units can hold, and the curve is then drawn in whole pixels.
    const std::vector<plat::Point>& FinePoints() const { return fine_; }
    // The step between samples in x units at the last Update: two pixels of the grid.
    double Step() const { return step_; }

private:
    void PlotCurve();
    void FindDomainEdge(double x1, double x2, bool entering);
    void AddSample();
    void AddCrossing();
    void Append(double x, double y);
    void StrokeFine(plat::DeviceContext& dc) const;

    cEvaluate evaluate_;
    std::vector<GraphPoint> points_;
    std::vector<plat::Point> fine_;
    bool fineLost_ = false;  // a point did not fit the fine units
    double xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
    double step_ = 0, edgeStep_ = 0.0001;
    double sampleX_ = 0, sampleY_ = 0;
    double insideX_ = 0, insideY_ = 0, outsideX_ = 0, outsideY_ = 0;
    int clipState_ = 0;  // 0 no sample yet, 1 last defined sample outside, 2 inside
    bool penUp_ = true;
    // Values that only travel with the record.
    int32_t recordOnly1_ = 0, recordOnly2_ = 0, recordOnly3_ = 0;
};

}  // namespace figure
