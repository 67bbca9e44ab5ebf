// Figures far larger than the device they are drawn on, cut down to the part that can show.
// The painter's own rasteriser walks an outline's whole length, visible or not, so a picture
// whose shapes or pens reach millions of pixels past the device would keep it busy for
// minutes; the painter backend hands it only what these functions keep. The work they do is
// bounded by the figure's element count and by what lies inside the rectangle, never by the
// figure's size.
#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <vector>

namespace plat::geom {

// A run of a figure's outline that passes through a rectangle, flattened to a polyline.
struct OutlinePiece {
    QPolygonF points;
    double startLength = 0;  // distance along its subpath to the first point, for dash phases
    bool closed = false;     // a whole closed subpath: drawn with a join where it meets itself
};

// The parts of each subpath of `path` that pass through `reach`, as a pen follows them, curves
// flattened to within `tolerance`. A subpath that leaves `reach` is cut where it does; with
// `joinAtStart` a closed subpath cut elsewhere stays joined where it starts (a solid pen joins
// there, a dashed one starts its pattern there).
std::vector<OutlinePiece> OutlineWithin(const QPainterPath& path, const QRectF& reach,
                                        double tolerance, bool joinAtStart);

// `path` as its fill rule fills it, cut down to `area`: the same inside `area`, nothing beyond
// it (each subpath is closed, flattened to within `tolerance` and clipped to the rectangle).
QPainterPath FillWithin(const QPainterPath& path, const QRectF& area, double tolerance);

// The stretch [t0, t1] (fractions of its length) of the segment a-b that lies in `r`, if any.
bool SegmentWithin(QPointF a, QPointF b, const QRectF& r, double& t0, double& t1);

// The length of the polyline.
double PolylineLength(const QPolygonF& points);

}  // namespace plat::geom
