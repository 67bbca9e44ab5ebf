#include "platform/automation/Variant.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// Refuses NaN and infinities, then rounds before the range check, so 2.5 gives 2, 3.5 gives 4,
// 2147483647.4 gives 2147483647, and 2147483647.5 rounds to 2147483648 and is refused.
std::optional<int32_t> RoundToInt32(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    double r = std::nearbyint(value);  // the default rounding mode rounds halves to even
    if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(r);
}

// %g drops trailing zeros, so 26.0f prints as 26. Nine significant digits are enough to round-trip
// any float, and 17 any double.
std::string ShortestFloat(double value, int precision) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    return buf;
}

}  // namespace

std::optional<int32_t> Variant::ToInt32() const {
    switch (Type()) {
        case VarType::Bool:
            // True becomes -1 and false 0, and ToBool turns both back into the same Boolean.
            return *Get<bool>() ? -1 : 0;
        case VarType::Int16:
            return *Get<int16_t>();
        case VarType::Int32:
            return *Get<int32_t>();
        case VarType::Single:
            return RoundToInt32(*Get<float>());
        case VarType::Double:
            return RoundToInt32(*Get<double>());
        default:
            return std::nullopt;
    }
}

std::optional<double> Variant::ToDouble() const {
    switch (Type()) {
        case VarType::Bool:
            return *Get<bool>() ? -1.0 : 0.0;
        case VarType::Int16:
            return *Get<int16_t>();
        case VarType::Int32:
            return *Get<int32_t>();
        case VarType::Single:
            return *Get<float>();
        case VarType::Double:
            return *Get<double>();
        default:
            return std::nullopt;
    }
}

std::optional<bool> Variant::ToBool() const {
    if (Type() == VarType::Bool) return *Get<bool>();
    // Any nonzero number gives true, NaN included, since NaN != 0.0 holds.
    if (auto d = ToDouble()) return *d != 0.0;
    return std::nullopt;
}

std::optional<std::string> Variant::ToBytes() const& {
    if (Type() == VarType::Bytes) return *Get<std::string>();
    if (Type() == VarType::Empty) return std::string();
    return std::nullopt;
}

// Moves the bytes out. The variant still holds a Bytes value, now a moved-from string.
std::optional<std::string> Variant::ToBytes() && {
    if (auto* bytes = std::get_if<std::string>(&value_)) return std::move(*bytes);
    if (Type() == VarType::Empty) return std::string();
    return std::nullopt;
}

std::string Variant::Describe() const {
    switch (Type()) {
        case VarType::Empty:
            return "empty";
        case VarType::Bool:
            return *Get<bool>() ? "bool:true" : "bool:false";
        case VarType::Int16:
            return "i16:" + std::to_string(*Get<int16_t>());
        case VarType::Int32:
            return "i32:" + std::to_string(*Get<int32_t>());
        case VarType::Single:
            return "f32:" + ShortestFloat(*Get<float>(), 9);
        case VarType::Double:
            return "f64:" + ShortestFloat(*Get<double>(), 17);
        case VarType::Bytes: {
            std::string out = "bytes:\"";
            // Reading each byte as unsigned char makes bytes 0x80 to 0xFF fall outside the
            // printable range and be escaped, e.g. 0xFF becomes \xFF.
            for (unsigned char c : *Get<std::string>()) {
                if (c == '"' || c == '\\') {
                    out += '\\';
                    out += static_cast<char>(c);
                } else if (c >= 0x20 && c < 0x7F) {
                    out += static_cast<char>(c);
                } else {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", c);
                    out += buf;
                }
            }
            return out + "\"";
        }
    }
    return "?";
}

bool operator==(const Variant& a, const Variant& b) {
    if (a.Type() != b.Type()) return false;
    switch (a.Type()) {
        case VarType::Single:
            // Compares bit patterns, so NaN equals itself while 0.0 and -0.0 differ.
            return std::memcmp(a.Get<float>(), b.Get<float>(), sizeof(float)) == 0;
        case VarType::Double:
            return std::memcmp(a.Get<double>(), b.Get<double>(), sizeof(double)) == 0;
        default:
            return a.value_ == b.value_;
    }
}

}  // namespace plat
