/*
 * Draws the host's toolbar and add-in images as vector drawings on a 16 by 16 grid, scaled to
 * whatever square side is asked for. A map built once ties each image key to a drawing function.
 * HostImage looks the key up, scales a painter over a transparent square image and runs that
 * drawing. HostImageKeys lists the keys the map holds, and AddInImageKey turns a 1-based add-in
 * image index into one of them. Two helpers draw the folded sheet and the arrow shared by several
 * images.
 */
#include "host/ui/HostImages.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <iterator>
#include <map>

namespace host {

namespace {

// Shared palette for the drawings; every coordinate below is in 16-unit grid space, not pixels.
const QColor kInk(35, 35, 35);
const QColor kPaper(255, 255, 255);
const QColor kShade(120, 120, 120);
const QColor kBlue(40, 90, 180);
const QColor kFolder(225, 175, 60);
const QColor kRed(190, 35, 35);

using Drawing = std::function<void(QPainter&)>;

// A sheet with its top-right corner folded over, and text lines on it.
void Sheet(QPainter& p, const QRectF& r, bool lines) {
    // Size of the folded corner in grid units; the outline cuts the top-right corner off
    // diagonally by this amount.
    const double fold = 3.5;
    QPainterPath outline;
    outline.moveTo(r.topLeft());
    outline.lineTo(r.right() - fold, r.top());
    outline.lineTo(r.right(), r.top() + fold);
    outline.lineTo(r.bottomRight());
    outline.lineTo(r.bottomLeft());
    outline.closeSubpath();
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawPath(outline);
    p.setBrush(Qt::NoBrush);
    // Draws the flap's inner edges, a vertical then a horizontal stroke meeting under the cut
    // corner.
    p.drawPolyline(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                              QPointF(r.right(), r.top() + fold)}));
    if (!lines) return;
    p.setPen(QPen(kShade, 0.9));
    // Lines start 2 units below the fold and repeat every 2.5 units while they stay more than 1
    // unit above the bottom. For the first Copy sheet, with top 1.5 and height 10, they fall at 7
    // and 9.5, and 12 is past 10.5.
    for (double y = r.top() + fold + 2; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// A solid arrow pointing left (-1) or right (+1): a shaft and a head.
void Arrow(QPainter& p, int direction) {
    // The sign of d mirrors the arrow about x = 8. For +1 the tail is at x = 2 and the tip at x =
    // 14, with the shaft spanning y 6 to 10 and the head y 2.5 to 13.5.
    const double d = direction;
    const QPolygonF arrow({QPointF(8 - 6 * d, 6), QPointF(8 + 0.5 * d, 6), QPointF(8 + 0.5 * d, 2.5),
                           QPointF(8 + 6 * d, 8), QPointF(8 + 0.5 * d, 13.5), QPointF(8 + 0.5 * d, 10),
                           QPointF(8 - 6 * d, 10)});
    p.setPen(QPen(kBlue.darker(140), 1.0));
    p.setBrush(kBlue);
    p.drawPolygon(arrow);
}

// Built once on the first call as a function-local static, so every lookup reuses the same map;
// its keys are the ones HostImageKeys and AddInImageKey return.
const std::map<QString, Drawing>& Drawings() {
    static const std::map<QString, Drawing> drawings = {
        {"New", [](QPainter& p) {
             // The sheet is shifted right to leave room for the spark at the top left.
             Sheet(p, QRectF(3.5, 1.5, 9, 13), false);
             // A spark: something new.
             p.setPen(QPen(QColor(230, 160, 0), 1.4));
             p.drawLine(QPointF(3, 2), QPointF(3, 7));
             p.drawLine(QPointF(0.5, 4.5), QPointF(5.5, 4.5));
         }},
        {"Open", [](QPainter& p) {
             p.setPen(QPen(kInk, 1.0));
             p.setBrush(kFolder.darker(115));
             p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(5.5, 3.5), QPointF(7, 5), QPointF(13.5, 5),
                                      QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
             // The open flap in front.
             p.setBrush(kFolder);
             // Drawn after the back, so the lighter flap covers it and reaches past its right edge
             // to x = 15.5.
             p.drawPolygon(QPolygonF({QPointF(1.5, 13.5), QPointF(4, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5)}));
         }},
        {"Save", [](QPainter& p) {
             p.setPen(QPen(kInk, 1.0));
             p.setBrush(kBlue);
             p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
             p.setBrush(kPaper);
             p.drawRect(QRectF(4, 1.5, 8, 5.5));  // label
             p.setBrush(QColor(200, 200, 205));
             p.drawRect(QRectF(4.5, 9.5, 7, 5));  // shutter
             p.setBrush(kInk);
             p.drawRect(QRectF(9, 10.5, 1.5, 3));
         }},
        {"Print", [](QPainter& p) {
             p.setPen(QPen(kInk, 1.0));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 1.5, 7, 5));  // paper going in
             p.setBrush(QColor(170, 170, 175));
             p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 10, 7, 4.5));  // printed sheet coming out
             p.setPen(QPen(kShade, 0.9));
             p.drawLine(QPointF(6, 12), QPointF(10, 12));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(40, 170, 60));
             p.drawRect(QRectF(12, 7.5, 1.5, 1.5));  // power light
         }},
        {"Cut", [](QPainter& p) {
             p.setPen(QPen(kInk, 1.3));
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10.5));
             p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10.5));
             p.setPen(QPen(kRed, 1.4));
             p.drawEllipse(QPointF(4.5, 12.5), 2.4, 2.4);
             p.drawEllipse(QPointF(11.5, 12.5), 2.4, 2.4);
         }},
        {"Copy", [](QPainter& p) {
             // The second sheet is drawn last, so it covers the first sheet's lower right.
             Sheet(p, QRectF(1.5, 1.5, 8, 10), true);
             Sheet(p, QRectF(6.5, 4.5, 8, 10), true);
         }},
        {"Paste", [](QPainter& p) {
             p.setPen(QPen(kInk, 1.0));
             p.setBrush(QColor(190, 140, 70));
             p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
             p.setBrush(QColor(150, 150, 150));
             p.drawRect(QRectF(4, 1, 5, 3));
             // Drawn last, so the sheet lies in front of the board's lower right.
             Sheet(p, QRectF(7, 6.5, 7.5, 9), true);
         }},
        {"PageDown", [](QPainter& p) { Arrow(p, -1); }},
        {"PageUp", [](QPainter& p) { Arrow(p, +1); }},
        {"Picture", [](QPainter& p) {
             p.setPen(QPen(kInk, 1.0));
             p.setBrush(QColor(150, 200, 240));
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(250, 200, 40));
             p.drawEllipse(QPointF(11, 5.5), 1.6, 1.6);  // sun
             p.setBrush(QColor(60, 140, 60));
             p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(6, 7), QPointF(9, 11), QPointF(11, 9), QPointF(14, 13)}));
         }},
        {"Addin", [](QPainter& p) {
             // A sheet holding a formula: what an add-in makes.
             Sheet(p, QRectF(2.5, 1.5, 11, 13), false);
             // The pixel size is in grid units, so the text scales with the image side as the
             // shapes do; if the named family is absent, Qt substitutes another font.
             QFont font(QStringLiteral("DejaVu Serif"));
             font.setPixelSize(9);
             font.setItalic(true);
             p.setFont(font);
             p.setPen(kBlue);
             p.drawText(QRectF(2.5, 4, 11, 10), Qt::AlignCenter, QStringLiteral("fx"));
         }},
        // The editors' own images, which the add-in list names by position.
        {"Equation", [](QPainter& p) {
             // A fraction over a bar, with a root sign beside it.
             p.setPen(QPen(kInk, 1.0));
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(kBlue, 1.2));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(4.5, 11.5), QPointF(6.5, 4), QPointF(13, 4)}));
             p.drawLine(QPointF(8, 8.5), QPointF(12.5, 8.5));
             p.setPen(QPen(kRed, 1.2));
             p.drawLine(QPointF(10.25, 5.5), QPointF(10.25, 7.5));
             p.drawLine(QPointF(9, 10), QPointF(11.5, 12.5));
             p.drawLine(QPointF(11.5, 10), QPointF(9, 12.5));
         }},
        {"Graph", [](QPainter& p) {
             // Axes and a curve through them.
             p.setPen(QPen(kInk, 1.0));
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(kShade, 1.0));
             p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
             p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
             // A single cubic from the lower left to the upper right; its control points pull it
             // up and then down, so it crosses both axes.
             QPainterPath curve(QPointF(2.5, 13));
             curve.cubicTo(QPointF(6, 2), QPointF(10, 14), QPointF(13.5, 3));
             p.setPen(QPen(QColor(40, 150, 60), 1.4));
             p.setBrush(Qt::NoBrush);
             p.drawPath(curve);
         }},
        {"Figure", [](QPainter& p) {
             // A triangle in its circle, a vertex marked.
             p.setPen(QPen(kBlue, 1.2));
             p.setBrush(QColor(225, 235, 250));
             p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
             p.setPen(QPen(kInk, 1.1));
             p.setBrush(Qt::NoBrush);
             const QPolygonF triangle({QPointF(8, 1.5), QPointF(13.6, 11.3), QPointF(2.4, 11.3)});
             p.drawPolygon(triangle);
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             // A red dot goes on each of the three corners.
             for (const QPointF& corner : triangle) p.drawEllipse(corner, 1.3, 1.3);
         }},
        {"Logo", [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(30, 70, 150));
             p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
             p.setPen(QPen(Qt::white, 2.2));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(8, 8), 4.2, 4.6);
         }},
    };
    return drawings;
}

}  // namespace

// Names the same 15 keys as the drawing map, in a fixed order.
QStringList HostImageKeys() {
    return {"New",     "Open",   "Save",  "Print",    "Cut",   "Copy",   "Paste",
            "PageDown", "PageUp", "Picture", "Addin", "Equation", "Graph", "Figure", "Logo"};
}

QString AddInImageKey(int32_t imageIndex) {
    // The add-in image list, 1-based as the add-in list counts it.
    static const char* const kAddInImages[] = {"Logo", "Addin", "Equation", "Graph", "Figure"};
    // Indexes outside 1 to 5, including 0 and negatives, fall back to the generic add-in image.
    // For example, 3 gives Equation and 6 gives Addin.
    if (imageIndex >= 1 && imageIndex <= static_cast<int32_t>(std::size(kAddInImages)))
        return kAddInImages[imageIndex - 1];
    return QStringLiteral("Addin");
}

QImage HostImage(const QString& key, int side) {
    // Premultiplied ARGB filled transparent, so areas a drawing leaves untouched stay clear and an
    // unknown key yields a fully transparent square.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const auto found = Drawings().find(key);
    if (found == Drawings().end()) return image;
    QPainter painter(&image);
    // Antialiasing smooths the fractional coordinates; half-unit positions such as 1.5 put 1-unit
    // strokes on pixel centres when the side is 16.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 16-unit grid onto the image: a side of 32 gives a factor of 2, so the grid point
    // (8, 8) lands at the centre pixel (16, 16).
    painter.scale(side / 16.0, side / 16.0);
    found->second(painter);
    return image;
}

}  // namespace host
