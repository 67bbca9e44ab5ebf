// Reads a recorded picture's records back, for tests that check that a picture of the equation
// holds none of the editor's decorations: no caret (drawn by inverting), no selection (an
// inverting block transfer), no line boxes (rectangles, with the red and blue pens of the
// active and the empty lines).
#pragma once

#include "platform/EmfFormat.h"
#include "platform/tests/EmfRecordReader.h"
#include "platform/GdiTypes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace equation::test {

// What of the editor's decorations the picture holds, one line each; empty when none.
inline std::vector<std::string> DecorationsIn(const std::vector<uint8_t>& image) {
    std::vector<std::string> found;
    for (const plat::test::EmfRecord& r : plat::test::Records(image)) {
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
    for (const plat::test::EmfRecord& r : plat::test::Records(image))
        if (r.type == plat::emf::kExtTextOutW) ++texts;
    return texts;
}

}  // namespace equation::test
