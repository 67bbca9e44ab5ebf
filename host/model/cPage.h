// A page and the commands on its items: stacking order, selection, insert point, the page and
// selection pictures, its record, and cut/copy/paste (our private stream for ourselves, an
// enhanced metafile for every other program).
#pragma once

#include "platform/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace storage {
class cBinaryFile;
}

namespace host {

class cItem;
class cProject;

class cPage {
public:
    // Project: the project that holds the page, whose size its picture takes; none for a page on
    // its own (tools, tests), which takes the program's page size.
    explicit cPage(const cProject* Project = nullptr);
    ~cPage();
    cPage(const cPage&) = delete;
    cPage& operator=(const cPage&) = delete;

    // Every item in stacking order: Items[0] is on top, drawn last and hit first.
    std::vector<std::unique_ptr<cItem>> Items;
    // The selected items in the order they were selected (owned by Items).
    std::vector<cItem*> SelectedItems;
    // The insert point, pixels.
    int32_t CurrentX = 0;
    int32_t CurrentY = 0;

    cItem* AddItem(std::string_view ItemType);
    cItem* GetItemByName(std::string_view ItemName) const;
    cItem* ItemHitTest(int32_t X, int32_t Y);
    void SelectionBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void AddSelectedItem(cItem* Item);
    void MoveSelectedItems(int32_t DiffX, int32_t DiffY);
    void ClearSelectedItems();
    void DeleteSelectedItems();
    void BringFront();
    void SendBack();
    void Restore();
    void EditSelectedItem();
    void Redraw();
    // Draws one area of the page as Redraw would leave it: the area whited out, then, clipped
    // to it and in stacking order, every item whose drawing reaches into it; the page window
    // repaints that area only. What a drag step uses, so its cost follows the area, not the page.
    void RedrawArea(const plat::Rect& Area);
    void Copy();
    std::string CopyItems() const;
    void Paste();
    // Adds the items of a private clipboard stream; false (and nothing added) for a stream
    // that is empty or damaged.
    bool PasteItems(std::string_view DataString);
    void PasteImage();
    // Pictures of the selection and of the whole page; the caller owns the handle (0 = none).
    // The page's picture is as large as its own project's page, whichever project is current.
    plat::MetaHandle CopyMetaFile();
    plat::MetaHandle PageMetaFile();
    void Save(storage::cBinaryFile& BinFile) const;
    // Reads a page record; raises storage::BinaryFileError for damaged data.
    void Load(storage::cBinaryFile& BinFile);

    // A press that starts a drag on Hit: every other selected item moves with it (drag mode
    // 1), so dragging one item's handle never resizes the others.
    void SetGroupDragMode(cItem* Hit);

private:
    plat::Rect SelectionBounds() const;
    // Reads the item records of a stream or page record into new items; raises
    // storage::BinaryFileError for damaged data.
    std::vector<std::unique_ptr<cItem>> LoadItems(storage::cBinaryFile& BinFile, int32_t count);

    const cProject* project_;
    bool drawing_ = false;
};

}  // namespace host
