// Reads the records of a metafile image back, for tests that check what was recorded.
#pragma once

#include "platform/EnhMetaFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace plat::test {

struct EmfRecord {
    uint32_t type = 0;
    std::vector<uint8_t> data;  // the whole record, type and size included

    uint32_t U32(size_t offset) const {
        uint32_t v = 0;
        if (offset + 4 <= data.size()) std::memcpy(&v, data.data() + offset, 4);
        return v;
    }
    int32_t Int32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    uint8_t Byte(size_t offset) const { return offset < data.size() ? data[offset] : 0; }
    // A UTF-16 string of at most `chars` units, ending at the first zero, as Latin-1 bytes.
    std::string Wide(size_t offset, size_t chars) const {
        std::string out;
        for (size_t i = 0; i < chars && offset + 2 * i + 1 < data.size(); ++i) {
            const uint16_t c = static_cast<uint16_t>(data[offset + 2 * i] | (data[offset + 2 * i + 1] << 8));
            if (c == 0) break;
            out.push_back(static_cast<char>(c));
        }
        return out;
    }
};

// The records in order; reading stops at the first whose size does not fit the image.
inline std::vector<EmfRecord> Records(const std::vector<uint8_t>& image) {
    std::vector<EmfRecord> out;
    size_t at = 0;
    while (at + 8 <= image.size()) {
        uint32_t type = 0, size = 0;
        std::memcpy(&type, image.data() + at, 4);
        std::memcpy(&size, image.data() + at + 4, 4);
        if (size < 8 || at + size > image.size()) break;
        out.push_back({type, std::vector<uint8_t>(image.begin() + static_cast<long>(at),
                                                  image.begin() + static_cast<long>(at + size))});
        at += size;
    }
    return out;
}

inline std::vector<EmfRecord> Records(const EmfImage& image) { return Records(image.bytes); }

inline std::vector<EmfRecord> OfType(const std::vector<EmfRecord>& all, uint32_t type) {
    std::vector<EmfRecord> out;
    for (const EmfRecord& r : all)
        if (r.type == type) out.push_back(r);
    return out;
}

}  // namespace plat::test
