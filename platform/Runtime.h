// Runtime services the programs lean on: where the program lives, its command line, the
// suite's version, letting pending events run, re-entry guards, the rounding rule of every
// stored value, and number text that reads and writes the same whatever the user's locale.
// Qt Core only: nothing here needs a window system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// ---- Program ----

// The folder of the running executable, without a trailing slash (native path bytes).
std::string ProgramFolder();

// The arguments after the program name joined by single spaces, as one string (native bytes):
// what a program started as `sumbrel /debug` sees as "/debug". Arguments that the toolkit
// consumed (such as -platform) are not part of it once the application object exists.
std::string CommandLine();
// The joining rule of CommandLine, for a given argument list (program name first).
std::string JoinCommandLine(const std::vector<std::string>& arguments);

struct Version {
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
    // The form stored at the head of documents: Major * 1000000 + Minor * 10000 + Revision.
    int32_t Packed() const { return Major * 1000000 + Minor * 10000 + Revision; }
    // "1.1.5"
    std::string Text() const;
};
// The suite's version, taken from the build's project version.
Version AppVersion();

// ---- Events ----

// Runs the events that are waiting (repaints, timers, incoming calls) and returns. Does
// nothing without an application object.
void DoEvents();

// Keeps a handler from being entered again while it is still running, for handlers that let
// pending events run:
//     static bool busy = false;
//     ReentryGuard guard(busy);
//     if (!guard) return;
class ReentryGuard {
public:
    explicit ReentryGuard(bool& busy) : busy_(busy), entered_(!busy) {
        if (entered_) busy_ = true;
    }
    ~ReentryGuard() {
        if (entered_) busy_ = false;
    }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;
    // True when this guard entered (nobody else was running).
    explicit operator bool() const { return entered_; }

private:
    bool& busy_;
    bool entered_;
};

// ---- Rounding ----

// To the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Empty when the value is not finite or the result does not fit the type.
std::optional<int32_t> RoundHalfEven(double value);
std::optional<int16_t> RoundHalfEven16(double value);

// The graph and figure editors' scale: the host's HIMETRIC per pixel rounded to whole units
// (halves to even); nothing for a value that would round below 1, lies above kMaxWholeScale (a
// record's lengths would outgrow their fields) or is not finite.
inline constexpr int32_t kMaxWholeScale = 1000;
std::optional<int32_t> WholeHostScale(double HiMPerPixel);

// ---- Number text (locale-independent, "." is the decimal point) ----

// True when the whole text, with blanks trimmed at both ends, is one decimal number: optional
// sign, digits with an optional "." and fraction (or "." and a fraction), optional exponent
// (e or E, optional sign, digits). The value must be finite ("1e999" is not a number).
bool IsNumeric(std::string_view text);

// The leading decimal number of the text: blanks at the start are skipped, anything after the
// number is ignored ("12abc" -> 12, "-1.5e2x" -> -150). No number (empty text, junk, ".") and
// values too large for a double give 0.
double Val(std::string_view text);

// The value with exactly `decimals` digits after the point and at least one before it, as the
// pattern "0.00" formats: halves round away from zero on the value's 15-significant-digit
// decimal form (2.675 -> "2.68", as the user reads it), and a result that rounds to zero is
// never signed ("-0.001" -> "0.00"). Not-finite values give "NaN", "Inf" or "-Inf".
std::string FormatFixed(double value, int decimals);

// A number as text: rounded to 15 significant digits, no trailing zeros or trailing point,
// "0.5" (a leading zero), "-2", no "-0". Plain notation for decimal exponents from -5 to 14,
// otherwise scientific with a signed exponent of at least two digits ("1E+20", "1.5E-07").
// Not-finite values give "NaN", "Inf" or "-Inf". `significant` asks for another number of
// digits, from 1 to 17 (enough for any double to read back), rounded to the nearest (halves of
// the exact binary value to even).
std::string NumberToText(double value, int significant = 15);
// Significant digits (no trailing zeros, at least one) and the exponent of the first, laid out as
// NumberToText lays out its own: plain from 1E-05 to below 1E+15, else in E notation.
std::string DecimalText(bool negative, const std::string& digits, int exponent);

}  // namespace plat
