/*
 * Holds the editor's shared state, together with the face and colour tables that items index from
 * 1. SelectFont compares each request with the cached format and creates a font only when that
 * format changes. A colour change alone only sets the text colour. SelectSymbolFont bypasses the
 * cache and marks it stale. FontIndexOf and ColorIndexOf append missing entries. The tables are
 * saved with a 1-byte count and replaced whole on load.
 */
#include "equation/model/mFont.h"

#include "platform/DialogService.h"
#include "platform/GdiObjects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace equation {

plat::DeviceContext* DrawDC = nullptr;
float Scale = kDefaultScale;
cLine* RootLine = nullptr;
cLine* ActiveLine = nullptr;
bool EditDecorations = true;
bool ApplyCurrentFormat = false;
TextFormat CurrentFormat;
plat::TextMetrics SelectedMetrics;

namespace {

// The most entries a 1-byte count can record.
constexpr int32_t kMaxTableEntries = 255;

// Entries 1 and 2 have fixed faces; user faces start at index 3.
std::vector<std::string> fontTable = {"Times New Roman", "Symbol"};
// A single black entry, so colour index 1 always exists.
std::vector<plat::ColorRef> colorTable = {0};

// The format of the font selected last, and its colour.
struct FontCache {
    // -1 is no face index, so the first SelectFont with a real index never matches the cache.
    int32_t fontIndex = -1;
    int32_t height = 0;
    int32_t weight = 0;
    int32_t italic = 0;
    int32_t underline = 0;
    int32_t strikeout = 0;
    int32_t colorIndex = 0;
};
FontCache cache;

// The font this module made last. Only it is ever deleted, so a font another part selected
// into the context is never freed behind its back.
plat::GdiHandle ownFont = 0;

plat::LogFont MakeLogFont(int32_t height, int32_t weight, bool italic, bool underline,
                          bool strikeout, std::string face) {
    plat::LogFont lf;
    lf.height = height;
    lf.width = 0;
    lf.escapement = 0;
    lf.orientation = 0;
    lf.weight = weight;
    lf.italic = italic;
    lf.underline = underline;
    lf.strikeOut = strikeout;
    lf.charSet = plat::kDefaultCharset;
    lf.outPrecision = 7;
    lf.clipPrecision = 16;
    lf.quality = 2;
    lf.pitchAndFamily = 4;
    lf.faceName = std::move(face);
    return lf;
}

// The new font is selected before the old one is deleted, so the context never holds a deleted
// font.
void SelectOwnFont(const plat::LogFont& lf) {
    const plat::GdiHandle font = plat::CreateFontIndirect(lf);
    DrawDC->SelectObject(font);
    if (ownFont != 0) plat::DeleteObject(ownFont);
    ownFont = font;
}

}  // namespace

void InitFontTable() {
    fontTable = {"Times New Roman", "Symbol"};
    colorTable = {0};
}

void SelectFont(int32_t FontIndex, int32_t Height, int32_t Weight, int32_t Italic,
                int32_t Underline, int32_t Strikeout, int32_t ColorIndex) {
    // Without a context a real request returns early and leaves the cache alone; a negative index
    // falls through, creates nothing and stores -1, which forces the next call to create.
    if (FontIndex >= 0 && DrawDC == nullptr) return;
    // The colour is not part of the match; it is handled on its own below.
    const bool same = FontIndex == cache.fontIndex && Height == cache.height &&
                      Weight == cache.weight && Italic == cache.italic &&
                      Underline == cache.underline && Strikeout == cache.strikeout;
    if (!same) {
        if (FontIndex >= 0) {
            SelectOwnFont(MakeLogFont(Height, Weight, Italic != 0, Underline != 0,
                                      Strikeout != 0, FontName(FontIndex)));
            SelectedMetrics = DrawDC->GetTextMetrics();
            DrawDC->SetTextColor(ColorOf(ColorIndex));
        }
        cache = {FontIndex, Height, Weight, Italic, Underline, Strikeout, ColorIndex};
    }
    // Right after a font is created, the cached colour already matches and this is skipped;
    // otherwise only the text colour changes.
    if (ColorIndex != cache.colorIndex) {
        if (DrawDC != nullptr) DrawDC->SetTextColor(ColorOf(ColorIndex));
        cache.colorIndex = ColorIndex;
    }
}

void SelectSymbolFont(int32_t Height, int32_t Weight, int32_t ColorIndex) {
    if (DrawDC == nullptr) return;
    SelectOwnFont(MakeLogFont(Height, Weight, false, false, false, "Symbol"));
    // The cache no longer describes the selected font: the next SelectFont must create its
    // own, even for a format that matches the one cached before.
    cache.fontIndex = -1;
    cache.height = Height;
    // -1 makes the next SelectFont set its colour even when it matches the one cached before.
    cache.colorIndex = -1;
    if (ColorIndex != -1) {
        DrawDC->SetTextColor(ColorOf(ColorIndex));
        cache.colorIndex = ColorIndex;
    }
}

int32_t FontIndexOf(std::string_view Name) {
    // A face name is stored with a 1-byte length.
    Name = Name.substr(0, storage::cBinaryFile::kMaxString1);
    // The search starts past the two fixed entries, and the result counts from 1: a match in the
    // third slot returns 3. A name equal to a fixed face therefore gets its own user entry.
    for (size_t i = 2; i < fontTable.size(); ++i) {
        if (fontTable[i] == Name) return static_cast<int32_t>(i) + 1;
    }
    // A full table adds nothing and falls back to entry 1.
    if (static_cast<int32_t>(fontTable.size()) >= kMaxTableEntries) return 1;
    fontTable.emplace_back(Name);
    return static_cast<int32_t>(fontTable.size());
}

std::string FontName(int32_t Index) {
    if (Index < 1 || Index > static_cast<int32_t>(fontTable.size())) return {};
    return fontTable[static_cast<size_t>(Index) - 1];
}

int32_t FontCount() { return static_cast<int32_t>(fontTable.size()); }

int32_t MaxCharSize() {
    // The negated test also catches NaN. At a scale of 25, 65535 / 25 = 2621 clamps to 255; at 300
    // the limit is 218.
    if (!(Scale >= 1.0f)) return kMaxCharSize;
    return std::clamp(static_cast<int32_t>(65535.0 / Scale), 1, kMaxCharSize);
}

bool ApplyHostScale(double HiMPerPixel) {
    if (!std::isfinite(HiMPerPixel) || HiMPerPixel < kMinScale || HiMPerPixel > kMaxScale)
        return false;
    Scale = static_cast<float>(HiMPerPixel);
    return true;
}

int32_t ColorIndexOf(plat::ColorRef Color) {
    // Only the first 15 entries are searched, so a colour stored further into a loaded table is
    // never matched.
    const size_t usable = std::min<size_t>(colorTable.size(), kMaxColors);
    for (size_t i = 0; i < usable; ++i) {
        if (colorTable[i] == Color) return static_cast<int32_t>(i) + 1;
    }
    if (colorTable.size() < static_cast<size_t>(kMaxColors)) {
        colorTable.push_back(Color);
        return static_cast<int32_t>(colorTable.size());
    }
    plat::MsgBox(QStringLiteral("An equation can use at most %1 colours.").arg(kMaxColors),
                 plat::kMbCritical, QStringLiteral("Sumbrel"));
    return -1;
}

plat::ColorRef ColorOf(int32_t Index) {
    if (Index < 1 || Index > static_cast<int32_t>(colorTable.size())) return 0;
    return colorTable[static_cast<size_t>(Index) - 1];
}

int32_t ColorCount() { return static_cast<int32_t>(colorTable.size()); }

void SaveFontTable(storage::cBinaryFile& Binfile) {
    // At most 255 entries are written, so the count still fits in its byte.
    const size_t count = std::min<size_t>(fontTable.size(), kMaxTableEntries);
    Binfile.PutInt(static_cast<int32_t>(count), 1);
    for (size_t i = 0; i < count; ++i) Binfile.PutString(fontTable[i], 1);
}

void LoadFontTable(storage::cBinaryFile& Binfile) {
    const int32_t count = Binfile.GetInt(1);
    std::vector<std::string> faces;
    // Faces are collected apart, so a read that throws leaves fontTable as it was.
    for (int32_t i = 0; i < count; ++i) faces.push_back(Binfile.GetString(1));
    // Entries 1 and 2 have fixed roles; a damaged table that lacks them gets them back.
    const std::vector<std::string> defaults = {"Times New Roman", "Symbol"};
    // Only missing slots are filled: a table holding just one face keeps it as entry 1 and gains
    // "Symbol" as entry 2.
    for (size_t i = faces.size(); i < defaults.size(); ++i) faces.push_back(defaults[i]);
    fontTable = std::move(faces);
}

void SaveColorTable(storage::cBinaryFile& Binfile) {
    const size_t count = std::min<size_t>(colorTable.size(), kMaxTableEntries);
    Binfile.PutInt(static_cast<int32_t>(count), 1);
    for (size_t i = 0; i < count; ++i) Binfile.PutInt(static_cast<int32_t>(colorTable[i]), 4);
}

void LoadColorTable(storage::cBinaryFile& Binfile) {
    const int32_t count = Binfile.GetInt(1);
    std::vector<plat::ColorRef> colors;
    for (int32_t i = 0; i < count; ++i)
        colors.push_back(static_cast<plat::ColorRef>(Binfile.GetInt(4)));
    // An empty colour table gets black, so index 1 still resolves.
    if (colors.empty()) colors.push_back(0);
    colorTable = std::move(colors);
}

FontTables CurrentTables() { return {fontTable, colorTable}; }

void RestoreTables(FontTables Tables) {
    fontTable = std::move(Tables.Fonts);
    colorTable = std::move(Tables.Colors);
}

int32_t WeightFromBold(int32_t Bold) { return Bold != 0 ? 700 : 400; }

// Any weight other than exactly 400 counts as bold, including light weights.
int32_t IsBold(int32_t Weight) { return Weight != 400 ? 1 : 0; }

}  // namespace equation
