/*
 * Maps each key to a function that paints on a 16-unit square. GraphIconImage scales the painter
 * by side/16, so one drawing serves every size. GraphIconKeys lists the keys in the map's sorted
 * order.
 */
#include "graph/ui/GraphIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace graph {

namespace {

// Every picture is drawn on a 16-unit square and scaled to its size.
using Drawing = std::function<void(QPainter&)>;

const QColor kAxis(90, 90, 90);
const QColor kCurve(30, 80, 200);
const QColor kShade(150, 170, 220);
const QColor kMark(200, 40, 40);

QPen Pen(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The axes sit on 8.5, so a 1-unit line covers exactly one pixel row and column at 16 px.
void Axes(QPainter& p) {
    p.setPen(Pen(kAxis, 1));
    p.drawLine(QPointF(1.5, 8.5), QPointF(14.5, 8.5));
    p.drawLine(QPointF(8.5, 1.5), QPointF(8.5, 14.5));
}

// y = f(x): a wave across the axes.
void DrawFX(QPainter& p) {
    Axes(p);
    QPainterPath wave;
    for (int i = 0; i <= 28; ++i) {
        const double x = 1 + i * 0.5;
        // i = 0..28 gives x = 1..15, and the phase runs 0..2π: one full wave of amplitude 5 about
        // 8.5, so y spans 3.5..13.5. The subtraction makes it rise upward on screen.
        const double y = 8.5 - 5 * std::sin((x - 1) / 14 * 2 * M_PI);
        if (i == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    p.setPen(Pen(kCurve, 1.6));
    p.drawPath(wave);
}

// x = f(y): a parabola lying on its side.
void DrawFY(QPainter& p) {
    Axes(p);
    QPainterPath bow;
    for (int i = 0; i <= 24; ++i) {
        const double y = 2 + i * 0.5;
        // The vertex is x = 3 at y = 8. At y = 2 or y = 14, x = 3 + 0.3·36 = 13.8, so the bow
        // opens to the right.
        const double x = 3 + 0.3 * (y - 8) * (y - 8);
        if (i == 0)
            bow.moveTo(x, y);
        else
            bow.lineTo(x, y);
    }
    p.setPen(Pen(kCurve, 1.6));
    p.drawPath(bow);
}

// r = f(a): a four-leafed rose around the origin.
void DrawPolar(QPainter& p) {
    Axes(p);
    QPainterPath rose;
    for (int i = 0; i <= 120; ++i) {
        const double a = i * 2 * M_PI / 120;
        // cos(2a) gives four petals; negative r draws a petal on the opposite side. i = 120
        // returns to a = 2π, which closes the outline.
        const double r = 6.5 * std::cos(2 * a);
        const QPointF at(8.5 + r * std::cos(a), 8.5 - r * std::sin(a));
        if (i == 0)
            rose.moveTo(at);
        else
            rose.lineTo(at);
    }
    p.setPen(Pen(kCurve, 1.2));
    p.drawPath(rose);
}

// y < f(x): the region under a line, hatched, with the line over it.
void DrawInequality(QPainter& p) {
    QPainterPath region;
    region.moveTo(1, 12);
    region.lineTo(15, 3);
    region.lineTo(15, 15);
    region.lineTo(1, 15);
    region.closeSubpath();
    p.fillPath(region, kShade);
    p.setPen(Pen(kShade.darker(140), 0.8));
    // The hatching is clipped to the shaded region. k runs −14..13 in steps of 3, and each line
    // crosses the whole square at slope −1. Clipping is turned off before the boundary line, so
    // that line is drawn whole.
    p.setClipPath(region);
    for (double k = -14; k < 16; k += 3) p.drawLine(QPointF(k, 16), QPointF(k + 16, 0));
    p.setClipping(false);
    p.setPen(Pen(kCurve, 1.6));
    p.drawLine(QPointF(1, 12), QPointF(15, 3));
}

// Three plotted points.
void DrawPoint(QPainter& p) {
    Axes(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kMark);
    for (const QPointF& at : {QPointF(4, 12), QPointF(8.5, 6), QPointF(13, 3.5)}) p.drawEllipse(at, 1.9, 1.9);
}

// A grid of dashed lines crossed by two axes.
void DrawEditGrid(QPainter& p) {
    p.setPen(QPen(QColor(150, 150, 150), 0.8, Qt::DashLine));
    // k = 2.5, 5.5, 8.5, 11.5, 14.5 gives five dashed lines each way. The ones at 8.5 lie under
    // the solid axes drawn next.
    for (double k = 2.5; k < 15; k += 3) {
        p.drawLine(QPointF(k, 1), QPointF(k, 15));
        p.drawLine(QPointF(1, k), QPointF(15, k));
    }
    p.setPen(Pen(Qt::black, 1.4));
    p.drawLine(QPointF(1, 8.5), QPointF(15, 8.5));
    p.drawLine(QPointF(8.5, 1), QPointF(8.5, 15));
}

// Three sliders: the set's own settings.
void DrawMoreOptions(QPainter& p) {
    for (int i = 0; i < 3; ++i) {
        const double y = 3.5 + i * 4.5;
        p.setPen(Pen(kAxis, 1.2));
        p.drawLine(QPointF(2, y), QPointF(14, y));
        p.setPen(Pen(Qt::black, 1));
        p.setBrush(QColor(240, 200, 80));
        // Knobs sit at x = 5, 11 and 7.5 on the sliders at y = 3.5, 8 and 12.5.
        const double knob = i == 0 ? 5 : i == 1 ? 11 : 7.5;
        p.drawRect(QRectF(knob - 1.6, y - 2, 3.2, 4));
    }
}

const std::map<QString, Drawing>& Drawings() {
    // QString ordering sorts the keys as EditGrid, FX, FY, Inequality, MoreOptions, Point, Polar.
    static const std::map<QString, Drawing> drawings = {
        {QStringLiteral("FX"), DrawFX},
        {QStringLiteral("FY"), DrawFY},
        {QStringLiteral("Polar"), DrawPolar},
        {QStringLiteral("Inequality"), DrawInequality},
        {QStringLiteral("Point"), DrawPoint},
        {QStringLiteral("EditGrid"), DrawEditGrid},
        {QStringLiteral("MoreOptions"), DrawMoreOptions},
    };
    return drawings;
}

}  // namespace

QStringList GraphIconKeys() {
    QStringList keys;
    for (const auto& drawing : Drawings()) keys.push_back(drawing.first);
    return keys;
}

QImage GraphIconImage(const QString& key, int side) {
    const auto found = Drawings().find(key);
    // An unknown key or a side of 0 or less gives a null image.
    if (found == Drawings().end() || side <= 0) return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // The image is cleared to transparent, so pixels no drawing touches stay see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A side of 32 scales by 2, so the 16-unit drawing fills the image.
    painter.scale(side / 16.0, side / 16.0);
    found->second(painter);
    return image;
}


}  // namespace graph
