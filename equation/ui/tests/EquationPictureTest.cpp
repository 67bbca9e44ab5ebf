// The picture the editor sends, against its own window and another reader: every Symbol-face
// glyph the editor can place and a table of typed equations, played by our player where the
// window draws them (the same faces, each glyph's ink where the window has it), and read by
// emf2svg (each Symbol-face run's ink inside its laid-out advance, every other run's where our
// player draws it, and every equation's ink inside its frame).
#include "equation/ui/tests/EquationTable.h"

#include "platform/tests/EmfRecordReader.h"
#include "tests/e2e/ReaderCheck.h"

#include "equation/ui/dialogs/fSymbols.h"
#include "platform/EmfFormat.h"
#include "platform/EmfPlayer.h"
#include "platform/EnhMetaFile.h"
#include "platform/FontEngine.h"
#include "platform/PainterDC.h"

#include <QAction>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace equation::test {
namespace {

// ---- The picture's text runs ----

struct TextRun {
    plat::LogFont font;
    plat::Point reference;   // top left of the cell (the editor draws with TA_TOP)
    plat::Rect bounds;       // the record's device bounds, inclusive
    std::vector<int32_t> dx;
    std::u16string text;
    int32_t Advance() const {
        int32_t sum = 0;
        for (int32_t d : dx) sum += d;
        return sum;
    }
};

std::vector<TextRun> TextRuns(const std::vector<uint8_t>& image) {
    std::vector<TextRun> runs;
    std::map<uint32_t, plat::LogFont> fonts;
    plat::LogFont selected;
    for (const plat::test::EmfRecord& r : plat::test::Records(image)) {
        if (r.type == plat::emf::kExtCreateFontIndirectW) {
            plat::LogFont f;
            f.height = r.Int32(12);
            f.weight = r.Int32(28);
            f.italic = r.Byte(32) != 0;
            f.charSet = r.Byte(35);
            f.faceName = r.Wide(40, 32);
            fonts[r.U32(8)] = f;
        } else if (r.type == plat::emf::kSelectObject) {
            if (auto it = fonts.find(r.U32(8)); it != fonts.end()) selected = it->second;
        } else if (r.type == plat::emf::kExtTextOutW) {
            TextRun run;
            run.font = selected;
            run.bounds = {r.Int32(8), r.Int32(12), r.Int32(16), r.Int32(20)};
            run.reference = {r.Int32(36), r.Int32(40)};
            const uint32_t chars = r.U32(44), at = r.U32(48), dxAt = r.U32(72);
            for (uint32_t i = 0; i < chars; ++i) {
                run.text.push_back(static_cast<char16_t>(r.Byte(at + 2 * i) | (r.Byte(at + 2 * i + 1) << 8)));
                run.dx.push_back(r.Int32(dxAt + 4 * i));
            }
            runs.push_back(run);
        }
    }
    return runs;
}

bool SymbolRun(const TextRun& run) { return plat::IsSymbolCharset(run.font); }

std::string Describe(const QRect& r) {
    if (r.isNull()) return "no ink";
    std::ostringstream out;
    out << "[" << r.left() << ".." << r.right() << "] x [" << r.top() << ".." << r.bottom() << "]";
    return out.str();
}

std::string Name(const TextRun& run, size_t glyph) {
    std::ostringstream out;
    out << "'" << run.font.faceName << "' U+" << std::hex << int(run.text[glyph]) << std::dec << " at ("
        << run.reference.x << ", " << run.reference.y << ")";
    return out.str();
}

// ---- Ink ----

// Dark ink only: the window's coloured line boxes are not the equation's.
bool Dark(QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) < 160; }

QRect DarkInk(const QImage& image, const QRect& area) {
    const QRect in = area.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if (Dark(image.pixel(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The pixels that `with` darkens over `without`: what one run adds to a drawing.
QRect AddedInk(const QImage& with, const QImage& without) {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (qGray(without.pixel(x, y)) - qGray(with.pixel(x, y)) > 64) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool Within(const QRect& a, const QRect& b, int slack) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.right() - b.right()) <= slack &&
           std::abs(a.top() - b.top()) <= slack && std::abs(a.bottom() - b.bottom()) <= slack;
}

// ---- The fixture ----

class EquationPictureTest : public EditorTest {
public:
    std::vector<uint8_t> Picture() {
        const std::string text = page->DocumentPicture();
        // The string is the image and one zero byte.
        return std::vector<uint8_t>(text.begin(), text.end() - 1);
    }

    // What differs between the window and our player's drawing of the picture placed where
    // the window draws the equation: a face the window does not draw with, or a glyph's ink more
    // than a pixel away from the window's.
    std::vector<std::string> AgainstWindow(const std::vector<uint8_t>& image) {
        std::vector<std::string> differences;
        const QImage window = page->BackingImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = page->BackingDC().PixelRatio();
        const auto header = plat::ParseEmf(image);
        if (!header) return {"the picture does not parse"};
        // The picture draws the root line at the drawing area's corner and a margin, the
        // window at the margin and its view top.
        const cEquationDocument& doc = page->Document();
        const int dx = -doc.DrawingArea.left, dy = doc.ViewTop - doc.DrawingArea.top - cEquationDocument::kViewMargin;
        const plat::Rect& b = header->header.bounds;
        plat::RasterDC played(page->BackingDC().Width(), page->BackingDC().Height(), true, ratio);
        plat::PlayEnhMetaFile(played, *header, {b.left + dx, b.top + dy, b.right + 1 + dx, b.bottom + 1 + dy});
        const QImage ours = played.Image().convertToFormat(QImage::Format_RGB32);

        const plat::FontEngine& engine = plat::FontEngine::Instance();
        std::set<QString> windowFaces;
        for (const char* face : {"Times New Roman", "Symbol"}) {
            plat::LogFont f;
            f.faceName = face;
            f.charSet = plat::kDefaultCharset;
            f.height = -16;
            windowFaces.insert(engine.Resolve(f)->raw.familyName());
        }
        const int slack = static_cast<int>(std::ceil(ratio));
        for (const TextRun& run : TextRuns(image)) {
            const QString family = engine.Resolve(run.font)->raw.familyName();
            if (!windowFaces.count(family))
                differences.push_back(Name(run, 0) + " is drawn in " + family.toStdString() +
                                      ", a face the window does not draw with");
            int x = run.reference.x + dx;
            for (size_t i = 0; i < run.text.size(); ++i) {
                // The glyph's cell and two pixels round it, in device pixels.
                const QRectF cell(QPointF(x - 2, run.bounds.top + dy - 2),
                                  QPointF(x + run.dx[i] + 2, run.bounds.bottom + 1 + dy + 2));
                x += run.dx[i];
                const QRect area = QRectF(cell.topLeft() * ratio, cell.bottomRight() * ratio).toAlignedRect();
                const QRect mine = DarkInk(window, area), played = DarkInk(ours, area);
                if (!Within(mine, played, slack))
                    differences.push_back(Name(run, i) + ": the window's ink " + Describe(mine) + ", ours " +
                                          Describe(played));
            }
        }
        return differences;
    }

    // What emf2svg draws wrongly: a Symbol-face run's ink outside its laid-out advance (more
    // than a pixel), another run's ink more than a pixel from where our player draws it, or
    // ink outside the frame. Empty with `skipped` set when the reader is missing.
    std::vector<std::string> AgainstReader(const std::vector<uint8_t>& image, const std::string& name,
                                           std::string& skipped) {
        const std::string path = dir_.filePath(QString::fromStdString(name) + ".emf").toStdString();
        const std::string bytes(image.begin(), image.end());
        e2e::WriteFile(path, bytes);
        if (std::string why = e2e::ReadWithEmf2Svg(path); !why.empty()) {
            skipped = why;
            return {};
        }
        const std::string svg = e2e::ReadFile(path + ".svg");
        std::string why;
        const e2e::Drawing ours = e2e::DrawOurs(bytes, why);
        if (ours.image.isNull()) return {"our player cannot draw the picture: " + why};
        const e2e::Drawing reader = e2e::DrawSvg(svg, ours.image.size(), ours.readerPlace, why);
        if (reader.image.isNull()) return {why};
        std::vector<std::string> differences;

        // The frame holds every pixel of ink, the pens' included, in both drawings: each drawn
        // with room round the frame, where a reader that cuts at the frame would lose it.
        constexpr int kRoom = 8;
        const QRect frame(QPoint(kRoom, kRoom), ours.image.size());
        const QSize roomy = ours.image.size() + QSize(2 * kRoom, 2 * kRoom);
        plat::RasterDC wide(roomy.width(), roomy.height());
        plat::PlayEnhMetaFile(wide, *plat::ParseEmf(image), {kRoom, kRoom, frame.right() + 1, frame.bottom() + 1});
        const QTransform shifted = ours.readerPlace * QTransform::fromTranslate(kRoom, kRoom);
        const QImage read = e2e::DrawSvg(svg, roomy, shifted, why).image;
        // emf2svg places text by an ascent of its own and centres its one-pixel pens on the
        // line, so its ink may stand half a pixel off ours: one pixel of antialiasing.
        for (const auto& [who, drawing, slack] :
             {std::tuple{"our player", wide.Image().convertToFormat(QImage::Format_RGB32), 0},
              std::tuple{"emf2svg", read, 1}}) {
            const QRect ink = e2e::InkBox(drawing);
            if (!ink.isNull() && !frame.adjusted(-slack, -slack, slack, slack).contains(ink))
                differences.push_back(std::string(who) + "'s ink " + Describe(ink) + " leaves the frame " +
                                      Describe(frame));
        }

        // Each run alone: the SVG with only that <text>, the picture with only that record's
        // characters, each against the drawing with none.
        static const QRegularExpression textElement(R"(<text\b.*?</text>)",
                                                    QRegularExpression::DotMatchesEverythingOption);
        const QString svgText = QString::fromStdString(svg);
        std::vector<QRegularExpressionMatch> texts;
        for (auto it = textElement.globalMatch(svgText); it.hasNext();) texts.push_back(it.next());
        const std::vector<TextRun> runs = TextRuns(image);
        if (texts.size() != runs.size()) {
            differences.push_back("emf2svg wrote " + std::to_string(texts.size()) + " text elements for " +
                                  std::to_string(runs.size()) + " text records");
            return differences;
        }
        auto svgWithOnly = [&](int keep) {
            QString out;
            qsizetype from = 0;
            for (size_t k = 0; k < texts.size(); ++k) {
                out += svgText.mid(from, texts[k].capturedStart() - from);
                if (int(k) == keep) out += texts[k].captured();
                from = texts[k].capturedEnd();
            }
            return (out + svgText.mid(from)).toStdString();
        };
        auto emfWithOnly = [&](int keep) {
            std::vector<uint8_t> out = image;
            int k = 0;
            for (size_t at = 0; at + 8 <= out.size();) {
                uint32_t type = 0, size = 0;
                std::memcpy(&type, out.data() + at, 4);
                std::memcpy(&size, out.data() + at + 4, 4);
                if (size < 8) break;
                if (type == plat::emf::kExtTextOutW && k++ != keep) std::memset(out.data() + at + 44, 0, 4);
                at += size;
            }
            return std::string(out.begin(), out.end());
        };
        const QImage readerNone = e2e::DrawSvg(svgWithOnly(-1), ours.image.size(), ours.readerPlace, why).image;
        const QImage oursNone = e2e::DrawOurs(emfWithOnly(-1), why).image;
        const plat::Rect b = plat::ParseEmf(image)->header.bounds;
        for (size_t k = 0; k < runs.size(); ++k) {
            const TextRun& run = runs[k];
            const QRect read =
                AddedInk(e2e::DrawSvg(svgWithOnly(int(k)), ours.image.size(), ours.readerPlace, why).image, readerNone);
            const QRect played = AddedInk(e2e::DrawOurs(emfWithOnly(int(k)), why).image, oursNone);
            if (SymbolRun(run)) {
                // Inside the advance, give or take a pixel; a glyph the face itself draws past its
                // advance (a fence piece, the integral) may reach as far as ours does.
                const double start = ours.readerPlace.map(QPointF(run.reference.x - b.left, 0)).x();
                const double end = ours.readerPlace.map(QPointF(run.reference.x + run.Advance() - b.left, 0)).x();
                const double from = played.isNull() ? start : std::min<double>(start, played.left());
                const double to = played.isNull() ? end : std::max<double>(end, played.right() + 1);
                const bool blank = std::all_of(run.text.begin(), run.text.end(), [](char16_t c) { return c == u' '; });
                if (read.isNull() ? !blank : read.left() < from - 1 || read.right() + 1 > to + 1)
                    differences.push_back(Name(run, 0) + ": emf2svg's ink " + Describe(read) +
                                          " leaves its advance [" + std::to_string(int(start)) + ".." +
                                          std::to_string(int(end)) + "), ours " + Describe(played));
                // And on the line: a sign hung from another ascent than ours rises off it.
                else if (!read.isNull() && !played.isNull() &&
                         (std::abs(read.top() - played.top()) > 1 || std::abs(read.bottom() - played.bottom()) > 1))
                    differences.push_back(Name(run, 0) + ": emf2svg's ink " + Describe(read) +
                                          " is not at the height of ours " + Describe(played));
            } else if (!Within(read, played, 1)) {
                differences.push_back(Name(run, 0) + ": emf2svg's ink " + Describe(read) + ", ours " +
                                      Describe(played));
            }
        }
        return differences;
    }

private:
    QTemporaryDir dir_;
};

// Every Symbol-face code the editor places: the palette's Symbol-face sets, the symbol bar, and
// the pieces the fences and the integral stack.
std::vector<int32_t> PlaceableSymbolCodes(fPage& page) {
    std::set<int32_t> codes;
    fSymbols palette([](int32_t) {}, [](uint8_t) {}, &page);
    for (int i = 0; i < palette.lstSets->count(); ++i) {
        palette.ShowSet(palette.lstSets->item(i)->text());
        if (palette.CurrentKind() != 2) continue;
        for (int k = 0; k < palette.ListView->count(); ++k)
            codes.insert(palette.ListView->item(k)->data(Qt::UserRole).toInt());
    }
    for (QAction* button : page.tbrSymbol1->actions()) codes.insert(button->objectName().mid(1).toInt());
    for (int32_t piece = 230; piece <= 239; ++piece) codes.insert(piece);
    for (int32_t piece = 243; piece <= 254; ++piece) codes.insert(piece);
    return {codes.begin(), codes.end()};
}

TEST_F(EquationPictureTest, EverySymbolTheEditorPlacesIsPlayedInTheWindowsFaceWhereTheWindowHasIt) {
    const std::vector<int32_t> codes = PlaceableSymbolCodes(*page);
    ASSERT_GT(codes.size(), 140u);
    // Rows of twelve, each glyph followed by the Symbol face's space, so no two glyphs' ink meet.
    EquationMode(*this);
    for (size_t i = 0; i < codes.size(); ++i) {
        page->AddSymbol(codes[i]);
        page->AddSymbol(32);
        if (i % 12 == 11) Key(Qt::Key_Return);
    }
    const std::vector<uint8_t> image = Picture();
    const std::vector<TextRun> runs = TextRuns(image);
    size_t symbolRuns = 0;
    for (const TextRun& run : runs) symbolRuns += SymbolRun(run) ? 1 : 0;
    EXPECT_EQ(symbolRuns, 2 * codes.size());
    for (const std::string& d : AgainstWindow(image)) ADD_FAILURE() << d;
    std::string skipped;
    for (const std::string& d : AgainstReader(image, "symbols", skipped)) ADD_FAILURE() << d;
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST_F(EquationPictureTest, TypedEquationsArePlayedAsTheWindowDrawsThem) {
    for (const TypedEquation& equation : EquationTable()) {
        SCOPED_TRACE(equation.name);
        Fresh();
        equation.type(*this);
        ASSERT_GT(page->Root()->ItemCount, 0);
        for (const std::string& d : AgainstWindow(Picture())) ADD_FAILURE() << d;
    }
}

TEST_F(EquationPictureTest, TypedEquationsKeepTheirSignsInsideTheirAdvancesAndTheirInkInsideTheFrameInAnotherReader) {
    std::string skipped;
    for (const TypedEquation& equation : EquationTable()) {
        SCOPED_TRACE(equation.name);
        Fresh();
        equation.type(*this);
        std::string name = equation.name;
        std::replace(name.begin(), name.end(), ' ', '-');
        for (const std::string& d : AgainstReader(Picture(), name, skipped)) ADD_FAILURE() << d;
        if (!skipped.empty()) GTEST_SKIP() << skipped;
    }
}

}  // namespace
}  // namespace equation::test
