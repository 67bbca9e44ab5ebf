// A live figure editor window for tests, offscreen: shown, with a new page at a scale of 26, a
// host that records what is sent to it and a scripted dialog service (a message box the test did not script fails it). Helpers click on
// the page and find where a shape can be clicked.
#pragma once

#include "platform/addin/tests/AddInRecordingHost.h"
#include "platform/qt/DialogsTesting.h"
#include "figure/editor/document/ShapeFactory.h"
#include "figure/shapes/ShapeMath.h"
#include "storage/cBinaryFile.h"
#include "figure/shapes/cPoint.h"
#include "figure/editor/fMDI.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/mMain.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace figure::test {

class FigureEditorTest : public ::testing::Test {
public:
    void SetUp() override {
        Scale = 26;
        ObjectCounter = 0;
        ended = 0;
        host = plat::test::AddInRecordingHost();
        window = std::make_unique<fMDI>();
        window->EndProgram = [this] { ++ended; };
        window->SetSendFactory(&host);
        window->show();
        window->Page().NewPage();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        Scale = scale_;
        ObjectCounter = counter_;
    }

    cFigureDocument& Page() { return window->Page(); }
    void Click(int32_t x, int32_t y, bool ctrl = false) {
        if (ctrl) Page().KeyDown(cFigureDocument::kKeyCtrl);
        Page().MouseDown(MouseButton::Left, x, y);
        Page().MouseUp(MouseButton::Left);
        if (ctrl) Page().KeyUp(cFigureDocument::kKeyCtrl);
    }
    void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
        Page().MouseDown(MouseButton::Left, fromX, fromY);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
            Page().MouseMove(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        Page().MouseUp(MouseButton::Left);
    }
    // Clicks where `shape` is the front-most object that is hot; false when there is no such
    // place on the page.
    bool ClickOn(const std::shared_ptr<FigureShape>& shape, bool ctrl = false) {
        const plat::Rect area = Page().PageRect();
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x) {
                for (const std::shared_ptr<FigureShape>& obj : Page().ScreenObjects()) {
                    if (!obj->HotOrNot(x, y)) continue;
                    if (obj != shape) break;
                    Click(x, y, ctrl);
                    return Page().CurrentItem() == shape;
                }
            }
        return false;
    }
    std::shared_ptr<cPoint> PointNamed(const std::string& name) { return AsPoint(Page().GetGeometricObject(name)); }
    std::string Data() {
        storage::cBinaryFile file;
        Page().Save(file);
        return file.SaveToString();
    }

    // Declared first: it outlives the window, whose last messages it may still answer.
    plat::ScopedDialogScript dialogs;
    plat::test::AddInRecordingHost host;
    std::unique_ptr<fMDI> window;
    int ended = 0;

private:
    int32_t scale_ = Scale;
    int32_t counter_ = ObjectCounter;
};

}  // namespace figure::test
