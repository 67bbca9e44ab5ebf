/*
 * Sorts picture bytes by their header and turns them into a clipboard format with bytes. Enhanced
 * metafiles are kept as they are, Windows metafiles are converted to enhanced ones, and each
 * metafile must have a render size. Anything else is decoded by QImage and stored as PNG. On any
 * failure, why gets a sentence and the result is empty.
 */
#include "host/model/PictureFile.h"

#include "platform/WmfConverter.h"

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <span>

namespace host {

namespace {

// The kinds of picture file, told from their first bytes.
enum class PictureKind { Emf, Wmf, Other };

// An out-of-range read gives 0, so a short file never matches a header: a 10-byte file reads 0 at
// offset 40.
uint32_t Dword(const QByteArray& bytes, int at) {
    uint32_t value = 0;
    if (at >= 0 && at + 4 <= bytes.size()) std::memcpy(&value, bytes.constData() + at, 4);
    return value;  // little-endian hosts only, as the metafile code
}

uint16_t Word(const QByteArray& bytes, int at) {
    uint16_t value = 0;
    if (at >= 0 && at + 2 <= bytes.size()) std::memcpy(&value, bytes.constData() + at, 2);
    return value;
}

// The enhanced check comes first; bytes that fit neither metafile test fall through to Other.
PictureKind KindOf(const QByteArray& bytes) {
    // An enhanced metafile starts with its header record (type 1) carrying " EMF" at 40.
    if (Dword(bytes, 0) == 1 && Dword(bytes, 40) == 0x464D4520) return PictureKind::Emf;
    // A placeable metafile starts with its key; a plain one with its header (type 1 or 2,
    // nine words long, version 0x100 or 0x300).
    if (Dword(bytes, 0) == 0x9AC6CDD7) return PictureKind::Wmf;
    // Accepts only a type of 1 or 2, a header size of 9 and one of the two versions; all other
    // combinations fall to Other.
    if ((Word(bytes, 0) == 1 || Word(bytes, 0) == 2) && Word(bytes, 2) == 9 &&
        (Word(bytes, 4) == 0x100 || Word(bytes, 4) == 0x300))
        return PictureKind::Wmf;
    return PictureKind::Other;
}

}  // namespace

// Only the Other case reaches the image decoding below; both metafile cases return inside the
// switch.
std::optional<std::pair<plat::ClipFormat, std::string>> PictureData(const QByteArray& bytes, QString& why) {
    switch (KindOf(bytes)) {
    case PictureKind::Emf: {
        std::string emf(bytes.constData(), static_cast<size_t>(bytes.size()));
        // A header that passes KindOf can still be damaged; EmfRenderSize is the check that
        // refuses it.
        if (!plat::EmfRenderSize(emf)) {
            why = "The metafile is damaged or empty.";
            return std::nullopt;
        }
        return std::make_pair(plat::kCfEnhMetaFile, std::move(emf));
    }
    case PictureKind::Wmf: {
        std::string reason;
        auto converted = plat::ConvertWmfToEmf(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                     static_cast<size_t>(bytes.size())),
            &reason);
        if (!converted) {
            why = "The metafile cannot be read (" + QString::fromStdString(reason) + ").";
            return std::nullopt;
        }
        std::string emf(reinterpret_cast<const char*>(converted->bytes.data()), converted->bytes.size());
        // A conversion can succeed and still produce nothing to draw, so the result is checked
        // like an enhanced file.
        if (!plat::EmfRenderSize(emf)) {
            why = "The metafile holds no picture.";
            return std::nullopt;
        }
        return std::make_pair(plat::kCfEnhMetaFile, std::move(emf));
    }
    case PictureKind::Other:
        break;
    }
    // QImage guesses the format from the bytes themselves; an image that loads but is empty is
    // refused too.
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull()) {
        why = "It is not a BMP, GIF, JPEG, PNG, WMF or EMF picture.";
        return std::nullopt;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        why = "The picture could not be converted.";
        return std::nullopt;
    }
    // Stored under kCfBitmap, but the bytes are PNG-encoded rather than a raw bitmap.
    return std::make_pair(plat::kCfBitmap, png.toStdString());
}

}  // namespace host
