// The picture the host benches fill their pages with: a framed box, a circle and a diagonal,
// as a small drawing would, recorded as the host stores an item's picture.
#pragma once

#include "storage/cMetaFile.h"

#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"

#include <string>

namespace bench {

inline constexpr int kSide = 50;

inline void DrawShapes(plat::DeviceContext& dc) {
    const plat::GdiHandle pen = plat::CreatePen(plat::kPsSolid, 1, plat::Rgb(0, 0, 160));
    const plat::GdiHandle brush = plat::CreateSolidBrush(plat::Rgb(200, 220, 255));
    const plat::GdiHandle oldPen = dc.SelectObject(pen);
    const plat::GdiHandle oldBrush = dc.SelectObject(brush);
    dc.Rectangle(0, 0, kSide, kSide);
    dc.Ellipse(8, 8, kSide - 8, kSide - 8);
    dc.MoveTo(0, 0);
    dc.LineTo(kSide, kSide);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    plat::DeleteObject(pen);
    plat::DeleteObject(brush);
}

inline std::string Picture() {
    storage::cMetaFile picture;
    DrawShapes(*picture.StartRecordBox(0, 0, kSide, kSide));
    picture.EndRecord();
    std::string bytes = picture.SaveToString();
    picture.Delete();
    return bytes;
}

}  // namespace bench
