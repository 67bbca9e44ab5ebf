// A window surface that shows a backing image drawn at the screen's pixel density and hands the
// pointer, the wheel and the keys to the window that owns it. The editors' drawing areas, the
// figure page and the host's page and preview are all one of these: each keeps its own image
// and its own rules for making it again, the view keeps the density and the showing.
//
// The view asks for the image on every paint, shows it pixel for pixel (RasterDC::Show), whites
// out what lies beyond it, and calls MatchScreen when the window reaches a screen of another
// density or a paint finds the image drawn at another one (a screen whose scale was changed
// sends no screen change).
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <cstdint>

class QKeyEvent;
class QWheelEvent;

namespace plat {

class RasterDC;

// A mouse event in the view's own pixels (the owner's drawing coordinates), rounded to whole
// pixels.
struct ViewPointer {
    // The second press of a double-click comes as DoubleClick alone, with no Down before it.
    enum Kind { Down, Move, Up, DoubleClick } kind = Move;
    int32_t x = 0;
    int32_t y = 0;
    // The button pressed or released; none for a move.
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    QPoint global;
};

class SurfaceView : public QWidget {
public:
    explicit SurfaceView(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The pixel ratio a backing image for this view's screen is made at (see SurfacePixelRatio).
    double ScreenRatio() const;
    // A pointer coordinate rounded to a whole pixel (0 for one that is not a number).
    static int32_t Pixel(double value);

protected:
    // The backing image shown, null while there is none.
    virtual RasterDC* Surface() = 0;
    // Makes the backing image again for ScreenRatio and draws it, where the owner's rules let it.
    // Called at every screen change, whatever the ratio, and after a paint that found the
    // image's ratio not the screen's.
    virtual void MatchScreen() = 0;
    // A view whose image is not a RasterDC shows it here, over the background, and says at
    // what ratio it was drawn (0: none).
    virtual void ShowSurface(QPainter& painter, const QRect& area);
    virtual double SurfaceRatio();
    // The colour of what lies beyond the image.
    virtual QColor Background() const { return Qt::white; }

    // The input, handed on (a key press or release, told by its type). Each says whether it
    // took the event; one it did not take goes on as the widget would have handled it (a
    // double-click not taken comes again as a press).
    virtual bool Pointer(const ViewPointer&) { return false; }
    virtual bool Wheel(const QWheelEvent&) { return false; }
    virtual bool Key(const QKeyEvent&) { return false; }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

}  // namespace plat
