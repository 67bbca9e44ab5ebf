// The commands of the menus and the tool bar: each works on the page's current object,
// selection or grid, then redraws the page.
#include "figure/editor/fMDI.h"

#include "figure/editor/dialogs/FigureDialogs.h"

#include "platform/DialogService.h"
#include "figure/shapes/ShapeMath.h"
#include "platform/qt/Shell.h"
#include "figure/shapes/cAngle.h"
#include "figure/editor/document/FigureTools.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cPoint.h"
#include "storage/fAbout.h"

#include <cmath>

namespace figure {

namespace {

constexpr const char* kHelpTopic = "figure/introduction.htm";
constexpr const char* kAboutTitle = "Tessik Figure Editor";
// Where a tool-bar shape is made.
constexpr int32_t kToolX = 50;
constexpr int32_t kToolY = 60;

// Degrees as the value box shows them: whole, halves to even.
int32_t WholeDegrees(double radians) {
    const double degrees = std::nearbyint(radians * 180 / kPi);
    // nearbyint rounds by the current rounding mode, round-half-to-even by default: 0.7854 rad
    // gives 45.0, and 2.5 degrees gives 2. The clamp keeps the cast to int32_t defined, and NaN or
    // infinity gives 0.
    return std::isfinite(degrees) ? static_cast<int32_t>(std::clamp(degrees, -1e9, 1e9)) : 0;
}

}  // namespace

std::shared_ptr<FigureShape> fMDI::Current() const {
    // A grid is never the current object here, so every Format command returns or does nothing
    // while the grid is current.
    if (page_->CurrentType() == "cGrid") return nullptr;
    return page_->CurrentItem();
}

// Null both when nothing is current and when the current object is not a point.
std::shared_ptr<cPoint> fMDI::CurrentPoint() const { return AsPoint(Current()); }

// ---- Tool bar, File and Grid -------------------------------------------------------------------

void fMDI::tbrTools_ButtonClick(const QString& Key) {
    // Tool-bar shapes always start at (kToolX, kToolY), and the key is the shape's word.
    page_->CreateScreenObject(Key.toStdString(), kToolX, kToolY, false);
    page_->Redraw();
}

void fMDI::mnuUpdate_Click() { SendToHost(); }

void fMDI::mnuClose_Click() { editor_->CloseByMenu(); }

void fMDI::mnuAddItems_Click(int Index) {
    // An index with no inserted tool returns null, so that menu item does nothing.
    const FigureTool* tool = InsertedFigureTool(Index);
    if (!tool) return;
    // Unlike the tool bar, this passes position 0,0 and true as the last argument.
    page_->CreateScreenObject(tool->word, 0, 0, true);
    page_->Redraw();
}

void fMDI::mnuGridSize_Click(int Index) {
    // The menu's index sets the cell count: 0 gives 10, 1 gives 15, and 4 gives 30.
    const int32_t n = (Index + 2) * 5;
    cGrid& grid = *page_->CurrentGrid();
    grid.ResizeGrid(n, n);
    // The page takes the grid's new width and height, so the page follows the grid.
    page_->ResizePage(grid.Width, grid.Height);
}

void fMDI::mnuEditGrid_Click() {
    // Held: the dialog's Apply may give the page a new size, never a new grid, but a link
    // Update is applied only after the dialog, so the grid outlives it either way.
    const std::shared_ptr<cGrid> grid = page_->CurrentGrid();
    grid->Edit();
    page_->Redraw();
}

void fMDI::mnuGraph_Click() {
    dialogs::ShowGraphs(this, *page_);
    page_->Redraw();
}

void fMDI::mnuTransforms_Click() { dialogs::ShowTransforms(this, *page_); }

void fMDI::mnuGridVisible_Click() {
    cGrid& grid = *page_->CurrentGrid();
    grid.IsVisible = !grid.IsVisible;
    // The menu check mirrors the grid's own flag, not a separate menu state.
    mnuGridVisible->setChecked(grid.IsVisible);
    page_->Redraw();
}

// ---- Format --------------------------------------------------------------------------------------

void fMDI::mnuEditObject_Click() {
    if (const std::shared_ptr<FigureShape> current = Current()) page_->EditObject(current);
    // The menus are refitted even when nothing was current, because the edit may have changed what
    // the Format menu shows.
    UpdateMenus();
    page_->Redraw();
}

void fMDI::mnuDetach_Click() {
    if (const std::shared_ptr<cPoint> point = CurrentPoint()) point->DetachPoint();
    UpdateMenus();
    page_->Redraw();
}

void fMDI::mnuReverseArrow_Click() {
    const std::shared_ptr<cPoint> point = CurrentPoint();
    if (!point) return;
    const std::shared_ptr<cPoint> first =
        page_->SelectedItems().empty() ? point : AsPoint(page_->SelectedItems().front());
    // The current point takes the opposite of the first selected item's direction when that item
    // is a point, else the opposite of its own. With the first selected point reversed, the
    // current point ends not reversed.
    point->ReverseDirection = !(first ? first : point)->ReverseDirection;
    point->Update(nullptr);
    page_->Redraw();
}

void fMDI::mnuRotateArrow_Click() {
    const std::shared_ptr<cPoint> point = CurrentPoint();
    if (!point) return;
    // The dialog opens at the rotation in whole degrees and is limited to 0 to 360.
    const int32_t degrees = dialogs::ShowValueInput(this, WholeDegrees(point->Rotation), 0, 360,
                                                    QStringLiteral("Rotate (Degrees)"));
    // The result is stored back in radians: 90 gives about 1.5708.
    point->Rotation = static_cast<float>(degrees * kPi / 180);
    point->Update(nullptr);
    page_->Redraw();
}

void fMDI::mnuArrowStyle_Click(int Index) {
    const std::shared_ptr<FigureShape> current = Current();
    if (!current) return;
    // Arrow styles count from 1, so the first menu item sets Style 1. Angle styles below store the
    // index as it is.
    current->Style = Index + 1;
    current->Update(nullptr);
    UpdateMenus();
    page_->Redraw();
}

void fMDI::mnuRadiusSize_Click() {
    const std::shared_ptr<FigureShape> current = Current();
    if (!current) return;
    // The value box limits the radius to 2 to 150.
    current->Radius = dialogs::ShowValueInput(this, current->Radius, 2, 150, QStringLiteral("Size"));
    current->Update(nullptr);
    page_->Redraw();
}

void fMDI::mnuPenStyle_Click(int Index) {
    const std::shared_ptr<FigureShape> current = Current();
    if (!current) return;
    current->PenStyle = Index;
    UpdateMenus();
    page_->Redraw();
}

void fMDI::mnuPenWidth_Click() {
    const std::shared_ptr<FigureShape> current = Current();
    if (!current) return;
    // The value box limits the width to 1 to 20.
    current->PenWidth = dialogs::ShowValueInput(this, current->PenWidth, 1, 20, QStringLiteral("Line Width"));
    page_->Redraw();
}

void fMDI::mnuPenColor_Click() {
    const std::shared_ptr<FigureShape> current = Current();
    if (!current) return;
    // Cancelled, the colour stays.
    current->PenColor = plat::Dialogs().ChooseColor(current->PenColor).value_or(current->PenColor);
    // Shown at once rather than at some later redraw.
    page_->Redraw();
}

void fMDI::mnuFillStyle_Click(int Index) {
    const std::shared_ptr<FigureShape> current = Current();
    if (!current) return;
    current->FillStyle = Index;
    UpdateMenus();
    page_->Redraw();
}

void fMDI::mnuFillColor_Click() {
    const std::shared_ptr<FigureShape> current = Current();
    if (!current) return;
    current->FillColor = plat::Dialogs().ChooseColor(current->FillColor).value_or(current->FillColor);
    page_->Redraw();
}

void fMDI::mnuAngleStyle_Click(int Index) {
    const std::shared_ptr<FigureShape> current = Current();
    if (!current) return;
    current->Style = Index;
    UpdateMenus();
    page_->Redraw();
}

void fMDI::mnuAngleNumber_Click(int Index) {
    const auto angle = std::dynamic_pointer_cast<cAngle>(Current());
    if (!angle) return;
    // Angle numbers count from 1, so the first item sets 1.
    angle->AngleNumber = Index + 1;
    UpdateMenus();
    page_->Redraw();
}

void fMDI::mnuAligned_Click() {
    const std::shared_ptr<cPoint> point = CurrentPoint();
    if (!point) return;
    point->IsAligned = !point->IsAligned;
    UpdateMenus();
    // Snapped whichever way the toggle went.
    int32_t x = point->Left;
    int32_t y = point->Top;
    // ConstrainPoint rewrites x and y in place, and Move then puts the point there.
    page_->CurrentGrid()->ConstrainPoint(x, y);
    point->Move(x, y, nullptr);
    page_->Redraw();
}

void fMDI::mnuVisible_Click() {
    const std::shared_ptr<FigureShape> current = Current();
    if (!current) return;
    current->IsVisible = !current->IsVisible;
    UpdateMenus();
    page_->Redraw();
}

void fMDI::mnuBringToFront_Click() {
    if (const std::shared_ptr<FigureShape> current = Current()) page_->BringToFront(current);
}

void fMDI::mnuSendToBack_Click() {
    if (const std::shared_ptr<FigureShape> current = Current()) page_->SendToBack(current);
}

void fMDI::mnuDelete_Click() {
    // Deletes the whole selection, not only the current object.
    page_->DeleteSelection();
    // The current object may be gone, so the Format menu is refitted to whatever is current now.
    UpdateMenus();
}

// ---- Help ------------------------------------------------------------------------------------------

void fMDI::mnuHelp_Click() { plat::ShowHelpPage(QString::fromLatin1(kHelpTopic), QStringLiteral("Figure Help")); }

void fMDI::mnuAbout_Click() {
    storage::fAbout about(QString::fromLatin1(kAboutTitle), this);
    about.Display();
}

}  // namespace figure
