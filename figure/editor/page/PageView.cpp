/*
 * Passes the page view's mouse and keys to the page document and shows the page's backing image.
 * Buttons are mapped by ButtonOf and keys by KeyCode, and Surface gives SurfaceView the page's
 * backing DC to show. The constructor sizes the widget from the page's rect and gives the page the
 * screen's density; MatchScreen gives it again when the density changes.
 */
#include "figure/editor/page/PageView.h"

#include "platform/PainterDC.h"
#include "figure/editor/document/cFigureDocument.h"

#include <QKeyEvent>

#include <algorithm>

namespace figure {

namespace {

MouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    // Every other button, Qt::NoButton included, becomes Middle.
    default:
        return MouseButton::Middle;
    }
}

}  // namespace

PageView::PageView(cFigureDocument& Page, QWidget* parent) : SurfaceView(parent), page_(Page) {
    setObjectName(QStringLiteral("FigurePage"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    PageResized(page_.PageRect().right, page_.PageRect().bottom);
    page_.SetPixelRatio(devicePixelRatioF());
}

void PageView::PageChanged() { update(); }

// A page with no width or height still gets a widget of at least 1 by 1.
void PageView::PageResized(int32_t Width, int32_t Height) { setFixedSize(std::max(Width, 1), std::max(Height, 1)); }

int32_t PageView::KeyCode(int qtKey) {
    if (qtKey == Qt::Key_Control) return cFigureDocument::kKeyCtrl;
    if (qtKey == Qt::Key_Delete) return cFigureDocument::kKeyDelete;
    // A letter is 65 plus its distance from A: Key_P is 15 past Key_A, giving 80.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    return 0;
}

plat::RasterDC* PageView::Surface() { return &page_.BackingDC(); }

void PageView::MatchScreen() { page_.SetPixelRatio(devicePixelRatioF()); }

bool PageView::Pointer(const plat::ViewPointer& pointer) {
    const MouseButton button = ButtonOf(pointer.button);
    switch (pointer.kind) {
    case plat::ViewPointer::Down: page_.MouseDown(button, pointer.x, pointer.y); break;
    case plat::ViewPointer::Move: page_.MouseMove(pointer.x, pointer.y); break;
    case plat::ViewPointer::Up: page_.MouseUp(button); break;
    case plat::ViewPointer::DoubleClick:
        // Only a left double click reaches the page; the others are still reported as handled.
        if (pointer.button == Qt::LeftButton) page_.DoubleClick();
        break;
    }
    return true;
}

bool PageView::Key(const QKeyEvent& event) {
    const bool press = event.type() == QEvent::KeyPress;
    // A held key gives the page repeated KeyDown calls; its repeated releases stop here.
    if (!press && event.isAutoRepeat()) return true;
    const int32_t code = KeyCode(event.key());
    // Keys the page does not know are left unhandled for the base view.
    if (code == 0) return false;
    if (press)
        page_.KeyDown(code);
    else
        page_.KeyUp(code);
    return true;
}

}  // namespace figure
