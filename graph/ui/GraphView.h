// The editor window's picture view (picView): shows the window's view image, which the window
// paints from its cached picture, and hands mouse input and size changes to the window, whose
// handlers pan. Coordinates are the view's own pixels.
#pragma once

#include "platform/qt/SurfaceView.h"

namespace graph {

class fPage;

class GraphView : public plat::SurfaceView {
public:
    explicit GraphView(fPage& page, QWidget* parent);

protected:
    // The window's view image is a plain image carrying its own pixel ratio, not a context.
    plat::RasterDC* Surface() override { return nullptr; }
    void ShowSurface(QPainter& painter, const QRect& area) override;
    double SurfaceRatio() override;
    void MatchScreen() override;
    bool Pointer(const plat::ViewPointer& pointer) override;

private:
    fPage& page_;
};

}  // namespace graph
