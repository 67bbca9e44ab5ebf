// The host's button pictures drawn at build time, in the source file the build writes
// (tools/HostPictures.cpp): each picture's key, side and the offset of its pixels
// (premultiplied ARGB32, as they are drawn, row after row) in one array.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

struct StoredHostPicture {
    const char* key;
    int side;
    size_t offset;
};

extern const StoredHostPicture kStoredHostPictures[];
extern const size_t kStoredHostPictureCount;
extern const uint32_t kStoredHostPixels[];

}  // namespace host
