// The equation document: the root line, the backing image it is laid out and drawn into, the
// caret, the editor's own clipboard, the data string (load and save) and the picture, and what a
// key, a click or a command does to the active line. It needs no window: Sumbrel's window
// (equation/ui/fPage) shows BackingImage(), hands its keys and mouse here, and keeps its menus and
// tool bars in step; the model reaches the window (dialogs, the caret's timer, repaints) through
// EquationWindow.
//
// The model draws through the program-wide DrawDC: the backing image's context, or a picture's
// while one is recorded. The model's globals (RootLine, ActiveLine, the caret) name one
// document's lines: one document lives at a time. Coordinates are the view's pixels: the
// equation is drawn at ViewTop (8 after a resize or Home) from 8 pixels in.
#pragma once

#include "equation/model/mMain.h"
#include "platform/GdiTypes.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class RasterDC;
}  // namespace plat

namespace storage {
class cBinaryFile;
class cMetaFile;
}  // namespace storage

namespace equation {

class cLine;

enum class MouseButton { Left, Right, Middle };

class cEquationDocument {
public:
    cEquationDocument();
    ~cEquationDocument();
    cEquationDocument(const cEquationDocument&) = delete;
    cEquationDocument& operator=(const cEquationDocument&) = delete;

    static constexpr int32_t kViewMargin = 8;
    static constexpr int32_t kScrollStep = 12;
    // Pasted text longer than this is refused: a line this long is far past any printed equation.
    static constexpr size_t kMaxPastedText = 10000;

    // ---- State ----
    // Cut and Copy keep the selection here, never on the system clipboard.
    std::string InternalClipboard;
    bool EquationMode = false;
    // Typed characters are not added while Ctrl is held.
    bool CtrlDown = false;
    bool Dragging = false;
    int32_t MouseX = 0;
    int32_t MouseY = 0;
    // The view's size; saved with the equation, but no change to send.
    plat::Rect DrawingArea;
    int32_t ViewTop = kViewMargin;
    plat::Rect PaintArea;

    cLine* Root() const { return root_.get(); }
    const QImage& BackingImage() const;
    plat::RasterDC& BackingDC() { return *dc_; }
    // How many times the equation has been drawn into the backing image (what a key costs).
    int64_t Drawings() const { return drawings_; }
    bool HasSelection() const;
    // The active line's alignment (0 left, 1 centre, 2 right); -1 without an active line.
    int32_t Alignment() const;
    // An emptied equation is never sent.
    bool IsEmpty() const;

    // ---- The document ----
    // Makes the backing image the drawing context and starts the caret (once).
    void Display();
    // A new, empty equation in the default format (Times New Roman 12 points, colour 1).
    void NewPage();
    // NewPage, then the equation data; what the model made of it, showing nothing (Why and
    // NewerVersion, when given, get what LoadEquation says of a refusal).
    LoadResult Load(storage::cBinaryFile& Binfile, std::string* Why = nullptr, int32_t* NewerVersion = nullptr);
    void Save(storage::cBinaryFile& Binfile) const;
    // Records the equation without caret, selection or boxes; the picture's frame is what is
    // drawn.
    void DrawMetaFile(storage::cMetaFile& MF);
    // The data string as Save writes it; and less the drawing area, for judging unsent changes.
    std::string Data() const;
    std::string DataCompared() const;
    // The picture as a metafile string.
    std::string Picture();

    // ---- The view ----
    // The view is Width x Height pixels, shown at PixelRatio device pixels a pixel.
    void Resize(int32_t Width, int32_t Height, double PixelRatio);
    // Lays the equation out and draws it (or, while a HeldRefresh lives, notes that it is due).
    void RefreshLayout();
    // Draws the equation as laid out.
    void RedrawPage();

    // While one lives, RefreshLayout only notes that it was asked for; the outermost one does
    // it once as it ends.
    class HeldRefresh {
    public:
        explicit HeldRefresh(cEquationDocument& document);
        ~HeldRefresh();
        HeldRefresh(const HeldRefresh&) = delete;
        HeldRefresh& operator=(const HeldRefresh&) = delete;

    private:
        cEquationDocument& document_;
        bool outer_;
    };

    // ---- Input ----
    // A key press: its virtual-key code (0: none) and the character it types, if any. The key's
    // own step and the character are shown together: laid out and drawn once, after both.
    void Key(int32_t KeyCode, std::optional<uint8_t> Typed);
    void AddSymbol(int32_t Code);
    // One typed character (Windows-1252 code).
    void AddTextCharacter(uint8_t Char);
    // A structure (its code, as StructureCodeFromName gives it) at the caret.
    void AddStructure(int32_t Code);
    // Text in the current format; a carriage return starts a new row, line feeds add nothing.
    void AddPastedText(std::string_view Text);
    void Cut();
    void Copy();
    void Paste();
    void SelectAll();
    void Align(int32_t Alignment);
    // The current format over the selection.
    void ApplyFormatToSelection();
    void MouseDown(MouseButton Button, int32_t X, int32_t Y);
    void MouseMove(int32_t X, int32_t Y);
    void MouseUp(MouseButton Button);
    // At the last mouse position: a structure's own dialog, or with Ctrl its placement.
    void DoubleClick(bool CtrlHeld);

private:
    void KeyDown(int32_t KeyCode);
    void KeyPress(uint8_t KeyAscii);
    void MakeCurrentDC();

    std::unique_ptr<plat::RasterDC> dc_;
    std::unique_ptr<cLine> root_;
    plat::GdiHandle whiteBrush_ = 0;
    bool caretStarted_ = false;
    bool redrawing_ = false;
    bool holdRefresh_ = false;
    bool refreshHeld_ = false;
    int64_t drawings_ = 0;
};

}  // namespace equation
