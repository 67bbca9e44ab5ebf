// The surface of the editor window below its toolbars: shows the window's persistent backing
// image and hands mouse input and size changes to the window, whose handlers do the work.
// Coordinates are the canvas's own pixels, the model's drawing coordinates.
#pragma once

#include "platform/qt/SurfaceView.h"

namespace equation {

class fPage;

class EditorCanvas : public plat::SurfaceView {
public:
    explicit EditorCanvas(fPage& page);

protected:
    plat::RasterDC* Surface() override;
    // The window sizes its image to the canvas and this screen (and its buttons' pictures).
    void MatchScreen() override;
    void resizeEvent(QResizeEvent* event) override;
    bool Pointer(const plat::ViewPointer& pointer) override;

private:
    fPage& page_;
};

}  // namespace equation
