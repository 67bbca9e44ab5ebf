// Text and numbers in the figure editor's dialogs: model strings (Windows-1252 bytes) to and
// from what the controls show, numbers read as the editor reads them, the program's scale as
// the dialogs convert with it, and the shared font sizes.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>

namespace figure::dialogs {

// HIMETRIC per typographic point, and per centimetre.
inline constexpr double kHimetricPerPoint = 35.28;
inline constexpr double kHimetricPerCm = 1000;

QString ModelToText(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
std::string TextToModel(const QString& text);
// The characters of the text that a model string cannot hold (TextToModel would make them
// '?'), each once, in the order they first appear.
QStringList CharactersOutsideModel(const QString& text);

// The whole text is one number (blanks around it allowed).
bool IsNumber(const QString& text);
// The leading number of the text; no number reads as 0.
double NumberOf(const QString& text);
// The text bounded to [MinValue, MaxValue] and formatted as the dialogs show it ("abc" gives
// MinValue, ".25" for a quarter).
QString BoundedText(const QString& text, float MinValue, float MaxValue);

// HIMETRIC per pixel for the dialogs' conversions: the program's Scale, or 26 (the host's)
// while none has been set.
int32_t DialogScale();

// A number as the dialogs show one they fill in: up to 15 significant digits, "." as the
// decimal point, no trailing zeros.
QString NumberText(double value);

}  // namespace figure::dialogs
