#include "host/model/cItem.h"

#include "platform/Clipboard.h"
#include "host/model/cBitmap.h"
#include "host/model/mMain.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace host {

namespace {

// The largest scale an item record can hold (a fixed-point field with four decimals).
constexpr double kMaxScale = 214748.0;

int32_t ClampToInt32(int64_t value) {
    if (value < INT32_MIN) return INT32_MIN;
    if (value > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// A resized scale, or nothing when it would not be a usable, storable scale.
bool Rescale(float& scale, double ratio) {
    const double scaled = static_cast<double>(scale) * ratio;
    if (!std::isfinite(scaled) || std::fabs(scaled) > kMaxScale) return false;
    scale = static_cast<float>(scaled);
    return true;
}

// True when the picture's metafile string would be these very bytes: the image and one zero
// byte (no picture: the zero byte alone). Compared in place, as pictures may be large.
bool WritesBackAs(plat::MetaHandle picture, std::string_view bytes) {
    const plat::EmfImageRef image = plat::LookupEnhMetaFile(picture);
    const size_t size = image ? image->bytes.size() : 0;
    if (bytes.size() != size + 1 || bytes.back() != '\0') return false;
    return size == 0 || std::memcmp(image->bytes.data(), bytes.data(), size) == 0;
}

void PutFlag(storage::cBinaryFile& file, bool value) { file.PutInt(value ? 255 : 0, 1); }
bool GetFlag(storage::cBinaryFile& file) { return file.GetInt(1) != 0; }

}  // namespace

cItem::cItem() : ItemName(NewItemName()) { Restore(); }

cItem::~cItem() { picture_.Delete(); }

plat::Rect cItem::ComputeFrame() const {
    const double sx = ScaleX_;
    const double sy = ScaleY_;
    return plat::Rect{
        RoundPixels(Left - sx - 1),
        RoundPixels(Top - sy - 1),
        RoundPixels(static_cast<double>(Left) + Width + sx + 1),
        RoundPixels(static_cast<double>(Top) + Height + sy + 1),
    };
}

plat::Rect cItem::WhiteOutOf(const plat::Rect& frame) const {
    return plat::Rect{frame.left, frame.top, RoundPixels(frame.right + static_cast<double>(ScaleX_)),
                      frame.bottom};
}

void cItem::SizeFromScales() {
    if (IsPictureDamaged()) return;
    Width = RoundPixels(static_cast<double>(ScaleX_) * picture_.Width);
    Height = RoundPixels(static_cast<double>(ScaleY_) * picture_.Height);
}

void cItem::Redraw() {
    if (!DrawDC) return;
    plat::DeviceContext& dc = *DrawDC;
    // Opaque items white out the area they are about to cover, so the first draw is already
    // opaque; the page's erase pass still uses the last drawn area to wipe old frames.
    if (IsOpaque) dc.FillRect(WhiteOutOf(ComputeFrame()), WhiteBrush);

    // A size from a damaged record whose far edge lies beyond 32 bits is not drawn.
    const int64_t right = int64_t{Left} + Width, bottom = int64_t{Top} + Height;
    if (IsPictureDamaged())
        DrawPlaceholder(dc);
    else if (right >= INT32_MIN && right <= INT32_MAX && bottom >= INT32_MIN && bottom <= INT32_MAX)
        picture_.Play(dc, Left, Top, Width, Height);

    if (IsSelected && IsEditMode) {
        frame_ = ComputeFrame();
        const plat::GdiHandle oldBrush = dc.SelectObject(NullBrush);
        const plat::GdiHandle oldPen = dc.SelectObject(RedPen);
        dc.Rectangle(frame_.left, frame_.top, frame_.right, frame_.bottom);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        if (IsResizable) {
            const int64_t l = frame_.left, t = frame_.top, r = frame_.right, b = frame_.bottom;
            auto fill = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
                dc.FillRect(plat::Rect{ClampToInt32(x1), ClampToInt32(y1), ClampToInt32(x2), ClampToInt32(y2)},
                            RedBrush);
            };
            fill(r - 6, b - 6, r, b);
            fill(r - 6, (t + b - 6) / 2, r, (t + b + 6) / 2);
            fill((l + r - 6) / 2, b - 6, (l + r + 6) / 2, b);
        }
    }
    whiteOut_ = WhiteOutOf(frame_);
}

void cItem::DrawPlaceholder(plat::DeviceContext& dc) const {
    // A picture that could not be read still shows where it is, so it can be found, moved
    // or deleted; it prints and exports the same way.
    const plat::Rect frame = ComputeFrame();
    const plat::GdiHandle oldBrush = dc.SelectObject(NullBrush);
    const plat::GdiHandle oldPen = dc.SelectObject(plat::GetStockObject(plat::kBlackPen));
    dc.Rectangle(frame.left, frame.top, frame.right, frame.bottom);
    const int32_t right = frame.right > frame.left ? frame.right - 1 : frame.right;
    const int32_t bottom = frame.bottom > frame.top ? frame.bottom - 1 : frame.bottom;
    const plat::Point oldPosition = dc.MoveTo(frame.left, frame.top);
    dc.LineTo(right, bottom);
    dc.MoveTo(frame.left, bottom);
    dc.LineTo(right, frame.top);
    dc.MoveTo(oldPosition.x, oldPosition.y);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

plat::Rect cItem::RefreshDrawnArea() const {
    drawnArea_ = ComputeDrawnArea();
    areaInputs_ = AreaInputs{Left, Top, Width, Height, ScaleX_, ScaleY_, frame_, whiteOut_};
    areaKnown_ = true;
    return drawnArea_;
}

plat::Rect cItem::ComputeDrawnArea() const {
    const plat::Rect frame = ComputeFrame();
    const plat::Rect parts[] = {
        plat::Rect{Left, Top, ClampToInt32(int64_t{Left} + Width), ClampToInt32(int64_t{Top} + Height)},
        WhiteOutOf(frame), whiteOut_, frame_,
    };
    plat::Rect area{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const plat::Rect& part : parts) {
        if (part.IsEmpty()) continue;
        area.left = std::min(area.left, part.left);
        area.top = std::min(area.top, part.top);
        area.right = std::max(area.right, part.right);
        area.bottom = std::max(area.bottom, part.bottom);
    }
    if (area.IsEmpty()) return plat::Rect{};
    constexpr int32_t kRoom = 2;
    return plat::Rect{ClampToInt32(int64_t{area.left} - kRoom), ClampToInt32(int64_t{area.top} - kRoom),
                      ClampToInt32(int64_t{area.right} + kRoom), ClampToInt32(int64_t{area.bottom} + kRoom)};
}

void cItem::WhiteOut() {
    if (DrawDC) DrawDC->FillRect(whiteOut_, WhiteBrush);
}

void cItem::MoveRelative(int32_t DiffX, int32_t DiffY) {
    if (IsLocked_) return;
    // A size sum, size or ratio that would divide by zero, or a scale the record cannot hold,
    // leaves the item as it is; so does resizing a picture whose natural size is unknown.
    if (dragMode_ != kMove && IsPictureDamaged()) return;
    switch (dragMode_) {
    case kMove:
        Left = ClampToInt32(int64_t{Left} + DiffX);
        Top = ClampToInt32(int64_t{Top} + DiffY);
        break;
    case kCorner: {
        const int64_t d = RoundPixels((static_cast<double>(DiffX) + DiffY) / 2.0);
        const int64_t s = RoundPixels((static_cast<double>(Width) + Height) / 2.0);
        if (s + d < 7 || s == 0) break;
        const double ratio = static_cast<double>(s + d) / static_cast<double>(s);
        float sx = ScaleX_, sy = ScaleY_;
        if (!Rescale(sx, ratio) || !Rescale(sy, ratio)) break;
        ScaleX_ = sx;
        ScaleY_ = sy;
        SizeFromScales();
        break;
    }
    case kRightEdge: {
        const int64_t w = int64_t{Width} + DiffX;
        if (w < 7 || Width == 0) break;
        if (!Rescale(ScaleX_, static_cast<double>(w) / Width)) break;
        Width = RoundPixels(static_cast<double>(ScaleX_) * picture_.Width);
        break;
    }
    case kBottomEdge: {
        const int64_t h = int64_t{Height} + DiffY;
        if (h < 7 || Height == 0) break;
        if (!Rescale(ScaleY_, static_cast<double>(h) / Height)) break;
        Height = RoundPixels(static_cast<double>(ScaleY_) * picture_.Height);
        break;
    }
    default:
        break;
    }
}

bool cItem::HotOrNot(int32_t PosX, int32_t PosY) {
    const int64_t l = frame_.left, t = frame_.top, r = frame_.right, b = frame_.bottom;
    const int64_t x = PosX, y = PosY;
    if (x < l || x > r || y < t || y > b) return false;

    dragMode_ = kMove;
    MousePointer pointer = MousePointer::SizeAll;
    if (IsResizable) {
        if (x >= r - 6 && y >= b - 6) {
            dragMode_ = kCorner;
            pointer = MousePointer::SizeNWSE;
        } else if (x >= r - 6 && (t + b - 6) / 2 <= y && y <= (t + b + 6) / 2) {
            dragMode_ = kRightEdge;
            pointer = MousePointer::SizeWE;
        } else if ((l + r - 6) / 2 <= x && x <= (l + r + 6) / 2 && y >= b - 6) {
            dragMode_ = kBottomEdge;
            pointer = MousePointer::SizeNS;
        }
    }
    Window().SetPagePointer(pointer);
    return true;
}

bool cItem::HotInBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    const int64_t left = Left, top = Top;
    const int64_t right = left + Width, bottom = top + Height;
    auto inside = [&](int64_t x, int64_t y) { return X1 < x && x < X2 && Y1 < y && y < Y2; };
    if (inside(left, top) || inside(right, top) || inside(left, bottom) || inside(right, bottom)) {
        dragMode_ = kMove;
        return true;
    }
    return false;
}

void cItem::Edit() {
    // Pictures have no editor.
    if (ItemType == kPictureType || !AddIns) return;
    AddIns->OpenAddIn(ItemType, ItemName, ItemData);
}

void cItem::TakePictureString(std::string_view bytes) {
    picture_.Delete();
    picture_.LoadFromString(bytes);
    storedHandle_ = picture_.hMF;
    pictureDamaged_ = picture_.hMF == 0 && bytes.size() > 1;
    // Bytes the reader refuses, or that it would write back otherwise (bytes after the
    // picture's end, a spare byte that is not zero), are kept as they came.
    if (WritesBackAs(picture_.hMF, bytes))
        storedPicture_.reset();
    else
        storedPicture_ = std::string(bytes);
}

void cItem::UpdateItem(const std::string& FileString, const std::string& MetafileString) {
    ItemData = FileString;
    TakePictureString(MetafileString);
    // The scales stay: a resized item keeps its proportion to its natural size.
    SizeFromScales();
}

void cItem::PasteImage() {
    plat::ClipboardBackend& clipboard = plat::Clipboard();
    if (clipboard.IsFormatAvailable(plat::kCfEnhMetaFile)) {
        picture_.FromClipboard();
    } else if (clipboard.IsFormatAvailable(plat::kCfBitmap)) {
        cBitmap bitmap;
        if (bitmap.FromClipboard()) {
            // Recorded without a frame, so the picture's natural size is the bitmap's.
            picture_.Delete();
            if (plat::DeviceContext* dc = picture_.StartRecord()) {
                bitmap.Render(*dc);
                picture_.EndRecord();
            }
        }
        bitmap.Delete();
    }
    // A picture taken from the clipboard replaces whatever bytes were kept.
    if (picture_.hMF != storedHandle_) {
        storedPicture_.reset();
        storedHandle_ = picture_.hMF;
        pictureDamaged_ = false;
    }
    SizeFromScales();
}

void cItem::Save(storage::cBinaryFile& BinFile) const {
    BinFile.PutString(ItemType, 1);
    BinFile.PutInt(Left, 4);
    BinFile.PutInt(Top, 4);
    BinFile.PutInt(Width, 4);
    BinFile.PutInt(Height, 4);
    PutFlag(BinFile, SpareFlag_);
    PutFlag(BinFile, IsAligned);
    PutFlag(BinFile, IsOpaque);
    PutFlag(BinFile, IsResizable);
    PutFlag(BinFile, IsLocked_);
    BinFile.PutFloat(ScaleX_);
    BinFile.PutFloat(ScaleY_);
    BinFile.PutFloat(SpareValue_);
    BinFile.PutByteString(ItemData);
    if (storedPicture_ && picture_.hMF == storedHandle_)
        BinFile.PutByteString(*storedPicture_);
    else
        BinFile.PutByteString(picture_.SaveToString());
    BinFile.ReserveBytes(40);
}

void cItem::Load(storage::cBinaryFile& BinFile) {
    ItemType = BinFile.GetString(1);
    Left = BinFile.GetInt(4);
    Top = BinFile.GetInt(4);
    Width = BinFile.GetInt(4);
    Height = BinFile.GetInt(4);
    SpareFlag_ = GetFlag(BinFile);
    IsAligned = GetFlag(BinFile);
    IsOpaque = GetFlag(BinFile);
    IsResizable = GetFlag(BinFile);
    IsLocked_ = GetFlag(BinFile);
    ScaleX_ = BinFile.GetFloat();
    ScaleY_ = BinFile.GetFloat();
    SpareValue_ = BinFile.GetFloat();
    ItemData = BinFile.GetByteString();
    TakePictureString(BinFile.GetByteString());
    BinFile.SkipBytes(40);
    frame_ = ComputeFrame();
}

void cItem::Restore() {
    // Without a readable picture there is no natural size to go back to: the size stays.
    if (!IsPictureDamaged()) {
        ScaleX_ = 1.0f;
        ScaleY_ = 1.0f;
        Width = picture_.Width;
        Height = picture_.Height;
    }
    dragMode_ = kMove;
    if (Left < 0) Left = 0;
    if (Top < 0) Top = 0;
}

}  // namespace host
