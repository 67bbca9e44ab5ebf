/*
 * Maps structure codes to their classes and names, converts between pixels, HIMETRIC and points
 * through the shared Scale, and writes and reads the whole equation record. The record is written
 * as a header, the font and colour tables, the current format and then the root line. LoadEquation
 * reads these parts in the same order and checks the format, the root's scale and the trailing
 * bytes. Any failure there replaces what was read with an empty equation. ApplyFormatToSelection
 * re-pastes the selection so that it takes the current format.
 */
#include "equation/model/mMain.h"

#include "platform/DialogService.h"
#include "platform/Runtime.h"
#include "equation/model/cBrackets3.h"
#include "equation/model/cFraction.h"
#include "equation/model/cLine.h"
#include "equation/model/cLongDiv.h"
#include "equation/model/cOverBelow.h"
#include "equation/model/cOverText.h"
#include "equation/model/cRadical.h"
#include "equation/model/cScript.h"
#include "equation/model/cTable.h"
#include "equation/model/mFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace equation {

namespace {

struct StructureKey {
    int32_t code;
    std::string_view key;
};

// Name lookup for structure codes; the final {0, ""} entry is never reached by name, as an empty
// key returns 0 first.
constexpr std::array<StructureKey, 26> kStructureKeys{{
    {50, "Table"},        {100, "Fraction"},   {110, "Radical"},  {111, "RadicalN"},
    {115, "LongDiv"},     {120, "Exponent"},   {221, "Subscript"}, {222, "Bothscript"},
    {123, "Over"},        {224, "Below"},      {225, "OverBelow"}, {130, "Parenthesis"},
    {131, "Brackets"},    {132, "PBracket"},   {133, "BracketP"},  {134, "Absolute"},
    {137, "BracesLR"},    {138, "BracesL"},    {139, "Integral"},  {140, "Segment"},
    {141, "Line"},        {142, "LeftRay"},    {143, "Ray"},       {144, "Arc"},
    {145, "TopBrace"},    {0, ""},
}};

// A non-finite value, or one the rounding cannot give, becomes 0.
int32_t RoundOrZero(double value) {
    if (!std::isfinite(value)) return 0;
    return plat::RoundHalfEven(value).value_or(0);
}

constexpr double kHiMetricPerPoint = 35.27;

}  // namespace

// An unknown code shows a message and returns null; several codes share one class.
std::unique_ptr<EquationStructure> CreateStructure(int32_t OType) {
    switch (OType) {
    case 50: return std::make_unique<cTable>();
    case 100: return std::make_unique<cFraction>();
    case 110: case 111: return std::make_unique<cRadical>();
    case 115: return std::make_unique<cLongDiv>();
    case 120: case 221: case 222: return std::make_unique<cScript>();
    case 123: case 224: case 225: return std::make_unique<cOverBelow>();
    case 130: case 131: case 132: case 133: case 134: case 137: case 138: case 139:
        return std::make_unique<cBrackets3>();
    case 140: case 141: case 142: case 143: case 144: case 145:
        return std::make_unique<cOverText>();
    default:
        plat::MsgBox(QStringLiteral("Invalid Symbol Code"), plat::kMbOKOnly,
                     QStringLiteral("Sumbrel"));
        return nullptr;
    }
}

int32_t StructureCodeFromName(std::string_view Key) {
    if (Key.empty()) return 0;
    for (const StructureKey& entry : kStructureKeys)
        if (entry.key == Key) return entry.code;
    return 0;
}

void InstallStructureFactory() { StructureFactoryHook = &CreateStructure; }

// At a scale of 25, 10 pixels become 250.
int32_t PixelsToHiMetric(double Pixels) { return RoundOrZero(Pixels * Scale); }
int32_t HiMetricToPixels(double HiMetric) { return RoundOrZero(HiMetric / Scale); }
// 12 points at a scale of 25: 12 * 35.27 / 25 = 16.93, which rounds to 17. The 1e6 cap keeps huge
// inputs roundable, and the result is clamped to 1..MaxCharSize.
int32_t PointsToPixels(float Points) {
    const double pixels = static_cast<double>(Points) * kHiMetricPerPoint / Scale;
    return std::clamp(RoundOrZero(std::min(pixels, 1e6)), 1, MaxCharSize());
}
int32_t PixelsToPoints(double Pixels) {
    const double points = Pixels * Scale / kHiMetricPerPoint;
    // The result is never below 1 point.
    return std::max(RoundOrZero(std::min(points, 1e6)), 1);
}

int32_t WriterVersion() { return plat::AppVersion().Packed(); }

void NewEquation(std::unique_ptr<cLine>& Root) {
    InstallStructureFactory();
    InitFontTable();
    CurrentFormat = TextFormat{};
    // The fixed entries are not searched, so after InitFontTable this appends a third entry and
    // the format uses index 3.
    CurrentFormat.FontIndex = FontIndexOf("Times New Roman");
    // 17 pixels at a scale of 25; Scale itself is not reset here.
    CurrentFormat.Size = PointsToPixels(12.0f);
    EditDecorations = true;
    // Point the globals at the new line before the old one goes.
    auto fresh = std::make_unique<cLine>();
    RootLine = fresh.get();
    ActiveLine = fresh.get();
    // The old root is destroyed only here, after the globals already point at its replacement.
    Root = std::move(fresh);
}

void SaveEquation(storage::cBinaryFile& Binfile, const cLine& Root, int32_t AreaRight,
                  int32_t AreaBottom) {
    // Header: magic, format version, writer version, an empty string, the scale twice, the area
    // size in HIMETRIC and 40 reserved bytes.
    Binfile.PutInt(kEquationMagic, 2);
    Binfile.PutInt(kEquationVersion, 2);
    Binfile.PutInt(WriterVersion(), 4);
    Binfile.PutString("", 1);
    Binfile.PutFloat(Scale);
    Binfile.PutFloat(Scale);
    Binfile.PutInt(PixelsToHiMetric(AreaRight), 4);
    Binfile.PutInt(PixelsToHiMetric(AreaBottom), 4);
    Binfile.ReserveBytes(40);
    SaveFontTable(Binfile);
    SaveColorTable(Binfile);
    // The current format in 1, 2, 2, 1, 1, 1 and 1 bytes; the flags are written as 0 or 1, the
    // only values the loader accepts.
    Binfile.PutInt(CurrentFormat.FontIndex, 1);
    Binfile.PutInt(CurrentFormat.Size, 2);
    Binfile.PutInt(CurrentFormat.Weight, 2);
    Binfile.PutInt(CurrentFormat.Italic != 0 ? 1 : 0, 1);
    Binfile.PutInt(CurrentFormat.Underline != 0 ? 1 : 0, 1);
    Binfile.PutInt(CurrentFormat.Strikeout != 0 ? 1 : 0, 1);
    Binfile.PutInt(CurrentFormat.ColorIndex, 1);
    Root.Save(Binfile);
}

namespace {

// The current format as the editor writes it: a face and a colour of the tables just read
// (a colour items can hold), a size an item can hold, and plain flags.
bool IsSoundFormat(const TextFormat& f) {
    // This runs after the tables are loaded, so the face and colour bounds are those of the record
    // being read.
    const auto flag = [](int32_t v) { return v == 0 || v == 1; };
    return f.FontIndex >= 1 && f.FontIndex <= FontCount() && f.Size >= 1 &&
           f.Size <= kMaxCharSize && (f.Weight == 400 || f.Weight == 700) && flag(f.Italic) &&
           flag(f.Underline) && flag(f.Strikeout) && f.ColorIndex >= 1 &&
           f.ColorIndex <= std::min(ColorCount(), kMaxColors);
}

std::string BytesAfterTheEnd(int64_t n) {
    // 1 gives "1 byte after the end of the equation", 3 gives "3 bytes ...".
    return std::to_string(n) + (n == 1 ? " byte" : " bytes") + " after the end of the equation";
}

}  // namespace

LoadResult LoadEquation(storage::cBinaryFile& Binfile, std::unique_ptr<cLine>& Root,
                        std::string* Reason, int32_t* NewerVersion) {
    const auto refuse = [Reason](LoadResult result, std::string why) {
        if (Reason) *Reason = std::move(why);
        return result;
    };
    if (Reason) Reason->clear();
    if (NewerVersion) *NewerVersion = 0;
    // The equation is reset first, so a refused or newer record leaves an empty equation with
    // fresh tables.
    NewEquation(Root);
    try {
        if (Binfile.GetInt(2) != kEquationMagic) return refuse(LoadResult::BadMagic, "not equation data");
        const int32_t version = Binfile.GetInt(2);
        // A version no newer than this editor's own is read; a newer one is refused and its number
        // reported.
        if (version > kEquationVersion) {
            if (NewerVersion) *NewerVersion = version;
            return refuse(LoadResult::NewerVersion, "format version " + std::to_string(version));
        }
    } catch (const storage::BinaryFileError&) {
        // Too short to hold even the magic number: not an equation.
        return refuse(LoadResult::BadMagic, "too short to be equation data");
    }
    try {
        // The writer version, the scales and the area are read only to be skipped; none of them is
        // applied.
        Binfile.GetInt(4);
        Binfile.GetString(1);
        Binfile.GetFloat();
        Binfile.GetFloat();
        Binfile.GetInt(4);
        Binfile.GetInt(4);
        Binfile.SkipBytes(40);
        LoadFontTable(Binfile);
        LoadColorTable(Binfile);
        TextFormat format;
        format.FontIndex = Binfile.GetInt(1);
        format.Size = Binfile.GetInt(2);
        format.Weight = Binfile.GetInt(2);
        format.Italic = Binfile.GetInt(1);
        format.Underline = Binfile.GetInt(1);
        format.Strikeout = Binfile.GetInt(1);
        format.ColorIndex = Binfile.GetInt(1);
        // The format is checked before it replaces CurrentFormat, so a bad one never takes effect.
        if (!IsSoundFormat(format))
            throw storage::BinaryFileError("a current format outside the tables");
        CurrentFormat = format;
        Root->Load(Binfile);
        // Only structures shrink their lines: the equation's own line is always written at
        // full size, and one zeroed out reads as an empty line at factor 0.
        if (Root->FontScale != 1.0f)
            throw storage::BinaryFileError("an outer line that is not at full size");
        // The root line is the last record. Anything after it is another document or the rest
        // of this one behind a count that was zeroed: loading the front would silently drop it.
        const int64_t left = int64_t{Binfile.BufferSize()} - Binfile.Position();
        if (left != 0) throw storage::BinaryFileError(BytesAfterTheEnd(left));
    } catch (const storage::BinaryFileError& e) {
        // Whatever was read so far (tables, format, lines) goes: the user sees an empty
        // equation, never part of a damaged one.
        NewEquation(Root);
        // The error's text becomes the reason the caller reports.
        return refuse(LoadResult::Invalid, e.what());
    }
    return LoadResult::Loaded;
}

LoadResult LoadEquationData(std::string_view Data, std::unique_ptr<cLine>& Root,
                            std::string* Reason, int32_t* NewerVersion) {
    // Empty data loads as a new, empty equation rather than as a short record.
    if (Data.empty()) {
        if (Reason) Reason->clear();
        if (NewerVersion) *NewerVersion = 0;
        NewEquation(Root);
        return LoadResult::Loaded;
    }
    storage::cBinaryFile file;
    file.LoadFromString(Data);
    return LoadEquation(file, Root, Reason, NewerVersion);
}

void ApplyFormatToSelection() {
    cLine* line = ActiveLine;
    // Does nothing without an active line, or when its SelectionStatus is not 2.
    if (line == nullptr || line->SelectionStatus != 2) return;
    const std::string copy = line->CopySelection();
    // Deleting leaves the caret in the gap, so the copy goes back where it came from.
    line->DeleteSelection();
    // The flag is set only for this paste, so later pastes keep their items' own formats.
    ApplyCurrentFormat = true;
    line->PasteSelection(copy);
    ApplyCurrentFormat = false;
}

}  // namespace equation
