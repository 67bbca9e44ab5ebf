// The toolbar pictures drawn at build time, in the source file the build writes
// (tools/ToolbarPictures.cpp): each picture's key, side and the offset of its pixels (ARGB32,
// row after row) in one array.
#pragma once

#include <cstddef>
#include <cstdint>

namespace equation {

struct StoredToolbarPicture {
    const char* key;
    int side;
    size_t offset;
};

extern const StoredToolbarPicture kStoredPictures[];
extern const size_t kStoredPictureCount;
extern const uint32_t kStoredPixels[];

}  // namespace equation
