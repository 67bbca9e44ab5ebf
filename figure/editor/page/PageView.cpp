#include "figure/editor/page/PageView.h"

#include "platform/PainterDC.h"
#include "figure/shapes/document/cFigureDocument.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace figure {

namespace {

int32_t Pixel(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int32_t>(std::clamp(std::lround(value), -1000000L, 1000000L));
}

MouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    default:
        return MouseButton::Middle;
    }
}

}  // namespace

PageView::PageView(cFigureDocument& Page, QWidget* parent) : QWidget(parent), page_(Page) {
    setObjectName(QStringLiteral("FigurePage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    PageResized(page_.PageRect().right, page_.PageRect().bottom);
    page_.SetPixelRatio(devicePixelRatioF());
}

void PageView::PageChanged() { update(); }

void PageView::PageResized(int32_t Width, int32_t Height) { setFixedSize(std::max(Width, 1), std::max(Height, 1)); }

int32_t PageView::KeyCode(int qtKey) {
    if (qtKey == Qt::Key_Control) return cFigureDocument::kKeyCtrl;
    if (qtKey == Qt::Key_Delete) return cFigureDocument::kKeyDelete;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    return 0;
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    page_.BackingDC().Show(painter, event->rect());
    // A density change without a screen change (the screen's scale was changed).
    if (page_.PixelRatio() != plat::SurfacePixelRatio(devicePixelRatioF()))
        QTimer::singleShot(0, this, [this] { page_.SetPixelRatio(devicePixelRatioF()); });
}

bool PageView::event(QEvent* event) {
    // On a screen of another pixel density the page is drawn again for it.
    if (event->type() == QEvent::ScreenChangeInternal) page_.SetPixelRatio(devicePixelRatioF());
    return QWidget::event(event);
}

void PageView::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    page_.MouseDown(ButtonOf(event->button()), Pixel(p.x()), Pixel(p.y()));
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    page_.MouseMove(Pixel(p.x()), Pixel(p.y()));
}

void PageView::mouseReleaseEvent(QMouseEvent* event) { page_.MouseUp(ButtonOf(event->button())); }

void PageView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) page_.DoubleClick();
}

void PageView::keyPressEvent(QKeyEvent* event) {
    if (const int32_t code = KeyCode(event->key())) page_.KeyDown(code);
    else QWidget::keyPressEvent(event);
}

void PageView::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return;
    if (const int32_t code = KeyCode(event->key())) page_.KeyUp(code);
    else QWidget::keyReleaseEvent(event);
}

}  // namespace figure
