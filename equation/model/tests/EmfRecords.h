// Reads the records of a recorded picture back, for tests that check what was written.
#pragma once

#include "EmfRecorder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace equation::testing {

struct EmfRecord {
    uint32_t type = 0;
    std::vector<uint8_t> data;  // the whole record, header included

    int32_t Int32(size_t offset) const {
        int32_t v = 0;
        if (offset + 4 <= data.size()) std::memcpy(&v, data.data() + offset, 4);
        return v;
    }
    uint8_t Byte(size_t offset) const { return offset < data.size() ? data[offset] : 0; }
    // A UTF-16 string of at most `chars` units, ending at the first zero, as Latin-1 bytes.
    std::string Wide(size_t offset, size_t chars) const {
        std::string out;
        for (size_t i = 0; i < chars && offset + 2 * i + 1 < data.size(); ++i) {
            const uint16_t c = static_cast<uint16_t>(data[offset + 2 * i] |
                                                     (data[offset + 2 * i + 1] << 8));
            if (c == 0) break;
            out.push_back(static_cast<char>(c));
        }
        return out;
    }
};

inline std::vector<EmfRecord> Records(const plat::EmfImage& image) {
    std::vector<EmfRecord> out;
    size_t at = 0;
    while (at + 8 <= image.bytes.size()) {
        uint32_t type = 0, size = 0;
        std::memcpy(&type, image.bytes.data() + at, 4);
        std::memcpy(&size, image.bytes.data() + at + 4, 4);
        if (size < 8 || at + size > image.bytes.size()) break;
        out.push_back({type, {image.bytes.begin() + static_cast<long>(at),
                              image.bytes.begin() + static_cast<long>(at + size)}});
        at += size;
    }
    return out;
}

inline constexpr uint32_t kEmrSetTextColor = 24;
inline constexpr uint32_t kEmrExtCreateFontIndirectW = 82;

// The logical font of an EXTCREATEFONTINDIRECTW record (fields after the object index).
struct RecordedFont {
    int32_t height, width, weight;
    uint8_t italic, underline, strikeOut, charSet;
    std::string face;
};

inline RecordedFont FontOf(const EmfRecord& r) {
    return {r.Int32(12), r.Int32(16), r.Int32(28), r.Byte(32), r.Byte(33), r.Byte(34),
            r.Byte(35), r.Wide(40, 32)};
}

}  // namespace equation::testing
