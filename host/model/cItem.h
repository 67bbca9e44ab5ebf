// An item on a page: an editor's picture with the data string to reopen it, or a plain
// "Picture". It draws itself stretched to its frame (with handles when selected), hit-tests,
// moves and resizes, and saves its record. Bytes the picture reader refuses are never dropped:
// they are written back as read, and the item shows a crossed box at its recorded size.
#pragma once

#include "platform/GdiTypes.h"
#include "storage/cBinaryFile.h"
#include "storage/cMetaFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class cItem {
public:
    // Takes a new name (NewItemName) and starts at natural size (an empty picture: 0 x 0).
    cItem();
    ~cItem();
    cItem(const cItem&) = delete;
    cItem& operator=(const cItem&) = delete;

    std::string ItemName;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool IsAligned = false;
    bool IsOpaque = false;
    bool IsSelected = false;
    bool IsEditMode = true;
    bool IsResizable = true;
    std::string ItemType;
    std::string ItemData;

    enum DragMode : int32_t { kMove = 1, kCorner = 2, kRightEdge = 3, kBottomEdge = 4 };

    void Redraw();
    void WhiteOut();
    void MoveRelative(int32_t DiffX, int32_t DiffY);
    // True on a hit (frame edges included); sets the drag mode and the page window's pointer.
    bool HotOrNot(int32_t PosX, int32_t PosY);
    bool HotInBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void Edit();
    void UpdateItem(const std::string& FileString, const std::string& MetafileString);
    void PasteImage();
    void Save(storage::cBinaryFile& BinFile) const;
    // Reads a record. A damaged record raises storage::BinaryFileError (the callers treat the
    // whole stream as invalid); the item keeps its name.
    void Load(storage::cBinaryFile& BinFile);
    void Restore();

    // Read access for the page, the pictures and tests.
    float ScaleX() const { return ScaleX_; }
    float ScaleY() const { return ScaleY_; }
    float SpareValue() const { return SpareValue_; }
    bool SpareFlag() const { return SpareFlag_; }
    bool IsLocked() const { return IsLocked_; }
    int32_t GetDragMode() const { return dragMode_; }
    void SetDragMode(int32_t mode) { dragMode_ = mode; }
    const plat::Rect& Frame() const { return frame_; }
    const plat::Rect& WhiteOutArea() const { return whiteOut_; }
    // Where the item's drawing may reach as it stands, and where its last drawing lay: its
    // picture's box, its frame and handles and its white-out area, with a pixel of room for
    // smoothed edges. A page drawn only in part redraws the items that reach into the part.
    // Inline: a drag step asks every item on the page, and the call cost more than the check.
    plat::Rect DrawnArea() const {
        if (areaKnown_ && areaInputs_.left == Left && areaInputs_.top == Top && areaInputs_.width == Width &&
            areaInputs_.height == Height && areaInputs_.scaleX == ScaleX_ && areaInputs_.scaleY == ScaleY_ &&
            SameRect(areaInputs_.frame, frame_) && SameRect(areaInputs_.whiteOut, whiteOut_))
            return drawnArea_;
        return RefreshDrawnArea();
    }
    const storage::cMetaFile& Picture() const { return picture_; }
    storage::cMetaFile& Picture() { return picture_; }
    // True while the item holds picture bytes that are no sound metafile: it draws a crossed
    // box instead, and its size does not follow the (unknown) natural size.
    bool IsPictureDamaged() const { return pictureDamaged_ && picture_.hMF == 0; }

private:
    // The frame of the item at its present position, size and scales.
    plat::Rect ComputeFrame() const;
    // The white-out area belonging to a frame.
    plat::Rect WhiteOutOf(const plat::Rect& frame) const;
    void SizeFromScales();
    // Replaces the picture with the one in a metafile string, keeping the string itself when
    // writing the picture back would not give the same bytes.
    void TakePictureString(std::string_view bytes);
    void DrawPlaceholder(plat::DeviceContext& dc) const;

    float ScaleX_ = 1.0f;
    float ScaleY_ = 1.0f;
    float SpareValue_ = 0.0f;
    bool SpareFlag_ = true;
    bool IsLocked_ = false;
    storage::cMetaFile picture_;
    // The picture string as read, while the picture taken from it (handle storedHandle_, 0
    // when none could be) is still the item's; written back instead of the picture's bytes.
    std::optional<std::string> storedPicture_;
    plat::MetaHandle storedHandle_ = 0;
    bool pictureDamaged_ = false;
    plat::Rect frame_;
    plat::Rect whiteOut_;
    int32_t dragMode_ = kMove;

    // What DrawnArea depends on. A drag step asks every item on the page for its area, and
    // working one out takes five roundings; the last one is kept with the inputs it came from
    // and worked out again only when any of them changed (the position, size and scales, which
    // a new picture or a resize changes, or the last drawing's frame and white-out area).
    struct AreaInputs {
        int32_t left = 0, top = 0, width = 0, height = 0;
        float scaleX = 0, scaleY = 0;
        plat::Rect frame, whiteOut;
    };
    static bool SameRect(const plat::Rect& a, const plat::Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    plat::Rect RefreshDrawnArea() const;
    plat::Rect ComputeDrawnArea() const;
    mutable bool areaKnown_ = false;
    mutable AreaInputs areaInputs_;
    mutable plat::Rect drawnArea_;
};

}  // namespace host
