// The images of the editor's toolbar buttons, made in code so that each is legible at 16 pixels
// and sharp at twice that on a high-density screen (every icon holds both sizes). Structure
// buttons show the structure as the equation model itself draws it, around empty boxes, except
// where that drawing cannot be read at the button's size (at 16 pixels the roots, long
// division, over and below, and the marks over AB; over and below at 32 too): those are drawn
// by hand after the model's layout. Symbol buttons show their glyph; the main bar's buttons
// are small drawings.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

#include <cstdint>

class QPainter;
class QRectF;

namespace plat {
struct LogFont;
class StoredPictures;
}

namespace equation {

inline constexpr int kButtonSide = 16;

// The pictures an icon holds: the 16-pixel one alone, or also the one at twice that, which only
// a screen of more than one device pixel to the pixel shows.
enum class IconSizes { Small, SmallAndLarge };

// The icons take the pictures drawn at build time (ToolbarPictures.cpp writes them into the
// program), since drawing them took most of the editor's start-up; a picture not among them
// is drawn when asked for.

// "Cut", "Copy", "Paste", "Bold", "Italic", "Underline", "Font", "Symbols".
QIcon MainButtonIcon(const QString& key, IconSizes sizes = IconSizes::SmallAndLarge);
// A structure type code (100 a fraction, 110 a square root, ...).
QIcon StructureButtonIcon(int32_t code, IconSizes sizes = IconSizes::SmallAndLarge);
// A Symbol-face character code.
QIcon SymbolButtonIcon(int32_t code, IconSizes sizes = IconSizes::SmallAndLarge);

// The pictures behind the icons, `side` pixels square on a transparent ground, drawn.
QImage MainButtonImage(const QString& key, int side);
QImage StructureButtonImage(int32_t code, int side);
QImage SymbolButtonImage(int32_t code, int side);

// Paints one character code of a logical font with the glyphs the equation itself is drawn
// with (for the Symbol face its own glyphs, which Qt's text drawing cannot reach), in the
// painter's pen, centred on its ink in `box` and placed on whole pixels. Returns the ink's
// rectangle as painted (empty for a character without ink).
QRectF PaintModelGlyph(QPainter& painter, const QRectF& box, const plat::LogFont& font,
                       uint8_t code);
// The Symbol face at an em of `em` pixels, as the equation asks for it.
plat::LogFont SymbolFont(int em);

// Where the pictures drawn at build time are kept: "main:Cut", "structure:100", "symbol:43".
QString MainPictureKey(const QString& key);
QString StructurePictureKey(int32_t code);
QString SymbolPictureKey(int32_t code);
// The picture of that key and side drawn at build time; null when there is none.
QImage StoredPicture(const QString& key, int side);
// Every picture drawn at build time (tools/ToolbarPictures.cpp writes them into the program).
const plat::StoredPictures& StoredPictureTable();

}  // namespace equation
