// A scope that keeps the editor's program-wide state (the drawing context, the scale, the root
// and active lines, the current format, the font and colour tables, the hooks the window
// installs and the dialog service) and puts all of it back when it ends, so that no test leaks
// its settings into the next. Fixtures hold one as their first member.
#pragma once

#include "DialogService.h"
#include "EquationStructure.h"
#include "cScript.h"
#include "cTable.h"
#include "mCursor.h"
#include "mFont.h"

#include <gtest/gtest.h>

namespace equation::testing {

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
          tableDialog_(TableDialog),
          scriptDialog_(ScriptPlacementDialog),
          invalidate_(InvalidateArea),
          startTimer_(StartWindowTimer),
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
        TableDialog = tableDialog_;
        ScriptPlacementDialog = scriptDialog_;
        InvalidateArea = invalidate_;
        StartWindowTimer = startTimer_;
        SetCaret(caret_[0], caret_[1], caret_[2]);
        plat::SetDialogs(dialogs_);
    }
    ScopedModelState(const ScopedModelState&) = delete;
    ScopedModelState& operator=(const ScopedModelState&) = delete;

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
    std::function<bool(cTable&)> tableDialog_;
    std::function<int32_t(int32_t)> scriptDialog_;
    std::function<void(const plat::Rect&)> invalidate_;
    std::function<void(int32_t, void (*)())> startTimer_;
    int32_t caret_[3];
    plat::DialogService* dialogs_;
};

// A test whose program-wide settings end with it.
class ModelTest : public ::testing::Test {
private:
    ScopedModelState state_;
};

}  // namespace equation::testing
