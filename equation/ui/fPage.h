// Sumbrel's one window ("Equation"): menus, the three tool bars and the canvas. The equation
// itself is its cEquationDocument (the root line, the backing image, the caret, load and save,
// what keys and clicks do); the window shows the document's backing image, turns key and mouse
// events into the document's input, runs the commands of its menus and tool bars on it, keeps
// those in step with it, and shows the dialogs. mStartup creates it when first asked.
//
// Coordinates are the canvas's pixels: the drawing area starts right below the toolbars, so its
// top is 0.
//
// The add-in's side of an edit (the host's calls, sending back, Close and the close box, unsent
// changes) is every add-in's plat::AddInEditor; this window fills in its document.
#pragma once

#include "platform/addin/AddInEditor.h"
#include "platform/GdiTypes.h"
#include "equation/ui/ToolbarImages.h"
#include "equation/model/cEquationDocument.h"
#include "equation/model/mMain.h"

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
}  // namespace storage

namespace equation {

class cLine;
class EditorCanvas;

using SendResult = plat::SendResult;

class fPage : public QMainWindow, public plat::AddInDocument {
public:
    explicit fPage(QWidget* parent = nullptr);
    ~fPage() override;

    // ---- Public procedures ----
    // Shows the window (not modal), makes the document's context the drawing context and starts
    // the caret.
    void Display();
    // A new, empty equation in the default format (Times New Roman 12 points, colour 1).
    void NewPage();
    // The document's Load (a new equation, then the data), shown; a refusal is not said.
    LoadResult Load(storage::cBinaryFile& Binfile, std::string* Why = nullptr, int32_t* NewerVersion = nullptr);
    // Sends the equation to the host that opened it (nothing for an empty equation).
    SendResult UpdateSender() { return editor_->Send(); }
    void AddSymbol(int32_t Code);
    // One typed character (Windows-1252 code).
    void AddTextCharacter(uint8_t Char);

    // ---- The host's Update and SetScale (plat::AddInEditor) ----
    void LinkUpdate(std::string FileString, std::string Sender, std::string ItemName, std::string HandOut = {}) {
        editor_->LinkUpdate(std::move(FileString), std::move(Sender), std::move(ItemName), std::move(HandOut));
    }
    // The host's scale, kept as a float (ignored when the editor cannot use it).
    void LinkSetScale(double HiMPerPixel) { editor_->LinkSetScale(HiMPerPixel); }
    bool HasPendingUpdate() const { return editor_->HasPendingUpdate(); }
    plat::AddInEditor& Editor() { return *editor_; }

    // ---- State ----
    // The host's name, from its last Update, and the item being edited (empty for a new item).
    const std::string& SenderName() const { return editor_->SenderName(); }
    const std::string& ObjName() const { return editor_->ItemName(); }
    cEquationDocument& Document() { return *document_; }
    const cEquationDocument& Document() const { return *document_; }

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
    void SetSendFactory(plat::ObjectFactory* factory) { editor_->SetSendFactory(factory); }
    // Ends the program (File > Close, the close box); by default quits the event loop.
    std::function<void()> EndProgram;
    EditorCanvas* Canvas() const { return canvas_; }
    const QImage& BackingImage() const { return document_->BackingImage(); }
    plat::RasterDC& BackingDC() { return document_->BackingDC(); }
    cLine* Root() const { return document_->Root(); }

    // ---- Canvas events (EditorCanvas calls them) ----
    void MouseDown(Qt::MouseButton button, int32_t x, int32_t y, const QPoint& globalPos);
    void MouseMove(int32_t x, int32_t y);
    void MouseUp(Qt::MouseButton button);
    void DoubleClick(bool ctrlHeld);
    void Resized();

    // ---- The document, as the add-in's editor sees it ----
    plat::AddInNames DocumentNames() const override;
    bool DocumentIsEmpty() const override;
    std::string DocumentData() override;
    // Leaves out the drawing area, which only says how large the window was.
    std::string DocumentDataCompared() override;
    std::string DocumentPicture() override;
    void NewDocument() override { NewPage(); }
    plat::AddInLoadResult LoadDocument(const std::string& Data) override;
    void ShowEditor() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int clipboardListener_ = 0;  // Paste Text follows what the clipboard offers
    void BuildMenus();
    void BuildMainAndEquationToolbars();
    void BuildSymbolToolbar();
    // Gives every toolbar button its picture in those sizes.
    void SetButtonIcons(IconSizes sizes);
    void ApplyFormatToSelection();
    void UpdateMenus();
    // True when the user chose a font (the current format has it); False after Cancel.
    bool FontDialog();
    void tbrMain_ButtonClick(const QString& key);
    void tbrEquation_ButtonClick(const QString& key);
    void tbrSymbol1_ButtonClick(const QString& key);
    void ShowSymbols();

    std::unique_ptr<cEquationDocument> document_;
    EditorCanvas* canvas_ = nullptr;
    std::unique_ptr<plat::AddInEditor> editor_;
    // The model's way to this window (its EquationWindow): the dialogs, the caret's timer and
    // repaints. Installed while the window lives.
    class ModelWindow;
    std::unique_ptr<ModelWindow> modelWindow_;
    QTimer caretTimer_;
    bool moving_ = false;
    IconSizes buttonIconSizes_ = IconSizes::Small;
};

}  // namespace equation
