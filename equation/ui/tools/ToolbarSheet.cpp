// Draws every picture of the equation toolbar at 16 and 32 pixels, enlarged pixel for pixel,
// side by side in toolbar order, so that neighbours can be compared by eye. Not installed.
//   equation_toolbar_sheet out.png             every button
//   equation_toolbar_sheet out.png Over Below  only the buttons named
#include "ToolbarImages.h"
#include "mMain.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: equation_toolbar_sheet out.png\n");
        return 2;
    }
    const char* const all[] = {"Table",     "Fraction",    "Radical",    "RadicalN", "LongDiv",
                               "Exponent",  "Subscript",   "Bothscript", "Over",     "Below",
                               "OverBelow", "Parenthesis", "Brackets",   "PBracket", "BracketP",
                               "Absolute",  "BracesLR",    "BracesL",    "Segment",  "Line",
                               "Ray",       "Arc"};
    std::vector<const char*> keys(std::begin(all), std::end(all));
    if (argc > 2) keys.assign(argv + 2, argv + argc);
    const int count = static_cast<int>(keys.size());
    // Both sizes shown 128 pixels wide (16 at eight times, 32 at four times), one above the
    // other, with the key under them; six buttons to a row.
    const int cell = 136, block = 2 * cell + 20, perRow = 6;
    const int rows = (count + perRow - 1) / perRow;
    const int width = std::max(std::min(count, perRow) * cell, count * 38 + 8);
    QImage sheet(width, rows * block + 4 + 24 + 36, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    for (int i = 0; i < count; ++i) {
        const int code = equation::StructureCodeFromName(keys[i]);
        const int left = (i % perRow) * cell, top = (i / perRow) * block;
        for (int row = 0; row < 2; ++row) {
            const int side = row == 0 ? 16 : 32;
            const QImage picture = equation::StructureButtonImage(code, side);
            const QImage big =
                picture.scaled(128, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            painter.fillRect(left + 4, top + row * cell + 4, 128, 128, Qt::white);
            painter.drawImage(left + 4, top + row * cell + 4, big);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, top + 2 * cell, cell, 20), Qt::AlignCenter,
                         QString::fromLatin1(keys[i]));
    }
    // And the buttons as they stand in the bar, at their real size: 16 pixels, then 32.
    for (int row = 0; row < 2; ++row) {
        const int side = row == 0 ? 16 : 32;
        for (int i = 0; i < count; ++i)
            painter.drawImage(
                4 + i * (side + 6), rows * block + 4 + row * 24,
                equation::StructureButtonImage(equation::StructureCodeFromName(keys[i]), side));
    }
    painter.end();
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
