#include "platform/FineScope.h"

#include "platform/GdiObjects.h"
#include "platform/Runtime.h"

#include <algorithm>
#include <limits>

namespace plat {

namespace {

std::optional<int32_t> Times(int32_t v, int32_t by) {
    const int64_t r = int64_t{v} * by;
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(r);
}

}  // namespace

FineScope::FineScope(DeviceContext& dc) : dc_(dc) {
    level_ = dc_.SaveDC();
    if (level_ <= 0) return;
    mode_ = dc_.MapMode();
    org_ = dc_.WindowOrg();
    ext_ = dc_.WindowExt();
    world_ = dc_.WorldTransform();
    // By the page mapping where the caller's mapping allows: readers of recorded pictures
    // that ignore world transforms or pen widths under them still scale coordinates by the
    // window and viewport extents.
    const bool scalable = mode_ == kMmIsotropic || mode_ == kMmAnisotropic;
    const std::optional<int32_t> ox = Times(org_.x, kScale), oy = Times(org_.y, kScale);
    const std::optional<int32_t> ex = Times(scalable ? ext_.cx : 1, kScale);
    const std::optional<int32_t> ey = Times(scalable ? ext_.cy : 1, kScale);
    if ((mode_ == kMmText || scalable) && ox && oy && ex && ey) {
        if (mode_ == kMmText) {
            dc_.SetMapMode(kMmAnisotropic);
            dc_.SetViewportExt(1, 1);
        }
        dc_.SetWindowExt(*ex, *ey);
        if (org_.x != 0 || org_.y != 0) dc_.SetWindowOrg(*ox, *oy);
        byMapping_ = true;
        active_ = true;
        return;
    }
    constexpr float kStep = 1.0f / kScale;  // exact in binary
    // Left-multiplied: fine units are scaled first, then whatever transform the caller set.
    active_ = dc_.ModifyWorldTransform(XForm{kStep, 0, 0, kStep, 0, 0}, kMwtLeftMultiply);
    if (!active_) {
        dc_.RestoreDC(level_);
        level_ = 0;
    }
}

FineScope::~FineScope() {
    if (level_ > 0) {
        // Undone by hand before the restore: some readers of recorded pictures keep the
        // mapping or transform across a restore.
        if (byMapping_) {
            dc_.SetMapMode(mode_);
            if (mode_ != kMmText) dc_.SetWindowExt(ext_.cx, ext_.cy);
            if (org_.x != 0 || org_.y != 0) dc_.SetWindowOrg(org_.x, org_.y);
        } else {
            dc_.SetWorldTransform(world_);
        }
        dc_.RestoreDC(level_);
    }
    for (GdiHandle h : adopted_) DeleteObject(h);
}

std::optional<int32_t> FineScope::Fine(double logical) {
    return RoundHalfEven(logical * kScale);
}

std::optional<int32_t> FineScope::FineNear(double logical, int32_t whole) {
    const std::optional<int32_t> fine = Fine(logical);
    if (!fine) return std::nullopt;
    const int64_t centre = int64_t{whole} * kScale;
    const int64_t reach = kScale / 2 - 1;
    const int64_t v = std::clamp<int64_t>(*fine, centre - reach, centre + reach);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(v);
}

int32_t FineScope::PenWidth(uint32_t style, int32_t width, bool extended) {
    const bool geometric = (style & kPsTypeMask) == kPsGeometric;
    // These draw one device pixel at any mapping (a played picture stretched or not); a scaled
    // width would make them scale with it, and turn a dashed one solid.
    if (extended && !geometric) return width;
    if (!extended && width <= 1) return width;
    const int64_t scaled = int64_t{width} * kScale;
    return static_cast<int32_t>(std::clamp<int64_t>(scaled, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void FineScope::Adopt(GdiHandle object) {
    if (object == 0) return;
    adopted_.push_back(object);
    dc_.SelectObject(object);
}

}  // namespace plat
