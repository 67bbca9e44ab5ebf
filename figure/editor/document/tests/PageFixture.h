// A page driven as its window would drive it, with the program around it recorded: the fixture
// sets the program-wide values a page uses (scale 26, a fresh object counter, the drawing
// context), a scripted dialog service and the recording window, and restores them all when it
// ends.
#pragma once

#include "platform/DialogService.h"
#include "platform/tests/ScriptedDialogs.h"
#include "figure/shapes/FigureShape.h"
#include "figure/shapes/FigureWindow.h"
#include "platform/tests/ScopedValue.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/mMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace figure::testing {

class RecordingHost : public FigureWindow {
public:
    std::vector<std::string> calls;
    std::array<std::string, 2> status;
    // How the edit dialog (a new label's, for one) and the shape library answer.
    std::function<bool(FigureShape&)> onEdit;
    std::function<bool(cPath&)> onLibrary;
    int menuUpdates = 0;
    int pictures = 0;

    void UpdateMenus() override { ++menuUpdates; }
    void SetStatusText(std::string_view Text, int32_t Panel) override {
        if (Panel >= 1 && Panel <= 2) status[static_cast<size_t>(Panel - 1)] = std::string(Text);
    }
    void ShowFormatMenu(int32_t X, int32_t Y) override {
        calls.push_back("FormatMenu " + std::to_string(X) + "," + std::to_string(Y));
    }
    void ShowGridMenu(int32_t X, int32_t Y) override {
        calls.push_back("GridMenu " + std::to_string(X) + "," + std::to_string(Y));
    }
    bool ShowEditDialog(FigureShape& Shape) override {
        calls.push_back("Edit " + std::string(Shape.ClassName()));
        return onEdit ? onEdit(Shape) : false;
    }
    bool ShowShapeLibrary(cPath& NewPath) override {
        calls.push_back("Library");
        return onLibrary ? onLibrary(NewPath) : false;
    }
    void ShowHelp(std::string_view Text1, std::string_view, std::string_view Title, std::string_view Topic) override {
        calls.push_back("Help " + std::string(Title) + " | " + std::string(Text1) + " | " + std::string(Topic));
    }
    void PageChanged() override { ++pictures; }
};

class PageTest : public ::testing::Test {
public:
    PageTest()
        : dialogs_([](const QString& problem) { ADD_FAILURE() << problem.toStdString(); }),
          previousDialogs_(plat::SetDialogs(&dialogs_)),
          scale_(Scale),
          counter_(ObjectCounter),
          drawingDC_(DrawingDC),
          screenDrawing_(ScreenDrawing) {
        Scale = 26;
        ObjectCounter = 0;
        page = std::make_unique<cFigureDocument>();
        page->Display();
        page->NewPage();
    }
    ~PageTest() override {
        page.reset();
        plat::SetDialogs(previousDialogs_);
        Scale = scale_;
        ObjectCounter = counter_;
        DrawingDC = drawingDC_;
        ScreenDrawing = screenDrawing_;
    }

    plat::ScriptedDialogs& Dialogs() { return dialogs_; }

    // A left click (press and release without moving), with Ctrl held when asked.
    void Click(int32_t x, int32_t y, bool ctrl = false) {
        if (ctrl) page->KeyDown(cFigureDocument::kKeyCtrl);
        page->MouseDown(MouseButton::Left, x, y);
        page->MouseUp(MouseButton::Left);
        if (ctrl) page->KeyUp(cFigureDocument::kKeyCtrl);
    }
    // Press, move in steps of at most 5 pixels, release.
    void Drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        page->MouseDown(MouseButton::Left, x1, y1);
        MoveTo(x1, y1, x2, y2);
        page->MouseUp(MouseButton::Left);
    }
    void MoveTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        const int32_t steps = std::max({1, std::abs(x2 - x1) / 5, std::abs(y2 - y1) / 5});
        for (int32_t i = 1; i <= steps; ++i) page->MouseMove(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    }

    template <class Shape = FigureShape>
    std::shared_ptr<Shape> Get(const std::string& name) {
        return std::dynamic_pointer_cast<Shape>(page->GetGeometricObject(name));
    }
    std::shared_ptr<cPoint> PointAt(int32_t x, int32_t y) {
        return AsPoint(page->CreateScreenObject("Point", x, y, false));
    }
    // The names of the page's objects, front first.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& obj : page->ScreenObjects()) out.push_back(obj->ObjName);
        return out;
    }
    std::vector<std::string> SelectedNames() const {
        std::vector<std::string> out;
        for (const auto& obj : page->SelectedItems()) out.push_back(obj->ObjName);
        return out;
    }

    RecordingHost host;
    std::unique_ptr<cFigureDocument> page;

private:
    plat::ScriptedDialogs dialogs_;
    plat::DialogService* previousDialogs_;
    int32_t scale_;
    int32_t counter_;
    plat::DeviceContext* drawingDC_;
    bool screenDrawing_;
    plat::test::ScopedService<FigureWindow> window_{SetWindow, host};
};

}  // namespace figure::testing
