// The host's main window: menus, the main toolbar with the page box and the add-in combo, the
// project bar, and every user command. The page window (fPage) is the program's HostWindow and
// passes the main-window half (pointer, menus, centring, the Edit menu) on to this window
// through MainWindowSide.
#pragma once

#include "host/ui/fPage.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QTimer;
class QMenu;
class QToolBar;
class QToolButton;

namespace host {

class cPage;
class cProject;

class fMDI : public QMainWindow, public MainWindowSide {
public:
    // Builds the menus and toolbars and fills the add-in combo and Insert submenu from AddIns
    // (when it is a cAddIn).
    explicit fMDI(QWidget* parent = nullptr);
    ~fMDI() override;

    // The page window (not owned; may be null): it is placed in the frame's client area and
    // given this window as its main-window side.
    void SetPageWindow(fPage* page);
    fPage* PageWindow() const { return page_; }

    // ---- MainWindowSide ----
    void SetMainPointer(MousePointer pointer) override;
    // Enabled and checked states of menus and buttons, and the page box "i/n".
    void UpdateMenu() override;
    // Places the page window 8 pixels below the top of the client area, centred across.
    void CenterPage() override;
    // Pops up the Edit menu at a global screen position (the page window's right press); the
    // menu is refreshed first.
    void PopupEditMenu(const QPoint& globalPos) override;

    // Opens a project file as a new current project; a file that fails to load is closed again
    // (the loader's messages are shown). True when the project was loaded. A file that is
    // already open, by whatever path, is not opened twice: its project becomes current.
    bool Load(const std::string& FilePath);

    // The Edit menu, also the page window's context menu.
    QMenu* EditMenu() const { return mnuEdit_; }

    // Rebuilds the project bar (one checkable button per name, the current one pressed, 1-based
    // Current), the caption "Orvanel [name]" and the Close command (enabled from two projects
    // on). mMain's RefreshProjectBar calls it.
    void ShowProjects(const std::vector<std::string>& Names, int32_t Current);
    QToolBar* ProjectBar() const { return tbrProjects_; }

    // A main toolbar button by its key ("New", "Open", "Save", "Print", "Cut", "Copy", "Paste",
    // "PageDown", "PageUp", "Picture"); null for other keys.
    QToolButton* Button(const QString& key) const;

    // The commands, as the menus and buttons run them (public for start-up and tests).
    void NewProject();
    void OpenProject();
    void CloseProject();
    // Save: a project never saved asks for a file name, as Save As. False when not saved
    // (cancelled or failed).
    bool SaveProject();
    bool SaveProjectAs();
    void ExportProject();
    void PageSetup();
    void PrintProject();
    void EditItem();
    void CutItems();
    void CopyItems();
    void PasteItems();
    void DeleteItems();
    void SelectAll();
    void BringToFront();
    void SendToBack();
    void RestoreDefaults();
    void ToggleOpaque();
    void ToggleResizable();
    void ToggleAligned();
    void AddPage();
    void DeletePage();
    void PreviewPage();
    void InsertPicture();
    // Puts the picture file on the clipboard and pastes it as a new item at (10, 10). False,
    // after a message, when the file is not a picture this program reads.
    bool InsertPictureFile(const std::string& FilePath);
    void PreviousPage();
    void NextPage();
    void ShowHelp();
    void CheckForUpdates();
    void ShowWebSite();
    void ShowSamples();
    void ShowAbout();
    // Inserts a new item of an add-in: from the combo at (10, 10), from the Insert submenu at
    // the page's insert point.
    void InsertAddInFromCombo(int index);
    void InsertAddIn(const std::string& internalName);
    // Fills the add-in combo and the Insert submenu again from AddIns (construction does it).
    void FillAddIns();
    // Sizes the window to show the whole page, as far as the screen allows, its frame included
    // (start-up does it once the first page is shown). A frame the window manager tells only
    // after the window is up is taken into account once it is known.
    void SizeToShowPage();
    // F10: the keyboard goes to the menu bar, its first title highlighted.
    void FocusMenuBar();

private:
    void BuildMenus();
    void BuildToolbars();
    void LayoutToolbarControls();
    bool SaveToFile(const std::string& FilePath);
    void MarkChanged();
    QAction* AddAction(QMenu* menu, const char* name, const QString& caption,
                       const QKeySequence& shortcut, void (fMDI::*command)());

    // Fits the window again once a frame that was not known at SizeToShowPage is.
    void FitOnceFramed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<fPage> page_;
    int clipboardListener_ = 0;  // Paste follows what the clipboard offers
    QWidget* client_ = nullptr;
    QString lastPicturePath_;
    QMenu* mnuEdit_ = nullptr;
    QMenu* mnuInsert_ = nullptr;
    QToolBar* tbrMain_ = nullptr;
    QToolBar* tbrProjects_ = nullptr;
    QComboBox* cboAddIns_ = nullptr;
    QLineEdit* txtPageNumber_ = nullptr;
    // SizeToShowPage ran before the window manager told the frame.
    bool fitWhenFramed_ = false;
    QTimer* framePoll_ = nullptr;
    int framePolls_ = 0;
};

// The open project that holds the page; null when none does (the page is gone).
cProject* ProjectOfPage(const cPage* page);

// The save question of one project ("Do you want to save the changes to ...?"), as closing a
// project or the program asks it: Yes saves (a never-saved project asks for a file name first;
// cancelling that counts as Cancel), No closes without saving, Cancel keeps it open. True when
// the project may close. mMain's closing of projects uses it.
bool AskCloseProject(cProject& project);

// Before the host exits while add-in editors are open: names them and lets the user cancel the
// exit, since what they have not sent back yet cannot reach a host that has gone. The editors
// are left running either way. True when the exit may go on (also when no editor is open).
bool AskExitWithEditorsOpen();

// The text of that question for the editors' display names.
QString EditorsOpenText(const std::vector<std::string>& DisplayNames);

}  // namespace host
