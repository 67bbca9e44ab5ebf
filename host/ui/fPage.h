// The widget that shows the current page and turns the mouse into page commands: selecting,
// dragging (snapped to the grid), resizing by handles, rubber-band selection, double-click to
// edit, the context menu. Its backing image is DrawDC except while a picture is recorded.
//
// It is also the program's HostWindow: the page half is its own, the main-window half
// (pointer, menus, centring) is passed on to the main window it is given.
#pragma once

#include "host/model/HostWindow.h"
#include "platform/qt/SurfaceView.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class cItem;

// What the page window needs of the main window (fMDI implements it; tests use a fake).
class MainWindowSide {
public:
    virtual ~MainWindowSide() = default;
    virtual void SetMainPointer(MousePointer pointer) = 0;
    virtual void UpdateMenu() = 0;
    // Places the page window in the main window's client area.
    virtual void CenterPage() = 0;
    // Pops up the Edit menu (mnuEdit) at a global screen position.
    virtual void PopupEditMenu(const QPoint& globalPos) = 0;
};

class fPage : public plat::SurfaceView, public HostWindow {
public:
    // Makes the backing image and installs itself as the host's window (SetWindow) and its context as DrawDC.
    explicit fPage(QWidget* parent = nullptr);
    ~fPage() override;

    // The main window the main-window half of HostWindow goes to (not owned; null: nothing).
    void SetMainWindow(MainWindowSide* mainWindow) { mainWindow_ = mainWindow; }
    MainWindowSide* MainWindow() const { return mainWindow_; }

    // Shows the window (modeless) and makes its context DrawDC.
    void Display();
    // Snaps the point to the current project's grid (halves round down).
    void Constraint(int32_t& PosX, int32_t& PosY) const;

    // The persistent backing image and its context.
    plat::RasterDC& BackingDC() { return *dc_; }
    const QImage& BackingImage();

    // ---- HostWindow ----
    plat::DeviceContext* PageDC() override;
    // Fills PageRect of DrawDC with WhiteBrush.
    void ClearWindow() override;
    void InvalidatePage() override;
    void InvalidateArea(const plat::Rect& area) override;
    void SetPagePointer(MousePointer pointer) override;
    // Sizes the window (and its backing image) to the page, makes its context DrawDC and lets
    // the main window centre it.
    void UpdatePageSize(int32_t NewWidth, int32_t NewHeight) override;
    // Makes the backing image for a page of this size ahead of time, so that the first
    // UpdatePageSize to it finds it made. The window itself is left as it is.
    void PrepareSurface(int32_t Width, int32_t Height);
    void DisplayPage() override { Display(); }
    void SetMainPointer(MousePointer pointer) override;
    void UpdateMenu() override;
    void CenterPage() override;

    // Mouse state, for the main window and tests.
    bool IsDragging() const { return dragging_; }
    bool IsBanding() const { return banding_; }

protected:
    plat::RasterDC* Surface() override { return dc_.get(); }
    // Remakes the backing image when the window is on a screen of another pixel density, and
    // draws the page into it again.
    void MatchScreen() override;
    bool Pointer(const plat::ViewPointer& pointer) override;

private:
    struct Placement {  // a selected item's position and size at the press
        const cItem* item;
        int32_t left, top, width, height;
    };

    void MouseDown(Qt::MouseButton button, int32_t x, int32_t y, const QPoint& globalPos);
    void MouseMove(int32_t x, int32_t y);
    // The release at (x, y): a drag or band ends there.
    void MouseUp(int32_t x, int32_t y);
    // Moves the selected items and draws only the areas they left and took.
    void DragBy(int32_t dx, int32_t dy);
    void DrawBand(int32_t x, int32_t y);
    void EndBand();
    void MakeCurrentDC();
    bool SelectionChangedSincePress() const;
    // A backing image of the page's size for this screen's pixel density.
    void MakeSurface(int width, int height);

    std::unique_ptr<plat::RasterDC> dc_;
    MainWindowSide* mainWindow_ = nullptr;
    int32_t mouseX_ = 0, mouseY_ = 0;
    int32_t lastX_ = 0, lastY_ = 0;
    int32_t bandX_ = 0, bandY_ = 0;
    bool dragging_ = false;
    bool banding_ = false;
    bool busy_ = false;
    std::vector<Placement> pressPlacements_;
};

}  // namespace host
