// Font resolution, metrics and the text conversions of model strings.
#include "FontEngine.h"
#include "GdiObjects.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace plat {
namespace {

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
    {"Symbol", kSymbolCharset, "DejaVu Sans"},
    {"Times New Roman", kSymbolCharset, "DejaVu Sans"},
    {"Tahoma", kAnsiCharset, "DejaVu Sans"},
    {"MS Sans Serif", kAnsiCharset, "DejaVu Sans"},
    {"System", kAnsiCharset, "DejaVu Sans"},
    {"No Such Face", kAnsiCharset, "DejaVu Sans"},
    {"", kAnsiCharset, "DejaVu Sans"},
};

TEST(FontEngine, WindowsFacesMapToInstalledFonts) {
    for (const FaceCase& c : kFaceCases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(FontEngine::MapFace(c.face, c.charSet), QString(c.family));
        // The mapped family is really what gets drawn.
        auto r = FontEngine::Instance().Resolve(Face(c.face, -20, c.charSet));
        EXPECT_EQ(r->raw.familyName(), QString(c.family));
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
    char16_t unicode;  // the standard character
    char16_t drawn;    // what is measured and drawn
};
const SymbolCase kSymbolCases[] = {
    {'a', u'\u03B1', u'\u03B1'},  {'A', u'\u0391', u'\u0391'},
    {'j', u'\u03D5', u'\u03D5'},  {'J', u'\u03D1', u'\u03D1'},
    {'"', u'\u2200', u'\u2200'},  {'-', u'\u2212', u'\u2212'},
    {'`', u'\u203E', u'\u203E'},  {'1', u'1', u'1'},
    {0xB9, u'\u2260', u'\u2260'}, {0xA3, u'\u2264', u'\u2264'},
    {0xD6, u'\u221A', u'\u221A'}, {0xE5, u'\u2211', u'\u2211'},
    {0xF2, u'\u222B', u'\u222B'}, {0xFE, u'\u23AD', u'\u23AD'},
    {0xBD, u'\u23D0', u'\u2502'}, {0xBE, u'\u23AF', u'\u2500'},
};

TEST(FontEngine, SymbolCharsetMapsCodeByCode) {
    LogFont symbol = Face("Symbol", -20, kSymbolCharset);
    LogFont text = Face("Times New Roman", -20, kAnsiCharset);
    for (const SymbolCase& c : kSymbolCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SymbolToUnicode(c.code), c.unicode);
        std::string bytes(1, static_cast<char>(c.code));
        EXPECT_EQ(FontEngine::ToDisplay(symbol, bytes), QString(QChar(c.drawn)));
        // Pictures carry symbol text as the codes themselves or as U+F0xx.
        std::u16string code(1, c.code), privateUse(1, static_cast<char16_t>(0xF000 | c.code));
        EXPECT_EQ(FontEngine::ToDisplayW(symbol, code), QString(QChar(c.drawn)));
        EXPECT_EQ(FontEngine::ToDisplayW(symbol, privateUse), QString(QChar(c.drawn)));
    }
    EXPECT_EQ(FontEngine::ToDisplay(text, "a"), QString("a"));
    EXPECT_EQ(FontEngine::ToDisplayW(text, u"\uF061"), QString(QChar(0xF061)));
    // The face name alone makes a symbol font when the charset is left to the default.
    EXPECT_TRUE(IsSymbolCharset(Face("Symbol", -20, kDefaultCharset)));
    EXPECT_FALSE(IsSymbolCharset(text));
    // Every mapped symbol has a glyph in the symbol face.
    auto r = FontEngine::Instance().Resolve(symbol);
    for (int code = 0x20; code < 0x100; ++code) {
        if (code == 0x7F || code == 0x80 || code == 0xA0 || code == 0xF0 || code == 0xFF) continue;
        if (code > 0x80 && code < 0xA0) continue;
        QString s = FontEngine::ToDisplay(symbol, std::string(1, static_cast<char>(code)));
        EXPECT_TRUE(r->raw.supportsCharacter(s[0])) << std::hex << code;
    }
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
