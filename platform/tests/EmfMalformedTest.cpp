// Damaged and hostile pictures: each is refused by the parser or played into a raster without
// a crash, a hang, a leak or a change to the caller's state. The same cases live as files in
// testdata/emf/malformed (with any fuzzing finds), which the fuzz corpus replay also runs.
#include "platform/EmfPlayer.h"
#include "platform/tests/EmfTestBuilder.h"
#include "platform/EnhMetaFile.h"
#include "platform/PainterDC.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace plat {
namespace {

using test::EmfBuilder;
using test::RecordBytes;
using test::RectangleRecord;
using test::SelectRecord;
using test::StockRecord;

// Limits of the int32 and float ranges, used to push coordinates, sizes, counts and transform
// entries to their extremes.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Expected result of one picture. ParseAndPlay returns the same three values, and both are
// compared as text from Describe, so a mismatch prints readable words.
enum class Outcome {
    kRefused,  // ParseEmf says no
    kStops,    // parsed, but playback stops at a damaged record (returns false)
    kPlays,    // parsed and played to the end
};

// name is also the file name in the malformed folder, with ".emf" appended, so names must be
// unique and usable as file names.
struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    Outcome outcome;
};

// Overwrites four bytes at offset `at` with `value` as it lies in memory. Nothing checks bounds,
// so at + 4 must not exceed bytes.size().
void Patch(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

EmfBuilder Shapes() {
    // The smallest sound picture: select the stock black brush, then draw one rectangle. Every
    // header patch below starts from these bytes.
    EmfBuilder b;
    b.Add(StockRecord(kBlackBrush)).Add(RectangleRecord(10, 10, 60, 60));
    return b;
}

// A picture whose single extra record (after the rectangle) is `record`.
std::vector<uint8_t> With(std::vector<std::vector<uint8_t>> records, uint16_t handles = 8) {
    // Frame 0..1000 and the given number of handle slots. The extra records go between the
    // stock-brush selection and the rectangle, so playback reaches the rectangle only after all of
    // them.
    EmfBuilder b({0, 0, 1000, 1000}, handles);
    b.Add(StockRecord(kBlackBrush));
    for (auto& r : records) b.Add(std::move(r));
    b.Add(RectangleRecord(10, 10, 60, 60));
    return b.Bytes();
}

std::vector<uint8_t> Words(uint32_t type, std::initializer_list<int32_t> words) {
    // A record of the given type whose payload is the listed 32-bit words.
    return RecordBytes(type).Words(words).End();
}

// A blit of a DIB with the given header fields; offBits 0 puts the bits right after the header.
std::vector<uint8_t> Dib(uint32_t type, int32_t width, int32_t height, uint16_t bits,
                         uint32_t colorsUsed, uint32_t offBits, uint32_t cbBits,
                         uint32_t startScan = 0) {
    // fixed is where the 40-byte bitmap header starts, counted from the record's first byte. It is
    // 76 for SetDIBitsToDevice and 80 for StretchDIBits, whose fixed part holds one more 32-bit
    // field.
    const uint32_t fixed = type == emf::kStretchDiBits ? 80 : 76;
    if (offBits == 0) offBits = fixed + 40;
    RecordBytes r(type);
    r.Words({0, 0, 10, 10});  // bounds
    if (type == emf::kStretchDiBits) {
        r.Words({0, 0, 0, 0, 4, 4}).U32(fixed).U32(40).U32(offBits).U32(cbBits);
        r.U32(0).U32(kRopSrcCopy).Words({50, 50});
    } else {  // SETDIBITSTODEVICE
        r.Words({0, 0, 0, 0, 4, 4}).U32(fixed).U32(40).U32(offBits).U32(cbBits);
        r.U32(0).U32(startScan).U32(4);
    }
    r.U32(40).I32(width).I32(height).U16(1).U16(bits).U32(0).U32(cbBits);
    r.Words({0, 0}).U32(colorsUsed).U32(0);
    // Sixteen words, 64 bytes, follow the header, and offBits 0 points at exactly them. With
    // cbBits 64 the bits fit inside the record; callers change width, depth, colours or offsets to
    // break that.
    for (int i = 0; i < 16; ++i) r.U32(0x00FF8040);
    return r.End();
}

std::vector<uint8_t> Text(uint32_t chars, uint32_t offString, uint32_t offDx,
                          uint32_t options = 0) {
    // The string "Text" lands at offset 76 and four advance words at 84, making the record 100
    // bytes. So Text(4, 76, 84) describes it exactly.
    RecordBytes r(emf::kExtTextOutW);
    r.Words({0, 0, 0, 0}).U32(1).F32(1).F32(1);
    r.Words({5, 5}).U32(chars).U32(offString).U32(options).Words({0, 0, 50, 50}).U32(offDx);
    r.Utf16(u"Text").Words({10, 10, 10, 10});
    return r.End();
}

std::vector<uint8_t> Region(uint32_t type, uint32_t dataSize, uint32_t count) {
    // The region data claims dataSize bytes and count rectangles, while the record holds a 32-byte
    // header and one rectangle, 48 bytes in all. FillRgn also names the stock black brush through
    // the stock-object flag.
    RecordBytes r(type);
    if (type == emf::kExtSelectClipRgn) {
        r.U32(dataSize).U32(kRgnCopy);
    } else {  // FILLRGN
        r.Words({0, 0, 10, 10}).U32(dataSize).U32(emf::kStockObjectFlag | kBlackBrush);
    }
    r.U32(32).U32(1).U32(count).U32(0).Words({0, 0, 10, 10});
    r.Words({0, 0, 10, 10});
    return r.End();
}

std::vector<uint8_t> Font(int32_t height, int32_t width, int32_t escapement) {
    // Weight kMax and the symbol character set. The face name "Arial" is padded with 27 zero
    // characters to the 32 the record holds.
    RecordBytes r(emf::kExtCreateFontIndirectW);
    r.U32(1).I32(height).I32(width).I32(escapement).I32(escapement).I32(kMax);
    r.U8(1).U8(1).U8(1).U8(kSymbolCharset).U32(0);
    r.Utf16(u"Arial");
    for (int i = 5; i < 32; ++i) r.U16(0);
    return r.End();
}

std::vector<uint8_t> ExtPen(uint32_t style, int32_t width, uint32_t entries,
                            std::vector<uint32_t> dashes) {
    // Slot 1 with no bitmap, then style, width, brush style, colour, hatch and the claimed number
    // of style entries. Only the dashes actually given are written, so entries can claim more than
    // the record holds.
    RecordBytes r(emf::kExtCreatePen);
    r.U32(1).U32(0).U32(0).U32(0).U32(0);
    r.U32(style).I32(width).U32(kBsSolid).U32(0xFF).U32(0).U32(entries);
    for (uint32_t d : dashes) r.U32(d);
    return r.End();
}

// A pattern pen whose bitmap is described by the given offsets and sizes; a 2 x 2 24-bit
// bitmap (header and 16 bytes of pixels) follows the pen's one style entry at offset 56.
std::vector<uint8_t> PatternPen(uint32_t brushStyle, uint32_t offBmi, uint32_t cbBmi,
                                uint32_t offBits, uint32_t cbBits, int32_t width = 2) {
    // Offsets count from the record's first byte: the bitmap header sits at 56 and its 16 pixel
    // bytes at 96, so (56, 40, 96, 16) describes them exactly. The width argument sets the
    // bitmap's width; the pen itself is always 6 wide.
    RecordBytes r(emf::kExtCreatePen);
    r.U32(1).U32(offBmi).U32(cbBmi).U32(offBits).U32(cbBits);
    r.U32(kPsGeometric).I32(6).U32(brushStyle).U32(0).U32(0).U32(0).U32(0);
    r.U32(40).I32(width).I32(2).U16(1).U16(24).U32(0).U32(16).Words({0, 0, 0, 0});
    r.Words({0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF});
    return r.End();
}

std::vector<Case> MalformedCases(int deepSaves) {
    // deepSaves sets how many SaveDC records the deep_savedc case holds. The table test uses
    // 100000, and the written files use 3000.
    std::vector<Case> cases;
    auto add = [&](std::string name, std::vector<uint8_t> bytes, Outcome outcome) {
        cases.push_back({std::move(name), std::move(bytes), outcome});
    };
    const std::vector<uint8_t> good = Shapes().Bytes();
    const size_t firstRecord = 108;  // the stock-brush selection
    // Copies the sound picture and overwrites one 32-bit field at a byte offset.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        Patch(b, at, value);
        return b;
    };

    // ---- The image as a whole -----------------------------------------------------------
    add("truncated_header", std::vector<uint8_t>(good.begin(), good.begin() + 60),
        Outcome::kRefused);
    // Cutting 12 bytes leaves the last record, and the total the header claims, running past the
    // data.
    add("truncated_image", std::vector<uint8_t>(good.begin(), good.end() - 12), Outcome::kRefused);
    add("wrong_signature", patched(40, 0x464D4521), Outcome::kRefused);
    add("first_record_not_header", patched(0, emf::kPolygon), Outcome::kRefused);
    const uint32_t size = static_cast<uint32_t>(good.size());
    // Three wrong totals: 4 bytes more than the data, 60 (inside the 108-byte header), and 20
    // bytes short of the data.
    add("nbytes_beyond_data", patched(48, size + 4), Outcome::kRefused);
    add("nbytes_inside_header", patched(48, 60), Outcome::kRefused);
    add("nbytes_cuts_off_eof", patched(48, size - 20), Outcome::kRefused);
    // Header sizes that are too small (80), beyond the image (0x10000), or not a multiple of 4
    // (110).
    add("header_size_too_small", patched(4, 80), Outcome::kRefused);
    add("header_size_beyond_image", patched(4, 0x10000), Outcome::kRefused);
    add("header_size_unaligned", patched(4, 110), Outcome::kRefused);
    // The first record's size: 0 and 4 are below the record's own 8-byte type and size, 14 is not
    // a multiple of 4, and 0x7FFFFFF0 runs past the end. 0xFFFFFFFC added to offset 108 wraps in
    // 32 bits to 104, before the record itself.
    add("record_size_zero", patched(firstRecord + 4, 0), Outcome::kRefused);
    add("record_size_below_8", patched(firstRecord + 4, 4), Outcome::kRefused);
    add("record_size_unaligned", patched(firstRecord + 4, 14), Outcome::kRefused);
    add("record_size_past_end", patched(firstRecord + 4, 0x7FFFFFF0), Outcome::kRefused);
    add("record_size_wraps", patched(firstRecord + 4, 0xFFFFFFFC), Outcome::kRefused);
    // Bytes(false) gives the same picture without an EOF record, which must be refused.
    add("no_eof", Shapes().Bytes(false), Outcome::kRefused);
    {
        std::vector<uint8_t> b = patched(60, 100);  // 100 characters of description...
        Patch(b, 64, 88);                           // ...from the end of the base header
        add("description_past_header", b, Outcome::kRefused);
        Patch(b, 60, 8);
        // Eight characters of 2 bytes at 0xFFFFFFF8 end at 0xFFFFFFF8 + 16, which is 8 in 32-bit
        // arithmetic.
        Patch(b, 64, 0xFFFFFFF8);
        add("description_offset_wraps", b, Outcome::kRefused);
    }
    {
        std::vector<uint8_t> b = patched(88, 40);  // a pixel format of 40 bytes...
        Patch(b, 92, 100);                         // ...running past the 108-byte header
        add("pixel_format_past_header", b, Outcome::kRefused);
    }
    {
        // Anything after the EOF record is not played, not even a broken record.
        std::vector<uint8_t> b = good;
        // Appends a rectangle type, a size of 0 and an all-ones word after the EOF record, then
        // raises the claimed total to include them. Only their place after EOF keeps them from
        // being played.
        for (uint32_t v : {uint32_t{emf::kRectangle}, 0u, 0xFFFFFFFFu}) {
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        Patch(b, 48, static_cast<uint32_t>(b.size()));
        add("junk_after_eof", b, Outcome::kPlays);
    }
    {
        std::vector<uint8_t> b = good;
        // Zeroes the frame and moves the bounds' right edge to -50; the picture parses but
        // playback stops. The next cases keep the bounds patch and still play, so that patch alone
        // does not stop a picture.
        for (int i = 0; i < 4; ++i) Patch(b, 24 + 4 * i, 0);  // empty frame
        Patch(b, 16, static_cast<uint32_t>(-50));             // bounds right < left
        add("empty_frame_and_bounds", b, Outcome::kStops);
        // Each following case adds to the patches of the one before.
        Patch(b, 24, static_cast<uint32_t>(kMin));
        Patch(b, 28, static_cast<uint32_t>(kMin));
        Patch(b, 32, static_cast<uint32_t>(kMax));
        Patch(b, 36, static_cast<uint32_t>(kMax));
        add("huge_frame", b, Outcome::kPlays);
        for (int i = 0; i < 6; ++i) Patch(b, 72 + 4 * i, 0);  // no device, no millimetres
        add("zero_device_size", b, Outcome::kPlays);
    }

    // ---- Point lists --------------------------------------------------------------------
    add("huge_point_count", With({Words(emf::kPolyline, {0, 0, 9, 9, 0x40000000, 1, 1, 5, 5})}),
        Outcome::kStops);
    // Count -1 is 0xFFFFFFFF points against a single packed pair.
    add("huge_point_count_16", With({Words(emf::kPolygon16, {0, 0, 9, 9, -1, 0x00010001})}),
        Outcome::kStops);
    // Two polygons with counts 2 and -1 against a total of 3 points.
    add("polypolygon_counts_exceed_total",
        With({Words(emf::kPolyPolygon, {0, 0, 9, 9, 2, 3, 2, -1, 1, 1, 5, 5, 9, 1})}),
        Outcome::kStops);
    // 0x7FFFFFFF polygons claimed where the record holds only a few words.
    add("polypolygon_huge_polygon_count",
        With({Words(emf::kPolyPolygon16, {0, 0, 9, 9, 0x7FFFFFFF, 3, 3, 0x00010001})}),
        Outcome::kStops);
    // Four points with type bytes 4, 0xFF, 1 and 6; the picture still plays to the end.
    add("polydraw_bad_types",
        With({RecordBytes(emf::kPolyDraw16).Words({0, 0, 9, 9, 4}).Words({1, 2, 3, 4})
                  .U8(4).U8(0xFF).U8(1).U8(6).End()}),
        Outcome::kPlays);
    // Two points and no type bytes at all, so the types would lie past the record.
    add("polydraw_types_beyond_record",
        With({RecordBytes(emf::kPolyDraw).Words({0, 0, 9, 9, 2}).Words({1, 2, 3, 4}).End()}),
        Outcome::kStops);
    // Every shape record with corners at the ends of the int32 range, reversed corners or
    // zero-size boxes must play to the end.
    add("huge_coordinates",
        With({Words(emf::kRectangle, {kMin, kMin, kMax, kMax}),
              Words(emf::kEllipse, {kMax, kMin, kMin, kMax}),
              Words(emf::kRoundRect, {kMin, kMin, kMax, kMax, kMax, kMin}),
              Words(emf::kArc, {kMin, 0, kMax, 1, kMax, kMax, kMin, kMin}),
              Words(emf::kPie, {kMin, kMin, kMax, kMax, 0, 0, 0, 0}),
              Words(emf::kChord, {0, 0, 0, 0, 0, 0, 0, 0}),
              Words(emf::kArcTo, {kMax, kMax, kMax, kMax, 1, 1, 1, 1}),
              Words(emf::kPolygon, {0, 0, 0, 0, 3, kMin, kMin, kMax, kMin, 0, kMax}),
              Words(emf::kPolyBezier, {0, 0, 0, 0, 4, kMin, kMin, kMax, kMin, 0, kMax, kMax, kMax}),
              Words(emf::kLineTo, {kMax, kMax}), Words(emf::kSetPixelV, {kMin, kMin, 0})}),
        Outcome::kPlays);
    {
        RecordBytes arc(emf::kAngleArc);
        // A radius of 0xFFFFFFFF, a NaN start angle and an infinite sweep. The second arc uses
        // radius 0x7FFFFFFF and angles of ±1e30.
        arc.Words({50, 50}).U32(0xFFFFFFFF).F32(kNan).F32(kInf);
        RecordBytes arc2(emf::kAngleArc);
        arc2.Words({kMax, kMin}).U32(0x7FFFFFFF).F32(1e30f).F32(-1e30f);
        add("angle_arc_extremes", With({arc.End(), arc2.End()}), Outcome::kPlays);
    }

    // ---- Objects ------------------------------------------------------------------------
    {
        std::vector<std::vector<uint8_t>> records;
        // Each index is used to create a solid brush, select it, delete it and fill a region with
        // it. The list covers 0, 7 and 8 on either side of the handle count of 8, far-out values,
        // and values with the top bit that marks stock objects, up to all ones.
        for (uint32_t index : {0u, 7u, 8u, 0xFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x80000000u | 15u,
                               0x80000000u | 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            records.push_back(test::SolidBrushRecord(index, 0xFF));
            records.push_back(SelectRecord(index));
            records.push_back(Words(emf::kDeleteObject, {static_cast<int32_t>(index)}));
            // Bounds, 48 bytes of region data, the brush index, then a 32-byte region header and
            // one rectangle.
            records.push_back(Words(emf::kFillRgn, {0, 0, 0, 0, 48, static_cast<int32_t>(index),
                                                    32, 1, 1, 16, 0, 0, 9, 9, 0, 0, 9, 9}));
        }
        add("bad_object_indices", With(std::move(records)), Outcome::kPlays);
    }
    {
        std::vector<std::vector<uint8_t>> records;
        // A thousand pens are created into slot 1 with none deleted, then one into slot 0xFFFE of
        // a 0xFFFF-slot table. The live-object check in ParseAndPlay requires every replaced pen
        // and the last ones to be gone afterwards.
        for (int i = 0; i < 1000; ++i) records.push_back(test::PenRecord(1, kPsDot, i, 0xFF));
        records.push_back(test::PenRecord(0xFFFE, kPsSolid, 1, 0xFF));
        records.push_back(SelectRecord(0xFFFE));
        add("objects_replace_their_slot", With(std::move(records), 0xFFFF), Outcome::kPlays);
    }
    // Two fonts with height, width and angles at opposite extremes, each followed by text: one
    // uses a private-use symbol character, the other advances of kMax and kMin.
    add("huge_font",
        With({Font(kMin, kMax, kMax), SelectRecord(1), test::TextRecord(5, 5, u"\xF061xy"),
              Font(kMax, kMin, kMin), SelectRecord(1),
              test::TextRecord(5, 5, u"ab", {kMax, kMin})}),
        Outcome::kPlays);
    // A font record holding only three words.
    add("font_record_short", With({Words(emf::kExtCreateFontIndirectW, {1, -12, 0})}),
        Outcome::kStops);
    // A pen of width kMax, one with unknown style 0xFFFF and width kMin, and an extended dashed
    // pen of width kMax with no style entries, each selected and used for one line.
    add("huge_pen_width",
        With({test::PenRecord(1, kPsSolid, kMax, 0xFF), SelectRecord(1),
              Words(emf::kLineTo, {90, 90}), test::PenRecord(2, 0xFFFF, kMin, 0), SelectRecord(2),
              Words(emf::kLineTo, {0, 90}),
              ExtPen(kPsGeometric | kPsDash, kMax, 0, {}), SelectRecord(1),
              Words(emf::kLineTo, {50, 0})}),
        Outcome::kPlays);
    add("wide_dashed_pen_long_ellipse", test::WideDashedPenLongEllipse(), Outcome::kPlays);
    // 0x40000000 style entries of 4 bytes come to 2^32 bytes, 0 in 32 bits, while only two are
    // present.
    add("pen_style_entries_beyond_record", With({ExtPen(kPsUserStyle, 1, 0x40000000, {1, 2})}),
        Outcome::kStops);
    // User styles of all zeros, forty one-unit dashes stroked over a line to kMax, a zero-width
    // pen with a dash of 0xFFFFFFFF, and two one-unit dashes over lines spanning the whole range.
    // Each must finish.
    add("pen_user_style_degenerate",
        With({ExtPen(kPsGeometric | kPsUserStyle, 2, 16, std::vector<uint32_t>(16, 0)),
              SelectRecord(1), Words(emf::kLineTo, {90, 10}),
              ExtPen(kPsGeometric | kPsUserStyle, 2, 40, std::vector<uint32_t>(40, 1)),
              SelectRecord(1), Words(emf::kLineTo, {kMax, kMax}),
              ExtPen(kPsGeometric | kPsUserStyle, 0, 2, {0xFFFFFFFF, 1}), SelectRecord(1),
              Words(emf::kLineTo, {10, 90}),
              ExtPen(kPsGeometric | kPsUserStyle, 1, 2, {1, 1}), SelectRecord(1),
              Words(emf::kLineTo, {kMax, kMax}), Words(emf::kLineTo, {kMin, kMax})}),
        Outcome::kPlays);
    // A pattern pen's bitmap lies inside its record, or the picture stops there.
    const std::vector<uint8_t> line = Words(emf::kLineTo, {90, 90});
    // Bits at offset 4096, far past the record.
    add("pattern_pen_bitmap_past_record",
        With({PatternPen(kBsDibPatternPt, 56, 40, 4096, 16), SelectRecord(1), line}),
        Outcome::kStops);
    // A bitmap header offset of 0x7FFFFFF0.
    add("pattern_pen_header_past_record",
        With({PatternPen(kBsDibPattern, 0x7FFFFFF0, 40, 96, 16), SelectRecord(1), line}),
        Outcome::kStops);
    // Sizes of 0xFFFFFFF0 wrap in 32 bits: 56 + 0xFFFFFFF0 is 40, and 96 + 0xFFFFFFF0 is 80.
    add("pattern_pen_sizes_wrap",
        With({PatternPen(kBsPattern, 56, 0xFFFFFFF0, 96, 0xFFFFFFF0), SelectRecord(1), line}),
        Outcome::kStops);
    // ...and one it cannot use (too large, too little data, no bitmap) strokes solid black.
    add("pattern_pen_bitmap_unusable",
        With({PatternPen(kBsDibPatternPt, 56, 40, 96, 16, kMax), SelectRecord(1), line,
              PatternPen(kBsDibPattern, 56, 40, 96, 4), SelectRecord(1), line,
              PatternPen(kBsPattern, 0, 0, 0, 0), SelectRecord(1), line}),
        Outcome::kPlays);
    // A 1-bit bitmap of kMax by kMax with only 8 bytes of bits; creating and selecting the brush
    // must not stop the picture.
    add("pattern_brush_huge_bitmap",
        With({RecordBytes(emf::kCreateDibPatternBrushPt).U32(1).U32(0).U32(32).U32(40).U32(72)
                  .U32(8).U32(40).I32(kMax).I32(kMax).U16(1).U16(1).U32(0).U32(8)
                  .Words({0, 0, 0, 0, 0, 0}).End(),
              SelectRecord(1)}),
        Outcome::kPlays);

    // ---- State --------------------------------------------------------------------------
    {
        // Leaves deepSaves - 3 levels saved when the picture ends. ParseAndPlay expects the
        // caller's depth back at 0, so playback has to unwind them.
        std::vector<std::vector<uint8_t>> records(static_cast<size_t>(deepSaves),
                                                  Words(emf::kSaveDc, {}));
        records.push_back(Words(emf::kRestoreDc, {-3}));
        add("deep_savedc", With(std::move(records)), Outcome::kPlays);
    }
    // Restores of kMin, kMax and 0 with nothing saved, then after one save kMin, 2 and two -1s.
    // Only the first -1 has a level to pop, and no failed restore stops the picture.
    add("restoredc_extremes",
        With({Words(emf::kRestoreDc, {kMin}), Words(emf::kRestoreDc, {kMax}),
              Words(emf::kRestoreDc, {0}), Words(emf::kSaveDc, {}),
              Words(emf::kRestoreDc, {kMin}), Words(emf::kRestoreDc, {2}),
              Words(emf::kRestoreDc, {-1}), Words(emf::kRestoreDc, {-1})}),
        Outcome::kPlays);
    // SetTextColor with no colour word.
    add("state_record_without_payload", With({Words(emf::kSetTextColor, {})}), Outcome::kStops);
    // Each value lies outside its setting's range, yet the picture plays on.
    add("state_values_out_of_range",
        With({Words(emf::kSetBkMode, {kMax}), Words(emf::kSetRop2, {0}),
              Words(emf::kSetPolyFillMode, {-1}), Words(emf::kSetArcDirection, {3}),
              Words(emf::kSetTextAlign, {-1}), Words(emf::kSetMapMode, {kMin}),
              Words(emf::kSetTextColor, {-1})}),
        Outcome::kPlays);
    // A singular matrix, NaN and infinite entries, and a scale of 1e38 applied twice (1e76 exceeds
    // the float range). Then an unknown mode 99 and a scale of 1e-30 with an offset of 1e30,
    // before one rectangle.
    add("degenerate_transforms",
        With({test::XFormRecord(emf::kSetWorldTransform, 0, 0, 0, 0, 0, 0),
              test::XFormRecord(emf::kSetWorldTransform, kNan, 0, 0, 1, 0, 0),
              test::XFormRecord(emf::kModifyWorldTransform, kInf, 0, 0, 1, 0, 0, kMwtLeftMultiply),
              test::XFormRecord(emf::kModifyWorldTransform, 1e38f, 0, 0, 1e38f, 0, 0,
                                kMwtRightMultiply),
              test::XFormRecord(emf::kModifyWorldTransform, 1e38f, 0, 0, 1e38f, 0, 0,
                                kMwtRightMultiply),
              test::XFormRecord(emf::kModifyWorldTransform, 1, 0, 0, 1, 0, 0, 99),
              test::XFormRecord(emf::kSetWorldTransform, 1e-30f, 0, 0, 1e-30f, 1e30f, 0),
              Words(emf::kRectangle, {0, 0, 10, 10})}),
        Outcome::kPlays);
    // Zero window extents, a viewport extent of kMin, a scaling with zero denominators, and window
    // extents multiplied by kMax twice. Then origins at the extremes and isotropic mode with a 1
    // by kMax window.
    add("degenerate_page_mapping",
        With({Words(emf::kSetMapMode, {kMmAnisotropic}), Words(emf::kSetWindowExtEx, {0, 0}),
              Words(emf::kSetViewportExtEx, {kMin, 1}),
              Words(emf::kScaleViewportExtEx, {kMax, 0, 0, kMin}),
              Words(emf::kScaleWindowExtEx, {kMax, 1, kMax, 1}),
              Words(emf::kScaleWindowExtEx, {kMax, 1, kMax, 1}),
              Words(emf::kSetWindowOrgEx, {kMin, kMax}), Words(emf::kSetMapMode, {kMmIsotropic}),
              Words(emf::kSetWindowExtEx, {1, kMax}), Words(emf::kRectangle, {0, 0, 10, 10})}),
        Outcome::kPlays);

    // ---- Clipping and regions -----------------------------------------------------------
    add("region_count_beyond_record", With({Region(emf::kExtSelectClipRgn, 48, 1000000000)}),
        Outcome::kStops);
    // This region claims 0xFFFFFFFF bytes of data; the case before it claims a billion rectangles
    // in 48 bytes.
    add("region_size_beyond_record", With({Region(emf::kExtSelectClipRgn, 0xFFFFFFFF, 1)}),
        Outcome::kStops);
    // A region header size of 8 where the header is 32 bytes.
    add("region_header_size_bad", With({Words(emf::kExtSelectClipRgn, {48, kRgnAnd, 8, 1, 1, 0})}),
        Outcome::kStops);
    // 0x10000000 rectangles of 16 bytes come to 2^32 bytes, 0 in 32 bits.
    add("fill_region_count_beyond_record", With({Region(emf::kFillRgn, 48, 0x10000000)}),
        Outcome::kStops);
    {
        // Many rectangles with extreme corners.
        RecordBytes r(emf::kExtSelectClipRgn);
        // 4000 rectangles of 16 bytes after the 32-byte header give a data size of 64032. Corners
        // come from multiplying the index with 32-bit wraparound, and bottoms reach up to kMax.
        const uint32_t count = 4000;
        r.U32(32 + 16 * count).U32(kRgnOr).U32(32).U32(1).U32(count).U32(0).Words({0, 0, 0, 0});
        for (uint32_t i = 0; i < count; ++i) {
            int32_t v = static_cast<int32_t>(i * 2654435761u);
            // After the region, the picture offsets the clip by kMax and kMin and selects a region
            // of size 0 with mode 99. It then selects a clip path with no path, intersects a
            // reversed box and excludes the whole range.
            r.Words({v, -v, v / 2 + static_cast<int32_t>(i), kMax - static_cast<int32_t>(i)});
        }
        add("region_many_wild_rectangles",
            With({r.End(), Words(emf::kOffsetClipRgn, {kMax, kMin}),
                  Words(emf::kExtSelectClipRgn, {0, 99}), Words(emf::kSelectClipPath, {kRgnCopy}),
                  Words(emf::kIntersectClipRect, {kMax, kMax, kMin, kMin}),
                  Words(emf::kExcludeClipRect, {kMin, kMin, kMax, kMax})}),
            Outcome::kPlays);
    }
    // Path records with no open path, a second BeginPath while one is open, and a stroke and fill
    // while open, then an abort. ParseAndPlay then requires no open path and an empty one.
    add("path_records_out_of_order",
        With({Words(emf::kEndPath, {}), Words(emf::kFillPath, {0, 0, 0, 0}),
              Words(emf::kCloseFigure, {}), Words(emf::kSelectClipPath, {kRgnAnd}),
              Words(emf::kBeginPath, {}), Words(emf::kBeginPath, {}),
              Words(emf::kStrokeAndFillPath, {0, 0, 0, 0}), Words(emf::kAbortPath, {})}),
        Outcome::kPlays);

    // A path left open when a damaged record stops the picture: the caller's later drawing
    // must not go into it.
    add("path_left_open_by_damaged_record",
        With({Words(emf::kBeginPath, {}), Words(emf::kMoveToEx, {5, 5}), Words(emf::kLineTo, {50, 50}),
              Words(emf::kPolyline, {0, 0, 0, 0, 1000000, 1, 2})}),
        Outcome::kStops);

    // ---- Text ---------------------------------------------------------------------------
    add("text_count_beyond_record", With({Text(0x7FFFFFFF, 76, 0)}), Outcome::kStops);
    // A string offset of 0xFFFFFFFC plus 8 bytes wraps to 4 in 32 bits.
    add("text_string_offset_wraps", With({Text(4, 0xFFFFFFFC, 0)}), Outcome::kStops);
    // Advances at 88 run 16 bytes to 104, past the 100-byte record.
    add("text_advances_beyond_record", With({Text(4, 76, 88)}), Outcome::kStops);
    // Option 0x2000 doubles the advance words to 8, 32 bytes from 84, ending at 116.
    add("text_pdy_advances_beyond_record", With({Text(4, 76, 84, 0x2000)}), Outcome::kStops);
    // Every option bit except 0x2000, with offsets that fit; the picture plays.
    add("text_options_all_set", With({Text(4, 76, 84, 0xFFFFFFFF & ~0x2000u)}), Outcome::kPlays);
    {
        // Five single-byte characters including 0xB9, a NUL, 0xFF and 0x80, drawn with a
        // symbol-charset font and a rectangle spanning the whole range.
        RecordBytes a(emf::kExtTextOutA);
        a.Words({0, 0, 0, 0}).U32(1).F32(1).F32(1);
        a.Words({5, 5}).U32(5).U32(76).U32(0x0006).Words({kMin, kMin, kMax, kMax}).U32(0);
        a.U8('a').U8(0xB9).U8(0).U8(0xFF).U8(0x80);
        add("ansi_text", With({Font(-12, 0, 0), SelectRecord(1), a.End()}), Outcome::kPlays);
    }

    // ---- Bitmaps ------------------------------------------------------------------------
    add("bitmap_huge_dimensions", With({Dib(emf::kStretchDiBits, kMax, kMax, 24, 0, 0, 64)}),
        Outcome::kPlays);
    // Height kMin, whose negation does not fit in int32.
    add("bitmap_height_min", With({Dib(emf::kStretchDiBits, 4, kMin, 24, 0, 0, 64)}),
        Outcome::kPlays);
    // 64 by 64 at 32 bits needs 16384 bytes of bits; the record gives 64.
    add("bitmap_too_little_data", With({Dib(emf::kStretchDiBits, 64, 64, 32, 0, 0, 64)}),
        Outcome::kPlays);
    // A bits offset of 0xFFFFFFF0.
    add("bitmap_bits_past_record", With({Dib(emf::kStretchDiBits, 4, 4, 1, 0, 0xFFFFFFF0, 64)}),
        Outcome::kStops);
    // 256 palette entries claimed, 1024 bytes, where 64 bytes follow the header; the picture still
    // plays.
    add("bitmap_palette_past_header", With({Dib(emf::kStretchDiBits, 4, 4, 8, 256, 0, 64)}),
        Outcome::kPlays);
    // 7 bits per pixel.
    add("bitmap_odd_bit_depth", With({Dib(emf::kStretchDiBits, 4, 4, 7, 0, 0, 64)}),
        Outcome::kPlays);
    // A start scan of 0xFFFFFFFF.
    add("bitmap_scan_lines_extreme",
        With({Dib(emf::kSetDiBitsToDevice, 4, 4, 4, 0, 0, 64, 0xFFFFFFFF)}), Outcome::kPlays);
    // A destination-only raster operation over a box from kMin with size kMax.
    add("blit_without_source_huge",
        With({RecordBytes(emf::kBitBlt).Words({0, 0, 0, 0, kMin, kMin, kMax, kMax})
                  .U32(kRopDstInvert).Words({0, 0, 1, 0, 0, 1, 0, 0}).Words({0, 0, 0, 0, 0, 0})
                  .End()}),
        Outcome::kPlays);
    // Source bits claimed at 0x7FFFFFF0, far past the record.
    add("blit_source_past_record",
        With({RecordBytes(emf::kStretchBlt).Words({0, 0, 0, 0, 0, 0, 10, 10})
                  .U32(kRopSrcCopy).Words({0, 0, 1, 0, 0, 1, 0, 0})
                  .Words({0, 0, 108, 40, 0x7FFFFFF0, 16, 4, 4}).End()}),
        Outcome::kStops);

    // ---- Gradients and pattern brushes --------------------------------------------------
    auto gradient = [](uint32_t vertices, uint32_t elements, uint32_t mode,
                       std::initializer_list<int32_t> data) {
        // Vertices take four words each here (x, y and packed colour), and each triangle three
        // indexes.
        return RecordBytes(emf::kGradientFill).Words({0, 0, 0, 0}).U32(vertices).U32(elements)
            .U32(mode).Words(data).End();
    };
    // 0x10000000 vertices of 16 bytes come to 2^32 bytes, 0 in 32 bits.
    add("gradient_vertices_beyond_record",
        With({gradient(0x10000000, 1, kGradientFillTriangle, {0, 0, 0, 0})}), Outcome::kStops);
    // 0x40000000 rectangle meshes of 8 bytes come to 2^33 bytes, 0 in 32 bits.
    add("gradient_mesh_beyond_record",
        With({gradient(1, 0x40000000, kGradientFillRectH, {0, 0, 0, 0, 0, 0})}), Outcome::kStops);
    // Three vertices at the corners of the range and triangles that refer to indexes 7 and kMax,
    // past the three vertices. The second record uses mode 99.
    add("gradient_wild_corners_and_indexes",
        With({gradient(3, 3, kGradientFillTriangle,
                       {kMin, kMin, -1, -1, kMax, kMin, 0, 0, kMin, kMax, -1, 0,  // vertices
                        0, 1, 2, 0, 1, 7, kMax, 0, 1}),
              gradient(2, 2, 99, {0, 0, 0, 0, 9, 9, 0, 0, 0, 1, 1, 0})}),
        Outcome::kPlays);
    {
        // Hundreds of triangles, each over the whole device.
        RecordBytes r(emf::kGradientFill);
        const uint32_t count = 300;
        // Three vertices at ±100000, reused by all 300 triangles.
        r.Words({0, 0, 0, 0}).U32(3).U32(count).U32(kGradientFillTriangle);
        r.Words({-100000, -100000, -1, 0, 100000, -100000, 0, -1, 0, 100000, -1, -1});
        for (uint32_t i = 0; i < count; ++i) r.Words({0, 1, 2});
        add("gradient_many_overlapping_triangles", With({r.End()}), Outcome::kPlays);
    }
    {
        RecordBytes brush(emf::kCreateDibPatternBrushPt);
        // A 24-bit bitmap of kMax by kMax with 16 bytes of bits, used for one rectangle. The mono
        // brush that follows has a 2 by 2 bitmap declared 24 bits deep.
        brush.U32(1).U32(0).U32(32).U32(40).U32(72).U32(16);
        brush.U32(40).I32(kMax).I32(kMax).U16(1).U16(24).U32(0).U32(16).Words({0, 0, 0, 0});
        brush.Words({0, 0, 0, 0});
        RecordBytes mono(emf::kCreateMonoBrush);
        mono.U32(2).U32(0).U32(32).U32(40).U32(72).U32(16);
        mono.U32(40).I32(2).I32(2).U16(1).U16(24).U32(0).U32(16).Words({0, 0, 0, 0});
        mono.Words({0x00FFFFFF, 0, 0x00808080, 0});
        add("pattern_brushes_huge_and_deep",
            With({brush.End(), SelectRecord(1), RectangleRecord(0, 0, 50, 50), mono.End(),
                  SelectRecord(2)}),
            Outcome::kPlays);
    }
    return cases;
}

// Small sound pictures: the seeds of the fuzz corpus, and a check that they play.
std::vector<Case> SeedPictures() {
    using test::FontRecord;
    using test::XFormRecord;
    std::vector<Case> seeds;
    {
        EmfBuilder b;
        b.Add(test::PenRecord(1, kPsDash, 0, Rgb(0, 0, 255))).Add(SelectRecord(1));
        b.Add(test::SolidBrushRecord(2, Rgb(255, 200, 0))).Add(SelectRecord(2));
        b.Add(RectangleRecord(5, 5, 40, 30)).Add(Words(emf::kEllipse, {50, 5, 95, 40}));
        b.Add(Words(emf::kRoundRect, {5, 50, 40, 90, 10, 10}));
        b.Add(Words(emf::kPie, {50, 50, 95, 95, 95, 70, 70, 50}));
        b.Add(Words(emf::kArc, {10, 10, 90, 90, 90, 50, 50, 10}));
        // Each word packs x in its low 16 bits and y in its high 16: 0x000A0032 is x 50, y 10.
        b.Add(Words(emf::kPolygon16, {0, 0, 0, 0, 3, 0x000A0032, 0x0014003C, 0x0014002D}));
        // Two polylines of 2 points each: (1, 1) to (9, 9), and (1, 9) to (9, 1).
        b.Add(Words(emf::kPolyPolyline, {0, 0, 0, 0, 2, 4, 2, 2, 1, 1, 9, 9, 1, 9, 9, 1}));
        b.Add(Words(emf::kMoveToEx, {0, 99})).Add(Words(emf::kLineTo, {99, 0}));
        // Deletes pen 1 while it is selected, then selects the stock black pen.
        b.Add(Words(emf::kDeleteObject, {1})).Add(StockRecord(kBlackPen));
        seeds.push_back({"shapes", b.Bytes(), Outcome::kPlays});
    }
    {
        EmfBuilder b;
        b.Add(FontRecord(1, -16, u"Times New Roman")).Add(SelectRecord(1));
        b.Add(Words(emf::kSetTextColor, {0x000080})).Add(Words(emf::kSetBkMode, {kTransparent}));
        b.Add(test::TextRecord(5, 5, u"x + y", {8, 8, 8, 8, 8}));
        b.Add(FontRecord(2, -20, u"Symbol", kSymbolCharset, 900)).Add(SelectRecord(2));
        b.Add(Words(emf::kSetTextAlign, {kTaBaseline}));
        b.Add(test::TextRecord(50, 80, u"\xF061\xF062", {}, 0x0006, {40, 40, 90, 90}));
        seeds.push_back({"text", b.Bytes(), Outcome::kPlays});
    }
    {
        EmfBuilder b;
        b.Add(Words(emf::kSetMapMode, {kMmAnisotropic}));
        b.Add(Words(emf::kSetWindowExtEx, {1000, 1000}));
        b.Add(Words(emf::kSetViewportExtEx, {100, 100}));
        b.Add(Words(emf::kSaveDc, {}));
        // 0.7 on the diagonal and ∓0.7 off it rotate by about 45 degrees, shifted 50 in x. The
        // SaveDC before and RestoreDC after limit the rotation to the rectangle.
        b.Add(XFormRecord(emf::kSetWorldTransform, 0.7f, 0.7f, -0.7f, 0.7f, 50, 0));
        b.Add(StockRecord(kGrayBrush)).Add(RectangleRecord(100, 100, 500, 300));
        b.Add(Words(emf::kRestoreDc, {-1}));
        b.Add(test::ClipRegionRecord({{0, 0, 50, 50}, {60, 60, 90, 90}}, kRgnCopy));
        b.Add(Words(emf::kIntersectClipRect, {0, 0, 800, 800}));
        b.Add(Words(emf::kBeginPath, {})).Add(Words(emf::kEllipse, {100, 100, 900, 900}));
        b.Add(Words(emf::kEndPath, {})).Add(Words(emf::kFillPath, {0, 0, 0, 0}));
        seeds.push_back({"mapping", b.Bytes(), Outcome::kPlays});
    }
    {
        EmfBuilder b;
        b.Add(test::StretchDibRecord({10, 10, 90, 90}, 3, 2,
                                     {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255),
                                      Rgb(0, 0, 0), Rgb(128, 128, 128), Rgb(255, 255, 255)}));
        b.Add(Dib(emf::kSetDiBitsToDevice, 4, 4, 4, 0, 0, 64));
        // The negative height makes this 1-bit, 2-colour bitmap top-down.
        b.Add(Dib(emf::kStretchDiBits, 4, -4, 1, 2, 0, 64));
        seeds.push_back({"bitmap", b.Bytes(), Outcome::kPlays});
    }
    return seeds;
}

// Runs one image the way every caller would: parse, then play into a small raster.
// Returns the outcome and checks that the caller's state survived.
Outcome ParseAndPlay(const std::vector<uint8_t>& bytes, const std::string& name) {
    // A refused picture returns before any playback.
    auto image = ParseEmf(bytes);
    if (!image) return Outcome::kRefused;
    // Counted after parsing, so objects the parsed image holds are included, and only playback
    // must leave the count unchanged.
    const size_t objects = LiveObjectCount();
    // A 64 by 48 raster with a text colour and a clip set by the caller; every check below expects
    // them back after all three plays.
    RasterDC dc(64, 48);
    dc.SetTextColor(Rgb(1, 2, 3));
    dc.IntersectClipRect(2, 2, 60, 40);
    const std::optional<QRegion> clip = dc.ClipRegion();
    // Only the first play decides the outcome; the later boxes go through the same state checks.
    bool played = PlayEnhMetaFile(dc, *image, {0, 0, 64, 48});
    // Stretched, mirrored and tiny boxes too.
    PlayEnhMetaFile(dc, *image, {60, 40, 3, 5});
    PlayEnhMetaFile(dc, *image, {0, 0, 1, 1});
    EXPECT_EQ(dc.SaveDepth(), 0) << name;
    EXPECT_EQ(dc.TextColor(), Rgb(1, 2, 3)) << name;
    EXPECT_EQ(dc.WorldTransform(), XForm{}) << name;
    EXPECT_EQ(dc.ClipRegion(), clip) << name;
    EXPECT_FALSE(dc.InPath()) << name;
    EXPECT_TRUE(dc.CurrentPath().isEmpty()) << name;
    EXPECT_EQ(LiveObjectCount(), objects) << name;
    return played ? Outcome::kPlays : Outcome::kStops;
}

const char* Describe(Outcome o) {
    switch (o) {
    case Outcome::kRefused: return "refused";
    case Outcome::kStops: return "stops";
    case Outcome::kPlays: return "plays";
    }
    // Reached only for a value outside the enum.
    return "?";
}

QString MalformedFolder() { return QStringLiteral(ORV_TESTDATA "/emf/malformed"); }

TEST(EmfMalformed, EachCaseIsRefusedOrPlaysCleanly) {
    for (const Case& c : MalformedCases(100000)) {
        Outcome got = ParseAndPlay(c.bytes, c.name);
        EXPECT_EQ(Describe(got), std::string(Describe(c.outcome))) << c.name;
    }
}

TEST(EmfMalformed, SeedPicturesPlay) {
    for (const Case& c : SeedPictures()) {
        EXPECT_EQ(Describe(ParseAndPlay(c.bytes, c.name)), std::string(Describe(c.outcome)))
            << c.name;
    }
}

TEST(EmfMalformed, EveryFileInTheFolderIsRefusedOrPlaysCleanly) {
    QDir dir(MalformedFolder());
    const QStringList files = dir.entryList({"*.emf"}, QDir::Files, QDir::Name);
    // An empty or missing folder fails here instead of passing with nothing checked.
    ASSERT_FALSE(files.isEmpty()) << MalformedFolder().toStdString();
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        QByteArray data = f.readAll();
        // The result is not compared, since files from fuzzing have no expected outcome. Only the
        // state and leak checks inside ParseAndPlay apply to them.
        ParseAndPlay(std::vector<uint8_t>(data.begin(), data.end()), name.toStdString());
    }
    // The generated cases are all there (the folder may hold more: fuzzing finds).
    for (const Case& c : MalformedCases(3000)) {
        EXPECT_TRUE(files.contains(QString::fromStdString(c.name + ".emf"))) << c.name;
    }
}

// Regenerates the files of the malformed folder and the fuzz seeds from the tables above:
//   ORV_WRITE_EMF_TESTDATA=1 emf_play_tests --gtest_filter=EmfMalformed.*
TEST(EmfMalformed, WriteFolderWhenAsked) {
    // Skipped unless the environment variable is set.
    if (qEnvironmentVariableIsEmpty("ORV_WRITE_EMF_TESTDATA")) GTEST_SKIP();
    QDir().mkpath(MalformedFolder());
    // A shallower save stack keeps the file small; the table test runs the deep one.
    for (const Case& c : MalformedCases(3000)) {
        QFile f(QDir(MalformedFolder()).filePath(QString::fromStdString(c.name + ".emf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<qint64>(c.bytes.size()));
    }
    // The fuzz corpus sits three levels above the test data root.
    const QString corpus = QStringLiteral(ORV_TESTDATA "/../../../fuzz/corpus/emf");
    QDir().mkpath(corpus);
    for (const Case& c : SeedPictures()) {
        QFile f(QDir(corpus).filePath(QString::fromStdString(c.name + ".emf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<qint64>(c.bytes.size()));
    }
}

}  // namespace
}  // namespace plat
