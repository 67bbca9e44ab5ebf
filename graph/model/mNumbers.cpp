#include "graph/model/mNumbers.h"

#include "platform/Runtime.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace graph {

namespace {

// The decimal digits and exponent of a text in scientific form ("1.25e-03": "125", -3).
void SplitScientific(const std::string& text, std::string& digits, int& exponent) {
    const size_t e = text.find_first_of("eE");
    digits.clear();
    for (size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    exponent = std::atoi(text.c_str() + e + 1);
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.empty()) digits.push_back('0');
}

// Beyond the float range a conversion to float has no defined result.
bool FitsFloat(double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); }

bool ReadsBackAs(const std::string& text, float value) {
    const double read = plat::Val(text);
    return FitsFloat(read) && static_cast<float>(read) == value;
}

}  // namespace

std::string CheckFloatField(double value) {
    if (!std::isfinite(value)) return "The number is not finite.";
    if (std::fabs(value) > kFloatFieldLimit) return "Numbers must lie between -214748 and 214748.";
    return "";
}

void PutUserFloat(storage::cBinaryFile& BinFile, double value, const std::string& what) {
    if (!CheckFloatField(value).empty())
        throw storage::BinaryFileError(what + " is " + plat::NumberToText(value) +
                                       ", and a graph keeps only numbers from -214748 to 214748");
    BinFile.PutFloat(static_cast<float>(value));
}

void PutWorkingFloat(storage::cBinaryFile& BinFile, double value) {
    if (!std::isfinite(value)) value = 0;
    BinFile.PutFloat(static_cast<float>(std::clamp(value, -kFloatFieldLimit, kFloatFieldLimit)));
}

void PutItemCount(storage::cBinaryFile& BinFile, size_t count, const std::string& what) {
    if (count > kMaxRecordItems)
        throw storage::BinaryFileError(what + " holds " + std::to_string(count) + ", and at most " +
                                       std::to_string(kMaxRecordItems) + " can be kept");
    BinFile.PutInt(static_cast<int32_t>(count), 2);
}

std::string ShortestFloatText(float value) {
    // Not finite, or zero of either sign: the platform's text ("NaN", "Inf", "-Inf", "0").
    if (!std::isfinite(value) || value == 0) return plat::NumberToText(value);
    // The shortest digits that read back as this float, which the platform does not give: its
    // 15 digits show 0.1f as "0.100000001490116", not as it was typed. Only their layout is the
    // platform's.
    const bool negative = value < 0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    std::string digits;
    int exponent = 0;
    SplitScientific(std::string(buffer, result.ptr), digits, exponent);
    std::string text = plat::DecimalText(negative, digits, exponent);
    // Read back through a double instead (as the dialogs read), those digits could in principle
    // fall on the other side of a halfway point, so more digits are taken until the text holds.
    for (int significant = static_cast<int>(digits.size()) + 1; !ReadsBackAs(text, value) && significant <= 17;
         ++significant)
        text = plat::NumberToText(value, significant);
    return text;
}

std::string FieldNumberText(double value) {
    if (std::isfinite(value) && FitsFloat(value)) {
        const float single = static_cast<float>(value);
        if (static_cast<double>(single) == value) return ShortestFloatText(single);
    }
    return plat::NumberToText(value);
}

}  // namespace graph
