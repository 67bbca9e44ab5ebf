// A small recorded picture for clipboard tests: 192 x 96 pixels (a 2 x 1 inch frame), its
// left half filled red, its right half left empty.
#pragma once

#include "platform/EmfRecorder.h"
#include "platform/GdiObjects.h"

#include <string>

namespace plat::test {

constexpr int kSampleWidth = 192;
constexpr int kSampleHeight = 96;

inline std::string SamplePictureBytes() {
    EmfRecorder recorder(Rect{0, 0, 5080, 2540});
    const GdiHandle red = CreateSolidBrush(Rgb(255, 0, 0));
    recorder.FillRect(Rect{0, 0, kSampleWidth / 2, kSampleHeight}, red);
    DeleteObject(red);
    const EmfImage image = recorder.Finish();
    return std::string(image.bytes.begin(), image.bytes.end());
}

}  // namespace plat::test
