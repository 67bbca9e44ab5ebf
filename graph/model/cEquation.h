// A curve of the graph with its pen and optional domain. The same class serves inequality sets,
// where a non-zero Operator makes it one side of the shaded region.
#pragma once

#include "platform/GdiTypes.h"
#include "graph/model/cExpression.h"
#include "graph/model/mPlot.h"
#include "graph/model/cGraphSet.h"

#include <cstdint>
#include <string>

namespace graph {

class cEquation : public cGraphItem {
public:
    std::string Label;
    // 0: y = f(x); 1: x = f(y); 2: r = f(a), a in radians.
    int32_t EquationType = 0;
    // 0 "=", negative "<", positive ">".
    int32_t Operator = 0;
    // The sampled variable's domain; an end that is not the curve's own follows the space and
    // is written here on each drawing.
    double MinX = 0;
    double MaxX = 0;
    bool HasMinX = false;
    bool HasMaxX = false;
    // When set, the step is one pixel column, recomputed on each drawing.
    bool UseAutoXIncrement = true;
    double XIncrement = 0;
    // Stored and restored; drawing does not test it.
    bool IsVisible = true;
    int32_t PenWidth = 2;
    int32_t PenStyle = 0;
    plat::ColorRef PenColor = 0;
    bool HasArrows = false;
    cExpression Expression;

    // No curve is sampled at more points than this: a wider domain takes a coarser step, so
    // a hostile range or step cannot make a drawing endless.
    static constexpr int32_t kMaxSamples = 100000;

    void Edit() override;
    // One path, one stroke; undefined points and jumps lift the pen.
    void Draw() override;
    std::string ToString() const override;
    void Save(storage::cBinaryFile& BinFile) const override;
    // A type other than 0..2 is refused. A stored step of 0 or below without the automatic
    // step is read as the automatic step.
    void Load(storage::cBinaryFile& BinFile) override;

private:
    // The curve's pieces cut to the plot area, in unrounded pixels.
    std::vector<PlotRun> PlotCurve(double step);
    double FindDomainEdge(double a, double b);
};

}  // namespace graph
