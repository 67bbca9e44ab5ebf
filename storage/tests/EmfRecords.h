// Reads the records of a metafile image, for tests that check what was recorded.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace storage::test {

struct EmfRecord {
    uint32_t type;
    std::vector<uint8_t> data;  // the whole record, type and size included
    uint32_t U32(size_t offset) const {
        uint32_t v = 0;
        if (offset + 4 <= data.size()) std::memcpy(&v, data.data() + offset, 4);
        return v;
    }
};

inline std::vector<EmfRecord> Records(const std::vector<uint8_t>& image) {
    std::vector<EmfRecord> out;
    size_t at = 0;
    while (at + 8 <= image.size()) {
        uint32_t type, size;
        std::memcpy(&type, image.data() + at, 4);
        std::memcpy(&size, image.data() + at + 4, 4);
        if (size < 8 || at + size > image.size()) break;
        out.push_back({type, std::vector<uint8_t>(image.begin() + at, image.begin() + at + size)});
        at += size;
    }
    return out;
}

}  // namespace storage::test
