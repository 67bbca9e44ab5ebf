// Builds Windows metafile byte images record by record, for the converter's tests and the
// fuzz corpus seeds; parameters are 16-bit words as stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace plat::test {

class WmfBuilder {
public:
    WmfBuilder& Rec(uint16_t function, std::initializer_list<uint16_t> words) {
        Put32(records_, static_cast<uint32_t>(3 + words.size()));
        Put16(records_, function);
        for (uint16_t w : words) Put16(records_, w);
        return *this;
    }
    // Raw record bytes (for records whose size field lies).
    WmfBuilder& Raw(std::initializer_list<uint8_t> bytes) {
        records_.insert(records_.end(), bytes);
        return *this;
    }
    // The placeable header carries its checksum, as other programs write it.
    std::vector<uint8_t> Build(bool placeable, int16_t right = 1000, int16_t bottom = 500,
                               uint16_t inch = 1000, uint16_t objects = 4) const {
        std::vector<uint8_t> out;
        if (placeable) {
            Put32(out, 0x9AC6CDD7);
            Put16(out, 0);
            for (int16_t v : {int16_t(0), int16_t(0), right, bottom}) Put16(out, static_cast<uint16_t>(v));
            Put16(out, inch);
            Put32(out, 0);
            uint16_t check = 0;
            for (size_t i = 0; i < out.size(); i += 2)
                check ^= static_cast<uint16_t>(out[i] | out[i + 1] << 8);
            Put16(out, check);
        }
        std::vector<uint8_t> body = records_;
        Put32(body, 3);  // the end record
        Put16(body, 0);
        Put16(out, 1);
        Put16(out, 9);
        Put16(out, 0x0300);
        Put32(out, static_cast<uint32_t>((18 + body.size()) / 2));
        Put16(out, objects);
        Put32(out, 16);
        Put16(out, 0);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    static void Put16(std::vector<uint8_t>& v, uint16_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    }
    static void Put32(std::vector<uint8_t>& v, uint32_t x) {
        Put16(v, static_cast<uint16_t>(x));
        Put16(v, static_cast<uint16_t>(x >> 16));
    }
    std::vector<uint8_t> records_;
};

}  // namespace plat::test
