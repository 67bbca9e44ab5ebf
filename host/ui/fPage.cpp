#include "host/ui/fPage.h"

#include "platform/PainterDC.h"
#include "platform/Runtime.h"
#include "host/model/cItem.h"
#include "host/model/cPage.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include <algorithm>

namespace host {

namespace {

// A page side as the window and its image take it: at least a pixel, at most the largest page.
int PageSide(int32_t pixels) { return std::clamp(pixels, 1, cProject::kMaxPagePixels); }

// More areas than this in one drag step are drawn as one area around them all.
constexpr size_t kMaxDrawnAreas = 16;

bool Overlap(const plat::Rect& a, const plat::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

plat::Rect Bounds(const plat::Rect& a, const plat::Rect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return plat::Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
}

Qt::CursorShape CursorOf(MousePointer pointer) {
    switch (pointer) {
    case MousePointer::Hourglass: return Qt::WaitCursor;
    case MousePointer::SizeAll: return Qt::SizeAllCursor;
    case MousePointer::SizeNWSE: return Qt::SizeFDiagCursor;
    case MousePointer::SizeWE: return Qt::SizeHorCursor;
    case MousePointer::SizeNS: return Qt::SizeVerCursor;
    case MousePointer::Default: break;
    }
    return Qt::ArrowCursor;
}

// Room for the pixels of about a dozen page-sized pictures.
constexpr size_t kKeptPictureBytes = size_t{48} << 20;

}  // namespace

fPage::fPage(QWidget* parent) : SurfaceView(parent), dc_(std::make_unique<plat::RasterDC>(1, 1)) {
    setObjectName("fPage");
    setMouseTracking(true);
    setAutoFillBackground(false);
    SetWindow(this);
    DrawDC = dc_.get();
}

fPage::~fPage() {
    if (DrawDC == dc_.get()) DrawDC = nullptr;
    if (InstalledWindow() == this) SetWindow(nullptr);
}

void fPage::MakeCurrentDC() { DrawDC = dc_.get(); }

void fPage::Display() {
    show();
    MakeCurrentDC();
}

const QImage& fPage::BackingImage() { return dc_->Image(); }

plat::DeviceContext* fPage::PageDC() { return dc_.get(); }

void fPage::ClearWindow() {
    if (DrawDC) DrawDC->FillRect(PageRect, WhiteBrush);
    update();
}

void fPage::InvalidatePage() { update(); }

void fPage::InvalidateArea(const plat::Rect& area) {
    if (area.IsEmpty()) return;
    update(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)));
}

void fPage::SetPagePointer(MousePointer pointer) { setCursor(CursorOf(pointer)); }

void fPage::UpdatePageSize(int32_t NewWidth, int32_t NewHeight) {
    PrepareSurface(NewWidth, NewHeight);
    setFixedSize(PageSide(NewWidth), PageSide(NewHeight));
    MakeCurrentDC();
    CenterPage();
    update();
}

void fPage::PrepareSurface(int32_t Width, int32_t Height) {
    const int width = PageSide(Width);
    const int height = PageSide(Height);
    if (dc_->Width() != width || dc_->Height() != height ||
        dc_->PixelRatio() != ScreenRatio())
        MakeSurface(width, height);
}

void fPage::MakeSurface(int width, int height) {
    // The context items draw into is replaced before the old one goes.
    auto fresh = std::make_unique<plat::RasterDC>(width, height, true, ScreenRatio());
    // A page is drawn again at every selection, move and page turn: a slow picture is kept
    // as drawn instead of played each time.
    fresh->KeepPictures(kKeptPictureBytes);
    if (DrawDC == dc_.get()) DrawDC = fresh.get();
    dc_ = std::move(fresh);
}

void fPage::MatchScreen() {
    if (dc_->PixelRatio() == ScreenRatio()) return;
    // A drag or band in progress has inverted pixels the new image would not have; the paint
    // after it ends tries again.
    if (dragging_ || banding_ || busy_) return;
    const bool current = DrawDC == dc_.get();
    MakeSurface(dc_->Width(), dc_->Height());
    if (current && CurrentPage) {
        ClearWindow();
        CurrentPage->Redraw();
    }
    update();
}

void fPage::SetMainPointer(MousePointer pointer) {
    if (mainWindow_) mainWindow_->SetMainPointer(pointer);
}

void fPage::UpdateMenu() {
    if (mainWindow_) mainWindow_->UpdateMenu();
}

void fPage::CenterPage() {
    if (mainWindow_) mainWindow_->CenterPage();
}

void fPage::Constraint(int32_t& PosX, int32_t& PosY) const {
    if (!CurrentProject) return;
    auto snap = [](int32_t& pos, int32_t grid) {
        if (grid <= 0) return;
        int32_t r = pos % grid;
        if (r < 0) r += grid;
        pos -= r;
        if (r > grid / 2) pos += grid;
    };
    snap(PosX, CurrentProject->GridXPixels);
    snap(PosY, CurrentProject->GridYPixels);
}

bool fPage::Pointer(const plat::ViewPointer& pointer) {
    if (pointer.kind == plat::ViewPointer::Down) MouseDown(pointer.button, pointer.x, pointer.y, pointer.global);
    if (pointer.kind == plat::ViewPointer::Move) MouseMove(pointer.x, pointer.y);
    if (pointer.kind == plat::ViewPointer::Up) MouseUp(pointer.x, pointer.y);
    // The second press of a double-click: only a click on an item edits it; an empty spot does
    // nothing (the first press already cleared the selection there).
    if (pointer.kind == plat::ViewPointer::DoubleClick && pointer.button == Qt::LeftButton && CurrentPage) {
        cItem* hit = CurrentPage->ItemHitTest(pointer.x, pointer.y);
        if (hit && hit->IsSelected) CurrentPage->EditSelectedItem();
    }
    return true;
}

void fPage::MouseDown(Qt::MouseButton button, int32_t x, int32_t y, const QPoint& globalPos) {
    if (!CurrentPage) return;
    MakeCurrentDC();
    mouseX_ = x;
    mouseY_ = y;
    CurrentPage->CurrentX = x;
    CurrentPage->CurrentY = y;
    if (button == Qt::LeftButton) {
        cItem* hit = CurrentPage->ItemHitTest(x, y);
        if (!hit) {
            CurrentPage->ClearSelectedItems();
            banding_ = true;
            bandX_ = x;
            bandY_ = y;
        } else {
            if (!hit->IsSelected) CurrentPage->ClearSelectedItems();
            CurrentPage->AddSelectedItem(hit);
            // The others move with the one pressed, whatever their own last drag mode.
            CurrentPage->SetGroupDragMode(hit);
            dragging_ = true;
            pressPlacements_.clear();
            for (const cItem* item : CurrentPage->SelectedItems)
                pressPlacements_.push_back({item, item->Left, item->Top, item->Width, item->Height});
        }
    } else if (!banding_ && mainWindow_) {
        mainWindow_->PopupEditMenu(globalPos);
    }
    UpdateMenu();
    lastX_ = mouseX_;
    lastY_ = mouseY_;
}

void fPage::MouseMove(int32_t x, int32_t y) {
    plat::ReentryGuard guard(busy_);
    if (!guard || !CurrentPage) return;
    MakeCurrentDC();
    mouseX_ = std::clamp(x, std::min(0, PageRect.right), std::max(0, PageRect.right));
    mouseY_ = std::clamp(y, std::min(0, PageRect.bottom), std::max(0, PageRect.bottom));
    if (dragging_) {
        if (!CurrentPage->SelectedItems.empty() && CurrentPage->SelectedItems.front()->IsAligned) {
            Constraint(mouseX_, mouseY_);
            Constraint(lastX_, lastY_);
        }
        DragBy(mouseX_ - lastX_, mouseY_ - lastY_);
    } else if (banding_) {
        DrawBand(lastX_, lastY_);
        DrawBand(mouseX_, mouseY_);
        update();
    }
    lastX_ = mouseX_;
    lastY_ = mouseY_;
    plat::DoEvents();
}

void fPage::DragBy(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return;
    std::vector<plat::Rect> left;
    for (const cItem* item : CurrentPage->SelectedItems) left.push_back(item->DrawnArea());
    CurrentPage->MoveSelectedItems(dx, dy);
    // Only what changed is drawn: the places the moved items left and the places they took,
    // one area where the two overlap. A large group is drawn as one area around it all.
    std::vector<plat::Rect> areas;
    for (size_t i = 0; i < left.size(); ++i) {
        const plat::Rect took = CurrentPage->SelectedItems[i]->DrawnArea();
        if (Overlap(left[i], took))
            areas.push_back(Bounds(left[i], took));
        else
            areas.insert(areas.end(), {left[i], took});
    }
    if (areas.size() > kMaxDrawnAreas) {
        plat::Rect all = areas.front();
        for (const plat::Rect& area : areas) all = Bounds(all, area);
        areas.assign(1, all);
    }
    for (const plat::Rect& area : areas) CurrentPage->RedrawArea(area);
}

void fPage::DrawBand(int32_t x, int32_t y) {
    plat::DeviceContext& dc = *dc_;
    // Inverting the screen: the same rectangle drawn a second time erases it.
    const int oldRop = dc.SetROP2(plat::kR2Not);
    const plat::GdiHandle oldBrush = dc.SelectObject(NullBrush);
    const plat::GdiHandle oldPen = dc.SelectObject(RedPen);
    dc.Rectangle(std::min(bandX_, x), std::min(bandY_, y), std::max(bandX_, x), std::max(bandY_, y));
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SetROP2(oldRop == plat::kR2Not ? plat::kR2CopyPen : oldRop);
}

void fPage::EndBand() {
    DrawBand(lastX_, lastY_);
    banding_ = false;
    CurrentPage->SelectionBox(bandX_, bandY_, lastX_, lastY_);
    UpdateMenu();
}

bool fPage::SelectionChangedSincePress() const {
    if (!CurrentPage) return false;
    for (const Placement& before : pressPlacements_) {
        for (const cItem* item : CurrentPage->SelectedItems) {
            if (item != before.item) continue;
            if (item->Left != before.left || item->Top != before.top || item->Width != before.width ||
                item->Height != before.height)
                return true;
        }
    }
    return false;
}

void fPage::MouseUp(int32_t x, int32_t y) {
    if (!CurrentPage) {
        dragging_ = banding_ = false;
        return;
    }
    MakeCurrentDC();
    // The release counts where it happens: moves dropped while one was being handled would
    // otherwise leave the items, or the band, short of it.
    if (dragging_ || banding_) {
        int32_t releaseX = std::clamp(x, std::min(0, PageRect.right), std::max(0, PageRect.right));
        int32_t releaseY = std::clamp(y, std::min(0, PageRect.bottom), std::max(0, PageRect.bottom));
        if (dragging_) {
            if (!CurrentPage->SelectedItems.empty() && CurrentPage->SelectedItems.front()->IsAligned) {
                Constraint(releaseX, releaseY);
                Constraint(lastX_, lastY_);
            }
            CurrentPage->MoveSelectedItems(releaseX - lastX_, releaseY - lastY_);
        } else if (releaseX != lastX_ || releaseY != lastY_) {
            DrawBand(lastX_, lastY_);
            DrawBand(releaseX, releaseY);
        }
        lastX_ = releaseX;
        lastY_ = releaseY;
    }
    if (dragging_) {
        if (CurrentProject && SelectionChangedSincePress()) CurrentProject->IsUpdated = true;
        dragging_ = false;
        pressPlacements_.clear();
    }
    if (banding_) EndBand();
    SetPagePointer(MousePointer::Default);
    CurrentPage->Redraw();
}

}  // namespace host
