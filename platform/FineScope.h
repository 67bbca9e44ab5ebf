// Drawing computed vertices at sub-pixel precision.
//
// Coordinates are whole logical units, so a curve sampled in doubles and rounded to pixels
// shows every rounding step when it is printed or played at a high resolution. A FineScope
// saves the context's state and maps kScale fine units onto one logical unit of the caller,
// so vertices given in fine units keep kScale times the precision while the device still
// receives the same positions (a picture's bounds, tracked in device pixels, come out as
// before). It scales the window extent (a text-mode context becomes anisotropic with the same
// origin), which readers of recorded pictures follow most widely; a context in a fixed metric
// mode gets a scaled world transform instead. Leaving the scope undoes the mapping explicitly
// (some readers do not restore it), restores the saved state, selected objects included, and
// only then deletes the objects handed to Adopt, so the outside selection is never touched.
//
// Typical use:
//     plat::FineScope fine(dc);
//     if (fine.Active()) {
//         fine.Adopt(plat::CreatePen(plat::kPsSolid, plat::FineScope::PenWidth(plat::kPsSolid, w, false), c));
//         dc.MoveTo(*plat::FineScope::Fine(x0), ...);
//     }
//
// Pens drawn inside must be made with PenWidth, so a pen comes out as wide on the device as the
// same pen outside, and a one-pixel pen stays one device pixel (its dashes counted in device
// pixels).
#pragma once

#include "platform/DeviceContext.h"
#include "platform/GdiTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

class FineScope {
public:
    // 16 steps per pixel: finer than any printer resolves at 96 logical pixels per inch
    // (600 dpi is 6.25 device pixels per logical one), and 16 x coordinates of any page still fit
    // in 32 bits.
    static constexpr int kScale = 16;

    explicit FineScope(DeviceContext& dc);
    ~FineScope();
    FineScope(const FineScope&) = delete;
    FineScope& operator=(const FineScope&) = delete;

    // False when the finer mapping could not be set up (the context is then as it was, and the
    // caller draws in whole units as before).
    bool Active() const { return active_; }

    // A logical coordinate in fine units, rounded half to even; empty when it is not finite or
    // does not fit 32 bits.
    static std::optional<int32_t> Fine(double logical);
    // The same, but never more than 7/16 of a unit from `whole`, so a device that rounds the
    // fine position to whole pixels (either way at halves) finds `whole` again.
    static std::optional<int32_t> FineNear(double logical, int32_t whole);

    // The width to create a pen with inside the scope, for a pen of `style` (`extended`: made by
    // ExtCreatePen) and `width` outside it. Pens whose width is in logical units scale; the
    // one-pixel pens, one device pixel whatever the mapping (non-extended pens of width 0 or 1,
    // cosmetic extended pens), keep theirs.
    static int32_t PenWidth(uint32_t style, int32_t width, bool extended);

    // Selects `object` (a pen, brush or font made for the scope); it is deleted when the scope
    // ends, after the outside state is back.
    void Adopt(GdiHandle object);

private:
    DeviceContext& dc_;
    int level_ = 0;
    bool active_ = false;
    bool byMapping_ = false;  // window extents scaled; otherwise the world transform
    int mode_ = kMmText;
    Point org_;
    Size ext_;
    XForm world_;
    std::vector<GdiHandle> adopted_;
};

}  // namespace plat
