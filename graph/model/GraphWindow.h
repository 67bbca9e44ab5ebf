// The graph model's one way to the editor's dialogs: each item's Edit opens the dialog of its
// kind here. The editor installs its dialogs (SetWindow) when its window is made; model code
// asks Window(), which without them does nothing. Tests install a stand-in for a scope, as
// they install plat::ScriptedDialogs for the message boxes and the font dialog.
#pragma once

#include "platform/ServiceSlot.h"

namespace graph {

class cEquation;
class cGrid;
class cInequalitySet;
class cPoint;
class cPointSet;

class GraphWindow {
public:
    virtual ~GraphWindow() = default;

    virtual void EditCurve(cEquation& /*Curve*/) {}
    virtual void EditPoint(cPoint& /*Point*/) {}
    virtual void EditInequalitySet(cInequalitySet& /*Set*/) {}
    virtual void EditPointSet(cPointSet& /*Set*/) {}
    virtual void EditGrid(cGrid& /*Grid*/) {}
};

// The installed window, else one that does nothing.
inline GraphWindow& Window() { return plat::ServiceSlot<GraphWindow>::Get(); }
// The installed window; null when there is none.
inline GraphWindow* InstalledWindow() { return plat::ServiceSlot<GraphWindow>::Installed(); }
// Installs a window (not owned; null: none) and returns the one installed before.
inline GraphWindow* SetWindow(GraphWindow* NewWindow) { return plat::ServiceSlot<GraphWindow>::Set(NewWindow); }

}  // namespace graph
