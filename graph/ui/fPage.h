// The graph editor's one window, captioned "Graph": one tab per set of the graph, the current
// set's items, buttons to add an item and to edit the set and the grid, the picture of the
// whole graph (panned with the mouse), a File and a Help menu and the popups of the list and
// the tabs. The graph, its picture and its data string are the document's (cGraphDocument):
// the window routes its commands there and, after every redraw, shows the document's cached
// image of the picture, so panning never plays the picture again; the very same picture goes
// back to the host with the graph's data string (UpdateSender). What each kind of set shows
// (its tab's picture, the Add button, More Options, the popup's entries) is the set's kind
// (SetKinds). One per process (mStartup makes it on first use).
//
// The add-in's side of an edit (the host's calls, sending back, Close and the close box, unsent
// changes) is every add-in's plat::AddInEditor; this window fills in its document.
#pragma once

#include "platform/addin/AddInEditor.h"
#include "storage/cMetaFile.h"
#include "graph/model/cGraphDocument.h"

#include <QImage>
#include <QMainWindow>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabBar;

namespace plat {
class ObjectFactory;
}  // namespace plat

namespace graph {

class GraphView;

using SendResult = plat::SendResult;

class fPage : public QMainWindow, public plat::AddInDocument {
public:
    explicit fPage(QWidget* parent = nullptr);
    ~fPage() override;

    // ---- Public procedures ----
    // Records the graph anew and refreshes the view, the tabs and the item list.
    void Redraw() { document_->Redraw(); }
    // Sends the graph and the picture of the last Redraw to the host that opened it (an empty
    // graph is sent like any other).
    SendResult UpdateSender() { return editor_->Send(); }

    // The graph being edited; a new graph with its default sets (the stand-alone start).
    cProject& Project() { return document_->Project(); }
    void NewGraph();
    cGraphDocument& Document() { return *document_; }

    // ---- The host's Update and SetScale (plat::AddInEditor) ----
    void LinkUpdate(std::string FileString, std::string Sender, std::string ItemName, std::string HandOut = {}) {
        editor_->LinkUpdate(std::move(FileString), std::move(Sender), std::move(ItemName), std::move(HandOut));
    }
    // The host's scale, rounded to whole HIMETRIC per pixel (ApplyHostScale: plat::WholeHostScale).
    void LinkSetScale(double HiMPerPixel) { editor_->LinkSetScale(HiMPerPixel); }
    bool HasPendingUpdate() const { return editor_->HasPendingUpdate(); }
    plat::AddInEditor& Editor() { return *editor_; }

    // ---- State ----
    // The host's name, from its last Update, and the item being edited (empty for a new item).
    const std::string& SenderName() const { return editor_->SenderName(); }
    const std::string& ObjName() const { return editor_->ItemName(); }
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
    // The tab popup's Add ... Set, one entry per kind of set.
    void mnuAddSet_Click(const SetKind& Kind);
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
    // The view as shown, in device pixels (its device pixel ratio says how many per pixel).
    const QImage& ViewImage() const { return viewImage_; }
    // The view moved to a screen of another pixel density: its images are made again for it.
    void picView_ScreenChanged();

    // ---- Seams and views for the program and tests ----
    // Where send-backs create the host's object (not owned); null: the running host over the
    // link, never starting one.
    void SetSendFactory(plat::ObjectFactory* factory) { editor_->SetSendFactory(factory); }
    // Ends the program (File > Close, the close box); by default leaves the event loop.
    std::function<void()> EndProgram;
    const storage::cMetaFile& WindowMetaFile() const { return document_->Picture(); }
    // How many times the recorded picture was played into the cached image: once per Redraw,
    // and again only when panning leaves the part of a very large picture that is cached.
    int PicturePlays() const { return document_->PicturePlays(); }
    // The part of the picture the cached image holds, in the picture's pixels.
    QRect CachedPart() const { return document_->CachedPart(); }

    // Pictures with more pixels than this are cached only around the part in view.
    static constexpr int64_t kMaxCachedPixels = cGraphDocument::kMaxCachedPixels;

    // ---- The document, as the add-in's editor sees it ----
    plat::AddInNames DocumentNames() const override;
    // A graph is never empty: a new one is sent like any other.
    bool DocumentIsEmpty() const override { return false; }
    std::string DocumentData() override { return document_->Data(); }
    // The picture of the last Redraw, the one on screen.
    std::string DocumentPicture() override { return document_->PictureData(); }
    void NewDocument() override;
    plat::AddInLoadResult LoadDocument(const std::string& Data) override;
    void ShowEditor() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void LayOut();
    // After the document's every redraw: the picture, the tabs and the list shown anew.
    void ShowRedrawn();
    void PaintView();
    void RebuildTabs();
    // Fills the item list from the current set, unless it already shows just those entries.
    void RebuildItemList();
    void EditListItem(QListWidgetItem* entry);
    // Where the picture's top-left corner lies in the view.
    QPoint PicturePosition() const;
    // The part of the picture the view shows, in the picture's pixels.
    QRect PictureInView() const;
    // Has the document play its picture for the view (see cGraphDocument::CachePicture).
    void CachePicture();
    // Device pixels per pixel for the view's screen.
    double ViewRatio() const;
    // A view image of that many pixels, at the screen's density (null when empty).
    void MakeViewImage(QSize size);

    std::unique_ptr<cGraphDocument> document_;
    QImage viewImage_;
    QSize viewSize_;  // the view's size in pixels
    int tabsHeight_ = 0;
    int addWidth_ = 0;
    bool isPainting_ = false;
    // What the item list shows: its set's kind and each entry's key and text.
    const SetKind* listedKind_ = nullptr;
    std::vector<std::pair<std::string, std::string>> listedItems_;
    std::unique_ptr<plat::AddInEditor> editor_;
};

}  // namespace graph
