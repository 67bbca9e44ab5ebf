/*
 * Decodes the clipboard's bitmap with QImage into a GDI bitmap handle and keeps its size; Render
 * copies it onto a context at (0, 0) at its own size; Delete frees the handle, and so does
 * destruction.
 */
#include "host/model/cBitmap.h"

#include "platform/Clipboard.h"
#include "platform/GdiObjects.h"

#include <QImage>

namespace host {

cBitmap::~cBitmap() { Delete(); }

void cBitmap::Render(plat::DeviceContext& hDstDC) const {
    if (hBitmap == 0) return;
    const plat::Rect area{0, 0, Width, Height};
    hDstDC.StretchBlt(area, hBitmap, area, plat::kRopSrcCopy);
}

bool cBitmap::FromClipboard() {
    plat::ClipboardBackend& clipboard = plat::Clipboard();
    // A caller that holds the clipboard open keeps it open.
    const bool opened = clipboard.Open();
    std::optional<std::string> data;
    if (clipboard.IsOpen()) data = clipboard.GetData(plat::kCfBitmap);
    if (opened) clipboard.Close();
    // The byte count is cast to int for loadFromData, so larger data is refused before the cast.
    if (!data || data->size() > static_cast<size_t>(INT32_MAX)) return false;

    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(data->data()), static_cast<int>(data->size())) ||
        image.isNull())
        return false;
    // The old bitmap is freed only after the new data decoded, so a failed paste keeps it.
    Delete();
    hBitmap = plat::CreateBitmap(image);
    Width = image.width();
    Height = image.height();
    return hBitmap != 0;
}

void cBitmap::Delete() {
    if (hBitmap == 0) return;
    plat::DeleteObject(hBitmap);
    hBitmap = 0;
}

}  // namespace host
