// Equation data strings built byte by byte from the format's field table, without the model's
// writer, so that tests can hand the loader exactly the bytes they mean (sound or damaged).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace equation::testing {

class Bytes {
public:
    Bytes& U8(uint32_t v) { return Raw(v, 1); }
    Bytes& U16(uint32_t v) { return Raw(v, 2); }
    Bytes& U32(uint32_t v) { return Raw(v, 4); }
    // A float as the format stores it: the value times 10000, rounded, in four bytes.
    Bytes& Fixed(double v) {
        const double scaled = v * 10000.0;
        return U32(static_cast<uint32_t>(static_cast<int32_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5)));
    }
    Bytes& Str1(const std::string& s) {
        U8(static_cast<uint32_t>(s.size()));
        data_ += s;
        return *this;
    }
    Bytes& Zeros(size_t n) {
        data_.append(n, '\0');
        return *this;
    }
    Bytes& Append(const Bytes& other) {
        data_ += other.data_;
        return *this;
    }
    const std::string& Data() const { return data_; }
    // The string form the host keeps: the bytes and one zero.
    std::string StringForm() const { return data_ + std::string(1, '\0'); }

private:
    Bytes& Raw(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) data_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string data_;
};

struct Format {
    uint32_t font = 3, size = 16, weight = 400, italic = 0, underline = 0, strikeout = 0,
             color = 1;
};

// Fields 1 to 18: magic, versions, name, scales, area, reserved, tables, current format.
inline Bytes EquationHead(const std::vector<std::string>& fonts = {"Times New Roman", "Symbol",
                                                                   "Times New Roman"},
                          const std::vector<uint32_t>& colors = {0}, Format f = {},
                          double scale = 26.0) {
    Bytes b;
    b.U16(1200).U16(101).U32(1010005).Str1("").Fixed(scale).Fixed(scale);
    b.U32(static_cast<uint32_t>(400 * scale)).U32(static_cast<uint32_t>(300 * scale)).Zeros(40);
    b.U8(static_cast<uint32_t>(fonts.size()));
    for (const auto& face : fonts) b.Str1(face);
    b.U8(static_cast<uint32_t>(colors.size()));
    for (uint32_t c : colors) b.U32(c);
    b.U8(f.font).U16(f.size).U16(f.weight).U8(f.italic).U8(f.underline).U8(f.strikeout).U8(f.color);
    return b;
}

// A line record's head: factor, alignment, flag (written 255), 20 reserved, item count.
inline Bytes LineHead(double fontScale, uint32_t itemCount, uint32_t align = 0) {
    return Bytes().Fixed(fontScale).U8(align).U8(255).Zeros(20).U32(itemCount);
}

// An item record: type, character, face, size in HIMETRIC, flags (colour x 16 + styles).
inline Bytes Item(uint32_t type, uint32_t ch, uint32_t font, uint32_t sizeHiMetric,
                  uint32_t flags = 0x10) {
    return Bytes().U16(type).U8(ch).U8(font).U16(sizeHiMetric).U8(flags);
}

// A text character of 16 pixels at scale 26 (416 HIMETRIC), face 3, colour 1.
inline Bytes Char(char c) { return Item(1, static_cast<unsigned char>(c), 3, 416); }

// A line of plain text.
inline Bytes TextLine(const std::string& text, double fontScale = 1.0) {
    Bytes b = LineHead(fontScale, static_cast<uint32_t>(text.size()));
    for (char c : text) b.Append(Char(c));
    return b;
}

// A structure item (no face) and the head of its record with the colour (or side) byte.
inline Bytes StructureItem(uint32_t code, uint32_t headByte = 1) {
    return Item(code, 0, 0, 416).U16(code).U8(headByte).Zeros(19);
}

}  // namespace equation::testing
