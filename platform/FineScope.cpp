#include "FineScope.h"

#include "GdiObjects.h"
#include "Runtime.h"

#include <algorithm>
#include <limits>

namespace plat {

FineScope::FineScope(DeviceContext& dc) : dc_(dc) {
    level_ = dc_.SaveDC();
    if (level_ <= 0) return;
    constexpr float kStep = 1.0f / kScale;  // exact in binary
    // Left-multiplied: fine units are scaled first, then whatever mapping the caller set.
    active_ = dc_.ModifyWorldTransform(XForm{kStep, 0, 0, kStep, 0, 0}, kMwtLeftMultiply);
    if (!active_) {
        dc_.RestoreDC(level_);
        level_ = 0;
    }
}

FineScope::~FineScope() {
    if (level_ > 0) dc_.RestoreDC(level_);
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
    const uint32_t kind = style & kPsStyleMask;
    // These draw one device pixel at any mapping; a scaled width would turn a dashed one solid.
    if (extended && !geometric) return width;
    if (!extended && width <= 1 && kind != kPsSolid && kind != kPsInsideFrame) return width;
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
