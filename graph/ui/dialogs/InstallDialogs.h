// The graph editor's dialogs behind the model's Edit: installing them makes them the model's
// GraphWindow, so the Edit of the curve (cEquation), the point (cPoint), the inequality set, the
// point set and the grid opens its dialog. Each dialog is made on its first use and kept for later uses; the grid dialog
// is only ever hidden, so it keeps its selected tab for the whole run.
#pragma once

#include <functional>

class QWidget;

namespace graph {

// The dialogs become children of parent (their owner window; may be null). Redraw is what the
// grid dialog's Apply calls so the applied grid shows at once (the editor window's Redraw);
// without it, Apply only stores. Installing again replaces parent and Redraw for dialogs made
// from then on and keeps the dialogs already made.
void InstallDialogs(QWidget* parent, std::function<void()> Redraw = {});

// Uninstalls the window that InstallDialogs installed (when it still is) and deletes the dialogs
// made so far.
void RemoveDialogs();

}  // namespace graph
