/*
 * Routes dialog text and numbers through the platform's conversions, so the dialogs read, bound
 * and print values the same way the rest of the editor does.
 */
#include "figure/editor/dialogs/DialogText.h"

#include "platform/FontEngine.h"
#include "platform/Runtime.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/mMain.h"

namespace figure::dialogs {

QString ModelToText(std::string_view bytes) { return plat::AnsiToUnicode(bytes); }

std::string TextToModel(const QString& text) { return plat::UnicodeToAnsi(text); }

QStringList CharactersOutsideModel(const QString& text) {
    // Each code point is tested on its own, so a character outside the basic plane counts as one
    // character.
    QStringList out;
    for (const char32_t code : text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        // A character is outside the model when converting it to bytes and back does not return
        // the same character.
        if (ModelToText(TextToModel(character)) != character && !out.contains(character)) out.append(character);
    }
    return out;
}

bool IsNumber(const QString& text) { return plat::IsNumeric(text.toStdString()); }

double NumberOf(const QString& text) { return plat::Val(text.toStdString()); }

QString BoundedText(const QString& text, float MinValue, float MaxValue) {
    return QString::fromStdString(FormatBoundedNumber(text.toStdString(), MinValue, MaxValue));
}

// A Scale of 0 or below counts as unset.
int32_t DialogScale() { return Scale > 0 ? Scale : 26; }

QString NumberText(double value) { return QString::fromStdString(plat::NumberToText(value)); }

}  // namespace figure::dialogs
