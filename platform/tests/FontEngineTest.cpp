// Font resolution, metrics and the text conversions of model strings.
#include "platform/FontEngine.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"
#include "platform/tests/TestImages.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace plat {
namespace {

using test::Objects;

LogFont Face(const std::string& face, int32_t height, uint8_t charSet = kDefaultCharset) {
    LogFont f;
    f.faceName = face;
    f.height = height;
    f.charSet = charSet;
    return f;
}

struct FaceCase {
    const char* face;
    uint8_t charSet;
    const char* family;
};
const FaceCase kFaceCases[] = {
    {"Times New Roman", kAnsiCharset, "Liberation Serif"},
    {"Arial", kDefaultCharset, "Liberation Sans"},
    {"arial", kDefaultCharset, "Liberation Sans"},
    {"Courier New", kAnsiCharset, "Liberation Mono"},
    {"Courier", kAnsiCharset, "Liberation Mono"},
    // The symbol charset draws with the face made with the Symbol face's metrics.
    {"Symbol", kSymbolCharset, "Standard Symbols PS"},
    {"Times New Roman", kSymbolCharset, "Standard Symbols PS"},
    // As the equation editor asks for it: the face by name, the default charset.
    {"Symbol", kDefaultCharset, "Standard Symbols PS"},
    {"symbol ", kDefaultCharset, "Standard Symbols PS"},
    // Installed faces outside the table draw as themselves, whatever their spelling.
    {"DejaVu Serif", kAnsiCharset, "DejaVu Serif"},
    {"dejavu serif  ", kAnsiCharset, "DejaVu Serif"},
    {"DejaVu Serif Condensed", kAnsiCharset, "DejaVu Serif Condensed"},
    {"DejaVu Sans Mono", kDefaultCharset, "DejaVu Sans Mono"},
    {"Nimbus Roman", kAnsiCharset, "Nimbus Roman"},
    {"Standard Symbols PS", kDefaultCharset, "Standard Symbols PS"},  // a picture's stand-in
    // Qt's lists name a family two foundries install with its foundry, and documents kept
    // such names as the font dialog gave them.
    {"Nimbus Roman [urw]", kAnsiCharset, "Nimbus Roman"},
    {"URW Bookman [UKWN]", kDefaultCharset, "URW Bookman"},
    // The rest fall back, substitutes and generic names included: fontconfig would always
    // offer something for them.
    {"Tahoma", kAnsiCharset, "DejaVu Sans"},
    {"MS Sans Serif", kAnsiCharset, "DejaVu Sans"},
    {"System", kAnsiCharset, "DejaVu Sans"},
    {"No Such Face", kAnsiCharset, "DejaVu Sans"},
    {"Noto Serif", kAnsiCharset, "DejaVu Sans"},
    {"Symbol", kAnsiCharset, "DejaVu Sans"},
    {"serif", kAnsiCharset, "DejaVu Sans"},
    {"DejaVu", kAnsiCharset, "DejaVu Sans"},
    {"", kAnsiCharset, "DejaVu Sans"},
    {"No Such Face [urw]", kAnsiCharset, "DejaVu Sans"},
};

TEST(FontEngine, WindowsFacesMapToInstalledFonts) {
    for (const FaceCase& c : kFaceCases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(FontEngine::DrawnFamily(c.face, c.charSet), QString(c.family));
        // Qt's own text drawing cannot find standard characters in the symbol face.
        EXPECT_EQ(FontEngine::MapFace(c.face, c.charSet),
                  QString(IsSymbolCharset(Face(c.face, -20, c.charSet)) ? "DejaVu Sans" : c.family));
        // The mapped family is really what gets drawn.
        auto r = FontEngine::Instance().Resolve(Face(c.face, -20, c.charSet));
        // Qt names the maker of a family that more than one installs: "Nimbus Roman [urw]".
        EXPECT_EQ(r->raw.familyName().section(QStringLiteral(" ["), 0, 0), QString(c.family));
    }
    // A fixed-pitch request without a known face, as the stock fixed fonts make.
    EXPECT_EQ(FontEngine::Instance().Resolve(StockFont(kAnsiFixedFont))->raw.familyName(),
              QString("Liberation Mono"));
}

TEST(FontEngine, HeightSignSelectsEmOrCellHeight) {
    const FontEngine& fe = FontEngine::Instance();
    for (const char* face : {"Times New Roman", "Arial", "Courier New", "Symbol", "Tahoma"}) {
        SCOPED_TRACE(face);
        auto em = fe.Resolve(Face(face, -20));
        EXPECT_DOUBLE_EQ(em->em, 20.0);
        EXPECT_EQ(em->metrics.height, em->metrics.ascent + em->metrics.descent);
        EXPECT_EQ(em->metrics.internalLeading, em->metrics.height - 20);
        EXPECT_GT(em->metrics.height, 20);  // these faces all have some internal leading

        TextMetrics cell = fe.Metrics(Face(face, 20));
        EXPECT_EQ(cell.height, 20);
        EXPECT_EQ(cell.ascent + cell.descent, 20);
        EXPECT_LT(fe.Resolve(Face(face, 20))->em, 20.0);

        EXPECT_EQ(fe.Metrics(Face(face, 0)).height, 16);  // the default size
    }
    // Liberation fonts keep the metrics of the faces they stand in for.
    TextMetrics times = fe.Metrics(Face("Times New Roman", -100));
    EXPECT_EQ(times.ascent, 89);
    EXPECT_EQ(times.descent, 22);
    EXPECT_EQ(times.aveCharWidth, 40);
    TextMetrics arial = fe.Metrics(Face("Arial", -100));
    EXPECT_EQ(arial.ascent, 91);
    EXPECT_EQ(arial.descent, 21);
    EXPECT_EQ(arial.externalLeading, 3);
    EXPECT_EQ(arial.aveCharWidth, 44);
    EXPECT_EQ(fe.Metrics(Face("Courier New", -100)).aveCharWidth, 60);
}

TEST(FontEngine, ExtentsAreUnkernedSumsAndWidthStretches) {
    const FontEngine& fe = FontEngine::Instance();
    LogFont f = Face("Arial", -24);
    double a = fe.Advance(f, "A"), v = fe.Advance(f, "V");
    EXPECT_GT(a, 0);
    EXPECT_DOUBLE_EQ(fe.Advance(f, "AV"), a + v);
    EXPECT_EQ(fe.Advance(f, ""), 0.0);

    LogFont wide = Face("Arial", -24);
    wide.width = 22;
    const double natural = 904.0 * 24 / 2048;  // Arial's average width at 24 px, unrounded
    EXPECT_EQ(fe.Metrics(wide).aveCharWidth, wide.width);
    const double stretch = fe.Resolve(wide)->stretch;
    EXPECT_NEAR(stretch, 22 / natural, 0.005);
    EXPECT_NEAR(fe.Advance(wide, "AV"), stretch * (a + v), 1e-9);
    EXPECT_EQ(fe.Metrics(wide).height, fe.Metrics(f).height);

    // Characters outside the face come from the fallback face, never measure as nothing.
    EXPECT_GT(fe.Advance(Face("Times New Roman", -24), QString(QChar(0x2297))), 1.0);
}

// The fallback face is made only when a character first needs it, and then at the font's size
// and in its style: the character measures as in DejaVu Sans itself, plain and bold.
TEST(FontEngine, TheFallbackFaceMadeOnFirstNeedHasTheFontsSizeAndStyle) {
    const FontEngine& fe = FontEngine::Instance();
    const QString circledTimes(QChar(0x2297));
    for (const int weight : {400, 700}) {
        LogFont times = Face("Times New Roman", -41), dejaVu = Face("DejaVu Sans", -41);
        times.weight = dejaVu.weight = weight;
        const double viaFallback = fe.Advance(times, circledTimes);
        EXPECT_GT(viaFallback, 1.0) << weight;
        EXPECT_NEAR(viaFallback, fe.Advance(dejaVu, circledTimes), 1e-9) << weight;
    }
}

// A font is often made for a few characters (a size tried for a toolbar picture): each
// Latin-1 character is looked up the first time it is measured, and then kept.
TEST(FontEngine, ACharacterIsLookedUpWhenFirstMeasured) {
    const FontEngine& fe = FontEngine::Instance();
    const auto r = fe.Resolve(Face("Times New Roman", -37));
    EXPECT_FALSE(r->latinKnown['Q'].load());
    const double q = FontEngine::Advance(*r, QStringLiteral("Q"));
    EXPECT_TRUE(r->latinKnown['Q'].load());
    EXPECT_FALSE(r->latinKnown['R'].load());
    // What the face itself says, at the font's size.
    quint32 glyph = 0;
    int count = 1;
    const QChar c(u'Q');
    ASSERT_TRUE(r->raw.glyphIndexesForChars(&c, 1, &glyph, &count));
    QPointF advance;
    r->raw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
    EXPECT_EQ(q, static_cast<double>(static_cast<float>(advance.x())));
    EXPECT_EQ(FontEngine::Advance(*r, QStringLiteral("QQ")), 2 * q);
}

TEST(FontEngine, StyleSelectsFaceAndResolvingIsCached) {
    const FontEngine& fe = FontEngine::Instance();
    LogFont f = Face("Arial", -16);
    f.weight = kFwBold;
    f.italic = true;
    auto r = fe.Resolve(f);
    EXPECT_TRUE(r->raw.styleName().contains("Bold")) << r->raw.styleName().toStdString();
    EXPECT_TRUE(r->raw.styleName().contains("Italic")) << r->raw.styleName().toStdString();
    EXPECT_EQ(fe.Resolve(f).get(), r.get());
    EXPECT_EQ(fe.Metrics(f).weight, kFwBold);
    EXPECT_TRUE(fe.Metrics(f).italic);
    EXPECT_EQ(fe.QtFont(f).pixelSize(), 16);
}

TEST(FontEngine, AbsurdSizesAreClamped) {
    const FontEngine& fe = FontEngine::Instance();
    for (int32_t h : {INT_MIN, INT_MAX, -1, 1}) {
        LogFont f = Face("Arial", h);
        f.width = h;
        TextMetrics m = fe.Metrics(f);
        EXPECT_GE(m.height, 0);
        EXPECT_LE(m.height, 10000);
        EXPECT_TRUE(std::isfinite(fe.Advance(f, "Wide text")));
    }
}

struct SymbolCase {
    uint8_t code;
    char16_t unicode;  // the standard character, measured, drawn and stored in pictures
};
const SymbolCase kSymbolCases[] = {
    {'a', u'\u03B1'},  {'A', u'\u0391'},  {'j', u'\u03D5'},  {'J', u'\u03D1'},
    {'"', u'\u2200'},  {'-', u'\u2212'},  {'`', u'\u203E'},  {'1', u'1'},
    {0xB9, u'\u2260'}, {0xA3, u'\u2264'}, {0xD6, u'\u221A'}, {0xE5, u'\u2211'},
    {0xF2, u'\u222B'}, {0xFE, u'\u23AD'}, {0xBD, u'\u23D0'}, {0xBE, u'\u23AF'},
    {0xE1, u'\u27E8'}, {0xF1, u'\u27E9'}, {0xE6, u'\u239B'}, {0xF4, u'\u23AE'},
};

// The glyph the symbol face's own character map gives a code.
quint32 CodeGlyph(const ResolvedFont& r, uint8_t code) {
    const QChar c(static_cast<char16_t>(code));
    quint32 glyph = 0;
    int n = 1;
    return r.raw.glyphIndexesForChars(&c, 1, &glyph, &n) ? glyph : 0;
}

// The one glyph the engine lays out for a character, and whether the face itself drew it.
struct Drawn {
    quint32 glyph = 0;
    bool fromFace = false;
};
Drawn DrawnGlyph(const ResolvedFont& r, QChar c) {
    GlyphLayout layout = FontEngine::Layout(r, QString(c));
    if (layout.runs.size() != 1 || layout.runs[0].glyphIndexes().size() != 1) return {};
    return {layout.runs[0].glyphIndexes()[0], layout.runs[0].rawFont() == r.raw};
}

TEST(FontEngine, SymbolCharsetMapsCodeByCode) {
    LogFont symbol = Face("Symbol", -20, kSymbolCharset);
    LogFont text = Face("Times New Roman", -20, kAnsiCharset);
    for (const SymbolCase& c : kSymbolCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SymbolToUnicode(c.code), c.unicode);
        std::string bytes(1, static_cast<char>(c.code));
        EXPECT_EQ(FontEngine::ToDisplay(symbol, bytes), QString(QChar(c.unicode)));
        // Pictures carry symbol text as the codes themselves or as U+F0xx.
        std::u16string code(1, c.code), privateUse(1, static_cast<char16_t>(0xF000 | c.code));
        EXPECT_EQ(FontEngine::ToDisplayW(symbol, code), QString(QChar(c.unicode)));
        EXPECT_EQ(FontEngine::ToDisplayW(symbol, privateUse), QString(QChar(c.unicode)));
    }
    EXPECT_EQ(FontEngine::ToDisplay(text, "a"), QString("a"));
    EXPECT_EQ(FontEngine::ToDisplayW(text, u"\uF061"), QString(QChar(0xF061)));
    // The face name alone makes a symbol font when the charset is left to the default.
    EXPECT_TRUE(IsSymbolCharset(Face("Symbol", -20, kDefaultCharset)));
    EXPECT_FALSE(IsSymbolCharset(text));
    // Every assigned code draws its own glyph of the symbol face. The sans registered,
    // copyright and trade mark signs share their characters with the serif ones (0xD2-0xD4),
    // so they draw those.
    auto r = FontEngine::Instance().Resolve(symbol);
    ASSERT_TRUE(r->symbolFace);
    for (int code = 0x20; code < 0xFF; ++code) {
        if (code >= 0x7F && code <= 0xA0) continue;
        if (code == 0xF0) continue;  // unassigned
        SCOPED_TRACE(code);
        QString s = FontEngine::ToDisplay(symbol, std::string(1, static_cast<char>(code)));
        const Drawn d = DrawnGlyph(*r, s[0]);
        EXPECT_TRUE(d.fromFace);
        const int same = code >= 0xE2 && code <= 0xE4 ? code - 0x10 : code;
        EXPECT_EQ(d.glyph, CodeGlyph(*r, static_cast<uint8_t>(same)));
    }
}

// What the equation model draws in the Symbol face: the symbol palette's sets and the pieces
// its tall fences and integrals are stacked from.
std::vector<uint8_t> EquationSymbolCodes() {
    std::vector<uint8_t> codes;
    auto range = [&](int first, int last) {
        for (int c = first; c <= last; ++c) codes.push_back(static_cast<uint8_t>(c));
    };
    range(97, 122);  // Greek
    range(65, 90);
    for (int c : {43,  45,  177, 42,  183, 180, 47,  184, 60,  163, 61,  179, 62,  185, 64,  187,
                  186, 188, 92,  34,  36,  39,  165, 181, 166, 182, 209, 229, 213, 242, 94,  208,
                  176, 162, 178})  // Math
        codes.push_back(static_cast<uint8_t>(c));
    range(192, 207);  // Set
    codes.push_back(190);  // Arrow
    range(171, 175);
    range(217, 225);
    codes.push_back(241);
    for (int c : {161, 191, 167, 168, 169, 170}) codes.push_back(static_cast<uint8_t>(c));  // Other
    range(230, 239);  // fence pieces
    range(246, 254);
    range(243, 245);  // integral pieces
    return codes;
}

TEST(FontEngine, EquationSymbolsDrawInTheSymbolFaceAndStayStandardText) {
    const std::vector<uint8_t> codes = EquationSymbolCodes();
    ASSERT_EQ(codes.size(), 147u);
    LogFont symbol = Face("Symbol", -40, kSymbolCharset);
    auto r = FontEngine::Instance().Resolve(symbol);
    ASSERT_TRUE(r->symbolFace);
    // A picture names the symbol face by its own family, in which our player finds it again.
    LogFont picture = Face(FontEngine::DrawnFamily("Symbol", kSymbolCharset).toStdString(), -40);
    auto played = FontEngine::Instance().Resolve(picture);
    for (uint8_t code : codes) {
        SCOPED_TRACE(static_cast<int>(code));
        const QString shown = FontEngine::ToDisplay(symbol, std::string(1, static_cast<char>(code)));
        ASSERT_EQ(shown.size(), 1);
        // Standard characters only: private-use ones show nothing in other programs.
        EXPECT_FALSE(shown[0].unicode() >= 0xE000 && shown[0].unicode() <= 0xF8FF);
        const Drawn d = DrawnGlyph(*r, shown[0]);
        EXPECT_TRUE(d.fromFace);
        EXPECT_EQ(d.glyph, CodeGlyph(*r, code));
        EXPECT_FALSE(r->raw.pathForGlyph(d.glyph).boundingRect().isEmpty());
        // Read back from a picture, the same character draws the same glyph.
        const Drawn back = DrawnGlyph(*played, shown[0]);
        EXPECT_TRUE(back.fromFace);
        EXPECT_EQ(back.glyph, d.glyph);
    }
}

TEST(FontEngine, ModelTextRunsDrawWhatDeviceContextsDraw) {
    // A palette or button image paints a symbol code with the runs; the image matches the
    // device context's text drawn at the same baseline.
    LogFont symbol = Face("Symbol", -30, kSymbolCharset);
    const std::vector<QGlyphRun> runs = FontEngine::Instance().ModelTextRuns(symbol, "\xE5" "a");
    ASSERT_EQ(runs.size(), 1u);  // both from the symbol face, none from the fallback
    EXPECT_EQ(runs[0].glyphIndexes().size(), 2);
    QImage painted(80, 50, QImage::Format_RGB32);
    painted.fill(Qt::white);
    {
        QPainter p(&painted);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setPen(Qt::black);
        for (const QGlyphRun& run : runs) p.drawGlyphRun(QPointF(5, 35), run);
    }
    Objects o;
    RasterDC dc(80, 50, false);
    dc.SelectObject(o(CreateFontIndirect(symbol)));
    dc.SetTextAlign(kTaBaseline);
    dc.TextOut(5, 35, "\xE5" "a");
    EXPECT_EQ(test::CompareImages(painted, dc.Image(), 0).differing, 0);
    EXPECT_GT(test::CountColor(painted, 0x000000), 20);
}

TEST(FontEngine, SymbolFaceKeepsTheSymbolFacesWidthsAndCell) {
    const FontEngine& fe = FontEngine::Instance();
    LogFont symbol = Face("Symbol", -1000, kSymbolCharset);
    // Advances in thousandths of the em, as the Symbol face has them.
    EXPECT_NEAR(fe.Advance(symbol, FontEngine::ToDisplay(symbol, "a")), 631, 0.5);
    EXPECT_NEAR(fe.Advance(symbol, FontEngine::ToDisplay(symbol, "-")), 549, 0.5);
    EXPECT_NEAR(fe.Advance(symbol, FontEngine::ToDisplay(symbol, "=")), 549, 0.5);
    EXPECT_NEAR(fe.Advance(symbol, FontEngine::ToDisplay(symbol, "\xE6")), 384, 0.5);
    // The cell spans the face's bounding box, so the tallest pieces stay inside it.
    TextMetrics m = fe.Metrics(symbol);
    EXPECT_EQ(m.ascent, 1010);
    EXPECT_EQ(m.descent, 293);
    EXPECT_EQ(m.charSet, kSymbolCharset);
}

TEST(FontEngine, Windows1252RoundTrips) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    QString u = AnsiToUnicode(all);
    ASSERT_EQ(u.size(), 255);
    EXPECT_EQ(u[0x80 - 1], QChar(0x20AC));  // euro sign
    EXPECT_EQ(u[0x92 - 1], QChar(0x2019));
    EXPECT_EQ(u[0x9F - 1], QChar(0x0178));
    EXPECT_EQ(u[0x81 - 1], QChar(0x0081));  // unassigned codes keep their value
    EXPECT_EQ(u[0xE9 - 1], QChar(0x00E9));
    EXPECT_EQ(UnicodeToAnsi(u), all);
    EXPECT_EQ(UnicodeToAnsi(QString::fromUtf8("\xCE\xA9 \xF0\x9F\x98\x80!")), "? ?!");
    EXPECT_EQ(UnicodeToAnsi(QString(QChar(0x0080))), "?");
    EXPECT_EQ(AnsiToUnicode(std::string("a\0b", 3)).size(), 3);
}

}  // namespace
}  // namespace plat
