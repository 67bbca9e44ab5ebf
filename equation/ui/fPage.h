// The equation editor's window, captioned "Equation": its menus and three toolbars, typing and
// mouse editing of the equation, layout and redraw into a persistent backing image, the
// equation-mode typing rule, the internal clipboard, recording the picture, and sending the
// equation back to the host. One per process (mStartup makes it on first use).
//
// The model draws through the program-wide DrawDC: the backing image's context, or a picture's
// while one is recorded. Coordinates are the canvas's pixels: the drawing area starts right
// below the toolbars, so its top is 0 and the equation is drawn at ViewTop (8 after a resize or
// Home) from 8 pixels in.
//
// Calls from the host (LinkUpdate, LinkSetScale) that arrive while a modal dialog or message is
// open, or while the editor is sending, are answered at once and applied once that has ended
// (plat::AddInPendingCalls, as in every add-in).
#pragma once

#include "AddInPendingCalls.h"
#include "GdiTypes.h"
#include "mMain.h"

#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QToolBar;

namespace plat {
class ObjectFactory;
class RasterDC;
}  // namespace plat

namespace storage {
class cBinaryFile;
class cMetaFile;
}  // namespace storage

namespace equation {

class cLine;
class EditorCanvas;

// How a send to the host ended.
enum class SendResult {
    NothingToSend,  // an empty equation, or nobody to send to ("/debug")
    Sent,
    Failed,         // the host could not be reached; the user was told
};

class fPage : public QMainWindow {
public:
    explicit fPage(QWidget* parent = nullptr);
    ~fPage() override;

    // ---- Public procedures ----
    // Shows the window (not modal), makes its context the drawing context and starts the caret.
    void Display();
    // A new, empty equation in the default format (Times New Roman 12 points, colour 1).
    void NewPage();
    // NewPage, then the equation data; what the model made of it (its messages are shown).
    LoadResult Load(storage::cBinaryFile& Binfile);
    void Save(storage::cBinaryFile& Binfile) const;
    // Records the equation without caret, selection or boxes; the picture's frame is what is
    // drawn.
    void DrawMetaFile(storage::cMetaFile& MF);
    // Sends the equation to the host that opened it.
    SendResult UpdateSender();
    void AddSymbol(int32_t Code);
    // One typed character (Windows-1252 code).
    void AddTextCharacter(uint8_t Char);

    // ---- The host's Update and SetScale ----
    // Shows the window and loads the data string (empty: a new equation, with File > Update
    // disabled); the sender and item name are kept for sending back. The window shows before
    // this returns, the data is read just after. Data the model refuses leaves an empty
    // equation that is sent back as a new item, never over the item it came from.
    void LinkUpdate(std::string FileString, std::string Sender, std::string ItemName);
    // The host's scale (ignored when the editor cannot use it).
    void LinkSetScale(double HiMPerPixel);
    bool HasPendingUpdate() const { return pending_->HasPending(); }

    // ---- State ----
    std::string SenderName;  // the host's name, from its last Update
    std::string ObjName;     // the item being edited; empty for a new item
    std::string InternalClipboard;
    bool EquationMode = false;
    bool CtrlDown = false;
    bool Dragging = false;
    int32_t MouseX = 0;
    int32_t MouseY = 0;
    plat::Rect DrawingArea;
    int32_t ViewTop = kViewMargin;
    plat::Rect PaintArea;

    static constexpr int32_t kViewMargin = 8;
    static constexpr int32_t kScrollStep = 12;
    // Paste Text refuses longer texts: a line this long is far past any printed equation.
    static constexpr size_t kMaxPastedText = 10000;
    static constexpr const char* kCaption = "Equation";

    // ---- Menus and toolbars ----
    QMenu* mnuFile = nullptr;
    QAction* mnuUpdate = nullptr;
    QAction* mnuClose = nullptr;
    QMenu* mnuTitleEdit = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuPasteText = nullptr;
    QAction* mnuSelectAll = nullptr;
    QMenu* mnuAlignment = nullptr;
    std::array<QAction*, 3> mnuAlign{};
    QAction* mnuEquationMode = nullptr;
    QMenu* mnuTitleHelp = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
    QToolBar* tbrMain = nullptr;
    QToolBar* tbrEquation = nullptr;
    QToolBar* tbrSymbol1 = nullptr;
    // The toolbar button with that key ("Cut", "Fraction", "S043"), or null.
    QAction* Button(const QString& key) const;

    // ---- Menu commands ----
    void mnuUpdate_Click();
    void mnuClose_Click();
    void mnuCut_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();
    void mnuPasteText_Click();
    void mnuSelectAll_Click();
    void mnuAlign_Click(int32_t Index);
    void mnuEquationMode_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();

    // ---- Seams and views for the program and tests ----
    // Where send-backs create the host's object (not owned); null: the running host over the
    // link, never starting one.
    void SetSendFactory(plat::ObjectFactory* factory) { sendFactory_ = factory; }
    // Ends the program (File > Close, the close box); by default quits the event loop.
    std::function<void()> EndProgram;
    EditorCanvas* Canvas() const { return canvas_; }
    const QImage& BackingImage();
    cLine* Root() const { return root_.get(); }

    // ---- Canvas events (EditorCanvas calls them) ----
    void MouseDown(Qt::MouseButton button, int32_t x, int32_t y, const QPoint& globalPos);
    void MouseMove(int32_t x, int32_t y);
    void MouseUp(Qt::MouseButton button);
    void DoubleClick(bool ctrlHeld);
    void Resized();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildMainAndEquationToolbars();
    void BuildSymbolToolbar();
    void KeyDown(int32_t KeyCode);
    void KeyPress(uint8_t KeyAscii);
    void RefreshLayout();
    void RedrawPage();
    void ApplyFormatToSelection();
    void UpdateMenus();
    // True when the user chose a font (the current format has it); False after Cancel.
    bool FontDialog();
    void tbrMain_ButtonClick(const QString& key);
    void tbrEquation_ButtonClick(const QString& key);
    void tbrSymbol1_ButtonClick(const QString& key);
    void ShowSymbols();
    void ShowForHost();
    void ApplyLinkUpdate(const plat::AddInPendingCalls::Update& update);
    void End();
    void MakeCurrentDC();
    int32_t ToolbarBottom() const { return 0; }

    std::unique_ptr<plat::RasterDC> dc_;
    EditorCanvas* canvas_ = nullptr;
    std::unique_ptr<cLine> root_;
    plat::GdiHandle whiteBrush_ = 0;
    plat::ObjectFactory* sendFactory_ = nullptr;
    // The host's calls, waiting while a dialog is open or a send or an update is in progress.
    std::unique_ptr<plat::AddInPendingCalls> pending_;
    QTimer caretTimer_;
    bool caretStarted_ = false;
    bool redrawing_ = false;
    bool moving_ = false;
    bool ending_ = false;
};

}  // namespace equation
