// Enhanced-metafile pictures: byte images held in a process-wide table behind handles, as the
// drawing model uses them (record, copy, get and set the bytes, read the header, delete).
#pragma once

#include "platform/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// The fields of the 108-byte header that callers use.
struct EmfHeader {
    Rect bounds;        // device units, inclusive (as stored)
    Rect frame;         // HIMETRIC, as stored
    uint32_t version = 0;
    uint32_t bytes = 0;
    uint32_t records = 0;
    uint16_t handles = 0;
    uint32_t descriptionChars = 0;
    uint32_t descriptionOffset = 0;
    uint32_t paletteEntries = 0;
    Size device;        // reference device in pixels
    Size millimetres;   // reference device in millimetres
    Size micrometres;   // extension 2 (0 when absent)
};

// A validated picture: the header parsed and every record's size checked against the image.
struct EmfImage {
    std::vector<uint8_t> bytes;
    EmfHeader header;
};
using EmfImageRef = std::shared_ptr<const EmfImage>;

// Parses and checks a byte image; nullopt (with a reason) for anything that is not a sound
// enhanced metafile: short image, wrong signature or type, sizes or offsets beyond the data,
// record sizes of 0 or not a multiple of 4, no EOF record.
std::optional<EmfImage> ParseEmf(std::vector<uint8_t> bytes, std::string* why = nullptr);

// Handle table. Every function accepts 0 or an unknown handle and then does nothing.
MetaHandle SetEnhMetaFileBits(const uint8_t* data, size_t size);  // 0 when invalid
MetaHandle AddEnhMetaFile(EmfImage image);
MetaHandle CopyEnhMetaFile(MetaHandle handle);  // a private copy; 0 for an unknown handle
bool DeleteEnhMetaFile(MetaHandle handle);
EmfImageRef LookupEnhMetaFile(MetaHandle handle);
// The size of the image in bytes (0 for an unknown handle) and the bytes themselves.
size_t GetEnhMetaFileSize(MetaHandle handle);
std::vector<uint8_t> GetEnhMetaFileBits(MetaHandle handle);
std::optional<EmfHeader> GetEnhMetaFileHeader(MetaHandle handle);
size_t LiveMetaFileCount();

}  // namespace plat
