// The equation model's (and its document's) one way to the editor's window and dialogs. The window installs itself
// (SetWindow) when it is made; model code asks Window(), which without a window answers as no
// window would: a new table keeps its size, a script keeps its side, nothing repaints and no
// timer starts. Tests install a stand-in for a scope, as they install plat::ScriptedDialogs
// for the message boxes.
#pragma once

#include "platform/GdiTypes.h"
#include "platform/ServiceSlot.h"

#include <cstdint>

namespace equation {

class cTable;

class EquationWindow {
public:
    virtual ~EquationWindow() = default;

    // The table properties dialog on a table: true when the user confirmed (the dialog has then
    // rebuilt the grid through DefineTable).
    virtual bool TableDialog(cTable& /*Table*/) { return true; }
    // The script placement dialog with the current side: the side chosen.
    virtual int32_t ScriptPlacementDialog(int32_t Side) { return Side; }
    // Makes an area of the window show what was drawn into its context.
    virtual void InvalidateArea(const plat::Rect& /*Area*/) {}
    // Makes the whole view show the document's backing image again.
    virtual void InvalidateView() {}
    // Starts a repeating timer of that period that calls the callback.
    virtual void StartWindowTimer(int32_t /*PeriodMs*/, void (*/*Callback*/)()) {}
};

// The installed window, else one that does nothing.
inline EquationWindow& Window() { return plat::ServiceSlot<EquationWindow>::Get(); }
// The installed window; null when there is none.
inline EquationWindow* InstalledWindow() { return plat::ServiceSlot<EquationWindow>::Installed(); }
// Installs a window (not owned; null: none) and returns the one installed before.
inline EquationWindow* SetWindow(EquationWindow* NewWindow) { return plat::ServiceSlot<EquationWindow>::Set(NewWindow); }

}  // namespace equation
