/*
 * Draws a set of points, optionally joined in order by a polyline or crossed by their
 * least-squares line. It also keeps the set in one record. Draw picks the line by SetOperation, 1
 * connecting and 2 regression, and draws every point after it. Save and Load handle the same
 * fields in the same order, with the points last.
 */
#include "graph/model/cPointSet.h"

#include "graph/model/GraphWindow.h"
#include "graph/model/mGlobals.h"
#include "graph/model/mPlot.h"
#include "storage/mGraphics.h"

#include <cmath>
#include <string>

namespace graph {

const SetKind cPointSet::kKind = {
    .ClassName = "cPointSet", .Name = "Point", .Word = "Points", .IconKey = "Point", .HasDialog = true,
    .Make = []() -> std::unique_ptr<cGraphSet> { return std::make_unique<cPointSet>(); }};

cPoint* cPointSet::CreateItem() {
    return items_.Create(Points);
}

void cPointSet::DeleteItem(std::string_view Name) {
    EraseNamed(Points, Name);
}

cPoint* cPointSet::Find(std::string_view Name) const {
    return FindNamed(Points, Name);
}

void cPointSet::ClearPoints() { Points.clear(); }

void cPointSet::Edit() {
    Window().EditPointSet(*this);
}

void cPointSet::Draw() {
    // Without a device context nothing is drawn, not even the points.
    if (!DrawDC) return;
    if (SetOperation == 1) DrawConnectingLine();
    else if (SetOperation == 2) DrawRegressionLine();
    // Points follow the line so their markers cover it.
    for (const auto& point : Points) point->Draw();
}

void cPointSet::DrawConnectingLine() {
    plat::DeviceContext& dc = *DrawDC;
    storage::mGraphics::SetStyledPen(dc, LineStyle, LineWidth, LineColor);
    // The line starts with a step from the first point to itself, so a lone point is still
    // stroked (a dot for a wide pen).
    PlotRun line;
    if (!Points.empty()) line.push_back({GraphSpace.XUnitToPixel(Points.front()->x), GraphSpace.YUnitToPixel(Points.front()->y)});
    for (const auto& point : Points) line.push_back({GraphSpace.XUnitToPixel(point->x), GraphSpace.YUnitToPixel(point->y)});
    StrokeRuns(dc, ClipPolyline(line, CurrentPlotArea), LineStyle, LineWidth, LineColor);
}

void cPointSet::DrawRegressionLine() {
    // An empty set has no line, and dividing by a count of 0 would give NaN.
    if (Points.empty()) return;
    // All x equal: the line would be vertical, with no slope to draw.
    bool oneX = true;
    for (const auto& point : Points) oneX = oneX && point->x == Points.front()->x;
    if (oneX) return;
    const double n = static_cast<double>(Points.size());
    double sumX = 0, sumY = 0;
    for (const auto& point : Points) {
        sumX += point->x;
        sumY += point->y;
    }
    const double meanX = sumX / n;
    const double meanY = sumY / n;
    // The least-squares sums taken about the means: the same slope as from the raw sums,
    // without their cancellation for points far from the origin.
    double sxx = 0, sxy = 0;
    for (const auto& point : Points) {
        sxx += (point->x - meanX) * (point->x - meanX);
        sxy += (point->x - meanX) * (point->y - meanY);
    }
    // Catches an sxx that rounds to 0 or is NaN, where the slope has no value.
    if (!(sxx > 0)) return;
    // For (0,0), (1,2) and (2,4): the means are 1 and 2, sxx is 2 and sxy is 4, so the slope is 2
    // and the intercept 0.
    const double slope = sxy / sxx;
    const double intercept = meanY - slope * meanX;
    // The line spans the whole visible x range, not only the points' range.
    const double y1 = intercept + slope * GraphSpace.MinX;
    const double y2 = intercept + slope * GraphSpace.MaxX;
    // A steep slope over a wide range can overflow y; such a line is not drawn.
    if (!std::isfinite(y1) || !std::isfinite(y2)) return;
    plat::DeviceContext& dc = *DrawDC;
    storage::mGraphics::SetStyledPen(dc, LineStyle, LineWidth, LineColor);
    const PlotRun line{{GraphSpace.XUnitToPixel(GraphSpace.MinX), GraphSpace.YUnitToPixel(y1)},
                       {GraphSpace.XUnitToPixel(GraphSpace.MaxX), GraphSpace.YUnitToPixel(y2)}};
    StrokeRuns(dc, ClipPolyline(line, CurrentPlotArea), LineStyle, LineWidth, LineColor);
}

void cPointSet::Save(storage::cBinaryFile& BinFile) const {
    // The counter leads the record, and Load reads it back first.
    BinFile.PutInt(items_.Counter(), 4);
    BinFile.PutString(Name, 1);
    BinFile.PutString(Label, 1);
    BinFile.PutInt(IsVisible ? 255 : 0, 1);
    BinFile.PutInt(SetOperation, 1);
    BinFile.PutInt(LineStyle, 1);
    BinFile.PutInt(LineWidth, 1);
    BinFile.PutInt(static_cast<int32_t>(LineColor), 4);
    BinFile.PutString(LineLabel, 1);
    ItemList<cPoint>::Save(BinFile, Points, "the point set \"" + Name + "\"");
}

void cPointSet::Load(storage::cBinaryFile& BinFile) {
    // Every field goes to a local first, and the set changes only after the points have loaded, so
    // a read that throws leaves the set as it was.
    const int32_t counter = BinFile.GetInt(4);
    std::string name = BinFile.GetString(1);
    std::string label = BinFile.GetString(1);
    const bool visible = BinFile.GetInt(1) != 0;
    const int32_t operation = BinFile.GetInt(1);
    const int32_t lineStyle = BinFile.GetInt(1);
    const int32_t lineWidth = BinFile.GetInt(1);
    const auto lineColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    std::string lineLabel = BinFile.GetString(1);
    std::vector<std::unique_ptr<cPoint>> points = items_.Load(BinFile, name);
    // Set once the points have loaded, so the counter holds the saved value when loading ends.
    items_.SetCounter(counter);
    Name = std::move(name);
    Label = std::move(label);
    IsVisible = visible;
    SetOperation = operation;
    LineStyle = lineStyle;
    LineWidth = lineWidth;
    LineColor = lineColor;
    LineLabel = std::move(lineLabel);
    Points = std::move(points);
}

}  // namespace graph
