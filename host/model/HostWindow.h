// The model's only way to the host's windows: the page window (its drawing context, clearing,
// repainting, mouse pointer, size) and the main window (pointer, menus, centring the page).
// The forms implement it; tests install a recording fake, so the model runs headless.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/ServiceSlot.h"

#include <cstdint>

namespace host {

enum class MousePointer {
    Default,
    Hourglass,
    SizeAll,   // four-way arrow: moving an item
    SizeNWSE,  // corner handle
    SizeWE,    // right-edge handle
    SizeNS,    // bottom-edge handle
};

class HostWindow {
public:
    virtual ~HostWindow() = default;

    // ---- Page window ----
    // The page window's own context: DrawDC whenever no picture is being recorded. May be null
    // (no window yet).
    virtual plat::DeviceContext* PageDC() = 0;
    // Fills PageRect of DrawDC with WhiteBrush.
    virtual void ClearWindow() = 0;
    // Marks the whole page window for repainting.
    virtual void InvalidatePage() = 0;
    // Marks one area of it (page pixels); by default the whole window.
    virtual void InvalidateArea(const plat::Rect& area) {
        (void)area;
        InvalidatePage();
    }
    virtual void SetPagePointer(MousePointer pointer) = 0;
    // Sizes the page window to the page, makes its context DrawDC and centres it.
    virtual void UpdatePageSize(int32_t newWidth, int32_t newHeight) = 0;
    // Shows the page window (modeless) and makes its context DrawDC. Not pure, so fakes that
    // do not care need not implement it.
    virtual void DisplayPage() {}

    // ---- Main window ----
    virtual void SetMainPointer(MousePointer pointer) = 0;
    // Refreshes the enabled and checked states of menus and toolbar buttons.
    virtual void UpdateMenu() = 0;
    virtual void CenterPage() = 0;
};

// Does nothing; the window in use until the forms install theirs.
class NullHostWindow : public HostWindow {
public:
    plat::DeviceContext* PageDC() override { return nullptr; }
    void ClearWindow() override {}
    void InvalidatePage() override {}
    void SetPagePointer(MousePointer) override {}
    void UpdatePageSize(int32_t, int32_t) override {}
    void SetMainPointer(MousePointer) override {}
    void UpdateMenu() override {}
    void CenterPage() override {}
};

// The installed page window, else one that does nothing; the page window installs itself when it
// is made, tests install a stand-in.
inline HostWindow& Window() { return plat::ServiceSlot<HostWindow, NullHostWindow>::Get(); }
inline HostWindow* InstalledWindow() { return plat::ServiceSlot<HostWindow, NullHostWindow>::Installed(); }
inline HostWindow* SetWindow(HostWindow* NewWindow) {
    return plat::ServiceSlot<HostWindow, NullHostWindow>::Set(NewWindow);
}

}  // namespace host
