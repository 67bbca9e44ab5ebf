// The figure page's window surface: shows the page's backing image and hands the mouse and the
// page's keys to the page, whose handlers do the work. Coordinates are the widget's own pixels,
// the page's. The program calls PageChanged and PageResized from its FigureWindow.
#pragma once

#include "platform/qt/SurfaceView.h"

#include <cstdint>

namespace figure {

class cFigureDocument;

class PageView : public plat::SurfaceView {
public:
    explicit PageView(cFigureDocument& Page, QWidget* parent = nullptr);

    // The page's picture changed: repaint from its backing image.
    void PageChanged();
    // The page's size in pixels; the view takes it.
    void PageResized(int32_t Width, int32_t Height);
    // The page's key code of a key (Ctrl 17, Delete 46, letters their capital's code), 0 for a
    // key the page does not know.
    static int32_t KeyCode(int qtKey);

protected:
    plat::RasterDC* Surface() override;
    // The page draws itself again for this screen's density.
    void MatchScreen() override;
    bool Pointer(const plat::ViewPointer& pointer) override;
    // The page's keys go to the page; a held key's repeats are presses alone.
    bool Key(const QKeyEvent& event) override;

private:
    cFigureDocument& page_;
};

}  // namespace figure
