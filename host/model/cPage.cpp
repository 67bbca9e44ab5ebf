/*
 * Keeps a page's items as owned pointers in stacking order, with a separate list of raw pointers
 * for the selection, and runs every page command over them. Drawing goes through each item's own
 * Redraw on the shared DrawDC: whole-page redraws white out every item first, and picture
 * recording points DrawDC at a metafile for a while. Copy writes a private stream (insert point,
 * count, item records) and an enhanced metafile. Paste reads that stream back shifted onto the
 * current insert point, or falls back to a pasted image. Removing an item from Items destroys it,
 * so the selection is cleared in the same step.
 */
#include "host/model/cPage.h"

#include "storage/cBinaryFile.h"
#include "host/model/cClipboard.h"
#include "host/model/cItem.h"
#include "storage/cMetaFile.h"
#include "host/model/cProject.h"
#include "host/model/mMain.h"

#include "platform/Clipboard.h"
#include "platform/DeviceContext.h"
#include "platform/EnhMetaFile.h"
#include "platform/Runtime.h"

#include <algorithm>
#include <limits>

namespace host {

namespace {

// Reserved on save and skipped on load at the head of each page record, before the two-byte item
// count.
constexpr int32_t kPageReserved = 40;
// Largest count a two-byte field holds; counts above it are refused rather than cut short.
constexpr size_t kMaxCount16 = 0xFFFF;
// The fewest bytes an item record can take: type length, position and size, five flags,
// three scales, two empty byte strings and the reserved block.
constexpr int32_t kMinItemRecord = 1 + 4 * 4 + 5 + 3 * 4 + 4 + 4 + 40;

// Moves whole items between the page's lists without giving up ownership.
template <typename List>
std::unique_ptr<cItem> Take(List& items, const cItem* item) {
    // Finds the item by address and returns null, changing nothing, when it is not in the list.
    // The erase keeps the other items' order, and a caller that drops the returned pointer
    // destroys the item.
    auto it = std::find_if(items.begin(), items.end(),
                           [item](const std::unique_ptr<cItem>& p) { return p.get() == item; });
    if (it == items.end()) return nullptr;
    std::unique_ptr<cItem> owned = std::move(*it);
    items.erase(it);
    return owned;
}

// Runs the recording of a picture with DrawDC pointing at the recording context, and points it
// back at the page window afterwards, whatever happens while drawing.
class RecordingScope {
public:
    // Keeps whatever DrawDC pointed at before, so scopes can nest; the destructor puts it back
    // even when drawing throws.
    explicit RecordingScope(plat::DeviceContext* recorder) : previous_(DrawDC) { DrawDC = recorder; }
    ~RecordingScope() { DrawDC = previous_; }
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;

private:
    plat::DeviceContext* previous_;
};

// Draws an item for a picture: no selection frame or handles.
void RedrawForPicture(cItem& item) {
    // Afterwards edit mode is set to true, not back to its earlier value.
    item.IsEditMode = false;
    item.Redraw();
    item.IsEditMode = true;
}

}  // namespace

cPage::cPage(const cProject* Project) : project_(Project) {}
cPage::~cPage() = default;

// The new item goes to Items[0], on top of the stack, at the insert point, and becomes the only
// selected item; its name comes from the cItem constructor.
cItem* cPage::AddItem(std::string_view ItemType) {
    auto item = std::make_unique<cItem>();
    item->ItemType = std::string(ItemType);
    item->Left = CurrentX;
    item->Top = CurrentY;
    cItem* added = item.get();
    Items.insert(Items.begin(), std::move(item));
    ClearSelectedItems();
    AddSelectedItem(added);
    return added;
}

// Searches from the top of the stack, so with duplicate names the topmost item is returned.
cItem* cPage::GetItemByName(std::string_view ItemName) const {
    for (const auto& item : Items)
        if (item->ItemName == ItemName) return item.get();
    return nullptr;
}

// Tests from the top down and stops at the first hit, so where items overlap the one drawn over
// the others wins.
cItem* cPage::ItemHitTest(int32_t X, int32_t Y) {
    for (const auto& item : Items)
        if (item->HotOrNot(X, Y)) return item.get();
    return nullptr;
}

// Corners are normalised, so a box dragged up or left works the same: (50,80)-(10,20) tests left
// 10, top 20, right 50, bottom 80. Hits are added to the selection already there.
void cPage::SelectionBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    const int32_t left = std::min(X1, X2), right = std::max(X1, X2);
    const int32_t top = std::min(Y1, Y2), bottom = std::max(Y1, Y2);
    for (const auto& item : Items)
        if (item->HotInBox(left, top, right, bottom)) AddSelectedItem(item.get());
    // The insert point moves to the box's top-left whenever anything is selected afterwards,
    // including items selected before the box.
    if (!SelectedItems.empty()) {
        CurrentX = left;
        CurrentY = top;
    }
}

void cPage::AddSelectedItem(cItem* Item) {
    // Null and already selected items are ignored, so the list holds no duplicates and
    // MoveSelectedItems moves no item twice.
    if (!Item || std::find(SelectedItems.begin(), SelectedItems.end(), Item) != SelectedItems.end())
        return;
    SelectedItems.push_back(Item);
    Item->IsSelected = true;
}

void cPage::MoveSelectedItems(int32_t DiffX, int32_t DiffY) {
    for (cItem* item : SelectedItems) item->MoveRelative(DiffX, DiffY);
}

void cPage::ClearSelectedItems() {
    for (cItem* item : SelectedItems) item->IsSelected = false;
    SelectedItems.clear();
}

void cPage::DeleteSelectedItems() {
    // Each item is whited out while it still exists, then destroyed as Take's result is dropped;
    // the pointers left in SelectedItems are cleared below.
    for (cItem* item : SelectedItems) {
        item->WhiteOut();
        Take(Items, item);
    }
    SelectedItems.clear();
    Redraw();
}

void cPage::BringFront() {
    if (Items.size() < 2) return;
    // Selected items go to the front one by one in selection order, so the last selected ends on
    // top: selecting A then B leaves B at Items[0] and A at Items[1].
    for (cItem* item : SelectedItems)
        if (auto owned = Take(Items, item)) Items.insert(Items.begin(), std::move(owned));
    Redraw();
}

void cPage::SendBack() {
    if (Items.size() < 2) return;
    // Each selected item goes to the bottom in selection order, so the last selected ends lowest.
    for (cItem* item : SelectedItems)
        if (auto owned = Take(Items, item)) Items.push_back(std::move(owned));
    Redraw();
}

void cPage::Restore() {
    for (cItem* item : SelectedItems) item->Restore();
    Redraw();
}

void cPage::EditSelectedItem() {
    if (!SelectedItems.empty()) SelectedItems.front()->Edit();
}

void cPage::Redraw() {
    // A call made while a redraw of this page is under way returns at once.
    plat::ReentryGuard guard(drawing_);
    if (!guard) return;
    // The erase pass first, with each item's last drawn area, so moved items leave no trace.
    for (const auto& item : Items) item->WhiteOut();
    // Drawn from the end of Items to the start, so Items[0] is painted last and shows on top.
    for (auto it = Items.rbegin(); it != Items.rend(); ++it) (*it)->Redraw();
    Window().InvalidatePage();
}

void cPage::RedrawArea(const plat::Rect& Area) {
    plat::ReentryGuard guard(drawing_);
    // Nothing happens without a drawing context or for an empty area.
    if (!guard || !DrawDC || Area.IsEmpty()) return;
    plat::DeviceContext& dc = *DrawDC;
    const auto overlaps = [&Area](const plat::Rect& r) {
        // Strict comparisons: rectangles that only share an edge do not overlap, so with Area
        // {10,10,20,20} an item area starting at x = 20 is skipped. Empty item areas never count.
        return !r.IsEmpty() && r.left < Area.right && Area.left < r.right && r.top < Area.bottom && Area.top < r.bottom;
    };
    // Saved and restored around the clip, so the clip to Area does not stay on the shared context
    // for later drawing.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(Area.left, Area.top, Area.right, Area.bottom);
    dc.FillRect(Area, WhiteBrush);
    for (auto it = Items.rbegin(); it != Items.rend(); ++it)
        if (overlaps((*it)->DrawnArea())) (*it)->Redraw();
    dc.RestoreDC(saved);
    Window().InvalidateArea(Area);
}

void cPage::SetGroupDragMode(cItem* Hit) {
    for (cItem* item : SelectedItems)
        if (item != Hit) item->SetDragMode(cItem::kMove);
}

std::string cPage::CopyItems() const {
    // Counts are stored in two bytes; a selection that cannot be written copies nothing.
    if (SelectedItems.size() > kMaxCount16) return std::string();
    try {
        storage::cBinaryFile file;
        file.PutInt(CurrentX, 4);
        file.PutInt(CurrentY, 4);
        // Stream layout read back by PasteItems: insert point X and Y in four bytes each, the
        // count in two bytes, then one record per item in selection order.
        file.PutInt(static_cast<int32_t>(SelectedItems.size()), 2);
        for (const cItem* item : SelectedItems) item->Save(file);
        return file.SaveToString();
    } catch (const storage::BinaryFileError&) {
        return std::string();
    }
}

void cPage::Copy() {
    cClipboard clipboard;
    const std::string stream = CopyItems();
    if (!clipboard.OpenCB()) return;
    // The clipboard is emptied even when there is no stream to put on it, so an older copy does
    // not stay behind.
    clipboard.Clear();
    if (!stream.empty() && ClipboardFormat != 0) {
        const MemHandle block = clipboard.SetDataString(stream);
        if (block != 0) clipboard.SetData(ClipboardFormat, block);
    }
    // The clipboard keeps its own copy of the picture's bytes.
    const plat::MetaHandle picture = CopyMetaFile();
    if (picture != 0) {
        const std::vector<uint8_t> bytes = plat::GetEnhMetaFileBits(picture);
        plat::Clipboard().SetData(plat::kCfEnhMetaFile,
                                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // The bytes are already on the clipboard, so the handle made by CopyMetaFile is deleted
        // here.
        plat::DeleteEnhMetaFile(picture);
    }
    clipboard.CloseCB();
}

void cPage::Paste() {
    ClearSelectedItems();
    cClipboard clipboard;
    if (!clipboard.OpenCB()) {
        Redraw();
        return;
    }
    // The private format comes first; without it, or without a registered format, the clipboard is
    // closed and an image is tried instead.
    const MemHandle block = ClipboardFormat != 0 ? clipboard.GetInteger(ClipboardFormat) : 0;
    if (block != 0) {
        const std::string stream = clipboard.GetDataString(block);
        clipboard.CloseCB();
        if (!stream.empty()) PasteItems(stream);
    } else {
        clipboard.CloseCB();
        PasteImage();
    }
    // Redrawn whatever happened, so the cleared selection shows.
    Redraw();
}

std::vector<std::unique_ptr<cItem>> cPage::LoadItems(storage::cBinaryFile& BinFile, int32_t count) {
    // A count the data cannot hold is refused before any item is made.
    const int64_t left = static_cast<int64_t>(BinFile.BufferSize()) - BinFile.Position();
    // Refused before anything is made: kMinItemRecord is 82, so a count of 2 needs at least 164
    // bytes and throws with 100 left. The product is taken in 64 bits.
    if (count < 0 || static_cast<int64_t>(count) * kMinItemRecord > left)
        throw storage::BinaryFileError("item count beyond the data");
    std::vector<std::unique_ptr<cItem>> items;
    items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<cItem>();
        // Load throws on a damaged record; the items made so far are destroyed with the local
        // vector.
        item->Load(BinFile);
        items.push_back(std::move(item));
    }
    return items;
}

bool cPage::PasteItems(std::string_view DataString) {
    std::vector<std::unique_ptr<cItem>> pasted;
    try {
        storage::cBinaryFile file;
        file.LoadFromString(DataString);
        const int32_t anchorX = file.GetInt(4);
        const int32_t anchorY = file.GetInt(4);
        const int32_t count = file.GetInt(2);
        // Nothing is added to the page until every item has been read and shifted.
        pasted = LoadItems(file, count);
        // The group keeps its shape and moves its anchor onto this page's insert point; a shift
        // that leaves the 32-bit range marks the stream as damaged.
        for (const auto& item : pasted) {
            // Example: anchor (100, 50), insert point (10, 20), an item at (120, 60) lands at (30,
            // 30).
            const int64_t left = static_cast<int64_t>(CurrentX) - anchorX + item->Left;
            const int64_t top = static_cast<int64_t>(CurrentY) - anchorY + item->Top;
            if (left < std::numeric_limits<int32_t>::min() || left > std::numeric_limits<int32_t>::max() ||
                top < std::numeric_limits<int32_t>::min() || top > std::numeric_limits<int32_t>::max())
                return false;
            item->Left = static_cast<int32_t>(left);
            item->Top = static_cast<int32_t>(top);
            item->IsAligned = false;
        }
    } catch (const std::exception&) {
        // Any failure drops the items read so far; the page and its selection stay as they were.
        return false;
    }
    // Pasted items go to the end of Items, under the items already there, and become the selection
    // in stream order.
    ClearSelectedItems();
    for (auto& item : pasted) {
        cItem* added = item.get();
        Items.push_back(std::move(item));
        AddSelectedItem(added);
    }
    // A stream of zero items gives false.
    return !SelectedItems.empty();
}

void cPage::PasteImage() {
    const plat::ClipboardBackend& clipboard = plat::Clipboard();
    // Only an enhanced metafile or a bitmap on the clipboard makes a new item.
    if (!clipboard.IsFormatAvailable(plat::kCfEnhMetaFile) && !clipboard.IsFormatAvailable(plat::kCfBitmap))
        return;
    // The new item is placed at the insert point and selected alone before it takes the image.
    AddItem(kPictureType)->PasteImage();
    Redraw();
}

plat::Rect cPage::SelectionBounds() const {
    // Summed in 64 bits: pasted items may lie anywhere in the 32-bit range.
    int64_t left = 99999999, top = 99999999, right = 0, bottom = 0;
    for (const cItem* item : SelectedItems) {
        left = std::min<int64_t>(left, item->Left);
        top = std::min<int64_t>(top, item->Top);
        right = std::max<int64_t>(right, static_cast<int64_t>(item->Left) + item->Width);
        bottom = std::max<int64_t>(bottom, static_cast<int64_t>(item->Top) + item->Height);
    }
    // Clamped back to 32 bits: an item at Left 2147483000 with Width 1000 has a right edge of
    // 2147484000, kept as 2147483647.
    const auto clamp32 = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    return plat::Rect{clamp32(left), clamp32(top), clamp32(right), clamp32(bottom)};
}

plat::MetaHandle cPage::CopyMetaFile() {
    // Nothing selected: no picture (the bounds would be the far-away start values).
    if (SelectedItems.empty()) return 0;
    const plat::Rect bounds = SelectionBounds();
    storage::cMetaFile picture;
    {
        // The braces end the scope before EndRecord, so DrawDC points away from the recording
        // context before it is closed.
        RecordingScope scope(picture.StartRecord());
        // The ident text goes at the selection's top-left corner.
        DrawIdentText(bounds.left, bounds.top);
        // Reverse selection order: the first selected item is drawn last and lies on top in the
        // picture.
        for (auto it = SelectedItems.rbegin(); it != SelectedItems.rend(); ++it) RedrawForPicture(**it);
    }
    picture.EndRecord();
    return picture.hMF;
}

plat::MetaHandle cPage::PageMetaFile() {
    storage::cMetaFile picture;
    // Without a project the program's PageRect gives the size.
    const int32_t width = project_ ? project_->WidthPixels : PageRect.right;
    const int32_t height = project_ ? project_->HeightPixels : PageRect.bottom;
    {
        RecordingScope scope(picture.StartRecordBox(0, 0, width, height));
        DrawIdentText(0, 0);
        // Same stacking as Redraw, without frames or handles.
        for (auto it = Items.rbegin(); it != Items.rend(); ++it) RedrawForPicture(**it);
    }
    picture.EndRecord();
    return picture.hMF;
}

void cPage::Save(storage::cBinaryFile& BinFile) const {
    // Checked before any byte is written, so a refused page adds nothing to the file.
    if (Items.size() > kMaxCount16) throw storage::BinaryFileError("too many items");
    BinFile.ReserveBytes(kPageReserved);
    BinFile.PutInt(static_cast<int32_t>(Items.size()), 2);
    for (const auto& item : Items) item->Save(BinFile);
}

void cPage::Load(storage::cBinaryFile& BinFile) {
    BinFile.SkipBytes(kPageReserved);
    const int32_t count = BinFile.GetInt(2);
    // Loaded items are appended after any items the page already has.
    for (auto& item : LoadItems(BinFile, count)) Items.push_back(std::move(item));
}

}  // namespace host
