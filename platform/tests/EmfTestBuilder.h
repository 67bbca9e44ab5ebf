// Builds enhanced-metafile byte images record by record, for playback tests and for the
// hand-made damaged files of the malformed-image tests.
#pragma once

#include "platform/EmfFormat.h"
#include "platform/GdiTypes.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace plat::test {

// One record's bytes: type and size first (the size is patched by End()).
class RecordBytes {
public:
    explicit RecordBytes(uint32_t type) { U32(type).U32(0); }

    RecordBytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    RecordBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    RecordBytes& Words(std::initializer_list<int32_t> values) {
        for (int32_t v : values) I32(v);
        return *this;
    }
    RecordBytes& U16(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    RecordBytes& U8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    RecordBytes& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    RecordBytes& Utf16(const std::u16string& s) {
        for (char16_t c : s) U16(c);
        return *this;
    }
    RecordBytes& Pad() {
        while (bytes_.size() % 4) bytes_.push_back(0);
        return *this;
    }
    size_t Size() const { return bytes_.size(); }
    // The finished record with its size field set (padded to 4 bytes).
    std::vector<uint8_t> End() {
        Pad();
        uint32_t size = static_cast<uint32_t>(bytes_.size());
        std::memcpy(bytes_.data() + 4, &size, 4);
        return bytes_;
    }

private:
    std::vector<uint8_t> bytes_;
};

// A picture: a 108-byte header, the records added, an EOF record. The default reference
// device has 10 pixels per millimetre, so a frame of 1000 HIMETRIC is exactly 100 pixels.
class EmfBuilder {
public:
    explicit EmfBuilder(Rect frameHiMetric = {0, 0, 1000, 1000}, uint16_t handles = 8)
        : frame_(frameHiMetric), handles_(handles) {}

    EmfBuilder& Add(std::vector<uint8_t> record) {
        records_.push_back(std::move(record));
        return *this;
    }
    EmfBuilder& Add(RecordBytes record) { return Add(record.End()); }
    // A record of 32-bit words after type and size.
    EmfBuilder& Add(uint32_t type, std::initializer_list<int32_t> words) {
        return Add(RecordBytes(type).Words(words));
    }
    EmfBuilder& Device(Size pixels, Size millimetres) {
        device_ = pixels;
        millimetres_ = millimetres;
        return *this;
    }

    std::vector<uint8_t> Bytes(bool withEof = true) const {
        RecordBytes header(emf::kHeader);
        header.Words({0, 0, 99, 99});  // bounds
        header.Words({frame_.left, frame_.top, frame_.right, frame_.bottom});
        header.U32(emf::kSignature).U32(emf::kVersion);
        header.U32(0).U32(0);  // bytes and records, patched below
        header.U16(handles_).U16(0);
        header.U32(0).U32(0).U32(0);  // description, palette
        header.Words({device_.cx, device_.cy, millimetres_.cx, millimetres_.cy});
        header.U32(0).U32(0).U32(0);  // no pixel format, no OpenGL
        header.Words({millimetres_.cx * 1000, millimetres_.cy * 1000});
        std::vector<uint8_t> out = header.End();
        for (const auto& r : records_) out.insert(out.end(), r.begin(), r.end());
        uint32_t count = static_cast<uint32_t>(records_.size()) + 1;
        if (withEof) {
            std::vector<uint8_t> eof = RecordBytes(emf::kEof).Words({0, 16, 20}).End();
            out.insert(out.end(), eof.begin(), eof.end());
            ++count;
        }
        uint32_t total = static_cast<uint32_t>(out.size());
        std::memcpy(out.data() + 48, &total, 4);
        std::memcpy(out.data() + 52, &count, 4);
        return out;
    }

private:
    Rect frame_;
    uint16_t handles_;
    Size device_{1000, 1000};
    Size millimetres_{100, 100};
    std::vector<std::vector<uint8_t>> records_;
};

// Frequently used records.
inline std::vector<uint8_t> RectangleRecord(int32_t l, int32_t t, int32_t r, int32_t b) {
    return RecordBytes(emf::kRectangle).Words({l, t, r, b}).End();
}
inline std::vector<uint8_t> SelectRecord(uint32_t index) {
    return RecordBytes(emf::kSelectObject).U32(index).End();
}
inline std::vector<uint8_t> StockRecord(int stock) {
    return SelectRecord(emf::kStockObjectFlag | static_cast<uint32_t>(stock));
}
inline std::vector<uint8_t> SolidBrushRecord(uint32_t index, ColorRef color) {
    return RecordBytes(emf::kCreateBrushIndirect).U32(index).U32(kBsSolid).U32(color).U32(0).End();
}
inline std::vector<uint8_t> PenRecord(uint32_t index, uint32_t style, int32_t width,
                                      ColorRef color) {
    return RecordBytes(emf::kCreatePen).U32(index).U32(style).I32(width).I32(0).U32(color).End();
}
inline std::vector<uint8_t> XFormRecord(uint32_t type, float m11, float m12, float m21, float m22,
                                        float dx, float dy, int mode = 0) {
    RecordBytes r(type);
    r.F32(m11).F32(m12).F32(m21).F32(m22).F32(dx).F32(dy);
    if (type == emf::kModifyWorldTransform) r.U32(static_cast<uint32_t>(mode));
    return r.End();
}
// A clip region of rectangles in picture device units.
inline std::vector<uint8_t> ClipRegionRecord(const std::vector<Rect>& rects, int mode) {
    RecordBytes r(emf::kExtSelectClipRgn);
    r.U32(static_cast<uint32_t>(32 + 16 * rects.size())).U32(static_cast<uint32_t>(mode));
    r.U32(32).U32(1).U32(static_cast<uint32_t>(rects.size())).U32(0);
    r.Words({0, 0, 0, 0});
    for (const Rect& rc : rects) r.Words({rc.left, rc.top, rc.right, rc.bottom});
    return r.End();
}
// A font record with a LOGFONTW and no extended tail.
inline std::vector<uint8_t> FontRecord(uint32_t index, int32_t height, const std::u16string& face,
                                       uint8_t charSet = kAnsiCharset, int32_t escapement = 0) {
    RecordBytes r(emf::kExtCreateFontIndirectW);
    r.U32(index).I32(height).I32(0).I32(escapement).I32(escapement).I32(kFwNormal);
    r.U8(0).U8(0).U8(0).U8(charSet).U8(0).U8(0).U8(0).U8(0);
    std::u16string name = face.substr(0, 31);
    name.resize(32, u'\0');
    r.Utf16(name);
    return r.End();
}
// Text at (x, y) with optional advances (one per character).
inline std::vector<uint8_t> TextRecord(int32_t x, int32_t y, const std::u16string& text,
                                       const std::vector<int32_t>& advances = {},
                                       uint32_t options = 0, Rect box = {}) {
    RecordBytes r(emf::kExtTextOutW);
    r.Words({0, 0, -1, -1});  // bounds
    r.U32(1).F32(1).F32(1);   // graphics mode, scales
    const uint32_t stringAt = 76;
    const uint32_t dxAt = advances.empty() ? 0 : stringAt + ((text.size() * 2 + 3) / 4) * 4;
    r.I32(x).I32(y).U32(static_cast<uint32_t>(text.size())).U32(stringAt).U32(options);
    r.Words({box.left, box.top, box.right, box.bottom});
    r.U32(dxAt);
    r.Utf16(text).Pad();
    for (int32_t a : advances) r.I32(a);
    return r.End();
}
// STRETCHDIBITS of a 24-bit bottom-up DIB given top row first, into the destination box.
inline std::vector<uint8_t> StretchDibRecord(Rect dest, int width, int height,
                                             const std::vector<ColorRef>& topDownPixels) {
    const uint32_t stride = static_cast<uint32_t>((width * 3 + 3) / 4 * 4);
    const uint32_t bitsSize = stride * static_cast<uint32_t>(height);
    RecordBytes r(emf::kStretchDiBits);
    r.Words({dest.left, dest.top, dest.right - 1, dest.bottom - 1});  // bounds
    r.Words({dest.left, dest.top, 0, 0, width, height});
    r.U32(80).U32(40).U32(120).U32(bitsSize);
    r.U32(0).U32(kRopSrcCopy).I32(dest.Width()).I32(dest.Height());
    // BITMAPINFOHEADER
    r.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(bitsSize);
    r.Words({0, 0, 0, 0});
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            ColorRef c = topDownPixels[static_cast<size_t>(y * width + x)];
            r.U8(static_cast<uint8_t>(BlueOf(c)))
                .U8(static_cast<uint8_t>(GreenOf(c)))
                .U8(static_cast<uint8_t>(RedOf(c)));
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) r.U8(0);
    }
    return r.End();
}

// A dashed pen far wider than any page, round an ellipse millions of pixels long: a picture
// that once kept the painter busy for seconds on every play at page size.
inline std::vector<uint8_t> WideDashedPenLongEllipse() {
    EmfBuilder b({0, 0, 8160, 10560});  // a page's pixels are its logical units
    RecordBytes pen(emf::kExtCreatePen);
    pen.Words({1, 0, 0, 0, 0});  // index, no bitmap
    pen.U32(kPsGeometric | kPsDash | kPsEndCapFlat | kPsJoinBevel).I32(2162689);
    pen.U32(kBsSolid).U32(0xFF).U32(0).U32(0);  // red, no hatch, no style entries
    b.Add(pen);
    b.Add(SelectRecord(1));
    b.Add(RecordBytes(emf::kEllipse).Words({400 - 3700000, 9, 400 + 3700000, 991}));
    return b.Bytes();
}

}  // namespace plat::test
