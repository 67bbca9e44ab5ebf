// The fonts of a recorded picture, for tests that check which font an item was drawn in.
#pragma once

#include "platform/tests/EmfRecordReader.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace equation::testing {

using plat::test::EmfRecord;
using plat::test::Records;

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
