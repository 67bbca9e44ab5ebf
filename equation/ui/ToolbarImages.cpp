#include "equation/ui/ToolbarImages.h"

#include "equation/model/EquationWindow.h"
#include "platform/FontEngine.h"
#include "platform/PainterDC.h"
#include "storage/cBinaryFile.h"
#include "equation/model/cBrackets3.h"
#include "equation/model/cFraction.h"
#include "equation/model/cLine.h"
#include "equation/model/cLongDiv.h"
#include "equation/model/cOverBelow.h"
#include "equation/model/cOverText.h"
#include "equation/model/cRadical.h"
#include "equation/model/cScript.h"
#include "equation/model/cTable.h"
#include "equation/model/mCursor.h"
#include "equation/model/mFont.h"
#include "equation/model/mMain.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace equation {

namespace {

// ---- Drawing with the model ----------------------------------------------------------------

// Everything program-wide that drawing a structure touches, put back when the scope ends, so
// that an icon can be drawn at any time, also while an equation is being edited.
class ModelStateScope {
public:
    ModelStateScope()
        : drawDC_(DrawDC),
          root_(RootLine),
          active_(ActiveLine),
          decorations_(EditDecorations),
          applyFormat_(ApplyCurrentFormat),
          format_(CurrentFormat),
          caretX_(CaretX),
          caretY_(CaretY),
          caretHeight_(CaretHeight),
          window_(InstalledWindow()) {
        SaveFontTable(tables_);
        SaveColorTable(tables_);
    }
    ~ModelStateScope() {
        SelectFont(-1, 0, 0, 0, 0, 0, 0);
        DrawDC = drawDC_;
        RootLine = root_;
        ActiveLine = active_;
        EditDecorations = decorations_;
        ApplyCurrentFormat = applyFormat_;
        CurrentFormat = format_;
        SetCaret(caretX_, caretY_, caretHeight_);
        SetWindow(window_);
        try {
            tables_.Reset();
            LoadFontTable(tables_);
            LoadColorTable(tables_);
        } catch (const storage::BinaryFileError&) {
        }
    }
    ModelStateScope(const ModelStateScope&) = delete;
    ModelStateScope& operator=(const ModelStateScope&) = delete;

private:
    plat::DeviceContext* drawDC_;
    cLine* root_;
    cLine* active_;
    bool decorations_;
    bool applyFormat_;
    TextFormat format_;
    int32_t caretX_, caretY_, caretHeight_;
    EquationWindow* window_;
    storage::cBinaryFile tables_;
};

// The window as drawing a button sees it: a new table is a small one of two by two empty cells,
// its lines thick enough to survive the shrinking that its fixed cell margins need.
class ButtonWindow : public EquationWindow {
public:
    explicit ButtonWindow(int scale) : scale_(scale) {}
    bool TableDialog(cTable& table) override {
        table.DefineTable(2, 2);
        table.BorderWidth = 2 * scale_;
        return true;
    }

private:
    int scale_;
};

// White to transparent: each pixel as the colour that, laid over white, gives it. The model
// draws on opaque RGB32 images, read here a row at a time.
QImage OverWhiteToAlpha(const QImage& source) {
    const int width = source.width(), height = source.height();
    QImage out(source.size(), QImage::Format_ARGB32);
    const bool rgb32 = source.format() == QImage::Format_RGB32;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb c = rgb32 ? in[x] : source.pixelColor(x, y).rgb();
            const int lowest = std::min({qRed(c), qGreen(c), qBlue(c)});
            const double a = (255 - lowest) / 255.0;
            if (a <= 0) {
                row[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            auto channel = [a](int v) {
                return std::clamp(static_cast<int>(std::lround((v - 255.0 * (1 - a)) / a)), 0, 255);
            };
            row[x] = qRgba(channel(qRed(c)), channel(qGreen(c)), channel(qBlue(c)),
                           static_cast<int>(std::lround(a * 255)));
        }
    }
    return out;
}

// The smallest rectangle holding every pixel that is not white.
QRect InkBounds(const QImage& image) {
    const int width = image.width(), height = image.height();
    int left = width, top = height, right = -1, bottom = -1;
    const auto white = [](QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; };
    if (image.format() == QImage::Format_RGB32) {
        // The drawing is small on a large white ground: whole white rows are passed over at
        // once, and a row with ink is read from each end only as far as its ink.
        const std::vector<QRgb> whiteRow(static_cast<size_t>(width), 0xFFFFFFFF);
        const size_t rowBytes = static_cast<size_t>(width) * sizeof(QRgb);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            if (std::memcmp(row, whiteRow.data(), rowBytes) == 0) continue;
            int first = 0;
            while (first < width && white(row[first])) ++first;
            if (first == width) continue;
            int last = width - 1;
            while (white(row[last])) --last;
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
    } else {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!white(image.pixel(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
    }
    if (right < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The drawing centred in a transparent square, shrunk (keeping its shape) when it is larger.
QImage FitInSquare(const QImage& drawn, int side, int margin) {
    QImage square(side, side, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    const QRect ink = InkBounds(drawn);
    if (ink.isEmpty()) return square;
    QImage piece = OverWhiteToAlpha(drawn.copy(ink));
    const int room = side - 2 * margin;
    if (piece.width() > room || piece.height() > room)
        piece = piece.scaled(room, room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    painter.drawImage((side - piece.width()) / 2, (side - piece.height()) / 2, piece);
    return square;
}

// Characters typed into a line: letters italic, digits upright, as equation mode types them.
void TypeInto(cLine& line, const char* text) {
    const int32_t italic = CurrentFormat.Italic;
    for (const char* c = text; *c != '\0'; ++c) {
        CurrentFormat.Italic = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ? 1 : 0;
        line.AddItem(1, static_cast<unsigned char>(*c));
    }
    CurrentFormat.Italic = italic;
}

// What each button's structure shows: a few characters in its lines, so that it reads as the
// thing it makes (x squared, the square root of x, the segment AB, ...). Lines left empty show
// the model's placeholder box.
void FillLines(EquationStructure& s) {
    if (auto* f = dynamic_cast<cFraction*>(&s)) {
        TypeInto(f->Numerator(), "1");
        TypeInto(f->Denominator(), "2");
    } else if (auto* r = dynamic_cast<cRadical*>(&s)) {
        TypeInto(r->Radicand(), "x");
        if (s.OType() == 111) TypeInto(r->Index(), "3");
    } else if (auto* d = dynamic_cast<cLongDiv*>(&s)) {
        TypeInto(d->Divisor(), "2");
        TypeInto(d->Dividend(), "x");
    } else if (auto* sc = dynamic_cast<cScript*>(&s)) {
        TypeInto(sc->Base(), "x");
        if (s.OType() != 221) TypeInto(sc->Superscript(), "2");
        if (s.OType() != 120) TypeInto(sc->Subscript(), "i");
    } else if (auto* o = dynamic_cast<cOverBelow*>(&s)) {
        // Three rows in a button's height leave no room for letters above and below: the
        // scripts keep their boxes.
        TypeInto(o->Base(), "x");
    } else if (auto* b = dynamic_cast<cBrackets3*>(&s)) {
        TypeInto(b->Content(), "x");
    } else if (auto* m = dynamic_cast<cOverText*>(&s)) {
        TypeInto(m->Content(), "AB");
    }
}

// The structure drawn by the model with its characters `size` pixels high, on white.
QImage DrawStructure(int32_t code, int side, int32_t size) {
    const int scale = std::max(side / kButtonSide, 1);
    plat::RasterDC canvas(side * 6, side * 6, false);
    ButtonWindow buttons(scale);
    ModelStateScope keep;
    SetWindow(&buttons);
    InstallStructureFactory();
    InitFontTable();
    DrawDC = &canvas;
    EditDecorations = true;
    ApplyCurrentFormat = false;
    CurrentFormat = TextFormat{};
    CurrentFormat.FontIndex = 1;
    CurrentFormat.Size = size;
    cLine line;
    RootLine = &line;
    ActiveLine = &line;
    line.AddItem(code, 0);
    if (line.ItemCount == 1 && line.Item(1).Structure) FillLines(*line.Item(1).Structure);
    // No line is active: every empty line shows as the same placeholder box.
    ActiveLine = nullptr;
    SelectFont(-1, 0, 0, 0, 0, 0, 0);
    line.Update();
    line.Redraw(side, side);
    RootLine = nullptr;
    return canvas.Image().copy();
}

// ---- Pictures drawn by hand -----------------------------------------------------------------

// At 16 pixels the model's fixed spacings (the radical's hook, the division's arc, a line's
// room above and below its characters) leave the contents a few blurred pixels, and buttons
// that differ only in a small part (the radical's index, the over-and-below's second script)
// cannot be told apart. These are drawn pixel by pixel instead, after the model's own layout:
// '#' ink, 'o' the blue box of an empty line, '.' nothing.
struct PixelPicture {
    int32_t code;
    const char* rows[kButtonSide];
};

const PixelPicture kSmallPictures[] = {
    {110,  // The square root of x.
     {"................",
      "................",
      ".......########.",
      ".......#........",
      ".......#........",
      ".......#........",
      "......#..#...#..",
      "......#...#.#...",
      "......#....#....",
      ".#...#....#.#...",
      "..#..#...#...#..",
      "..#..#..........",
      "...#.#..........",
      "...##...........",
      "................",
      "................"}},
    {111,  // The cube root of x: the index is what tells it from the square root.
     {"................",
      "................",
      ".......########.",
      ".###...#........",
      "...#...#........",
      "..##...#........",
      "...#..#..#...#..",
      ".###..#...#.#...",
      "......#....#....",
      ".#...#....#.#...",
      "..#..#...#...#..",
      "..#..#..........",
      "...#.#..........",
      "...##...........",
      "................",
      "................"}},
    {115,  // 2 dividing x, the quotient still to be typed above the bar.
     {"................",
      "................",
      "...........ooo..",
      "...........o.o..",
      "...........o.o..",
      "...........ooo..",
      "................",
      "......#########.",
      "..##...#........",
      ".#..#...#.#...#.",
      "....#...#..#.#..",
      "...#....#...#...",
      "..#....#...#.#..",
      ".####.#...#...#.",
      "................",
      "................"}},
    {123,  // x with a script still to be typed above it.
     {"................",
      "................",
      "................",
      ".....ooooo......",
      ".....o...o......",
      ".....ooooo......",
      "................",
      ".....#...#......",
      "......#.#.......",
      ".......#........",
      "......#.#.......",
      ".....#...#......",
      "................",
      "................",
      "................",
      "................"}},
    {224,  // ... below it.
     {"................",
      "................",
      "................",
      ".....#...#......",
      "......#.#.......",
      ".......#........",
      "......#.#.......",
      ".....#...#......",
      "................",
      ".....ooooo......",
      ".....o...o......",
      ".....ooooo......",
      "................",
      "................",
      "................",
      "................"}},
    {225,  // ... and both.
     {"................",
      ".....ooooo......",
      ".....o...o......",
      ".....ooooo......",
      "................",
      ".....#...#......",
      "......#.#.......",
      ".......#........",
      "......#.#.......",
      ".....#...#......",
      "................",
      ".....ooooo......",
      ".....o...o......",
      ".....ooooo......",
      "................",
      "................"}},
    {140,  // The segment AB: a bar over the letters.
     {"................",
      "................",
      "................",
      "................",
      "..###########...",
      "................",
      "................",
      "................",
      "....#...####....",
      "...#.#..#...#...",
      "...#.#..#...#...",
      "..#...#.####....",
      "..#####.#...#...",
      "..#...#.#...#...",
      "..#...#.####....",
      "................"}},
    {141,  // The line AB: heads at both ends, wide enough to be seen.
     {"................",
      "................",
      "....#.....#.....",
      "...##.....##....",
      "..###########...",
      "...##.....##....",
      "....#.....#.....",
      "................",
      "....#...####....",
      "...#.#..#...#...",
      "...#.#..#...#...",
      "..#...#.####....",
      "..#####.#...#...",
      "..#...#.#...#...",
      "..#...#.####....",
      "................"}},
    {143,  // The ray AB: one head, at the right.
     {"................",
      "................",
      "..........#.....",
      "..........##....",
      "..###########...",
      "..........##....",
      "..........#.....",
      "................",
      "....#...####....",
      "...#.#..#...#...",
      "...#.#..#...#...",
      "..#...#.####....",
      "..#####.#...#...",
      "..#...#.#...#...",
      "..#...#.####....",
      "................"}},
    {144,  // The arc AB.
     {"................",
      "................",
      "......###.......",
      "....##...##.....",
      "...#.......#....",
      "..#.........#...",
      "................",
      "................",
      "....#...####....",
      "...#.#..#...#...",
      "...#.#..#...#...",
      "..#...#.####....",
      "..#####.#...#...",
      "..#...#.#...#...",
      "..#...#.####....",
      "................"}},
};

const PixelPicture* SmallPicture(int32_t code) {
    for (const PixelPicture& picture : kSmallPictures)
        if (picture.code == code) return &picture;
    return nullptr;
}

QImage FromPixels(const PixelPicture& picture) {
    QImage image(kButtonSide, kButtonSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < kButtonSide; ++y)
        for (int x = 0; x < kButtonSide; ++x) {
            const char c = picture.rows[y][x];
            if (c == '#') image.setPixelColor(x, y, Qt::black);
            if (c == 'o') image.setPixelColor(x, y, QColor(0, 0, 255));
        }
    return image;
}

// Over, below, or both, at sizes above 16 pixels: the model stacks three whole lines, each
// with room for ascenders and descenders, and shrinks the base to a speck. Drawn here as the
// pixel pictures are, the base x between crisp boxes a little smaller than it.
QImage OverBelowPicture(int32_t code, int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const int unit = std::max(side / kButtonSide, 1);
    const bool over = code != 224, below = code != 123;
    const int boxWidth = 5 * unit, boxHeight = 3 * unit, gap = unit, xHeight = 5 * unit;
    const int height = xHeight + (over ? boxHeight + gap : 0) + (below ? boxHeight + gap : 0);
    int top = (side - height) / 2;
    const int left = (side - boxWidth) / 2;
    QPainter painter(&image);
    auto box = [&] {
        painter.setPen(QPen(QColor(0, 0, 255), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(left + 0.5, top + 0.5, boxWidth - 1, boxHeight - 1));
        top += boxHeight + gap;
    };
    if (over) box();
    // The largest italic x whose ink is no taller than its room.
    QFont font(plat::FontEngine::MapFace("Times New Roman", 0));
    font.setItalic(true);
    QRectF ink;
    for (int size = 4 * xHeight; size > 4; --size) {
        font.setPixelSize(size);
        ink = QFontMetricsF(font).tightBoundingRect(QStringLiteral("x"));
        if (ink.height() <= xHeight) break;
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(std::round((side - ink.width()) / 2 - ink.left()),
                             std::round(top + (xHeight - ink.height()) / 2 - ink.top())),
                     QStringLiteral("x"));
    top += xHeight + gap;
    if (below) box();
    return image;
}

}  // namespace

QImage StructureButtonImage(int32_t code, int side) {
    if (side == kButtonSide) {
        if (const PixelPicture* picture = SmallPicture(code)) return FromPixels(*picture);
    } else if (code == 123 || code == 224 || code == 225) {
        return OverBelowPicture(code, side);
    }
    // Resampling blurs the model's one-pixel strokes: the largest character size whose drawing
    // fits the button is taken, and only the smallest is shrunk when even it is too large.
    const int scale = std::max(side / kButtonSide, 1);
    const int room = side - 2 * scale;
    const int32_t largest = 12 * scale;
    const int32_t smallest = 7 * scale;
    QImage drawn;
    for (int32_t size = largest; size >= smallest; --size) {
        drawn = DrawStructure(code, side, size);
        const QRect ink = InkBounds(drawn);
        if (ink.width() <= room && ink.height() <= room) break;
    }
    return FitInSquare(drawn, side, scale);
}

// ---- Glyphs and drawings -------------------------------------------------------------------

namespace {

// The ink of a code's glyph runs, from the start of the baseline.
QRectF InkOfRuns(const std::vector<QGlyphRun>& runs) {
    QRectF ink;
    for (const QGlyphRun& run : runs) ink |= run.boundingRect();
    return ink;
}

}  // namespace

plat::LogFont SymbolFont(int em) {
    plat::LogFont font;
    font.height = -std::max(em, 1);
    font.charSet = plat::kSymbolCharset;
    font.faceName = "Symbol";
    return font;
}

QRectF PaintModelGlyph(QPainter& painter, const QRectF& box, const plat::LogFont& font,
                       uint8_t code) {
    const std::vector<QGlyphRun> runs =
        plat::FontEngine::Instance().ModelTextRuns(font, std::string(1, static_cast<char>(code)));
    const QRectF ink = InkOfRuns(runs);
    if (ink.isEmpty()) return {};
    // Centred on the glyph's own ink, not its advance, so thin marks (prime, degree) sit in
    // the middle; on a whole-pixel origin, as the device contexts place text.
    const QPointF origin(std::round(box.center().x() - ink.center().x()),
                         std::round(box.center().y() - ink.center().y()));
    for (const QGlyphRun& run : runs) painter.drawGlyphRun(origin, run);
    return ink.translated(origin);
}

QImage SymbolButtonImage(int32_t code, int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const auto byte = static_cast<uint8_t>(std::clamp(code, 0, 255));
    // The Symbol face's tallest signs would touch the edge at the usual size: those shrink
    // until their ink fits.
    int em = std::max(side * 13 / 16, 1);
    for (; em > 1; --em) {
        const QRectF ink = InkOfRuns(plat::FontEngine::Instance().ModelTextRuns(
            SymbolFont(em), std::string(1, static_cast<char>(byte))));
        if (ink.width() <= side && ink.height() <= side) break;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    PaintModelGlyph(painter, QRectF(0, 0, side, side), SymbolFont(em), byte);
    return image;
}

QImage MainButtonImage(const QString& key, int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawn on a 16-unit grid.
    painter.scale(side / 16.0, side / 16.0);
    const QColor ink(30, 30, 30);
    const QPen outline(ink, 1.0);
    auto letter = [&](const QString& text, bool bold, bool italic, bool underline) {
        QFont font(plat::FontEngine::MapFace("Times New Roman", 0));
        font.setPixelSize(14);
        font.setBold(bold);
        font.setItalic(italic);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(0, -1, 16, 15), Qt::AlignCenter, text);
        if (underline) painter.fillRect(QRectF(3.5, 14, 9, 1.2), ink);
    };
    auto page = [&](const QRectF& r) {
        painter.setPen(outline);
        painter.setBrush(Qt::white);
        painter.drawRect(r);
        painter.setPen(QPen(QColor(120, 120, 120), 0.8));
        for (double y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
            painter.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    };
    if (key == "Cut") {
        painter.setPen(QPen(ink, 1.3));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(5, 1.5), QPointF(10.5, 10.5));
        painter.drawLine(QPointF(11, 1.5), QPointF(5.5, 10.5));
        painter.setPen(QPen(QColor(180, 30, 30), 1.4));
        painter.drawEllipse(QPointF(4.5, 12.5), 2.4, 2.4);
        painter.drawEllipse(QPointF(11.5, 12.5), 2.4, 2.4);
    } else if (key == "Copy") {
        page(QRectF(1.5, 1.5, 8, 10));
        page(QRectF(6.5, 4.5, 8, 10));
    } else if (key == "Paste") {
        painter.setPen(outline);
        painter.setBrush(QColor(190, 140, 70));
        painter.drawRoundedRect(QRectF(2, 2.5, 10, 12.5), 1, 1);
        painter.setBrush(QColor(150, 150, 150));
        painter.drawRect(QRectF(4.5, 1, 5, 3));
        page(QRectF(7, 6.5, 7.5, 9));
    } else if (key == "Bold") {
        letter(QStringLiteral("B"), true, false, false);
    } else if (key == "Italic") {
        letter(QStringLiteral("I"), false, true, false);
    } else if (key == "Underline") {
        letter(QStringLiteral("U"), false, false, true);
    } else if (key == "Font") {
        QFont font(plat::FontEngine::MapFace("Times New Roman", 0));
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(0, -2, 11, 15), Qt::AlignCenter, QStringLiteral("A"));
        font.setPixelSize(9);
        painter.setFont(font);
        painter.drawText(QRectF(8, 2, 8, 11), Qt::AlignCenter, QStringLiteral("a"));
        // The font dialog also chooses the colour.
        painter.fillRect(QRectF(1.5, 13.5, 4, 2), QColor(200, 30, 30));
        painter.fillRect(QRectF(6, 13.5, 4, 2), QColor(30, 140, 30));
        painter.fillRect(QRectF(10.5, 13.5, 4, 2), QColor(30, 60, 200));
    } else if (key == "Symbols") {
        // The Symbol face's omega, as the palette shows it.
        painter.setPen(ink);
        PaintModelGlyph(painter, QRectF(0, 0, 16, 16), SymbolFont(14), 'W');
    }
    return image;
}

QString MainPictureKey(const QString& key) { return QStringLiteral("main:") + key; }
QString StructurePictureKey(int32_t code) { return QStringLiteral("structure:%1").arg(code); }
QString SymbolPictureKey(int32_t code) { return QStringLiteral("symbol:%1").arg(code); }

}  // namespace equation
