/*
 * Keeps the page's object counter, passes status text to the main window, and turns dialog text
 * into a number clamped to a range and formatted for display.
 */
#include "figure/editor/document/mMain.h"

#include "figure/shapes/FigureWindow.h"
#include "platform/Runtime.h"

#include <cmath>

namespace figure {

int32_t ObjectCounter = 0;

void SetStatusText(std::string_view Text, int32_t Panel) { Window().SetStatusText(Text, Panel); }

namespace {

// "0" for whole numbers, ".####" otherwise. A value that four decimals show as whole loses its
// point as well ("2", not "2.").
std::string FormatDialogNumber(double value) {
    // Whole values take no decimals: 3.0 gives "3".
    if (value == std::floor(value)) return plat::FormatFixed(value, 0);
    std::string text = plat::FormatFixed(value, 4);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // Trace: 0.25 gives "0.2500", then "0.25", then ".25"; 1.99999 rounds to "2.0000" and ends as
    // "2".
    if (text.starts_with("0.")) text.erase(0, 1);
    else if (text.starts_with("-0.")) text.erase(1, 1);
    if (text.empty() || text == "-") return "0";
    return text;
}

}  // namespace

std::string FormatBoundedNumber(std::string_view Text, float MinValue, float MaxValue) {
    if (!plat::IsNumeric(Text)) return FormatDialogNumber(MinValue);
    const double value = plat::Val(Text);
    // Out-of-range text snaps to the nearer bound: "7" with bounds 1 and 5 gives "5".
    if (value < MinValue) return FormatDialogNumber(MinValue);
    if (value > MaxValue) return FormatDialogNumber(MaxValue);
    return FormatDialogNumber(value);
}

}  // namespace figure
