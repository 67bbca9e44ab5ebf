/*
 * Keeps one process-wide record of the dialogs' parent widget and redraw callback. InstallDialogs
 * replaces both and RemoveDialogs clears both; the QPointer becomes null by itself if the parent
 * is destroyed.
 */
#include "InstallDialogs.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace graph {

namespace {

struct Installed {
    QPointer<QWidget> parent;
    std::function<void()> redraw;
};

Installed& State() {
    static Installed state;
    return state;
}

}  // namespace

void InstallDialogs(QWidget* parent, std::function<void()> Redraw) {
    Installed& state = State();
    state.parent = parent;
    state.redraw = std::move(Redraw);
}

void RemoveDialogs() {
    Installed& state = State();
    state.parent = nullptr;
    state.redraw = nullptr;
}

}  // namespace graph
