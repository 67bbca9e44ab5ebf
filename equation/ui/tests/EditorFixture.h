// A live editor window for tests, offscreen: shown, with an empty equation at a scale of 26
// (so 12 points are 16 pixels), the in-memory clipboard, and a host that records what is sent
// to it. Helpers build the exact bytes of item and line records, read the root line's items
// back out of a saved equation, and send key and mouse events to the window.
#pragma once

#include "equation/ui/tests/RecordBytes.h"
#include "equation/model/tests/LinePlaces.h"

#include "platform/addin/tests/AddInRecordingHost.h"
#include "platform/Clipboard.h"
#include "equation/ui/EditorCanvas.h"
#include "storage/cBinaryFile.h"
#include "equation/model/cLine.h"
#include "equation/ui/fPage.h"
#include "equation/model/mFont.h"
#include "equation/model/mMain.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace equation::test {

// ---- The window ----

class EditorTest : public ::testing::Test {
public:
    void SetUp() override {
        previousClipboard_ = plat::SetClipboard(&clipboard);
        ASSERT_TRUE(ApplyHostScale(26.0));
        Fresh();
    }
    // A new window with a new equation, as at the start of a test.
    void Fresh() {
        page.reset();
        page = std::make_unique<fPage>();
        page->EndProgram = [this] { ++ended; };
        page->SetSendFactory(&host);
        page->Display();
        page->NewPage();
        // Menu shortcuts (Ctrl+A, Ctrl+C, ...) reach the active window only.
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    void TearDown() override {
        page.reset();
        ApplyHostScale(kDefaultScale);
        plat::SetClipboard(previousClipboard_);
    }

    std::string Data() const {
        storage::cBinaryFile file;
        page->Document().Save(file);
        return file.SaveToString();
    }
    RootItems Root() const { return ReadRootItems(Data()); }

    void Type(const QString& text) { QTest::keyClicks(page.get(), text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(page.get(), key, modifiers);
    }
    void Click(const QString& buttonKey) {
        QAction* button = page->Button(buttonKey);
        ASSERT_NE(button, nullptr) << buttonKey.toStdString();
        button->trigger();
    }

    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(x, y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                      : type == QEvent::MouseMove      ? (pressed_ ? Qt::LeftButton : Qt::NoButton)
                                                                       : Qt::MouseButtons(button);
        QMouseEvent event(type, at, page->Canvas()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, modifiers);
        QCoreApplication::sendEvent(page->Canvas(), &event);
        if (type == QEvent::MouseButtonPress && button == Qt::LeftButton) pressed_ = true;
        if (type == QEvent::MouseButtonRelease) pressed_ = false;
    }
    void MouseClick(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, x, y, button);
        Mouse(QEvent::MouseButtonRelease, x, y, button);
    }
    void DoubleClick(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, modifiers);
    }
    // The x of the left edge of item i (1-based) of the root line's first row, and the middle
    // of that row.
    int ItemX(int i) const { return ItemLeft(*page->Root(), i); }
    int RowMiddle() const { return FirstRowMiddle(*page->Root()); }

    plat::InMemoryClipboard clipboard;
    plat::test::AddInRecordingHost host;
    std::unique_ptr<fPage> page;
    int ended = 0;

private:
    plat::ClipboardBackend* previousClipboard_ = nullptr;
    bool pressed_ = false;
};

}  // namespace equation::test
