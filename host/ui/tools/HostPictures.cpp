// Draws every host button picture at 16 and 32 pixels and writes them as a C++ source file that
// the host is built with, so that it shows them without drawing them at each start. Run by the
// build (offscreen):
//   host_button_pictures StoredHostPictures.cpp
#include "HostImages.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: host_button_pictures out.cpp\n");
        return 2;
    }
    std::string table, pixels;
    size_t offset = 0, count = 0;
    for (const QString& key : host::HostImageKeys()) {
        for (const int side : {host::kHostImageSide, 2 * host::kHostImageSide}) {
            const QImage image = host::HostImage(key, side);
            if (image.size() != QSize(side, side) || image.format() != QImage::Format_ARGB32_Premultiplied) {
                std::fprintf(stderr, "host_button_pictures: %s is not %d premultiplied pixels square\n",
                             qPrintable(key), side);
                return 1;
            }
            table += "    {\"" + key.toStdString() + "\", " + std::to_string(side) + ", " + std::to_string(offset) +
                     "},\n";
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
                 "// Written by host_button_pictures at build time.\n"
                 "#include \"StoredHostPictures.h\"\n\n"
                 "namespace host {\n\n"
                 "const StoredHostPicture kStoredHostPictures[] = {\n%s};\n\n"
                 "const size_t kStoredHostPictureCount = %zu;\n\n"
                 "const uint32_t kStoredHostPixels[] = {\n%s};\n\n"
                 "}  // namespace host\n",
                 table.c_str(), count, pixels.c_str());
    if (std::fclose(out) != 0 || std::rename(part.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
