// Metafile playback of text records.
#include "platform/EmfPlayerInternal.h"
#include "platform/FontEngine.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace plat::detail {

void Player::TextRecord(const Record& r, bool wide) {
    const Point reference = r.PointAt(36);
    const uint32_t chars = r.U32(44);
    const uint32_t stringAt = r.U32(48);
    const uint32_t options = r.U32(52);
    // Writers that leave out the rectangle say so, and their strings start before it.
    const bool hasRect = !(options & kEtoNoRect) || stringAt >= 76;
    const Rect box = hasRect ? r.RectAt(56) : Rect{};
    const uint32_t dxAt = r.U32(hasRect ? 72 : 56);

    std::u16string text;
    if (wide) {
        r.Need(stringAt, uint64_t{chars} * 2);
        text.resize(chars);
        for (uint32_t i = 0; i < chars; ++i) text[i] = r.U16(stringAt + uint64_t{i} * 2);
    } else {
        const uint8_t* bytes = r.Bytes(stringAt, chars);
        if (IsSymbolCharset(t_.Font())) {
            text.assign(bytes, bytes + chars);
        } else {
            text = AnsiToUnicode(std::string_view(reinterpret_cast<const char*>(bytes), chars))
                       .toStdU16String();
        }
    }
    std::vector<int32_t> advances;
    if (dxAt != 0 && chars != 0) {
        const uint64_t step = (options & kEtoPdy) ? 8 : 4;
        r.Need(dxAt, uint64_t{chars} * step);
        advances.resize(chars);
        for (uint32_t i = 0; i < chars; ++i) advances[i] = r.I32(dxAt + i * step);
        if (advances.size() != text.size()) advances.clear();
    }
    if (!ToLogical()) return;

    if ((options & kEtoOpaque) && hasRect && !box.IsEmpty()) {
        GdiHandle brush = CreateSolidBrush(t_.BkColor());
        t_.FillRect(box, brush);
        DeleteObject(brush);
    }
    // Glyph indexes belong to the writer's font file: nothing here can draw them faithfully.
    if (text.empty() || (options & kEtoGlyphIndex) || !TextFits()) return;
    const bool clipped = (options & kEtoClipped) && hasRect;
    if (clipped) {
        t_.SaveDC();
        ClipRect(Rect{std::min(box.left, box.right), std::min(box.top, box.bottom),
                      std::max(box.left, box.right), std::max(box.top, box.bottom)},
                 kRgnAnd);
    }
    t_.TextOutW(reference.x, reference.y, text, advances);
    if (clipped) t_.RestoreDC(-1);
}

bool Player::TextFits() const {
    // Glyphs far larger than any page, or stretched much more one way than the other (a
    // mapping squashed almost flat), only arise in damaged pictures, and the font rasteriser
    // fails on them. The glyph's extent either way is the font size times the mapping's
    // largest and smallest stretch.
    const Stretch s = StretchOf(t_.LogicalToDevice());
    const LogFont& f = t_.Font();
    const double size = std::max({std::abs(static_cast<double>(f.height)),
                                  std::abs(static_cast<double>(f.width)), 16.0});
    if (!std::isfinite(s.most) || s.most * size > kMaxTextPixels) return false;
    // A font's own width stretches its glyphs as well (average widths are about half the
    // height).
    double aspect = 1;
    if (f.width != 0) {
        const double height = f.height != 0 ? std::abs(static_cast<double>(f.height)) : 16.0;
        aspect = std::abs(static_cast<double>(f.width)) / (height / 2);
        aspect = std::max(aspect, 1 / aspect);
    }
    return s.most * aspect <= kMaxTextStretch * s.least;
}

}  // namespace plat::detail
