// What Insert Picture makes of a file's bytes: kept as a metafile, converted, stored as PNG, or
// refused with the sentence the person reads.
#include "host/model/PictureFile.h"

#include "platform/EmfRecorder.h"
#include "platform/GdiObjects.h"
#include "platform/tests/WmfTestBuilder.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

// Copies the vector's bytes into a QByteArray of the same length.
QByteArray Bytes(const std::vector<uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// A minimal enhanced metafile holding one rectangle, built by the platform recorder.
QByteArray SmallEmf() {
    plat::EmfRecorder recorder;
    recorder.Rectangle(0, 0, 40, 20);
    return Bytes(recorder.Finish().bytes);
}

// A Windows metafile of three records with word arguments. It serves below as the placeable case,
// and a 30-byte prefix of it as the damaged one.
QByteArray SmallWmf() {
    plat::test::WmfBuilder b;
    b.Rec(0x020B, {0, 0}).Rec(0x020C, {500, 1000}).Rec(0x041B, {500, 500, 0, 0});
    return Bytes(b.Build(true));
}

// Encodes the image as PNG bytes in memory, without touching disk.
QByteArray Png(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Each case gives the expected clipboard format, or none. A refusal with an empty expected reason
// accepts any "The metafile cannot be read (...)" sentence, because its detail varies.
TEST(PictureFile, EachKindIsKeptConvertedOrRefusedWithItsReason) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    const QByteArray emf = SmallEmf();
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<plat::ClipFormat> format;
        QString why;
    };
    // left(n) keeps the first n bytes, so the EMF is cut to 120 bytes and the WMF to 30.
    const Case cases[] = {
        {"an enhanced metafile", emf, plat::kCfEnhMetaFile, ""},
        {"an enhanced metafile cut short", emf.left(120), std::nullopt, "The metafile is damaged or empty."},
        {"a placeable Windows metafile", SmallWmf(), plat::kCfEnhMetaFile, ""},
        {"a Windows metafile key and nothing sound after it", SmallWmf().left(30), std::nullopt, ""},
        {"a PNG", Png(image), plat::kCfBitmap, ""},
        {"text", "just some words", std::nullopt, "It is not a BMP, GIF, JPEG, PNG, WMF or EMF picture."},
        {"nothing", QByteArray(), std::nullopt, "It is not a BMP, GIF, JPEG, PNG, WMF or EMF picture."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const auto picture = PictureData(c.bytes, why);
        // Presence is checked first, and the reason is printed on mismatch to show why a case was
        // refused.
        ASSERT_EQ(picture.has_value(), c.format.has_value()) << why.toStdString();
        if (picture) {
            EXPECT_EQ(picture->first, *c.format);
            EXPECT_TRUE(why.isEmpty());
        } else if (!c.why.isEmpty()) {
            EXPECT_EQ(why, c.why);
        } else {
            EXPECT_TRUE(why.startsWith("The metafile cannot be read (")) << why.toStdString();
        }
    }
    // Kept as read, and a decoded image is stored as a PNG of the same pixels.
    QString why;
    // An EMF is stored byte for byte as read.
    EXPECT_EQ(PictureData(emf, why)->second, emf.toStdString());
    const std::string png = PictureData(Png(image), why)->second;
    // The decoded PNG is converted back to RGB32 before comparing, since decoding may give another
    // pixel format than the 3 x 2 source.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(png)).convertToFormat(QImage::Format_RGB32), image);
}

}  // namespace
}  // namespace host
