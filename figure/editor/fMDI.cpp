// The window, its menus and tool bar, the page's host and the add-in's side of an edit.
#include "figure/editor/fMDI.h"

#include "figure/editor/dialogs/FigureDialogs.h"
#include "figure/editor/FigureIcons.h"
#include "figure/editor/page/PageView.h"
#include "figure/editor/library/fLoadPath.h"

#include "platform/automation/Automation.h"
#include "platform/FontEngine.h"
#include "platform/addin/HostSend.h"
#include "platform/DialogService.h"
#include "platform/Runtime.h"
#include "storage/cBinaryFile.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cLabel.h"
#include "storage/cMetaFile.h"
#include "figure/shapes/cPath.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/FigureTools.h"
#include "figure/editor/document/mMain.h"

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
#include <span>

namespace figure {

namespace {

// Converts through plat::AnsiToUnicode. It is used for the tools' words, tips, icons and captions.
QString Latin1(std::string_view text) {
    return plat::AnsiToUnicode(text);
}

// The menu bar, row by row: a menu, a command, a submenu of numbered commands (named name(0),
// name(1), ..., their captions separated by '|', or the tools' Insert captions where there are
// none) or a separator, each put in the menu opened last.
enum MenuFlag : unsigned {
    // The action stays disabled until other code enables it. mnuUpdate starts this way and is then
    // handed to the add-in editor.
    kStartsDisabled = 1,
    kCheckable = 2,
    // ApplyFlags also makes the action checkable, because a plain action cannot hold a check.
    kStartsChecked = 4,
    kHelpKey = 8,     // F1, wherever the focus is in the program
    kNamedTitle = 16  // a menu whose title item carries the menu's name as well
};

// A row fills only the fields its kind uses. The member pointers name the fMDI field that receives
// the built menu or action and the handler a click runs.
struct MenuRow {
    enum Kind { Menu, Command, Numbered, Separator } kind;
    const char* name;
    const char* caption = "";
    unsigned flags = 0;  // a numbered row's are its commands'
    // Set for Menu and Numbered rows; BuildMenus stores the created menu or submenu into it.
    QMenu* fMDI::*menu = nullptr;
    QAction* fMDI::*action = nullptr;
    void (fMDI::*click)() = nullptr;
    const char* itemName = nullptr;
    const char* itemCaptions = nullptr;
    // Returns the fMDI array that receives a numbered row's actions; ItemsOf produces it.
    std::span<QAction*> (*items)(fMDI&) = nullptr;
    void (fMDI::*clickItem)(int) = nullptr;
};

// Wraps a pointer to an fMDI array member in a plain function, so rows whose arrays differ in
// length share one function pointer type in the constexpr table.
template <auto Items>
std::span<QAction*> ItemsOf(fMDI& window) {
    return window.*Items;
}

constexpr MenuRow Menu(const char* name, const char* caption, QMenu* fMDI::*menu, unsigned flags = 0) {
    return {.kind = MenuRow::Menu, .name = name, .caption = caption, .flags = flags, .menu = menu};
}

constexpr MenuRow Command(const char* name, const char* caption, QAction* fMDI::*action, void (fMDI::*click)(),
                          unsigned flags = 0) {
    return {.kind = MenuRow::Command, .name = name, .caption = caption, .flags = flags, .action = action,
            .click = click};
}

// A null itemCaptions makes BuildMenus use the tools' Insert captions instead of splitting a list.
template <auto Items>
constexpr MenuRow Numbered(const char* name, const char* caption, QMenu* fMDI::*menu, const char* itemName,
                           const char* itemCaptions, void (fMDI::*click)(int), unsigned flags = 0) {
    return {.kind = MenuRow::Numbered, .name = name, .caption = caption, .flags = flags, .menu = menu,
            .itemName = itemName, .itemCaptions = itemCaptions, .items = &ItemsOf<Items>, .clickItem = click};
}

constexpr MenuRow Separator(const char* name) {
    return {.kind = MenuRow::Separator, .name = name};
}

// Order matters. Each Command, Numbered or Separator row goes into the menu opened by the nearest
// Menu row above it, so the table must begin with a Menu row. Every name becomes an object name
// and a commands_ key, which Command() and UpdateMenus look up.
constexpr MenuRow kMenuRows[] = {
    Menu("mnuFile", "&File", &fMDI::mnuFile),
    Command("mnuUpdate", "Update", &fMDI::mnuUpdate, &fMDI::mnuUpdate_Click, kStartsDisabled),
    Command("mnuClose", "Close", &fMDI::mnuClose, &fMDI::mnuClose_Click),

    Menu("mnuGridTitle", "&Grid", &fMDI::mnuGridTitle),
    Numbered<&fMDI::mnuAddItems>("mnuAddItemsTitle", "Insert", &fMDI::mnuAddItemsTitle, "mnuAddItems", nullptr,
                                 &fMDI::mnuAddItems_Click),
    Separator("mnuGridBar1"),
    Numbered<&fMDI::mnuGridSize>("mnuGrideSizeTitle", "Grid Size", &fMDI::mnuGrideSizeTitle, "mnuGridSize",
                                 "10x10|15x15|20x20|25x25|30x30", &fMDI::mnuGridSize_Click),
    Command("mnuEditGrid", "Edit Grid...", &fMDI::mnuEditGrid, &fMDI::mnuEditGrid_Click),
    Command("mnuGraph", "Graph...", &fMDI::mnuGraph, &fMDI::mnuGraph_Click),
    Command("mnuTransforms", "Transform...", &fMDI::mnuTransforms, &fMDI::mnuTransforms_Click),
    Separator("mnuGridBar2"),
    Command("mnuGridVisible", "Grid Visible", &fMDI::mnuGridVisible, &fMDI::mnuGridVisible_Click, kCheckable),

    Menu("mnuFormatTitle", "F&ormat", &fMDI::mnuFormatTitle, kNamedTitle),
    Command("mnuEditObject", "Edit...", &fMDI::mnuEditObject, &fMDI::mnuEditObject_Click),
    Command("mnuReverseArrow", "Reverse Direction", &fMDI::mnuReverseArrow, &fMDI::mnuReverseArrow_Click),
    Command("mnuRotateArrow", "Rotate...", &fMDI::mnuRotateArrow, &fMDI::mnuRotateArrow_Click),
    Numbered<&fMDI::mnuArrowStyle>("mnuArrowStyleTitle", "Arrow Style", &fMDI::mnuArrowStyleTitle, "mnuArrowStyle",
                                   "Fancy Arrow|Simple Arrow|Perpendicular Line|Square|Diamond|Line Arrow",
                                   &fMDI::mnuArrowStyle_Click, kCheckable),
    Numbered<&fMDI::mnuAngleStyle>("mnuAngleStyleTitle", "Angle Style", &fMDI::mnuAngleStyleTitle, "mnuAngleStyle",
                                   "Default|Tick Marks|Arcs|Right Angle", &fMDI::mnuAngleStyle_Click, kCheckable),
    Numbered<&fMDI::mnuAngleNumber>("mnuAngleNumberTitle", "Angle Number", &fMDI::mnuAngleNumberTitle,
                                    "mnuAngleNumber", "1|2|3|4|5", &fMDI::mnuAngleNumber_Click, kCheckable),
    Command("mnuRadiusSize", "Size...", &fMDI::mnuRadiusSize, &fMDI::mnuRadiusSize_Click),
    Numbered<&fMDI::mnuPenStyle>("mnuPenStyleTitle", "Line Style", &fMDI::mnuPenStyleTitle, "mnuPenStyle",
                                 "Solid|Dashes|Dots", &fMDI::mnuPenStyle_Click, kCheckable),
    Command("mnuPenWidth", "Line Width...", &fMDI::mnuPenWidth, &fMDI::mnuPenWidth_Click),
    Command("mnuPenColor", "Color...", &fMDI::mnuPenColor, &fMDI::mnuPenColor_Click),
    Numbered<&fMDI::mnuFillStyle>("mnuFillStyleTitle", "Shading Style", &fMDI::mnuFillStyleTitle, "mnuFillStyle",
                                  "None|Solid|Horizontal Lines|Vertical Lines|Downward Diagonal|Upward Diagonal|"
                                  "Cross Hatch",
                                  &fMDI::mnuFillStyle_Click, kCheckable),
    Command("mnuFillColor", "Shading Color...", &fMDI::mnuFillColor, &fMDI::mnuFillColor_Click),
    Separator("mnuFormatBar1"),
    Command("mnuBringToFront", "Bring to Front", &fMDI::mnuBringToFront, &fMDI::mnuBringToFront_Click),
    Command("mnuSendToBack", "Send to Back", &fMDI::mnuSendToBack, &fMDI::mnuSendToBack_Click),
    Separator("mnuFormatBar2"),
    Command("mnuAligned", "Aligned", &fMDI::mnuAligned, &fMDI::mnuAligned_Click, kStartsChecked),
    Command("mnuVisible", "Visible", &fMDI::mnuVisible, &fMDI::mnuVisible_Click, kStartsChecked),
    Separator("mnuFormatBar3"),
    Command("mnuDetach", "Detach", &fMDI::mnuDetach, &fMDI::mnuDetach_Click),
    Command("mnuDelete", "Delete", &fMDI::mnuDelete, &fMDI::mnuDelete_Click),

    Menu("mnuTitleHelp", "&Help", &fMDI::mnuTitleHelp),
    Command("mnuHelp", "Figure Help...", &fMDI::mnuHelp, &fMDI::mnuHelp_Click, kHelpKey),
    Command("mnuAbout", "About Figure...", &fMDI::mnuAbout, &fMDI::mnuAbout_Click),
};

// Keeps one Insert slot per inserted tool, so every tool caption gets an action.
static_assert(std::tuple_size_v<decltype(fMDI::mnuAddItems)> == kInsertedTools);

// The Insert menu's captions, in its order.
QStringList InsertCaptions() {
    QStringList captions;
    for (int place = 0; place < kInsertedTools; ++place)
        captions << Latin1(InsertedFigureTool(place)->caption);
    return captions;
}

// Each flag is tested on its own, so flags combine freely in a row.
void ApplyFlags(QAction* action, unsigned flags) {
    if (flags & kStartsDisabled) action->setEnabled(false);
    if (flags & (kCheckable | kStartsChecked)) action->setCheckable(true);
    if (flags & kStartsChecked) action->setChecked(true);
    if (flags & kHelpKey) {
        action->setShortcut(QKeySequence(Qt::Key_F1));
        // ApplicationShortcut lets F1 fire whatever widget in the program has focus, not only this
        // window.
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
}

}  // namespace

// ---- Load ----------------------------------------------------------------------------------

fMDI::fMDI(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fMDI"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Makes this window the one InstalledWindow returns. The destructor clears it only if it is
    // still this one.
    SetWindow(this);
    page_ = std::make_unique<cFigureDocument>();

    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("PageArea"));
    scroller_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroller_->setBackgroundRole(QPalette::Dark);
    // The view draws *page_ and holds it by reference, so page_ must be created first. Qt owns the
    // view through the scroll area.
    view_ = new PageView(*page_, scroller_);
    scroller_->setWidget(view_);
    setCentralWidget(scroller_);

    BuildMenus();
    BuildToolBar();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    // Panels are named Panel1, Panel2 and so on, matching the 1-based numbers SetStatusText takes.
    // The first panel has stretch 0 and the rest share the spare width.
    for (size_t i = 0; i < StatusPanels.size(); ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        StatusPanels[i]->setMinimumWidth(120);
        StatusBar->addWidget(StatusPanels[i], i == 0 ? 0 : 1);
    }
    setStatusBar(StatusBar);

    editor_ = std::make_unique<plat::AddInEditor>(*this, *this, [](double scale) {
        // Only a host scale that WholeHostScale accepts as whole is stored, and otherwise Scale
        // keeps its value.
        if (const std::optional<int32_t> whole = plat::WholeHostScale(scale)) Scale = *whole;
    });
    editor_->SetUpdateCommand(mnuUpdate);
    // The editor's own ending is saved in this window's EndProgram. The editor then calls through
    // that member, so reassigning fMDI::EndProgram later changes what the editor runs, and an
    // empty one does nothing.
    EndProgram = editor_->EndProgram;
    editor_->EndProgram = [this] {
        if (EndProgram) EndProgram();
    };
    page_->Display();
    // Sizes the window to the freshly displayed page before it is first shown.
    PageResized(page_->PageRect().right, page_->PageRect().bottom);
    UpdateMenus();
}

fMDI::~fMDI() {
    // The page goes first: its shapes may still call back while they go, and find no window.
    if (InstalledWindow() == this) SetWindow(nullptr);
    page_.reset();
}

// A command's name is both its object name and its commands_ key, and a repeated name replaces the
// earlier entry. The lambda owns run.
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
    // The menu item carries the name too, so Command(name) returns the item that shows, hides or
    // disables the whole submenu.
    sub->menuAction()->setObjectName(name);
    commands_[name] = sub->menuAction();
    return sub;
}

void fMDI::BuildMenus() {
    QMenu* menu = nullptr;
    for (const MenuRow& row : kMenuRows) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromLatin1(row.caption);
        switch (row.kind) {
        case MenuRow::Menu:
            menu = menuBar()->addMenu(caption);
            menu->setObjectName(name);
            // Only the menu-bar item of a kNamedTitle menu gets the name as well. Top-level menus
            // are not entered in commands_.
            if (row.flags & kNamedTitle) menu->menuAction()->setObjectName(name);
            this->*row.menu = menu;
            break;
        case MenuRow::Command:
            // The handler is captured by value from the row, since the table outlives nothing it
            // needs.
            this->*row.action = AddCommand(menu, name, caption, [this, click = row.click] { (this->*click)(); });
            ApplyFlags(this->*row.action, row.flags);
            break;
        case MenuRow::Numbered: {
            QMenu* sub = AddSubmenu(menu, name, caption);
            this->*row.menu = sub;
            const std::span<QAction*> items = row.items(*this);
            // Explicit captions are split on '|'. For example, "Solid|Dashes|Dots" gives three
            // captions for mnuPenStyle(0) to mnuPenStyle(2).
            const QStringList captions =
                row.itemCaptions ? QString::fromLatin1(row.itemCaptions).split(QLatin1Char('|')) : InsertCaptions();
            // The loop stops at the shorter of the slots and the captions. Extra captions are
            // dropped, and slots beyond the captions keep their previous value.
            for (int i = 0; i < static_cast<int>(items.size()) && i < captions.size(); ++i) {
                items[static_cast<size_t>(i)] =
                    AddCommand(sub, QString::fromStdString(ArrayItem(row.itemName, i)), captions[i],
                               [this, click = row.clickItem, i] { (this->*click)(i); });
                ApplyFlags(items[static_cast<size_t>(i)], row.flags);
            }
            break;
        }
        case MenuRow::Separator: {
            QAction* bar = menu->addSeparator();
            bar->setObjectName(name);
            commands_[name] = bar;
            break;
        }
        }
    }
}

// Adds one button per kFigureTools entry, with a separator before each entry that starts a group.
// The tool's word serves as the object name, the commands_ key and the argument to
// tbrTools_ButtonClick. Tool words share commands_ with menu names, so the two must not clash.
void fMDI::BuildToolBar() {
    tbrTools = addToolBar(QStringLiteral("Tools"));
    tbrTools->setObjectName(QStringLiteral("tbrTools"));
    tbrTools->setMovable(false);
    tbrTools->setIconSize(QSize(kToolIconSide, kToolIconSide));
    for (const FigureTool& tool : kFigureTools) {
        if (tool.groupStart) tbrTools->addSeparator();
        const QString key = Latin1(tool.word);
        QAction* button = tbrTools->addAction(FigureIcon(Latin1(tool.icon)), Latin1(tool.tip));
        button->setObjectName(key);
        button->setToolTip(Latin1(tool.tip));
        connect(button, &QAction::triggered, this, [this, key] { tbrTools_ButtonClick(key); });
        commands_[key] = button;
    }
}

// Returns null for a name no menu row or tool registered.
QAction* fMDI::Command(const QString& name) const {
    const auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : it->second;
}

// ---- UpdateMenus -------------------------------------------------------------------------------

void fMDI::UpdateMenus() {
    // The state is recomputed from the page on every call. Each hideable Format item is shown or
    // hidden by name, and a name missing from commands_ is skipped.
    menuState_ = FitFormatMenu(*page_);
    for (const char* name : kHideableFormatItems)
        if (QAction* item = Command(QString::fromLatin1(name))) item->setVisible(menuState_.Shows(name));
    mnuFormatTitle->menuAction()->setEnabled(menuState_.Enabled);
    // GridVisible is optional; when it is empty the check mark keeps its last value.
    if (menuState_.GridVisible) mnuGridVisible->setChecked(*menuState_.GridVisible);
    // Checks that UpdateMenus does not reach stay as they were (the menu is disabled then).
    if (menuState_.Enabled) {
        mnuAligned->setChecked(menuState_.Checks("mnuAligned"));
        mnuVisible->setChecked(menuState_.Checks("mnuVisible"));
        // Items are named with ArrayItem exactly as BuildMenus named them. The names passed below
        // must therefore match the rows' item names.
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
    // Panels count from 1, and any other number is ignored. For example, Panel 0 or Panel 5 with
    // four panels changes nothing.
    if (Panel < 1 || Panel > static_cast<int32_t>(StatusPanels.size())) return;
    StatusPanels[static_cast<size_t>(Panel - 1)]->setText(Latin1(Text));
}

void fMDI::ShowFormatMenu(int32_t X, int32_t Y) {
    // A disabled Format menu (several objects selected) offers nothing to pop up.
    if (!menuState_.Enabled) return;
    // X and Y are view coordinates, mapped to the screen for the popup.
    mnuFormatTitle->popup(view_->mapToGlobal(QPoint(X, Y)));
}

void fMDI::ShowGridMenu(int32_t X, int32_t Y) { mnuGridTitle->popup(view_->mapToGlobal(QPoint(X, Y))); }

// The first type that matches picks the dialog. The grid dialog's outcome is not reported, so a
// grid always counts as edited. Any other shape returns false and gets no dialog.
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
    // The help file's names use backslashes, and the folders are reached with forward slashes.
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
    // Adds the scroll frame on both sides plus 4 pixels of slack. The height also adds the menu
    // bar, tool bar and status bar.
    const int extraWidth = 2 * scroller_->frameWidth() + 4;
    const int extraHeight = 2 * scroller_->frameWidth() + 4 + menuBar()->sizeHint().height() +
                            tbrTools->sizeHint().height() + StatusBar->sizeHint().height();
    QSize wanted(view_->width() + extraWidth, view_->height() + extraHeight);
    // The window is capped at nine tenths of the screen's free area and never shrinks below 360 by
    // 240. For example, an 800x600 view with a 1-pixel frame wants 806 pixels of width.
    if (const QScreen* screen = this->screen()) wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted.expandedTo(QSize(360, 240)));
}

// ---- The document, as the add-in's editor sees it ----------------------------------------------

plat::AddInNames fMDI::DocumentNames() const {
    // Gives the product name, the link version as a Variant, the folder name and the window
    // caption.
    return {"Tessik", plat::Variant(int32_t(plat::kAddInLinkVersion)), QStringLiteral("figure"),
            QString::fromLatin1(kCaption)};
}

std::string fMDI::DocumentData() {
    // The page is written into a binary file and returned as that file's string form.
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
    // Any result other than Loaded counts as a refusal.
    if (page_->Load(data) != PageLoadResult::Loaded) {
        // The page stayed as it was: a new figure takes its place, and the editor says why.
        const plat::AddInLoadResult refused =
            plat::AddInLoadResult::Refused(page_->LoadRefusal(), page_->LoadNewerVersion());
        NewPage();
        return refused;
    }
    // The page read is drawn already: loading sizes the page to the figure, and that draws it.
    UpdateMenus();
    // An empty result means the document loaded.
    return {};
}

void fMDI::ShowEditor() {
    // Clears only the minimized bit, so a maximized window stays maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // The page takes the keys (Delete, A for an angle, P for a polygon).
    view_->setFocus();
}

// The add-in editor decides whether the close goes ahead.
void fMDI::closeEvent(QCloseEvent* event) { editor_->CloseEvent(event); }

}  // namespace figure
