/*
 * Draws one curve, y of x, x of y or r of an angle, by sampling its expression across a domain,
 * and saves and loads its record. Draw fills the domain ends and the step from the graph space
 * where the curve does not set them, then PlotCurve samples the expression and breaks the line at
 * undefined points and sudden jumps. Where definedness changes between two samples, FindDomainEdge
 * bisects to the edge. The expression keeps its last result in IsUndefined, so every reading of it
 * must follow its own EvaluateX.
 */
#include "graph/model/cEquation.h"

#include "graph/model/GraphWindow.h"
#include "graph/model/mGlobals.h"
#include "storage/mGraphics.h"
#include "graph/model/mNumbers.h"
#include "graph/model/mPlot.h"

#include <cmath>

namespace graph {

void cEquation::Edit() {
    Window().EditCurve(*this);
}

std::string cEquation::ToString() const {
    const std::string text = Expression.ToString();
    if (text.empty()) return "";
    static const char* const kVariables[] = {"y", "x", "r"};
    // EquationType 0, 1 and 2 name the variable y, x and r; any other value is shown as y.
    const char* variable = EquationType >= 0 && EquationType <= 2 ? kVariables[EquationType] : "y";
    // Operator 0 is an equation; a negative one is "<" and a positive one ">".
    const char* op = Operator == 0 ? " = " : Operator < 0 ? " < " : " > ";
    return std::string(variable) + op + text;
}

void cEquation::Draw() {
    if (!DrawDC) return;
    // The automatic step is the width of one pixel in units.
    if (UseAutoXIncrement) XIncrement = 1.0 / GraphSpace.PixelsPerUnitX;
    // Type 1 samples y, so its default domain is the vertical range of the space.
    if (EquationType == 1) {
        if (!HasMinX) MinX = GraphSpace.MinY;
        if (!HasMaxX) MaxX = GraphSpace.MaxY;
    } else {
        if (!HasMinX) MinX = GraphSpace.MinX;
        if (!HasMaxX) MaxX = GraphSpace.MaxX;
    }
    double step = XIncrement;
    if (!std::isfinite(step) || step <= 0 || !std::isfinite(MinX) || !std::isfinite(MaxX)) return;
    // A step too fine for the domain, or too fine to move t at all, is widened.
    const double width = MaxX - MinX;
    // A step that would give more than kMaxSamples samples is widened to spread exactly that many
    // over the domain.
    if (std::isfinite(width) && width / step > kMaxSamples) step = width / kMaxSamples;
    // Finite ends far apart can still give an infinite width, as with -1e308 and 1e308, and then
    // nothing is drawn.
    if (!std::isfinite(width) || !std::isfinite(step)) return;

    plat::DeviceContext& dc = *DrawDC;
    storage::mGraphics::SetStyledPen(dc, PenStyle, PenWidth, PenColor);
    StrokeRuns(dc, PlotCurve(step), PenStyle, PenWidth, PenColor);
}

std::vector<PlotRun> cEquation::PlotCurve(double step) {
    std::vector<PlotRun> runs;
    PlotRun line;
    // Clipping to the plot area can split one line into several runs, or none.
    auto endLine = [&] {
        for (auto& run : ClipPolyline(line, CurrentPlotArea)) runs.push_back(std::move(run));
        line.clear();
    };
    double prevT = MinX;
    double prevV = 0;
    double prevSlope = 0;
    // Starting as undefined makes the first defined sample open a new line.
    bool prevUndefined = true;
    bool refined = false;
    double t = MinX;
    // Each sample moves t on by at least one step from the one before, an edge at most
    // replaces one; the count bounds the loop even where rounding would stall t.
    for (int64_t n = 0; t <= MaxX && n < 2 * int64_t{kMaxSamples} + 4; ++n) {
        double v = Expression.EvaluateX(t);
        bool undefined = Expression.IsUndefined;
        // The sample moves to the edge found between the previous one and this one; refined stops
        // the next sample from refining again, and sampling goes on from the edge.
        if (undefined != prevUndefined && !refined) {
            t = FindDomainEdge(prevT, t);
            v = Expression.EvaluateX(t);
            undefined = Expression.IsUndefined;
            refined = true;
        } else {
            refined = false;
        }
        const double dt = t - prevT;
        const double dv = v - prevV;
        // A zero interval gets a steep slope with the sign of the change, and a change of 0 counts
        // as falling.
        double slope = dt != 0 ? dv / dt : (dv > 0 ? 1000000.0 : -1000000.0);
        if (std::isnan(slope)) slope = 1000000.0;
        // A slope steeper than 1 that differs from the previous one by more than twice that one's
        // size is taken as a jump and treated as undefined: previous 1 and now 5 differ by 4 > 2,
        // so the line breaks there rather than joining across an asymptote.
        if (std::fabs(slope) > 1 && std::fabs(slope - prevSlope) > 2 * std::fabs(prevSlope))
            undefined = true;
        if (!undefined) {
            double x = t, y = v;
            if (EquationType == 1) {
                x = v;
                y = t;
            } else if (EquationType == 2) {
                // For type 2, t is the angle and v the radius.
                x = v * std::cos(t);
                y = v * std::sin(t);
            }
            if (prevUndefined) endLine();
            line.push_back({GraphSpace.XUnitToPixel(x), GraphSpace.YUnitToPixel(y)});
        }
        prevT = t;
        prevV = v;
        prevSlope = slope;
        prevUndefined = undefined;
        const double next = t + step;
        // When the step is lost to rounding at a large t, or the sum is NaN, t would not move and
        // sampling stops.
        if (!(next > t)) break;
        t = next;
    }
    endLine();
    return runs;
}

// Ten halvings shrink the interval 1024 times. a only ever moves onto a midpoint that is in the
// same state as a itself, so a keeps its starting state and b keeps the other one. The end
// returned is the defined one.
double cEquation::FindDomainEdge(double a, double b) {
    for (int i = 0; i < 10; ++i) {
        const double m = (a + b) / 2;
        // a is evaluated again on each pass because the evaluation at m overwrites IsUndefined.
        Expression.EvaluateX(a);
        const bool undefinedA = Expression.IsUndefined;
        Expression.EvaluateX(m);
        if (Expression.IsUndefined == undefinedA)
            a = m;
        else
            b = m;
    }
    Expression.EvaluateX(a);
    return Expression.IsUndefined ? b : a;
}

// The fields are written in the order Load reads them.
void cEquation::Save(storage::cBinaryFile& BinFile) const {
    BinFile.PutString(Name, 1);
    BinFile.PutString(Label, 1);
    BinFile.PutInt(EquationType, 1);
    BinFile.PutString(Expression.ToString(), 2);
    BinFile.PutInt(Operator, 4);
    // Ends that are not the curve's own follow the space, and the automatic step follows its
    // scale: each drawing writes them again, so they are only held within the field.
    BinFile.PutInt(HasMinX ? -1 : 0, 1);
    // A domain end the user set is written with a description of the field for the error raised if
    // it cannot be stored; an end taken from the space is written with no description.
    if (HasMinX)
        PutUserFloat(BinFile, MinX, "the lower end of the domain of the curve \"" + Name + "\"");
    else
        PutWorkingFloat(BinFile, MinX);
    BinFile.PutInt(HasMaxX ? -1 : 0, 1);
    if (HasMaxX)
        PutUserFloat(BinFile, MaxX, "the upper end of the domain of the curve \"" + Name + "\"");
    else
        PutWorkingFloat(BinFile, MaxX);
    BinFile.PutInt(UseAutoXIncrement ? -1 : 0, 1);
    // The step is the other way round: an automatic step is derived from the space, and only a
    // manual one belongs to the user.
    if (UseAutoXIncrement)
        PutWorkingFloat(BinFile, XIncrement);
    else
        PutUserFloat(BinFile, XIncrement, "the step of the curve \"" + Name + "\"");
    BinFile.PutInt(IsVisible ? -1 : 0, 1);
    BinFile.PutInt(PenWidth, 1);
    BinFile.PutInt(PenStyle, 1);
    BinFile.PutInt(static_cast<int32_t>(PenColor), 4);
    BinFile.PutInt(HasArrows ? -1 : 0, 1);
    BinFile.ReserveBytes(20);
}

void cEquation::Load(storage::cBinaryFile& BinFile) {
    // The record is read into a separate curve and moved in at the end, so a throw while reading
    // leaves this curve unchanged.
    cEquation loaded;
    loaded.Name = BinFile.GetString(1);
    loaded.Label = BinFile.GetString(1);
    loaded.EquationType = BinFile.GetInt(1);
    if (loaded.EquationType > 2) throw storage::BinaryFileError("A curve has a type the editor does not know.");
    const std::string text = BinFile.GetString(2);
    loaded.Operator = BinFile.GetInt(4);
    loaded.HasMinX = BinFile.GetInt(1) != 0;
    loaded.MinX = BinFile.GetFloat();
    loaded.HasMaxX = BinFile.GetInt(1) != 0;
    loaded.MaxX = BinFile.GetFloat();
    loaded.UseAutoXIncrement = BinFile.GetInt(1) != 0;
    loaded.XIncrement = BinFile.GetFloat();
    loaded.IsVisible = BinFile.GetInt(1) != 0;
    loaded.PenWidth = BinFile.GetInt(1);
    loaded.PenStyle = BinFile.GetInt(1);
    loaded.PenColor = static_cast<plat::ColorRef>(BinFile.GetInt(4));
    loaded.HasArrows = BinFile.GetInt(1) != 0;
    BinFile.SkipBytes(20);
    // A manual step that is 0, negative or NaN cannot advance the sampling, so the curve falls
    // back to the automatic step.
    if (!loaded.UseAutoXIncrement && !(loaded.XIncrement > 0)) loaded.UseAutoXIncrement = true;
    loaded.Expression.Submit(text);
    *this = std::move(loaded);
}

}  // namespace graph
