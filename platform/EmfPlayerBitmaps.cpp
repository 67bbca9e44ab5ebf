// Metafile playback of bitmap records, and the decoding of their device-independent bitmaps.
#include "platform/EmfPlayerInternal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace plat::detail {

// ---- Device-independent bitmaps --------------------------------------------------------------

namespace {

int MaskShift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

int MaskBits(uint32_t mask) {
    mask >>= MaskShift(mask);
    int n = 0;
    while (mask & 1) {
        mask >>= 1;
        ++n;
    }
    return n;
}

// One colour channel of 16- and 32-bit pixels: the mask's position and width are worked out
// once per bitmap, not once per pixel.
class ChannelReader {
public:
    explicit ChannelReader(uint32_t mask)
        : mask_(mask), shift_(MaskShift(mask)), bits_(MaskBits(mask)),
          maxValue_(bits_ > 0 && bits_ < 8 ? (1u << bits_) - 1 : 0) {}
    int operator()(uint32_t pixel) const {
        if (!mask_) return 0;
        const uint32_t v = (pixel & mask_) >> shift_;
        if (bits_ >= 8) return static_cast<int>(v >> (bits_ - 8));
        return static_cast<int>((v * 255 + maxValue_ / 2) / maxValue_);
    }

private:
    uint32_t mask_;
    int shift_;
    int bits_;
    uint32_t maxValue_;
};

// What a bitmap's header says, checked against the record: everything needed to decode its
// pixels, known before any pixel is touched.
struct DibLayout {
    int64_t width = 0;
    int64_t height = 0;  // rows, positive
    bool bottomUp = true;
    uint32_t headerSize = 0;
    uint32_t bitCount = 0;
    uint32_t compression = kBiRgb;
    uint32_t colorsUsed = 0;
    uint32_t paletteEntrySize = 4;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    uint64_t stride = 0;  // bytes per row of uncompressed pixels
};

// Reads the header of a blit record's bitmap: the header and colour table at offBmi (cbBmi
// bytes), the pixels at offBits (cbBits bytes). Offsets outside the record are damage; a
// bitmap that is unsupported or inconsistent has no layout. JPEG and PNG pixels carry their
// own size: only their header is checked here.
std::optional<DibLayout> ReadDibLayout(const Record& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                                       uint32_t cbBits) {
    r.Need(offBmi, cbBmi);
    r.Need(offBits, cbBits);
    if (cbBmi < 12) return std::nullopt;
    DibLayout d;
    d.headerSize = r.U32(offBmi);
    if (d.headerSize == 12) {
        d.width = r.U16(offBmi + 4);
        d.height = r.U16(offBmi + 6);
        d.bitCount = r.U16(offBmi + 10);
        d.paletteEntrySize = 3;
    } else if (d.headerSize >= 40 && d.headerSize <= cbBmi) {
        d.width = r.I32(offBmi + 4);
        d.height = r.I32(offBmi + 8);
        d.bitCount = r.U16(offBmi + 14);
        d.compression = r.U32(offBmi + 16);
        d.colorsUsed = r.U32(offBmi + 32);
    } else {
        return std::nullopt;
    }
    d.bottomUp = d.height > 0;
    d.height = std::abs(d.height);
    if (d.width <= 0 || d.height <= 0 || d.width * d.height > kMaxBitmapPixels) return std::nullopt;
    if (d.compression == kBiJpeg || d.compression == kBiPng) return d;
    if (d.compression != kBiRgb && d.compression != kBiBitfields) return std::nullopt;

    // Channel masks: fixed for plain RGB, from the header (or just after it) for bitfields.
    d.redMask = 0x00FF0000;
    d.greenMask = 0x0000FF00;
    d.blueMask = 0x000000FF;
    if (d.bitCount == 16) {
        d.redMask = 0x7C00;
        d.greenMask = 0x03E0;
        d.blueMask = 0x001F;
    }
    if (d.compression == kBiBitfields) {
        if (d.bitCount != 16 && d.bitCount != 32) return std::nullopt;
        const uint64_t masksAt = d.headerSize >= 52 ? uint64_t{offBmi} + 40 : uint64_t{offBmi} + d.headerSize;
        if (masksAt + 12 > uint64_t{offBmi} + cbBmi) return std::nullopt;
        d.redMask = r.U32(masksAt);
        d.greenMask = r.U32(masksAt + 4);
        d.blueMask = r.U32(masksAt + 8);
    }
    if (d.bitCount != 1 && d.bitCount != 4 && d.bitCount != 8 && d.bitCount != 16 && d.bitCount != 24 &&
        d.bitCount != 32)
        return std::nullopt;
    d.stride = ((uint64_t(d.width) * d.bitCount + 31) / 32) * 4;
    if (d.stride * uint64_t(d.height) > cbBits) return std::nullopt;
    return d;
}

// Bitmaps are made with ARGB32 pixels (CreateBitmap): an opaque image is handed over in that
// format so that a photo of many megapixels is not copied once more on its way to the page.
void OpaqueAsArgb(QImage& image) {
    // Every pixel was written opaque, so the bytes already are the ARGB32 ones.
    image.reinterpretAsFormat(QImage::Format_ARGB32);
}

}  // namespace

// Decodes the bitmap of a blit record (see ReadDibLayout); none when it has no layout, and the
// record then draws nothing.
std::optional<Dib> DecodeDib(const Record& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                             uint32_t cbBits, uint32_t usage, bool bitValues) {
    const std::optional<DibLayout> layout = ReadDibLayout(r, offBmi, cbBmi, offBits, cbBits);
    if (!layout) return std::nullopt;
    const DibLayout& d = *layout;
    Dib dib;
    dib.bottomUp = d.bottomUp;

    if (d.compression == kBiJpeg || d.compression == kBiPng) {
        QImage decoded = QImage::fromData(r.Bytes(offBits, cbBits), static_cast<int>(cbBits));
        if (decoded.isNull() ||
            int64_t{decoded.width()} * decoded.height() > kMaxBitmapPixels) {
            return std::nullopt;
        }
        dib.image = decoded.convertToFormat(QImage::Format_RGB32);
        OpaqueAsArgb(dib.image);
        dib.bottomUp = false;
        return dib;
    }

    const uint32_t bitCount = d.bitCount;
    std::vector<QRgb> palette;
    if (bitCount == 1 || bitCount == 4 || bitCount == 8) {
        const uint64_t paletteAt = uint64_t{offBmi} + d.headerSize;
        uint32_t entries = d.colorsUsed ? std::min<uint32_t>(d.colorsUsed, 1u << bitCount)
                                        : (1u << bitCount);
        const uint64_t paletteEnd = uint64_t{offBmi} + cbBmi;
        palette.assign(1u << bitCount, qRgb(0, 0, 0));
        for (uint32_t i = 0; i < entries; ++i) {
            if (bitValues) {
                // The caller colours the pattern itself: 0 bits black, 1 bits white.
                palette[i] = i ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            } else if (usage == kDibPalColors) {
                // Indexes into a logical palette we do not keep: a grey ramp keeps shapes visible.
                uint64_t at = paletteAt + uint64_t{i} * 2;
                if (at + 2 > paletteEnd) break;
                int v = r.U16(at) & 0xFF;
                palette[i] = qRgb(v, v, v);
            } else {
                uint64_t at = paletteAt + uint64_t{i} * d.paletteEntrySize;
                if (at + d.paletteEntrySize > paletteEnd) break;
                palette[i] = qRgb(r.U8(at + 2), r.U8(at + 1), r.U8(at));
            }
        }
    }

    const int64_t width = d.width, height = d.height;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    const ChannelReader red(d.redMask), green(d.greenMask), blue(d.blueMask);
    // The everyday 32-bit layout (blue, green, red, spare byte) copies its colour bytes as
    // they stand.
    const bool plain32 = bitCount == 32 && d.redMask == 0x00FF0000 && d.greenMask == 0x0000FF00 &&
                         d.blueMask == 0x000000FF;
    const uint8_t* bits = r.Bytes(offBits, cbBits);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = bits + d.stride * uint64_t(dib.bottomUp ? height - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        switch (bitCount) {
        case 1:
            for (int64_t x = 0; x < width; ++x) out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
            break;
        case 4:
            for (int64_t x = 0; x < width; ++x) out[x] = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
            break;
        case 8:
            for (int64_t x = 0; x < width; ++x) out[x] = palette[row[x]];
            break;
        case 16:
            for (int64_t x = 0; x < width; ++x) {
                const uint32_t p = row[x * 2] | (row[x * 2 + 1] << 8);
                out[x] = qRgb(red(p), green(p), blue(p));
            }
            break;
        case 24:
            for (int64_t x = 0; x < width; ++x) out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
            break;
        case 32:
            if (plain32) {
                if constexpr (std::endian::native == std::endian::little) {
                    // Read as words, those bytes already are the colours' QRgb: the row is
                    // copied whole and only the spare bytes become the opaque alpha, two
                    // pixels at a time.
                    std::memcpy(out, row, static_cast<size_t>(width) * 4);
                    int64_t x = 0;
                    for (; x + 1 < width; x += 2) {
                        uint64_t two;
                        std::memcpy(&two, out + x, 8);
                        two |= 0xFF000000FF000000ull;
                        std::memcpy(out + x, &two, 8);
                    }
                    if (x < width) out[x] |= 0xFF000000u;
                } else {
                    for (int64_t x = 0; x < width; ++x) out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
                }
                break;
            }
            for (int64_t x = 0; x < width; ++x) {
                const uint8_t* q = row + x * 4;
                const uint32_t p = uint32_t{q[0]} | (uint32_t{q[1]} << 8) | (uint32_t{q[2]} << 16) |
                                   (uint32_t{q[3]} << 24);
                out[x] = qRgb(red(p), green(p), blue(p));
            }
            break;
        default:
            break;
        }
    }
    OpaqueAsArgb(image);
    dib.image = std::move(image);
    return dib;
}

bool Player::TakesDib(const Record& r, const Rect& dest, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                      uint32_t cbBits) {
    // The size is the header's: an image the target declines is never decoded.
    const std::optional<DibLayout> layout = ReadDibLayout(r, offBmi, cbBmi, offBits, cbBits);
    return !layout || t_.TakesBitmap(dest, layout->width * layout->height);
}

void Player::Blit(const Rect& dest, const QImage& image, const Rect& source, uint32_t rop) {
    GdiHandle bitmap = CreateBitmap(image);
    t_.StretchBlt(dest, bitmap, source, rop);
    DeleteObject(bitmap);
}

void Player::BitBltRecord(const Record& r, bool stretch) {
    const int32_t x = r.I32(24), y = r.I32(28), cx = r.I32(32), cy = r.I32(36);
    const uint32_t rop = r.U32(40);
    const int32_t xSrc = r.I32(44), ySrc = r.I32(48);
    const XForm srcXf = r.XFormAt(52);
    const uint32_t usage = r.U32(80);
    const uint32_t offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
    int32_t cxSrc = cx, cySrc = cy;
    if (stretch) {
        cxSrc = r.I32(100);
        cySrc = r.I32(104);
    }
    auto dest = MakeRect(x, y, int64_t{x} + cx, int64_t{y} + cy);
    if (!dest) return;
    if (cbBmi == 0) {
        // No source: a pattern or destination-only operation.
        if (ToLogical()) t_.PatBlt(x, y, cx, cy, rop);
        return;
    }
    if (!ToLogical() || !TakesDib(r, *dest, offBmi, cbBmi, offBits, cbBits)) return;
    auto dib = DecodeDib(r, offBmi, cbBmi, offBits, cbBits, usage);
    if (!dib) return;
    // The source rectangle goes through the source context's transform when that is a plain
    // scale and offset; anything else is taken as identity.
    double sx0 = xSrc, sy0 = ySrc;
    double sx1 = sx0 + cxSrc, sy1 = sy0 + cySrc;
    if (Usable(srcXf) && srcXf.eM12 == 0 && srcXf.eM21 == 0) {
        sx0 = sx0 * srcXf.eM11 + srcXf.eDx;
        sx1 = sx1 * srcXf.eM11 + srcXf.eDx;
        sy0 = sy0 * srcXf.eM22 + srcXf.eDy;
        sy1 = sy1 * srcXf.eM22 + srcXf.eDy;
    }
    auto fits = [](double v) { return std::isfinite(v) && std::abs(v) < 2e9; };
    if (!fits(sx0) || !fits(sx1) || !fits(sy0) || !fits(sy1)) return;
    Rect source{static_cast<int32_t>(std::lround(sx0)), static_cast<int32_t>(std::lround(sy0)),
                static_cast<int32_t>(std::lround(sx1)), static_cast<int32_t>(std::lround(sy1))};
    Blit(*dest, dib->image, source, rop);
}

void Player::StretchDibRecord(const Record& r) {
    const int32_t x = r.I32(24), y = r.I32(28);
    const int32_t xSrc = r.I32(32), ySrc = r.I32(36), cxSrc = r.I32(40), cySrc = r.I32(44);
    const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
    const uint32_t usage = r.U32(64), rop = r.U32(68);
    const int32_t cx = r.I32(72), cy = r.I32(76);
    auto dest = MakeRect(x, y, int64_t{x} + cx, int64_t{y} + cy);
    if (!dest) return;
    if (cbBmi == 0) {
        if (ToLogical()) t_.PatBlt(x, y, cx, cy, rop);
        return;
    }
    // A picture being recorded takes the bitmap as it is stored: decoding it only to encode
    // it again would cost time and change nothing. Only a plain copy of a part inside the
    // bitmap goes this way, so that playing the new picture draws what decoding draws now.
    if (t_.TakesPackedDibs() && usage != kDibPalColors) {
        const std::optional<DibLayout> layout = ReadDibLayout(r, offBmi, cbBmi, offBits, cbBits);
        if (!layout) return;
        const bool inside = cx > 0 && cy > 0 && cxSrc > 0 && cySrc > 0 && xSrc >= 0 && ySrc >= 0 &&
                            int64_t{xSrc} + cxSrc <= layout->width && int64_t{ySrc} + cySrc <= layout->height;
        if (inside && (layout->compression == kBiRgb || layout->compression == kBiBitfields)) {
            if (!ToLogical()) return;
            const DeviceContext::PackedDib packed{{r.Bytes(offBmi, cbBmi), cbBmi}, {r.Bytes(offBits, cbBits), cbBits},
                                                  usage};
            t_.StretchDIBits(*dest, packed, Rect{xSrc, ySrc, xSrc + cxSrc, ySrc + cySrc}, rop);
            return;
        }
    }
    if (!ToLogical() || !TakesDib(r, *dest, offBmi, cbBmi, offBits, cbBits)) return;
    auto dib = DecodeDib(r, offBmi, cbBmi, offBits, cbBits, usage);
    if (!dib) return;
    // A bottom-up bitmap counts its source rows from the bottom.
    const int64_t top = dib->bottomUp ? int64_t{dib->image.height()} - ySrc - cySrc : ySrc;
    auto source = MakeRect(xSrc, top, int64_t{xSrc} + cxSrc, top + cySrc);
    if (!source) return;
    Blit(*dest, dib->image, *source, rop);
}

void Player::DibToDeviceRecord(const Record& r) {
    const int32_t x = r.I32(24), y = r.I32(28);
    const int32_t xSrc = r.I32(32), ySrc = r.I32(36), cxSrc = r.I32(40), cySrc = r.I32(44);
    const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
    const uint32_t usage = r.U32(64), startScan = r.U32(68);
    auto dest = MakeRect(x, y, int64_t{x} + cxSrc, int64_t{y} + cySrc);
    if (!dest || !ToLogical() || !TakesDib(r, *dest, offBmi, cbBmi, offBits, cbBits)) return;
    auto dib = DecodeDib(r, offBmi, cbBmi, offBits, cbBits, usage);
    if (!dib) return;
    // The record carries the scan lines from startScan upwards (bottom-up numbering).
    const int64_t top = dib->bottomUp
                            ? int64_t{dib->image.height()} + startScan - ySrc - cySrc
                            : int64_t{ySrc} - startScan;
    auto source = MakeRect(xSrc, top, int64_t{xSrc} + cxSrc, top + cySrc);
    if (!source) return;
    Blit(*dest, dib->image, *source, kRopSrcCopy);
}

}  // namespace plat::detail
