// Draws every toolbar picture of the equation editor at 16 and 32 pixels and writes them as a
// C++ source file that the editor is built with, so that it shows them without drawing them at
// each start. Run by the build (offscreen):
//   equation_toolbar_pictures StoredToolbarPictures.cpp
#include "platform/qt/StoredPictures.h"
#include "equation/ui/ToolbarImages.h"
#include "equation/model/mMain.h"
#include "platform/FontEngine.h"

#include <QGuiApplication>
#include <QHash>

#include <functional>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    using namespace equation;
    QStringList keys;
    QHash<QString, std::function<QImage(int)>> draws;
    const auto add = [&](const QString& key, std::function<QImage(int)> draw) {
        keys.append(key);
        draws.insert(key, std::move(draw));
    };
    for (const char* key : {"Cut", "Copy", "Paste", "Bold", "Italic", "Underline", "Font", "Symbols"}) {
        const QString name = QString::fromLatin1(key);
        add(MainPictureKey(name), [name](int side) { return MainButtonImage(name, side); });
    }
    for (const char* name : {"Table", "Fraction", "Radical", "RadicalN", "LongDiv", "Exponent", "Subscript",
                             "Bothscript", "Over", "Below", "OverBelow", "Parenthesis", "Brackets", "PBracket",
                             "BracketP", "Absolute", "BracesLR", "BracesL", "Segment", "Line", "Ray", "Arc"}) {
        const int32_t code = StructureCodeFromName(name);
        add(StructurePictureKey(code), [code](int side) { return StructureButtonImage(code, side); });
    }
    for (const int32_t code : {43, 45, 177, 215, 183, 180, 184, 60, 163, 61, 179, 62, 185, 187, 165, 112, 94, 208,
                               68, 64, 176, 162, 178, 113})
        add(SymbolPictureKey(code), [code](int side) { return SymbolButtonImage(code, side); });
    // Stored as drawn (plain ARGB32): the buttons show the very pixels the drawing gives.
    return plat::WriteStoredPictures(argc, argv, "equation_toolbar_pictures", "equation", keys,
                                     {kButtonSide, 2 * kButtonSide},
                                     // The faces of the letter buttons and of the signs.
                                     {plat::FontEngine::MapFace("Times New Roman", plat::kAnsiCharset),
                                      plat::FontEngine::DrawnFamily("Symbol", plat::kSymbolCharset)},
                                     [&](const QString& key, int side) {
                                         return draws.value(key)(side).convertToFormat(QImage::Format_ARGB32);
                                     });
}
