// Text in the graph editor's dialogs: model strings (Windows-1252 bytes) to and
// from what the controls show, and numbers shown and read the way the model reads them.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace graph {

// Free texts stored with a 1-byte length hold at most this many characters; the boxes where
// they are typed take no more, so a save never cuts what the user sees.
inline constexpr int kMaxByteText = 255;

QString ModelToText(std::string_view bytes);
// Characters outside Windows-1252 become '?', one byte each.
std::string TextToModel(const QString& text);

// A number as the dialogs show it. A value that a single-precision field gave back (every
// value of a loaded graph) shows as the shortest text that reads back to that single value,
// so a loaded 0.1 shows "0.1" and an untouched OK stores what was there; any other value shows
// with up to 15 significant digits. No trailing zeros, "." as the decimal point.
QString NumberText(double value);
// A bound over its axis constant. When the bound came from a single-precision field, the
// quotient shows with the fewest digits whose multiple the field stores as that same bound.
QString QuotientText(double value, double divisor);

// The leading decimal number of a text ("" and junk read as 0), and whether the whole text is
// one number.
double NumberOf(const QString& text);
bool IsNumber(const QString& text);

// A domain end in its box: the number when the end is the object's own, else blank.
QString BoundText(bool has, double value);
// A box holding a number gives the end; anything else (blank, "abc") leaves it unbounded and
// the value as it was.
void ReadBound(const QString& text, bool& has, double& value);

}  // namespace graph
