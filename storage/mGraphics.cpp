/*
 * Keeps module-wide track of the last pen and brush made here, so callers need not hold GDI
 * handles themselves. UsePen selects each new pen into the context before deleting the pen made by
 * the previous call. ReleaseBrush first selects the stock null brush and only then deletes the
 * brush SetBrush made.
 */
#include "storage/mGraphics.h"

namespace storage::mGraphics {

namespace {

// previousPen holds the pen that the next UsePen call deletes; 0 means none has been made yet.
plat::GdiHandle currentPen = 0;
plat::GdiHandle previousPen = 0;
plat::GdiHandle currentBrush = 0;

// Selecting before deleting keeps the context from ever holding a deleted pen.
void UsePen(plat::DeviceContext& dc, plat::GdiHandle pen) {
    currentPen = pen;
    dc.SelectObject(pen);
    if (previousPen != 0) plat::DeleteObject(previousPen);
    previousPen = currentPen;
}

}  // namespace

void SetStyledPen(plat::DeviceContext& dc, int32_t PenStyle, int32_t PenWidth, plat::ColorRef Color) {
    plat::GdiHandle pen;
    if (PenStyle != 0) {
        const plat::LogBrush brush{plat::kBsSolid, Color, 0};
        // The caller's style bits are combined with the geometric flag; the solid brush supplies
        // the colour.
        pen = plat::ExtCreatePen(plat::kPsGeometric | static_cast<uint32_t>(PenStyle), PenWidth, brush);
    } else {
        pen = plat::CreatePen(plat::kPsSolid, PenWidth, Color);
    }
    UsePen(dc, pen);
}

void SetPen(plat::DeviceContext& dc, int32_t PenStyle, int32_t PenWidth, plat::ColorRef Color) {
    UsePen(dc, plat::CreatePen(static_cast<uint32_t>(PenStyle), PenWidth, Color));
}

void DrawLine(plat::DeviceContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void SetBrush(plat::DeviceContext& dc, plat::ColorRef Color, int32_t FillStyle) {
    if (FillStyle == 1) {
        currentBrush = plat::CreateSolidBrush(Color);
    } else if (FillStyle >= 2 && FillStyle <= 7) {
        // FillStyle 2 to 7 maps to hatch index 0 to 5; for example, FillStyle 4 passes hatch 2.
        currentBrush = plat::CreateHatchBrush(static_cast<uint32_t>(FillStyle - 2), Color);
    } else {
        // "No fill": a hollow brush of our own, so ReleaseBrush can delete it like any other.
        currentBrush = plat::CreateBrushIndirect(plat::LogBrush{plat::kBsNull, Color, 0});
    }
    dc.SelectObject(currentBrush);
}

void ReleaseBrush(plat::DeviceContext& dc) {
    // Selecting the stock brush first releases ours from the context before it is deleted.
    dc.SelectObject(plat::GetStockObject(plat::kNullBrush));
    if (currentBrush != 0) plat::DeleteObject(currentBrush);
    currentBrush = 0;
}

plat::GdiHandle CurrentPen() { return currentPen; }
plat::GdiHandle CurrentBrush() { return currentBrush; }

}  // namespace storage::mGraphics
