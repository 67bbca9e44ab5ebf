// Helpers for comparing drawn images in tests.
#pragma once

#include "platform/GdiObjects.h"

#include <QImage>
#include <QString>

#include <vector>

namespace plat::test {

// Owns the drawing objects a test creates and deletes them at its end, as model code does.
struct Objects {
    std::vector<GdiHandle> handles;
    GdiHandle operator()(GdiHandle h) {
        handles.push_back(h);
        return h;
    }
    ~Objects() {
        for (GdiHandle h : handles) DeleteObject(h);
    }
};

struct ImageDiff {
    int differing = 0;   // pixels whose channels differ by more than the tolerance
    int maxChannel = 0;  // largest channel difference seen
};

// Compares two images of the same size; pixels whose colour channels all lie within
// `tolerance` count as equal. Images of different sizes differ everywhere.
ImageDiff CompareImages(const QImage& a, const QImage& b, int tolerance);

// Like CompareImages, but a pixel of `a` also matches when some pixel of `b` within `radius`
// pixels matches it (and the other way round): forgives antialiasing and half-pixel shifts at
// edges while still catching missing or extra shapes.
int CountUnmatched(const QImage& a, const QImage& b, int tolerance, int radius);

// Number of pixels of that colour (RGB, within tolerance).
int CountColor(const QImage& image, unsigned rgb, int tolerance = 0);

// Saves an image under the build's test-output folder for inspection after a failure.
QString SaveForInspection(const QImage& image, const QString& name);

}  // namespace plat::test
