#include "equation/ui/EditorCanvas.h"

#include "platform/PainterDC.h"
#include "equation/ui/fPage.h"

namespace equation {

EditorCanvas::EditorCanvas(fPage& page) : SurfaceView(&page), page_(page) {
    setObjectName(QStringLiteral("DrawingArea"));
    setMouseTracking(true);
    // Keys go to the window, which keeps the focus.
    setFocusPolicy(Qt::NoFocus);
}

plat::RasterDC* EditorCanvas::Surface() { return &page_.BackingDC(); }

void EditorCanvas::MatchScreen() { page_.Resized(); }

void EditorCanvas::resizeEvent(QResizeEvent*) { page_.Resized(); }

bool EditorCanvas::Pointer(const plat::ViewPointer& pointer) {
    using enum plat::ViewPointer::Kind;
    if (pointer.kind == Down) page_.MouseDown(pointer.button, pointer.x, pointer.y, pointer.global);
    if (pointer.kind == Move) page_.MouseMove(pointer.x, pointer.y);
    if (pointer.kind == Up) page_.MouseUp(pointer.button);
    // The second press of a double-click is the double-click alone, as the window expects.
    if (pointer.kind == DoubleClick && pointer.button == Qt::LeftButton)
        page_.DoubleClick(pointer.modifiers.testFlag(Qt::ControlModifier));
    return true;
}

}  // namespace equation
