// The figure page's window surface: shows the page's backing image and hands the mouse and the
// page's keys to the page, whose handlers do the work. Coordinates are the widget's own pixels,
// the page's. The program calls PageChanged and PageResized from its FigureWindow.
#pragma once

#include <QWidget>

#include <cstdint>

namespace figure {

class cFigureDocument;

class PageView : public QWidget {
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
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    cFigureDocument& page_;
};

}  // namespace figure
