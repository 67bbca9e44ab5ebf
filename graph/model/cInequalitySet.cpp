/*
 * Shades the region of the plane where all of a set's inequalities hold, then draws each curve
 * over it. Draw sorts the curves by the sign of Operator into lessThan_ and greaterThan_.
 * UpperBound and LowerBound fold those into the region's top and bottom at one x. FindIntervals
 * samples Inside every coarse step and refines each change with FindEdge, and FillInterval
 * outlines each interval found as a polygon. The two collections point into Equations and hold
 * only during one Draw. Save and Load share one record layout, field for field in the same order.
 */
#include "graph/model/cInequalitySet.h"

#include "graph/model/GraphWindow.h"
#include "graph/model/mGlobals.h"
#include "graph/model/mPlot.h"
#include "storage/mGraphics.h"
#include "graph/model/mNumbers.h"

#include <cmath>
#include <string>

namespace graph {

const SetKind cInequalitySet::kKind = {
    .ClassName = "cInequalitySet", .Name = "Inequality", .Word = "Inequalities", .IconKey = "Inequality", .HasDialog = true,
    .Make = []() -> std::unique_ptr<cGraphSet> { return std::make_unique<cInequalitySet>(); }};

namespace {

}  // namespace

cEquation* cInequalitySet::CreateItem() {
    cEquation* curve = items_.Create(Equations);
    // A new curve bounds the region from above, so it joins lessThan_ at the next drawing.
    curve->Operator = -2;
    return curve;
}

void cInequalitySet::DeleteItem(std::string_view Name) {
    EraseNamed(Equations, Name);
}

cEquation* cInequalitySet::Find(std::string_view Name) const {
    return FindNamed(Equations, Name);
}

void cInequalitySet::Edit() {
    Window().EditInequalitySet(*this);
}

void cInequalitySet::Draw() {
    if (!DrawDC) return;
    if (SetOperation == 1) {
        if (!HasMinX) MinX = GraphSpace.MinX;
        if (!HasMaxX) MaxX = GraphSpace.MaxX;
        // One pixel column in graph units. At 50 pixels per unit it is 0.02, and a domain 1000
        // wide would then take 50000 columns, more than kMaxColumns, so the next step widens it to
        // 0.05.
        fineStep_ = 1.0 / GraphSpace.PixelsPerUnitX;
        // A column too fine for the domain is widened so the scan stays bounded.
        const double width = MaxX - MinX;
        if (std::isfinite(width) && width / fineStep_ > kMaxColumns) fineStep_ = width / kMaxColumns;
        // Changes between inside and outside are looked for every fourth column and then placed
        // finely by FindEdge.
        coarseStep_ = 4 * fineStep_;
        lessThan_.clear();
        greaterThan_.clear();
        for (const auto& curve : Equations) {
            if (curve->Operator > 0)
                greaterThan_.push_back(&curve->Expression);
            else if (curve->Operator < 0)
                lessThan_.push_back(&curve->Expression);
        }
        // A scale of 0 pixels per unit makes the step infinite, and an unbounded domain makes the
        // width infinite; then nothing is shaded, though the curves are still drawn.
        if (std::isfinite(fineStep_) && fineStep_ > 0 && std::isfinite(width)) ShadeRegion();
        // The collections point into the curves, which the caller may delete before the next
        // drawing.
        lessThan_.clear();
        greaterThan_.clear();
    }
    // The curves follow the shading so their pens lie over it.
    for (const auto& curve : Equations) curve->Draw();
}

double cInequalitySet::UpperBound(double x) {
    // The lowest upper-bound curve at x, starting from the top of the visible band. A curve
    // undefined at x pulls the bound to the bottom of the band.
    double bound = GraphSpace.MaxY;
    for (cExpression* e : lessThan_) {
        double v = e->EvaluateX(x);
        if (e->IsUndefined) v = GraphSpace.MinY;
        if (v < bound) bound = v;
    }
    return bound;
}

double cInequalitySet::LowerBound(double x) {
    // The highest lower-bound curve at x, starting from the bottom of the band. An undefined curve
    // pushes the bound to the top, so x is inside only if the upper bound is there too.
    double bound = GraphSpace.MinY;
    for (cExpression* e : greaterThan_) {
        double v = e->EvaluateX(x);
        if (e->IsUndefined) v = GraphSpace.MaxY;
        if (v > bound) bound = v;
    }
    return bound;
}

void cInequalitySet::ShadeRegion() {
    if (lessThan_.empty() && greaterThan_.empty()) return;
    const std::vector<double> list = FindIntervals(MinX, MaxX);
    // Starts and ends alternate in the list, so each pair of entries is one interval to fill.
    for (size_t i = 1; i < list.size(); i += 2) FillInterval(list[i - 1], list[i]);
}

std::vector<double> cInequalitySet::FindIntervals(double a, double b) {
    std::vector<double> list;
    // A step of 0 or NaN would never move x, and infinite ends admit no scan; both give no
    // intervals.
    if (!(coarseStep_ > 0) || !std::isfinite(a) || !std::isfinite(b)) return list;
    double x = a;
    bool inside = Inside(x);
    // A region that already holds at a opens at a itself, with no edge search.
    if (inside) list.push_back(a);
    double prevX = x;
    // The count bounds the scan even where rounding would stall x.
    for (int64_t n = 0; x <= b && n <= int64_t{kMaxColumns} + 4; ++n) {
        const bool now = Inside(x);
        if (now != inside) {
            // The edge lies between the previous sample and this one. For a region over 3..7
            // sampled at 0, 1, 2 and so on, the changes seen at 3 and at 8 give edges close to 3
            // and 7.
            list.push_back(FindEdge(prevX, x));
            inside = now;
        }
        prevX = x;
        const double next = x + coarseStep_;
        // Stops once x is so large that adding the step no longer changes it.
        if (!(next > x)) break;
        x = next;
    }
    // A region still open at b is closed at b.
    if (inside) list.push_back(b);
    return list;
}

double cInequalitySet::FindEdge(double a, double b) {
    // Needs Inside(a) and Inside(b) to differ. Ten halvings leave a bracket 1/1024 as wide, under
    // a hundredth of a column for a coarse step of four. b stays on the side whose state differs
    // from a, and b is returned.
    for (int i = 0; i < 10; ++i) {
        const double m = (a + b) / 2;
        if (Inside(a) != Inside(m))
            b = m;
        else
            a = m;
    }
    return b;
}

void cInequalitySet::FillInterval(double x1, double x2) {
    plat::DeviceContext& dc = *DrawDC;
    // Well above the kMaxColumns + 1 columns that any interval inside the domain takes.
    const int64_t kMaxSteps = 4 * int64_t{kMaxColumns} + 8;
    PlotRun outline;
    // The outline runs along the lower bound from x1 to x2, then back along the upper bound from
    // x2 to x1, enclosing the band between them.
    outline.push_back({GraphSpace.XUnitToPixel(x1), GraphSpace.YUnitToPixelClip(LowerBound(x1))});
    double x = x1;
    for (int64_t n = 0; x <= x2 && n < kMaxSteps; ++n) {
        outline.push_back({GraphSpace.XUnitToPixel(x), GraphSpace.YUnitToPixelClip(LowerBound(x))});
        const double next = x + fineStep_;
        if (!(next > x)) break;
        x = next;
    }
    // The return walk starts at x2 exactly, since the forward walk stops at the last column at or
    // below x2.
    x = x2;
    for (int64_t n = 0; x >= x1 && n < kMaxSteps; ++n) {
        outline.push_back({GraphSpace.XUnitToPixel(x), GraphSpace.YUnitToPixelClip(UpperBound(x))});
        const double next = x - fineStep_;
        if (!(next < x)) break;
        x = next;
    }
    ShadeOutline(dc, ClipOutline(outline, CurrentPlotArea), ShadeColor, ShadeStyle);
}

void cInequalitySet::Save(storage::cBinaryFile& BinFile) const {
    BinFile.PutInt(items_.Counter(), 4);
    BinFile.PutString(Name, 1);
    BinFile.PutString(Label, 1);
    // An end that is not the set's own follows the space and is written here by each drawing.
    BinFile.PutInt(HasMinX ? -1 : 0, 1);
    // A set's own end is written with a text that names it.
    if (HasMinX)
        PutUserFloat(BinFile, MinX, "the lower end of the domain of the inequality set \"" + Name + "\"");
    else
        PutWorkingFloat(BinFile, MinX);
    BinFile.PutInt(HasMaxX ? -1 : 0, 1);
    if (HasMaxX)
        PutUserFloat(BinFile, MaxX, "the upper end of the domain of the inequality set \"" + Name + "\"");
    else
        PutWorkingFloat(BinFile, MaxX);
    BinFile.PutInt(SetOperation, 1);
    BinFile.PutInt(IsVisible ? -1 : 0, 1);
    BinFile.PutInt(ShadeStyle, 1);
    BinFile.PutInt(static_cast<int32_t>(ShadeColor), 4);
    BinFile.PutInt(static_cast<int32_t>(ShadeColor2), 4);
    // The curves come last, where Load reads them.
    ItemList<cEquation>::Save(BinFile, Equations, "the inequality set \"" + Name + "\"");
}

void cInequalitySet::Load(storage::cBinaryFile& BinFile) {
    // Every field is read into a local first, and the set changes only after the curves have
    // loaded, so a read that throws leaves the set as it was.
    const int32_t counter = BinFile.GetInt(4);
    std::string name = BinFile.GetString(1);
    std::string label = BinFile.GetString(1);
    const bool hasMin = BinFile.GetInt(1) != 0;
    const double minX = BinFile.GetFloat();
    const bool hasMax = BinFile.GetInt(1) != 0;
    const double maxX = BinFile.GetFloat();
    const int32_t operation = BinFile.GetInt(1);
    const bool visible = BinFile.GetInt(1) != 0;
    const int32_t style = BinFile.GetInt(1);
    const auto color = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    const auto color2 = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    std::vector<std::unique_ptr<cEquation>> curves = items_.Load(BinFile, name);
    // Set once the items have loaded, so the saved value is the counter the next CreateItem
    // raises.
    items_.SetCounter(counter);
    Name = std::move(name);
    Label = std::move(label);
    HasMinX = hasMin;
    MinX = minX;
    HasMaxX = hasMax;
    MaxX = maxX;
    SetOperation = operation;
    IsVisible = visible;
    ShadeStyle = style;
    ShadeColor = color;
    ShadeColor2 = color2;
    Equations = std::move(curves);
}

}  // namespace graph
