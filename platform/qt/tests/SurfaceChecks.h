// Checks for window surfaces on high-density screens, shared by the programs' window tests.
// The tests that use them hold at any density; CTest runs them again with QT_SCALE_FACTOR=2.
#pragma once

#include "platform/PainterDC.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace plat::test {

// The device pixels per pixel a widget's backing image should have. Under a forced scale factor
// it must be that factor, so a run meant to be at 2x cannot pass at 1x.
inline int SurfaceRatioOf(const QWidget& widget) {
    const double ratio = SurfacePixelRatio(widget.devicePixelRatioF());
    const double forced = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    if (forced > 0) {
        EXPECT_EQ(ratio, SurfacePixelRatio(forced));
    }
    return static_cast<int>(ratio);
}

// Aligned blocks of ratio x ratio device pixels that are not all one colour: none in a 1x
// drawing blown up, many in text and slopes drawn at the finer resolution.
inline int MixedBlocks(const QImage& image, int ratio) {
    if (ratio <= 1) return 0;
    int mixed = 0;
    for (int y = 0; y + ratio <= image.height(); y += ratio)
        for (int x = 0; x + ratio <= image.width(); x += ratio) {
            const QRgb first = image.pixel(x, y) & 0xFFFFFF;
            bool same = true;
            for (int dy = 0; dy < ratio && same; ++dy)
                for (int dx = 0; dx < ratio && same; ++dx)
                    same = (image.pixel(x + dx, y + dy) & 0xFFFFFF) == first;
            mixed += same ? 0 : 1;
        }
    return mixed;
}

// Device pixels where the widget, painted as the screen shows it, differs from its backing
// image: none when the window shows the image pixel for pixel.
inline int DifferingFromBacking(QWidget& widget, const QImage& backing) {
    const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int width = std::min(shown.width(), backing.width());
    const int height = std::min(shown.height(), backing.height());
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += (shown.pixel(x, y) & 0xFFFFFF) != (backing.pixel(x, y) & 0xFFFFFF);
    return differing;
}

}  // namespace plat::test
