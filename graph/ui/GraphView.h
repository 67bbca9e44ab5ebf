// The editor window's picture view (picView): shows the window's view image, which the window
// paints from its cached picture, and hands mouse input and size changes to the window, whose
// handlers pan. Coordinates are the view's own pixels.
#pragma once

#include <QWidget>

namespace graph {

class fPage;

class GraphView : public QWidget {
public:
    explicit GraphView(fPage& page, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    fPage& page_;
};

}  // namespace graph
