// Draws every picture of the equation toolbar at 16 and 32 pixels, enlarged pixel for pixel,
// side by side in toolbar order, so that neighbours can be compared by eye. Not installed.
//   equation_toolbar_sheet out.png             every structure button
//   equation_toolbar_sheet out.png Over Below  only the buttons named
//   equation_toolbar_sheet out.png --symbols   the symbol bar's buttons and the palette button
//   equation_toolbar_sheet out.png --palette   the symbol palette's sets, at one and two device
//                                              pixels to the pixel
#include "equation/ui/ToolbarImages.h"
#include "equation/ui/dialogs/fSymbols.h"
#include "equation/model/mMain.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Entry {
    QString name;
    std::function<QImage(int)> draw;
};

// The symbol bar's codes, in its order.
const int kSymbolCodes[] = {43,  45,  177, 215, 183, 180, 184, 60,  163, 61,  179, 62,
                            185, 187, 165, 112, 94,  208, 68,  64,  176, 162, 178, 113};

int SheetOfButtons(const std::vector<Entry>& entries, const QString& out) {
    const int count = static_cast<int>(entries.size());
    // Both sizes shown 128 pixels wide (16 at eight times, 32 at four times), one above the
    // other, with the key under them; six buttons to a row.
    const int cell = 136, block = 2 * cell + 20, perRow = 6;
    const int rows = (count + perRow - 1) / perRow;
    const int width = std::max(std::min(count, perRow) * cell, count * 38 + 8);
    QImage sheet(width, rows * block + 4 + 24 + 36, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    for (int i = 0; i < count; ++i) {
        const int left = (i % perRow) * cell, top = (i / perRow) * block;
        for (int row = 0; row < 2; ++row) {
            const int side = row == 0 ? 16 : 32;
            const QImage big = entries[i].draw(side).scaled(128, 128, Qt::IgnoreAspectRatio,
                                                            Qt::FastTransformation);
            painter.fillRect(left + 4, top + row * cell + 4, 128, 128, Qt::white);
            painter.drawImage(left + 4, top + row * cell + 4, big);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, top + 2 * cell, cell, 20), Qt::AlignCenter, entries[i].name);
    }
    // And the buttons as they stand in the bar, at their real size: 16 pixels, then 32.
    for (int row = 0; row < 2; ++row) {
        const int side = row == 0 ? 16 : 32;
        for (int i = 0; i < count; ++i)
            painter.drawImage(4 + i * (side + 6), rows * block + 4 + row * 24, entries[i].draw(side));
    }
    painter.end();
    return sheet.save(out) ? 0 : 1;
}

// Each set of the palette's list as the dialog shows it, at one device pixel to the pixel and
// at two, one set under the other.
int SheetOfPalette(const QString& out) {
    equation::fSymbols palette(nullptr, nullptr);
    palette.resize(palette.sizeHint());
    const char* const sets[] = {"Greek", "Math", "Set", "Arrow", "Other", "Times Roman"};
    std::vector<QImage> shots[2];
    int width = 0, height = 0;
    for (const char* set : sets) {
        palette.ShowSet(QString::fromLatin1(set));
        QWidget* list = palette.ListView;
        for (int ratio = 1; ratio <= 2; ++ratio) {
            QImage shot(list->size() * ratio, QImage::Format_RGB32);
            shot.setDevicePixelRatio(ratio);
            shot.fill(Qt::white);
            list->render(&shot);
            shot.setDevicePixelRatio(1);
            shots[ratio - 1].push_back(shot);
        }
        width = std::max(width, shots[0].back().width() + 8 + shots[1].back().width());
        height += shots[1].back().height() + 8;
    }
    QImage sheet(width + 8, height + 8, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    int top = 4;
    for (size_t i = 0; i < shots[0].size(); ++i) {
        painter.drawImage(4, top, shots[0][i]);
        painter.drawImage(12 + shots[0][i].width(), top, shots[1][i]);
        top += shots[1][i].height() + 8;
    }
    painter.end();
    return sheet.save(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: equation_toolbar_sheet out.png [--symbols | --palette | key...]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (argc > 2 && std::strcmp(argv[2], "--palette") == 0) return SheetOfPalette(out);
    std::vector<Entry> entries;
    if (argc > 2 && std::strcmp(argv[2], "--symbols") == 0) {
        for (const int code : kSymbolCodes)
            entries.push_back({QString::number(code),
                               [code](int side) { return equation::SymbolButtonImage(code, side); }});
        entries.push_back({QStringLiteral("Symbols"), [](int side) {
                               return equation::MainButtonImage(QStringLiteral("Symbols"), side);
                           }});
        return SheetOfButtons(entries, out);
    }
    const char* const all[] = {"Table",     "Fraction",    "Radical",    "RadicalN", "LongDiv",
                               "Exponent",  "Subscript",   "Bothscript", "Over",     "Below",
                               "OverBelow", "Parenthesis", "Brackets",   "PBracket", "BracketP",
                               "Absolute",  "BracesLR",    "BracesL",    "Segment",  "Line",
                               "Ray",       "Arc"};
    std::vector<const char*> keys(std::begin(all), std::end(all));
    if (argc > 2) keys.assign(argv + 2, argv + argc);
    for (const char* key : keys) {
        const int code = equation::StructureCodeFromName(key);
        entries.push_back({QString::fromLatin1(key),
                           [code](int side) { return equation::StructureButtonImage(code, side); }});
    }
    return SheetOfButtons(entries, out);
}
