#include "graph/ui/GraphView.h"

#include "platform/PainterDC.h"
#include "graph/ui/fPage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

// The pointer position rounded to whole pixels.
int32_t Pixel(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int32_t>(std::clamp(std::lround(value), -1000000L, 1000000L));
}

}  // namespace

GraphView::GraphView(fPage& page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("picView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void GraphView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    // The view image carries its device pixel ratio: drawn at the view's size, pixel for pixel.
    painter.drawImage(0, 0, page_.ViewImage());
    if (page_.ViewImage().devicePixelRatio() != plat::SurfacePixelRatio(devicePixelRatioF()))
        QTimer::singleShot(0, this, [this] { page_.picView_ScreenChanged(); });
}

bool GraphView::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) page_.picView_ScreenChanged();
    return QWidget::event(event);
}

void GraphView::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    page_.picView_MouseDown(event->button(), Pixel(p.x()), Pixel(p.y()));
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    page_.picView_MouseMove(event->buttons(), Pixel(p.x()), Pixel(p.y()));
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) { page_.picView_MouseUp(event->button()); }

void GraphView::mouseDoubleClickEvent(QMouseEvent*) { page_.picView_DblClick(); }

}  // namespace graph
