// Fonts: resolves logical fonts to installed fonts (by our own face-name table), measures text
// and converts model strings (Windows-1252 bytes, or symbol-charset codes) to Unicode.
// All sizes are in reference-device pixels (96 per inch), so they never depend on the display.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

namespace plat {

// A logical font resolved to an installed font at its em size (reference pixels, unhinted).
struct ResolvedFont {
    QRawFont raw;  // the mapped face
    // DejaVu Sans in the same style, for characters the face lacks. Made on first use: most
    // text never needs it, and finding the face took a good part of an editor's first drawing.
    const QRawFont& Fallback() const;
    QFont fallbackFont;          // what Fallback() is made from
    bool fallbackIsRaw = false;  // the mapped face is DejaVu Sans itself
    // The raw face is the symbol face: its character map holds the symbol codes, so standard
    // text is drawn by mapping each character back to its code.
    bool symbolFace = false;
    QFont qfont;
    double em = 16;       // pixel size
    double stretch = 1;   // horizontal scale from a non-zero logical width
    TextMetrics metrics;
    // Decorations, in pixels below (underline) or above (strike-out) the baseline.
    double underlineOffset = 0, underlineThickness = 1;
    double strikeOffset = 0, strikeThickness = 1;
    // The glyph and advance (unstretched) of each of U+0000..U+00FF, looked up the first time
    // it is asked for and kept: nearly all model text lives here, but a font is often made for
    // a few of them only (a size tried for a toolbar picture, a label).
    struct LatinGlyph {
        float advance = 0;
        uint32_t glyph = 0;
        bool fallback = false;
    };
    mutable LatinGlyph latin[256] = {};
    mutable std::atomic<bool> latinKnown[256] = {};
    mutable std::mutex latinMutex;

private:
    mutable QRawFont fallback_;
    mutable std::once_flag fallbackMade_;
};

// Text laid out for drawing: glyph runs positioned from the origin on the baseline, in the
// font's unstretched pixels (the caller scales x by `stretch`).
struct GlyphLayout {
    std::vector<QGlyphRun> runs;
    double width = 0;  // stretched advance width
};

class FontEngine {
public:
    static const FontEngine& Instance();

    // The resolved font, cached by logical font (cheap to call for every text operation).
    // `aliased` fonts draw their glyphs without antialiasing; metrics are the same.
    std::shared_ptr<const ResolvedFont> Resolve(const LogFont& font, bool aliased = false) const;
    // Lays out display text; `advances` (optional, one per UTF-16 unit, in the same pixels as
    // the metrics) replace the font's own advances.
    static GlyphLayout Layout(const ResolvedFont& font, const QString& display,
                             std::span<const int32_t> advances = {});
    static double Advance(const ResolvedFont& font, const QString& display);
    // Model text as the device contexts draw it, for a painter outside them (the symbol
    // palette, button images): glyph runs from the start of the baseline, at the font's
    // em size (stretch not applied). The symbol face can only be drawn this way: Qt's own
    // text drawing finds none of its characters.
    std::vector<QGlyphRun> ModelTextRuns(const LogFont& font, std::string_view bytes) const;

    // The Qt font that draws this logical font at the reference device's resolution
    // (pixel size set; escapement is not applied here: the caller rotates).
    QFont QtFont(const LogFont& font) const;
    // The installed family the engine draws a Windows face name with, and pictures name: our
    // table for the common Windows faces, the symbol face for the symbol charset (and for
    // "Symbol" with the default charset), else the installed family of that name, else DejaVu Sans.
    static QString DrawnFamily(std::string_view windowsFace, uint8_t charSet);
    // The family for Qt's own text drawing (dialogs, lists): the same, except for the symbol
    // face, which Qt cannot draw standard characters with; that stays DejaVu Sans
    // (draw symbol codes with ModelTextRuns to get the symbol face).
    static QString MapFace(std::string_view windowsFace, uint8_t charSet);
    // The family's character map is by symbol codes (the symbol face, installed): text in it
    // is stored as the codes, which every reader that has the face shows as their glyphs.
    static bool HoldsSymbolCodes(const QString& family);
    // The font file the symbol face is drawn from (empty when it is not installed).
    static QString SymbolFacePath();
    // Every font file installed under an installed family's name, with its size and time:
    // changes when a copy of the family is installed, removed or updated.
    static QString FamilyFiles(const QString& family);
    // The font of the suite's dialogs and tool bar boxes: Tahoma at 8 points, drawn with the
    // installed face it maps to.
    static QFont DialogFont();
    TextMetrics Metrics(const LogFont& font) const;
    // Advance width of the display text in pixels (unrounded).
    double Advance(const LogFont& font, const QString& display) const;
    // Model bytes to Unicode: Windows-1252, or the symbol table for a symbol-charset font.
    static QString ToDisplay(const LogFont& font, std::string_view bytes);
    // UTF-16 text from a picture to Unicode: symbol fonts map codes and U+F0xx forms.
    static QString ToDisplayW(const LogFont& font, std::u16string_view text);
    // Qt's font lists name a family that more than one foundry installs "Family [foundry]"
    // (the Type 1 and OpenType copies of one family). Only Qt knows such a name: documents
    // store, the engine draws and pictures record the family alone. Other names come back as
    // they are.
    static QString WithoutFoundry(const QString& family);
};

// Windows-1252 <-> Unicode for model strings and user-interface text.
QString AnsiToUnicode(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
std::string UnicodeToAnsi(const QString& text);
// One symbol-charset code to its Unicode character (codes not in the table map to themselves).
char16_t SymbolToUnicode(uint8_t code);
// The symbol code that shows the character; 0 when none does.
uint8_t UnicodeToSymbol(char16_t c);
// The font's text is symbol codes: the symbol charset, the Symbol face with the default
// charset, or the symbol face's own family.
bool IsSymbolCharset(const LogFont& font);

}  // namespace plat
