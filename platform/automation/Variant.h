// The values that travel between programs: empty, Boolean, 16- and 32-bit integers, single and
// double floats, and strings as raw bytes (any length, NUL bytes included).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace plat {

// The tag values are part of the wire format.
enum class VarType : uint8_t {
    Empty = 0,
    Bool = 1,
    Int16 = 2,
    Int32 = 3,
    Single = 4,
    Double = 5,
    Bytes = 6
};

class Variant {
public:
    Variant() = default;
    Variant(bool value) : value_(value) {}
    Variant(int16_t value) : value_(value) {}
    Variant(int32_t value) : value_(value) {}
    Variant(float value) : value_(value) {}
    Variant(double value) : value_(value) {}
    Variant(std::string value) : value_(std::move(value)) {}
    Variant(std::string_view value) : value_(std::string(value)) {}
    Variant(const char* value) : value_(std::string(value)) {}

    VarType Type() const { return static_cast<VarType>(value_.index()); }
    bool IsEmpty() const { return Type() == VarType::Empty; }

    // Exact access: the value when the variant holds that type.
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&value_);
    }

    // Coercions used by handlers that take an argument "as a number" or "as a string", the way
    // a late-bound caller may pass 1097 as a 16- or a 32-bit integer. Integers convert from any
    // numeric type (floats rounded half to even, empty when out of range or not finite);
    // strings convert from bytes and from empty (the empty string).
    std::optional<int32_t> ToInt32() const;
    std::optional<double> ToDouble() const;
    std::optional<bool> ToBool() const;
    std::optional<std::string> ToBytes() const&;
    // The same, taking the bytes out of a variant that is given up.
    std::optional<std::string> ToBytes() &&;

    // A one-line text for logs and test messages: `empty`, `bool:true`, `i16:1097`, `i32:-3`,
    // `f32:26`, `f64:0.5`, `bytes:"ab\x00"` (bytes other than printable ASCII escaped as \xHH,
    // and `"` and `\` escaped with a backslash).
    std::string Describe() const;

    // Same type and same value (floats compared by bit pattern, so NaN equals itself).
    friend bool operator==(const Variant& a, const Variant& b);

private:
    std::variant<std::monostate, bool, int16_t, int32_t, float, double, std::string> value_;
};

}  // namespace plat
