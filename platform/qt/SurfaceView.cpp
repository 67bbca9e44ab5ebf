/*
 * Implements the shared behaviour of backing-image views. Each paint fills the part of the asked
 * area outside the image with Background and shows the image through ShowSurface. When the image
 * ratio differs from the screen's, the paint schedules MatchScreen; a screen change calls it at
 * once. Mouse, wheel and key events go first to the Pointer, Wheel and Key hooks, and reach
 * QWidget's default handling only when the hook returns false.
 */
#include "platform/qt/SurfaceView.h"

#include "platform/PainterDC.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

ViewPointer PointerOf(ViewPointer::Kind kind, const QMouseEvent& event) {
    const QPointF p = event.position();
    // The position is widget-local and rounded by Pixel; the global position stays in screen
    // coordinates, rounded by toPoint.
    return ViewPointer{kind, SurfaceView::Pixel(p.x()), SurfaceView::Pixel(p.y()), event.button(), event.buttons(),
                       event.modifiers(), event.globalPosition().toPoint()};
}

}  // namespace

SurfaceView::SurfaceView(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    // Every pixel is painted from the image or the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double SurfaceView::ScreenRatio() const { return SurfacePixelRatio(devicePixelRatioF()); }

int32_t SurfaceView::Pixel(double value) {
    if (!std::isfinite(value)) return 0;
    // lround rounds half away from zero, then the clamp to ±1,000,000 keeps the int32_t cast in
    // range. For example, 12.5 gives 13 and -2.4 gives -2.
    return static_cast<int32_t>(std::clamp(std::lround(value), -1000000L, 1000000L));
}

void SurfaceView::ShowSurface(QPainter& painter, const QRect& area) {
    if (RasterDC* surface = Surface()) surface->Show(painter, area);
}

double SurfaceView::SurfaceRatio() {
    const RasterDC* surface = Surface();
    // Returns 0 when there is no surface, which paintEvent reads as nothing to match.
    return surface ? surface->PixelRatio() : 0;
}

bool SurfaceView::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) MatchScreen();
    return QWidget::event(event);
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    // Only the part asked for: a drag step repaints the few pixels it changed.
    const QRect area = event->rect();
    QPainter painter(this);
    // The image is opaque: only what lies beyond it is painted over, so each pixel is written
    // once.
    const RasterDC* surface = Surface();
    const QRegion covered = surface ? QRegion(0, 0, surface->Width(), surface->Height()) : QRegion();
    // A 100x80 image in a 120x80 area gets only the 20-pixel-wide strip on the right filled.
    for (const QRect& beyond : QRegion(area) - covered) painter.fillRect(beyond, Background());
    ShowSurface(painter, area);
    const double ratio = SurfaceRatio();
    // A zero-time single shot remakes the image after this paint returns, not during it. With this
    // view as context, the call is dropped if the view is destroyed first.
    if (ratio > 0 && ratio != ScreenRatio()) QTimer::singleShot(0, this, [this] { MatchScreen(); });
}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    if (!Pointer(PointerOf(ViewPointer::Down, *event))) QWidget::mousePressEvent(event);
}

void SurfaceView::mouseMoveEvent(QMouseEvent* event) {
    if (!Pointer(PointerOf(ViewPointer::Move, *event))) QWidget::mouseMoveEvent(event);
}

void SurfaceView::mouseReleaseEvent(QMouseEvent* event) {
    if (!Pointer(PointerOf(ViewPointer::Up, *event))) QWidget::mouseReleaseEvent(event);
}

void SurfaceView::mouseDoubleClickEvent(QMouseEvent* event) {
    // QWidget's default double-click handler calls mousePressEvent, so a double-click not taken
    // reaches Pointer again as a Down.
    if (!Pointer(PointerOf(ViewPointer::DoubleClick, *event))) QWidget::mouseDoubleClickEvent(event);
}

void SurfaceView::wheelEvent(QWheelEvent* event) {
    if (!Wheel(*event)) QWidget::wheelEvent(event);
}

void SurfaceView::keyPressEvent(QKeyEvent* event) {
    if (!Key(*event)) QWidget::keyPressEvent(event);
}

void SurfaceView::keyReleaseEvent(QKeyEvent* event) {
    if (!Key(*event)) QWidget::keyReleaseEvent(event);
}

}  // namespace plat
