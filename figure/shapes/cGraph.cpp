#include "figure/shapes/cGraph.h"

#include "figure/shapes/ShapeMath.h"

#include "platform/DeviceContext.h"
#include "platform/DialogService.h"
#include "figure/shapes/FigureGraphics.h"
#include "platform/FineScope.h"
#include "platform/GdiObjects.h"
#include "figure/shapes/ShapeRecord.h"
#include "figure/shapes/mGlobals.h"

#include <algorithm>
#include <cmath>

namespace figure {

namespace {

// The domain edge is searched on a lattice of this step, never coarser than a thousandth of a
// sample step (so a huge step costs a thousand evaluations, not millions) nor finer than half
// of it (so the search always ends ahead of the sample before).
constexpr double kEdgeStep = 0.0001;

}  // namespace

void cGraph::Update() {
    if (EquationString.empty()) return;
    points_.clear();
    fine_.clear();
    fineLost_ = false;
    clipState_ = 0;
    penUp_ = true;
    step_ = 0;
    if (!CurrentGrid) return;
    const cGrid& g = *CurrentGrid;
    // The ranges as the grid's single-precision values give them; a negative increment
    // turns an axis round.
    const double x1 = -(g.OriginUnitsX * g.IncrementX);
    const double x2 = (static_cast<float>(g.CountX) - g.OriginUnitsX) * g.IncrementX;
    const double y1 = -(g.OriginUnitsY * g.IncrementY);
    const double y2 = (static_cast<float>(g.CountY) - g.OriginUnitsY) * g.IncrementY;
    xMin_ = std::min(x1, x2);
    xMax_ = std::max(x1, x2);
    yMin_ = std::min(y1, y2);
    yMax_ = std::max(y1, y2);
    // Two pixels of the grid in x units.
    step_ = 2 * std::fabs(double(g.IncrementX)) / std::max(g.SizeX, 1);
    if (std::isfinite(step_) && step_ > 0 && (xMax_ - xMin_) / step_ > kMaxSamples) step_ = (xMax_ - xMin_) / kMaxSamples;
    edgeStep_ = std::min(step_ / 2, std::max(kEdgeStep, step_ / 1000));

    if (evaluate_.Submit(EquationString)) {
        plat::MsgBox("Equation contains a syntax error.", plat::kMbExclamation, "Graph");
        return;
    }
    // A domain of no width, or a step that is not a positive number, draws nothing.
    if (!(xMax_ > xMin_) || !std::isfinite(step_) || !(step_ > 0)) return;
    PlotCurve();
}

void cGraph::PlotCurve() {
    double x = xMin_;
    double previous = xMin_;
    bool wasUndefined = true;
    while (x <= xMax_ + step_ / 2) {
        sampleX_ = x;
        sampleY_ = evaluate_.Evaluate(x);
        if (evaluate_.IsUndefined) {
            if (!wasUndefined) {
                FindDomainEdge(previous, x, false);
                AddSample();
            }
            wasUndefined = true;
            penUp_ = true;
        } else {
            if (wasUndefined) FindDomainEdge(previous, x, true);
            AddSample();
            wasUndefined = false;
        }
        // The edge search leaves its sample as the current one; the lattice goes on from it
        // (at least half a step further every two samples, as the edge lies within half a
        // step before the sample it was searched from).
        const double next = sampleX_ + step_;
        if (!(next > sampleX_)) break;  // beyond the precision of x
        previous = sampleX_;
        x = next;
    }
}

void cGraph::FindDomainEdge(double x1, double x2, bool entering) {
    double x = entering ? x1 : x2;
    double y = evaluate_.Evaluate(x);
    while (evaluate_.IsUndefined && (entering ? x <= x2 : x >= x1)) {
        const double next = entering ? x + edgeStep_ : x - edgeStep_;
        if (next == x) break;
        x = next;
        y = evaluate_.Evaluate(x);
    }
    if (evaluate_.IsUndefined) {
        // Past the defined sample without meeting a defined lattice point: take that sample.
        x = entering ? x2 : x1;
        y = evaluate_.Evaluate(x);
    }
    sampleX_ = x;
    sampleY_ = y;
}

void cGraph::AddSample() {
    // Strict bounds; infinite and not-a-number values lie outside.
    if (yMin_ < sampleY_ && sampleY_ < yMax_) {
        insideX_ = sampleX_;
        insideY_ = sampleY_;
        if (clipState_ == 1) {
            penUp_ = true;
            AddCrossing();
        }
        clipState_ = 2;
        Append(sampleX_, sampleY_);
        penUp_ = false;
    } else {
        outsideX_ = sampleX_;
        outsideY_ = sampleY_;
        if (clipState_ == 2) AddCrossing();
        clipState_ = 1;
        penUp_ = true;
    }
}

void cGraph::AddCrossing() {
    // A value that is not a number gives no direction to the edge: the stroke simply ends (or
    // starts) at the inside sample.
    if (std::isnan(outsideY_)) return;
    const double m = (outsideY_ - insideY_) / (outsideX_ - insideX_);
    const double edge = outsideY_ < yMin_ ? yMin_ : outsideY_ > yMax_ ? yMax_ : outsideY_;
    const double x = (edge - insideY_) / m + insideX_;
    if (!std::isfinite(x)) return;
    Append(x, edge);
    penUp_ = false;
}

void cGraph::Append(double x, double y) {
    const cGrid& g = *CurrentGrid;
    const double px = g.SizeX * x / g.IncrementX + g.OriginPixelsX;
    const double py = g.OriginPixelsY - g.SizeY * y / g.IncrementY;
    const GraphPoint whole{Pixel(px), Pixel(py), penUp_};
    points_.push_back(whole);
    if (fineLost_) return;
    // Held within the whole pixel, so the picture's bounds, which round each point to a pixel,
    // come out as they did with whole points.
    const std::optional<int32_t> fx = plat::FineScope::FineNear(px, whole.x);
    const std::optional<int32_t> fy = plat::FineScope::FineNear(py, whole.y);
    if (!fx || !fy) {
        fineLost_ = true;
        fine_.clear();
        return;
    }
    fine_.push_back(plat::Point{*fx, *fy});
}

void cGraph::Redraw() {
    if (!IsVisible || DrawingDC == nullptr || points_.empty()) return;
    plat::DeviceContext& dc = *DrawingDC;
    if (!fineLost_ && fine_.size() == points_.size()) {
        plat::FineScope fine(dc);
        if (fine.Active()) {
            // The graph's own pen, widened to the finer units; the scope deletes it once the
            // state outside is back.
            const bool styled = PenStyle != 0;
            const uint32_t style = styled ? plat::kPsGeometric | static_cast<uint32_t>(PenStyle) : plat::kPsSolid;
            const int32_t width = plat::FineScope::PenWidth(style, PenWidth, styled);
            fine.Adopt(styled ? plat::ExtCreatePen(style, width, plat::LogBrush{plat::kBsSolid, PenColor, 0})
                              : plat::CreatePen(style, width, PenColor));
            StrokeFine(dc);
            return;
        }
    }
    mGraphics::SetStyledPen(dc, PenStyle, PenWidth, PenColor);
    dc.BeginPath();
    for (size_t i = 0; i < points_.size(); ++i) {
        const GraphPoint& p = points_[i];
        // The first point always starts the stroke.
        if (p.penUp || i == 0) dc.MoveTo(p.x, p.y);
        else dc.LineTo(p.x, p.y);
    }
    dc.EndPath();
    dc.StrokePath();
}

void cGraph::StrokeFine(plat::DeviceContext& dc) const {
    constexpr int32_t kScale = plat::FineScope::kScale;
    dc.BeginPath();
    size_t begin = 0;
    while (begin < points_.size()) {
        size_t end = begin + 1;
        while (end < points_.size() && !points_[end].penUp) ++end;
        // A stroke that ends on the pixel it began at is drawn on whole pixels: the bounds take
        // such a stroke as closed (or as painting nothing when it never leaves its pixel), which
        // fine points a hair apart would no longer be.
        const bool onWhole = end - begin > 1 && points_[begin].x == points_[end - 1].x &&
                             points_[begin].y == points_[end - 1].y;
        for (size_t i = begin; i < end; ++i) {
            const plat::Point p = onWhole ? plat::Point{points_[i].x * kScale, points_[i].y * kScale} : fine_[i];
            if (i == begin) dc.MoveTo(p.x, p.y);
            else dc.LineTo(p.x, p.y);
        }
        begin = end;
    }
    dc.EndPath();
    dc.StrokePath();
}

void cGraph::Save(storage::cBinaryFile& BinFile) {
    record::PutOpening(BinFile, *this, 0);
    BinFile.PutInt(GraphType, 1);
    BinFile.PutInt(PenWidth, 2);
    BinFile.PutInt(PenStyle, 1);
    BinFile.PutInt(static_cast<int32_t>(PenColor), 4);
    record::PutName(BinFile, EquationString);
    BinFile.PutInt(recordOnly1_, 1);
    BinFile.PutInt(recordOnly2_, 1);
    BinFile.PutInt(recordOnly3_, 4);
    BinFile.ReserveBytes(20);
}

bool cGraph::Load(storage::cBinaryFile& BinFile) {
    return ReadRecord([&] {
        const record::SharedFields shared = record::GetOpening(BinFile, 0);
        const int32_t graphType = BinFile.GetInt(1);
        const int32_t penWidth = BinFile.GetInt(2);
        const int32_t penStyle = BinFile.GetInt(1);
        const auto penColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
        std::string equation = record::GetName(BinFile);
        const int32_t only1 = BinFile.GetInt(1);
        const int32_t only2 = BinFile.GetInt(1);
        const int32_t only3 = BinFile.GetInt(4);
        BinFile.SkipBytes(20);

        shared.ApplyTo(*this);
        GraphType = graphType;
        PenWidth = penWidth;
        PenStyle = penStyle;
        PenColor = penColor;
        EquationString = std::move(equation);
        recordOnly1_ = only1;
        recordOnly2_ = only2;
        recordOnly3_ = only3;
    });
}

}  // namespace figure
