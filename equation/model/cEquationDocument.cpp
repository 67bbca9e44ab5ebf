/*
 * Holds one equation's root line and an off-screen raster context, and turns keys, mouse events
 * and commands into edits on the active line followed by a new layout or a plain redraw. Edits
 * that can change sizes end in RefreshLayout (font cache cleared, root updated, page redrawn),
 * while selection, alignment and mouse moves only call RedrawPage. The global DrawDC names the
 * backing context except while DrawMetaFile records a picture, after which it is pointed back and
 * the page redrawn. HeldRefresh turns the several layout requests of one key press into a single
 * layout.
 */
#include "equation/model/cEquationDocument.h"

#include "equation/model/EquationWindow.h"
#include "equation/model/cLine.h"
#include "equation/model/mCursor.h"
#include "equation/model/mFont.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"
#include "platform/Runtime.h"
#include "storage/cBinaryFile.h"
#include "storage/cMetaFile.h"

namespace equation {

namespace {

// A SelectFont call with face -1, made wherever DrawDC changes or a layout starts, so no font
// chosen for another context or an earlier pass is taken as current.
void ClearFontCache() { SelectFont(-1, 0, 0, 0, 0, 0, 0); }

}  // namespace

// The context starts at 1 x 1 pixels; Resize replaces it with one of the view's size.
cEquationDocument::cEquationDocument() : dc_(std::make_unique<plat::RasterDC>(1, 1)) {
    InstallStructureFactory();
    whiteBrush_ = plat::CreateSolidBrush(plat::Rgb(255, 255, 255));
}

cEquationDocument::~cEquationDocument() {
    // DrawDC is cleared only when it names this document's context, not a picture's.
    if (DrawDC == dc_.get()) DrawDC = nullptr;
    // The equation goes before the globals that name its lines are left dangling.
    root_.reset();
    if (whiteBrush_ != 0) plat::DeleteObject(whiteBrush_);
}

const QImage& cEquationDocument::BackingImage() const { return dc_->Image(); }

bool cEquationDocument::HasSelection() const { return ActiveLine && ActiveLine->SelectionStatus == 2; }

int32_t cEquationDocument::Alignment() const { return ActiveLine ? ActiveLine->HAlign : -1; }

bool cEquationDocument::IsEmpty() const { return !root_ || root_->ItemCount == 0; }

// ---- The document ----------------------------------------------------------------------------

void cEquationDocument::MakeCurrentDC() { DrawDC = dc_.get(); }

void cEquationDocument::Display() {
    MakeCurrentDC();
    // caretStarted_ keeps the caret's blinking from being started again on later calls.
    if (!caretStarted_) {
        caretStarted_ = true;
        StartCaretBlink();
    }
}

void cEquationDocument::NewPage() {
    MakeCurrentDC();
    // The old equation is replaced before the whole drawing area is painted white and the empty
    // one is laid out.
    NewEquation(root_);
    dc_->FillRect(DrawingArea, whiteBrush_);
    RefreshLayout();
}

LoadResult cEquationDocument::Load(storage::cBinaryFile& Binfile, std::string* Why, int32_t* NewerVersion) {
    NewPage();
    // NewPage runs first, so reading always starts from a fresh, empty root.
    const LoadResult result = LoadEquation(Binfile, root_, Why, NewerVersion);
    // Whatever was read, the equation shown is the one now held.
    RefreshLayout();
    return result;
}

void cEquationDocument::Save(storage::cBinaryFile& Binfile) const {
    // The view's right and bottom edges are written with the equation; with no root nothing is
    // written.
    if (root_) SaveEquation(Binfile, *root_, DrawingArea.right, DrawingArea.bottom);
}

void cEquationDocument::DrawMetaFile(storage::cMetaFile& MF) {
    if (!root_) return;
    // From here every line draws into the recording; with EditDecorations off, RedrawRows skips
    // the selection's inversion and the red and blue boxes.
    DrawDC = MF.StartRecord();
    ClearFontCache();
    DrawDC->SetTextColor(0);
    DrawDC->SelectObject(plat::GetStockObject(plat::kNullBrush));
    EditDecorations = false;
    root_->Redraw(DrawingArea.left + kViewMargin, DrawingArea.top + kViewMargin);
    EditDecorations = true;
    MF.EndRecord();
    MakeCurrentDC();
    // The recording moved every line (and the caret) to where the picture has them, and left
    // the font cache describing the picture's context: drawn again into the backing image, hit
    // tests and the caret use the view's positions once more.
    ClearFontCache();
    RedrawPage();
}

std::string cEquationDocument::Data() const {
    storage::cBinaryFile data;
    Save(data);
    return data.SaveToString();
}

std::string cEquationDocument::DataCompared() const {
    storage::cBinaryFile data;
    // Zero for both view sizes, so a resize alone never makes two of these strings differ.
    if (root_) SaveEquation(data, *root_, 0, 0);
    return data.SaveToString();
}

std::string cEquationDocument::Picture() {
    storage::cMetaFile picture;
    DrawMetaFile(picture);
    std::string text = picture.SaveToString();
    picture.Delete();
    return text;
}

// ---- The view --------------------------------------------------------------------------------

cEquationDocument::HeldRefresh::HeldRefresh(cEquationDocument& document)
    : document_(document), outer_(!document.holdRefresh_) {
    document_.holdRefresh_ = true;
}

cEquationDocument::HeldRefresh::~HeldRefresh() {
    if (!outer_) return;
    document_.holdRefresh_ = false;
    // The layout runs only if something asked for it during the hold: a typed key calls
    // RefreshLayout from KeyDown and again from AddTextCharacter, yet is laid out once here.
    if (document_.refreshHeld_) {
        document_.refreshHeld_ = false;
        document_.RefreshLayout();
    }
}

void cEquationDocument::RefreshLayout() {
    if (!root_) return;
    if (holdRefresh_) {
        refreshHeld_ = true;
        return;
    }
    MakeCurrentDC();
    ClearFontCache();
    root_->Update();
    RedrawPage();
}

void cEquationDocument::RedrawPage() {
    // A redraw asked for while one is already running returns at once, as does one with no root.
    plat::ReentryGuard guard(redrawing_);
    if (!guard || !root_) return;
    MakeCurrentDC();
    // Only the area the last drawing covered is cleared, and only when drawing with decorations.
    if (EditDecorations) dc_->FillRect(PaintArea, whiteBrush_);
    root_->Redraw(kViewMargin, ViewTop);
    ++drawings_;
    // The next clearing covers what was just drawn plus slack: a root 100 x 40 at ViewTop 8 gives
    // {0, 0, 116, 51}.
    PaintArea = plat::Rect{0, 0, root_->Width + 16, ViewTop + root_->Height + 3};
    Window().InvalidateView();
}

void cEquationDocument::Resize(int32_t Width, int32_t Height, double PixelRatio) {
    DrawingArea = plat::Rect{0, 0, Width, Height};
    // A new context is made only when size or pixel ratio changed; DrawDC follows it if it named
    // the old one.
    if (dc_->Width() != Width || dc_->Height() != Height || dc_->PixelRatio() != PixelRatio) {
        auto fresh = std::make_unique<plat::RasterDC>(Width, Height, true, PixelRatio);
        if (DrawDC == dc_.get()) DrawDC = fresh.get();
        dc_ = std::move(fresh);
        // The cached font was selected into the old context.
        ClearFontCache();
    }
    // Every resize scrolls back to the top margin.
    ViewTop = DrawingArea.top + kViewMargin;
    if (root_) RedrawPage();
}

// ---- Input -----------------------------------------------------------------------------------

void cEquationDocument::Key(int32_t KeyCode, std::optional<uint8_t> Typed) {
    const HeldRefresh held(*this);
    KeyDown(KeyCode);
    if (Typed) KeyPress(*Typed);
}

void cEquationDocument::KeyDown(int32_t KeyCode) {
    switch (KeyCode) {
    // Codes are Windows virtual keys: 17 Ctrl, 33 Page Up (equation moves down 12 pixels), 34 Page
    // Down, 36 Home; any other goes to the active line.
    case 17: CtrlDown = true; break;
    case 33: ViewTop += kScrollStep; break;
    case 34: ViewTop -= kScrollStep; break;
    case 36: ViewTop = DrawingArea.top + kViewMargin; break;
    default:
        if (ActiveLine) ActiveLine->EditKey(KeyCode);
        break;
    }
    RefreshLayout();
}

void cEquationDocument::KeyPress(uint8_t KeyAscii) {
    if (CtrlDown) return;
    // Only codes 9 to 126 are typed, so tab, line feed and carriage return pass, and codes from
    // 127 up are dropped.
    if (KeyAscii >= 9 && KeyAscii <= 126) AddTextCharacter(KeyAscii);
}

void cEquationDocument::AddSymbol(int32_t Code) {
    if (!ActiveLine) return;
    // Item type 2 is a symbol, which AddItem puts in face 2, not in the current face.
    ActiveLine->AddItem(2, Code);
    RefreshLayout();
}

void cEquationDocument::AddTextCharacter(uint8_t Char) {
    if (!ActiveLine) return;
    ActiveLine->AddTypedCharacter(Char, EquationMode);
    RefreshLayout();
}

void cEquationDocument::AddStructure(int32_t Code) {
    if (Code == 0 || !ActiveLine) return;
    ActiveLine->AddItem(Code, 0);
    RefreshLayout();
}

void cEquationDocument::AddPastedText(std::string_view Text) {
    if (!ActiveLine) return;
    for (const char c : Text) {
        const auto code = static_cast<uint8_t>(c);
        // Line feeds and NUL bytes are skipped; a carriage return is kept and becomes a row break.
        if (code == 10 || code == 0) continue;
        ActiveLine->AddItem(1, code);
    }
    RefreshLayout();
}

void cEquationDocument::Cut() {
    if (!ActiveLine) return;
    InternalClipboard = ActiveLine->CopySelection();
    ActiveLine->DeleteSelection();
    RefreshLayout();
}

void cEquationDocument::Copy() {
    if (ActiveLine) InternalClipboard = ActiveLine->CopySelection();
}

void cEquationDocument::Paste() {
    if (!ActiveLine) return;
    ActiveLine->PasteSelection(InternalClipboard);
    RefreshLayout();
}

void cEquationDocument::SelectAll() {
    if (!ActiveLine) return;
    ActiveLine->SelectAll();
    RedrawPage();
}

void cEquationDocument::Align(int32_t Alignment) {
    if (ActiveLine) ActiveLine->HAlign = Alignment;
    RedrawPage();
}

void cEquationDocument::ApplyFormatToSelection() {
    equation::ApplyFormatToSelection();
    RefreshLayout();
}

void cEquationDocument::MouseDown(MouseButton Button, int32_t X, int32_t Y) {
    if (!root_) return;
    MouseX = X;
    MouseY = Y;
    if (Button == MouseButton::Left) {
        Dragging = true;
        // Reason 1 makes the line under the point active and sets its caret there; moves with the
        // button held pass 10 to extend the selection.
        root_->FindItem(X, Y, 1);
    }
    RedrawPage();
}

void cEquationDocument::MouseMove(int32_t X, int32_t Y) {
    MouseX = X;
    MouseY = Y;
    if (Dragging && root_) {
        root_->FindItem(X, Y, 10);
        RedrawPage();
    }
}

void cEquationDocument::MouseUp(MouseButton Button) {
    if (Button == MouseButton::Left) Dragging = false;
}

void cEquationDocument::DoubleClick(bool CtrlHeld) {
    if (!root_) return;
    CtrlDown = CtrlHeld;
    // The stored position of the last press or move is used, with reason 6 when Ctrl is held and 5
    // otherwise.
    root_->FindItem(MouseX, MouseY, CtrlHeld ? 6 : 5);
    RefreshLayout();
}

}  // namespace equation
