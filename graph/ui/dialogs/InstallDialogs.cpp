/*
 * Keeps the dialogs in one process-wide Installed record and has a single DialogWindow that the
 * model is pointed at with SetWindow. Each Edit call goes through Open, which makes the dialog on
 * first use under the stored parent and shows it only when it is not already visible. A QPointer
 * slot becomes null when its dialog is destroyed, so DialogOf then makes a new one. RemoveDialogs
 * unhooks the window, deletes every dialog and clears the parent and Redraw.
 */
#include "graph/ui/dialogs/InstallDialogs.h"

#include "graph/model/GraphWindow.h"
#include "graph/model/cEquation.h"
#include "graph/model/cGrid.h"
#include "graph/model/cInequalitySet.h"
#include "graph/model/cPoint.h"
#include "graph/model/cPointSet.h"
#include "graph/ui/dialogs/fGraph.h"
#include "graph/ui/dialogs/fGrid.h"
#include "graph/ui/dialogs/fInequalitySet.h"
#include "graph/ui/dialogs/fPoint.h"
#include "graph/ui/dialogs/fPointSet.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace graph {

namespace {

// Every function here shares this record, and its QPointers clear themselves when their widget is
// destroyed elsewhere.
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
    // The parent is read at creation time, so a later InstallDialogs leaves dialogs already made
    // under their old parent.
    if (!slot) slot = new Dialog(State().parent.data());
    return *slot;
}

// Shows the dialog of that kind on an item, unless it is on screen already: a dialog is never
// opened a second time over itself.
template <class Dialog, class Item>
void Open(QPointer<Dialog>& slot, Item& item) {
    Dialog& dialog = DialogOf(slot);
    if (!dialog.isVisible()) dialog.Display(item);
}

class DialogWindow : public GraphWindow {
public:
    void EditCurve(cEquation& curve) override { Open(State().graph, curve); }
    void EditPoint(cPoint& point) override { Open(State().point, point); }
    void EditInequalitySet(cInequalitySet& set) override { Open(State().inequalitySet, set); }
    void EditPointSet(cPointSet& set) override { Open(State().pointSet, set); }
    void EditGrid(cGrid& grid) override {
        // Redraw is set on every call before opening, so the grid dialog always uses the latest
        // installed callback even though it was made earlier.
        DialogOf(State().grid).Redraw = State().redraw;
        Open(State().grid, grid);
    }
};

DialogWindow& Dialogs() {
    static DialogWindow dialogs;
    return dialogs;
}

template <class Dialog>
void Delete(QPointer<Dialog>& slot) {
    // Deleting a null pointer does nothing, so a slot that was never filled is handled the same
    // way.
    delete slot.data();
    slot = nullptr;
}

}  // namespace

void InstallDialogs(QWidget* parent, std::function<void()> Redraw) {
    Installed& state = State();
    state.parent = parent;
    state.redraw = std::move(Redraw);
    SetWindow(&Dialogs());
}

void RemoveDialogs() {
    Installed& state = State();
    // The window is unhooked only while it is still this one, so a window installed afterwards by
    // other code stays in place.
    if (InstalledWindow() == &Dialogs()) SetWindow(nullptr);
    Delete(state.graph);
    Delete(state.point);
    Delete(state.inequalitySet);
    Delete(state.grid);
    Delete(state.pointSet);
    state.parent = nullptr;
    state.redraw = nullptr;
}

}  // namespace graph
