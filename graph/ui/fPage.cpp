/*
 * The graph editor's window lays out a tab strip, an item list, three buttons and a picture view,
 * and passes every command to its cGraphDocument. After each document redraw, the Redrawn hook
 * caches the picture at the view's pixel density and copies the cached image into viewImage_ at
 * the pan offset, then rebuilds the tabs and the list. Panning changes only PanX and PanY and
 * repaints from that cache. The plat::AddInEditor drives the host link and calls back the
 * AddInDocument overrides at the end. Controls and menus are built before Redrawn is hooked,
 * because ShowRedrawn uses them.
 */
#include "graph/ui/fPage.h"

#include "graph/ui/GraphIcons.h"
#include "graph/ui/GraphView.h"
#include "graph/ui/dialogs/InstallDialogs.h"

#include "platform/automation/Automation.h"
#include "platform/addin/HostSend.h"
#include "platform/DialogService.h"
#include "platform/FontEngine.h"
#include "platform/PainterDC.h"
#include "platform/Runtime.h"
#include "platform/qt/Shell.h"
#include "storage/fAbout.h"
#include "graph/model/mGlobals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>

#include <algorithm>

namespace graph {

namespace {

// The link's handshake and the name this add-in sends back as SenderName.
constexpr const char* kInternalName = "Curvane1";
constexpr const char* kHelpTopic = "graph/introduction.htm";
constexpr const char* kAboutTitle = "Curvane Graph Editor";

// Design positions, in pixels from the top-left of the window's client area. The controls lie
// on the tab strip's page, which starts below its row of tabs.
constexpr int kTabStripTop = 8;
// The margin is kept on the right and bottom of the view and below the list; the left margin comes
// from kListLeft.
constexpr int kMargin = 8;
constexpr int kListLeft = 8;
// The least left edge of the picture view; it moves right when the list has to grow.
constexpr int kViewLeft = 184;
// This is the side of the square Edit Grid and More Options buttons, and also the height of the
// Add button.
constexpr int kButtonSide = 33;
// The least width of the Add button, before its captions are measured.
constexpr int kAddWidth = 89;
constexpr int kListWidth = 169;

// Model strings go to Qt through plat::AnsiToUnicode, and keys come back through
// plat::UnicodeToAnsi, so a name survives the round trip to the document.
QString Latin1(const std::string& text) { return plat::AnsiToUnicode(text); }

// A kind's words and keys are plain ASCII.
QString KindText(std::string_view text) {
    // The length is passed explicitly because a string_view need not end in a null.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QIcon KindIcon(const SetKind& kind) { return GraphIcon(KindText(kind.IconKey)); }

// Half of (a - b) as the view centres a picture: the difference, then halved toward zero;
// in 64 bits, held within what a pixel position can be.
int32_t HalfDifference(int64_t a, int64_t b) {
    // The division truncates toward zero: with a view 400 wide and a picture 601 wide, (400 - 601)
    // / 2 gives -100, not -101. The clamp keeps the result within ±2^30, so adding a pan cannot
    // overflow.
    return static_cast<int32_t>(std::clamp<int64_t>((a - b) / 2, -(1LL << 30), 1LL << 30));
}

}  // namespace

// ---- Load ----------------------------------------------------------------------------------

fPage::fPage(QWidget* parent) : QMainWindow(parent), document_(std::make_unique<cGraphDocument>()) {
    setObjectName(QStringLiteral("fPage"));
    setWindowTitle(QString::fromLatin1(kCaption));
    BuildControls();
    BuildMenus();
    // ShowRedrawn needs the controls, so it is hooked only after BuildControls and BuildMenus have
    // run.
    document_->Redrawn = [this] { ShowRedrawn(); };

    // The model's Edit hooks open the dialogs; the grid dialog's Apply shows the grid at once.
    InstallDialogs(this, [this] { Redraw(); });

    editor_ = std::make_unique<plat::AddInEditor>(*this, *this, [](double scale) {
        ApplyHostScale(scale);
    });
    editor_->SetUpdateCommand(mnuUpdate);
    // The editor's own ending is kept in the public EndProgram. The editor then calls whatever
    // EndProgram holds at that moment, so a program or test can replace fPage::EndProgram later
    // and still be called.
    EndProgram = editor_->EndProgram;
    editor_->EndProgram = [this] {
        if (EndProgram) EndProgram();
    };
    // Only the initial size is set here; LayOut runs when the resize event is delivered.
    resize(665 + 14, 470);
}

fPage::~fPage() {
    // Redrawn is cleared so that the document, destroyed after this body, cannot call ShowRedrawn
    // on a window being torn down.
    RemoveDialogs();
    document_->Redrawn = nullptr;
}

void fPage::BuildControls() {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("TabStripPage"));
    setCentralWidget(body);

    TabStrip = new QTabBar(body);
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    TabStrip->setExpanding(false);
    TabStrip->setDrawBase(true);
    TabStrip->setIconSize(QSize(kIconSide, kIconSide));
    TabStrip->installEventFilter(this);
    connect(TabStrip, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on a tab other than the current one makes it current; currentChanged then
        // selects the set.
        if (index >= 0 && index != TabStrip->currentIndex()) TabStrip->setCurrentIndex(index);
    });
    connect(TabStrip, &QTabBar::currentChanged, this, [this](int) { TabStrip_Click(); });
    // The row of tabs is as high as a tab with an icon and a caption.
    {
        // Signals are blocked so the sample tab cannot fire currentChanged. That would run
        // TabStrip_Click with a tab that holds no set name.
        const QSignalBlocker quiet(TabStrip);
        TabStrip->addTab(GraphIcon(QStringLiteral("FX")), QStringLiteral("Equations"));
        tabsHeight_ = TabStrip->sizeHint().height();
        TabStrip->removeTab(0);
    }

    cmdEditGrid = new QPushButton(body);
    cmdEditGrid->setObjectName(QStringLiteral("cmdEditGrid"));
    cmdEditGrid->setIcon(GraphIcon(QStringLiteral("EditGrid")));
    cmdEditGrid->setToolTip(QStringLiteral("Edit Grid Properties"));
    connect(cmdEditGrid, &QPushButton::clicked, this, [this] { cmdEditGrid_Click(); });

    cmdAdd = new QPushButton(QStringLiteral("Add Equation..."), body);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setIcon(GraphIcon(QStringLiteral("FX")));
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    // The Add button takes the width of its widest caption, "Add Equation..." or "Add <kind>" for
    // each kind, so it never resizes when the current set changes. The default caption is restored
    // afterwards.
    addWidth_ = std::max(kAddWidth, cmdAdd->sizeHint().width());
    for (const SetKind* kind : SetKinds::All()) {
        cmdAdd->setText(QStringLiteral("Add ") + KindText(kind->Name));
        addWidth_ = std::max(addWidth_, cmdAdd->sizeHint().width());
    }
    cmdAdd->setText(QStringLiteral("Add Equation..."));

    cmdEdit = new QPushButton(body);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdEdit->setIcon(GraphIcon(QStringLiteral("MoreOptions")));
    cmdEdit->setToolTip(QStringLiteral("More Options"));
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });

    ListView = new QListWidget(body);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setIconSize(QSize(kIconSide, kIconSide));
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse presses reach the list's viewport, not the list itself, so the right-click filter is
    // installed there.
    ListView->viewport()->installEventFilter(this);
    connect(ListView, &QListWidget::itemDoubleClicked, this, [this] { ListView_DblClick(); });

    picView = new GraphView(*this, body);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);
}

void fPage::BuildMenus() {
    // The helper makes a menu entry with a caption and an object name, and connects it to a member
    // function of this window.
    auto add = [this](QMenu* menu, const char* name, const char* caption, void (fPage::*slot)()) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return action;
    };
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuUpdate = add(mnuFile, "mnuUpdate", "Update", &fPage::mnuUpdate_Click);
    mnuClose = add(mnuFile, "mnuClose", "Close", &fPage::mnuClose_Click);

    mnuTitleHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuTitleHelp->setObjectName(QStringLiteral("mnuTitleHelp"));
    mnuHelp = add(mnuTitleHelp, "mnuHelp", "Graph Help... ", &fPage::mnuHelp_Click);
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuAbout = add(mnuTitleHelp, "mnuAbout", "About Graph...", &fPage::mnuAbout_Click);

    // The two popups are never in the menu bar.
    mnuTreePopup = new QMenu(QStringLiteral("TreePopup"), this);
    mnuTreePopup->setObjectName(QStringLiteral("mnuTreePopup"));
    mnuEditTree = add(mnuTreePopup, "mnuEditTree", "Edit", &fPage::mnuEditTree_Click);
    mnuDeleteTree = add(mnuTreePopup, "mnuDeleteTree", "Delete", &fPage::mnuDeleteTree_Click);

    mnuTabPopup = new QMenu(QStringLiteral("TabPopup"), this);
    mnuTabPopup->setObjectName(QStringLiteral("mnuTabPopup"));
    for (const SetKind* kind : SetKinds::All()) {
        // "Add Point Set", named mnuAddPointSet.
        const QString name = KindText(kind->Name);
        QAction* action = mnuTabPopup->addAction(QStringLiteral("Add ") + name + QStringLiteral(" Set"));
        action->setObjectName(QStringLiteral("mnuAdd") + name + QStringLiteral("Set"));
        // Each entry keeps a pointer to its kind and adds a set of that kind.
        connect(action, &QAction::triggered, this, [this, kind] { mnuAddSet_Click(*kind); });
    }
    // The entries under the names the form gives them.
    mnuAddEquationSet = mnuTabPopup->findChild<QAction*>(QStringLiteral("mnuAddEquationSet"));
    mnuAddInequalitySet = mnuTabPopup->findChild<QAction*>(QStringLiteral("mnuAddInequalitySet"));
    mnuAddPointSet = mnuTabPopup->findChild<QAction*>(QStringLiteral("mnuAddPointSet"));
    // Delete is placed after every Add entry.
    mnuDeleteTab = add(mnuTabPopup, "mnuDeleteTab", "Delete", &fPage::mnuDeleteTab_Click);
}

// ---- Layout --------------------------------------------------------------------------------

void fPage::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayOut();
}

void fPage::LayOut() {
    QWidget* body = centralWidget();
    const int width = body->width();
    const int height = body->height();
    const int pageTop = kTabStripTop + tabsHeight_;
    TabStrip->setGeometry(0, kTabStripTop, std::max(width, 0), tabsHeight_);
    // The Add button is as wide as its longest caption needs in the font at hand.
    cmdEditGrid->setGeometry(kListLeft, pageTop + 16, kButtonSide, kButtonSide);
    // Worked layout at the design sizes: Add starts at 8 + 33 + 7 = 48 and ends at 136. More
    // Options starts at 144 and ends at 176, so the list is max(169, 169) = 169 wide and the view
    // starts at max(184, 184) = 184. A wider Add caption pushes both the list edge and the view
    // edge right.
    cmdAdd->setGeometry(kListLeft + kButtonSide + 7, pageTop + 16, addWidth_, kButtonSide);
    cmdEdit->setGeometry(cmdAdd->geometry().right() + 8, pageTop + 16, kButtonSide, kButtonSide);
    const int listWidth = std::max(kListWidth, cmdEdit->geometry().right() + 1 - kListLeft);
    const int viewLeft = std::max(kViewLeft, kListLeft + listWidth + 7);
    // The list starts 56 pixels below the page top, under the row of buttons, which ends 49 pixels
    // below it.
    const int listTop = pageTop + 56;
    // A window too small for a part leaves that part no room, never a negative size.
    const int viewWidth = std::max(width - viewLeft - kMargin, 0);
    const int viewHeight = std::max(height - pageTop - kMargin, 0);
    ListView->setGeometry(kListLeft, listTop, listWidth, std::max(height - listTop - kMargin, 0));
    picView->setGeometry(viewLeft, pageTop, viewWidth, viewHeight);
    // The view image is made again only when the view's size or pixel density changes; otherwise
    // the same image is reused.
    if (viewSize_ != QSize(viewWidth, viewHeight) || viewImage_.devicePixelRatio() != ViewRatio())
        MakeViewImage(QSize(viewWidth, viewHeight));
    // Any resize recentres the picture.
    PanX = 0;
    PanY = 0;
    PaintView();
}

double fPage::ViewRatio() const { return plat::SurfacePixelRatio(picView->devicePixelRatioF()); }

void fPage::MakeViewImage(QSize size) {
    viewSize_ = size;
    const double ratio = ViewRatio();
    // An empty view gets a null image, and PaintView then does nothing.
    if (size.isEmpty()) {
        viewImage_ = QImage();
        return;
    }
    // Device pixels for the screen, so the picture is drawn as sharp as it can be shown.
    viewImage_ = QImage(size * ratio, QImage::Format_RGB32);
    viewImage_.setDevicePixelRatio(ratio);
}

void fPage::picView_ScreenChanged() {
    // This acts only when a view image exists and the density really changed. The cached image was
    // played at the old density, so it is dropped before the view is painted again.
    if (viewImage_.isNull() || viewImage_.devicePixelRatio() == ViewRatio()) return;
    MakeViewImage(viewSize_);
    document_->DropCache();
    PaintView();
}

// ---- The picture -----------------------------------------------------------------------------

void fPage::NewGraph() {
    document_->NewGraph();
    // A new document holds no unsent changes.
    if (editor_) editor_->TakeBaseline();
}

void fPage::ShowRedrawn() {
    // The cache is replaced before painting, so PaintView copies the new picture and not the old
    // one.
    CachePicture();
    PaintView();
    RebuildTabs();
    RebuildItemList();
}

QPoint fPage::PicturePosition() const {
    const storage::cMetaFile& picture = document_->Picture();
    // Example: with a view 400 wide, a picture 601 wide and PanX 30, dx is -100 and the picture's
    // left edge lies at x = -70.
    const int32_t dx = HalfDifference(viewSize_.width(), picture.Width);
    const int32_t dy = HalfDifference(viewSize_.height(), picture.Height);
    return QPoint(static_cast<int>(std::clamp<int64_t>(int64_t(dx) + PanX, INT32_MIN / 2, INT32_MAX / 2)),
                  static_cast<int>(std::clamp<int64_t>(int64_t(dy) + PanY, INT32_MIN / 2, INT32_MAX / 2)));
}

// This is the view expressed in picture pixels: with the picture at (-70, 0), the view shows the
// picture from x = 70.
QRect fPage::PictureInView() const { return QRect(-PicturePosition(), viewSize_); }

void fPage::CachePicture() {
    // The picture is played at the view's pixel density; the cache holds that many more pixels.
    const double ratio = viewImage_.isNull() ? ViewRatio() : viewImage_.devicePixelRatio();
    // expandedTo gives an empty view a 1×1 area to request.
    document_->CachePicture(QRect(-PicturePosition(), viewSize_.expandedTo(QSize(1, 1))), ratio);
}

void fPage::PaintView() {
    // A nested PaintView call returns at once and leaves the outer one to finish.
    plat::ReentryGuard guard(isPainting_);
    if (!guard) return;
    if (viewImage_.isNull()) return;
    // White fills whatever the picture does not reach.
    viewImage_.fill(Qt::white);
    // While panning stays inside the cached part, the picture is not played again.
    if (!document_->CacheCovers(PictureInView())) CachePicture();
    if (const QImage& cache = document_->CachedImage(); !cache.isNull()) {
        QPainter painter(&viewImage_);
        // CachedPart is in picture pixels; adding the picture's position turns it into view
        // pixels.
        painter.drawImage(PicturePosition() + document_->CachedPart().topLeft(), cache);
    }
    picView->update();
}

// ---- Panning -------------------------------------------------------------------------------

void fPage::picView_MouseDown(Qt::MouseButton, int32_t X, int32_t Y) {
    picView->setCursor(Qt::SizeAllCursor);
    LastX = X;
    LastY = Y;
}

void fPage::picView_MouseMove(Qt::MouseButtons buttons, int32_t X, int32_t Y) {
    // Only a move with the left button alone pans; any other combination is ignored.
    if (buttons != Qt::LeftButton) return;
    // Example: from (100, 50) to (110, 45), PanX grows by 10 and PanY shrinks by 5.
    PanX += X - LastX;
    PanY += Y - LastY;
    LastX = X;
    LastY = Y;
    PaintView();
}

void fPage::picView_MouseUp(Qt::MouseButton) { picView->unsetCursor(); }

// A double-click recentres the picture.
void fPage::picView_DblClick() {
    PanX = 0;
    PanY = 0;
    PaintView();
}

// ---- Tabs and items --------------------------------------------------------------------------

void fPage::RebuildTabs() {
    // Signals are blocked so that rebuilding cannot fire currentChanged and select a set.
    const QSignalBlocker quiet(TabStrip);
    while (TabStrip->count() > 0) TabStrip->removeTab(0);
    const cProject& project = document_->Project();
    for (const auto& set : project.GraphSets) {
        const int index = TabStrip->addTab(KindIcon(set->Kind()), Latin1(set->Name));
        // The set's name is the tab's key; TabStrip_Click reads it back to select that set.
        TabStrip->setTabData(index, Latin1(set->Name));
    }
    if (project.CurrentSet) {
        const QString current = Latin1(project.CurrentSet->Name);
        // The loop does not stop at a match, so if names repeat, the last matching tab becomes
        // current.
        for (int i = 0; i < TabStrip->count(); ++i)
            if (TabStrip->tabData(i).toString() == current) TabStrip->setCurrentIndex(i);
    }
}

void fPage::RebuildItemList() {
    cGraphSet* set = document_->Project().CurrentSet;
    // With no current set, the remembered contents are cleared as well, so the next set is always
    // listed anew.
    if (!set) {
        ListView->clear();
        listedKind_ = nullptr;
        listedItems_.clear();
        return;
    }
    const SetKind& kind = set->Kind();
    cmdAdd->setText(QStringLiteral("Add ") + KindText(kind.Name));
    // More Options opens the set's own dialog; a kind without one has no such button.
    cmdEdit->setVisible(kind.HasDialog);
    const QIcon icon = KindIcon(kind);
    cmdAdd->setIcon(icon);
    std::vector<std::pair<std::string, std::string>> items;
    for (cGraphItem* item : set->Items()) items.emplace_back(item->Name, item->ToString());
    // Every redraw comes here, and a set of many thousands of points takes far longer to list
    // than to compare with what is listed: the entries are made again only when they differ.
    if (&kind == listedKind_ && items == listedItems_) {
        // As a new filling would leave the list: no entry current or selected, at the top.
        ListView->selectionModel()->clear();
        ListView->scrollToTop();
        return;
    }
    ListView->clear();
    for (const auto& [name, text] : items) {
        auto* entry = new QListWidgetItem(icon, Latin1(text), ListView);
        // The item's name is stored under UserRole as the key that EditItem and DeleteItem take.
        entry->setData(Qt::UserRole, Latin1(name));
    }
    listedKind_ = &kind;
    listedItems_ = std::move(items);
}

void fPage::TabStrip_Click() {
    const int index = TabStrip->currentIndex();
    if (index < 0) return;
    document_->SelectSet(plat::UnicodeToAnsi(TabStrip->tabData(index).toString()));
    RebuildItemList();
}

void fPage::EditListItem(QListWidgetItem* entry) {
    const QString key = entry->data(Qt::UserRole).toString();
    try {
        // On success the entry shows the text EditItem returns, then Redraw rebuilds everything.
        // On an exception, a message gives the entry's text and key, and no redraw follows.
        entry->setText(Latin1(document_->EditItem(plat::UnicodeToAnsi(key))));
    } catch (const std::exception&) {
        plat::MsgBox(QStringLiteral("fpage.editnode error> text=") + entry->text() + QStringLiteral(" key=") + key,
                     plat::kMbOKOnly, QString());
        return;
    }
    Redraw();
}

bool fPage::eventFilter(QObject* watched, QEvent* event) {
    // A right press anywhere on the tab strip opens the tab popup. On the list, only a press over
    // an entry opens the list popup, but every right press on the list is consumed. All other
    // events pass through.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint global = mouse->globalPosition().toPoint();
            if (watched == TabStrip) {
                mnuTabPopup->popup(global);
                return true;
            }
            if (watched == ListView->viewport()) {
                // Only over an entry, which the press selects.
                if (QListWidgetItem* entry = ListView->itemAt(mouse->position().toPoint())) {
                    ListView->setCurrentItem(entry);
                    mnuTreePopup->popup(global);
                }
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Commands --------------------------------------------------------------------------------

void fPage::cmdAdd_Click() { document_->AddItem(); }

// More Options is hidden for kinds without a dialog, so this runs only for kinds that have one.
void fPage::cmdEdit_Click() { document_->EditSet(); }

void fPage::cmdEditGrid_Click() { document_->EditGrid(); }

void fPage::ListView_DblClick() {
    if (QListWidgetItem* entry = ListView->currentItem()) EditListItem(entry);
}

// The popup acts on the entry that the right press made current.
void fPage::mnuEditTree_Click() { ListView_DblClick(); }

void fPage::mnuDeleteTree_Click() {
    // With no current entry, nothing is deleted.
    if (QListWidgetItem* entry = ListView->currentItem())
        document_->DeleteItem(plat::UnicodeToAnsi(entry->data(Qt::UserRole).toString()));
}

void fPage::mnuAddSet_Click(const SetKind& Kind) { document_->AddSet(Kind); }

// The set deleted is the current one, whatever tab was clicked.
void fPage::mnuDeleteTab_Click() { document_->DeleteCurrentSet(); }

void fPage::mnuUpdate_Click() { UpdateSender(); }

void fPage::mnuClose_Click() { editor_->CloseByMenu(); }

// The editor decides whether the window may close.
void fPage::closeEvent(QCloseEvent* event) { editor_->CloseEvent(event); }

void fPage::mnuHelp_Click() { plat::ShowHelpPage(QString::fromLatin1(kHelpTopic), QStringLiteral("Graph Help")); }

void fPage::mnuAbout_Click() {
    storage::fAbout about(QString::fromLatin1(kAboutTitle), this);
    about.Display();
}

// ---- The document, as the add-in's editor sees it -------------------------------------------

plat::AddInNames fPage::DocumentNames() const {
    // These are the internal name, the link version as a 16-bit Variant, "graph" and the caption.
    return {kInternalName, plat::Variant(int16_t(plat::kAddInLinkVersion)), QStringLiteral("graph"),
            QString::fromLatin1(kCaption)};
}

void fPage::NewDocument() { NewGraph(); }

plat::AddInLoadResult fPage::LoadDocument(const std::string& Data) {
    const cGraphDocument::LoadResult read = document_->Load(Data);
    // The editor says why.
    if (!read.Loaded) return plat::AddInLoadResult::Refused(read.Reason);
    plat::AddInLoadResult result;
    result.Notice = read.Notice;
    return result;
}

void fPage::ShowEditor() {
    // The window is unminimized, then shown, raised and activated so it comes to the front.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

}  // namespace graph
