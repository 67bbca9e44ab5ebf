/*
 * Keeps the installed window in one function-local pointer. Window() hands back a static
 * do-nothing window while none is installed, and SetWindow returns the window it replaces.
 */
#include "FigureWindow.h"

namespace figure {

namespace {

FigureWindow*& Installed() {
    static FigureWindow* installed = nullptr;
    return installed;
}

}  // namespace

FigureWindow& Window() {
    static FigureWindow none;
    return Installed() ? *Installed() : none;
}

FigureWindow* InstalledWindow() { return Installed(); }

FigureWindow* SetWindow(FigureWindow* NewWindow) {
    FigureWindow* previous = Installed();
    Installed() = NewWindow;
    return previous;
}

}  // namespace figure
