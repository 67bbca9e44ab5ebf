// The figure model's one way to the editor's windows and dialogs: the main window's menus and
// status bar, the popup menus, the shapes' dialogs and the shape library, the help box, and the
// window that shows the page's picture. The editor window installs itself (SetWindow) when it
// is made; the shapes and the page ask Window(), which without it does nothing (and a dialog
// answers Cancel), so both work headless. Tests install a stand-in for a scope, as they
// install plat::ScriptedDialogs for the message boxes.
#pragma once

#include "platform/ServiceSlot.h"

#include <cstdint>
#include <string_view>

namespace figure {

class FigureShape;
class cPath;

class FigureWindow {
public:
    virtual ~FigureWindow() = default;

    // Fits the Format menu to the page's current object and selection.
    virtual void UpdateMenus() {}
    // Panel is 1-based.
    virtual void SetStatusText(std::string_view /*Text*/, int32_t /*Panel*/) {}
    // Pops up the Format menu (an object is current) or the Grid menu at a page position.
    virtual void ShowFormatMenu(int32_t /*X*/, int32_t /*Y*/) {}
    virtual void ShowGridMenu(int32_t /*X*/, int32_t /*Y*/) {}
    // Opens the dialog that edits a shape (a label, a library shape, the grid), as the shape's
    // Edit asks; true when it was closed with OK.
    virtual bool ShowEditDialog(FigureShape& /*Shape*/) { return false; }
    // The shape library on a library shape being made, which the chosen entry fills; true when
    // an entry was read into it.
    virtual bool ShowShapeLibrary(cPath& /*NewPath*/) { return false; }
    // The help dialog with its two texts, title and help topic (a tool that needs a selection
    // it did not get).
    virtual void ShowHelp(std::string_view /*Text1*/, std::string_view /*Text2*/, std::string_view /*Title*/,
                          std::string_view /*Topic*/) {}
    // The page's picture changed: the window repaints from the backing image.
    virtual void PageChanged() {}
    // The page took a new size in pixels.
    virtual void PageResized(int32_t /*Width*/, int32_t /*Height*/) {}
};

// The installed window, else one that does nothing.
inline FigureWindow& Window() { return plat::ServiceSlot<FigureWindow>::Get(); }
// The installed window; null when there is none.
inline FigureWindow* InstalledWindow() { return plat::ServiceSlot<FigureWindow>::Installed(); }
// Installs a window (not owned; null: none) and returns the one installed before.
inline FigureWindow* SetWindow(FigureWindow* NewWindow) { return plat::ServiceSlot<FigureWindow>::Set(NewWindow); }

}  // namespace figure
