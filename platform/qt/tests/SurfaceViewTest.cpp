// The view the programs show their backing images in: the image pixel for pixel with the
// background beyond it, an image of another density made again, and the input handed on in
// whole pixels or, where the owner does not take it, on as a plain widget would.
#include "platform/qt/SurfaceView.h"

#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"
#include "platform/qt/tests/SurfaceChecks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace plat {
namespace {

const QColor kBeyond(200, 30, 40);

// An owner that records what reaches it and takes what `takes` says.
class RecordingView : public SurfaceView {
public:
    explicit RecordingView(QWidget* parent = nullptr) : SurfaceView(parent) { resize(30, 20); }

    void MakeSurface(double ratio) {
        surface_ = std::make_unique<RasterDC>(20, 10, true, ratio);
        const GdiHandle black = CreateSolidBrush(Rgb(0, 0, 0));
        surface_->FillRect(Rect{3, 2, 9, 7}, black);
        DeleteObject(black);
    }
    RasterDC& Backing() { return *surface_; }

    bool takes = true;
    int matched = 0;
    std::vector<char> kinds;  // d(own), m(ove), u(p), c(double-click), w(heel), k(ey down), r(elease)
    std::vector<ViewPointer> pointers;

protected:
    RasterDC* Surface() override { return surface_.get(); }
    void MatchScreen() override {
        ++matched;
        if (surface_ && surface_->PixelRatio() != ScreenRatio()) MakeSurface(ScreenRatio());
    }
    QColor Background() const override { return kBeyond; }
    bool Pointer(const ViewPointer& p) override { return Record("dmuc"[p.kind], p); }
    bool Wheel(const QWheelEvent&) override { return Record('w', {}); }
    bool Key(const QKeyEvent& event) override { return Record(event.type() == QEvent::KeyPress ? 'k' : 'r', {}); }

private:
    bool Record(char kind, const ViewPointer& p) {
        kinds.push_back(kind);
        pointers.push_back(p);
        return takes;
    }
    std::unique_ptr<RasterDC> surface_;
};

// The view's parent: what the view does not take goes on to it.
class Parent : public QWidget {
public:
    int keys = 0;
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(SurfaceView, ShowsTheImagePixelForPixelAndTheBackgroundBeyondIt) {
    RecordingView view;
    const int ratio = test::SurfaceRatioOf(view);
    view.MakeSurface(ratio);
    EXPECT_EQ(test::DifferingFromBacking(view, view.Backing().Image()), 0);
    const QImage shown = view.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(30, 20) * ratio);
    // Right of the image and below it.
    EXPECT_EQ(shown.pixelColor(25 * ratio, 5 * ratio), kBeyond);
    EXPECT_EQ(shown.pixelColor(5 * ratio, 15 * ratio), kBeyond);
    QApplication::processEvents();
    EXPECT_EQ(view.matched, 0);
}

TEST(SurfaceView, WithoutAnImageItShowsTheBackground) {
    RecordingView view;
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, 1), kBeyond);
    EXPECT_EQ(shown.pixelColor(shown.width() - 1, shown.height() - 1), kBeyond);
}

// A screen whose scale changed sends no screen change: the paint that finds the image drawn
// at another density has it made again, once.
TEST(SurfaceView, AnImageOfAnotherDensityIsMadeAgainAfterThePaint) {
    RecordingView view;
    const double screen = view.ScreenRatio();
    view.MakeSurface(screen + 1);
    view.grab();
    QApplication::processEvents();
    EXPECT_EQ(view.matched, 1);
    EXPECT_EQ(view.Backing().PixelRatio(), screen);
    view.grab();
    QApplication::processEvents();
    EXPECT_EQ(view.matched, 1);
}

// Every screen change reaches the owner, whatever the density: its rules decide.
TEST(SurfaceView, EveryScreenChangeReachesTheOwner) {
    RecordingView view;
    view.MakeSurface(view.ScreenRatio());
    QEvent change(QEvent::ScreenChangeInternal);
    QApplication::sendEvent(&view, &change);
    EXPECT_EQ(view.matched, 1);
}

TEST(SurfaceView, PointerCoordinatesAreRoundedToWholePixels) {
    struct Case {
        double value;
        int32_t pixel;
    };
    const Case cases[] = {{2.4, 2},
                          {2.5, 3},
                          {-2.5, -3},
                          {-0.4, 0},
                          {1e12, 1000000},
                          {-1e12, -1000000},
                          {std::numeric_limits<double>::quiet_NaN(), 0},
                          {std::numeric_limits<double>::infinity(), 0}};
    for (const Case& c : cases) EXPECT_EQ(SurfaceView::Pixel(c.value), c.pixel) << c.value;
}

TEST(SurfaceView, TheMouseReachesTheOwnerInItsPixels) {
    RecordingView view;
    const QPointF at(10.6, 4.4);
    const QPointF global(110.6, 204.4);
    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        char kind;
    };
    const Case cases[] = {{QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 'd'},
                          {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 'm'},
                          {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 'u'},
                          {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, 'c'}};
    for (const Case& c : cases) {
        view.kinds.clear();
        view.pointers.clear();
        QMouseEvent event(c.type, at, global, c.button, c.held, Qt::ControlModifier);
        QApplication::sendEvent(&view, &event);
        ASSERT_EQ(view.kinds, std::vector<char>{c.kind});
        const ViewPointer& p = view.pointers.front();
        EXPECT_EQ(p.x, 11);
        EXPECT_EQ(p.y, 4);
        EXPECT_EQ(p.button, c.button) << c.kind;
        EXPECT_EQ(p.buttons, c.held) << c.kind;
        EXPECT_EQ(p.modifiers, Qt::ControlModifier);
        EXPECT_EQ(p.global, QPoint(111, 204));
    }
}

// What the owner does not take goes on as it would from a plain widget: keys to the parent, the
// wheel ignored, a double-click as a press.
TEST(SurfaceView, InputTheOwnerDoesNotTakeGoesOn) {
    for (const bool takes : {true, false}) {
        Parent parent;
        auto* view = new RecordingView(&parent);
        view->takes = takes;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(view, &key);
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        // A wheel turn sent from code goes to no parent: one not taken stays ignored.
        EXPECT_EQ(wheel.isAccepted(), takes) << takes;
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &twice);
        EXPECT_EQ(parent.keys, takes ? 0 : 1) << takes;
        // Not taken, the double-click came back as a press, which went on to the parent.
        EXPECT_EQ(view->kinds, takes ? (std::vector<char>{'k', 'w', 'c'}) : (std::vector<char>{'k', 'w', 'c', 'd'}))
            << takes;
        EXPECT_EQ(parent.presses, takes ? 0 : 1) << takes;
    }
}

}  // namespace
}  // namespace plat
