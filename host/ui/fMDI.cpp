/*
 * Builds the main window's menus and toolbars, holds the page window inside a scrolling client
 * area, and turns each command into calls on the current project and page held in shared globals
 * such as CurrentProject, CurrentPage and Projects. UpdateMenu derives the enabled states, check
 * marks and page number from the current selection, the last known clipboard offer and the
 * project's page count; commands call it after changing state, and the Edit menu calls it before
 * opening. SizeToShowPage fits the window around the page, and when the window manager's frame is
 * not known yet, event and a timer call FitOnceFramed until it is. Saving and exporting restore
 * the project's name and path when writing fails.
 */
#include "host/ui/fMDI.h"

#include "host/ui/dialogs/PrintDialog.h"
#include "host/model/cAddIn.h"
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/ui/dialogs/fAbout.h"
#include "host/ui/fPagePreview.h"
#include "host/ui/dialogs/fPageSetup.h"
#include "host/ui/dialogs/fSamples.h"
#include "host/ui/HostImages.h"
#include "host/model/PictureFile.h"
#include "host/model/mMain.h"
#include "host/ui/mStartup.h"

#include "platform/Clipboard.h"
#include "platform/DialogService.h"
#include "platform/FontEngine.h"
#include "platform/qt/Shell.h"


#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QShortcut>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <utility>

namespace host {

namespace {

// Twips of the toolbar's placeholders, at 15 twips per pixel.
constexpr int kPageNumberWidth = 600 / 15;
// 1800 twips give 120 pixels, and only as a minimum, so the combo may grow wider for long add-in
// names.
constexpr int kAddInComboWidth = 1800 / 15;
// The page window's distance from the top of the client area.
constexpr int kPageTop = 8;
// Every picture file is inserted at this point.
constexpr int32_t kInsertAt = 10;
// How often and how long the first window looks for its frame to be known: 5 s.
constexpr int kFramePollMilliseconds = 50;
// 100 polls of 50 ms each make the 5 s; FitOnceFramed counts them in framePolls_.
constexpr int kFramePolls = 100;

// Each filter is description and pattern pairs joined by '|'; opening also accepts the sample
// files' extension, while saving writes only project files.
constexpr const char* kOpenFilter = "Project Files (*.ovd)|*.ovd;*.tqe|All Files(*.*)|*.*";
constexpr const char* kSaveFilter = "Project Files (*.ovd)|*.ovd";
constexpr const char* kExportFilter = "Project Files (*.vrd)|*.vrd";
constexpr const char* kPictureFilter =
    "Pictures (*.bmp;*.gif;*.jpg;*.png;*.wmf;*.emf)|*.bmp;*.gif;*.jpg;*.png;*.wmf;*.emf|All Files (*.*)|*.*";
// Shown both as the add-in combo's tooltip and as its placeholder while no entry is current.
constexpr const char* kInsertObject = "Insert Object";

// Where the help pages of the host lie inside the bundled help folder.
constexpr const char* kHelpStart = "orvanel/introduction.htm";
// Both pages are resolved through plat::HelpPage and handed to the shell to open.
constexpr const char* kWebPage = "orvanel/index.htm";
constexpr const char* kUpdatesPage = "orvanel/updates.htm";

// QLineEdit keeps this much room either side of its text, inside its frame.
constexpr int kLineEditMargin = 2;
// Room for the text cursor, which would otherwise scroll a text that fits exactly.
constexpr int kCursorRoom = 2;

// The page box takes the width of its text ("22/200" whole), never less than designed.
void FitPageNumberBox(QLineEdit* box) {
    // Example: a text advance of 36, a frame of 1 and no text margins need 36 + 2 + 4 + 0 + 2 = 44
    // pixels, so the box grows from 40 to 44.
    const QFontMetrics metrics(box->font());
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const QMargins margins = box->textMargins();
    const int needed = metrics.horizontalAdvance(box->text()) + 2 * frame + 2 * kLineEditMargin + margins.left() +
                       margins.right() + kCursorRoom;
    // The box shrinks back to 40 once the text needs less, and is only resized when its width
    // would actually change.
    if (box->width() != std::max(kPageNumberWidth, needed)) box->setFixedWidth(std::max(kPageNumberWidth, needed));
}

// Paths cross between std::string and QString through Qt's file name encoding, so a name chosen in
// a dialog maps to the bytes the file system uses.
QString PathToQt(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string PathFromQt(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The project's name for a file: its title, as the file system names it.
std::string NameOfFile(const QString& path) { return FileTitle(PathFromQt(path)); }

// Folders and other non-files count as absent, so they raise no replace question.
bool FileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// "x already exists. Do you want to replace it?"; true when the user answers Yes.
bool MayReplace(const QString& path, const char* title) {
    // Only Yes allows replacing; No returns false.
    return plat::MsgBox(QFileInfo(path).fileName() + " already exists. Do you want to replace it?",
                        plat::kMbExclamation | plat::kMbYesNo, title) == plat::MsgResult::Yes;
}

// Asks for a project file name and saves the project there. A failed save leaves the name and
// the path as they were. False when cancelled or not saved.
bool SaveProjectAsFor(cProject& project) {
    plat::FileRequest request;
    request.title = "Save File";
    request.filter = kSaveFilter;
    // The dialog starts at the project's current path.
    request.fileName = PathToQt(project.FilePath);
    request.defaultExtension = "ovd";
    const QString chosen = plat::Dialogs().SaveFile(request);
    // An empty answer means the dialog was cancelled.
    if (chosen.isEmpty()) return false;
    // Saving over the file of another open project would leave two projects on one file.
    if (OpenProjectOfFile(PathFromQt(chosen), &project) != 0) {
        plat::MsgBox(QFileInfo(chosen).fileName() + " is open in another project. Close it first or choose another name.",
                     plat::kMbExclamation, "Save Project As");
        return false;
    }
    // An existing file is written only after the user agrees to replace it.
    if (FileExists(chosen) && !MayReplace(chosen, "Save Project As")) return false;

    // SaveProject writes to the project's own FilePath, so name and path are set first and both
    // put back if the save fails.
    const std::string oldName = project.Name;
    const std::string oldPath = project.FilePath;
    project.Name = NameOfFile(chosen);
    project.FilePath = PathFromQt(chosen);
    const bool saved = project.SaveProject(true);
    if (!saved) {
        project.Name = oldName;
        project.FilePath = oldPath;
    }
    // The project bar is refreshed on both outcomes, showing the new name only after a successful
    // save.
    RefreshProjectBar();
    return saved;
}

// Some styles (Fusion among them) highlight a menu-bar title only while its menu is open, so a
// title reached from the keyboard (F10, then the arrow keys) would not show: it is drawn as an
// open one while the bar holds the keyboard.
class KeyboardMenuBarStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Only a selected title drawn while the bar has the keyboard gets the Sunken state; every
        // other element is drawn unchanged.
        if (element == CE_MenuBarItem && item && widget && widget->hasFocus() && (item->state & State_Selected)) {
            QStyleOptionMenuItem shown = *item;
            shown.state |= State_Sunken;
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

// Searches every page of every project by pointer; returns null when the page belongs to none, for
// example after it was deleted.
cProject* ProjectOfPage(const cPage* page) {
    for (const auto& project : Projects)
        for (const auto& held : project->Pages)
            if (held.get() == page) return project.get();
    return nullptr;
}

bool AskCloseProject(cProject& project) {
    // Only an updated, untitled project is asked about here; any other is closed through
    // cProject::CloseProject. Yes returns the result of Save As, No returns true without saving,
    // and Cancel returns false so the project stays open.
    if (!project.IsUpdated || !IsUntitled(project)) return project.CloseProject();
    const plat::MsgResult answer =
        plat::MsgBox("Do you want to save the changes to " + NameText(project.Name) + "?",
                     plat::kMbExclamation | plat::kMbYesNoCancel, "Orvanel");
    switch (answer) {
    case plat::MsgResult::Yes:
        return SaveProjectAsFor(project);
    case plat::MsgResult::No:
        return true;
    default:
        return false;
    }
}

// Example: {"A", "B", "C"} gives "The A, B and C editors are still open..."; {"A"} gives "The A
// editor is still open...".
QString EditorsOpenText(const std::vector<std::string>& DisplayNames) {
    QString names;
    for (size_t i = 0; i < DisplayNames.size(); ++i) {
        // Traced for three names: i = 1 adds ", ", and i = 2 adds " and " because i + 1 equals the
        // size.
        if (i > 0) names += i + 1 == DisplayNames.size() ? " and " : ", ";
        names += plat::AnsiToUnicode(DisplayNames[i]);
    }
    const bool one = DisplayNames.size() == 1;
    return "The " + names + (one ? " editor is" : " editors are") +
           " still open. Changes not yet sent back to Orvanel cannot reach your projects after it exits.\n\n"
           "Click OK to exit anyway, or Cancel to keep Orvanel open and send them first.";
}

bool AskExitWithEditorsOpen() {
    // Without a cAddIn host, or with no editors open, exiting goes ahead without a question.
    const auto* addIns = dynamic_cast<const cAddIn*>(AddIns);
    if (!addIns) return true;
    const std::vector<std::string> open = addIns->OpenEditors();
    if (open.empty()) return true;
    // The second button, Cancel, is the default, so pressing Enter keeps the program open.
    return plat::MsgBox(EditorsOpenText(open), plat::kMbExclamation | plat::kMbOKCancel | plat::kMbDefaultButton2,
                        "Orvanel") == plat::MsgResult::OK;
}

// ---- Building the window ----

fMDI::fMDI(QWidget* parent) : QMainWindow(parent) {
    setObjectName("fMDI");
    setWindowTitle("Orvanel");

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("MDIClient");
    scroll->setBackgroundRole(QPalette::Dark);
    // With widgetResizable off, the client widget keeps the size CenterPage gives it and the
    // scroll area scrolls it.
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // client_ is the parent of the page window, which SetPageWindow places on it.
    client_ = new QWidget;
    client_->setObjectName("MDIClientArea");
    scroll->setWidget(client_);
    setCentralWidget(scroll);

    setWindowIcon(HostIcon("Logo"));
    // BuildMenus creates mnuInsert_ and BuildToolbars creates cboAddIns_, and FillAddIns fills
    // both, so it must run after them.
    BuildMenus();
    BuildToolbars();
    FillAddIns();
    resize(900, 700);

    // The menu titles carry their Alt keys; F10 takes the keyboard to the menu bar as desktop
    // programs do: the first title highlighted, no menu dropped.
    auto* barStyle = new KeyboardMenuBarStyle;
    // QWidget::setStyle does not take ownership, so the style is parented to the menu bar and
    // deleted with it.
    barStyle->setParent(menuBar());
    menuBar()->setStyle(barStyle);
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setObjectName("F10");
    connect(menuKey, &QShortcut::activated, this, [this] { FocusMenuBar(); });
    // The listener reruns UpdateMenu when the clipboard offer changes, so Paste follows it; the
    // destructor removes the listener.
    clipboardListener_ = plat::AddClipboardOfferListener([this] { UpdateMenu(); });
}

void fMDI::FocusMenuBar() {
    const QList<QAction*> titles = menuBar()->actions();
    // A window with no menu titles ignores F10.
    if (titles.isEmpty()) return;
    // Opening the first menu and closing it with Escape leaves the bar in keyboard mode with
    // that title highlighted, which is what F10 gives.
    menuBar()->setActiveAction(titles.front());
    // Only a menu that actually opened is sent Escape; a title without a menu stays highlighted as
    // it is.
    if (QMenu* menu = titles.front()->menu(); menu && menu->isVisible()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(menu, &escape);
    }
}

fMDI::~fMDI() {
    plat::RemoveClipboardOfferListener(clipboardListener_);
    // The page window belongs to start-up, which may outlive this window.
    if (page_) {
        // Detaching and unparenting the page window keeps it from being deleted along with
        // client_.
        page_->SetMainWindow(nullptr);
        page_->setParent(nullptr);
    }
}

QAction* fMDI::AddAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                         void (fMDI::*command)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    // An empty key sequence leaves the action without a shortcut.
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    // A null command leaves the action unconnected, so the caller can connect a command of another
    // signature, as Save, Save As and Exit do; the member pointer is captured by value.
    if (command) connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
    return action;
}

void fMDI::BuildMenus() {
    auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); };
    auto topMenu = [this](const char* name, const QString& caption) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(QString(name) + "Action");
        return menu;
    };
    // Commands whose result the menu does not need.
    auto saveAs = [this] { SaveProjectAs(); };
    auto save = [this] { SaveProject(); };

    QMenu* file = topMenu("mnuFile", "&File");
    AddAction(file, "mnuNew", "New Project", QKeySequence("Ctrl+N"), &fMDI::NewProject);
    AddAction(file, "mnuOpen", "Open Project...", QKeySequence("Ctrl+O"), &fMDI::OpenProject);
    AddAction(file, "mnuClose", "Close Project", {}, &fMDI::CloseProject);
    separator(file, "mnuFileBar1");
    connect(AddAction(file, "mnuSave", "Save Project", QKeySequence("Ctrl+S"), nullptr), &QAction::triggered, this,
            save);
    connect(AddAction(file, "mnuSaveAs", "Save Project As...", {}, nullptr), &QAction::triggered, this, saveAs);
    separator(file, "mnuFileBar2");
    AddAction(file, "mnuExport", "Export to Viewer File...", {}, &fMDI::ExportProject);
    AddAction(file, "mnuPageSetup", "Page Setup...", {}, &fMDI::PageSetup);
    AddAction(file, "mnuPrint", "Print...", QKeySequence("Ctrl+P"), &fMDI::PrintProject);
    separator(file, "mnuFileBar4");
    AddAction(file, "mnuExit", "Exit", {}, nullptr);
    // Exit goes through close(), so closeEvent's questions about open editors and unsaved projects
    // apply to it too.
    connect(findChild<QAction*>("mnuExit"), &QAction::triggered, this, [this] { close(); });

    mnuEdit_ = topMenu("mnuEdit", "&Edit");
    // UpdateMenu runs before each opening, so the entries match the selection at that moment.
    connect(mnuEdit_, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
    mnuInsert_ = mnuEdit_->addMenu("&Insert");
    mnuInsert_->setObjectName("mnuInsert");
    mnuInsert_->menuAction()->setObjectName("mnuInsertAction");
    // Element 0 as designed; FillAddIns replaces it by the listed add-ins.
    mnuInsert_->addAction("AddIn")->setObjectName("mnuAddIns");
    AddAction(mnuEdit_, "mnuEditItem", "Edit", QKeySequence("Ctrl+E"), &fMDI::EditItem);
    separator(mnuEdit_, "mnuEdirBar1");
    AddAction(mnuEdit_, "mnuCut", "Cut", QKeySequence("Ctrl+X"), &fMDI::CutItems);
    AddAction(mnuEdit_, "mnuCopy", "Copy", QKeySequence("Ctrl+C"), &fMDI::CopyItems);
    AddAction(mnuEdit_, "mnuPaste", "Paste", QKeySequence("Ctrl+V"), &fMDI::PasteItems);
    AddAction(mnuEdit_, "mnuDelete", "Delete", QKeySequence(Qt::Key_Delete), &fMDI::DeleteItems);
    AddAction(mnuEdit_, "mnuSelectAll", "Select All", QKeySequence("Ctrl+A"), &fMDI::SelectAll);
    separator(mnuEdit_, "mnuEdirBar2");
    AddAction(mnuEdit_, "mnuMoveFront", "Bring to Front", {}, &fMDI::BringToFront);
    AddAction(mnuEdit_, "mnuMoveBack", "Send to Back", {}, &fMDI::SendToBack);
    AddAction(mnuEdit_, "mnuRestore", "Restore Defaults", {}, &fMDI::RestoreDefaults);
    separator(mnuEdit_, "mnuEdirBar4");
    AddAction(mnuEdit_, "mnuOpaque", "Opaque Background", {}, &fMDI::ToggleOpaque)->setCheckable(true);
    AddAction(mnuEdit_, "mnuResizable", "Resizable", {}, &fMDI::ToggleResizable)->setCheckable(true);
    AddAction(mnuEdit_, "mnuAligned", "Aligned", {}, &fMDI::ToggleAligned)->setCheckable(true);
    // The check marks follow the items, not the clicks.
    for (const char* name : {"mnuOpaque", "mnuResizable", "mnuAligned"}) {
        QAction* action = findChild<QAction*>(name);
        connect(action, &QAction::triggered, this, [this] { UpdateMenu(); });
    }

    QMenu* page = topMenu("mnuPage", "&Page");
    AddAction(page, "mnuAddPage", "Add Page", {}, &fMDI::AddPage);
    AddAction(page, "mnuDeletePage", "Delete Page", {}, &fMDI::DeletePage);
    AddAction(page, "mnuPreviewPage", "Preview Page", {}, &fMDI::PreviewPage);
    separator(page, "mnuPageBar1");
    AddAction(page, "mnuOpenPicture", "Insert Picture...", {}, &fMDI::InsertPicture);

    QMenu* help = topMenu("mnuTitleHelp", "&Help");
    AddAction(help, "mnuHelp", "Orvanel Help...", QKeySequence(Qt::Key_F1), &fMDI::ShowHelp);
    AddAction(help, "mnuUpdates", "Check for updates...", {}, &fMDI::CheckForUpdates);
    AddAction(help, "mnuSamples", "Sample Projects...", {}, &fMDI::ShowSamples);
    separator(help, "mnuHelpBar1");
    AddAction(help, "mnuWebpage", "Orvanel Web Site...", {}, &fMDI::ShowWebSite);
    AddAction(help, "mnuAbout", "About Orvanel...", {}, &fMDI::ShowAbout);
}

void fMDI::BuildToolbars() {
    tbrMain_ = addToolBar("Main");
    tbrMain_->setObjectName("tbrMain");
    tbrMain_->setMovable(false);
    tbrMain_->setIconSize(QSize(16, 16));

    struct ButtonRow {
        const char* key;
        const char* tooltip;
        void (fMDI::*command)();
    };
    // Each button runs its command and then UpdateMenu, so the buttons and menus follow the change
    // at once.
    auto button = [this](const ButtonRow& row) {
        QAction* action = tbrMain_->addAction(HostIcon(row.key), row.tooltip);
        action->setObjectName(row.key);
        action->setToolTip(row.tooltip);
        auto command = row.command;
        connect(action, &QAction::triggered, this, [this, command] {
            (this->*command)();
            UpdateMenu();
        });
        // The button widget takes the action's name too, so Button and lookups by object name find
        // it.
        if (QWidget* widget = tbrMain_->widgetForAction(action)) widget->setObjectName(row.key);
    };
    tbrMain_->addSeparator();
    button({"New", "New", &fMDI::NewProject});
    button({"Open", "Open", &fMDI::OpenProject});
    {
        // Save is wired by hand because SaveProject returns bool and cannot be a ButtonRow
        // command.
        QAction* action = tbrMain_->addAction(HostIcon("Save"), "Save");
        action->setObjectName("Save");
        action->setToolTip("Save");
        connect(action, &QAction::triggered, this, [this] {
            SaveProject();
            UpdateMenu();
        });
        if (QWidget* widget = tbrMain_->widgetForAction(action)) widget->setObjectName("Save");
    }
    button({"Print", "Print", &fMDI::PrintProject});
    tbrMain_->addSeparator();
    button({"Cut", "Cut", &fMDI::CutItems});
    button({"Copy", "Copy", &fMDI::CopyItems});
    button({"Paste", "Paste", &fMDI::PasteItems});
    tbrMain_->addSeparator();
    button({"PageDown", "Previous Page", &fMDI::PreviousPage});

    // Read-only and starting as "1/1"; UpdateMenu writes "page/count" into it and FitPageNumberBox
    // widens it when needed.
    txtPageNumber_ = new QLineEdit("1/1", tbrMain_);
    txtPageNumber_->setObjectName("txtPageNumber");
    txtPageNumber_->setToolTip("Page Number");
    txtPageNumber_->setFont(QFont("Tahoma"));
    txtPageNumber_->setReadOnly(true);
    txtPageNumber_->setAlignment(Qt::AlignCenter);
    txtPageNumber_->setFixedWidth(kPageNumberWidth);
    tbrMain_->addWidget(txtPageNumber_)->setObjectName("PageNumber");

    button({"PageUp", "Next Page", &fMDI::NextPage});
    tbrMain_->addSeparator();

    cboAddIns_ = new QComboBox(tbrMain_);
    cboAddIns_->setObjectName("cboAddIns");
    cboAddIns_->setToolTip(kInsertObject);
    cboAddIns_->setFont(QFont("Tahoma"));
    cboAddIns_->setPlaceholderText(kInsertObject);
    cboAddIns_->setMinimumWidth(kAddInComboWidth);
    // activated fires on each user choice, also of the same entry again, and not when the code
    // changes the index.
    connect(cboAddIns_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        InsertAddInFromCombo(index);
    });
    tbrMain_->addWidget(cboAddIns_)->setObjectName("PlaceHolder1");

    tbrMain_->addSeparator();
    button({"Picture", "Insert Picture", &fMDI::InsertPicture});
    tbrMain_->addSeparator();

    // The break puts the projects bar on its own row below the main toolbar.
    addToolBarBreak();
    tbrProjects_ = addToolBar("Projects");
    tbrProjects_->setObjectName("tbrProjects");
    tbrProjects_->setMovable(false);
    tbrProjects_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrProjects_->setIconSize(QSize(16, 16));
}

void fMDI::FillAddIns() {
    // May run again to rebuild both lists; the combo and the submenu are emptied first.
    auto* addIns = dynamic_cast<cAddIn*>(AddIns);

    cboAddIns_->clear();
    AddInCombo combo;
    if (addIns) addIns->FillImageCombo(combo);
    for (const AddInCombo::Item& item : combo.Items)
        cboAddIns_->addItem(HostIcon(AddInImageKey(item.Image)), plat::AnsiToUnicode(item.Text),
                            QString::fromStdString(item.Key));
    // Index -1 leaves no entry current, so the placeholder text shows.
    cboAddIns_->setCurrentIndex(-1);

    AddInMenu menu;
    if (addIns) addIns->FillSubMenu(menu);
    QAction* placeholder = mnuInsert_->findChild<QAction*>("mnuAddIns");
    for (QAction* action : mnuInsert_->actions())
        if (action != placeholder) mnuInsert_->removeAction(action);
    // Without a cAddIn host the placeholder is hidden; otherwise the filled menu decides.
    if (placeholder) placeholder->setVisible(addIns ? menu.PlaceholderVisible : false);
    for (const AddInMenu::Entry& entry : menu.Entries) {
        QAction* action = mnuInsert_->addAction(plat::AnsiToUnicode(entry.Caption));
        // Entries are named "mnuAddIns" followed by their index, for example "mnuAddIns3".
        action->setObjectName(QString("mnuAddIns%1").arg(entry.Index));
        action->setData(QString::fromStdString(entry.Tag));
        const std::string tag = entry.Tag;
        // The tag is copied into the lambda, so the action does not depend on the temporary menu
        // data.
        connect(action, &QAction::triggered, this, [this, tag] { InsertAddIn(tag); });
    }
}

QToolButton* fMDI::Button(const QString& key) const {
    // Returns the widget of the first non-separator action with that name, or null when none
    // exists or its widget is not a tool button.
    for (QAction* action : tbrMain_->actions())
        if (action->objectName() == key && !action->isSeparator())
            return qobject_cast<QToolButton*>(tbrMain_->widgetForAction(action));
    return nullptr;
}

// ---- The page window and the frame ----

void fMDI::SetPageWindow(fPage* page) {
    // Setting the same page again does nothing; the previous page is told it has no main window
    // before the new one is taken.
    if (page_ == page) return;
    if (page_) page_->SetMainWindow(nullptr);
    page_ = page;
    if (page_) {
        // The page window moves onto the client area and is centred at once.
        page_->setParent(client_);
        page_->SetMainWindow(this);
        CenterPage();
    }
}

void fMDI::SetMainPointer(MousePointer pointer) {
    switch (pointer) {
    // Default removes the window's own cursor so the inherited one shows again.
    case MousePointer::Default:
        unsetCursor();
        break;
    case MousePointer::Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case MousePointer::SizeAll:
        setCursor(Qt::SizeAllCursor);
        break;
    case MousePointer::SizeNWSE:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case MousePointer::SizeWE:
        setCursor(Qt::SizeHorCursor);
        break;
    case MousePointer::SizeNS:
        setCursor(Qt::SizeVerCursor);
        break;
    }
}

void fMDI::CenterPage() {
    if (!page_ || !client_) return;
    auto* scroll = qobject_cast<QScrollArea*>(centralWidget());
    QSize view = client_->size();
    // Example: a viewport of 800x600 and a page of 700x650 need 650 + 16 > 600, so a vertical bar
    // is expected and the width drops to 800 minus the bar; 700 still fits, so no horizontal bar
    // is counted.
    if (scroll) {
        // The room left beside the scroll bars the page will need.
        view = scroll->maximumViewportSize();
        const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        if (page_->height() + 2 * kPageTop > view.height()) view.rwidth() -= bar;
        if (page_->width() > view.width()) view.rheight() -= bar;
    }
    // The client area grows to hold the page, so a page larger than the frame scrolls.
    client_->resize(std::max(view.width(), page_->width()), std::max(view.height(), page_->height() + 2 * kPageTop));
    // Continuing the example: (783 - 700) / 2 = 41 pixels from the left; a page wider than the
    // view starts at 0.
    const int left = view.width() > page_->width() ? (view.width() - page_->width()) / 2 : 0;
    page_->move(left, kPageTop);
}

void fMDI::SizeToShowPage() {
    auto* scroll = qobject_cast<QScrollArea*>(centralWidget());
    if (!page_ || !scroll) return;
    // Some window managers tell the frame only after the window is up: until then it counts as
    // none, and the window is fitted again once it is known (FitOnceFramed).
    fitWhenFramed_ = isVisible() && frameGeometry().size() == geometry().size();
    if (fitWhenFramed_) {
        framePolls_ = 0;
        // The timer is created once and reused; each new fit restarts its count from 0.
        if (!framePoll_) {
            framePoll_ = new QTimer(this);
            framePoll_->setInterval(kFramePollMilliseconds);
            connect(framePoll_, &QTimer::timeout, this, [this] { FitOnceFramed(); });
        }
        framePoll_->start();
    } else if (framePoll_) {
        framePoll_->stop();
    }
    // Activating the layout first makes the viewport size reflect the current menus and toolbars.
    if (layout()) layout()->activate();
    // Menus, toolbars and frames around the page area, as the window stands.
    const QSize chrome = size() - scroll->maximumViewportSize();
    // The wanted size is the page with kPageTop above and below, plus everything around the
    // viewport.
    QSize wanted = QSize(page_->width(), page_->height() + 2 * kPageTop) + chrome;
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shown) {
        // The window manager's frame, once known, must fit on the screen too.
        const QRect available = shown->availableGeometry();
        const QSize decoration = frameGeometry().size() - geometry().size();
        // Example: an available height of 1040 with a 30 pixel title frame leaves 1010 for the
        // window itself.
        const QSize room = available.size() - decoration;
        // A page taller than the room scrolls, and its scroll bar needs room beside it.
        if (wanted.height() > room.height())
            wanted.rwidth() += scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The size never exceeds the room left on the screen and never drops below the window's
        // minimum size hint.
        wanted = wanted.boundedTo(room).expandedTo(minimumSizeHint());
        resize(wanted);
        // A window that grew past the screen's edge comes back onto it.
        QRect frame = frameGeometry();
        if (!available.contains(frame)) {
            // Right and bottom are pulled in first and left and top last, so for a frame larger
            // than the screen its top left corner stays on screen.
            frame.moveRight(std::min(frame.right(), available.right()));
            frame.moveBottom(std::min(frame.bottom(), available.bottom()));
            frame.moveLeft(std::max(frame.left(), available.left()));
            frame.moveTop(std::max(frame.top(), available.top()));
            // move places the frame's top left corner, so the frame rectangle's corner is used.
            move(frame.topLeft());
        }
    } else {
        resize(wanted);
    }
}

void fMDI::FitOnceFramed() {
    if (!fitWhenFramed_) return;
    // A frame that still equals the geometry is counted as one more poll; after 100 of them the
    // wait ends for good.
    if (frameGeometry().size() == geometry().size()) {
        // No frame after all (no window manager, or one that draws none): nothing to correct.
        if (framePoll_ && ++framePolls_ >= kFramePolls) {
            framePoll_->stop();
            fitWhenFramed_ = false;
        }
        return;
    }
    // The frame is known now: polling stops and the window is fitted again; that fit finds a
    // frame, so fitWhenFramed_ becomes false.
    if (framePoll_) framePoll_->stop();
    SizeToShowPage();
}

bool fMDI::event(QEvent* event) {
    // The base class handles the event first, so the return value is unchanged by the check below.
    const bool handled = QMainWindow::event(event);
    // The window manager's frame arrives with the move or resize that places the window in it.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        // Deferring with a zero timer lets the frame geometry settle after the event before it is
        // compared.
        if (fitWhenFramed_) QTimer::singleShot(0, this, [this] { FitOnceFramed(); });
        break;
    default:
        break;
    }
    return handled;
}

void fMDI::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Every resize of the window re-centres the page and resizes the client area.
    CenterPage();
}

void fMDI::PopupEditMenu(const QPoint& globalPos) {
    // Entries are refreshed first, since a popup may follow a selection change made by the same
    // click.
    UpdateMenu();
    mnuEdit_->popup(globalPos);
}

// Current is 1-based. Example: {"a", "b"} with Current 2 checks button Project2 and shows "[b]" in
// the title; 0 or an out-of-range value leaves the plain title.
void fMDI::ShowProjects(const std::vector<std::string>& Names, int32_t Current) {
    tbrProjects_->clear();
    const QIcon logo = HostIcon("Logo");
    for (size_t i = 0; i < Names.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i) + 1;
        QAction* action = tbrProjects_->addAction(logo, NameText(Names[i]));
        action->setObjectName(QString("Project%1").arg(index));
        action->setCheckable(true);
        action->setChecked(index == Current);
        // The index is captured by value, so each button switches to its own position in the list.
        connect(action, &QAction::triggered, this, [this, index] {
            SwitchToProject(index);
            // A click on the pressed button must leave it pressed.
            RefreshProjectBar();
        });
    }
    if (Current >= 1 && static_cast<size_t>(Current) <= Names.size())
        setWindowTitle("Orvanel [" + NameText(Names[static_cast<size_t>(Current) - 1]) + "]");
    else
        setWindowTitle("Orvanel");
    // Closing is only offered while at least two projects are open.
    if (QAction* close = findChild<QAction*>("mnuClose")) close->setEnabled(Names.size() >= 2);
}

void fMDI::closeEvent(QCloseEvent* event) {
    // The exit stops if the user keeps the program open for its editors or any project refuses to
    // close; GDI objects are deleted only once the window really closes.
    if (!AskExitWithEditorsOpen() || !CloseAllProjects()) {
        event->ignore();
        return;
    }
    DeleteGdiObjects();
    event->accept();
}

// ---- UpdateMenu ----

void fMDI::UpdateMenu() {
    // Both helpers look their targets up by object name, so the toolbar and menu entries must keep
    // the names given when they were built.
    auto enable = [this](const char* name, bool on) {
        if (QAction* action = findChild<QAction*>(name)) action->setEnabled(on);
    };
    auto enableButton = [this](const char* key, bool on) {
        for (QAction* action : tbrMain_->actions())
            if (action->objectName() == key) action->setEnabled(on);
    };

    const cPage* page = CurrentPage;
    const size_t selected = page ? page->SelectedItems.size() : 0;

    // Cut, Copy, Delete, the order commands and Restore need at least one selected item.
    const bool any = selected >= 1;
    for (const char* name : {"mnuCut", "mnuCopy", "mnuDelete", "mnuMoveFront", "mnuMoveBack", "mnuRestore"})
        enable(name, any);
    enableButton("Cut", any);
    enableButton("Copy", any);

    // From the offer as last learnt: another program's clipboard is never asked here, so a
    // stopped one cannot hold up a command, a click or the start.
    const plat::ClipboardBackend& clipboard = plat::Clipboard();
    // A ClipboardFormat of 0 is skipped, so only the bitmap and metafile offers count then.
    const bool paste = (ClipboardFormat != 0 && clipboard.IsFormatOffered(ClipboardFormat)) ||
                       clipboard.IsFormatOffered(plat::kCfBitmap) ||
                       clipboard.IsFormatOffered(plat::kCfEnhMetaFile);
    // Pasting also needs a current page to receive the items.
    enable("mnuPaste", paste && page);
    enableButton("Paste", paste && page);

    // The per-item entries need exactly one selected item: Edit is refused for pictures and the
    // three check marks are read from that item.
    if (selected == 1) {
        const cItem* item = page->SelectedItems.front();
        enable("mnuEditItem", item->ItemType != kPictureType);
        enable("mnuOpaque", true);
        enable("mnuResizable", true);
        enable("mnuAligned", true);
        // These actions were created by BuildMenus, so the lookups find them.
        findChild<QAction*>("mnuOpaque")->setChecked(item->IsOpaque);
        findChild<QAction*>("mnuResizable")->setChecked(item->IsResizable);
        findChild<QAction*>("mnuAligned")->setChecked(item->IsAligned);
    } else {
        for (const char* name : {"mnuEditItem", "mnuOpaque", "mnuResizable", "mnuAligned"}) enable(name, false);
    }

    const cProject* project = CurrentProject;
    // With no project the counts read 0/0 and both page buttons are off.
    const int32_t count = project ? project->PageCount() : 0;
    const int32_t index = project ? project->PageIndex : 0;
    enable("mnuDeletePage", count >= 2);
    // Example: page 1 of 3 disables Previous and enables Next; page 3 of 3 does the reverse; page
    // 1 of 1 disables both.
    enableButton("PageDown", project && index != 1);
    enableButton("PageUp", project && index != count);
    txtPageNumber_->setText(QString("%1/%2").arg(index).arg(count));
    FitPageNumberBox(txtPageNumber_);
}

// ---- Projects ----

bool fMDI::Load(const std::string& FilePath) {
    // Two projects on one file would each save over what the other saved.
    if (const int32_t open = OpenProjectOfFile(FilePath)) {
        // A file already open is not loaded twice: its project is shown instead, and that counts
        // as success.
        SwitchToProject(open);
        return true;
    }
    // Both toolbars are disabled while loading and enabled again on every path out.
    tbrMain_->setEnabled(false);
    tbrProjects_->setEnabled(false);
    // The new project is named by the file's title; a null project makes Load return false.
    cProject* project = CreateProject(FileTitle(FilePath));
    bool loaded = false;
    if (project) {
        project->FilePath = FilePath;
        loaded = project->LoadProject();
        if (loaded) {
            // Page 1 is shown, and drawn once below.
            project->PageIndex = 1;
            CurrentPage = project->Page(1);
            // PageRect and the page window take the project's pixel size before page 1 is drawn.
            PageRect = plat::Rect{0, 0, project->WidthPixels, project->HeightPixels};
            Window().UpdatePageSize(project->WidthPixels, project->HeightPixels);
            Window().ClearWindow();
            if (CurrentPage) CurrentPage->Redraw();
            UpdateMenu();
        } else {
            // The new project is the last one in Projects, and the index is 1-based, so its count
            // closes it again after a failed load.
            CloseProjectAt(static_cast<int32_t>(Projects.size()));
        }
    }
    tbrMain_->setEnabled(true);
    tbrProjects_->setEnabled(true);
    return loaded;
}

void fMDI::NewProject() {
    // The untitled project is appended, so its index equals the project count.
    NewUntitledProject();
    // The new project is shown as switching shows one: page size, page buttons and menus.
    SwitchToProject(static_cast<int32_t>(Projects.size()));
}

void fMDI::OpenProject() {
    plat::FileRequest request;
    request.title = "Open Project File";
    request.filter = kOpenFilter;
    // The dialog starts at the current project's file when there is one.
    if (CurrentProject) request.fileName = PathToQt(CurrentProject->FilePath);
    // A name that names no file gets the loader's "not found", and only that.
    request.acceptMissing = true;
    const QString chosen = plat::Dialogs().OpenFile(request);
    if (chosen.isEmpty()) return;
    Load(PathFromQt(chosen));
}

// Closes the project at CurrentProjectIndex.
void fMDI::CloseProject() { CloseProjectAt(CurrentProjectIndex); }

bool fMDI::SaveToFile(const std::string& FilePath) {
    if (!CurrentProject) return false;
    tbrMain_->setEnabled(false);
    const std::string oldPath = CurrentProject->FilePath;
    // SaveProject writes to the project's FilePath, so it is set first and put back if the save
    // fails; the name stays unchanged.
    CurrentProject->FilePath = FilePath;
    const bool saved = CurrentProject->SaveProject(true);
    if (!saved) CurrentProject->FilePath = oldPath;
    tbrMain_->setEnabled(true);
    return saved;
}

bool fMDI::SaveProject() {
    if (!CurrentProject) return false;
    // A project without a file of its own goes to Save As.
    if (IsUntitled(*CurrentProject)) return SaveProjectAs();
    return SaveToFile(CurrentProject->FilePath);
}

bool fMDI::SaveProjectAs() {
    if (!CurrentProject) return false;
    // The main toolbar is disabled for the whole dialog and save, and enabled again afterwards.
    tbrMain_->setEnabled(false);
    const bool saved = SaveProjectAsFor(*CurrentProject);
    tbrMain_->setEnabled(true);
    return saved;
}

void fMDI::ExportProject() {
    if (!CurrentProject) return;
    plat::FileRequest request;
    request.title = "Export to Viewer File";
    request.filter = kExportFilter;
    request.defaultExtension = "vrd";
    const QString chosen = plat::Dialogs().SaveFile(request);
    if (chosen.isEmpty()) return;
    // An existing file is written only after the user agrees to replace it.
    if (FileExists(chosen) && !MayReplace(chosen, "Export As")) return;
    const std::string oldName = CurrentProject->Name;
    // The project takes the exported file's title as its name and keeps its FilePath; a failed
    // export restores the old name.
    CurrentProject->Name = NameOfFile(chosen);
    if (!CurrentProject->ExportProject(PathFromQt(chosen))) CurrentProject->Name = oldName;
    RefreshProjectBar();
}

void fMDI::PageSetup() {
    fPageSetup dialog(this);
    // The dialog lives on the stack; the page window is cleared and the page redrawn after it
    // closes, whether it was confirmed or cancelled.
    dialog.Display();
    Window().ClearWindow();
    if (CurrentPage) CurrentPage->Redraw();
}

// Printing is left entirely to the print dialog opened with this window as parent.
void fMDI::PrintProject() { ShowPrintDialog(this); }

void fMDI::MarkChanged() {
    // Marks the current project as changed, so closing it can ask about saving.
    if (CurrentProject) CurrentProject->IsUpdated = true;
}

// ---- Items ----

void fMDI::EditItem() {
    if (CurrentPage) CurrentPage->EditSelectedItem();
}

void fMDI::CutItems() {
    if (!CurrentPage) return;
    // The selection is copied before it is deleted, so a cut can be pasted again.
    CurrentPage->Copy();
    CurrentPage->DeleteSelectedItems();
    MarkChanged();
    UpdateMenu();
}

void fMDI::CopyItems() {
    if (!CurrentPage) return;
    CurrentPage->Copy();
    UpdateMenu();
}

void fMDI::PasteItems() {
    if (!CurrentPage) return;
    // Pasting is refused with a message when the clipboard's owner does not answer, before the
    // page reads the clipboard.
    if (!plat::Clipboard().OwnerAnswers()) {
        plat::MsgBox(plat::kClipboardOwnerSilent, plat::kMbExclamation, "Paste");
        return;
    }
    CurrentPage->Paste();
    MarkChanged();
    UpdateMenu();
}

void fMDI::DeleteItems() {
    if (!CurrentPage) return;
    // The answer applies to what was asked about: an add-in may send an item while the box is
    // open, and that item, selected on arrival, is not part of the question.
    cPage* page = CurrentPage;
    // Each selected item is recorded with its name; later an item counts as asked only when both
    // its address and its name match a record.
    std::vector<std::pair<const cItem*, std::string>> asked;
    for (const cItem* item : page->SelectedItems) asked.emplace_back(item, item->ItemName);
    if (plat::MsgBox("Delete?", plat::kMbQuestion | plat::kMbYesNo, "Delete") != plat::MsgResult::Yes) return;
    // The project is looked up only after the answer, so a page removed meanwhile ends the command
    // without deleting anything.
    cProject* project = ProjectOfPage(page);
    if (!project) return;
    auto wasAsked = [&asked](const cItem* item) {
        return std::any_of(asked.begin(), asked.end(), [item](const auto& entry) {
            return entry.first == item && entry.second == item->ItemName;
        });
    };
    // Whatever else is selected now stays selected once the asked items are gone.
    std::vector<cItem*> keep;
    for (cItem* item : page->SelectedItems)
        if (!wasAsked(item)) keep.push_back(item);
    // The selection is rebuilt from the asked items still on the page, those are deleted, and then
    // the kept items are selected again.
    page->ClearSelectedItems();
    for (const auto& item : page->Items)
        if (wasAsked(item.get())) page->AddSelectedItem(item.get());
    if (!page->SelectedItems.empty()) {
        page->DeleteSelectedItems();
        project->IsUpdated = true;
    }
    for (cItem* item : keep) page->AddSelectedItem(item);
    // The page is redrawn only if it is still the shown one.
    if (page == CurrentPage) page->Redraw();
    UpdateMenu();
}

void fMDI::SelectAll() {
    if (!CurrentPage) return;
    // Every item, also those larger than the page, off it or on its edge.
    CurrentPage->ClearSelectedItems();
    for (const auto& item : CurrentPage->Items) CurrentPage->AddSelectedItem(item.get());
    // The current position goes back to the top left corner.
    CurrentPage->CurrentX = 0;
    CurrentPage->CurrentY = 0;
    CurrentPage->Redraw();
    UpdateMenu();
}

void fMDI::BringToFront() {
    if (!CurrentPage) return;
    CurrentPage->BringFront();
    MarkChanged();
}

void fMDI::SendToBack() {
    if (!CurrentPage) return;
    CurrentPage->SendBack();
    MarkChanged();
}

void fMDI::RestoreDefaults() {
    if (!CurrentPage) return;
    CurrentPage->Restore();
    MarkChanged();
}

void fMDI::ToggleOpaque() {
    // The toggles act on the first selected item only and do nothing without a selection.
    if (!CurrentPage || CurrentPage->SelectedItems.empty()) return;
    cItem* item = CurrentPage->SelectedItems.front();
    item->IsOpaque = !item->IsOpaque;
    CurrentPage->Redraw();
    MarkChanged();
}

void fMDI::ToggleResizable() {
    if (!CurrentPage || CurrentPage->SelectedItems.empty()) return;
    cItem* item = CurrentPage->SelectedItems.front();
    item->IsResizable = !item->IsResizable;
    CurrentPage->Redraw();
    MarkChanged();
}

void fMDI::ToggleAligned() {
    if (!CurrentPage || CurrentPage->SelectedItems.empty()) return;
    cItem* item = CurrentPage->SelectedItems.front();
    item->IsAligned = !item->IsAligned;
    // Only with a grid set in both directions is the position passed to the page window's
    // Constraint and the result written back to the item.
    if (page_ && CurrentProject && CurrentProject->GridXPixels > 0 && CurrentProject->GridYPixels > 0) {
        int32_t left = item->Left, top = item->Top;
        page_->Constraint(left, top);
        item->Left = left;
        item->Top = top;
    }
    CurrentPage->Redraw();
    // UpdateMenu runs so the check mark matches the item's new state.
    UpdateMenu();
    MarkChanged();
}

// ---- Pages ----

void fMDI::AddPage() {
    if (!CurrentProject) return;
    // The new page becomes the current one.
    CurrentPage = CurrentProject->AddPage();
    UpdateMenu();
    MarkChanged();
}

void fMDI::DeletePage() {
    if (!CurrentProject || CurrentProject->PageCount() < 2) return;
    // The page asked about is the one deleted, whatever was shown or sent meanwhile.
    cProject* project = CurrentProject;
    // The page is recorded by pointer before the question, since a page may be shown or sent while
    // the box is open.
    const cPage* asked = CurrentPage;
    if (plat::MsgBox("Delete Page?", plat::kMbQuestion | plat::kMbYesNo, "Page") != plat::MsgResult::Yes) return;
    // The page must still belong to the same project, which must still hold at least two pages.
    if (ProjectOfPage(asked) != project || project->PageCount() < 2) return;
    int32_t index = 1;
    while (project->Page(index) != asked) ++index;
    if (project == CurrentProject) {
        // DeletePage removes the shown page: the asked one is made the shown one first.
        project->PageIndex = index;
        // The shown page after the deletion becomes current; a null result leaves CurrentPage as
        // it was.
        if (cPage* shown = project->DeletePage()) CurrentPage = shown;
    } else {
        // A project no longer on screen: the page goes without drawing anything.
        const int32_t shownBefore = project->PageIndex;
        project->Pages.erase(project->Pages.begin() + (index - 1));
        // Example: showing page 3 and deleting page 2 shows page 2, the same page; showing 3 of 3
        // and deleting page 3 clamps to 2.
        project->PageIndex = std::clamp(shownBefore > index ? shownBefore - 1 : shownBefore, 1, project->PageCount());
    }
    project->IsUpdated = true;
    UpdateMenu();
}

void fMDI::PreviewPage() {
    // PagePreview may return null, and then nothing is shown.
    if (fPagePreview* preview = PagePreview(this)) preview->Display();
}

void fMDI::PreviousPage() {
    if (!CurrentProject) return;
    // PageDown returns the page to show; a null result leaves CurrentPage unchanged.
    if (cPage* shown = CurrentProject->PageDown()) CurrentPage = shown;
    UpdateMenu();
}

void fMDI::NextPage() {
    if (!CurrentProject) return;
    if (cPage* shown = CurrentProject->PageUp()) CurrentPage = shown;
    UpdateMenu();
}

void fMDI::InsertPicture() {
    plat::FileRequest request;
    request.title = "Open Picture";
    request.filter = kPictureFilter;
    // The dialog starts at the last picture chosen in this window, and empty the first time.
    request.fileName = lastPicturePath_;
    // A missing file is refused in the program's words, as an unreadable one is.
    request.acceptMissing = true;
    const QString chosen = plat::Dialogs().OpenFile(request);
    if (chosen.isEmpty()) return;
    lastPicturePath_ = chosen;
    InsertPictureFile(PathFromQt(chosen));
}

bool fMDI::InsertPictureFile(const std::string& FilePath) {
    const QString path = PathToQt(FilePath);
    // Every refusal shows the file name and a reason, and returns false.
    auto refuse = [&path](const QString& why) {
        plat::MsgBox("Unable to insert the picture " + QFileInfo(path).fileName() + ". " + why,
                     plat::kMbExclamation, "Insert Picture");
        return false;
    };
    if (!CurrentPage) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse("The file cannot be read.");
    const QByteArray bytes = file.readAll();
    QString why;
    // PictureData returns the clipboard format and data, or nothing with the reason written to
    // why.
    const auto picture = PictureData(bytes, why);
    if (!picture) return refuse(why);

    // The picture goes in through the clipboard, as a pasted one does; what it held is lost.
    plat::ClipboardBackend& clipboard = plat::Clipboard();
    // A clipboard held open elsewhere refuses the insert before anything on it is replaced.
    if (!clipboard.Open()) return refuse("The clipboard is in use.");
    clipboard.Empty();
    const bool put = clipboard.SetData(picture->first, picture->second);
    clipboard.Close();
    if (!put) return refuse("The picture could not be read.");

    // The picture goes in at 10, 10 on the page.
    CurrentPage->CurrentX = kInsertAt;
    CurrentPage->CurrentY = kInsertAt;
    const size_t before = CurrentPage->Items.size();
    CurrentPage->PasteImage();
    // PasteImage reports no result, so an unchanged item count means it added nothing.
    if (CurrentPage->Items.size() == before) return refuse("The picture could not be read.");
    MarkChanged();
    UpdateMenu();
    return true;
}

// ---- Add-ins ----

void fMDI::InsertAddInFromCombo(int index) {
    const QString key = cboAddIns_->itemData(index).toString();
    // Going back to the placeholder at once lets the same entry be chosen again.
    cboAddIns_->setCurrentIndex(-1);  // back to "Insert Object"
    // An entry without a key inserts nothing.
    if (key.isEmpty()) return;
    if (CurrentPage) {
        // The insert position is set only when there is a page; the add-in is opened either way.
        CurrentPage->CurrentX = kInsertAt;
        CurrentPage->CurrentY = kInsertAt;
    }
    InsertAddIn(key.toStdString());
}

void fMDI::InsertAddIn(const std::string& internalName) {
    // Opens the add-in with two empty strings; nothing happens without an add-in host.
    if (AddIns) AddIns->OpenAddIn(internalName, "", "");
}

// ---- Help ----

void fMDI::ShowHelp() { plat::ShowHelpPage(kHelpStart, "Orvanel Help"); }

// Both pages are resolved inside the bundled help folder and opened by the shell.
void fMDI::CheckForUpdates() { plat::ShellOpen(plat::HelpPage(kUpdatesPage)); }

void fMDI::ShowWebSite() { plat::ShellOpen(plat::HelpPage(kWebPage)); }

void fMDI::ShowSamples() {
    // The dialog loads the chosen sample through Load, and the menus are refreshed once it closes.
    fSamples dialog([this](const std::string& path) { Load(path); }, this);
    dialog.Display();
    UpdateMenu();
}

void fMDI::ShowAbout() {
    // The About dialog lives on the stack, parented to this window, for the length of its modal
    // run.
    fAbout dialog(this);
    dialog.Display();
}

}  // namespace host
