// A bitmap taken from the clipboard and drawn into a context (pictures made from pasted bitmaps).
#pragma once

#include "platform/DeviceContext.h"
#include "platform/GdiTypes.h"

#include <cstdint>

namespace host {

class cBitmap {
public:
    cBitmap() = default;
    ~cBitmap();
    cBitmap(const cBitmap&) = delete;
    cBitmap& operator=(const cBitmap&) = delete;

    int32_t Width = 0;
    int32_t Height = 0;
    plat::GdiHandle hBitmap = 0;

    // Draws the bitmap at (0, 0) at its own size.
    void Render(plat::DeviceContext& hDstDC) const;
    // Takes a private copy of the clipboard's bitmap (format 2); false when there is none.
    bool FromClipboard();
    void Delete();
};

}  // namespace host
