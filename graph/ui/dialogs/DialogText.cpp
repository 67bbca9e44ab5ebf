/*
 * Converts between model bytes and control text, and formats numbers for the dialogs. QuotientText
 * searches for the shortest text for a bound divided by its axis constant such that multiplying
 * back lands on the same single-precision bound. ReadBound treats anything that is not a number as
 * an open end.
 */
#include "graph/ui/dialogs/DialogText.h"

#include "platform/FontEngine.h"
#include "platform/Runtime.h"
#include "graph/model/mNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace graph {

namespace {

// Infinity fails the comparison, and so does NaN, since any comparison with NaN is false.
bool FitsSingle(double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); }

// True when a float round trip is exact. 0.5 passes; the double 0.1 fails, but float(0.1) widened
// to double passes.
bool IsSingle(double value) {
    return FitsSingle(value) && static_cast<double>(static_cast<float>(value)) == value;
}

}  // namespace

QString ModelToText(std::string_view bytes) { return plat::AnsiToUnicode(bytes); }

std::string TextToModel(const QString& text) { return plat::UnicodeToAnsi(text); }

QString NumberText(double value) { return QString::fromStdString(FieldNumberText(value)); }

QString QuotientText(double value, double divisor) {
    const double quotient = value / divisor;
    // The fewest digits whose multiple the single-precision field stores as it holds the value
    // now, so the shown multiple reads back to the same stored bound.
    if (IsSingle(value) && std::isfinite(quotient)) {
        // With value float(0.1) and divisor 1, one digit gives "0.1". float(0.1 × 1) equals
        // float(value), so "0.1" is returned.
        for (int digits = 1; digits <= 15; ++digits) {
            char text[40];
            std::snprintf(text, sizeof text, "%.*g", digits, quotient);
            const double back = std::strtod(text, nullptr);
            if (FitsSingle(back * divisor) && static_cast<float>(back * divisor) == static_cast<float>(value))
                return QString::fromStdString(plat::NumberToText(back));
        }
    }
    // Reached when the value is not single, the quotient is not finite (for example a divisor of
    // 0), or no text of up to 15 digits stores back the same.
    return QString::fromStdString(plat::NumberToText(quotient));
}

double NumberOf(const QString& text) { return plat::Val(text.toStdString()); }

bool IsNumber(const QString& text) { return plat::IsNumeric(text.toStdString()); }

QString BoundText(bool has, double value) { return has ? NumberText(value) : QString(); }

void ReadBound(const QString& text, bool& has, double& value) {
    has = IsNumber(text);
    // On a non-number the value keeps its old contents and only has turns false.
    if (has) value = NumberOf(text);
}

}  // namespace graph
