#include "graph/model/mPlot.h"

#include "platform/FineScope.h"
#include "platform/GdiObjects.h"
#include "platform/GdiTypes.h"
#include "platform/Hatch.h"
#include "storage/mGraphics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace graph {

PlotArea CurrentPlotArea;

namespace {

// With no area, lines are still cut to a box far outside any window, so that their sixteenths of
// a pixel fit in 32 bits and their directions stay as they were.
constexpr double kFarAway = double(1 << 26);
// Sides of the polygon that stands for the polar grid's ellipse when outlines are cut: within a
// tenth of a pixel of it for any ellipse a window holds.
constexpr int kEllipseSides = 512;

bool Finite(const PlotPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

struct Box {
    double left, top, right, bottom;
};

// Lines are cut to the last pixel inside the area, as the clip region (right and bottom
// exclusive) keeps it; outlines to the area's edges, as a fill leaves out right and bottom.
Box LineBox(const PlotArea& area) {
    if (!area.bounded) return {-kFarAway, -kFarAway, kFarAway, kFarAway};
    return {area.left, area.top, std::max(area.left, area.right - 1), std::max(area.top, area.bottom - 1)};
}

// The part [t0, t1] of the segment a + t (b - a), 0 <= t <= 1, inside the box (Liang-Barsky).
bool ClipToBox(const PlotPoint& a, const PlotPoint& b, const Box& box, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}

// The same for the ellipse inscribed in the box: the segment in the ellipse's unit circle.
bool ClipToEllipse(const PlotPoint& a, const PlotPoint& b, const Box& box, double& t0, double& t1) {
    const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const double rx = (box.right - box.left) / 2, ry = (box.bottom - box.top) / 2;
    if (!(rx > 0) || !(ry > 0)) return false;
    const double px = (a.x - cx) / rx, py = (a.y - cy) / ry;
    const double dx = (b.x - a.x) / rx, dy = (b.y - a.y) / ry;
    const double qa = dx * dx + dy * dy;
    const double qb = 2 * (px * dx + py * dy);
    const double qc = px * px + py * py - 1;
    if (qa == 0) {
        t0 = 0;
        t1 = 1;
        return qc <= 0;
    }
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return false;
    const double root = std::sqrt(disc);
    t0 = std::max(0.0, (-qb - root) / (2 * qa));
    t1 = std::min(1.0, (-qb + root) / (2 * qa));
    return t0 <= t1;
}

PlotPoint At(const PlotPoint& a, const PlotPoint& b, double t) {
    if (t == 0) return a;
    if (t == 1) return b;
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// One edge of a convex clip polygon, inside on its left as it runs (screen y downwards, the
// polygon clockwise on screen).
struct Edge {
    PlotPoint from, to;
    double Side(const PlotPoint& p) const { return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x); }
};

// Sutherland-Hodgman against a convex polygon whose points run clockwise on screen.
PlotRun ClipConvex(PlotRun subject, const std::vector<PlotPoint>& clip) {
    for (size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        const Edge edge{clip[i], clip[(i + 1) % clip.size()]};
        PlotRun out;
        out.reserve(subject.size() + 4);
        PlotPoint prev = subject.back();
        double prevSide = edge.Side(prev);
        for (const PlotPoint& cur : subject) {
            const double side = edge.Side(cur);
            if (side >= 0) {
                if (prevSide < 0) out.push_back(At(prev, cur, prevSide / (prevSide - side)));
                out.push_back(cur);
            } else if (prevSide >= 0) {
                out.push_back(At(prev, cur, prevSide / (prevSide - side)));
            }
            prev = cur;
            prevSide = side;
        }
        subject = std::move(out);
    }
    return subject;
}

// A pixel position in `scale` units per pixel, within 32 bits.
int32_t Fine(double v, int32_t scale) {
    const double scaled = std::nearbyint(v * scale);
    constexpr double kLimit = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(scaled, -kLimit, kLimit));
}

plat::Point FinePoint(const PlotPoint& p, int32_t scale) { return {Fine(p.x, scale), Fine(p.y, scale)}; }

// Units per pixel inside the scope: whole pixels where the finer mapping could not be set.
int32_t ScaleOf(const plat::FineScope& fine) { return fine.Active() ? plat::FineScope::kScale : 1; }

}  // namespace

std::vector<PlotRun> ClipPolyline(const PlotRun& line, const PlotArea& area) {
    std::vector<PlotRun> runs;
    const Box box = LineBox(area);
    const bool elliptic = area.bounded && area.elliptic;
    PlotRun run;
    auto endRun = [&] {
        if (run.size() >= 2) runs.push_back(std::move(run));
        run.clear();
    };
    for (size_t i = 1; i < line.size(); ++i) {
        const PlotPoint& a = line[i - 1];
        const PlotPoint& b = line[i];
        double t0 = 0, t1 = 1;
        const bool inside = Finite(a) && Finite(b) &&
                            (elliptic ? ClipToEllipse(a, b, box, t0, t1) : ClipToBox(a, b, box, t0, t1));
        if (!inside) {
            endRun();
            continue;
        }
        if (t0 > 0) endRun();
        if (run.empty()) run.push_back(At(a, b, t0));
        run.push_back(At(a, b, t1));
        if (t1 < 1) endRun();
    }
    endRun();
    return runs;
}

PlotRun ClipOutline(const PlotRun& outline, const PlotArea& area) {
    for (const PlotPoint& p : outline)
        if (!Finite(p)) return {};
    const Box box = area.bounded ? Box{area.left, area.top, area.right, area.bottom}
                                 : Box{-kFarAway, -kFarAway, kFarAway, kFarAway};
    std::vector<PlotPoint> clip;
    if (area.bounded && area.elliptic) {
        const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        const double rx = (box.right - box.left) / 2, ry = (box.bottom - box.top) / 2;
        if (!(rx > 0) || !(ry > 0)) return {};
        for (int i = 0; i < kEllipseSides; ++i) {
            const double angle = 2 * std::numbers::pi * i / kEllipseSides;
            clip.push_back({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
        }
    } else {
        clip = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    }
    PlotRun cut = ClipConvex(outline, clip);
    if (cut.size() < 3) return {};
    return cut;
}

bool WhollyOutside(const PlotArea& area, const PlotPoint& topLeft, const PlotPoint& bottomRight) {
    if (!area.bounded) return false;
    if (bottomRight.x < area.left || topLeft.x > area.right || bottomRight.y < area.top || topLeft.y > area.bottom)
        return true;
    if (!area.elliptic) return false;
    const double cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    const double rx = (area.right - area.left) / 2, ry = (area.bottom - area.top) / 2;
    if (!(rx > 0) || !(ry > 0)) return true;
    // Within the box's bounds, the box meets the ellipse if its point nearest the centre does.
    const double dx = (std::max(topLeft.x, std::min(cx, bottomRight.x)) - cx) / rx;
    const double dy = (std::max(topLeft.y, std::min(cy, bottomRight.y)) - cy) / ry;
    return dx * dx + dy * dy > 1;
}

void StrokeRuns(plat::DeviceContext& dc, const std::vector<PlotRun>& runs, int32_t PenStyle, int32_t PenWidth,
                plat::ColorRef Color) {
    plat::FineScope fine(dc);
    const int32_t scale = ScaleOf(fine);
    // The pen the caller selected, made again with its width in the scope's units; made and
    // selected within the mapping, as some readers size a pen when it is selected. Widths 0 and
    // 1 are both the one-pixel pen, which is one pixel in the mapping too.
    const int32_t kWidest = std::numeric_limits<int32_t>::max() / scale;
    const int32_t width = std::clamp(PenWidth, 1, kWidest) * scale;
    fine.Adopt(PenStyle != 0 ? plat::ExtCreatePen(plat::kPsGeometric | static_cast<uint32_t>(PenStyle), width,
                                                  plat::LogBrush{plat::kBsSolid, Color, 0})
                             : plat::CreatePen(plat::kPsSolid, width, Color));
    // A polyline for each run rather than a stroked path: some readers close every figure of
    // a stroked path, joining a curve's ends across the window.
    std::vector<plat::Point> points;
    for (const PlotRun& run : runs) {
        points.clear();
        for (const PlotPoint& p : run) points.push_back(FinePoint(p, scale));
        dc.Polyline(points);
    }
}

void ShadeOutline(plat::DeviceContext& dc, const PlotRun& outline, plat::ColorRef Color, int32_t FillStyle) {
    if (outline.size() < 3) return;
    if (FillStyle >= 2 && FillStyle <= 7) {
        // Hatching as its lines, one pixel wide through the pixels its pattern would set: some
        // readers paint a hatch brush as a solid colour. Their ends are whole pixels, as the
        // pattern's are, which keeps the one-pixel lines crisp at 45 degrees.
        std::vector<plat::HatchPoint> polygon;
        polygon.reserve(outline.size());
        for (const PlotPoint& p : outline) polygon.push_back({p.x, p.y});
        const plat::GdiHandle pen = plat::CreatePen(plat::kPsSolid, 1, Color);
        const plat::GdiHandle previous = dc.SelectObject(pen);
        for (const plat::HatchSegment& s :
             plat::HatchInside(static_cast<uint32_t>(FillStyle - 2), polygon, dc.PolyFillMode(), {0, 0})) {
            // Rounded along the line, so that a diagonal stays on the pattern's pixels.
            const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
            auto whole = [&](const plat::HatchPoint& p) -> plat::Point {
                if (dx == 0) return {Fine(s.a.x, 1), Fine(p.y, 1)};
                const int32_t x = Fine(p.x, 1);
                return {x, Fine(s.a.y + (x - s.a.x) * (dy / dx), 1)};
            };
            const plat::Point ends[2] = {whole(s.a), whole(s.b)};
            if (ends[0].x != ends[1].x || ends[0].y != ends[1].y) dc.Polyline(ends);
        }
        dc.SelectObject(previous);
        plat::DeleteObject(pen);
        return;
    }
    if (FillStyle != 1) return;
    storage::mGraphics::SetBrush(dc, Color, FillStyle);
    {
        plat::FineScope fine(dc);
        const int32_t scale = ScaleOf(fine);
        std::vector<plat::Point> points;
        points.reserve(outline.size());
        for (const PlotPoint& p : outline) points.push_back(FinePoint(p, scale));
        dc.SelectObject(plat::GetStockObject(plat::kNullPen));
        dc.Polygon(points);
    }
    storage::mGraphics::ReleaseBrush(dc);
}

}  // namespace graph
