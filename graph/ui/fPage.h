// The graph editor's one window, captioned "Graph": one tab per set of the graph, the current
// set's items, buttons to add an item and to edit the set and the grid, the picture of the
// whole graph (panned with the mouse), a File and a Help menu and the popups of the list and
// the tabs. Every Redraw records the whole graph into a metafile; the window shows it from a
// cached image of that picture, so panning never plays the picture again, and sends the very
// same picture back to the host with the graph's data string (UpdateSender). One per process
// (mStartup makes it on first use); it owns the graph being edited.
//
// Calls from the host (LinkUpdate, LinkSetScale) that arrive while a modal dialog or message
// is open, or while the window is sending, are answered at once and applied once that has
// ended (plat::AddInPendingCalls, as in every add-in).
#pragma once

#include "AddInPendingCalls.h"
#include "cMetaFile.h"
#include "cProject.h"

#include <QImage>
#include <QMainWindow>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabBar;

namespace storage {
class cBinaryFile;
}  // namespace storage

namespace plat {
class ObjectFactory;
class RasterDC;
}  // namespace plat

namespace graph {

class GraphView;

// How a send to the host ended.
enum class SendResult {
    NothingToSend,  // nobody to send to ("/debug")
    Sent,
    Failed,         // the graph could not be saved, or the host not reached; the user was told
};

class fPage : public QMainWindow {
public:
    explicit fPage(QWidget* parent = nullptr);
    ~fPage() override;

    // ---- Public procedures ----
    // Records the graph anew and refreshes the view, the tabs and the item list.
    void Redraw();
    // Sends the graph and the picture of the last Redraw to the host that opened it.
    SendResult UpdateSender();

    // The graph being edited; a new graph with its default sets (the stand-alone start).
    cProject& Project() { return *project_; }
    void NewGraph();

    // ---- The host's Update and SetScale ----
    // Shows the window and reads the data string (empty: a new graph, with File > Update
    // disabled); the sender and item name are kept for sending back. The window shows before
    // this returns, the data is read just after. Data the model refuses is reported and leaves
    // a new graph that is sent back as a new item, never over the item it came from.
    void LinkUpdate(std::string FileString, std::string Sender, std::string ItemName);
    // The host's scale, rounded to whole HIMETRIC per pixel (ignored when it would be 0).
    void LinkSetScale(double HiMPerPixel);
    bool HasPendingUpdate() const { return pending_->HasPending(); }

    // ---- State ----
    std::string SenderName;  // the host's name, from its last Update
    std::string ObjName;     // the item being edited; empty for a new item
    int32_t PanX = 0;
    int32_t PanY = 0;
    int32_t LastX = 0;
    int32_t LastY = 0;

    static constexpr const char* kCaption = "Graph";

    // ---- Controls and menus ----
    QTabBar* TabStrip = nullptr;
    QPushButton* cmdEditGrid = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QListWidget* ListView = nullptr;
    GraphView* picView = nullptr;
    QStatusBar* StatusBar = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuUpdate = nullptr;
    QAction* mnuClose = nullptr;
    QMenu* mnuTitleHelp = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
    QMenu* mnuTreePopup = nullptr;
    QAction* mnuEditTree = nullptr;
    QAction* mnuDeleteTree = nullptr;
    QMenu* mnuTabPopup = nullptr;
    QAction* mnuAddEquationSet = nullptr;
    QAction* mnuAddInequalitySet = nullptr;
    QAction* mnuAddPointSet = nullptr;
    QAction* mnuDeleteTab = nullptr;

    // ---- Commands ----
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdEditGrid_Click();
    void TabStrip_Click();
    void ListView_DblClick();
    void mnuEditTree_Click();
    void mnuDeleteTree_Click();
    void mnuAddEquationSet_Click();
    void mnuAddInequalitySet_Click();
    void mnuAddPointSet_Click();
    void mnuDeleteTab_Click();
    void mnuUpdate_Click();
    void mnuClose_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();

    // ---- The picture view (GraphView calls them) ----
    void picView_MouseDown(Qt::MouseButton button, int32_t X, int32_t Y);
    void picView_MouseMove(Qt::MouseButtons buttons, int32_t X, int32_t Y);
    void picView_MouseUp(Qt::MouseButton button);
    void picView_DblClick();
    const QImage& ViewImage() const { return viewImage_; }

    // ---- Seams and views for the program and tests ----
    // Where send-backs create the host's object (not owned); null: the running host over the
    // link, never starting one.
    void SetSendFactory(plat::ObjectFactory* factory) { sendFactory_ = factory; }
    // Ends the program (File > Close, the close box); by default leaves the event loop.
    std::function<void()> EndProgram;
    // Writes the graph for sending; empty: the graph's own Save. Tests make it fail.
    std::function<void(storage::cBinaryFile&)> SaveGraph;
    const storage::cMetaFile& WindowMetaFile() const { return windowMetaFile_; }
    // How many times the recorded picture was played into the cached image: once per Redraw,
    // and again only when panning leaves the part of a very large picture that is cached.
    int PicturePlays() const { return picturePlays_; }
    // The part of the picture the cached image holds, in the picture's pixels.
    QRect CachedPart() const { return cachedPart_; }

    // Pictures with more pixels than this are cached only around the part in view.
    static constexpr int64_t kMaxCachedPixels = 4096LL * 4096;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void LayOut();
    void PaintView();
    void RebuildTabs();
    void RebuildItemList();
    void EditListItem(QListWidgetItem* entry);
    // Where the picture's top-left corner lies in the view.
    QPoint PicturePosition() const;
    // Plays the picture into the cached image: all of it, or (when very large) the part in
    // view with a margin of one view on every side.
    void CachePicture();
    bool CacheCoversView() const;
    void ShowForHost();
    void ApplyLinkUpdate(const plat::AddInPendingCalls::Update& update);
    void End();

    std::unique_ptr<cProject> project_;
    storage::cMetaFile windowMetaFile_;
    // What the model draws into between redraws: never a finished recording.
    std::unique_ptr<plat::RasterDC> idleDC_;
    QImage pictureCache_;
    QRect cachedPart_;
    QImage viewImage_;
    int picturePlays_ = 0;
    int tabsHeight_ = 0;
    int addWidth_ = 0;
    bool isPainting_ = false;
    plat::ObjectFactory* sendFactory_ = nullptr;
    // The host's calls, waiting while a dialog is open or a send or an update is in progress.
    std::unique_ptr<plat::AddInPendingCalls> pending_;
    bool ending_ = false;
};

}  // namespace graph
