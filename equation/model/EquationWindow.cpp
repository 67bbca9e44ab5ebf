/*
 * Keeps the installed window in a function-local static pointer. Window falls back to a default
 * instance whose methods do nothing, and SetWindow swaps the pointer and returns the old one.
 */
#include "EquationWindow.h"

namespace equation {

namespace {

EquationWindow*& Installed() {
    static EquationWindow* installed = nullptr;
    return installed;
}

}  // namespace

EquationWindow& Window() {
    static EquationWindow none;
    return Installed() ? *Installed() : none;
}

EquationWindow* InstalledWindow() { return Installed(); }

EquationWindow* SetWindow(EquationWindow* NewWindow) {
    EquationWindow* previous = Installed();
    Installed() = NewWindow;
    return previous;
}

}  // namespace equation
