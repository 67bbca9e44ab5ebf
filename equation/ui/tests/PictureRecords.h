// Reads a recorded picture's records back, for tests that check that a picture of the equation
// holds none of the editor's decorations: no caret (drawn by inverting), no selection (an
// inverting block transfer), no line boxes (rectangles, with the red and blue pens of the
// active and the empty lines).
#pragma once

#include "EmfFormat.h"
#include "GdiTypes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace equation::test {

struct PictureRecord {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;  // the whole record

    uint32_t U32(size_t offset) const {
        uint32_t v = 0;
        if (offset + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    }
};

inline std::vector<PictureRecord> RecordsOf(const std::vector<uint8_t>& image) {
    std::vector<PictureRecord> out;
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

// What of the editor's decorations the picture holds, one line each; empty when none.
inline std::vector<std::string> DecorationsIn(const std::vector<uint8_t>& image) {
    std::vector<std::string> found;
    for (const PictureRecord& r : RecordsOf(image)) {
        if (r.type == plat::emf::kSetRop2 && r.U32(8) != static_cast<uint32_t>(plat::kR2CopyPen))
            found.push_back("raster operation " + std::to_string(r.U32(8)) + " (the caret)");
        if (r.type == plat::emf::kBitBlt) found.push_back("block transfer (a selection)");
        if (r.type == plat::emf::kRectangle) found.push_back("rectangle (a line's box)");
        if (r.type == plat::emf::kCreatePen || r.type == plat::emf::kExtCreatePen) {
            // The colour of a pen: in LOGPEN after style and width; in EXTLOGPEN after the brush
            // bitmap fields, style, width and brush style.
            const uint32_t colour = r.type == plat::emf::kCreatePen ? r.U32(24) : r.U32(40);
            if (colour == plat::Rgb(255, 0, 0)) found.push_back("red pen (the active line's box)");
            if (colour == plat::Rgb(0, 0, 255)) found.push_back("blue pen (an empty line's box)");
        }
    }
    return found;
}

inline int TextRecordsIn(const std::vector<uint8_t>& image) {
    int texts = 0;
    for (const PictureRecord& r : RecordsOf(image))
        if (r.type == plat::emf::kExtTextOutW) ++texts;
    return texts;
}

}  // namespace equation::test
