#include "fPage.h"

#include "PainterDC.h"
#include "Runtime.h"
#include "cItem.h"
#include "cPage.h"
#include "cProject.h"
#include "mMain.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

int32_t RoundCoordinate(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int32_t>(std::clamp(std::lround(value), -1000000L, 1000000L));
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

}  // namespace

fPage::fPage(QWidget* parent) : QWidget(parent), dc_(std::make_unique<plat::RasterDC>(1, 1)) {
    setObjectName("fPage");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAutoFillBackground(false);
    PageWnd = this;
    DrawDC = dc_.get();
}

fPage::~fPage() {
    if (DrawDC == dc_.get()) DrawDC = nullptr;
    if (PageWnd == this) PageWnd = nullptr;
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

void fPage::SetPagePointer(MousePointer pointer) { setCursor(CursorOf(pointer)); }

void fPage::UpdatePageSize(int32_t NewWidth, int32_t NewHeight) {
    const int width = std::clamp(NewWidth, 1, cProject::kMaxPagePixels);
    const int height = std::clamp(NewHeight, 1, cProject::kMaxPagePixels);
    if (dc_->Image().width() != width || dc_->Image().height() != height) {
        // The context items draw into is replaced before the old one goes.
        auto fresh = std::make_unique<plat::RasterDC>(width, height);
        if (DrawDC == dc_.get()) DrawDC = fresh.get();
        dc_ = std::move(fresh);
    }
    setFixedSize(width, height);
    MakeCurrentDC();
    CenterPage();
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

void fPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, dc_->Image());
}

void fPage::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    MouseDown(event->button(), RoundCoordinate(p.x()), RoundCoordinate(p.y()),
              event->globalPosition().toPoint());
}

void fPage::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    MouseMove(RoundCoordinate(p.x()), RoundCoordinate(p.y()));
}

void fPage::mouseReleaseEvent(QMouseEvent*) { MouseUp(); }

void fPage::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click: only a click on an item edits it; an empty spot does
    // nothing (the first press already cleared the selection there).
    if (event->button() != Qt::LeftButton || !CurrentPage) return;
    const QPointF p = event->position();
    cItem* hit = CurrentPage->ItemHitTest(RoundCoordinate(p.x()), RoundCoordinate(p.y()));
    if (!hit || !hit->IsSelected) return;
    CurrentPage->EditSelectedItem();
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
        CurrentPage->MoveSelectedItems(mouseX_ - lastX_, mouseY_ - lastY_);
        CurrentPage->Redraw();
    } else if (banding_) {
        DrawBand(lastX_, lastY_);
        DrawBand(mouseX_, mouseY_);
        update();
    }
    lastX_ = mouseX_;
    lastY_ = mouseY_;
    plat::DoEvents();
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

void fPage::MouseUp() {
    if (!CurrentPage) {
        dragging_ = banding_ = false;
        return;
    }
    MakeCurrentDC();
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
