// The figure editor's main window, captioned "Figure": the page (shown by a PageView in the
// window's scrolled centre), the File, Grid, Format and Help menus, the tool bar of shapes and
// the two-panel status bar. Every command works on the page's current object, selection or
// grid and then redraws the page; the Grid and Format menus are also the page's popups, and
// UpdateMenus fits the Format menu to the current object (FitFormatMenu). The window is the
// figure model's FigureWindow while it lives: it opens the dialogs the shapes and the page ask for.
//
// The add-in's side of an edit (the host's calls, sending back, Close and the close box, unsent
// changes) is every add-in's plat::AddInEditor; this window fills in its document, the page. One
// per process (mStartup makes it on first use).
#pragma once

#include "platform/addin/AddInEditor.h"
#include "figure/editor/FormatMenu.h"
#include "figure/shapes/FigureWindow.h"
#include "figure/editor/document/cFigureDocument.h"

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

using SendResult = plat::SendResult;

class fMDI : public QMainWindow, public FigureWindow, public plat::AddInDocument {
public:
    explicit fMDI(QWidget* parent = nullptr);
    ~fMDI() override;

    static constexpr const char* kCaption = "Figure";

    cFigureDocument& Page() { return *page_; }
    PageView& View() { return *view_; }

    // ---- Menus fitted to the page ----
    void UpdateMenus() override;
    // What UpdateMenus applied last.
    const FormatMenuState& MenuState() const { return menuState_; }

    // ---- The model's window (FigureWindow) ----
    void SetStatusText(std::string_view Text, int32_t Panel) override;
    void ShowFormatMenu(int32_t X, int32_t Y) override;
    void ShowGridMenu(int32_t X, int32_t Y) override;
    bool ShowEditDialog(FigureShape& Shape) override;
    bool ShowShapeLibrary(cPath& NewPath) override;
    void ShowHelp(std::string_view Text1, std::string_view Text2, std::string_view Title,
                  std::string_view Topic) override;
    void PageChanged() override;
    void PageResized(int32_t Width, int32_t Height) override;

    // ---- The host's calls, and sending back (plat::AddInEditor) ----
    void LinkUpdate(std::string FileString, std::string Sender, std::string ItemName, std::string HandOut = {}) {
        editor_->LinkUpdate(std::move(FileString), std::move(Sender), std::move(ItemName), std::move(HandOut));
    }
    // The host's scale, rounded to whole HIMETRIC per pixel (plat::WholeHostScale).
    void LinkSetScale(double HiMPerPixel) { editor_->LinkSetScale(HiMPerPixel); }
    bool HasPendingUpdate() const { return editor_->HasPendingUpdate(); }
    plat::AddInEditor& Editor() { return *editor_; }
    // The host that opened the figure and the item it came from ("" for a new item).
    const std::string& LinkSenderName() const { return editor_->SenderName(); }
    const std::string& LinkItemName() const { return editor_->ItemName(); }
    // The stand-alone editor ("/debug"): shown with an empty figure and nobody to send it to.
    void OpenStandAlone() { editor_->OpenStandAlone(); }
    // Sends the figure to the host that opened it: nothing (and no word) when nobody did or the
    // page is empty; a failure is reported.
    SendResult SendToHost() { return editor_->Send(); }
    // A new, empty figure (no unsent changes).
    void NewPage();

    // ---- Seams for the program and tests ----
    // Ends the program (File > Close, the close box); by default leaves the event loop.
    std::function<void()> EndProgram;
    void SetSendFactory(plat::ObjectFactory* factory) { editor_->SetSendFactory(factory); }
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

    // ---- The document, as the add-in's editor sees it ----
    plat::AddInNames DocumentNames() const override;
    bool DocumentIsEmpty() const override { return page_->IsEmpty(); }
    std::string DocumentData() override;
    std::string DocumentPicture() override;
    void NewDocument() override { NewPage(); }
    plat::AddInLoadResult LoadDocument(const std::string& Data) override;
    void ShowEditor() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    QAction* AddCommand(QMenu* menu, const QString& name, const QString& caption, std::function<void()> run);
    QMenu* AddSubmenu(QMenu* menu, const QString& name, const QString& caption);
    // The current object, when it is an object of the page (not the grid).
    std::shared_ptr<FigureShape> Current() const;
    std::shared_ptr<cPoint> CurrentPoint() const;

    std::unique_ptr<cFigureDocument> page_;
    PageView* view_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    std::unique_ptr<plat::AddInEditor> editor_;
    std::map<QString, QAction*> commands_;
    FormatMenuState menuState_;
};

}  // namespace figure
