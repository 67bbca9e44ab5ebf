// A live graph editor window for tests, offscreen: shown, with a new graph at a scale of 26 and
// a host that records what is sent to it; helpers send mouse events to the picture view and
// find where the picture lies in it.
#pragma once

#include "Automation.h"
#include "GraphView.h"
#include "cBinaryFile.h"
#include "fPage.h"
#include "mGlobals.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace graph::test {

// ---- A host that records the send-back ----

class RecordingHost : public plat::ObjectFactory {
public:
    std::vector<std::string> journal;  // "Create Orvanel.cLink", "Call CheckVersion i16:1097", ...
    std::map<std::string, std::string> values;  // the last value put per member
    bool unreachable = false;  // creating the object fails, as with a host that has gone

    std::unique_ptr<plat::Dispatch> CreateObject(const std::string& progId) override {
        journal.push_back("Create " + progId);
        if (unreachable) throw plat::AutomationError(plat::LinkErrc::NotRegistered, "no host");
        return std::make_unique<Object>(*this);
    }

private:
    class Object : public plat::Dispatch {
    public:
        explicit Object(RecordingHost& host) : host_(host) {}
        plat::Variant Get(std::string_view) override { return {}; }
        void Put(std::string_view member, const plat::Variant& value) override {
            const std::string name(member);
            host_.values[name] = value.ToBytes().value_or("");
            host_.journal.push_back("Put " + name + (name == "SenderName" ? " " + value.Describe() : ""));
        }
        plat::Variant Call(std::string_view member, const std::vector<plat::Variant>& args) override {
            std::string line = "Call " + std::string(member);
            for (const auto& a : args) line += " " + a.Describe();
            host_.journal.push_back(line);
            return {};
        }

    private:
        RecordingHost& host_;
    };
};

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

    RecordingHost host;
    std::unique_ptr<fPage> page;
    int ended = 0;
};

}  // namespace graph::test
