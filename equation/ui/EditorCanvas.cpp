#include "equation/ui/EditorCanvas.h"

#include "platform/PainterDC.h"
#include "equation/ui/fPage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace equation {

namespace {

int32_t Pixel(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int32_t>(std::clamp(std::lround(value), -1000000L, 1000000L));
}

}  // namespace

EditorCanvas::EditorCanvas(fPage& page) : QWidget(&page), page_(page) {
    setObjectName(QStringLiteral("DrawingArea"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // Keys go to the window, which keeps the focus.
    setFocusPolicy(Qt::NoFocus);
}

void EditorCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    page_.BackingDC().Show(painter, event->rect());
    // A density change without a screen change (the screen's scale was changed).
    if (page_.BackingDC().PixelRatio() != plat::SurfacePixelRatio(devicePixelRatioF()))
        QTimer::singleShot(0, this, [this] { page_.Resized(); });
}

bool EditorCanvas::event(QEvent* event) {
    // On a screen of another pixel density the backing image is made again and redrawn.
    if (event->type() == QEvent::ScreenChangeInternal) page_.Resized();
    return QWidget::event(event);
}

void EditorCanvas::resizeEvent(QResizeEvent*) { page_.Resized(); }

void EditorCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    page_.MouseDown(event->button(), Pixel(p.x()), Pixel(p.y()),
                    event->globalPosition().toPoint());
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    page_.MouseMove(Pixel(p.x()), Pixel(p.y()));
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* event) { page_.MouseUp(event->button()); }

// The second press of a double-click is the double-click alone, as the window expects: no
// second button-down precedes it.
void EditorCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    page_.DoubleClick(event->modifiers().testFlag(Qt::ControlModifier));
}

}  // namespace equation
