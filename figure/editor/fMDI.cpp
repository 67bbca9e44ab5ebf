// The window, its menus and tool bar, the page's host and the add-in's side of an edit.
#include "fMDI.h"

#include "FigureDialogs.h"
#include "FigureIcons.h"
#include "PageView.h"
#include "fLoadPath.h"

#include "Automation.h"
#include "FontEngine.h"
#include "HostSend.h"
#include "DialogService.h"
#include "Runtime.h"
#include "cBinaryFile.h"
#include "cGrid.h"
#include "cLabel.h"
#include "cMetaFile.h"
#include "cPath.h"
#include "mGlobals.h"
#include "mMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace figure {

namespace {

QString Latin1(std::string_view text) {
    return plat::AnsiToUnicode(text);
}

// The tool bar: key, picture and tool tip of each button; an empty key is a separator.
struct Tool {
    const char* key;
    const char* picture;
    const char* tip;
};
constexpr Tool kTools[] = {
    {"", "", ""},
    {"Point", "Point", "Insert Point"},
    {"Arrow", "Arrow", "Insert Arrow"},
    {"Line", "Line", "Insert Line"},
    {"Circle", "Circle", "Insert Circle"},
    {"Arc", "Arc", "Insert Arc"},
    {"Bezier", "Bezier", "Insert Bezier Curve"},
    {"Path", "Shape", "Insert Shape"},
    {"Brace", "Brace", "Insert Curly Brace"},
    {"", "", ""},
    {"Angle", "Angle", "Create Angle"},
    {"Polygon", "Polygon", "Create Polygon"},
    {"", "", ""},
    {"Label", "Label", "Insert Label"},
};

}  // namespace

// ---- Load ----------------------------------------------------------------------------------

fMDI::fMDI(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fMDI"));
    setWindowTitle(QString::fromLatin1(kCaption));
    page_ = std::make_unique<cFigureDocument>(this);

    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("PageArea"));
    scroller_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroller_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(*page_, scroller_);
    scroller_->setWidget(view_);
    setCentralWidget(scroller_);

    BuildMenus();
    BuildToolBar();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    for (size_t i = 0; i < StatusPanels.size(); ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        StatusPanels[i]->setMinimumWidth(120);
        StatusBar->addWidget(StatusPanels[i], i == 0 ? 0 : 1);
    }
    setStatusBar(StatusBar);

    editor_ = std::make_unique<plat::AddInEditor>(*this, *this, [](double scale) {
        if (const std::optional<int32_t> whole = plat::WholeHostScale(scale)) Scale = *whole;
    });
    editor_->SetUpdateCommand(mnuUpdate);
    EndProgram = editor_->EndProgram;
    editor_->EndProgram = [this] {
        if (EndProgram) EndProgram();
    };
    page_->Display();
    PageResized(page_->PageRect().right, page_->PageRect().bottom);
    UpdateMenus();
}

fMDI::~fMDI() {
    // The page goes first: its shapes may still call back into the window while they go.
    page_->SetHost(nullptr);
    page_.reset();
}

QAction* fMDI::AddCommand(QMenu* menu, const QString& name, const QString& caption, std::function<void()> run) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    commands_[name] = action;
    return action;
}

QMenu* fMDI::AddSubmenu(QMenu* menu, const QString& name, const QString& caption) {
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(name);
    sub->menuAction()->setObjectName(name);
    commands_[name] = sub->menuAction();
    return sub;
}

void fMDI::BuildMenus() {
    auto array = [this](QMenu* menu, const char* name, std::initializer_list<const char*> captions, auto& actions,
                        void (fMDI::*click)(int)) {
        int i = 0;
        for (const char* caption : captions) {
            const QString itemName = QString::fromStdString(ArrayItem(name, i));
            actions[static_cast<size_t>(i)] =
                AddCommand(menu, itemName, QString::fromLatin1(caption), [this, click, i] { (this->*click)(i); });
            ++i;
        }
    };
    auto separator = [this](QMenu* menu, const char* name) {
        QAction* bar = menu->addSeparator();
        bar->setObjectName(QString::fromLatin1(name));
        commands_[QString::fromLatin1(name)] = bar;
    };

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuUpdate = AddCommand(mnuFile, QStringLiteral("mnuUpdate"), QStringLiteral("Update"), [this] { mnuUpdate_Click(); });
    mnuUpdate->setEnabled(false);
    mnuClose = AddCommand(mnuFile, QStringLiteral("mnuClose"), QStringLiteral("Close"), [this] { mnuClose_Click(); });

    mnuGridTitle = menuBar()->addMenu(QStringLiteral("&Grid"));
    mnuGridTitle->setObjectName(QStringLiteral("mnuGridTitle"));
    mnuAddItemsTitle = AddSubmenu(mnuGridTitle, QStringLiteral("mnuAddItemsTitle"), QStringLiteral("Insert"));
    array(mnuAddItemsTitle, "mnuAddItems",
          {"Point", "Arrow", "Line", "Circle", "Arc", "Label", "Bezier", "Shape", "Brace"}, mnuAddItems,
          &fMDI::mnuAddItems_Click);
    separator(mnuGridTitle, "mnuGridBar1");
    mnuGrideSizeTitle = AddSubmenu(mnuGridTitle, QStringLiteral("mnuGrideSizeTitle"), QStringLiteral("Grid Size"));
    array(mnuGrideSizeTitle, "mnuGridSize", {"10x10", "15x15", "20x20", "25x25", "30x30"}, mnuGridSize,
          &fMDI::mnuGridSize_Click);
    mnuEditGrid = AddCommand(mnuGridTitle, QStringLiteral("mnuEditGrid"), QStringLiteral("Edit Grid..."),
                             [this] { mnuEditGrid_Click(); });
    mnuGraph = AddCommand(mnuGridTitle, QStringLiteral("mnuGraph"), QStringLiteral("Graph..."), [this] { mnuGraph_Click(); });
    mnuTransforms = AddCommand(mnuGridTitle, QStringLiteral("mnuTransforms"), QStringLiteral("Transform..."),
                               [this] { mnuTransforms_Click(); });
    separator(mnuGridTitle, "mnuGridBar2");
    mnuGridVisible = AddCommand(mnuGridTitle, QStringLiteral("mnuGridVisible"), QStringLiteral("Grid Visible"),
                                [this] { mnuGridVisible_Click(); });
    mnuGridVisible->setCheckable(true);

    mnuFormatTitle = menuBar()->addMenu(QStringLiteral("F&ormat"));
    mnuFormatTitle->setObjectName(QStringLiteral("mnuFormatTitle"));
    mnuFormatTitle->menuAction()->setObjectName(QStringLiteral("mnuFormatTitle"));
    mnuEditObject = AddCommand(mnuFormatTitle, QStringLiteral("mnuEditObject"), QStringLiteral("Edit..."),
                               [this] { mnuEditObject_Click(); });
    mnuReverseArrow = AddCommand(mnuFormatTitle, QStringLiteral("mnuReverseArrow"), QStringLiteral("Reverse Direction"),
                                 [this] { mnuReverseArrow_Click(); });
    mnuRotateArrow = AddCommand(mnuFormatTitle, QStringLiteral("mnuRotateArrow"), QStringLiteral("Rotate..."),
                                [this] { mnuRotateArrow_Click(); });
    mnuArrowStyleTitle = AddSubmenu(mnuFormatTitle, QStringLiteral("mnuArrowStyleTitle"), QStringLiteral("Arrow Style"));
    array(mnuArrowStyleTitle, "mnuArrowStyle",
          {"Fancy Arrow", "Simple Arrow", "Perpendicular Line", "Square", "Diamond", "Line Arrow"}, mnuArrowStyle,
          &fMDI::mnuArrowStyle_Click);
    mnuAngleStyleTitle = AddSubmenu(mnuFormatTitle, QStringLiteral("mnuAngleStyleTitle"), QStringLiteral("Angle Style"));
    array(mnuAngleStyleTitle, "mnuAngleStyle", {"Default", "Tick Marks", "Arcs", "Right Angle"}, mnuAngleStyle,
          &fMDI::mnuAngleStyle_Click);
    mnuAngleNumberTitle =
        AddSubmenu(mnuFormatTitle, QStringLiteral("mnuAngleNumberTitle"), QStringLiteral("Angle Number"));
    array(mnuAngleNumberTitle, "mnuAngleNumber", {"1", "2", "3", "4", "5"}, mnuAngleNumber, &fMDI::mnuAngleNumber_Click);
    mnuRadiusSize = AddCommand(mnuFormatTitle, QStringLiteral("mnuRadiusSize"), QStringLiteral("Size..."),
                               [this] { mnuRadiusSize_Click(); });
    mnuPenStyleTitle = AddSubmenu(mnuFormatTitle, QStringLiteral("mnuPenStyleTitle"), QStringLiteral("Line Style"));
    array(mnuPenStyleTitle, "mnuPenStyle", {"Solid", "Dashes", "Dots"}, mnuPenStyle, &fMDI::mnuPenStyle_Click);
    mnuPenWidth = AddCommand(mnuFormatTitle, QStringLiteral("mnuPenWidth"), QStringLiteral("Line Width..."),
                             [this] { mnuPenWidth_Click(); });
    mnuPenColor = AddCommand(mnuFormatTitle, QStringLiteral("mnuPenColor"), QStringLiteral("Color..."),
                             [this] { mnuPenColor_Click(); });
    mnuFillStyleTitle = AddSubmenu(mnuFormatTitle, QStringLiteral("mnuFillStyleTitle"), QStringLiteral("Shading Style"));
    array(mnuFillStyleTitle, "mnuFillStyle",
          {"None", "Solid", "Horizontal Lines", "Vertical Lines", "Downward Diagonal", "Upward Diagonal",
           "Cross Hatch"},
          mnuFillStyle, &fMDI::mnuFillStyle_Click);
    mnuFillColor = AddCommand(mnuFormatTitle, QStringLiteral("mnuFillColor"), QStringLiteral("Shading Color..."),
                              [this] { mnuFillColor_Click(); });
    separator(mnuFormatTitle, "mnuFormatBar1");
    mnuBringToFront = AddCommand(mnuFormatTitle, QStringLiteral("mnuBringToFront"), QStringLiteral("Bring to Front"),
                                 [this] { mnuBringToFront_Click(); });
    mnuSendToBack = AddCommand(mnuFormatTitle, QStringLiteral("mnuSendToBack"), QStringLiteral("Send to Back"),
                               [this] { mnuSendToBack_Click(); });
    separator(mnuFormatTitle, "mnuFormatBar2");
    mnuAligned = AddCommand(mnuFormatTitle, QStringLiteral("mnuAligned"), QStringLiteral("Aligned"),
                            [this] { mnuAligned_Click(); });
    mnuAligned->setCheckable(true);
    mnuAligned->setChecked(true);
    mnuVisible = AddCommand(mnuFormatTitle, QStringLiteral("mnuVisible"), QStringLiteral("Visible"),
                            [this] { mnuVisible_Click(); });
    mnuVisible->setCheckable(true);
    mnuVisible->setChecked(true);
    separator(mnuFormatTitle, "mnuFormatBar3");
    mnuDetach = AddCommand(mnuFormatTitle, QStringLiteral("mnuDetach"), QStringLiteral("Detach"), [this] { mnuDetach_Click(); });
    mnuDelete = AddCommand(mnuFormatTitle, QStringLiteral("mnuDelete"), QStringLiteral("Delete"), [this] { mnuDelete_Click(); });
    for (QAction* item : mnuArrowStyle) item->setCheckable(true);
    for (QAction* item : mnuAngleStyle) item->setCheckable(true);
    for (QAction* item : mnuAngleNumber) item->setCheckable(true);
    for (QAction* item : mnuPenStyle) item->setCheckable(true);
    for (QAction* item : mnuFillStyle) item->setCheckable(true);

    mnuTitleHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuTitleHelp->setObjectName(QStringLiteral("mnuTitleHelp"));
    mnuHelp = AddCommand(mnuTitleHelp, QStringLiteral("mnuHelp"), QStringLiteral("Figure Help..."),
                         [this] { mnuHelp_Click(); });
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelp->setShortcutContext(Qt::ApplicationShortcut);
    mnuAbout = AddCommand(mnuTitleHelp, QStringLiteral("mnuAbout"), QStringLiteral("About Figure..."),
                          [this] { mnuAbout_Click(); });
}

void fMDI::BuildToolBar() {
    tbrTools = addToolBar(QStringLiteral("Tools"));
    tbrTools->setObjectName(QStringLiteral("tbrTools"));
    tbrTools->setMovable(false);
    tbrTools->setIconSize(QSize(kToolIconSide, kToolIconSide));
    for (const Tool& tool : kTools) {
        if (*tool.key == '\0') {
            tbrTools->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(tool.key);
        QAction* button = tbrTools->addAction(FigureIcon(QString::fromLatin1(tool.picture)), QString::fromLatin1(tool.tip));
        button->setObjectName(key);
        button->setToolTip(QString::fromLatin1(tool.tip));
        connect(button, &QAction::triggered, this, [this, key] { tbrTools_ButtonClick(key); });
        commands_[key] = button;
    }
}

QAction* fMDI::Command(const QString& name) const {
    const auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : it->second;
}

// ---- UpdateMenus -------------------------------------------------------------------------------

void fMDI::UpdateMenus() {
    menuState_ = FitFormatMenu(*page_);
    for (const char* name : kHideableFormatItems)
        if (QAction* item = Command(QString::fromLatin1(name))) item->setVisible(menuState_.Shows(name));
    mnuFormatTitle->menuAction()->setEnabled(menuState_.Enabled);
    if (menuState_.GridVisible) mnuGridVisible->setChecked(*menuState_.GridVisible);
    // Checks that UpdateMenus does not reach stay as they were (the menu is disabled then).
    if (menuState_.Enabled) {
        mnuAligned->setChecked(menuState_.Checks("mnuAligned"));
        mnuVisible->setChecked(menuState_.Checks("mnuVisible"));
        auto checkArray = [this](const char* name, auto& actions) {
            for (size_t i = 0; i < actions.size(); ++i)
                actions[i]->setChecked(menuState_.Checks(ArrayItem(name, static_cast<int>(i))));
        };
        checkArray("mnuArrowStyle", mnuArrowStyle);
        checkArray("mnuAngleStyle", mnuAngleStyle);
        checkArray("mnuAngleNumber", mnuAngleNumber);
        checkArray("mnuPenStyle", mnuPenStyle);
        checkArray("mnuFillStyle", mnuFillStyle);
    }
}

// ---- The page's host -----------------------------------------------------------------------

void fMDI::SetStatusText(std::string_view Text, int32_t Panel) {
    if (Panel < 1 || Panel > static_cast<int32_t>(StatusPanels.size())) return;
    StatusPanels[static_cast<size_t>(Panel - 1)]->setText(Latin1(Text));
}

void fMDI::ShowFormatMenu(int32_t X, int32_t Y) {
    // A disabled Format menu (several objects selected) offers nothing to pop up.
    if (!menuState_.Enabled) return;
    mnuFormatTitle->popup(view_->mapToGlobal(QPoint(X, Y)));
}

void fMDI::ShowGridMenu(int32_t X, int32_t Y) { mnuGridTitle->popup(view_->mapToGlobal(QPoint(X, Y))); }

bool fMDI::ShowEditDialog(FigureShape& Shape) {
    if (auto* label = dynamic_cast<cLabel*>(&Shape)) return dialogs::ShowLabel(this, *label, *page_);
    if (auto* path = dynamic_cast<cPath*>(&Shape)) return dialogs::ShowShape(this, *path, *page_);
    if (auto* grid = dynamic_cast<cGrid*>(&Shape)) {
        dialogs::ShowGrid(this, *grid, *page_);
        return true;
    }
    return false;
}

bool fMDI::ShowShapeLibrary(cPath& NewPath) { return library::ShowShapeLibrary(this, NewPath); }

void fMDI::ShowHelp(std::string_view Text1, std::string_view Text2, std::string_view Title, std::string_view Topic) {
    // Topics are named as in the help file ("figure\anglebasics.htm"); the pages lie in folders.
    std::string topic(Topic);
    std::replace(topic.begin(), topic.end(), '\\', '/');
    dialogs::ShowHelp(this, Text1, Text2, Title, topic);
}

void fMDI::PageChanged() {
    if (view_) view_->PageChanged();
}

void fMDI::PageResized(int32_t Width, int32_t Height) {
    if (!view_) return;
    view_->PageResized(Width, Height);
    // The window takes the page's size when the screen has room for it.
    ensurePolished();
    const int extraWidth = 2 * scroller_->frameWidth() + 4;
    const int extraHeight = 2 * scroller_->frameWidth() + 4 + menuBar()->sizeHint().height() +
                            tbrTools->sizeHint().height() + StatusBar->sizeHint().height();
    QSize wanted(view_->width() + extraWidth, view_->height() + extraHeight);
    if (const QScreen* screen = this->screen()) wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted.expandedTo(QSize(360, 240)));
}

// ---- The document, as the add-in's editor sees it ----------------------------------------------

plat::AddInNames fMDI::DocumentNames() const {
    return {"Tessik", plat::Variant(int32_t(plat::kAddInLinkVersion)), QStringLiteral("figure"),
            QString::fromLatin1(kCaption)};
}

std::string fMDI::DocumentData() {
    storage::cBinaryFile data;
    page_->Save(data);
    return data.SaveToString();
}

std::string fMDI::DocumentPicture() {
    storage::cMetaFile picture;
    page_->DrawMetaFile(picture);
    std::string text = picture.SaveToString();
    picture.Delete();
    // The recording took the selection away.
    page_->Redraw();
    UpdateMenus();
    return text;
}

void fMDI::NewPage() {
    page_->NewPage();
    page_->Display();
    UpdateMenus();
    // A new document holds no unsent changes.
    if (editor_) editor_->TakeBaseline();
}

plat::AddInLoadResult fMDI::LoadDocument(const std::string& Data) {
    storage::cBinaryFile data;
    data.LoadFromString(Data);
    if (page_->Load(data) != PageLoadResult::Loaded) {
        // The page has said why and stayed as it was: a new figure takes its place.
        const std::string why = page_->LoadRefusal();
        NewPage();
        return plat::AddInLoadResult::Refused(why);
    }
    page_->Display();
    UpdateMenus();
    return {};
}

void fMDI::ShowEditor() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // The page takes the keys (Delete, A for an angle, P for a polygon).
    view_->setFocus();
}

void fMDI::closeEvent(QCloseEvent* event) { editor_->CloseEvent(event); }

}  // namespace figure
