// The exact bytes of equation records, for tests that compare a saved equation with what it
// must hold: item and line records built field by field at a scale of 26, and the root line's
// item records read back out of a whole data string.
#pragma once

#include "storage/cBinaryFile.h"

#include <cstdint>
#include <string>

namespace equation::test {

inline std::string LE(int64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

inline std::string Zeros(int n) { return std::string(static_cast<size_t>(n), '\0'); }

// An item record (at the test's scale of 26 unless told): type, character, face, size in pixels, flags
// (colour index x 16 + strike-out 8 + underline 4 + italic 2 + bold 1).
inline std::string Item(int type, int ch, int face, int sizePx, int flags, int scale = 26) {
    return LE(type, 2) + LE(ch, 1) + LE(face, 1) + LE(sizePx * scale, 2) + LE(flags, 1);
}

// A line record holding `count` items whose records are `items`.
inline std::string Line(const std::string& items, int count, int fontScale10000 = 10000,
                        int align = 0) {
    return LE(fontScale10000, 4) + LE(align, 1) + LE(255, 1) + Zeros(20) + LE(count, 4) + items;
}

// Plain text in the default face (3), 16 pixels, colour 1, one item per character.
inline std::string Text(const std::string& text, int flags = 0x10) {
    std::string out;
    for (char c : text) out += Item(1, static_cast<unsigned char>(c), 3, 16, flags);
    return out;
}

// The item records of the root line of a saved equation, and their count.
struct RootItems {
    int32_t count = -1;
    std::string bytes;
};

inline RootItems ReadRootItems(const std::string& data) {
    storage::cBinaryFile file;
    file.LoadFromString(data);
    RootItems out;
    try {
        file.GetInt(2);
        file.GetInt(2);
        file.GetInt(4);
        file.GetString(1);
        file.GetFloat();
        file.GetFloat();
        file.GetInt(4);
        file.GetInt(4);
        file.SkipBytes(40);
        for (int n = file.GetInt(1); n > 0; --n) file.GetString(1);
        for (int n = file.GetInt(1); n > 0; --n) file.GetInt(4);
        file.SkipBytes(9);
        file.GetFloat();
        file.SkipBytes(22);
        out.count = file.GetInt(4);
        out.bytes = data.substr(static_cast<size_t>(file.Position()),
                                static_cast<size_t>(file.BufferSize() - file.Position()));
    } catch (const storage::BinaryFileError&) {
        out.count = -1;
    }
    return out;
}

inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

}  // namespace equation::test
