/*
 * Keeps the installed window pointer in a function-local static; Window falls back to a do-nothing
 * instance and SetWindow returns the pointer it replaces.
 */
#include "GraphWindow.h"

namespace graph {

namespace {

GraphWindow*& Installed() {
    static GraphWindow* installed = nullptr;
    return installed;
}

}  // namespace

GraphWindow& Window() {
    static GraphWindow none;
    return Installed() ? *Installed() : none;
}

GraphWindow* InstalledWindow() { return Installed(); }

GraphWindow* SetWindow(GraphWindow* NewWindow) {
    GraphWindow* previous = Installed();
    Installed() = NewWindow;
    return previous;
}

}  // namespace graph
