// The ink of a single glyph in a picture, cut to its own bounds, so that two drawings of a
// glyph can be compared wherever each placed it: the palette's and the buttons' against the
// glyph runs the equation is drawn with, and against another face's.
#pragma once

#include "platform/FontEngine.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace equation::test {

// Ink, 0..255, per pixel: the alpha of a transparent picture, the darkness of an opaque one.
inline int InkAt(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return image.hasAlphaChannel() ? qAlpha(c) : 255 - qGray(c);
}

// The picture cut to the pixels of more than faint ink; a null image when there is none.
inline QImage InkCrop(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (InkAt(image, x, y) > 40) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    QImage ink(right - left + 1, bottom - top + 1, QImage::Format_Grayscale8);
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            ink.scanLine(y)[x] = static_cast<uchar>(InkAt(image, left + x, top + y));
    return ink;
}

// Pixels whose ink differs by more than a quarter, over the larger of the two crops (outside
// a crop is no ink).
inline int InkDifference(const QImage& a, const QImage& b) {
    const int w = std::max(a.width(), b.width()), h = std::max(a.height(), b.height());
    auto at = [](const QImage& image, int x, int y) {
        return x < image.width() && y < image.height() ? int(image.constScanLine(y)[x]) : 0;
    };
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::abs(at(a, x, y) - at(b, x, y)) > 64) ++count;
    return count;
}

// One code painted straight from the font engine's glyph runs, black on a transparent ground
// like a button's or on white like a window's (the raster engine places a glyph's coverage
// a little differently on the two, so each is compared with its own kind).
// `ratio` device pixels to the pixel, as a window on a dense screen paints.
inline QImage ModelGlyph(const plat::LogFont& font, uint8_t code, bool opaque, double ratio = 1) {
    const int side = 4 * std::abs(font.height) + 8;
    QImage image(QSize(side, side) * ratio, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(opaque ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (const QGlyphRun& run :
         plat::FontEngine::Instance().ModelTextRuns(font, std::string(1, static_cast<char>(code))))
        painter.drawGlyphRun(QPointF(side / 4, side / 2), run);
    return image;
}

// The same code's Unicode character drawn with Qt's own text drawing in the family Qt is
// given for the Symbol face, as the palette and the buttons used to.
inline QImage QtFaceGlyph(int em, uint8_t code, double ratio = 1) {
    const int side = 4 * em + 8;
    QImage image(QSize(side, side) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QFont font(plat::FontEngine::MapFace("Symbol", plat::kSymbolCharset));
    font.setPixelSize(em);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(side / 4, side / 2), QString(QChar(plat::SymbolToUnicode(code))));
    return image;
}

}  // namespace equation::test
