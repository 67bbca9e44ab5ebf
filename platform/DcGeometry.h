// Geometry of the drawing primitives in logical coordinates, with the rules of the drawing
// model (boxes with exclusive right/bottom, arcs by box and radial points, arc direction).
// Shared by the path bracket, bounds accumulation and the painter backend.
#pragma once

#include "platform/GdiTypes.h"

#include <QPainterPath>
#include <QRectF>

#include <span>

namespace plat::geom {

// The box of an ellipse-like primitive, normalised, right/bottom exclusive -> a QRectF that
// the painter fills pixel-exactly (left, top, width, height).
QRectF BoxF(const Rect& box);

QPainterPath RectanglePath(const Rect& box);
QPainterPath RoundRectPath(const Rect& box, int32_t ellipseWidth, int32_t ellipseHeight);
QPainterPath EllipsePath(const Rect& box);
// kind: 0 Arc (open), 1 ArcTo (from `current`, a line to the arc start, then the arc),
// 2 Pie (closed through the centre), 3 Chord (closed by the chord).
QPainterPath ArcFamilyPath(int kind, const Rect& box, Point start, Point end, int arcDirection,
                           Point current = {});
// The arc's end point as drawn (where the current position moves after ArcTo).
QPointF ArcEndPoint(const Rect& box, Point end);
QPainterPath PolylinePath(std::span<const Point> points, bool closed);
// points: 1 + 3n for PolyBezier; for PolyBezierTo the start is `current` and points has 3n.
QPainterPath BezierPath(std::span<const Point> points, bool fromCurrent, Point current = {});

// The same figures on a box given in floating point (the painter backend works in device
// pixels, where outlines run through pixel centres).
QPainterPath RectanglePath(const QRectF& box);
QPainterPath RoundRectPath(const QRectF& box, double ellipseWidth, double ellipseHeight);
QPainterPath EllipsePath(const QRectF& box);
QPainterPath ArcFamilyPath(int kind, const QRectF& box, QPointF start, QPointF end,
                           int arcDirection, QPointF current = {});
QPointF ArcEndPoint(const QRectF& box, QPointF end);

}  // namespace plat::geom
