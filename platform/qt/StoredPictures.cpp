/*
 * Holds button pictures drawn at build time and the build tool that writes them. At run time
 * StoredPictures wraps the compiled-in pixel array in QImages keyed "key@side". Find hands them
 * out only while the FontPrint of the recorded faces matches the one written at build time.
 * StoredPicturesIcon draws a side afresh when stored pictures do not apply or are missing. At
 * build time WriteStoredPictures draws each key at each side, writes the pixels as hex words and
 * emits a source file whose StoredPictureTable builds the table from them.
 */
#include "platform/qt/StoredPictures.h"

#include "platform/FontEngine.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>
#include <string>

namespace plat {

namespace {

// Entry("open", 16) gives "open@16"; insertion and lookup both use this form.
QString Entry(const QString& key, int side) { return key + QLatin1Char('@') + QString::number(side); }

// The text as the body of a C++ string literal.
std::string CString(const QString& text) {
    std::string out;
    // Escapes byte by byte over the UTF-8 form, so other bytes, including those above 127, pass
    // through unchanged. For example, say "x" followed by a newline becomes say \"x\"\n.
    for (const char c : text.toUtf8().toStdString()) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

StoredPictures::StoredPictures(const StoredPicture* pictures, size_t count, const uint32_t* pixels,
                               const char* faces, const char* fontPrint)
    : pictures_(pictures),
      count_(count),
      faces_(QString::fromUtf8(faces).split(QLatin1Char('\n'), Qt::SkipEmptyParts)),
      fontPrint_(QString::fromLatin1(fontPrint)) {
    for (size_t i = 0; i < count; ++i) {
        const StoredPicture& p = pictures[i];
        // The QImage reads the pixels in place, so the array must outlive the table; the generated
        // file keeps it in a static array. Rows are side*4 bytes, for example 64 bytes for side
        // 16.
        images_.insert(Entry(QString::fromLatin1(p.key), p.side),
                       QImage(reinterpret_cast<const uchar*>(pixels + p.offset), p.side, p.side, p.side * 4,
                              p.premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32));
    }
}

QImage StoredPictures::Find(const QString& key, int side) const {
    // When the faces differ, every stored picture is withheld, not only those containing text.
    return FacesAsStored() ? images_.value(Entry(key, side)) : QImage();
}

bool StoredPictures::FacesAsStored() const {
    // Without a display connection no text is drawn, so nothing can differ.
    if (asStored_ < 0) asStored_ = faces_.isEmpty() || !qGuiApp || FontPrint(faces_) == fontPrint_;
    return asStored_ == 1;
}

QString FontPrint(const QStringList& faces) {
    // Read from the font configuration, without loading a font: this is asked at start-up.
    QString print;
    // Each family adds the line "face=files" in list order. The build writes the same list it
    // prints as kStoredFaces, so both sides compare prints in the same order.
    for (const QString& face : faces) print += face + QLatin1Char('=') + FontEngine::FamilyFiles(face) + QLatin1Char('\n');
    return print;
}

// A ratio of 1 uses stored pictures; a ratio of 1.25 or 2 draws every side afresh.
bool StoredPicturesApply() { return qGuiApp == nullptr || qGuiApp->devicePixelRatio() <= 1; }

QIcon StoredPicturesIcon(const StoredPictures& stored, const QString& key, std::initializer_list<int> sides,
                         const std::function<QImage(int)>& draw) {
    const bool useStored = StoredPicturesApply();
    QIcon icon;
    for (const int side : sides) {
        // When stored pictures do not apply, Find is never called and every side goes to draw.
        const QImage found = useStored ? stored.Find(key, side) : QImage();
        const QImage image = found.isNull() ? draw(side) : found;
        // A side for which both the stored picture and the drawn one are null adds nothing, so the
        // icon can hold fewer sizes than sides asked for.
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

int WriteStoredPictures(int argc, char** argv, const char* tool, const char* nameSpace, const QStringList& keys,
                        std::initializer_list<int> sides, const QStringList& faces,
                        const std::function<QImage(const QString&, int)>& draw) {
    // The exit status is 2 for wrong usage and 1 for every other failure.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.cpp\n", tool);
        return 2;
    }
    std::string table, pixels;
    size_t offset = 0, count = 0;
    for (const QString& key : keys) {
        for (const int side : sides) {
            const QImage image = draw(key, side);
            const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
            // Rejects any other size or format, for example a 15x16 image or Format_RGB32.
            if (image.size() != QSize(side, side) || (!premultiplied && image.format() != QImage::Format_ARGB32)) {
                std::fprintf(stderr, "%s: %s is not %d ARGB32 pixels square\n", tool, qPrintable(key), side);
                return 1;
            }
            // The offset is counted in 32-bit pixel words before this picture's pixels are
            // appended. Two side-16 pictures therefore sit at offsets 0 and 256.
            table += "    {\"" + key.toStdString() + "\", " + std::to_string(side) + ", " + std::to_string(offset) +
                     (premultiplied ? ", true},\n" : ", false},\n");
            for (int y = 0; y < side; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
                for (int x = 0; x < side; ++x) {
                    char word[16];
                    std::snprintf(word, sizeof word, "0x%08xu,", static_cast<unsigned>(row[x]));
                    pixels += word;
                    // The offset runs across all pictures, so line breaks fall every eight words
                    // wherever pictures begin.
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
                 "// Written by %s at build time.\n"
                 "#include \"platform/qt/StoredPictures.h\"\n\n"
                 "namespace %s {\n\n"
                 "const plat::StoredPictures& StoredPictureTable();\n\n"
                 "namespace {\n\n"
                 "const plat::StoredPicture kStoredPictures[] = {\n%s};\n\n"
                 "const size_t kStoredPictureCount = %zu;\n\n"
                 "const uint32_t kStoredPixels[] = {\n%s};\n\n"
                 "const char kStoredFaces[] = \"%s\";\n\n"
                 "const char kStoredFontPrint[] = \"%s\";\n\n"
                 "}  // namespace\n\n"
                 "const plat::StoredPictures& StoredPictureTable() {\n"
                 "    static const plat::StoredPictures stored(kStoredPictures, kStoredPictureCount, kStoredPixels,\n"
                 "                                             kStoredFaces, kStoredFontPrint);\n"
                 "    return stored;\n"
                 "}\n\n"
                 "}  // namespace %s\n",
                 tool, nameSpace, table.c_str(), count, pixels.c_str(), CString(faces.join(QLatin1Char('\n'))).c_str(),
                 CString(FontPrint(faces)).c_str(), nameSpace);
    // The output name is replaced only after the whole file was written and closed; on failure the
    // .part file is left where it is.
    if (std::fclose(out) != 0 || std::rename(part.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

}  // namespace plat
