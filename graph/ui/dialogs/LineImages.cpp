/*
 * Draws the small pictures for the dialogs' image combos and fills the combos with them. Picture
 * paints onto a white pixmap through a callback, and each Image function supplies the drawing for
 * one kind of value. AddEntries gives entry i the picture of firstValue + i, an empty text, and
 * its key as both item data and tool tip. SelectEntry and EntryOr convert between a stored value
 * and the combo's selection, letting a value with no entry pass through unchanged.
 */
#include "graph/ui/dialogs/LineImages.h"

#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <functional>

namespace graph {

namespace {

constexpr int kImageWidth = 48;
constexpr int kImageHeight = 16;

// The painter is ended before the pixmap becomes an icon, so the drawing is complete when the icon
// is made.
QIcon Picture(const std::function<void(QPainter&)>& draw, int width = kImageWidth, int height = kImageHeight) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

void AddEntries(QComboBox* combo, const QStringList& keys, const std::function<QIcon(int)>& image,
                int firstValue) {
    combo->clear();
    combo->setIconSize(QSize(kImageWidth, kImageHeight));
    for (int i = 0; i < keys.size(); ++i) {
        // Entry i shows value firstValue + i. Widths start at 1, so Width1 draws a 1-pixel bar,
        // while styles, markers and shades start at 0.
        combo->addItem(image(firstValue + i), QString(), keys[i]);
        combo->setItemData(i, keys[i], Qt::ToolTipRole);
    }
    combo->setCurrentIndex(0);
}

}  // namespace

QIcon PenStyleImage(int style) {
    return Picture([style](QPainter& p) {
        QPen pen(Qt::black, 2);
        // Any style other than 1 or 2 draws solid, so style 0 and unknown values look alike.
        pen.setStyle(style == 1 ? Qt::DashLine : style == 2 ? Qt::DotLine : Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(4, kImageHeight / 2, kImageWidth - 4, kImageHeight / 2);
    });
}

QIcon PenWidthImage(int width) {
    return Picture([width](QPainter& p) {
        // This fills a bar `width` pixels tall centred on the middle row. For width 3 the top is 8
        // - 1 = 7, so it covers rows 7 to 9.
        p.fillRect(4, kImageHeight / 2 - width / 2, kImageWidth - 8, width, Qt::black);
    });
}

QIcon MarkerImage(int style) {
    return Picture(
        [style](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, 2));
            // Circle (1) and X (4) are drawn unfilled, while point, square and diamond are filled.
            p.setBrush(style == 1 || style == 4 ? Qt::NoBrush : Qt::SolidPattern);
            const QRect box(3, 3, 10, 10);
            switch (style) {
            case 0:
            case 1: p.drawEllipse(box); break;
            case 2: p.drawRect(box); break;
            case 3: p.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 8), QPoint(8, 14), QPoint(2, 8)})); break;
            default:
                p.drawLine(box.topLeft(), box.bottomRight());
                p.drawLine(box.topRight(), box.bottomLeft());
            }
        },
        kImageHeight, kImageHeight);
}

QIcon ShadeImage(int shadeStyle) {
    static const Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                              Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return Picture([shadeStyle](QPainter& p) {
        const QRect box(2, 1, kImageWidth - 5, kImageHeight - 3);
        // Any value outside 1 to 7, including 0, leaves the box empty apart from its outline.
        if (shadeStyle == 1)
            p.fillRect(box, Qt::black);
        else if (shadeStyle >= 2 && shadeStyle <= 7)
            p.fillRect(box, QBrush(Qt::black, kHatches[shadeStyle - 2]));
        p.setPen(Qt::black);
        p.drawRect(box);
    });
}

void FillPenStyles(QComboBox* combo) {
    AddEntries(combo, {"Style0", "Style1", "Style2"}, PenStyleImage, 0);
}

void FillPenWidths(QComboBox* combo) {
    AddEntries(combo, {"Width1", "Width2", "Width3", "Width4", "Width5"}, PenWidthImage, 1);
}

void FillMarkers(QComboBox* combo) {
    AddEntries(combo, {"Point", "Circle", "Square", "Diamond", "X"}, MarkerImage, 0);
    combo->setIconSize(QSize(kImageHeight, kImageHeight));
}

void FillShades(QComboBox* combo) {
    // The keys are listed as Shade1, Shade0, then Shade2 onward, but the pictures follow the
    // index, so entry 0 is the unfilled box and entry 1 the solid one.
    AddEntries(combo, {"Shade1", "Shade0", "Shade2", "Shade3", "Shade4", "Shade5", "Shade6"}, ShadeImage, 0);
}

void SelectEntry(QComboBox* combo, int index) {
    // An index of -1 clears the selection, which EntryOr later reads as no choice.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int EntryOr(const QComboBox* combo, int kept) {
    const int index = combo->currentIndex();
    return index >= 0 ? index : kept;
}

}  // namespace graph
