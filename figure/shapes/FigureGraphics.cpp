#include "figure/shapes/FigureGraphics.h"

#include "platform/DeviceContext.h"

#include <QPainter>

#include <array>
#include <cstdint>
#include <cmath>
#include <string>

namespace figure::mGraphics {

namespace {

plat::GdiHandle lastFont = 0;

// Ternary raster operations of a masked blit: the mask clears the icon's own pixels, the
// picture is then merged into them; elsewhere the destination stays as it was.
constexpr uint32_t kRopSrcAnd = 0x008800C6;
constexpr uint32_t kRopSrcPaint = 0x00EE0086;

constexpr uint8_t kOutPrecisionTrueTypeOnly = 7;
constexpr uint8_t kClipPrecision = 16;
constexpr uint8_t kQualityProof = 2;
constexpr uint8_t kPitchAndFamily = 4;

// Draws one icon on a transparent 18 x 18 image, without antialiasing so that the mask is exact.
QImage PaintIcon(int index) {
    QImage image(kHandleIconSize, kHandleIconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPen black(Qt::black, 1);
    const auto arrowHead = [&p](QPoint tip, QPoint a, QPoint b) {
        p.save();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::black);
        const QPoint head[] = {tip, a, b};
        p.drawPolygon(head, 3);
        p.restore();
    };
    switch (index) {
    case 1:  // circle resize: a square grip with a centre dot
        p.setPen(black);
        p.setBrush(Qt::white);
        p.drawRect(4, 4, 10, 10);
        p.fillRect(8, 8, 3, 3, Qt::black);
        break;
    case 2:  // move: four arrows
        p.fillRect(3, 9, 13, 1, Qt::black);
        p.fillRect(9, 3, 1, 13, Qt::black);
        arrowHead({9, 1}, {6, 4}, {12, 4});
        arrowHead({9, 17}, {6, 14}, {12, 14});
        arrowHead({1, 9}, {4, 6}, {4, 12});
        arrowHead({17, 9}, {14, 6}, {14, 12});
        break;
    case 3:  // end: a ring
        p.setPen(black);
        p.setBrush(Qt::white);
        p.drawEllipse(5, 5, 8, 8);
        break;
    case 4:  // anchor: a blue disc
        p.setPen(black);
        p.setBrush(QColor(0, 0, 255));
        p.drawEllipse(4, 4, 10, 10);
        break;
    case 5:  // rotate: a circular arrow
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(3, 3, 12, 12, 90 * 16, 270 * 16);
        arrowHead({14, 5}, {10, 1}, {10, 9});
        break;
    case 6:  // resize: a square grip crossed by a two-headed diagonal arrow
        p.setPen(black);
        p.setBrush(Qt::white);
        p.drawRect(3, 3, 12, 12);
        // Pixel by pixel: a one-pixel diagonal and right-angled heads stay crisp at this size.
        for (int k = 6; k <= 12; ++k) p.fillRect(k, 18 - k, 1, 1, Qt::black);
        for (int y = 0; y <= 3; ++y) {
            for (int x = 0; x <= 3 - y; ++x) {
                p.fillRect(13 - x, 5 + y, 1, 1, Qt::black);
                p.fillRect(5 + x, 13 - y, 1, 1, Qt::black);
            }
        }
        break;
    default: break;
    }
    return image;
}

struct IconBitmaps {
    plat::GdiHandle mask = 0;     // white around the icon, black on its pixels
    plat::GdiHandle picture = 0;  // the icon on black
};

const IconBitmaps& Bitmaps(int index) {
    // Made once and kept for the life of the program, like the main window's image list.
    static const std::array<IconBitmaps, kHandleIconCount> bitmaps = [] {
        std::array<IconBitmaps, kHandleIconCount> all;
        for (int i = 0; i < kHandleIconCount; ++i) {
            const QImage icon = PaintIcon(i + 1);
            QImage mask(icon.size(), QImage::Format_ARGB32);
            QImage picture(icon.size(), QImage::Format_ARGB32);
            for (int y = 0; y < icon.height(); ++y) {
                for (int x = 0; x < icon.width(); ++x) {
                    const QRgb c = icon.pixel(x, y);
                    const bool opaque = qAlpha(c) != 0;
                    mask.setPixel(x, y, opaque ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
                    picture.setPixel(x, y, opaque ? (c | 0xFF000000u) : qRgb(0, 0, 0));
                }
            }
            all[i] = {plat::CreateBitmap(mask), plat::CreateBitmap(picture)};
        }
        return all;
    }();
    return bitmaps[static_cast<size_t>(index - 1)];
}

}  // namespace

void SetFont(plat::DeviceContext& dc, std::string_view FontName, int32_t Height, int32_t Weight,
             bool Italic) {
    plat::LogFont font;
    font.height = Height;
    font.width = 0;
    font.escapement = 0;
    font.orientation = 0;
    font.weight = Weight;
    font.italic = Italic;
    font.underline = false;
    font.strikeOut = false;
    font.charSet = plat::kDefaultCharset;
    font.outPrecision = kOutPrecisionTrueTypeOnly;
    font.clipPrecision = kClipPrecision;
    font.quality = kQualityProof;
    font.pitchAndFamily = kPitchAndFamily;
    font.faceName = std::string(FontName);
    const plat::GdiHandle created = plat::CreateFontIndirect(font);
    dc.SelectObject(created);
    // The previous font may still be selected into another context; it lives on there.
    if (lastFont != 0) plat::DeleteObject(lastFont);
    lastFont = created;
}

plat::GdiHandle CurrentFont() { return lastFont; }

void DrawGridLines(plat::DeviceContext& dc, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                   int32_t StepX, int32_t StepY) {
    // The counter is a single-precision float, which decides where the lines fall; where a step
    // no longer moves it (beyond 2^24 with small steps) the loop ends instead of running for ever.
    const auto lines = [](int32_t from, int32_t to, int32_t step, auto draw) {
        if (step <= 0) return;
        const float stepF = static_cast<float>(step);
        for (float v = static_cast<float>(from); static_cast<double>(v) <= to;) {
            // v never exceeds `to`, so the rounded value fits.
            draw(static_cast<int32_t>(std::nearbyint(static_cast<double>(v))));
            const float next = v + stepF;
            if (!(next > v)) break;
            v = next;
        }
    };
    lines(X1, X2, StepX, [&](int32_t x) { DrawLine(dc, x, Y1, x, Y2); });
    lines(Y1, Y2, StepY, [&](int32_t y) { DrawLine(dc, X1, y, X2, y); });
}

void DrawHandle(plat::DeviceContext& dc, int Index, int32_t X, int32_t Y) {
    if (Index < 1 || Index > kHandleIconCount) return;
    // The corner lies 9 pixels up and left; a centre at the very edge of the range has none.
    if (X < INT32_MIN + kHandleIconSize / 2 || Y < INT32_MIN + kHandleIconSize / 2) return;
    const int32_t left = X - kHandleIconSize / 2, top = Y - kHandleIconSize / 2;
    const IconBitmaps& icon = Bitmaps(Index);
    dc.BitBlt(left, top, kHandleIconSize, kHandleIconSize, icon.mask, 0, 0, kRopSrcAnd);
    dc.BitBlt(left, top, kHandleIconSize, kHandleIconSize, icon.picture, 0, 0, kRopSrcPaint);
}

QImage HandleIcon(int Index) {
    if (Index < 1 || Index > kHandleIconCount) return {};
    return PaintIcon(Index);
}

}  // namespace figure::mGraphics
