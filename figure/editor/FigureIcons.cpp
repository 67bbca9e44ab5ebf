/*
 * Draws the figure editor's tool pictures with QPainter. Each key maps to a function that draws on
 * a 16-unit square with shared pens and colours. FigureIconImage scales the painter to the
 * requested side and runs that function on a transparent image. FigureIconKeys lists the icon
 * names of kFigureTools in their order.
 */
#include "figure/editor/FigureIcons.h"

#include "figure/editor/document/FigureTools.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace figure {

namespace {

// Every picture is drawn on a 16-unit square and scaled to its size.
using Drawing = std::function<void(QPainter&)>;

const QColor kInk(40, 40, 40);
const QColor kShape(30, 80, 200);
const QColor kFill(170, 195, 240);
const QColor kMark(200, 40, 40);

QPen Pen(const QColor& color, double width) { return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A point as the figure shows one: a filled dot.
void Dot(QPainter& p, QPointF at, const QColor& color = kMark, double radius = 1.9) {
    // Dot turns the pen off and clears the brush, so a caller that draws after it must set its pen
    // again.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(at, radius, radius);
    p.setBrush(Qt::NoBrush);
}

void DrawPoint(QPainter& p) {
    p.setPen(Pen(kInk, 0.8));
    // Four crosshair ticks end 3 units from the centre at 8, leaving a gap wider than the 2.6-unit
    // dot drawn over it.
    p.drawLine(QPointF(8, 2.5), QPointF(8, 5));
    p.drawLine(QPointF(8, 11), QPointF(8, 13.5));
    p.drawLine(QPointF(2.5, 8), QPointF(5, 8));
    p.drawLine(QPointF(11, 8), QPointF(13.5, 8));
    Dot(p, QPointF(8, 8), kMark, 2.6);
}

void DrawArrow(QPainter& p) {
    p.setPen(Pen(kShape, 1.6));
    // The shaft stops at (11,5), inside the head triangle whose tip is at (14,2).
    p.drawLine(QPointF(2.5, 13.5), QPointF(11, 5));
    QPolygonF head;
    head << QPointF(14, 2) << QPointF(7.5, 4.2) << QPointF(11.8, 8.5);
    p.setPen(Pen(kShape, 1));
    p.setBrush(kShape);
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
}

void DrawLine(QPainter& p) {
    p.setPen(Pen(kShape, 1.6));
    p.drawLine(QPointF(3, 12.5), QPointF(13, 3.5));
    Dot(p, QPointF(3, 12.5));
    Dot(p, QPointF(13, 3.5));
}

void DrawCircle(QPainter& p) {
    p.setPen(Pen(kShape, 1.5));
    p.drawEllipse(QPointF(8, 8), 5.8, 5.8);
    Dot(p, QPointF(8, 8));
}

void DrawArc(QPainter& p) {
    p.setPen(Pen(kShape, 1.6));
    // A half turn on the right of its centre, from the bottom end to the top end.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), -90 * 16, 180 * 16);
    Dot(p, QPointF(8, 8), kMark, 1.6);
    Dot(p, QPointF(8, 13.5), kMark, 1.6);
    Dot(p, QPointF(8, 2.5), kMark, 1.6);
}

void DrawBezier(QPainter& p) {
    QPainterPath curve(QPointF(2.5, 13));
    curve.cubicTo(QPointF(3, 2), QPointF(13, 14), QPointF(13.5, 3));
    p.setPen(Pen(kInk, 0.6));
    // Thin lines run from each end toward its control point; they are drawn first so the curve
    // lies over them.
    p.drawLine(QPointF(2.5, 13), QPointF(3, 4));
    p.drawLine(QPointF(13.5, 3), QPointF(13, 12));
    p.setPen(Pen(kShape, 1.6));
    p.drawPath(curve);
    Dot(p, QPointF(2.5, 13));
    Dot(p, QPointF(13.5, 3));
}

// A library shape: a filled five-pointed star.
void DrawShape(QPainter& p) {
    QPolygonF star;
    // Ten corners alternate between radius 6.8 (tips) and 2.9 (inner corners), 36 degrees apart,
    // starting straight up. The centre at y 8.6 balances the top tip at 1.8 against the lower tips
    // near 14.1.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 6.8 : 2.9;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(8 + r * std::cos(a), 8.6 + r * std::sin(a));
    }
    p.setPen(Pen(kShape, 1.1));
    p.setBrush(kFill);
    p.drawPolygon(star);
    p.setBrush(Qt::NoBrush);
}

void DrawBrace(QPainter& p) {
    // A curly brace opening to the right: two bows meeting in a point on the left.
    QPainterPath brace(QPointF(11, 2));
    // The two bows mirror each other about y = 8: one runs from (11,2) to the point (5,8), the
    // other from there to (11,14).
    brace.cubicTo(QPointF(7, 2), QPointF(9, 8), QPointF(5, 8));
    brace.cubicTo(QPointF(9, 8), QPointF(7, 14), QPointF(11, 14));
    p.setPen(Pen(kShape, 1.6));
    p.drawPath(brace);
}

void DrawAngle(QPainter& p) {
    const QPointF vertex(3, 13);
    p.setPen(Pen(kInk, 1.3));
    p.drawLine(vertex, QPointF(14, 13));
    p.drawLine(vertex, QPointF(11, 3));  // 51 degrees up from the first ray
    // The mark between the rays, with one tick across it halfway.
    p.setPen(Pen(kMark, 1.4));
    // The arc has radius 6 about the vertex and runs from 0 to 51 degrees; the second ray rises 10
    // over 8, about 51.3 degrees.
    p.drawArc(QRectF(vertex.x() - 6, vertex.y() - 6, 12, 12), 0, 51 * 16);
    // This tick crosses the arc at its middle, near 25.5 degrees, which is about (8.4,10.4).
    p.drawLine(QPointF(7.2, 11.1), QPointF(9.7, 9.9));
    Dot(p, vertex, kInk, 1.5);
}

void DrawPolygon(QPainter& p) {
    QPolygonF shape;
    shape << QPointF(3, 12.5) << QPointF(5.5, 3.5) << QPointF(13, 5) << QPointF(12.5, 12.5);
    p.setPen(Pen(kShape, 1.4));
    p.setBrush(kFill);
    p.drawPolygon(shape);
    p.setBrush(Qt::NoBrush);
    // The corner dots are drawn after the fill so that they sit on top of the outline.
    for (const QPointF& corner : shape) Dot(p, corner, kMark, 1.6);
}

// A capital A in a serif face, as labels are written.
void DrawLabel(QPainter& p) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
}

const std::map<QString, Drawing>& Drawings() {
    // Built once on first use; a tool whose icon name has no key here gets an empty image from
    // FigureIconImage.
    static const std::map<QString, Drawing> drawings = {
        {QStringLiteral("Point"), DrawPoint},     {QStringLiteral("Arrow"), DrawArrow},
        {QStringLiteral("Line"), DrawLine},       {QStringLiteral("Circle"), DrawCircle},
        {QStringLiteral("Arc"), DrawArc},         {QStringLiteral("Bezier"), DrawBezier},
        {QStringLiteral("Shape"), DrawShape},     {QStringLiteral("Brace"), DrawBrace},
        {QStringLiteral("Angle"), DrawAngle},     {QStringLiteral("Polygon"), DrawPolygon},
        {QStringLiteral("Label"), DrawLabel},
    };
    return drawings;
}

}  // namespace

QStringList FigureIconKeys() {
    QStringList keys;
    // Keys keep the order of kFigureTools, duplicates included.
    for (const FigureTool& tool : kFigureTools) keys << QString::fromLatin1(tool.icon);
    return keys;
}

QImage FigureIconImage(const QString& key, int side) {
    const auto it = Drawings().find(key);
    // An unknown key or a side of zero or less gives a null image.
    if (it == Drawings().end() || side <= 0) return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scale is side/16, so at side 32 a point at (8,8) lands on (16,16) and pen widths double
    // too.
    painter.scale(side / 16.0, side / 16.0);
    it->second(painter);
    return image;
}


}  // namespace figure
