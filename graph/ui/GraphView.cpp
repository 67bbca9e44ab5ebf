/*
 * Bridges the picture view to the editor window. Painting copies the window's view image, and
 * screen changes and each pointer event go to the matching window handler with the view's pixel
 * coordinates.
 */
#include "graph/ui/GraphView.h"

#include "graph/ui/fPage.h"

#include <QPainter>

namespace graph {

GraphView::GraphView(fPage& page, QWidget* parent) : SurfaceView(parent), page_(page) {
    setObjectName(QStringLiteral("picView"));
    setFocusPolicy(Qt::NoFocus);
}

void GraphView::ShowSurface(QPainter& painter, const QRect&) {
    // The view image carries its device pixel ratio: drawn at the view's size, pixel for pixel.
    painter.drawImage(0, 0, page_.ViewImage());
}

double GraphView::SurfaceRatio() {
    const QImage& image = page_.ViewImage();
    // A null image reports ratio 0.
    return image.isNull() ? 0 : image.devicePixelRatio();
}

void GraphView::MatchScreen() { page_.picView_ScreenChanged(); }

// Down and Up pass the single button that changed, and Move passes the set of held buttons. Every
// kind returns true.
bool GraphView::Pointer(const plat::ViewPointer& pointer) {
    switch (pointer.kind) {
    case plat::ViewPointer::Down: page_.picView_MouseDown(pointer.button, pointer.x, pointer.y); break;
    case plat::ViewPointer::Move: page_.picView_MouseMove(pointer.buttons, pointer.x, pointer.y); break;
    case plat::ViewPointer::Up: page_.picView_MouseUp(pointer.button); break;
    case plat::ViewPointer::DoubleClick: page_.picView_DblClick(); break;
    }
    return true;
}

}  // namespace graph
