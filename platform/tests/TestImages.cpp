/*
 * Compares QImages pixel by pixel using the largest difference in red, green or blue, with alpha
 * ignored. CompareImages matches pixels at the same place. CountUnmatched lets a pixel match
 * anything within a square neighbourhood, checked in both directions through OneWay. Images of
 * unequal size count every pixel of the larger one as differing.
 */
#include "platform/tests/TestImages.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>

namespace plat::test {

namespace {
// Takes the largest absolute channel difference: (10, 20, 30) against (12, 25, 30) gives 5.
int ChannelDiff(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Counts the pixels of `a` that have no pixel of `b` within tolerance inside the square of side 2
// * radius + 1, clipped at the image edges. Radius 0 compares the same place only, and the work
// per pixel grows with the square of the radius.
int OneWay(const QImage& a, const QImage& b, int tolerance, int radius) {
    int unmatched = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y);
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy) {
                for (int dx = -radius; dx <= radius && !found; ++dx) {
                    int bx = x + dx, by = y + dy;
                    if (bx < 0 || by < 0 || bx >= b.width() || by >= b.height()) continue;
                    found = ChannelDiff(p, b.pixel(bx, by)) <= tolerance;
                }
            }
            if (!found) ++unmatched;
        }
    }
    return unmatched;
}
}  // namespace

// On a size mismatch, `maxChannel` is reported as the full 255 along with every pixel of the
// larger image.
ImageDiff CompareImages(const QImage& a, const QImage& b, int tolerance) {
    ImageDiff d;
    if (a.size() != b.size()) {
        d.differing = std::max(a.width() * a.height(), b.width() * b.height());
        d.maxChannel = 255;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            int c = ChannelDiff(a.pixel(x, y), b.pixel(x, y));
            d.maxChannel = std::max(d.maxChannel, c);
            if (c > tolerance) ++d.differing;
        }
    }
    return d;
}

// Both directions are summed so that a shape missing from either image is caught; a pixel can
// count once each way.
int CountUnmatched(const QImage& a, const QImage& b, int tolerance, int radius) {
    if (a.size() != b.size()) return std::max(a.width() * a.height(), b.width() * b.height());
    return OneWay(a, b, tolerance, radius) + OneWay(b, a, tolerance, radius);
}

// The colour is compared as a QRgb whose alpha ChannelDiff ignores, so a plain 0xRRGGBB value
// works.
int CountColor(const QImage& image, unsigned rgb, int tolerance) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ChannelDiff(image.pixel(x, y), rgb) <= tolerance) ++n;
    return n;
}

// The folder under the system temp directory is created when missing, and the same name overwrites
// the earlier file. The path is returned whether or not the save succeeded.
QString SaveForInspection(const QImage& image, const QString& name) {
    QDir dir(QDir::temp().filePath("orvanel-test-images"));
    dir.mkpath(".");
    QString path = dir.filePath(name + ".png");
    image.save(path);
    return path;
}

}  // namespace plat::test
