// Draws every toolbar picture of the equation editor at 16 and 32 pixels and writes them as a
// C++ source file that the editor is built with, so that it shows them without drawing them at
// each start. Run by the build (offscreen):
//   equation_toolbar_pictures StoredToolbarPictures.cpp
#include "ToolbarImages.h"
#include "mMain.h"

#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Picture {
    QString key;
    std::function<QImage(int)> draw;
};

std::vector<Picture> Pictures() {
    using namespace equation;
    std::vector<Picture> pictures;
    for (const char* key : {"Cut", "Copy", "Paste", "Bold", "Italic", "Underline", "Font", "Symbols"}) {
        const QString name = QString::fromLatin1(key);
        pictures.push_back({MainPictureKey(name), [name](int side) { return MainButtonImage(name, side); }});
    }
    for (const char* name : {"Table", "Fraction", "Radical", "RadicalN", "LongDiv", "Exponent", "Subscript",
                             "Bothscript", "Over", "Below", "OverBelow", "Parenthesis", "Brackets", "PBracket",
                             "BracketP", "Absolute", "BracesLR", "BracesL", "Segment", "Line", "Ray", "Arc"}) {
        const int32_t code = StructureCodeFromName(name);
        pictures.push_back({StructurePictureKey(code), [code](int side) { return StructureButtonImage(code, side); }});
    }
    for (const int32_t code : {43, 45, 177, 215, 183, 180, 184, 60, 163, 61, 179, 62, 185, 187, 165, 112, 94, 208,
                               68, 64, 176, 162, 178, 113})
        pictures.push_back({SymbolPictureKey(code), [code](int side) { return SymbolButtonImage(code, side); }});
    return pictures;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: equation_toolbar_pictures out.cpp\n");
        return 2;
    }
    std::string table, pixels;
    size_t offset = 0, count = 0;
    for (const Picture& picture : Pictures()) {
        for (const int side : {equation::kButtonSide, 2 * equation::kButtonSide}) {
            const QImage image = picture.draw(side).convertToFormat(QImage::Format_ARGB32);
            if (image.size() != QSize(side, side)) {
                std::fprintf(stderr, "equation_toolbar_pictures: %s is not %d pixels square\n",
                             qPrintable(picture.key), side);
                return 1;
            }
            table += "    {\"" + picture.key.toStdString() + "\", " + std::to_string(side) + ", " +
                     std::to_string(offset) + "},\n";
            for (int y = 0; y < side; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < side; ++x) {
                    char word[16];
                    std::snprintf(word, sizeof word, "0x%08xu,", static_cast<unsigned>(row[x]));
                    pixels += word;
                    if (++offset % 8 == 0) pixels += '\n';
                }
            }
            ++count;
        }
    }
    // Written whole under another name first: a build stopped half-way leaves no half a file.
    const std::string part = std::string(argv[1]) + ".part";
    std::FILE* out = std::fopen(part.c_str(), "w");
    if (!out) {
        std::perror(part.c_str());
        return 1;
    }
    std::fprintf(out,
                 "// Written by equation_toolbar_pictures at build time.\n"
                 "#include \"StoredToolbarPictures.h\"\n\n"
                 "namespace equation {\n\n"
                 "const StoredToolbarPicture kStoredPictures[] = {\n%s};\n\n"
                 "const size_t kStoredPictureCount = %zu;\n\n"
                 "const uint32_t kStoredPixels[] = {\n%s};\n\n"
                 "}  // namespace equation\n",
                 table.c_str(), count, pixels.c_str());
    if (std::fclose(out) != 0 || std::rename(part.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
