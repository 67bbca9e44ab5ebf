#include "InstallDialogs.h"

#include "cEquation.h"
#include "cGrid.h"
#include "cInequalitySet.h"
#include "cPoint.h"
#include "cPointSet.h"
#include "fGraph.h"
#include "fGrid.h"
#include "fInequalitySet.h"
#include "fPoint.h"
#include "fPointSet.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace graph {

namespace {

struct Installed {
    QPointer<QWidget> parent;
    std::function<void()> redraw;
    QPointer<fGraph> graph;
    QPointer<fPoint> point;
    QPointer<fInequalitySet> inequalitySet;
    QPointer<fGrid> grid;
    QPointer<fPointSet> pointSet;
};

Installed& State() {
    static Installed state;
    return state;
}

// The dialog of that kind, made on first use (and again should its owner have deleted it).
template <class Dialog>
Dialog& DialogOf(QPointer<Dialog>& slot) {
    if (!slot) slot = new Dialog(State().parent.data());
    return *slot;
}

// A dialog already on screen is not opened a second time.
template <class Dialog>
bool Available(Dialog& dialog) {
    return !dialog.isVisible();
}

void EditCurve(cEquation& curve) {
    fGraph& dialog = DialogOf(State().graph);
    if (Available(dialog)) dialog.Display(curve);
}

void EditPoint(cPoint& point) {
    fPoint& dialog = DialogOf(State().point);
    if (Available(dialog)) dialog.Display(point);
}

void EditInequalitySet(cInequalitySet& set) {
    fInequalitySet& dialog = DialogOf(State().inequalitySet);
    if (Available(dialog)) dialog.Display(set);
}

void EditPointSet(cPointSet& set) {
    fPointSet& dialog = DialogOf(State().pointSet);
    if (Available(dialog)) dialog.Display(set);
}

void EditGrid(cGrid& grid) {
    fGrid& dialog = DialogOf(State().grid);
    dialog.Redraw = State().redraw;
    if (Available(dialog)) dialog.Display(grid);
}

template <class Dialog>
void Delete(QPointer<Dialog>& slot) {
    delete slot.data();
    slot = nullptr;
}

}  // namespace

void InstallDialogs(QWidget* parent, std::function<void()> Redraw) {
    Installed& state = State();
    state.parent = parent;
    state.redraw = std::move(Redraw);
    cEquation::EditHandler = EditCurve;
    cPoint::EditHandler = EditPoint;
    cInequalitySet::EditHandler = EditInequalitySet;
    cPointSet::EditHandler = EditPointSet;
    cGrid::Editor = EditGrid;
}

void RemoveDialogs() {
    Installed& state = State();
    if (cEquation::EditHandler == EditCurve) cEquation::EditHandler = nullptr;
    if (cPoint::EditHandler == EditPoint) cPoint::EditHandler = nullptr;
    if (cInequalitySet::EditHandler == EditInequalitySet) cInequalitySet::EditHandler = nullptr;
    if (cPointSet::EditHandler == EditPointSet) cPointSet::EditHandler = nullptr;
    if (auto* editor = cGrid::Editor.target<void (*)(cGrid&)>(); editor && *editor == EditGrid) cGrid::Editor = nullptr;
    Delete(state.graph);
    Delete(state.point);
    Delete(state.inequalitySet);
    Delete(state.grid);
    Delete(state.pointSet);
    state.parent = nullptr;
    state.redraw = nullptr;
}

}  // namespace graph
