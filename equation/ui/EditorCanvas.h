// The surface of the editor window below its toolbars: shows the window's persistent backing
// image and hands mouse input and size changes to the window, whose handlers do the work.
// Coordinates are the canvas's own pixels, the model's drawing coordinates.
#pragma once

#include <QWidget>

namespace equation {

class fPage;

class EditorCanvas : public QWidget {
public:
    explicit EditorCanvas(fPage& page);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    fPage& page_;
};

}  // namespace equation
