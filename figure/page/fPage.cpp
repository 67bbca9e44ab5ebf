/*
 * Holds the figure's shapes in one ordered collection, with index 0 as the front. It draws them
 * back to front onto a raster image that lives as long as the page, or into a metafile. It turns
 * mouse and key events into selection, dragging, dropping a point onto a shape, and making new
 * shapes with their points. The constructor makes this page the global Page and the destructor
 * restores the one before it. Display must run before drawing, so that DrawingDC points at the
 * page's image. While loading_ is set, name lookups and removals go to the collection being read,
 * and CreateScreenObject makes nothing.
 */
#include "fPage.h"

#include "PageHost.h"
#include "ShapeFactory.h"
#include "ShapeMath.h"
#include "mMain.h"

#include "DeviceContext.h"
#include "GdiObjects.h"
#include "PainterDC.h"
#include "Runtime.h"
#include "cAngle.h"
#include "cArc.h"
#include "cBezier.h"
#include "cBracket.h"
#include "cCircle.h"
#include "cGraph.h"
#include "cGrid.h"
#include "cLabel.h"
#include "cLine.h"
#include "cMetaFile.h"
#include "cPath.h"
#include "cPoint.h"
#include "cPolygon.h"
#include "mGlobals.h"
#include "mGraphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace figure {

namespace {

// The sum is taken in 64 bits so it cannot wrap before Clamp32 gets it, for example a position
// near the int32 limit plus the 50 pixels a new line's second point is offset by.
int32_t Offset(int32_t v, int64_t d) { return Clamp32(int64_t{v} + d); }

}  // namespace

// ---- The page and its window's surface ----

fPage::fPage(PageHost* Host) : host_(Host), previousPage_(Page) {
    // Comes before any shape is made here, since MakeObject asks ShapeFactory for every shape by
    // its type name.
    RegisterFigureShapes();
    Page = this;
    whiteBrush_ = plat::CreateSolidBrush(0xFFFFFF);
    // A grid exists from construction on, so CurrentItem always has something to return and
    // DrawAll always has a grid to draw first.
    grid_ = std::make_shared<cGrid>();
    grid_->Update();
}

fPage::~fPage() {
    // dc_ is freed with the page, so a global DrawingDC still pointing into it is cleared rather
    // than left dangling.
    if (DrawingDC == dc_.get()) DrawingDC = nullptr;
    // Shapes may call back while they go; they find no page then.
    if (Page == this) Page = previousPage_;
    // The collection and selection are emptied while Page may still be this page, so shapes that
    // call back as they go find a consistent page.
    objects_.Clear();
    selected_.clear();
    currentItem_.reset();
    GraphItems.clear();
    plat::DeleteObject(whiteBrush_);
}

void fPage::SetHost(PageHost* Host) { host_ = Host; }

// With no current item the grid stands in, so DoubleClick edits the grid and the context menu
// shows the grid menu.
std::shared_ptr<FigureShape> fPage::CurrentItem() const {
    if (currentItem_) return currentItem_;
    return grid_;
}

void fPage::MakeBackingImage() {
    // The image is at least 1 by 1 pixel even for an empty page, and at most kMaxImageSide on a
    // side however large the page is.
    const int32_t width = std::clamp(pageRect_.right, 1, kMaxImageSide);
    const int32_t height = std::clamp(pageRect_.bottom, 1, kMaxImageSide);
    // If DrawingDC pointed at the old image it is moved to the new one, so drawing never goes into
    // a freed image.
    const bool wasCurrent = dc_ && DrawingDC == dc_.get();
    // The image is only remade when the size changes, so repeated Redraw or ResizePage calls at
    // the same size keep it.
    if (!dc_ || dc_->Image().width() != width || dc_->Image().height() != height) {
        dc_ = std::make_unique<plat::RasterDC>(width, height);
        if (wasCurrent) DrawingDC = dc_.get();
    }
}

plat::DeviceContext* fPage::PageDC() {
    if (!dc_) MakeBackingImage();
    return dc_.get();
}

const QImage& fPage::BackingImage() {
    if (!dc_) MakeBackingImage();
    return dc_->Image();
}

void fPage::Display() {
    // Screen drawing is switched on and DrawingDC set before the first draw, which is why
    // AddInscribedAngle requires Display first.
    ScreenDrawing = true;
    DrawingDC = PageDC();
    Redraw();
}

void fPage::NewPage() {
    // A fresh grid replaces the old one, and its size sets the new page's size through ResizePage
    // at the end.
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

void fPage::ResizePage(int32_t PageWidth, int32_t PageHeight) {
    // The page area is the size asked for: the window adds its own border around it, so a page
    // saved and loaded keeps its size.
    pageRect_ = plat::Rect{0, 0, std::max(PageWidth, 0), std::max(PageHeight, 0)};
    MakeBackingImage();
    // The walk is over a copy of GraphItems, so a graph's Update that changes the list does not
    // disturb it.
    for (const std::shared_ptr<cGraph>& graph : std::vector(GraphItems)) graph->Update();
    if (host_) host_->PageResized(pageRect_.right, pageRect_.bottom);
    Redraw();
}

void fPage::UpdateMenus() {
    if (host_) host_->UpdateMenus();
}

void fPage::SetStatusText(std::string_view Text, int32_t Panel) {
    if (host_) host_->SetStatusText(Text, Panel);
}

bool fPage::ShowEditDialog(FigureShape& Shape) { return host_ ? host_->ShowEditDialog(Shape) : false; }

bool fPage::ShowShapeLibrary(cPath& NewPath) { return host_ ? host_->ShowShapeLibrary(NewPath) : false; }

// ---- The collection ----

void fPage::AddGeometricObject(const std::shared_ptr<FigureShape>& obj) {
    if (!obj) return;
    const bool point = AsPoint(obj) != nullptr;
    // Points go to the front and every other shape to the back, so a new line or circle lies
    // behind all that is there until BringToFront moves it.
    objects_.Insert(point ? 0 : objects_.Count(), obj->ObjName, obj);
}

void fPage::BringToFront(const std::shared_ptr<FigureShape>& obj) {
    // A deleted object stays deleted.
    if (!obj || !objects_.Contains(obj.get()) || objects_.Count() == 1) return;
    // Points are counted before the removal, so a non-point is put at index points, which is just
    // behind the points. Example: [P1, P2, L, C] with C brought forward gives [P1, P2, C, L].
    size_t points = 0;
    for (size_t i = 0; i < objects_.Count(); ++i)
        if (AsPoint(objects_.At(i))) ++points;
    const std::string key = obj->ObjName;
    const std::shared_ptr<FigureShape> held = objects_.Remove(obj.get());
    // In front of every other non-point object, behind the points; a point among the points.
    const size_t at = AsPoint(held) ? 0 : points;
    // The min keeps the index within the collection after the removal.
    objects_.Insert(std::min(at, objects_.Count()), key, held);
    Redraw();
}

void fPage::SendToBack(const std::shared_ptr<FigureShape>& obj) {
    if (!obj || !objects_.Contains(obj.get())) return;
    const std::string key = obj->ObjName;
    const std::shared_ptr<FigureShape> held = objects_.Remove(obj.get());
    // The back is the end of the collection, the first thing DrawAll paints; a point sent back
    // also goes behind the non-points.
    objects_.Insert(objects_.Count(), key, held);
    Redraw();
}

std::shared_ptr<FigureShape> fPage::GetGeometricObject(std::string_view ObjName) {
    // During a load, names resolve against the collection being read, so shapes linking to each
    // other find their partners.
    return (loading_ ? *loading_ : objects_).Find(ObjName);
}

void fPage::RemoveScreenObject(std::string_view ObjName) {
    const std::shared_ptr<FigureShape> removed = (loading_ ? *loading_ : objects_).Remove(ObjName);
    // Every hold the page has on it goes with it; the shapes hold each other only weakly, so
    // their links to it end when the last strong hold does.
    if (removed) Forget(removed.get());
}

void fPage::Forget(const FigureShape* obj) {
    // The walk goes backwards so that erasing an entry does not skip the next one; selected_ and
    // grabs_ are kept the same length and in step.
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
    // A group reduced to one member becomes that member, with its own class as the current type.
    if (!selected_.empty() && currentType_ == "Group" && selected_.size() == 1) {
        currentItem_ = selected_.front();
        currentType_ = std::string(currentItem_->ClassName());
    }
}

// ---- Selection and the mouse ----

void fPage::ClearSelection() {
    for (const std::shared_ptr<FigureShape>& obj : selected_) obj->IsSelected = false;
    selected_.clear();
    grabs_.clear();
}

void fPage::AddToSelection(const std::shared_ptr<FigureShape>& obj) {
    const auto it = std::find(selected_.begin(), selected_.end(), obj);
    if (it != selected_.end()) {
        // Selecting an object again only moves its grab point to where the mouse is now.
        grabs_[static_cast<size_t>(it - selected_.begin())] = plat::Point{mouseX_, mouseY_};
        return;
    }
    selected_.push_back(obj);
    grabs_.push_back(plat::Point{mouseX_, mouseY_});
    obj->IsSelected = true;
}

void fPage::SelectAt() {
    if (!ctrlDown_) ClearSelection();
    // A shape's hit test also chooses what its next drag does. Objects already selected keep
    // the drag they were grabbed for: one whose probe missed is probed again where it was
    // grabbed, so only the object hit now takes its drag from this press.
    std::vector<std::pair<std::shared_ptr<FigureShape>, plat::Point>> missed;
    std::shared_ptr<FigureShape> hit;
    // Front to back over a snapshot, since a hit test may change the collection; the first object
    // hit wins and the walk stops there.
    for (const std::shared_ptr<FigureShape>& obj : objects_.Snapshot()) {
        // An object a call before it took off the page is not hit.
        if (obj->HotOrNot(mouseX_, mouseY_) && objects_.Contains(obj.get())) {
            hit = obj;
            break;
        }
        const auto it = std::find(selected_.begin(), selected_.end(), obj);
        if (it != selected_.end()) missed.emplace_back(obj, grabs_[static_cast<size_t>(it - selected_.begin())]);
    }
    // Selected objects in front of the hit, or all of them when nothing was hit, are probed again
    // at their own grab points.
    for (const auto& [obj, grab] : missed) obj->HotOrNot(grab.x, grab.y);
    if (hit) {
        currentItem_ = hit;
        currentType_ = std::string(hit->ClassName());
        AddToSelection(hit);
        // The drag starts from the press, so the first MouseMove measures its step from this
        // position.
        dragging_ = true;
        lastX_ = mouseX_;
        lastY_ = mouseY_;
    }
    // No selection means the grid is current; two or more selected objects make a group.
    if (selected_.empty()) {
        currentItem_.reset();
        currentType_ = "cGrid";
    } else if (selected_.size() >= 2) {
        currentType_ = "Group";
    }
    UpdateMenus();
    Redraw();
}

void fPage::MouseDown(MouseButton Button, int32_t X, int32_t Y) {
    mouseX_ = X;
    mouseY_ = Y;
    SelectAt();
    // Every button selects first; any button but the left then opens a menu for what was selected.
    if (Button != MouseButton::Left) ShowContextMenu();
}

void fPage::ShowContextMenu() {
    MouseOver();
    // A right press never drags.
    dragging_ = false;
    if (currentType_ != "cGrid") {
        UpdateMenus();
        if (host_) host_->ShowFormatMenu(mouseX_, mouseY_);
    } else if (host_) {
        host_->ShowGridMenu(mouseX_, mouseY_);
    }
}

void fPage::MouseMove(int32_t X, int32_t Y) {
    // The guard drops a move that arrives while another is running, such as one delivered by
    // DoEvents at the end.
    plat::ReentryGuard guard(moving_);
    if (!guard) return;
    // The mouse is held inside the page, so a drag cannot carry shapes beyond its edges.
    mouseX_ = std::clamp(X, pageRect_.left, pageRect_.right);
    mouseY_ = std::clamp(Y, pageRect_.top, pageRect_.bottom);
    if (dragging_) {
        DragSelection();
        CheckDrop();
        Redraw();
        if (attachPending_) SetStatusText("Attach", 1);
    } else if (!MouseOver()) {
        SetStatusText("", 1);
        SetStatusText("", 2);
    }
    plat::DoEvents();
}

void fPage::DragSelection() {
    if (selected_.size() == 1) {
        const std::shared_ptr<cPoint> point = AsPoint(selected_.front());
        // For a single grid-aligned point, both the new and the last mouse position are snapped to
        // the grid, so the step is between grid positions.
        if (point && point->IsAligned) {
            grid_->ConstrainPoint(mouseX_, mouseY_);
            grid_->ConstrainPoint(lastX_, lastY_);
        }
    }
    // The step is taken in 64 bits, since the difference of two int32 positions can overflow.
    const int64_t dx = int64_t{mouseX_} - lastX_;
    const int64_t dy = int64_t{mouseY_} - lastY_;
    // A shape's move may take another out of the selection (a merge, a delete); the walk is
    // over the selection as it was.
    for (const std::shared_ptr<FigureShape>& obj : std::vector(selected_))
        obj->MoveRelative(Clamp32(dx), Clamp32(dy));
    // Grab points move with the drag, so a later re-probe in SelectAt still tests where the object
    // now lies.
    for (plat::Point& grab : grabs_) grab = plat::Point{Offset(grab.x, dx), Offset(grab.y, dy)};
    grid_->DisplayCoord(static_cast<float>(mouseX_), static_cast<float>(mouseY_));
    lastX_ = mouseX_;
    lastY_ = mouseY_;
}

void fPage::CheckDrop() {
    // A pending attach is cleared on every move and set again only while a single free point is
    // over something that accepts it.
    attachPending_ = false;
    if (selected_.size() != 1) return;
    const std::shared_ptr<cPoint> point = AsPoint(selected_.front());
    // A point that already has a constraint object is not offered for a drop; only free points
    // are.
    if (!point || !point->ConstraintObject.expired()) return;
    point->CanDrop = false;
    // Front to back: points lie in front, so a merge wins over attaching to a shape beneath.
    for (const std::shared_ptr<FigureShape>& obj : objects_.Snapshot()) {
        if (obj == point) continue;
        if (obj->CheckDrop(mouseX_, mouseY_, point) && objects_.Contains(obj.get())) {
            dropTarget_ = obj;
            attachPending_ = true;
            point->CanDrop = true;
            return;
        }
    }
}

void fPage::MouseUp(MouseButton /*Button*/) {
    if (dragging_) {
        if (attachPending_) {
            attachPending_ = false;
            // The target is held weakly, so a shape deleted during the drag is not attached to.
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
    }
    Redraw();
}

bool fPage::MouseOver() {
    for (const std::shared_ptr<FigureShape>& obj : objects_.Snapshot()) {
        if (obj->HotOrNot(mouseX_, mouseY_) && objects_.Contains(obj.get())) {
            obj->MouseOver();
            return true;
        }
    }
    return false;
}

void fPage::DoubleClick() { CurrentItem()->Edit(); }

// The A and P keys make an angle or polygon from the points already selected, in the order they
// were clicked.
void fPage::KeyDown(int32_t KeyCode) {
    switch (KeyCode) {
    case kKeyCtrl:
        ctrlDown_ = true;
        break;
    case kKeyDelete:
        DeleteSelection();
        break;
    case kKeyA:
        CreateScreenObject("Angle", mouseX_, mouseY_, false);
        Redraw();
        break;
    case kKeyP:
        CreateScreenObject("Polygon", mouseX_, mouseY_, false);
        Redraw();
        break;
    default:
        break;
    }
}

void fPage::KeyUp(int32_t KeyCode) {
    if (KeyCode == kKeyCtrl) ctrlDown_ = false;
}

// ---- Making and deleting objects ----

int32_t fPage::CountSelectedPoints() const {
    // Any selected object that is not a point makes the count 0, so Angle and Polygon refuse a
    // mixed selection.
    for (const std::shared_ptr<FigureShape>& obj : selected_)
        if (!AsPoint(obj)) return 0;
    return static_cast<int32_t>(selected_.size());
}

std::string fPage::NewName(std::string_view Kind) {
    // The counter is bumped only when the name is taken. Example: counter 5 with Point5 present
    // moves to 6 and gives Point6. The limit check ends the loop.
    std::string name = std::string(Kind) + std::to_string(ObjectCounter);
    // A page loaded with a counter below the numbers its names use must not repeat a name.
    while (objects_.Find(name) && ObjectCounter < std::numeric_limits<int32_t>::max()) {
        ++ObjectCounter;
        name = std::string(Kind) + std::to_string(ObjectCounter);
    }
    return name;
}

std::shared_ptr<cPoint> fPage::NewPoint(int32_t PosX, int32_t PosY) {
    return AsPoint(CreateScreenObject("Point", PosX, PosY, false));
}

std::shared_ptr<FigureShape> fPage::CreateScreenObject(std::string_view ObjType, int32_t PosX, int32_t PosY,
                                                       bool UseCurrentLocation) {
    // Nothing is made while a page file is read.
    if (loading_) return nullptr;
    if (UseCurrentLocation) {
        PosX = mouseX_;
        PosY = mouseY_;
    }
    // Names come from a counter that only grows; at its end, and when the directory could not
    // count one more object with its points, nothing more is made.
    if (ObjectCounter == std::numeric_limits<int32_t>::max() || objects_.Count() + 4 > kMaxObjects)
        return nullptr;
    // The counter goes up before the make, so the new name uses the new number.
    ++ObjectCounter;
    std::shared_ptr<FigureShape> obj = MakeObject(ObjType, PosX, PosY);
    if (!obj) return nullptr;
    AddGeometricObject(obj);
    // The object is returned only if the insert left it in the collection.
    return objects_.Contains(obj.get()) ? obj : nullptr;
}

std::shared_ptr<FigureShape> fPage::MakeObject(std::string_view ObjType, int32_t PosX, int32_t PosY) {
    const auto make = [](std::string_view type) { return ShapeFactory::Instance().Make(type); };
    if (ObjType == "Point" || ObjType == "Arrow") {
        const auto p = std::dynamic_pointer_cast<cPoint>(make(ObjType));
        if (!p) return nullptr;
        // The third argument is 1 for an arrow and 0 for a plain point.
        p->Create(PosX, PosY, ObjType == "Arrow" ? 1 : 0, NewName(ObjType));
        return p;
    }
    if (ObjType == "Line" || ObjType == "Bezier") {
        const std::shared_ptr<FigureShape> shape = make(ObjType);
        if (!shape) return nullptr;
        const bool line = ObjType == "Line";
        // Each helper point is made through CreateScreenObject, so it takes its own counter number
        // and joins the page at the front.
        const std::shared_ptr<cPoint> a = NewPoint(PosX, PosY);
        const std::shared_ptr<cPoint> b =
            line ? NewPoint(Offset(PosX, 50), PosY) : NewPoint(PosX, Offset(PosY, 70));
        if (!a || !b) return nullptr;
        if (const auto l = std::dynamic_pointer_cast<cLine>(shape)) l->Create(a, b, NewName(ObjType));
        else if (const auto z = std::dynamic_pointer_cast<cBezier>(shape)) z->Create(a, b, NewName(ObjType));
        else return nullptr;
        return shape;
    }
    if (ObjType == "Circle") {
        const auto c = std::dynamic_pointer_cast<cCircle>(make(ObjType));
        if (!c) return nullptr;
        const std::shared_ptr<cPoint> centre = NewPoint(PosX, PosY);
        if (!centre) return nullptr;
        // A new circle has radius 30 about a new centre point.
        c->Create(centre, 30, NewName("Circle"));
        return c;
    }
    if (ObjType == "Arc") {
        const auto a = std::dynamic_pointer_cast<cArc>(make(ObjType));
        if (!a) return nullptr;
        const std::shared_ptr<cPoint> centre = NewPoint(PosX, PosY);
        // The arc starts 30 pixels below the centre and ends 30 pixels above it, matching the
        // radius of 30.
        const std::shared_ptr<cPoint> start = NewPoint(PosX, Offset(PosY, 30));
        const std::shared_ptr<cPoint> end = NewPoint(PosX, Offset(PosY, -30));
        if (!centre || !start || !end) return nullptr;
        a->Create(centre, start, end, 30, NewName("Arc"));
        return a;
    }
    if (ObjType == "Angle") {
        if (CountSelectedPoints() != 3) {
            if (host_)
                host_->ShowHelp("You must first select three points",
                                "To select the points hold down the CTRL key, click on each point, and then "
                                "release the CTRL key",
                                "Create Angle", "figure\\anglebasics.htm");
            return nullptr;
        }
        const auto a = std::dynamic_pointer_cast<cAngle>(make(ObjType));
        if (!a) return nullptr;
        // The second point clicked is the vertex.
        a->Create(AsPoint(selected_[0]), AsPoint(selected_[1]), AsPoint(selected_[2]), NewName("Arc"));
        return a;
    }
    if (ObjType == "Polygon") {
        if (CountSelectedPoints() < 3) {
            if (host_)
                host_->ShowHelp("You must first select at least three points",
                                "To select the points hold down the CTRL key, click on each point, and then "
                                "release the CTRL key",
                                "Create Polygon", "figure\\polygons.htm");
            return nullptr;
        }
        const auto p = std::dynamic_pointer_cast<cPolygon>(make(ObjType));
        if (!p) return nullptr;
        p->Create(NewName("Polygon"));
        // The polygon takes the selected points in the order they were selected, over a copy in
        // case AddPoint changes the selection.
        for (const std::shared_ptr<FigureShape>& obj : std::vector(selected_)) p->AddPoint(AsPoint(obj));
        return p;
    }
    if (ObjType == "Label") {
        const auto l = std::dynamic_pointer_cast<cLabel>(make(ObjType));
        if (!l) return nullptr;
        l->Create(PosX, PosY, "", NewName("Label"));
        ShowEditDialog(*l);
        // A label left without text is not made; its number stays used.
        if (l->Text.empty()) return nullptr;
        return l;
    }
    if (ObjType == "Brace") {
        const auto b = std::dynamic_pointer_cast<cBracket>(make(ObjType));
        if (!b) return nullptr;
        // A new brace runs 40 pixels straight down from the position.
        b->Create(PosX, PosY, PosX, Offset(PosY, 40), NewName("Brace"));
        return b;
    }
    if (ObjType == "Path" || ObjType == "Shape") {
        const auto p = std::dynamic_pointer_cast<cPath>(make("Path"));
        if (!p) return nullptr;
        // The shape library fills it; nothing chosen, nothing made.
        if (!p->Create(PosX, PosY, 60, NewName("Path"), true)) return nullptr;
        return p;
    }
    return nullptr;
}

void fPage::DeleteSelection() {
    if (!selected_.empty()) {
        // Only the first selected object is asked to delete itself, however many are selected.
        const std::shared_ptr<FigureShape> first = selected_.front();
        // Only an object still on the page is deleted (a point with dependants refuses).
        if (objects_.Contains(first.get())) first->Delete();
    }
    Redraw();
}

// ---- Drawing ----

void fPage::DrawAll() {
    // The grid goes first and graphs next, then shapes back to front, so each drawing covers the
    // ones before it.
    grid_->Redraw();
    for (const std::shared_ptr<cGraph>& graph : std::vector(GraphItems)) graph->Redraw();
    const std::vector<std::shared_ptr<FigureShape>> objects = objects_.Snapshot();
    // Back to front: the front object is drawn last.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (objects_.Contains(it->get())) (*it)->Redraw();
}

void fPage::Redraw() {
    // The guard stops a redraw that a shape or the host starts from inside this one.
    plat::ReentryGuard guard(drawing_);
    if (!guard) return;
    plat::DeviceContext* dc = PageDC();
    DrawingDC = dc;
    dc->FillRect(pageRect_, whiteBrush_);
    DrawAll();
    // The host hears of the change after the image is complete.
    if (host_) host_->PageChanged();
}

void fPage::DrawMetaFile(storage::cMetaFile& MF) {
    plat::ReentryGuard guard(drawing_);
    if (!guard) return;
    plat::DeviceContext* dc = MF.StartRecord();
    DrawingDC = dc;
    dc->SelectObject(plat::GetStockObject(plat::kNullBrush));
    // The selection is cleared before recording, so no shape is drawn as selected in the picture.
    ClearSelection();
    // Bounds tracking starts here, so GetBoundsRect below reports just the area the figure drew.
    dc->SetBoundsRect(nullptr, plat::kDcbReset | plat::kDcbEnable);
    ScreenDrawing = false;
    DrawAll();
    ScreenDrawing = true;
    plat::Rect bounds{0, 0, 0, 0};
    dc->GetBoundsRect(&bounds, plat::kDcbReset);
    // An empty or flat figure still gives a picture at least two pixels wide and high.
    if (bounds.right - bounds.left < 2 || bounds.bottom - bounds.top < 2) {
        storage::mGraphics::SetPen(*dc, 0, 1, 0xFFFFFF);
        dc->Rectangle(bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1);
    }
    MF.EndRecord();
    // DrawingDC goes back to the page image, since the metafile's context ends with the recording.
    DrawingDC = PageDC();
}

// ---- Free-point transforms ----

template <class Place>
void fPage::TransformFreePoints(bool ClearAligned, Place&& place) {
    // Nothing stays selected: a selected point attached to a shape would not follow it, and a
    // selection nobody sees would be what the next Delete removes.
    ClearSelection();
    for (const std::shared_ptr<FigureShape>& obj : objects_.Snapshot()) {
        const std::shared_ptr<cPoint> point = AsPoint(obj);
        // Constrained points are skipped because they follow their shapes; so is a point an
        // earlier move took off the page.
        if (!point || !point->ConstraintObject.expired() || !objects_.Contains(point.get())) continue;
        // Rotate and scale clear grid alignment, while translate keeps it.
        if (ClearAligned) point->IsAligned = false;
        const auto [x, y] = place(double(point->Left), double(point->Top));
        point->Move(Pixel(x), Pixel(y), nullptr);
    }
    Redraw();
}

void fPage::TRotate(float Rotation) {
    // Rotation is about the grid origin in screen axes, y down. Example: a point 10 pixels right
    // of the origin, turned by a quarter turn, ends 10 pixels below it.
    const double ox = grid_->OriginPixelsX, oy = grid_->OriginPixelsY;
    const double c = std::cos(double(Rotation)), s = std::sin(double(Rotation));
    TransformFreePoints(true, [&](double x, double y) {
        const double dx = x - ox, dy = y - oy;
        return std::pair{c * dx - s * dy + ox, s * dx + c * dy + oy};
    });
}

void fPage::TScale(float Value) {
    const double ox = grid_->OriginPixelsX, oy = grid_->OriginPixelsY;
    TransformFreePoints(true, [&](double x, double y) {
        // Example: with Value 2, a point 10 pixels right of the origin moves to 20 pixels right of
        // it.
        return std::pair{(x - ox) * Value + ox, (y - oy) * Value + oy};
    });
}

void fPage::TTranslate(float ValueX, float ValueY) {
    // The shift is in grid units. Example: SizeX 20 and ValueX 1.5 move each free point 30 pixels
    // to the right.
    const double sx = double(grid_->SizeX) * ValueX, sy = double(grid_->SizeY) * ValueY;
    TransformFreePoints(false, [&](double x, double y) { return std::pair{x + sx, y + sy}; });
}

}  // namespace figure
