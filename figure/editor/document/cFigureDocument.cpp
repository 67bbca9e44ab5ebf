// The page itself: its surface, its collection of objects and its drawing.
#include "figure/editor/document/cFigureDocument.h"

#include "figure/shapes/FigureWindow.h"
#include "figure/editor/document/ShapeFactory.h"
#include "figure/shapes/ShapeMath.h"

#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"
#include "platform/Runtime.h"
#include "figure/shapes/cGraph.h"
#include "figure/shapes/cGrid.h"
#include "storage/cMetaFile.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/mGlobals.h"
#include "storage/mGraphics.h"

#include <algorithm>

namespace figure {

// ---- The page and its window's surface ----

cFigureDocument::cFigureDocument() : previousPage_(Page) {
    RegisterFigureShapes();
    Page = this;
    whiteBrush_ = plat::CreateSolidBrush(0xFFFFFF);
    grid_ = std::make_shared<cGrid>();
    grid_->Update();
}

cFigureDocument::~cFigureDocument() {
    if (DrawingDC == dc_.get()) DrawingDC = nullptr;
    // Shapes may call back while they go; they find no page then.
    if (Page == this) Page = previousPage_;
    objects_.Clear();
    selected_.clear();
    currentItem_.reset();
    GraphItems.clear();
    plat::DeleteObject(whiteBrush_);
}

std::shared_ptr<FigureShape> cFigureDocument::CurrentItem() const {
    if (currentItem_) return currentItem_;
    return grid_;
}

void cFigureDocument::MakeBackingImage() {
    const int32_t width = std::clamp(pageRect_.right, 1, kMaxImageSide);
    const int32_t height = std::clamp(pageRect_.bottom, 1, kMaxImageSide);
    const bool wasCurrent = dc_ && DrawingDC == dc_.get();
    if (!dc_ || dc_->Width() != width || dc_->Height() != height ||
        dc_->PixelRatio() != plat::SurfacePixelRatio(pixelRatio_)) {
        dc_ = std::make_unique<plat::RasterDC>(width, height, true, pixelRatio_);
        if (wasCurrent) DrawingDC = dc_.get();
    }
}

plat::DeviceContext* cFigureDocument::PageDC() {
    if (!dc_) MakeBackingImage();
    return dc_.get();
}

plat::RasterDC& cFigureDocument::BackingDC() {
    if (!dc_) MakeBackingImage();
    return *dc_;
}

void cFigureDocument::SetPixelRatio(double Ratio) {
    const double ratio = plat::SurfacePixelRatio(Ratio);
    if (ratio == pixelRatio_) return;
    pixelRatio_ = ratio;
    if (!dc_) return;
    MakeBackingImage();
    Redraw();
}

const QImage& cFigureDocument::BackingImage() {
    if (!dc_) MakeBackingImage();
    return dc_->Image();
}

void cFigureDocument::Display() {
    ScreenDrawing = true;
    DrawingDC = PageDC();
    Redraw();
}

void cFigureDocument::NewPage() {
    grid_ = std::make_shared<cGrid>();
    grid_->Update();
    ClearSelection();
    GraphItems.clear();
    objects_.Clear();
    currentItem_.reset();
    currentType_ = "cGrid";
    dragging_ = false;
    attachPending_ = false;
    dropTarget_.reset();
    ResizePage(grid_->Width, grid_->Height);
    UpdateMenus();
}

void cFigureDocument::ResizePage(int32_t PageWidth, int32_t PageHeight) {
    // The page area is the size asked for: the window adds its own border around it, so a page
    // saved and loaded keeps its size.
    pageRect_ = plat::Rect{0, 0, std::max(PageWidth, 0), std::max(PageHeight, 0)};
    MakeBackingImage();
    for (const std::shared_ptr<cGraph>& graph : std::vector(GraphItems)) graph->Update();
    Window().PageResized(pageRect_.right, pageRect_.bottom);
    Redraw();
}

void cFigureDocument::UpdateMenus() { Window().UpdateMenus(); }

// ---- The collection ----

void cFigureDocument::AddGeometricObject(const std::shared_ptr<FigureShape>& obj) {
    if (!obj) return;
    const bool point = AsPoint(obj) != nullptr;
    objects_.Insert(point ? 0 : objects_.Count(), obj->ObjName, obj);
}

void cFigureDocument::BringToFront(const std::shared_ptr<FigureShape>& obj) {
    // A deleted object stays deleted.
    if (!obj || !objects_.Contains(obj.get()) || objects_.Count() == 1) return;
    size_t points = 0;
    for (size_t i = 0; i < objects_.Count(); ++i)
        if (AsPoint(objects_.At(i))) ++points;
    const std::string key = obj->ObjName;
    const std::shared_ptr<FigureShape> held = objects_.Remove(obj.get());
    // In front of every other non-point object, behind the points; a point among the points.
    const size_t at = AsPoint(held) ? 0 : points;
    objects_.Insert(std::min(at, objects_.Count()), key, held);
    Redraw();
}

void cFigureDocument::SendToBack(const std::shared_ptr<FigureShape>& obj) {
    if (!obj || !objects_.Contains(obj.get())) return;
    const std::string key = obj->ObjName;
    const std::shared_ptr<FigureShape> held = objects_.Remove(obj.get());
    objects_.Insert(objects_.Count(), key, held);
    Redraw();
}

std::shared_ptr<FigureShape> cFigureDocument::GetGeometricObject(std::string_view ObjName) {
    return (loading_ ? *loading_ : objects_).Find(ObjName);
}

void cFigureDocument::RemoveScreenObject(std::string_view ObjName) {
    const std::shared_ptr<FigureShape> removed = (loading_ ? *loading_ : objects_).Remove(ObjName);
    // Every hold the page has on it goes with it; the shapes hold each other only weakly, so
    // their links to it end when the last strong hold does.
    if (removed) Forget(removed.get());
}

void cFigureDocument::Forget(const FigureShape* obj) {
    for (size_t i = selected_.size(); i-- > 0;) {
        if (selected_[i].get() != obj) continue;
        selected_[i]->IsSelected = false;
        selected_.erase(selected_.begin() + static_cast<std::ptrdiff_t>(i));
        grabs_.erase(grabs_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (currentItem_.get() == obj) {
        currentItem_.reset();
        currentType_ = "cGrid";
        dragging_ = false;
    }
    if (selected_.empty()) dragging_ = false;
    if (dropTarget_.lock().get() == obj) {
        dropTarget_.reset();
        attachPending_ = false;
    }
    if (!selected_.empty() && currentType_ == "Group" && selected_.size() == 1) {
        currentItem_ = selected_.front();
        currentType_ = std::string(currentItem_->ClassName());
    }
}

// ---- Drawing ----

void cFigureDocument::DrawAll() {
    grid_->Redraw();
    for (const std::shared_ptr<cGraph>& graph : std::vector(GraphItems)) graph->Redraw();
    const std::vector<std::shared_ptr<FigureShape>> objects = objects_.Snapshot();
    const uint64_t revision = objects_.Revision();
    // Back to front: the front object is drawn last. An object a drawing before it took off the
    // page is not drawn; while none was taken off, nothing need be looked up.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (objects_.StillHolds(it->get(), revision)) (*it)->Redraw();
}

void cFigureDocument::Redraw() {
    plat::ReentryGuard guard(drawing_);
    if (!guard) return;
    plat::DeviceContext* dc = PageDC();
    DrawingDC = dc;
    // The page starts as the picture's recording does: a transparent background, so labels,
    // dashes and hatches leave what lies beneath them showing, and no brush, so a selected
    // label's frame does not white out its text's surroundings.
    dc->SetBkMode(plat::kTransparent);
    dc->SelectObject(plat::GetStockObject(plat::kNullBrush));
    dc->FillRect(pageRect_, whiteBrush_);
    DrawAll();
    Window().PageChanged();
}

void cFigureDocument::DrawMetaFile(storage::cMetaFile& MF) {
    plat::ReentryGuard guard(drawing_);
    if (!guard) return;
    plat::DeviceContext* dc = MF.StartRecord();
    DrawingDC = dc;
    dc->SelectObject(plat::GetStockObject(plat::kNullBrush));
    ClearSelection();
    dc->SetBoundsRect(nullptr, plat::kDcbReset | plat::kDcbEnable);
    ScreenDrawing = false;
    DrawAll();
    ScreenDrawing = true;
    plat::Rect bounds{0, 0, 0, 0};
    dc->GetBoundsRect(&bounds, plat::kDcbReset);
    // A picture with no area cannot be placed or sized by the host: a white frame gives it two
    // pixels each way.
    if (bounds.right - bounds.left < 2 || bounds.bottom - bounds.top < 2) {
        storage::mGraphics::SetPen(*dc, 0, 1, 0xFFFFFF);
        dc->Rectangle(bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1);
    }
    MF.EndRecord();
    DrawingDC = PageDC();
}

}  // namespace figure
