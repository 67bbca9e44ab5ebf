/*
 * Finds where the program lives and the command line it was started with, reports the build's
 * version, pumps pending events, and rounds and converts numbers to and from text. Functions that
 * ask Qt first check for an application object and fall back to the kernel's /proc files or the
 * current directory without one. ScanNumber reads a decimal number for IsNumeric and Val.
 * DecimalDigits renders a magnitude as significant digits plus an exponent, which FormatFixed
 * rounds to fixed decimals and NumberToText lays out through DecimalText. NaN and the infinities
 * are turned into words before any digits are made.
 */
#include "platform/Runtime.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#if !defined(ORV_VERSION_MAJOR) || !defined(ORV_VERSION_MINOR) || !defined(ORV_VERSION_PATCH)
#error "the build passes the project version to Runtime.cpp"
#endif

namespace plat {

// ---- Program ----

std::string ProgramFolder() {
    std::error_code error;
    // The error_code overloads do not throw: a failed lookup falls through to Qt's view, then to
    // the working directory.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && exe.has_parent_path()) return exe.parent_path().string();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
    return std::filesystem::current_path(error).string();
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    // Starts at 1 to drop the program name; arguments are joined with single spaces and no
    // quoting, so {"prog", "a b", "c"} gives "a b c".
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (i > 1) line += ' ';
        line += arguments[i];
    }
    return line;
}

std::string CommandLine() {
    std::vector<std::string> arguments;
    if (QCoreApplication::instance()) {
        for (const QString& argument : QCoreApplication::arguments())
            arguments.push_back(argument.toLocal8Bit().toStdString());
    } else {
        // Before the application object exists: the kernel's copy, NUL-separated.
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = 0;
        // A trailing NUL ends the loop with start equal to the size, so "prog\0-x\0" yields
        // {"prog", "-x"} with no empty last argument.
        while (start < raw.size()) {
            size_t end = raw.find('\0', start);
            if (end == std::string::npos) end = raw.size();
            arguments.push_back(raw.substr(start, end - start));
            start = end + 1;
        }
    }
    return JoinCommandLine(arguments);
}

std::string Version::Text() const {
    // Three numbers joined by dots, for example "1.2.3".
    return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Revision);
}

Version AppVersion() {
    return Version{ORV_VERSION_MAJOR, ORV_VERSION_MINOR, ORV_VERSION_PATCH};
}

// ---- Events ----

void DoEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// ---- Rounding ----

namespace {

// Ties to even whatever the processor's rounding mode, and without a detour through an optional
// double: large point sets round every stored length with it.
template <typename Int>
std::optional<Int> RoundTo(double value) {
    // Works on floor and fraction: 2.5 has floor 2 (even) and stays 2, 3.5 has floor 3 (odd) and
    // goes to 4, and -2.5 has floor -3 (odd) and goes to -2.
    const double below = std::floor(value);
    // Exact: the fraction of a double is representable. NaN for NaN and the infinities, which
    // then fail the range test below.
    const double fraction = value - below;
    const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0);
    const double rounded = up ? below + 1 : below;
    // Written as a negated range test so a NaN result fails too; for int16, 32767.5 rounds to
    // 32768 and is refused.
    if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Int>::max())))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

}  // namespace

std::optional<int32_t> RoundHalfEven(double value) { return RoundTo<int32_t>(value); }
std::optional<int16_t> RoundHalfEven16(double value) { return RoundTo<int16_t>(value); }

std::optional<int32_t> WholeHostScale(double HiMPerPixel) {
    const std::optional<int32_t> rounded = RoundHalfEven(HiMPerPixel);
    // Values under 0.5 round to 0 and are refused like anything above kMaxWholeScale.
    if (!rounded || *rounded < 1 || *rounded > kMaxWholeScale) return std::nullopt;
    return rounded;
}

// ---- Number text ----

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class Parsed { None, Value, Overflow };

// Result of ScanNumber: with result None, end stays 0.
struct Scan {
    size_t end = 0;   // one past the last character of the number
    Parsed result = Parsed::None;
    double value = 0;
};

// Reads the longest decimal number that starts at `pos`. An exponent marker that is not
// followed by digits is not part of the number.
Scan ScanNumber(std::string_view text, size_t pos) {
    Scan scan;
    size_t i = pos;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t mantissaStart = i;
    // Decimal magnitude of the mantissa, to tell overflow from underflow.
    long magnitude = 0;
    bool seenNonZero = false;
    int digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        if (text[i] != '0') seenNonZero = true;
        if (seenNonZero) ++magnitude;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
            if (!seenNonZero) {
                --magnitude;
                if (text[i] != '0') seenNonZero = true;
            }
        }
    }
    // A lone sign or point is no number.
    if (digits == 0) return scan;
    size_t end = i;
    long exponent = 0;
    // "1e" or "1e+" leaves the end after the mantissa, so the marker is not consumed.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        if (j < text.size() && IsDigit(text[j])) {
            for (; j < text.size() && IsDigit(text[j]); ++j)
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
            if (negativeExponent) exponent = -exponent;
            end = j;
        }
    }
    scan.end = end;
    // from_chars takes no '+' and ignores the locale.
    std::string number(negative ? "-" : "");
    // The sign was consumed above and is added back only as '-', so "+5" reaches from_chars as
    // "5".
    number.append(text.substr(mantissaStart, end - mantissaStart));
    double value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Out of range is split by the decimal order of magnitude: "1e400" (1 + 400 > 0)
        // overflows, while "1e-400" becomes a zero carrying the number's sign.
        if (seenNonZero && magnitude + exponent > 0) {
            scan.result = Parsed::Overflow;
            return scan;
        }
        value = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || ptr != number.data() + number.size()) {
        // A partial parse or another error counts as no number at all.
        return Scan{};
    }
    scan.result = Parsed::Value;
    scan.value = value;
    return scan;
}

// The value to `significant` significant digits (1 to 17): the digits and the decimal exponent
// of the first one.
void DecimalDigits(double magnitude, int significant, std::string& digits, int& exponent) {
    char buffer[40];
    // Scientific notation with significant - 1 decimals: 123.456 with 4 digits gives "1.235e+02",
    // so digits becomes "1235" and exponent 2.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                      significant - 1);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    digits.assign(1, text[0]);
    // One digit is written without a point ("1e+02").
    if (e > 1) digits.append(text.substr(2, e - 2));
    exponent = 0;
    // from_chars does not accept '+', so it is skipped; a '-' is kept.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
}

std::optional<std::string> NotFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    return std::nullopt;
}

}  // namespace

bool IsNumeric(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    const std::string_view trimmed = text.substr(begin, end - begin);
    const Scan scan = ScanNumber(trimmed, 0);
    // Blanks are trimmed from both ends and the rest must be one whole number: " 12 " passes,
    // "12a" and "" do not.
    return scan.result == Parsed::Value && scan.end == trimmed.size();
}

double Val(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    // Only leading blanks are skipped and the longest number prefix is read, so "12abc" gives 12;
    // no number or overflow gives 0.
    const Scan scan = ScanNumber(text, begin);
    return scan.result == Parsed::Value ? scan.value : 0.0;
}

std::string FormatFixed(double value, int decimals) {
    if (auto special = NotFiniteText(value)) return *special;
    decimals = std::clamp(decimals, 0, 30);
    // `units`: the digits of |value| * 10^decimals, rounded half away from zero.
    std::string units = "0";
    if (value != 0) {
        std::string digits;
        int exponent = 0;
        // Fifteen significant digits are rounded again below, half away from zero, on their
        // decimal text rather than on the binary value.
        DecimalDigits(std::fabs(value), 15, digits, exponent);
        // 123.456 with 2 decimals: digits "123456000000000", exponent 2, keep 5, units "12345",
        // and the next digit 6 rounds it to "12346", which prints as "123.46".
        const int keep = exponent + decimals + 1;  // digits at or above the last decimal place
        const int count = static_cast<int>(digits.size());
        if (keep <= 0) {
            // Everything lies below the last place: 0.005 with 2 decimals has keep 0 and first
            // digit 5, giving units "1" (0.01), while 0.004 gives "0".
            units = (keep == 0 && digits[0] >= '5') ? "1" : "0";
        } else if (keep >= count) {
            units = digits + std::string(static_cast<size_t>(keep - count), '0');
        } else {
            units = digits.substr(0, static_cast<size_t>(keep));
            if (digits[static_cast<size_t>(keep)] >= '5') {
                int i = keep - 1;
                // Carries through nines: units "999" followed by 5 become "000", then a leading 1
                // is added, giving "1000", which prints as "10.00".
                for (; i >= 0 && units[static_cast<size_t>(i)] == '9'; --i) units[static_cast<size_t>(i)] = '0';
                if (i < 0)
                    units.insert(units.begin(), '1');
                else
                    ++units[static_cast<size_t>(i)];
            }
        }
    }
    // Pads so one digit stands before the point: units "5" with 2 decimals becomes "005", which
    // prints as "0.05".
    if (units.size() < static_cast<size_t>(decimals) + 1)
        units.insert(0, static_cast<size_t>(decimals) + 1 - units.size(), '0');
    // A negative value that rounds to zero is printed without a minus sign.
    const bool zero = units.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !zero) ? "-" : "";
    text.append(units, 0, units.size() - static_cast<size_t>(decimals));
    if (decimals > 0) {
        text += '.';
        text.append(units, units.size() - static_cast<size_t>(decimals), std::string::npos);
    }
    return text;
}

std::string DecimalText(bool negative, const std::string& digits, int exponent) {
    std::string text = negative ? "-" : "";
    // Plain notation for decimal exponents -5 to 14: digits "15" with exponent -3 give "0.0015",
    // and with exponent 20 they give "1.5E+20".
    if (exponent >= -5 && exponent <= 14) {
        if (exponent < 0) {
            text += "0.";
            text.append(static_cast<size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const size_t whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                text += digits;
                text.append(whole - digits.size(), '0');
            } else {
                text.append(digits, 0, whole);
                text += '.';
                text.append(digits, whole, std::string::npos);
            }
        }
        return text;
    }
    text += digits[0];
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1, std::string::npos);
    }
    text += exponent < 0 ? "E-" : "E+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent always has at least two digits, as in "E+05".
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
}

std::string NumberToText(double value, int significant) {
    if (auto special = NotFiniteText(value)) return *special;
    if (value == 0) return "0";
    std::string digits;
    int exponent = 0;
    DecimalDigits(std::fabs(value), std::clamp(significant, 1, 17), digits, exponent);
    // Trailing zeros are dropped; digits keep a nonzero lead because zero returned earlier, so 100
    // gives "1" with exponent 2 and is padded back to "100".
    digits.erase(digits.find_last_not_of('0') + 1);
    return DecimalText(value < 0, digits, exponent);
}

}  // namespace plat
