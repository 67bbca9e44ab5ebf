#include "platform/FontEngine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace plat {

namespace {

constexpr double kDefaultCellHeight = 16;
// Larger requests are clamped: a damaged picture must not make the engine rasterise huge glyphs.
constexpr double kMaxEm = 4096;
constexpr size_t kMaxCachedFonts = 512;

const QString kSerif = QStringLiteral("Liberation Serif");
const QString kSans = QStringLiteral("Liberation Sans");
const QString kMono = QStringLiteral("Liberation Mono");
const QString kDejaVu = QStringLiteral("DejaVu Sans");
// Made with the Symbol face's widths, so symbol text keeps its spacing and looks like the
// serif text beside it.
const QString kSymbolFamily = QStringLiteral("Standard Symbols PS");

// Windows-1252 0x80..0x9F; the five unassigned codes keep their C1 values so they round-trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct SymbolTable {
    char16_t map[256];
    SymbolTable() {
        for (int i = 0; i < 256; ++i) map[i] = static_cast<char16_t>(i);
        auto set = [this](int first, std::u16string_view chars) {
            for (size_t i = 0; i < chars.size(); ++i) map[first + i] = chars[i];
        };
        set(0x22, u"\u2200");
        set(0x24, u"\u2203");
        set(0x27, u"\u220B");
        set(0x2A, u"\u2217");
        set(0x2D, u"\u2212");
        set(0x40, u"\u2245");
        set(0x5C, u"\u2234");
        set(0x5E, u"\u22A5");
        set(0x60, u"\u203E");
        set(0x41,
            u"\u0391\u0392\u03A7\u0394\u0395\u03A6\u0393\u0397\u0399\u03D1\u039A\u039B\u039C"
            u"\u039D\u039F\u03A0\u0398\u03A1\u03A3\u03A4\u03A5\u03C2\u03A9\u039E\u03A8\u0396");
        set(0x61,
            u"\u03B1\u03B2\u03C7\u03B4\u03B5\u03C6\u03B3\u03B7\u03B9\u03D5\u03BA\u03BB\u03BC"
            u"\u03BD\u03BF\u03C0\u03B8\u03C1\u03C3\u03C4\u03C5\u03D6\u03C9\u03BE\u03C8\u03B6");
        set(0x7E, u"\u223C");
        set(0xA1,
            u"\u03D2\u2032\u2264\u2044\u221E\u0192\u2663\u2666\u2665\u2660\u2194\u2190\u2191"
            u"\u2192\u2193");
        set(0xB0,
            u"\u00B0\u00B1\u2033\u2265\u00D7\u221D\u2202\u2022\u00F7\u2260\u2261\u2248\u2026"
            u"\u23D0\u23AF\u21B5");
        set(0xC0,
            u"\u2135\u2111\u211C\u2118\u2297\u2295\u2205\u2229\u222A\u2283\u2287\u2284\u2282"
            u"\u2286\u2208\u2209");
        set(0xD0,
            u"\u2220\u2207\u00AE\u00A9\u2122\u220F\u221A\u22C5\u00AC\u2227\u2228\u21D4\u21D0"
            u"\u21D1\u21D2\u21D3");
        set(0xE0,
            u"\u25CA\u27E8\u00AE\u00A9\u2122\u2211\u239B\u239C\u239D\u23A1\u23A2\u23A3\u23A7"
            u"\u23A8\u23A9\u23AA");
        set(0xF1,
            u"\u27E9\u222B\u2320\u23AE\u2321\u239E\u239F\u23A0\u23A4\u23A5\u23A6\u23AB\u23AC"
            u"\u23AD");
    }
};

const SymbolTable& Symbols() {
    static const SymbolTable table;
    return table;
}

// Unicode back to the symbol code that shows it, for drawing standard text in the symbol
// face (whose own character map knows only the codes). Where two codes share a character
// (the serif and sans registered signs) the first wins. Unassigned codes are left out: their
// identity mapping would claim characters the face does not draw.
struct SymbolCodes {
    std::unordered_map<char16_t, uint8_t> code;
    SymbolCodes() {
        const SymbolTable& t = Symbols();
        for (int c = 0x20; c < 0xFF; ++c) {
            const bool unassigned = (c >= 0x7F && c <= 0xA0) || c == 0xF0;
            if (!unassigned) code.emplace(t.map[c], static_cast<uint8_t>(c));
        }
    }
};

uint8_t CodeForSymbol(char16_t c) {
    static const SymbolCodes codes;
    auto it = codes.code.find(c);
    return it == codes.code.end() ? 0 : it->second;
}

// DejaVu Sans (the fallback face) lacks these two; its box-drawing lines look the same at
// text sizes.
char16_t DrawableSymbol(char16_t c) {
    if (c == 0x23D0) return 0x2502;
    if (c == 0x23AF) return 0x2500;
    return c;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // Trailing blanks occur in faces read from fixed-size fields.
    while (!out.empty() && (out.back() == ' ' || out.back() == '\0')) out.pop_back();
    return out;
}

// The family as the installed font spells it, or empty when no installed font has it. Asks
// fontconfig for the family itself, never its substitutes: a match would always give some font.
QString ListedFamily(const std::string& lowerFace) {
    static std::mutex mutex;
    static std::unordered_map<std::string, QString> known;
    std::lock_guard lock(mutex);
    auto it = known.find(lowerFace);
    if (it != known.end()) return it->second;
    QString found;
    const QByteArray utf8 = AnsiToUnicode(lowerFace).toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (pattern && objects && !utf8.isEmpty() &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()))) {
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
            // A font may list several family names (DejaVu Serif, DejaVu Serif Condensed).
            for (int i = 0; i < fonts->nfont && found.isEmpty(); ++i) {
                FcChar8* name = nullptr;
                for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) ==
                                FcResultMatch;
                     ++n) {
                    const QString family = QString::fromUtf8(reinterpret_cast<const char*>(name));
                    if (family.compare(QString::fromUtf8(utf8), Qt::CaseInsensitive) == 0) {
                        found = family;
                        break;
                    }
                }
            }
            FcFontSetDestroy(fonts);
        }
    }
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    if (known.size() > 1024) known.clear();  // faces read from damaged pictures are unbounded
    known.emplace(lowerFace, found);
    return found;
}

// The same for a face that may carry the foundry tag of Qt's font lists: such a face draws as
// its family (documents kept what the font dialog gave back, tag and all).
QString InstalledFamily(const std::string& lowerFace) {
    const QString found = ListedFamily(lowerFace);
    if (!found.isEmpty()) return found;
    const std::string family = UnicodeToAnsi(FontEngine::WithoutFoundry(AnsiToUnicode(lowerFace)));
    return family == lowerFace ? found : ListedFamily(family);
}

// The file of the symbol face: its OpenType copy when there is one, for its OS/2 and post
// tables. Empty when the face is not installed.
QString SymbolFaceFile() {
    static const QString file = [] {
        QString best;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FONTFORMAT, nullptr);
        const QByteArray family = kSymbolFamily.toUtf8();
        if (pattern && objects &&
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.constData()))) {
            if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
                for (int i = 0; i < fonts->nfont; ++i) {
                    FcChar8* path = nullptr;
                    FcChar8* format = nullptr;
                    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch)
                        continue;
                    const bool openType =
                        FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) ==
                            FcResultMatch &&
                        (qstrcmp(reinterpret_cast<const char*>(format), "CFF") == 0 ||
                         qstrcmp(reinterpret_cast<const char*>(format), "TrueType") == 0);
                    if (openType || best.isEmpty())
                        best = QString::fromUtf8(reinterpret_cast<const char*>(path));
                    if (openType) break;
                }
                FcFontSetDestroy(fonts);
            }
        }
        if (objects) FcObjectSetDestroy(objects);
        if (pattern) FcPatternDestroy(pattern);
        return best;
    }();
    return file;
}

// The faces whose text is symbol codes: the symbol charset; the Symbol face asked for by name
// with the default charset, as the equation editor makes its fonts; and the family we draw
// them with, whose own character map is by those codes (pictures name it so).
bool IsSymbolFace(std::string_view windowsFace, uint8_t charSet) {
    if (charSet == kSymbolCharset) return true;
    const std::string face = Lower(windowsFace);
    if (charSet == kDefaultCharset && face == "symbol") return true;
    return face == "standard symbols ps";
}

QString MapFaceFull(std::string_view windowsFace, uint8_t charSet, uint8_t pitchAndFamily) {
    struct Entry {
        const char* face;
        const QString* family;
    };
    static const Entry kTable[] = {
        {"times new roman", &kSerif}, {"times", &kSerif},         {"tms rmn", &kSerif},
        {"ms serif", &kSerif},        {"georgia", &kSerif},       {"arial", &kSans},
        {"helvetica", &kSans},        {"helv", &kSans},           {"courier new", &kMono},
        {"courier", &kMono},          {"lucida console", &kMono}, {"consolas", &kMono},
        {"fixedsys", &kMono},         {"terminal", &kMono},
    };
    if (IsSymbolFace(windowsFace, charSet)) return SymbolFaceFile().isEmpty() ? kDejaVu : kSymbolFamily;
    std::string face = Lower(windowsFace);
    for (const Entry& e : kTable) {
        if (face == e.face) return *e.family;
    }
    // Any other face that is installed draws as itself: the font dialogs offer them all.
    if (!face.empty()) {
        const QString installed = InstalledFamily(face);
        if (!installed.isEmpty()) return installed;
    }
    // Fixed pitch requested without a known face.
    if ((pitchAndFamily & 0x03) == 1) return kMono;
    return kDejaVu;
}

uint16_t U16(const QByteArray& table, int offset) {
    if (offset < 0 || offset + 2 > table.size()) return 0;
    return static_cast<uint16_t>((static_cast<uint8_t>(table[offset]) << 8) |
                                 static_cast<uint8_t>(table[offset + 1]));
}
int16_t S16(const QByteArray& table, int offset) {
    return static_cast<int16_t>(U16(table, offset));
}

struct Key {
    int32_t height, width, weight;
    bool italic, underline, strikeOut;
    uint8_t charSet, pitchAndFamily;
    bool aliased;
    std::string face;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t h = std::hash<std::string>()(k.face);
        auto mix = [&h](uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2); };
        mix(static_cast<uint32_t>(k.height));
        mix(static_cast<uint32_t>(k.width));
        mix(static_cast<uint32_t>(k.weight));
        mix(k.italic | (k.underline << 1) | (k.strikeOut << 2) | (k.charSet << 3) |
            (static_cast<uint64_t>(k.pitchAndFamily) << 12) |
            (static_cast<uint64_t>(k.aliased) << 20));
        return h;
    }
};

Key MakeKey(const LogFont& f, bool aliased) {
    return Key{f.height,    f.width,   f.weight,         f.italic, f.underline,
               f.strikeOut, f.charSet, f.pitchAndFamily, aliased,  Lower(f.faceName)};
}

int QtWeight(int weight) { return weight <= 0 ? 400 : std::clamp(weight, 1, 1000); }

QFont BaseFont(const LogFont& f, const QString& family, bool aliased) {
    QFont q(family);
    q.setWeight(static_cast<QFont::Weight>(QtWeight(f.weight)));
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline |
                                            (aliased ? QFont::NoAntialias : 0)));
    q.setPixelSize(100);
    return q;
}

// The glyph of one character in the mapped face (0 when it has none). The symbol face is
// asked for the code that shows the character.
quint32 FaceGlyph(const ResolvedFont& r, const QChar* chars, int n) {
    quint32 glyphs[2] = {0, 0};
    int count = 2;
    if (r.symbolFace) {
        if (n != 1) return 0;
        const uint8_t code = CodeForSymbol(chars[0].unicode());
        if (code == 0) return 0;
        const QChar raw(static_cast<char16_t>(code));
        count = 1;
        return r.raw.glyphIndexesForChars(&raw, 1, glyphs, &count) ? glyphs[0] : 0;
    }
    return r.raw.glyphIndexesForChars(chars, n, glyphs, &count) ? glyphs[0] : 0;
}

// The glyph in the fallback face (0 when it has none either).
quint32 FallbackGlyph(const ResolvedFont& r, const QChar* chars, int n) {
    if (!r.Fallback().isValid()) return 0;
    quint32 glyphs[2] = {0, 0};
    int count = 2;
    if (n == 1) {
        const QChar drawable(DrawableSymbol(chars[0].unicode()));
        return r.Fallback().glyphIndexesForChars(&drawable, 1, glyphs, &count) ? glyphs[0] : 0;
    }
    return r.Fallback().glyphIndexesForChars(chars, n, glyphs, &count) ? glyphs[0] : 0;
}

// One Latin-1 character's entry, as LatinGlyphOf keeps it.
ResolvedFont::LatinGlyph LookUpLatin(const ResolvedFont& r, char16_t c) {
    const QChar ch(c);
    quint32 glyph = FaceGlyph(r, &ch, 1);
    bool fromFallback = false;
    if (glyph == 0 && c >= 0x20) {
        if (quint32 g2 = FallbackGlyph(r, &ch, 1)) {
            glyph = g2;
            fromFallback = true;
        }
    }
    QPointF adv;
    const QRawFont& rf = fromFallback ? r.Fallback() : r.raw;
    rf.advancesForGlyphIndexes(&glyph, &adv, 1, QRawFont::UseDesignMetrics);
    return {static_cast<float>(adv.x()), glyph, fromFallback};
}

// A Latin-1 character's glyph and advance, looked up on first use (fonts are shared between
// threads, so the first lookup of a character is made under the font's lock).
const ResolvedFont::LatinGlyph& LatinGlyphOf(const ResolvedFont& r, char16_t c) {
    if (!r.latinKnown[c].load(std::memory_order_acquire)) {
        std::lock_guard lock(r.latinMutex);
        if (!r.latinKnown[c].load(std::memory_order_relaxed)) {
            r.latin[c] = LookUpLatin(r, c);
            r.latinKnown[c].store(true, std::memory_order_release);
        }
    }
    return r.latin[c];
}

// The average character width the classic way: lower-case letters and the space weighted by
// their frequency in English text. Metric-compatible faces then give the figures of the faces
// they stand in for, whatever their own tables say.
double WeightedAverageWidth(const ResolvedFont& r) {
    static constexpr int kWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                         56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
    double sum = 166.0 * LatinGlyphOf(r, u' ').advance;
    for (int i = 0; i < 26; ++i) sum += kWeights[i] * LatinGlyphOf(r, static_cast<char16_t>(u'a' + i)).advance;
    return sum / 1000.0;
}

}  // namespace

const QRawFont& ResolvedFont::Fallback() const {
    std::call_once(fallbackMade_, [this] {
        if (fallbackIsRaw) {
            fallback_ = raw;
            return;
        }
        fallback_ = QRawFont::fromFont(fallbackFont);
        if (fallback_.isValid()) fallback_.setPixelSize(em);
    });
    return fallback_;
}

namespace {

std::shared_ptr<ResolvedFont> Build(const LogFont& f, bool aliased) {
    auto r = std::make_shared<ResolvedFont>();
    bool symbol = IsSymbolCharset(f);
    QString family = MapFaceFull(f.faceName, f.charSet, f.pitchAndFamily);
    QFont base = BaseFont(f, family, aliased);
    const bool symbolFace = family.compare(kSymbolFamily, Qt::CaseInsensitive) == 0;
    if (symbolFace) {
        // Loaded from its file: the family has several copies, and only the OpenType one
        // carries the Windows metrics tables.
        r->raw = QRawFont(SymbolFaceFile(), 100, QFont::PreferNoHinting);
        r->symbolFace = r->raw.isValid();
    }
    if (!r->symbolFace) r->raw = QRawFont::fromFont(symbolFace ? BaseFont(f, kDejaVu, aliased) : base);
    r->fallbackIsRaw = family == kDejaVu;
    if (!r->fallbackIsRaw) r->fallbackFont = BaseFont(f, kDejaVu, aliased);

    // Design metrics: the Windows cell is usWinAscent + usWinDescent.
    QByteArray os2 = r->raw.fontTable("OS/2");
    QByteArray hhea = r->raw.fontTable("hhea");
    double upem = r->raw.isValid() ? r->raw.unitsPerEm() : 2048;
    if (upem <= 0) upem = 2048;
    double winAscent = U16(os2, 74), winDescent = U16(os2, 76);
    if (winAscent + winDescent <= 0) {
        // No OS/2 table: take the face's own ascent and descent at 100 px.
        winAscent = r->raw.ascent() * upem / 100;
        winDescent = r->raw.descent() * upem / 100;
        if (winAscent + winDescent <= 0) {
            winAscent = upem * 0.9;
            winDescent = upem * 0.25;
        }
    }
    if (r->symbolFace) {
        // The face's own Windows figures (three quarters and a quarter of the em) are not
        // those of the Symbol face it stands in for, whose cell spans its bounding box as
        // symbol fonts' cells do. Layouts made for that cell (the fence pieces stacked a
        // little under an em apart from the cell's top) then come out the same.
        QByteArray head = r->raw.fontTable("head");
        const double yMin = S16(head, 38), yMax = S16(head, 42);
        if (yMax > 0 && yMin < 0) {
            winAscent = yMax;
            winDescent = -yMin;
        }
    }
    double cellUnits = winAscent + winDescent;

    double h = f.height;
    double em;
    TextMetrics& m = r->metrics;
    if (h < 0) {
        em = std::min(-h, kMaxEm);
    } else {
        double cell = h == 0 ? kDefaultCellHeight : std::min(h, kMaxEm);
        em = cell * upem / cellUnits;
    }
    em = std::max(em, 0.5);
    double scale = em / upem;
    if (h > 0) {
        int cell = static_cast<int>(std::min(h, kMaxEm));
        m.ascent = static_cast<int32_t>(std::lround(cell * winAscent / cellUnits));
        m.descent = cell - m.ascent;
    } else if (h == 0) {
        int cell = static_cast<int>(kDefaultCellHeight);
        m.ascent = static_cast<int32_t>(std::lround(cell * winAscent / cellUnits));
        m.descent = cell - m.ascent;
    } else {
        m.ascent = static_cast<int32_t>(std::lround(winAscent * scale));
        m.descent = static_cast<int32_t>(std::lround(winDescent * scale));
    }
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max<int32_t>(0, m.height - static_cast<int32_t>(std::lround(em)));
    double hheaAscent = S16(hhea, 4), hheaDescent = S16(hhea, 6), lineGap = S16(hhea, 8);
    double external = lineGap - (cellUnits - (hheaAscent - hheaDescent));
    m.externalLeading = std::max<int32_t>(0, static_cast<int32_t>(std::lround(external * scale)));

    r->em = em;
    r->raw.setPixelSize(em);

    double naturalAve = WeightedAverageWidth(*r);
    if (naturalAve <= 0) naturalAve = S16(os2, 2) * scale;
    if (f.width != 0 && naturalAve > 0) {
        r->stretch = std::clamp(std::abs(static_cast<double>(f.width)) / naturalAve, 0.01, 100.0);
    }
    m.aveCharWidth = static_cast<int32_t>(std::lround(naturalAve * r->stretch));
    double maxAdvance = U16(hhea, 10) * scale;
    if (maxAdvance <= 0) maxAdvance = r->raw.maxCharWidth() * em / 100;
    m.maxCharWidth = static_cast<int32_t>(std::lround(maxAdvance * r->stretch));
    m.weight = f.weight <= 0 ? kFwNormal : f.weight;
    m.italic = f.italic;
    m.underlined = f.underline;
    m.struckOut = f.strikeOut;
    m.charSet = symbol ? kSymbolCharset : kAnsiCharset;

    // Decorations from the post and OS/2 tables, with sensible fallbacks.
    QByteArray post = r->raw.fontTable("post");
    double ulPos = S16(post, 8), ulSize = S16(post, 10);
    r->underlineOffset = ulPos != 0 ? -ulPos * scale : em * 0.1;
    r->underlineThickness = std::max(1.0, (ulSize > 0 ? ulSize * scale : em / 14));
    double soSize = S16(os2, 26), soPos = S16(os2, 28);
    r->strikeOffset = soPos > 0 ? soPos * scale : em * 0.26;
    r->strikeThickness = std::max(1.0, (soSize > 0 ? soSize * scale : em / 14));

    QFont qfont = base;
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    if (r->stretch != 1)
        qfont.setStretch(std::clamp(static_cast<int>(std::lround(r->stretch * 100)), 1, 4000));
    r->qfont = qfont;

    return r;
}

struct Cache {
    std::mutex mutex;
    std::unordered_map<Key, std::shared_ptr<const ResolvedFont>, KeyHash> fonts;
    // The last font of each kind: measuring and drawing alternate between them.
    LogFont lastFont[2];
    std::shared_ptr<const ResolvedFont> last[2];
    bool emptiedAtExit = false;
};

// Never destroyed with the statics: a face loaded from its file must be let go while Qt's
// per-thread FreeType data still exists, and that goes before the statics do (a program that
// never deletes its application crashed on leaving). EmptyCache lets the fonts go instead.
Cache& TheCache() {
    static Cache* cache = new Cache;
    return *cache;
}

// Qt calls this first thing as the application ends, while the fonts can still be let go.
void EmptyCache() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    c.fonts.clear();
    c.last[0].reset();
    c.last[1].reset();
    c.emptiedAtExit = false;
}

// One glyph of the text: which font, which glyph, its own advance.
struct GlyphInfo {
    uint32_t glyph;
    bool fallback;
    double advance;
};

GlyphInfo Lookup(const ResolvedFont& font, const QChar* chars, int count, int* used) {
    *used = 1;
    char16_t c = chars[0].unicode();
    if (c < 256) {
        const ResolvedFont::LatinGlyph& g = LatinGlyphOf(font, c);
        return {g.glyph, g.fallback, g.advance};
    }
    int n = (chars[0].isHighSurrogate() && count > 1 && chars[1].isLowSurrogate()) ? 2 : 1;
    *used = n;
    quint32 glyphs[1] = {FaceGlyph(font, chars, n)};
    bool fallback = false;
    if (glyphs[0] == 0) {
        if (quint32 g2 = FallbackGlyph(font, chars, n)) {
            glyphs[0] = g2;
            fallback = true;
        }
    }
    QPointF adv;
    (fallback ? font.Fallback() : font.raw)
        .advancesForGlyphIndexes(glyphs, &adv, 1, QRawFont::UseDesignMetrics);
    return {glyphs[0], fallback, adv.x()};
}

}  // namespace

const FontEngine& FontEngine::Instance() {
    static const FontEngine engine;
    return engine;
}

std::shared_ptr<const ResolvedFont> FontEngine::Resolve(const LogFont& font, bool aliased) const {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    if (c.last[aliased] && c.lastFont[aliased] == font) return c.last[aliased];
    if (!c.emptiedAtExit && QCoreApplication::instance()) {
        qAddPostRoutine(EmptyCache);
        c.emptiedAtExit = true;
    }
    Key key = MakeKey(font, aliased);
    auto it = c.fonts.find(key);
    std::shared_ptr<const ResolvedFont> r;
    if (it != c.fonts.end()) {
        r = it->second;
    } else {
        if (c.fonts.size() >= kMaxCachedFonts) c.fonts.clear();
        r = Build(font, aliased);
        c.fonts.emplace(std::move(key), r);
    }
    c.lastFont[aliased] = font;
    c.last[aliased] = r;
    return r;
}

double FontEngine::Advance(const ResolvedFont& font, const QString& display) {
    double total = 0;
    const QChar* chars = display.constData();
    int n = static_cast<int>(display.size());
    for (int i = 0; i < n;) {
        char16_t u = chars[i].unicode();
        if (u < 256) {
            total += LatinGlyphOf(font, u).advance;
            ++i;
            continue;
        }
        int used = 1;
        total += Lookup(font, chars + i, n - i, &used).advance;
        i += used;
    }
    return total * font.stretch;
}

GlyphLayout FontEngine::Layout(const ResolvedFont& font, const QString& display,
                               std::span<const int32_t> advances) {
    GlyphLayout out;
    QList<quint32> glyphs[2];
    QList<QPointF> positions[2];
    const QChar* chars = display.constData();
    const int n = static_cast<int>(display.size());
    // Glyphs start on whole (stretched) pixels, as a picture's recorded advances place them,
    // so text drawn directly and text played back from a picture line up.
    double pen = 0;
    for (int i = 0; i < n;) {
        int used = 1;
        GlyphInfo g = Lookup(font, chars + i, n - i, &used);
        const int which = g.fallback ? 1 : 0;
        glyphs[which].append(g.glyph);
        positions[which].append(QPointF(std::round(pen) / font.stretch, 0));
        if (advances.empty()) {
            pen += g.advance * font.stretch;
        } else {
            for (int k = 0; k < used; ++k) {
                if (static_cast<size_t>(i + k) < advances.size()) pen += advances[i + k];
            }
        }
        i += used;
    }
    for (int which = 0; which < 2; ++which) {
        if (glyphs[which].isEmpty()) continue;
        QGlyphRun run;
        run.setRawFont(which ? font.Fallback() : font.raw);
        run.setGlyphIndexes(glyphs[which]);
        run.setPositions(positions[which]);
        out.runs.push_back(std::move(run));
    }
    out.width = pen;
    return out;
}

std::vector<QGlyphRun> FontEngine::ModelTextRuns(const LogFont& font,
                                                 std::string_view bytes) const {
    return Layout(*Resolve(font), ToDisplay(font, bytes)).runs;
}

QFont FontEngine::QtFont(const LogFont& font) const { return Resolve(font)->qfont; }

QString FontEngine::DrawnFamily(std::string_view windowsFace, uint8_t charSet) {
    return MapFaceFull(windowsFace, charSet, 0);
}

QString FontEngine::MapFace(std::string_view windowsFace, uint8_t charSet) {
    return IsSymbolFace(windowsFace, charSet) ? kDejaVu : MapFaceFull(windowsFace, charSet, 0);
}

QFont FontEngine::DialogFont() {
    QFont font(MapFace("Tahoma", 0));
    font.setPointSizeF(8);
    return font;
}

TextMetrics FontEngine::Metrics(const LogFont& font) const { return Resolve(font)->metrics; }

double FontEngine::Advance(const LogFont& font, const QString& display) const {
    return Advance(*Resolve(font), display);
}

QString FontEngine::ToDisplay(const LogFont& font, std::string_view bytes) {
    if (!IsSymbolCharset(font)) return AnsiToUnicode(bytes);
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        out[static_cast<qsizetype>(i)] =
            QChar(SymbolToUnicode(static_cast<uint8_t>(bytes[i])));
    }
    return out;
}

QString FontEngine::ToDisplayW(const LogFont& font, std::u16string_view text) {
    QString out;
    out.resize(static_cast<qsizetype>(text.size()));
    bool symbol = IsSymbolCharset(font);
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (symbol) {
            if (c >= 0xF020 && c <= 0xF0FF) {
                c = SymbolToUnicode(static_cast<uint8_t>(c & 0xFF));
            } else if (c < 0x100) {
                c = SymbolToUnicode(static_cast<uint8_t>(c));
            }
        }
        out[static_cast<qsizetype>(i)] = QChar(c);
    }
    return out;
}

QString FontEngine::WithoutFoundry(const QString& family) {
    if (!family.endsWith(u']')) return family;
    const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
    if (open <= 0 || open + 3 >= family.size()) return family;
    return family.left(open).trimmed();
}

QString AnsiToUnicode(std::string_view bytes) {
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<uint8_t>(bytes[i]);
        out[static_cast<qsizetype>(i)] =
            QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

std::string UnicodeToAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == c) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        // A surrogate pair is one character, so one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        out.push_back(mapped);
    }
    return out;
}

char16_t SymbolToUnicode(uint8_t code) { return Symbols().map[code]; }

uint8_t UnicodeToSymbol(char16_t c) { return CodeForSymbol(c); }

QString FontEngine::SymbolFacePath() { return SymbolFaceFile(); }

QString FontEngine::FamilyFiles(const QString& family) {
    QStringList files;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    const QByteArray name = family.toUtf8();
    if (pattern && objects &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()))) {
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < fonts->nfont; ++i) {
                FcChar8* path = nullptr;
                if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
                const QFileInfo info(QString::fromUtf8(reinterpret_cast<const char*>(path)));
                files.append(info.filePath() + QLatin1Char(':') + QString::number(info.size()) +
                             QLatin1Char(':') + QString::number(info.lastModified().toSecsSinceEpoch()));
            }
            FcFontSetDestroy(fonts);
        }
    }
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    files.sort();
    return files.join(QLatin1Char(';'));
}

bool FontEngine::HoldsSymbolCodes(const QString& family) {
    return family.compare(kSymbolFamily, Qt::CaseInsensitive) == 0 && !SymbolFaceFile().isEmpty();
}

bool IsSymbolCharset(const LogFont& font) { return IsSymbolFace(font.faceName, font.charSet); }

}  // namespace plat
