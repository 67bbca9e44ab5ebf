// A scope that keeps the editor's program-wide state (the drawing context, the scale, the root
// and active lines, the current format, the font and colour tables, the window and the dialog
// service) and puts all of it back when it ends, so that no test leaks its settings into the
// next. For its life the window is a stand-in that a test scripts. Fixtures hold one as their
// first member.
#pragma once

#include "platform/DialogService.h"
#include "equation/model/EquationStructure.h"
#include "equation/model/EquationWindow.h"
#include "platform/tests/ScopedValue.h"
#include "equation/model/cScript.h"
#include "equation/model/cTable.h"
#include "equation/model/mCursor.h"
#include "equation/model/mFont.h"

#include <gtest/gtest.h>

#include <functional>

namespace equation::testing {

// The editor window as a test plays it: each call goes to the function the test set for it, and
// without one is answered as no window would answer it.
class StandInWindow : public EquationWindow {
public:
    std::function<bool(cTable&)> tableDialog;
    std::function<int32_t(int32_t)> scriptPlacementDialog;
    std::function<void(const plat::Rect&)> invalidateArea;
    std::function<void(int32_t, void (*)())> startWindowTimer;

    bool TableDialog(cTable& Table) override {
        return tableDialog ? tableDialog(Table) : EquationWindow::TableDialog(Table);
    }
    int32_t ScriptPlacementDialog(int32_t Side) override {
        return scriptPlacementDialog ? scriptPlacementDialog(Side) : EquationWindow::ScriptPlacementDialog(Side);
    }
    void InvalidateArea(const plat::Rect& Area) override {
        if (invalidateArea) invalidateArea(Area);
    }
    void StartWindowTimer(int32_t PeriodMs, void (*Callback)()) override {
        if (startWindowTimer) startWindowTimer(PeriodMs, Callback);
    }
};

class ScopedModelState {
public:
    ScopedModelState()
        : drawDC_(DrawDC),
          scale_(Scale),
          rootLine_(RootLine),
          activeLine_(ActiveLine),
          editDecorations_(EditDecorations),
          applyCurrentFormat_(ApplyCurrentFormat),
          currentFormat_(CurrentFormat),
          metrics_(SelectedMetrics),
          tables_(CurrentTables()),
          factory_(StructureFactoryHook),
          caret_{CaretX, CaretY, CaretHeight},
          dialogs_(plat::SetDialogs(nullptr)) {
        plat::SetDialogs(dialogs_);
    }
    ~ScopedModelState() {
        // The font cache describes fonts of the context that the test drew on.
        SelectFont(-1, 0, 0, 0, 0, 0, 0);
        DrawDC = drawDC_;
        Scale = scale_;
        RootLine = rootLine_;
        ActiveLine = activeLine_;
        EditDecorations = editDecorations_;
        ApplyCurrentFormat = applyCurrentFormat_;
        CurrentFormat = currentFormat_;
        SelectedMetrics = metrics_;
        RestoreTables(tables_);
        StructureFactoryHook = factory_;
        SetCaret(caret_[0], caret_[1], caret_[2]);
        plat::SetDialogs(dialogs_);
    }
    ScopedModelState(const ScopedModelState&) = delete;
    ScopedModelState& operator=(const ScopedModelState&) = delete;

    StandInWindow window;

private:
    plat::DeviceContext* drawDC_;
    float scale_;
    cLine* rootLine_;
    cLine* activeLine_;
    bool editDecorations_;
    bool applyCurrentFormat_;
    TextFormat currentFormat_;
    plat::TextMetrics metrics_;
    FontTables tables_;
    StructureFactory factory_;
    int32_t caret_[3];
    plat::DialogService* dialogs_;
    plat::test::ScopedService<EquationWindow> installed_{SetWindow, window};
};

// A test whose program-wide settings end with it.
class ModelTest : public ::testing::Test {
private:
    ScopedModelState state_;

protected:
    StandInWindow& window = state_.window;
};

}  // namespace equation::testing
