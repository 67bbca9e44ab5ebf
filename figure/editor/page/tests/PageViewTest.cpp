// The widget hands the page its mouse and keys and shows what the page drew.
#include "figure/editor/page/PageView.h"

#include "figure/shapes/FigureWindow.h"
#include "platform/tests/ScopedValue.h"
#include "platform/qt/tests/SurfaceChecks.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/mMain.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace figure {
namespace {

// A window service that passes the page's repaint and resize notices on to the view once view is
// set; until then they are dropped.
class ViewHost : public FigureWindow {
public:
    PageView* view = nullptr;
    void PageChanged() override {
        if (view) view->PageChanged();
    }
    void PageResized(int32_t Width, int32_t Height) override {
        if (view) view->PageResized(Width, Height);
    }
};

// Sends the event directly, so the page has handled it before the next line checks the result; the
// global position is mapped from the widget point.
void Mouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

TEST(PageView, DragsWithTheMouseDeletesWithTheKeyAndShowsThePage) {
    const plat::test::ScopedValue scale(Scale, 26);
    // Puts ObjectCounter back to its value at the start when the test ends, as the line above does
    // for Scale.
    const plat::test::ScopedValue counter(ObjectCounter, ObjectCounter);
    ViewHost host;
    const plat::test::ScopedService<FigureWindow> window(SetWindow, host);
    cFigureDocument page;
    PageView view(page);
    // Set before NewPage, so the page's resize notice reaches the view and the size check below
    // holds.
    host.view = &view;
    page.Display();
    page.NewPage();
    EXPECT_EQ(view.size(), QSize(page.PageRect().right, page.PageRect().bottom));
    const auto p = std::dynamic_pointer_cast<cPoint>(page.CreateScreenObject("Point", 50, 50, false));
    page.Redraw();

    Mouse(view, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, {60, 70}, Qt::NoButton, Qt::LeftButton);
    // Press on the point, move with the left button held, then release: the point moves by (10,
    // 20).
    Mouse(view, QEvent::MouseButtonRelease, {60, 70}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(std::pair(p->Left, p->Top), std::pair(60, 70));
    EXPECT_EQ(view.grab().toImage().pixelColor(60, 70), QColor(Qt::red));  // still selected

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete maps to the page's delete key and removes the selected point; the view then shows
    // white where the point was.
    QCoreApplication::sendEvent(&view, &del);
    EXPECT_EQ(page.ObjectCount(), 0u);
    EXPECT_EQ(view.grab().toImage().pixelColor(60, 70), QColor(Qt::white));
    EXPECT_EQ(PageView::KeyCode(Qt::Key_Control), 17);
    EXPECT_EQ(PageView::KeyCode(Qt::Key_P), 80);
    EXPECT_EQ(PageView::KeyCode(Qt::Key_F1), 0);
}

TEST(PageView, ThePageIsDrawnAtTheScreensDevicePixels) {
    // The page's objects stay in page pixels; only its backing image has the screen's finer
    // pixels, drawn at that resolution and shown pixel for pixel.
    const plat::test::ScopedValue scale(Scale, 26);
    const plat::test::ScopedValue counter(ObjectCounter, ObjectCounter);
    ViewHost host;
    const plat::test::ScopedService<FigureWindow> window(SetWindow, host);
    cFigureDocument page;
    PageView view(page);
    host.view = &view;
    page.Display();
    page.NewPage();
    // The constructor gave the page the view's density, so the backing image is r times the view's
    // size.
    const int r = plat::test::SurfaceRatioOf(view);
    EXPECT_EQ(page.PixelRatio(), r);
    EXPECT_EQ(page.BackingImage().size(), view.size() * r);
    const auto p = std::dynamic_pointer_cast<cPoint>(page.CreateScreenObject("Point", 50, 50, false));
    page.CreateScreenObject("Point", 120, 90, false);
    page.Redraw();
    // Checked only at densities above 1, where there are finer pixels to compare.
    if (r > 1) {
        const QImage near = page.BackingImage().copy(QRect(40 * r, 40 * r, 20 * r, 20 * r));
        EXPECT_GT(plat::test::MixedBlocks(near, r), 4) << "the point drawn at 1x and blown up";
    }
    // The widget must show the backing image pixel for pixel.
    EXPECT_EQ(plat::test::DifferingFromBacking(view, page.BackingImage()), 0);
    Mouse(view, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, {60, 70}, Qt::NoButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, {60, 70}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(std::pair(p->Left, p->Top), std::pair(60, 70));

    // Another density (the window moved to another screen) remakes the image and redraws it.
    page.SetPixelRatio(r + 1);
    // The image grows with the new ratio, and the moved point is drawn again at its scaled place.
    EXPECT_EQ(page.BackingImage().size(), view.size() * (r + 1));
    EXPECT_NE(page.BackingImage().pixelColor(60 * (r + 1), 70 * (r + 1)), QColor(Qt::white));
    // Puts the page back on the view's own density.
    page.SetPixelRatio(view.devicePixelRatioF());
}

}  // namespace
}  // namespace figure
