// The page's input: click selection, drags, dropping a point on a shape, hovering, keys.
#include "figure/editor/document/cFigureDocument.h"

#include "figure/shapes/FigureWindow.h"
#include "figure/editor/document/FigureTools.h"
#include "figure/shapes/ShapeMath.h"

#include "platform/Runtime.h"
#include "figure/shapes/cGrid.h"
#include "figure/shapes/cLabel.h"
#include "figure/shapes/cPoint.h"

#include <algorithm>

namespace figure {

namespace {

int32_t Offset(int32_t v, int64_t d) { return Clamp32(int64_t{v} + d); }

}  // namespace

// ---- Selection and the mouse ----

void cFigureDocument::ClearSelection() {
    for (const std::shared_ptr<FigureShape>& obj : selected_) obj->IsSelected = false;
    selected_.clear();
    grabs_.clear();
}

void cFigureDocument::AddToSelection(const std::shared_ptr<FigureShape>& obj) {
    const auto it = std::find(selected_.begin(), selected_.end(), obj);
    if (it != selected_.end()) {
        grabs_[static_cast<size_t>(it - selected_.begin())] = plat::Point{mouseX_, mouseY_};
        return;
    }
    selected_.push_back(obj);
    grabs_.push_back(plat::Point{mouseX_, mouseY_});
    obj->IsSelected = true;
}

void cFigureDocument::SelectAt() {
    if (!ctrlDown_) ClearSelection();
    // A shape's hit test also chooses what its next drag does. Objects already selected keep
    // the drag they were grabbed for: one whose probe missed is probed again where it was
    // grabbed, so only the object hit now takes its drag from this press.
    std::vector<std::pair<std::shared_ptr<FigureShape>, plat::Point>> missed;
    std::shared_ptr<FigureShape> hit;
    for (const std::shared_ptr<FigureShape>& obj : objects_.Snapshot()) {
        // An object a call before it took off the page is not hit.
        if (obj->HotOrNot(mouseX_, mouseY_) && objects_.Contains(obj.get())) {
            hit = obj;
            break;
        }
        const auto it = std::find(selected_.begin(), selected_.end(), obj);
        if (it != selected_.end()) missed.emplace_back(obj, grabs_[static_cast<size_t>(it - selected_.begin())]);
    }
    for (const auto& [obj, grab] : missed) obj->HotOrNot(grab.x, grab.y);
    if (hit) {
        currentItem_ = hit;
        currentType_ = std::string(hit->ClassName());
        AddToSelection(hit);
        dragging_ = true;
        lastX_ = mouseX_;
        lastY_ = mouseY_;
    }
    if (selected_.empty()) {
        currentItem_.reset();
        currentType_ = "cGrid";
    } else if (selected_.size() >= 2) {
        currentType_ = "Group";
    }
    UpdateMenus();
    Redraw();
}

void cFigureDocument::MouseDown(MouseButton Button, int32_t X, int32_t Y) {
    mouseX_ = X;
    mouseY_ = Y;
    SelectAt();
    if (Button != MouseButton::Left) ShowContextMenu();
}

void cFigureDocument::ShowContextMenu() {
    MouseOver();
    // A right press never drags.
    dragging_ = false;
    if (currentType_ != "cGrid") {
        UpdateMenus();
        Window().ShowFormatMenu(mouseX_, mouseY_);
    } else {
        Window().ShowGridMenu(mouseX_, mouseY_);
    }
}

void cFigureDocument::MouseMove(int32_t X, int32_t Y) {
    plat::ReentryGuard guard(moving_);
    if (!guard) return;
    mouseX_ = std::clamp(X, pageRect_.left, pageRect_.right);
    mouseY_ = std::clamp(Y, pageRect_.top, pageRect_.bottom);
    if (dragging_) {
        DragSelection();
        CheckDrop();
        Redraw();
        if (attachPending_) Window().SetStatusText("Attach", 1);
        if (!dropRefusal_.empty()) Window().SetStatusText(dropRefusal_, 2);
        else if (refusalShown_) Window().SetStatusText("", 2);
        refusalShown_ = !dropRefusal_.empty();
    } else {
        // Hovering writes both panels, a refusal shown after the last drag included.
        refusalShown_ = false;
        if (!MouseOver()) {
            Window().SetStatusText("", 1);
            Window().SetStatusText("", 2);
        }
    }
    plat::DoEvents();
}

void cFigureDocument::DragSelection() {
    if (selected_.size() == 1) {
        const std::shared_ptr<cPoint> point = AsPoint(selected_.front());
        if (point && point->IsAligned) {
            grid_->ConstrainPoint(mouseX_, mouseY_);
            grid_->ConstrainPoint(lastX_, lastY_);
        }
    }
    const int64_t dx = int64_t{mouseX_} - lastX_;
    const int64_t dy = int64_t{mouseY_} - lastY_;
    // A shape's move may take another out of the selection (a merge, a delete); the walk is
    // over the selection as it was.
    for (const std::shared_ptr<FigureShape>& obj : std::vector(selected_))
        obj->MoveRelative(Clamp32(dx), Clamp32(dy));
    for (plat::Point& grab : grabs_) grab = plat::Point{Offset(grab.x, dx), Offset(grab.y, dy)};
    grid_->DisplayCoord(static_cast<float>(mouseX_), static_cast<float>(mouseY_));
    lastX_ = mouseX_;
    lastY_ = mouseY_;
}

void cFigureDocument::CheckDrop() {
    attachPending_ = false;
    dropRefusal_.clear();
    if (selected_.size() != 1) return;
    const std::shared_ptr<cPoint> point = AsPoint(selected_.front());
    if (!point || !point->ConstraintObject.expired()) return;
    point->CanDrop = false;
    // Front to back: points lie in front, so a merge wins over attaching to a shape beneath.
    for (const std::shared_ptr<FigureShape>& obj : objects_.Snapshot()) {
        if (obj == point) continue;
        if (obj->CheckDrop(mouseX_, mouseY_, point) && objects_.Contains(obj.get())) {
            dropTarget_ = obj;
            attachPending_ = true;
            point->CanDrop = true;
            dropRefusal_.clear();
            return;
        }
        // A shape further back may still take the point; the reason is told only if none does.
        if (dropRefusal_.empty()) dropRefusal_ = obj->DropRefusal();
    }
}

void cFigureDocument::MouseUp(MouseButton /*Button*/) {
    if (dragging_) {
        if (attachPending_) {
            attachPending_ = false;
            const std::shared_ptr<FigureShape> target = dropTarget_.lock();
            const std::shared_ptr<cPoint> point = selected_.empty() ? nullptr : AsPoint(selected_.front());
            if (target && point && objects_.Contains(target.get())) target->AddPoint(point);
            // A shape that takes a point deselects it; it leaves the selection too, so that no
            // later Delete removes what nothing shows selected.
            if (point && !point->IsSelected) {
                Forget(point.get());
                if (selected_.empty()) {
                    currentItem_.reset();
                    currentType_ = "cGrid";
                }
                UpdateMenus();
            }
        }
        dragging_ = false;
        dropRefusal_.clear();
    }
    Redraw();
}

bool cFigureDocument::MouseOver() {
    for (const std::shared_ptr<FigureShape>& obj : objects_.Snapshot()) {
        if (obj->HotOrNot(mouseX_, mouseY_) && objects_.Contains(obj.get())) {
            obj->MouseOver();
            return true;
        }
    }
    return false;
}

void cFigureDocument::DoubleClick() { EditObject(CurrentItem()); }

void cFigureDocument::EditObject(const std::shared_ptr<FigureShape>& obj) {
    if (!obj) return;
    obj->Edit();
    const std::shared_ptr<cLabel> label = std::dynamic_pointer_cast<cLabel>(obj);
    if (label && label->Text.empty() && objects_.Contains(label.get())) {
        label->Delete();
        UpdateMenus();
        Redraw();
    }
}

void cFigureDocument::KeyDown(int32_t KeyCode) {
    switch (KeyCode) {
    case kKeyCtrl:
        ctrlDown_ = true;
        break;
    case kKeyDelete:
        DeleteSelection();
        break;
    default:
        // A tool's key makes it where the pointer is.
        if (const FigureTool* tool = FigureToolOfKey(KeyCode)) {
            CreateScreenObject(tool->word, mouseX_, mouseY_, false);
            Redraw();
        }
        break;
    }
}

void cFigureDocument::KeyUp(int32_t KeyCode) {
    if (KeyCode == kKeyCtrl) ctrlDown_ = false;
}

}  // namespace figure
