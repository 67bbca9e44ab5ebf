// Shared state of the equation editor and its fonts. Items do not hold fonts: they hold small
// numbers into the face and colour tables saved with the equation, and SelectFont makes the
// real font from them. The last font made is kept, because consecutive characters nearly
// always share a format and creating a font per character was the editor's hottest path.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/GdiTypes.h"
#include "storage/cBinaryFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace equation {

class cLine;

// Where everything is drawn: the editor window's context, or the context of the picture being
// recorded. Null draws and measures nothing.
extern plat::DeviceContext* DrawDC;

// HIMETRIC per pixel, as the host passes it (a float here, unlike the other add-ins). Starts at
// the stand-alone editor's 25; ApplyHostScale takes the host's value.
extern float Scale;
inline constexpr float kDefaultScale = 25.0f;
// The range of scales the editor accepts: below it a point size converts to thousands of pixels,
// above it to none, and a record's sizes (pixels times the scale) outgrow their fields.
inline constexpr double kMinScale = 1.0;
inline constexpr double kMaxScale = 1000.0;
// Takes a scale from the host when it is finite and within kMinScale..kMaxScale; any other
// value is ignored (False) and the scale stays as it was.
bool ApplyHostScale(double HiMPerPixel);

// The equation, and the line that holds the caret and the selection.
extern cLine* RootLine;
extern cLine* ActiveLine;

// Caret, selection and line boxes are drawn; off only while a picture is recorded.
extern bool EditDecorations;
// Pasted items take the current format (re-pasting a selection to apply a format).
extern bool ApplyCurrentFormat;

// A character's em height in pixels is one byte in its item.
inline constexpr int32_t kMaxCharSize = 255;
// The largest em height at the current scale whose record (pixels times the scale, two bytes)
// still holds it: kMaxCharSize up to a scale of 257.
int32_t MaxCharSize();

// The format given to new items.
struct TextFormat {
    int32_t FontIndex = 1;
    int32_t Size = 16;  // em height in pixels
    int32_t Weight = 400;
    int32_t Italic = 0;
    int32_t Underline = 0;
    int32_t Strikeout = 0;
    int32_t ColorIndex = 1;
};
extern TextFormat CurrentFormat;

// Metrics of the font SelectFont created last; line measuring reads its descent.
extern plat::TextMetrics SelectedMetrics;

// Font table = {"Times New Roman", "Symbol"}, colour table = {black}.
void InitFontTable();

// Selects the font of an item's format (a negative Height asks for that em height, a positive
// one for a cell height) and sets the text colour. A negative FontIndex only clears the cache,
// so that the next call creates its font anew.
void SelectFont(int32_t FontIndex, int32_t Height, int32_t Weight, int32_t Italic,
                int32_t Underline, int32_t Strikeout, int32_t ColorIndex);
// Selects the "Symbol" face; a ColorIndex of -1 leaves the text colour as it is.
void SelectSymbolFont(int32_t Height, int32_t Weight, int32_t ColorIndex);

// Index of a face among the user's entries (3 and up; exact comparison), appended when missing.
// A full table (255 entries, all a record can count) answers the equation face, 1.
int32_t FontIndexOf(std::string_view Name);
// The face of an entry; "" for an index outside the table.
std::string FontName(int32_t Index);
int32_t FontCount();

// Items keep their colour index in four bits and the table counts from 1, so an equation can
// use the colours of entries 1..15. A loaded table may hold more (up to 255); only its first 15
// entries can colour items.
inline constexpr int32_t kMaxColors = 15;
// Index of a colour among the entries items can use, appended when missing. A colour beyond
// what items can hold is refused: a message (critical, "Sumbrel") and -1, so the caller keeps
// the colour it had.
int32_t ColorIndexOf(plat::ColorRef Color);
// The colour of an entry; black for an index outside the table.
plat::ColorRef ColorOf(int32_t Index);
int32_t ColorCount();

// Both tables whole, for callers that must put them back as they found them (test scopes).
struct FontTables {
    std::vector<std::string> Fonts;
    std::vector<plat::ColorRef> Colors;
};
FontTables CurrentTables();
void RestoreTables(FontTables Tables);

// The tables in the equation record: a 1-byte count, then the entries in index order. Loading
// replaces the whole table, or leaves it untouched when the record is cut short (the buffer's
// error propagates).
void SaveFontTable(storage::cBinaryFile& Binfile);
void LoadFontTable(storage::cBinaryFile& Binfile);
void SaveColorTable(storage::cBinaryFile& Binfile);
void LoadColorTable(storage::cBinaryFile& Binfile);

// 700 for a non-zero argument, else 400; and back: 1 for any weight but 400.
int32_t WeightFromBold(int32_t Bold);
int32_t IsBold(int32_t Weight);

}  // namespace equation
