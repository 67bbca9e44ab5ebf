// A live graph editor window for tests, offscreen: shown, with a new graph at a scale of 26 and
// a host that records what is sent to it; helpers send mouse events to the picture view and
// find where the picture lies in it.
#pragma once

#include "platform/addin/tests/AddInRecordingHost.h"
#include "graph/ui/GraphView.h"
#include "storage/cBinaryFile.h"
#include "graph/ui/fPage.h"
#include "graph/model/mGlobals.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace graph::test {

// ---- The window ----

class GraphEditorTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(ApplyHostScale(26.0));
        Fresh();
    }
    // A new window with a new graph, as at the start of a test.
    void Fresh() {
        page.reset();
        page = std::make_unique<fPage>();
        page->EndProgram = [this] { ++ended; };
        page->SetSendFactory(&host);
        page->resize(700, 480);
        page->show();
        page->NewGraph();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        page.reset();
        ApplyHostScale(kDefaultScale);
    }

    std::string Data() const {
        storage::cBinaryFile file;
        page->Project().Save(file);
        return file.SaveToString();
    }
    std::vector<std::string> Tabs() const {
        std::vector<std::string> tabs;
        for (int i = 0; i < page->TabStrip->count(); ++i) tabs.push_back(page->TabStrip->tabText(i).toStdString());
        return tabs;
    }
    std::string CurrentTab() const { return page->TabStrip->tabText(page->TabStrip->currentIndex()).toStdString(); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries;
        for (int i = 0; i < page->ListView->count(); ++i) entries.push_back(page->ListView->item(i)->text().toStdString());
        return entries;
    }

    // Mouse events on the picture view, with the buttons held as a real mouse reports them.
    void ViewMouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                   Qt::MouseButtons held = Qt::LeftButton) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, page->picView->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(page->picView, &event);
    }
    void Drag(int fromX, int fromY, int toX, int toY, int steps = 4,
              Qt::MouseButton button = Qt::LeftButton) {
        ViewMouse(QEvent::MouseButtonPress, fromX, fromY, button, button);
        for (int i = 1; i <= steps; ++i)
            ViewMouse(QEvent::MouseMove, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps,
                      Qt::NoButton, button);
        ViewMouse(QEvent::MouseButtonRelease, toX, toY, button, Qt::NoButton);
    }

    // The box of the non-white pixels of the view, where the picture lies.
    QRect PictureInView() const {
        const QImage& view = page->ViewImage();
        QRect box;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                if ((view.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
        return box;
    }

    plat::test::AddInRecordingHost host;
    std::unique_ptr<fPage> page;
    int ended = 0;
};

}  // namespace graph::test
