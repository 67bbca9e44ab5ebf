// The figure editor's main window, captioned "Figure": the page (shown by a PageView in the
// window's scrolled centre), the File, Grid, Format and Help menus, the tool bar of shapes and
// the two-panel status bar. Every command works on the page's current object, selection or
// grid and then redraws the page; the Grid and Format menus are also the page's popups, and
// UpdateMenus fits the Format menu to the current object (FitFormatMenu). The window is the
// page's PageHost: it opens the dialogs the shapes ask for.
//
// It also holds the add-in's side of an edit: the host's Update and SetScale (answered at once,
// applied after any open dialog has closed), and sending the figure back, which the close box
// does without a question and File > Close after one. A send that fails (the host has gone) is
// reported and keeps the window open; the next close ends the program whatever happens. One per
// process (mStartup makes it on first use).
#pragma once

#include "AddInPendingCalls.h"
#include "FormatMenu.h"
#include "PageHost.h"
#include "fPage.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolBar;

namespace plat {
class ObjectFactory;
}

namespace figure {

class PageView;

// HIMETRIC per pixel the editor takes from the host: rounded to whole units (halves to even);
// a value that would round to 0, is above kMaxLinkScale (a record's lengths would outgrow their
// fields) or is not finite is ignored (false) and Scale stays as it was.
inline constexpr int32_t kMaxLinkScale = 1000;
bool ApplyLinkScale(double HiMPerPixel);

class fMDI : public QMainWindow, public PageHost {
public:
    explicit fMDI(QWidget* parent = nullptr);
    ~fMDI() override;

    static constexpr const char* kCaption = "Figure";

    fPage& Page() { return *page_; }
    PageView& View() { return *view_; }

    // ---- Menus fitted to the page ----
    void UpdateMenus() override;
    // What UpdateMenus applied last.
    const FormatMenuState& MenuState() const { return menuState_; }

    // ---- The page's host ----
    void SetStatusText(std::string_view Text, int32_t Panel) override;
    void ShowFormatMenu(int32_t X, int32_t Y) override;
    void ShowGridMenu(int32_t X, int32_t Y) override;
    bool ShowEditDialog(FigureShape& Shape) override;
    bool ShowShapeLibrary(cPath& NewPath) override;
    void ShowHelp(std::string_view Text1, std::string_view Text2, std::string_view Title,
                  std::string_view Topic) override;
    void PageChanged() override;
    void PageResized(int32_t Width, int32_t Height) override;

    // ---- The host's calls, and sending back ----
    void LinkUpdate(std::string FileString, std::string Sender, std::string ItemName);
    void LinkSetScale(double HiMPerPixel);
    bool HasPendingUpdate() const { return pending_->HasPending(); }
    // The stand-alone editor ("/debug"): shown with an empty figure and nobody to send it to.
    void OpenStandAlone();
    // Sends the figure to the host that opened it: nothing (and no word) when nobody did or the
    // page is empty; a failure is reported.
    SendResult SendToHost();

    // ---- Seams for the program and tests ----
    // Ends the program (File > Close, the close box); by default leaves the event loop.
    std::function<void()> EndProgram;
    void SetSendFactory(plat::ObjectFactory* factory) { page_->SetSendFactory(factory); }
    // A menu command or tool by control name ("mnuGridSize(3)", "mnuDelete", "Line").
    QAction* Command(const QString& name) const;

    // ---- Controls ----
    QMenu* mnuFile = nullptr;
    QAction* mnuUpdate = nullptr;
    QAction* mnuClose = nullptr;
    QMenu* mnuGridTitle = nullptr;
    QMenu* mnuAddItemsTitle = nullptr;
    std::array<QAction*, 9> mnuAddItems{};
    QMenu* mnuGrideSizeTitle = nullptr;
    std::array<QAction*, 5> mnuGridSize{};
    QAction* mnuEditGrid = nullptr;
    QAction* mnuGraph = nullptr;
    QAction* mnuTransforms = nullptr;
    QAction* mnuGridVisible = nullptr;
    QMenu* mnuFormatTitle = nullptr;
    QAction* mnuEditObject = nullptr;
    QAction* mnuReverseArrow = nullptr;
    QAction* mnuRotateArrow = nullptr;
    QMenu* mnuArrowStyleTitle = nullptr;
    std::array<QAction*, 6> mnuArrowStyle{};
    QMenu* mnuAngleStyleTitle = nullptr;
    std::array<QAction*, 4> mnuAngleStyle{};
    QMenu* mnuAngleNumberTitle = nullptr;
    std::array<QAction*, 5> mnuAngleNumber{};
    QAction* mnuRadiusSize = nullptr;
    QMenu* mnuPenStyleTitle = nullptr;
    std::array<QAction*, 3> mnuPenStyle{};
    QAction* mnuPenWidth = nullptr;
    QAction* mnuPenColor = nullptr;
    QMenu* mnuFillStyleTitle = nullptr;
    std::array<QAction*, 7> mnuFillStyle{};
    QAction* mnuFillColor = nullptr;
    QAction* mnuBringToFront = nullptr;
    QAction* mnuSendToBack = nullptr;
    QAction* mnuAligned = nullptr;
    QAction* mnuVisible = nullptr;
    QAction* mnuDetach = nullptr;
    QAction* mnuDelete = nullptr;
    QMenu* mnuTitleHelp = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
    QToolBar* tbrTools = nullptr;
    QStatusBar* StatusBar = nullptr;
    std::array<QLabel*, 2> StatusPanels{};

    // ---- Commands ----
    void tbrTools_ButtonClick(const QString& Key);
    void mnuUpdate_Click();
    void mnuClose_Click();
    void mnuAddItems_Click(int Index);
    void mnuGridSize_Click(int Index);
    void mnuEditGrid_Click();
    void mnuGraph_Click();
    void mnuTransforms_Click();
    void mnuGridVisible_Click();
    void mnuEditObject_Click();
    void mnuDetach_Click();
    void mnuReverseArrow_Click();
    void mnuRotateArrow_Click();
    void mnuArrowStyle_Click(int Index);
    void mnuRadiusSize_Click();
    void mnuPenStyle_Click(int Index);
    void mnuPenWidth_Click();
    void mnuPenColor_Click();
    void mnuFillStyle_Click(int Index);
    void mnuFillColor_Click();
    void mnuAngleStyle_Click(int Index);
    void mnuAngleNumber_Click(int Index);
    void mnuAligned_Click();
    void mnuVisible_Click();
    void mnuBringToFront_Click();
    void mnuSendToBack_Click();
    void mnuDelete_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    QAction* AddCommand(QMenu* menu, const QString& name, const QString& caption, std::function<void()> run);
    QMenu* AddSubmenu(QMenu* menu, const QString& name, const QString& caption);
    void ShowForHost();
    void ApplyLinkUpdate(const plat::AddInPendingCalls::Update& update);
    // Sends before the program ends; false keeps it open (a first send that failed).
    bool SendBeforeEnd();
    void End();
    // The current object, when it is an object of the page (not the grid).
    std::shared_ptr<FigureShape> Current() const;
    std::shared_ptr<cPoint> CurrentPoint() const;

    std::unique_ptr<fPage> page_;
    PageView* view_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    std::unique_ptr<plat::AddInPendingCalls> pending_;
    std::map<QString, QAction*> commands_;
    FormatMenuState menuState_;
    bool ending_ = false;
    bool sendFailed_ = false;
};

}  // namespace figure
