// Metafile recording: the records written for each operation, the header, the natural size
// of frameless pictures, and that independent readers accept what we write.
#include "platform/EmfFormat.h"
#include "platform/EmfPlayer.h"
#include "platform/EmfRecorder.h"
#include "platform/EnhMetaFile.h"
#include "platform/FontEngine.h"
#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"

#include "platform/tests/EmfTestBuilder.h"
#include "platform/tests/TestImages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTransform>
#include <QXmlStreamReader>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace plat {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the four bytes at `at` into a uint32_t in host byte order; an offset whose four bytes run
// past the end gives 0 instead of a read beyond the buffer, so a short record shows up as a failed
// field check.
uint32_t U32(const Bytes& b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
}
// Reads the same four bytes as signed, so stored coordinates such as -70000 come back negative.
int32_t I32(const Bytes& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }
// Builds the 16-bit value low byte first. Unlike U32 it does no range check, so callers pass only
// offsets whose two bytes lie inside `b`.
uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
// Reads 16 bytes as four consecutive int32 fields, in the order of Rect's members. This is how
// every bounds, box and region rectangle in the checks below is read.
Rect RectAt(const Bytes& b, size_t at) {
    return Rect{I32(b, at), I32(b, at + 4), I32(b, at + 8), I32(b, at + 12)};
}

// One record's type and size fields, plus its byte offset in the image. Checks read a field as `b,
// r.at + N`, where N counts from the record's own start.
struct Rec {
    uint32_t type;
    uint32_t size;
    size_t at;
};

// Walks the records; fails the test on a size that is 0, unaligned or past the end.
std::vector<Rec> Records(const Bytes& b) {
    // Stricter than the reader in EmfRecordReader.h: it also requires 4-byte alignment, and it
    // requires the records to cover the image exactly.
    std::vector<Rec> out;
    size_t at = 0;
    // A record needs at least its 8-byte type and size words before it can be read.
    while (at + 8 <= b.size()) {
        Rec r{U32(b, at), U32(b, at + 4), at};
        // Reports the first bad record with its index, type and size, so a failure names the
        // record that was broken.
        EXPECT_TRUE(r.size >= 8 && r.size % 4 == 0 && at + r.size <= b.size())
            << "record " << out.size() << " type " << r.type << " size " << r.size;
        // A bad size cannot be used to reach the next record, so the walk stops here.
        if (r.size < 8 || r.size % 4 != 0 || at + r.size > b.size()) break;
        out.push_back(r);
        at += r.size;
    }
    // After a clean walk, `at` lands exactly on the end. Trailing bytes, or a walk that stopped
    // early, make this fail.
    EXPECT_EQ(at, b.size());
    return out;
}

// The record types between header and EOF.
std::vector<uint32_t> BodyTypes(const Bytes& b) {
    // The header and EOF records are checked as a pair, and only the records between them are
    // returned.
    std::vector<uint32_t> types;
    for (const Rec& r : Records(b)) types.push_back(r.type);
    EXPECT_GE(types.size(), 2u);
    // With fewer than two records there is no header and EOF to strip. The empty result then
    // differs from any non-empty expected list.
    if (types.size() < 2) return {};
    EXPECT_EQ(types.front(), emf::kHeader);
    EXPECT_EQ(types.back(), emf::kEof);
    // Drops the first element (the header) and the last element (EOF).
    return std::vector<uint32_t>(types.begin() + 1, types.end() - 1);
}

using test::Objects;

// Fills only the height, face and charset fields of a LogFont, leaving the rest at their defaults,
// and passes the created font through `o`.
GdiHandle Font(Objects& o, const char* face, int height, uint8_t charset = kDefaultCharset) {
    LogFont f;
    f.height = height;
    f.faceName = face;
    f.charSet = charset;
    return o(CreateFontIndirect(f));
}

using Drawing = std::function<void(EmfRecorder&, Objects&)>;

// Runs `draw` against a fresh recorder and finishes it. A given frame is kept in the header (see
// ABoxRecordingKeepsItsFrame); without one, the frame is derived from what was drawn.
EmfImage Record(const Drawing& draw, std::optional<Rect> frame = std::nullopt) {
    Objects o;
    EmfRecorder rec(frame);
    draw(rec, o);
    return rec.Finish();
}

// ---- Header and record layout -----------------------------------------------------------------

TEST(EmfRecorder, HeaderAndRecordsOfASmallPicture) {
    Objects o;
    EmfRecorder rec;
    // A new pen is written as CREATEPEN followed by SELECTOBJECT. Together these are the second
    // and third records expected below.
    rec.SelectObject(o(CreatePen(kPsDash, 3, Rgb(255, 0, 0))));
    rec.SelectObject(o(CreateHatchBrush(kHsCross, Rgb(0, 0, 255))));
    rec.Rectangle(10, 20, 210, 120);
    // A stock object needs no creation record, so only a SELECTOBJECT is written.
    rec.SelectObject(GetStockObject(kBlackPen));
    const EmfImage img = rec.Finish();
    const Bytes& b = img.bytes;

    const std::vector<Rec> recs = Records(b);
    struct Expected {
        uint32_t type, size;
    };
    // The sizes follow from the fields. CREATEPEN is 8 + index 4 + style 4 + width point 8 +
    // colour 4 = 28. The brush record is 8 + 4 × 4 = 24. RECTANGLE is 8 + 16 = 24. EOF is 8 +
    // three words = 20.
    const Expected expected[] = {
        {emf::kHeader, 108},          {emf::kCreatePen, 28},    {emf::kSelectObject, 12},
        {emf::kCreateBrushIndirect, 24}, {emf::kSelectObject, 12}, {emf::kRectangle, 24},
        {emf::kSelectObject, 12},     {emf::kEof, 20},
    };
    // Asserted rather than expected, so that the indexed reads below stay inside `recs`.
    ASSERT_EQ(recs.size(), std::size(expected));
    for (size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(recs[i].type, expected[i].type) << i;
        EXPECT_EQ(recs[i].size, expected[i].size) << i;
    }
    // CREATEPEN: index, style, width, colour; the selection names the same index.
    EXPECT_EQ(U32(b, recs[1].at + 8), 1u);
    EXPECT_EQ(U32(b, recs[1].at + 12), kPsDash);
    // The pen width is stored as a point at +16/+20. Only its x part is checked here, and the
    // colour follows at +24.
    EXPECT_EQ(I32(b, recs[1].at + 16), 3);
    EXPECT_EQ(U32(b, recs[1].at + 24), Rgb(255, 0, 0));
    EXPECT_EQ(U32(b, recs[2].at + 8), 1u);
    // CREATEBRUSHINDIRECT: index, style, colour, hatch.
    EXPECT_EQ(U32(b, recs[3].at + 8), 2u);
    EXPECT_EQ(U32(b, recs[3].at + 12), kBsHatched);
    EXPECT_EQ(U32(b, recs[3].at + 16), Rgb(0, 0, 255));
    EXPECT_EQ(U32(b, recs[3].at + 20), kHsCross);
    EXPECT_EQ(RectAt(b, recs[5].at + 8), (Rect{10, 20, 210, 120}));
    // A stock object is named by the stock flag OR'd with its stock number, not by a table index.
    EXPECT_EQ(U32(b, recs[6].at + 8), emf::kStockObjectFlag | kBlackPen);
    // EOF: no palette, the size repeated last.
    EXPECT_EQ(U32(b, recs[7].at + 8), 0u);
    // EOF repeats its own size at +16, after nPalEntries at +8 and offPalEntries at +12.
    EXPECT_EQ(U32(b, recs[7].at + 16), 20u);

    // Header fields, from the bytes and from the parsed struct.
    EXPECT_EQ(U32(b, 40), emf::kSignature);
    // The version word follows the signature at +40.
    EXPECT_EQ(U32(b, 44), 0x10000u);
    // nBytes at +48 is the whole image size. nRecords at +52 counts the header and EOF as well, 8
    // here.
    EXPECT_EQ(U32(b, 48), b.size());
    EXPECT_EQ(U32(b, 52), recs.size());
    EXPECT_EQ(U16(b, 56), 3);  // two objects plus the reserved index 0
    EXPECT_EQ(U32(b, 60), 0u);  // no description
    EXPECT_EQ(U32(b, 68), 0u);  // no palette
    // The reference device measures 1920 × 1440 pixels and 508 × 381 mm. The same figures are
    // checked through GetDeviceCaps in MeasuresAgainstTheReferenceDevice.
    EXPECT_EQ(I32(b, 72), 1920);
    EXPECT_EQ(I32(b, 76), 1440);
    EXPECT_EQ(I32(b, 80), 508);
    EXPECT_EQ(I32(b, 84), 381);
    // +88 is the pixel-format size and +96 is the OpenGL flag. Both are zero for a plain picture.
    EXPECT_EQ(U32(b, 88), 0u);
    EXPECT_EQ(U32(b, 96), 0u);
    // The micrometre size is the millimetre size × 1000: 508 becomes 508000 and 381 becomes
    // 381000.
    EXPECT_EQ(I32(b, 100), 508000);
    EXPECT_EQ(I32(b, 104), 381000);
    // A 3-pixel pen reaches one pixel beyond the box on each side.
    EXPECT_EQ(RectAt(b, 8), (Rect{9, 19, 210, 120}));
    EXPECT_EQ(img.header.bounds, RectAt(b, 8));
    EXPECT_EQ(img.header.frame, RectAt(b, 24));
    EXPECT_EQ(img.header.bytes, b.size());
    EXPECT_EQ(img.header.records, recs.size());
    EXPECT_EQ(img.header.handles, 3);
    EXPECT_EQ(img.header.version, emf::kVersion);
    EXPECT_EQ(img.header.device, (Size{1920, 1440}));
    EXPECT_EQ(img.header.millimetres, (Size{508, 381}));
    EXPECT_EQ(img.header.micrometres, (Size{508000, 381000}));

    // Our own parser agrees with what we wrote.
    std::string why;
    // ParseEmf fills `why` on failure, and the assertion prints it.
    const auto parsed = ParseEmf(b, &why);
    ASSERT_TRUE(parsed) << why;
    EXPECT_EQ(parsed->header.bounds, img.header.bounds);
    EXPECT_EQ(parsed->header.frame, img.header.frame);
    EXPECT_EQ(parsed->header.records, img.header.records);
}

// One table row per drawing operation. `name` feeds SCOPED_TRACE, `draw` performs the operation,
// and `check`, when set, reads fields by record index, where index 0 is the header.
struct OpCase {
    const char* name;
    Drawing draw;
    std::vector<uint32_t> types;  // records between header and EOF
    std::function<void(const Bytes&, const std::vector<Rec>&)> check = nullptr;
};

// Every coordinate in kSmall fits in int16, so its operations use the 16-bit record forms. kLarge
// holds 40000 and -70000, which are beyond int16's ±32767, and forces the 32-bit forms.
const Point kSmall[] = {{0, 0}, {30, 5}, {10, 40}, {50, 50}};
const Point kLarge[] = {{0, 0}, {40000, 5}, {10, 40}, {50, -70000}};

const OpCase kOpCases[] = {
    {"LineTo", [](EmfRecorder& r, Objects&) { r.MoveTo(1, 2); r.LineTo(30, 40); },
     {emf::kMoveToEx, emf::kLineTo},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // rs[1] is MOVETOEX, with x at +8. rs[2] is LINETO, with y at +12.
         EXPECT_EQ(I32(b, rs[1].at + 8), 1);
         EXPECT_EQ(I32(b, rs[2].at + 12), 40);
     }},
    {"Polyline16", [](EmfRecorder& r, Objects&) { r.Polyline(kSmall); }, {emf::kPolyline16},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // POLYLINE16 is 8 + bounds 16 + count 4 = 28, plus 4 bytes per point of two int16 values:
         // 28 + 16 = 44.
         EXPECT_EQ(rs[1].size, 28u + 4 * 4);
         // The points span 0..50 on both axes. Leaving out the final pixel at (50,50) drops the
         // right edge to 49, while a pixel just before the end of the x-major last segment still
         // lies on row 50.
         EXPECT_EQ(RectAt(b, rs[1].at + 8), (Rect{0, 0, 49, 50}));  // end pixel left out
         EXPECT_EQ(U32(b, rs[1].at + 24), 4u);
         // Points start at +28, so the second point's x is at +32. It is read through int16 so
         // that negative values would keep their sign.
         EXPECT_EQ(static_cast<int16_t>(U16(b, rs[1].at + 28 + 4)), 30);
     }},
    {"Polyline32", [](EmfRecorder& r, Objects&) { r.Polyline(kLarge); }, {emf::kPolyline},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // The 32-bit form uses 8 bytes per point: 28 + 4 × 8 = 60.
         EXPECT_EQ(rs[1].size, 28u + 8 * 4);
         // The second point's x is at 28 + 8. The fourth point's y is at 28 + 3 × 8 + 4 = 56.
         EXPECT_EQ(I32(b, rs[1].at + 28 + 8), 40000);
         EXPECT_EQ(I32(b, rs[1].at + 28 + 28), -70000);
     }},
    {"Polygon", [](EmfRecorder& r, Objects&) { r.Polygon(kSmall); }, {emf::kPolygon16}},
    {"PolygonLarge", [](EmfRecorder& r, Objects&) { r.Polygon(kLarge); }, {emf::kPolygon}},
    {"PolyBezier", [](EmfRecorder& r, Objects&) { r.PolyBezier(kSmall); }, {emf::kPolyBezier16}},
    {"PolyBezierTo",
     [](EmfRecorder& r, Objects&) { r.PolyBezierTo(std::span(kSmall).subspan(1)); },
     {emf::kPolyBezierTo16}},
    {"PolylineTo", [](EmfRecorder& r, Objects&) { r.PolylineTo(kLarge); }, {emf::kPolylineTo}},
    {"PolyPolygon",
     [](EmfRecorder& r, Objects&) {
         // Two polygons with 3 and 4 points share one array of 7 points. The counts in `counts`
         // split that array.
         const Point pts[] = {{0, 0}, {10, 0}, {10, 10}, {20, 20}, {30, 20}, {30, 30}, {20, 30}};
         const int32_t counts[] = {3, 4};
         r.PolyPolygon(pts, counts);
     },
     {emf::kPolyPolygon16},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // The fixed part is 32 bytes (8 + bounds 16 + nPolys 4 + nPoints 4). Then come 4 bytes
         // per count and 4 bytes per 16-bit point: 32 + 8 + 28 = 68.
         EXPECT_EQ(rs[1].size, 32u + 2 * 4 + 7 * 4);
         EXPECT_EQ(U32(b, rs[1].at + 24), 2u);
         EXPECT_EQ(U32(b, rs[1].at + 28), 7u);
         // The per-polygon counts start at +32, so the second count, 4, is at +36.
         EXPECT_EQ(U32(b, rs[1].at + 36), 4u);
     }},
    {"RoundRect", [](EmfRecorder& r, Objects&) { r.RoundRect(0, 0, 40, 30, 8, 6); },
     {emf::kRoundRect},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // 8 + box 16 + corner size 8 = 32. The corner height, 6, is the last field, at +28.
         EXPECT_EQ(rs[1].size, 32u);
         EXPECT_EQ(I32(b, rs[1].at + 28), 6);
     }},
    {"Ellipse", [](EmfRecorder& r, Objects&) { r.Ellipse(40, 30, 0, 0); }, {emf::kEllipse},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // The corners are given reversed (40,30 to 0,0) and are stored normalised, with left and
         // top smallest.
         EXPECT_EQ(RectAt(b, rs[1].at + 8), (Rect{0, 0, 40, 30}));
     }},
    {"ArcFamily",
     [](EmfRecorder& r, Objects&) {
         // All four calls share the same box and radial points, so only the record type differs
         // between them.
         r.Arc(0, 0, 40, 40, 40, 20, 0, 20);
         r.ArcTo(0, 0, 40, 40, 40, 20, 0, 20);
         r.Pie(0, 0, 40, 40, 40, 20, 0, 20);
         r.Chord(0, 0, 40, 40, 40, 20, 0, 20);
     },
     {emf::kArc, emf::kArcTo, emf::kPie, emf::kChord},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // 8 + box 16 + start point 8 + end point 8 = 40.
         EXPECT_EQ(rs[1].size, 40u);
         // rs[3] is the PIE record. Its start point follows the box at +24, and its end point's y
         // is at +36.
         EXPECT_EQ(I32(b, rs[3].at + 24), 40);  // start x
         EXPECT_EQ(I32(b, rs[3].at + 36), 20);  // end y
     }},
    {"SetPixel", [](EmfRecorder& r, Objects&) { r.SetPixel(7, 8, Rgb(1, 2, 3)); },
     {emf::kSetPixelV},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // SETPIXELV is 8 + point 8 + colour 4 = 20.
         EXPECT_EQ(rs[1].size, 20u);
         EXPECT_EQ(U32(b, rs[1].at + 16), Rgb(1, 2, 3));
     }},
    {"FillRectSelectsTheBrushForTheFill",
     [](EmfRecorder& r, Objects& o) { r.FillRect(Rect{0, 0, 20, 10}, o(CreateSolidBrush(Rgb(9, 9, 9)))); },
     {emf::kCreateBrushIndirect, emf::kSelectObject, emf::kBitBlt, emf::kSelectObject},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // The fill is a 100-byte BITBLT with a pattern ROP. Its bounds are inclusive, so the
         // exclusive 20 × 10 box ends at 19,9.
         EXPECT_EQ(rs[3].size, 100u);
         EXPECT_EQ(RectAt(b, rs[3].at + 8), (Rect{0, 0, 19, 9}));
         EXPECT_EQ(I32(b, rs[3].at + 36), 10);  // height
         EXPECT_EQ(U32(b, rs[3].at + 40), kRopPatCopy);
         EXPECT_EQ(U32(b, rs[3].at + 84), 0u);  // no source bitmap
         // The last SELECTOBJECT names the stock white brush, so the solid brush stays selected
         // only for the fill.
         EXPECT_EQ(U32(b, rs[4].at + 8), emf::kStockObjectFlag | kWhiteBrush);
     }},
    {"FrameRect",
     [](EmfRecorder& r, Objects&) { r.FrameRect(Rect{0, 0, 20, 10}, GetStockObject(kWhiteBrush)); },
     {emf::kBitBlt, emf::kBitBlt, emf::kBitBlt, emf::kBitBlt}},
    {"InvertAndPatBlt",
     [](EmfRecorder& r, Objects&) {
         // InvertRect needs no brush and is written as a BITBLT with the destination-invert ROP.
         r.InvertRect(Rect{0, 0, 5, 5});
         r.PatBlt(1, 1, 4, 4, kRopBlackness);
     },
     {emf::kBitBlt, emf::kBitBlt},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         EXPECT_EQ(U32(b, rs[1].at + 40), kRopDstInvert);
         EXPECT_EQ(U32(b, rs[2].at + 40), kRopBlackness);
     }},
    {"StretchBltStoresABottomUpDib",
     [](EmfRecorder& r, Objects& o) {
         // A 3 × 2 white image with a red pixel at the top left, used to find where the top row
         // lands in the stored bits.
         QImage img(3, 2, QImage::Format_RGB32);
         img.fill(Qt::white);
         img.setPixel(0, 0, qRgb(255, 0, 0));  // top left
         // Destination 10,10 to 16,14 is 6 × 4 device pixels; the source is the whole 3 × 2
         // bitmap, so it is stretched.
         r.StretchBlt(Rect{10, 10, 16, 14}, o(CreateBitmap(img)), Rect{0, 0, 3, 2}, kRopSrcCopy);
     },
     {emf::kStretchDiBits},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         const size_t at = rs[1].at;
         // 80-byte fixed part + 40-byte BITMAPINFOHEADER + 3 × 2 pixels × 4 bytes = 144.
         EXPECT_EQ(rs[1].size, 80u + 40 + 3 * 2 * 4);
         EXPECT_EQ(I32(b, at + 24), 10);  // xDest
         EXPECT_EQ(I32(b, at + 40), 3);   // cxSrc
         // offBmi is 80, so the bitmap header follows directly after the fixed part.
         EXPECT_EQ(U32(b, at + 48), 80u);  // offBmi
         EXPECT_EQ(U32(b, at + 68), kRopSrcCopy);
         // cxDest and cyDest come from the exclusive destination rect: 16 - 10 = 6 and 14 - 10 =
         // 4.
         EXPECT_EQ(I32(b, at + 72), 6);  // cxDest
         EXPECT_EQ(I32(b, at + 76), 4);  // cyDest
         // A positive height makes the first stored row the bottom row of the image.
         EXPECT_EQ(I32(b, at + 80 + 8), 2);   // biHeight > 0: bottom-up
         EXPECT_EQ(U16(b, at + 80 + 14), 32);  // bits per pixel
         // The top-left pixel is the first of the last row, stored B, G, R.
         const size_t red = at + 120 + 3 * 4;
         // The bits start at +80 + 40 = +120. Skipping the one bottom row of 3 × 4 bytes reaches
         // the top-left pixel, whose blue byte is 0 and red byte (+2) is 255.
         EXPECT_EQ(b[red], 0);
         EXPECT_EQ(b[red + 2], 255);
     }},
    {"StateRecords",
     [](EmfRecorder& r, Objects&) {
         // Each state call writes exactly one record, in call order, as the expected type list
         // shows.
         r.SetTextColor(Rgb(1, 2, 3));
         r.SetBkColor(Rgb(4, 5, 6));
         r.SetBkMode(kTransparent);
         r.SetTextAlign(kTaBaseline | kTaCenter);
         r.SetROP2(kR2XorPen);
         r.SetPolyFillMode(kWinding);
         r.SetArcDirection(kClockwise);
         r.SetMapMode(kMmAnisotropic);
         r.SetWindowOrg(1, 2);
         r.SetWindowExt(100, 200);
         r.SetViewportOrg(3, 4);
         r.SetViewportExt(50, 60);
         r.SetWorldTransform(XForm{2, 0, 0, 2, 5, 6});
         r.ModifyWorldTransform(XForm{1, 0, 0, 1, 1, 1}, kMwtLeftMultiply);
     },
     {emf::kSetTextColor, emf::kSetBkColor, emf::kSetBkMode, emf::kSetTextAlign, emf::kSetRop2,
      emf::kSetPolyFillMode, emf::kSetArcDirection, emf::kSetMapMode, emf::kSetWindowOrgEx,
      emf::kSetWindowExtEx, emf::kSetViewportOrgEx, emf::kSetViewportExtEx,
      emf::kSetWorldTransform, emf::kModifyWorldTransform},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // rs[4] is SETTEXTALIGN, because rs[0] is the header.
         EXPECT_EQ(U32(b, rs[4].at + 8), kTaBaseline | kTaCenter);
         // rs[10] is SETWINDOWEXTEX, whose cy sits at +12.
         EXPECT_EQ(I32(b, rs[10].at + 12), 200);
         float m11;
         // eM11 is stored as the raw bits of a float, so it is copied out rather than read as an
         // integer.
         std::memcpy(&m11, b.data() + rs[13].at + 8, 4);
         EXPECT_EQ(m11, 2.0f);
         // MODIFYWORLDTRANSFORM is 8 + six floats of 24 bytes + mode 4 = 36, with the mode at +32.
         EXPECT_EQ(rs[14].size, 36u);
         EXPECT_EQ(U32(b, rs[14].at + 32), static_cast<uint32_t>(kMwtLeftMultiply));
     }},
    {"SaveAndRestoreAreRelative",
     [](EmfRecorder& r, Objects&) {
         r.SaveDC();
         r.SaveDC();
         r.SaveDC();
         // After three saves, absolute level 1 lies three levels up. The RESTOREDC record carries
         // -3, as checked below.
         r.RestoreDC(1);  // back to the first save: three levels up
     },
     {emf::kSaveDc, emf::kSaveDc, emf::kSaveDc, emf::kRestoreDc},
     [](const Bytes& b, const std::vector<Rec>& rs) { EXPECT_EQ(I32(b, rs[4].at + 8), -3); }},
    {"Clipping",
     [](EmfRecorder& r, Objects& o) {
         // A union of a 10 × 10 square at the origin and a 5 × 5 square at 20,20, giving a region
         // with two rectangles.
         QRegion two = QRegion(0, 0, 10, 10) + QRegion(20, 20, 5, 5);
         r.SelectClipRgn(o(CreateRegion(two)));
         r.IntersectClipRect(1, 2, 30, 40);
         r.ExcludeClipRect(3, 3, 4, 4);
         // A null region removes clipping and is written as EXTSELECTCLIPRGN with no region data.
         r.SelectClipRgn(0);
     },
     {emf::kExtSelectClipRgn, emf::kIntersectClipRect, emf::kExcludeClipRect,
      emf::kExtSelectClipRgn},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         const size_t at = rs[1].at;
         // The region data is a 32-byte RGNDATAHEADER plus 16 bytes per rectangle: 32 + 2 × 16 =
         // 64.
         EXPECT_EQ(U32(b, at + 8), 32u + 2 * 16);  // region data size
         EXPECT_EQ(U32(b, at + 12), static_cast<uint32_t>(kRgnCopy));
         EXPECT_EQ(U32(b, at + 16), 32u);  // RGNDATAHEADER size
         EXPECT_EQ(U32(b, at + 24), 2u);   // rectangles
         // The region's bounds come first, with exclusive edges: 20 + 5 = 25. The first rectangle
         // follows at +48.
         EXPECT_EQ(RectAt(b, at + 32), (Rect{0, 0, 25, 25}));
         EXPECT_EQ(RectAt(b, at + 48), (Rect{0, 0, 10, 10}));
         EXPECT_EQ(RectAt(b, rs[2].at + 8), (Rect{1, 2, 30, 40}));
         // 8 + cbRgnData 4 + mode 4 = 16, with no region bytes after it.
         EXPECT_EQ(rs[4].size, 16u);  // removing the clip: no region data
     }},
    {"Paths",
     [](EmfRecorder& r, Objects&) {
         // Every path call becomes one record. Shapes drawn inside a bracket, such as the
         // rectangle and ellipse here, are recorded as ordinary shape records.
         r.BeginPath();
         r.MoveTo(0, 0);
         r.LineTo(10, 0);
         r.LineTo(10, 10);
         r.CloseFigure();
         r.EndPath();
         r.StrokeAndFillPath();
         r.BeginPath();
         r.Rectangle(0, 0, 5, 5);
         r.EndPath();
         r.FillPath();
         r.BeginPath();
         r.Ellipse(0, 0, 5, 5);
         r.EndPath();
         r.SelectClipPath(kRgnAnd);
         r.BeginPath();
         r.AbortPath();
         r.BeginPath();
         r.Polyline(kSmall);
         r.EndPath();
         r.StrokePath();
     },
     {emf::kBeginPath, emf::kMoveToEx, emf::kLineTo, emf::kLineTo, emf::kCloseFigure,
      emf::kEndPath, emf::kStrokeAndFillPath, emf::kBeginPath, emf::kRectangle, emf::kEndPath,
      emf::kFillPath, emf::kBeginPath, emf::kEllipse, emf::kEndPath, emf::kSelectClipPath,
      emf::kBeginPath, emf::kAbortPath, emf::kBeginPath, emf::kPolyline16, emf::kEndPath,
      emf::kStrokePath},
     [](const Bytes& b, const std::vector<Rec>& rs) {
         // rs[7] is STROKEANDFILLPATH. Its bounds include the stroked outline of the triangle, so
         // the far corner 10,10 is inside.
         EXPECT_EQ(RectAt(b, rs[7].at + 8), (Rect{0, 0, 10, 10}));  // the closed triangle
         // rs[11] is FILLPATH of Rectangle(0,0,5,5). A fill alone leaves out the right and bottom
         // edges, so the inclusive bounds end at 4.
         EXPECT_EQ(RectAt(b, rs[11].at + 8), (Rect{0, 0, 4, 4}));
     }},
};

TEST(EmfRecorder, EachOperationWritesItsRecords) {
    for (const OpCase& c : kOpCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh recorder, so object indices and positions do not carry over from
        // one case to the next.
        const EmfImage img = Record(c.draw);
        EXPECT_EQ(BodyTypes(img.bytes), c.types);
        if (c.check) {
            const auto rs = Records(img.bytes);
            // The check indexes records by position, so it runs only when the record count matches
            // what the case expects.
            if (rs.size() == c.types.size() + 2) c.check(img.bytes, rs);
        }
    }
}

// ---- Objects ---------------------------------------------------------------------------------

TEST(EmfRecorder, ObjectsAreCreatedOnceAndTheirSlotsReusedAfterDeletion) {
    Objects o;
    EmfRecorder rec;
    // pen1 is deleted by hand below, while the recorder has already written it.
    const GdiHandle pen1 = CreatePen(kPsSolid, 2, Rgb(1, 1, 1));
    rec.SelectObject(pen1);
    rec.SelectObject(GetStockObject(kNullPen));
    // Selecting an object the recording already holds reuses its index without a second CREATEPEN.
    rec.SelectObject(pen1);  // selected again: no second creation
    rec.SelectObject(GetStockObject(kBlackPen));
    // pen1 is no longer selected anywhere. The expected body shows its DELETEOBJECT written just
    // before pen2's creation, which then takes index 1.
    DeleteObject(pen1);
    // A pen deleted while a saved state still selects it keeps its slot.
    const GdiHandle pen2 = o(ExtCreatePen(kPsGeometric | kPsUserStyle, 4, LogBrush{kBsSolid, 0, 0},
                                          {3, 1}));
    rec.SelectObject(pen2);
    // The saved state still has pen2 selected. That saved selection keeps pen2's index occupied
    // after the deletion below.
    rec.SaveDC();
    rec.SelectObject(o(CreateSolidBrush(Rgb(2, 2, 2))));
    rec.SelectObject(GetStockObject(kBlackPen));
    // pen2 is deleted while only the saved state refers to it, so no DELETEOBJECT appears in the
    // body.
    DeleteObject(pen2);
    rec.SelectObject(Font(o, "Arial", -20));
    const EmfImage img = rec.Finish();
    const Bytes& b = img.bytes;

    EXPECT_EQ(BodyTypes(b),
              (std::vector<uint32_t>{emf::kCreatePen, emf::kSelectObject, emf::kSelectObject,
                                     emf::kSelectObject, emf::kSelectObject,
                                     // pen1 is gone: its slot is freed and taken by pen2
                                     emf::kDeleteObject, emf::kExtCreatePen, emf::kSelectObject,
                                     emf::kSaveDc, emf::kCreateBrushIndirect, emf::kSelectObject,
                                     emf::kSelectObject, emf::kExtCreateFontIndirectW,
                                     emf::kSelectObject}));
    const auto rs = Records(b);
    // 14 body records plus the header and EOF.
    ASSERT_EQ(rs.size(), 16u);
    EXPECT_EQ(U32(b, rs[6].at + 8), 1u);  // DELETEOBJECT 1
    EXPECT_EQ(U32(b, rs[7].at + 8), 1u);  // EXTCREATEPEN into slot 1
    // EXTCREATEPEN: no brush bitmap, then the extended pen with its two dash entries.
    EXPECT_EQ(rs[7].size, 52u + 2 * 4);
    EXPECT_EQ(U32(b, rs[7].at + 28), kPsGeometric | kPsUserStyle);
    // The width is at +32, and the number of style entries is at +48. The entries follow at +52,
    // so the second entry is at +56.
    EXPECT_EQ(U32(b, rs[7].at + 32), 4u);
    EXPECT_EQ(U32(b, rs[7].at + 48), 2u);
    EXPECT_EQ(U32(b, rs[7].at + 56), 1u);
    // The font went to slot 3: pen2's slot 1 is still held by the saved state.
    const size_t font = rs[13].at;
    // 8 + index 4 + a 92-byte LOGFONTW = 104.
    EXPECT_EQ(rs[13].size, 104u);
    // Index 2 went to the solid brush and index 1 is still held for pen2, so the font takes 3.
    EXPECT_EQ(U32(b, font + 8), 3u);
    EXPECT_EQ(I32(b, font + 12), -20);
    // lfWeight sits at +28, after height, width, escapement and orientation. The default weight is
    // recorded as normal.
    EXPECT_EQ(I32(b, font + 28), kFwNormal);
    // The face name starts at +40 as UTF-16. "Arial" puts 'l' at +48 and the terminating zero at
    // +50.
    EXPECT_EQ(U16(b, font + 40), u'A');
    EXPECT_EQ(U16(b, font + 48), u'l');
    EXPECT_EQ(U16(b, font + 50), 0);
    // The handle count covers indices 0 through 3.
    EXPECT_EQ(img.header.handles, 4);
}

TEST(EmfRecorder, FaceNamesAreStoredAsUtf16OfWindows1252) {
    Objects o;
    EmfRecorder rec;
    // The face name is given as Windows-1252 bytes; 0xE9 and 0x80 are the characters checked
    // below.
    rec.SelectObject(Font(o, "Caf\xE9 \x80", 12));
    const EmfImage img = rec.Finish();
    const auto rs = Records(img.bytes);
    ASSERT_GE(rs.size(), 3u);
    // The face starts at +40, so +6 is the fourth character and +10 the sixth. Windows-1252 0xE9
    // stays U+00E9, while 0x80 becomes U+20AC rather than U+0080.
    EXPECT_EQ(U16(img.bytes, rs[1].at + 40 + 6), 0x00E9);
    EXPECT_EQ(U16(img.bytes, rs[1].at + 40 + 10), 0x20AC);
}

TEST(EmfRecorder, FontsAreRecordedUnderTheFamilyOtherReadersKnow) {
    struct Case {
        const char* face;
        const char* recorded;
    };
    // A bracketed suffix at the end of a face is dropped. A lone "[" with no closing bracket
    // leaves the name as given.
    const Case cases[] = {
        {"Nimbus Roman [urw]", "Nimbus Roman"},
        {"URW Bookman [UKWN]", "URW Bookman"},
        {"Times New Roman", "Times New Roman"},
        {"Odd [", "Odd ["},
    };
    for (const Case& c : cases) {
        Objects o;
        EmfRecorder rec;
        rec.SelectObject(Font(o, c.face, 12));
        const EmfImage img = rec.Finish();
        const auto rs = Records(img.bytes);
        ASSERT_GE(rs.size(), 3u);
        std::string face;
        // Reads at most 32 UTF-16 units, the size of a LOGFONTW face field, stopping at the first
        // zero.
        for (size_t i = 0; i < 32 && U16(img.bytes, rs[1].at + 40 + 2 * i) != 0; ++i)
            face.push_back(static_cast<char>(U16(img.bytes, rs[1].at + 40 + 2 * i)));
        EXPECT_EQ(face, c.recorded) << c.face;
    }
}

// ---- Text ------------------------------------------------------------------------------------

struct TextRecord {
    // The reference point, the characters and per-character advances, and the inclusive bounds of
    // one EXTTEXTOUTW record.
    Point reference;
    std::u16string text;
    std::vector<int32_t> dx;
    Rect bounds;
};

// Field offsets follow EMR_EXTTEXTOUTW. Bounds are at +8; after the graphics mode and two scales
// comes the text block, with the reference at +36, nChars at +44, offString at +48 and offDx at
// +72.
std::vector<TextRecord> TextRecords(const Bytes& b) {
    std::vector<TextRecord> out;
    for (const Rec& r : Records(b)) {
        if (r.type != emf::kExtTextOutW) continue;
        TextRecord t;
        t.bounds = RectAt(b, r.at + 8);
        t.reference = Point{I32(b, r.at + 36), I32(b, r.at + 40)};
        const uint32_t n = U32(b, r.at + 44), offString = U32(b, r.at + 48), offDx = U32(b, r.at + 72);
        // The string and advance arrays must lie inside their record. Each runs for nChars
        // entries, 2 and 4 bytes each.
        EXPECT_LE(offString + 2 * n, r.size);
        EXPECT_LE(offDx + 4 * n, r.size);
        for (uint32_t i = 0; i < n; ++i) t.text.push_back(U16(b, r.at + offString + 2 * i));
        for (uint32_t i = 0; i < n; ++i) t.dx.push_back(I32(b, r.at + offDx + 4 * i));
        out.push_back(t);
    }
    return out;
}

TEST(EmfRecorder, TextIsUtf16WithAdvancesThatAddUpToTheExtent) {
    Objects o;
    EmfRecorder rec;
    rec.SelectObject(Font(o, "Times New Roman", -24));
    // 0x93, 0xE9 and 0x94 are Windows-1252 codes, expected back as U+201C, U+00E9 and U+201D.
    const std::string text = "Wave \x93\xE9\x94";  // curly quotes and e-acute in Windows-1252
    // The extent is measured with the same font before the text is drawn, so the advances written
    // can be compared with it.
    const Size extent = rec.GetTextExtent(text);
    rec.TextOut(15, 25, text);
    const int32_t given[] = {10, 20, 30};
    // Advances given by the caller are written as they are, as the last check shows.
    rec.TextOutW(0, 100, u"\u03B1\u2211z", given);
    const EmfImage img = rec.Finish();

    const auto texts = TextRecords(img.bytes);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].reference, (Point{15, 25}));
    EXPECT_EQ(texts[0].text, u"Wave \u201C\u00E9\u201D");
    int32_t sum = 0;
    for (int32_t d : texts[0].dx) {
        EXPECT_GT(d, 0);
        sum += d;
    }
    // The advances are whole pixels that must add up exactly to the measured width.
    EXPECT_EQ(sum, extent.cx);
    // The text cell is the record's bounds (inclusive).
    EXPECT_EQ(texts[0].bounds, (Rect{15, 25, 15 + extent.cx - 1, 25 + extent.cy - 1}));
    EXPECT_EQ(texts[1].text, u"\u03B1\u2211z");
    EXPECT_EQ(texts[1].dx, (std::vector<int32_t>{10, 20, 30}));
}

TEST(EmfRecorder, SymbolTextIsStoredAsTheCodesOfTheSymbolFaceItNames) {
    Objects o;
    EmfRecorder rec;
    rec.SelectObject(Font(o, "Symbol", -20, kSymbolCharset));
    // Under the Symbol face, each byte is stored as the UTF-16 unit of the same value, e.g. 0xB9
    // as U+00B9.
    rec.TextOut(0, 0, "a\xB9\xE6 ");
    // U+F0B3 is stored as U+00B3, the same code as the byte form.
    rec.TextOutW(0, 30, u"p\uF0B3");  // codes and private-use forms alike
    // An ordinary font keeps its text as it is.
    rec.SelectObject(Font(o, "Arial", -20));
    // Under Arial, U+F061 is kept as it is.
    rec.TextOutW(0, 60, u"a\uF061");
    // The pieces, and the Latin-1 signs whose characters the face holds under other codes
    // (the multiplication sign and the registered sign), are their codes too.
    rec.SelectObject(Font(o, "Symbol", -20, kSymbolCharset));
    rec.TextOut(0, 90, "\xBD\xBE\xE1\xF1\xE7\xF4\xB4\xD2");
    // The Symbol face by name with the default charset, as the equation editor asks for it.
    rec.SelectObject(Font(o, "Symbol", -20, kDefaultCharset));
    // Selecting the face by name alone is enough, even with the default charset: '-' and 0xB1 are
    // still stored as their codes.
    rec.TextOut(0, 120, "-\xB1");
    const Bytes b = rec.Finish().bytes;
    const auto texts = TextRecords(b);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].text, u"a\u00B9\u00E6 ");
    EXPECT_EQ(texts[1].text, u"p\u00B3");
    EXPECT_EQ(texts[2].text, u"a\uF061");
    EXPECT_EQ(texts[3].text, u"\u00BD\u00BE\u00E1\u00F1\u00E7\u00F4\u00B4\u00D2");
    EXPECT_EQ(texts[4].text, u"-\u00B1");
    for (int32_t d : texts[0].dx) EXPECT_GT(d, 0);
    // Every symbol font record names the symbol face's own family, with no symbol charset: a
    // reader looks the codes up in that face's character map, which is by the codes.
    const auto rs = Records(b);
    int fonts = 0;
    for (const auto& r : rs) {
        if (r.type != emf::kExtCreateFontIndirectW) continue;
        std::u16string face;
        // Reads the face name up to its terminating zero.
        for (size_t at = r.at + 40; U16(b, at) != 0; at += 2) face.push_back(U16(b, at));
        if (face == u"Arial") continue;
        ++fonts;
        // lfCharSet lies 23 bytes into the LOGFONTW, after five int32 fields and the italic,
        // underline and strikeout bytes. The LOGFONTW starts at +12.
        EXPECT_NE(b[r.at + 12 + 23], kSymbolCharset);
        EXPECT_EQ(QString::fromStdU16String(face), QString("Standard Symbols PS"));
    }
    // Each of the three Symbol selections created its own font, so each wrote its own record.
    EXPECT_EQ(fonts, 3);
}

// ---- Natural size ----------------------------------------------------------------------------

struct SizeCase {
    // One frameless drawing and the device-pixel box it should give the picture.
    const char* name;
    Drawing draw;
    Rect bounds;  // device pixels, right/bottom exclusive; empty: nothing drawn
};

const SizeCase kSizeCases[] = {
    {"FilledRectangle",
     [](EmfRecorder& r, Objects&) {
         // With the null pen, the outline adds nothing, so the box is exactly the fill: 0,0 to
         // 200,100.
         r.SelectObject(GetStockObject(kNullPen));
         r.Rectangle(0, 0, 200, 100);
     },
     {0, 0, 200, 100}},
    {"OnePixelPenRectangle", [](EmfRecorder& r, Objects&) { r.Rectangle(0, 0, 200, 100); },
     {0, 0, 200, 100}},
    {"WidePenWidens",
     [](EmfRecorder& r, Objects& o) {
         // A 9-pixel pen reaches 4 pixels beyond each edge: 20 - 4 = 16 and 60 + 4 = 64 across, 50
         // + 4 = 54 down.
         r.SelectObject(o(CreatePen(kPsSolid, 9, 0)));
         r.Rectangle(20, 20, 60, 50);
     },
     {16, 16, 64, 54}},
    {"InsideFramePenStaysInside",
     [](EmfRecorder& r, Objects& o) {
         // An inside-frame pen is drawn within the box, so the box stays at 20,20 to 60,50 despite
         // the width of 9.
         r.SelectObject(o(CreatePen(kPsInsideFrame, 9, 0)));
         r.Ellipse(20, 20, 60, 50);
     },
     {20, 20, 60, 50}},
    {"FillRect", [](EmfRecorder& r, Objects&) { r.FillRect(Rect{5, 6, 25, 16}, GetStockObject(kBlackBrush)); },
     {5, 6, 25, 16}},
    {"LineLeavesOutItsEndPixel", [](EmfRecorder& r, Objects&) { r.LineTo(10, 0); }, {0, 0, 10, 1}},
    {"LineBackwards",
     [](EmfRecorder& r, Objects&) {
         // From 10 to 0, the pixels drawn run from 10 down to 1, with 0 left out. That gives left
         // 1 and exclusive right 11.
         r.MoveTo(10, 5);
         r.LineTo(0, 5);
     },
     {1, 5, 11, 6}},
    {"ThickLine",
     [](EmfRecorder& r, Objects& o) {
         // A 5-pixel pen reaches 2 pixels around the line drawn from 10 to 29. So x runs from 8 to
         // 31 (exclusive 32), and y from 8 to 12 (exclusive 13).
         r.SelectObject(o(CreatePen(kPsSolid, 5, 0)));
         r.MoveTo(10, 10);
         r.LineTo(30, 10);
     },
     {8, 8, 32, 13}},
    {"PolygonOutlineCoversItsVertices",
     [](EmfRecorder& r, Objects&) {
         // A 1-pixel outline includes the vertex pixels themselves: 10 becomes 11 and 8 becomes 9
         // as exclusive edges.
         const Point pts[] = {{0, 0}, {10, 0}, {5, 8}};
         r.Polygon(pts);
     },
     {0, 0, 11, 9}},
    {"BezierByItsCurveNotItsControlPoints",
     [](EmfRecorder& r, Objects&) {
         r.SelectObject(GetStockObject(kNullBrush));
         // The curve's y is 300·t·(1-t), which peaks at 75 when t = 0.5. So the height is 76
         // pixels, not the control points' 100.
         const Point pts[] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
         r.PolyBezier(pts);
     },
     {0, 0, 101, 76}},
    {"Pixel", [](EmfRecorder& r, Objects&) { r.SetPixel(3, 4, 0); }, {3, 4, 4, 5}},
    {"ClipLimitsTheBounds",
     [](EmfRecorder& r, Objects&) {
         // The clip cuts the 10..200 by 10..100 rectangle down to 10..50 by 10..40.
         r.IntersectClipRect(0, 0, 50, 40);
         r.Rectangle(10, 10, 200, 100);
     },
     {10, 10, 50, 40}},
    {"DrawingOutsideTheClipDoesNotCount",
     [](EmfRecorder& r, Objects&) {
         r.IntersectClipRect(0, 0, 50, 40);
         // This rectangle lies wholly outside the clip, so it adds nothing. After the clip is
         // removed, the next rectangle counts in full.
         r.Rectangle(100, 100, 200, 200);
         r.SelectClipRgn(0);
         r.Rectangle(60, 60, 70, 70);
     },
     {60, 60, 70, 70}},
    {"ScaledMapping",
     [](EmfRecorder& r, Objects&) {
         r.SelectObject(GetStockObject(kNullPen));
         r.SetMapMode(kMmAnisotropic);
         // Window extent 1 to viewport extent 2 × 3 scales the 100 × 40 rectangle to 200 × 120
         // device pixels.
         r.SetWindowExt(1, 1);
         r.SetViewportExt(2, 3);
         r.Rectangle(0, 0, 100, 40);
     },
     {0, 0, 200, 120}},
    {"PathsCountWhenPainted",
     [](EmfRecorder& r, Objects&) {
         r.BeginPath();
         r.Rectangle(0, 0, 30, 20);
         r.EndPath();
         r.FillPath();
         r.BeginPath();
         r.Rectangle(100, 100, 130, 120);
         // An aborted path paints nothing, so its rectangle at 100,100 is not counted.
         r.AbortPath();
     },
     {0, 0, 30, 20}},
    {"HugeCoordinatesAreHeldInRange",
     [](EmfRecorder& r, Objects&) { r.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); },
     {-(1 << 25), -(1 << 25), 1 << 25, 1 << 25}},
    {"NothingDrawn", [](EmfRecorder& r, Objects&) { r.SetTextColor(0); }, {}},
    {"ProgramResettingItsBoundsDoesNotMatter",
     [](EmfRecorder& r, Objects&) {
         r.Rectangle(0, 0, 10, 10);
         // Resetting and disabling the program's own bounds does not touch the extent the recorder
         // keeps for the picture.
         r.SetBoundsRect(nullptr, kDcbReset | kDcbDisable);
         r.Rectangle(20, 20, 30, 30);
     },
     {0, 0, 30, 30}},
};

TEST(EmfRecorder, FramelessPicturesTakeTheirSizeFromWhatWasDrawn) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.name);
        // With no frame given, both the header's bounds and its frame come from the drawing.
        const EmfHeader h = Record(c.draw).header;
        if (c.bounds.IsEmpty()) {
            // Nothing drawn gives the conventional empty bounds, with right and bottom below left
            // and top, and a zero frame.
            EXPECT_EQ(h.bounds, (Rect{0, 0, -1, -1}));
            EXPECT_EQ(h.frame, Rect{});
            continue;
        }
        const Rect& e = c.bounds;
        // Header bounds are inclusive, so each exclusive edge loses one.
        EXPECT_EQ(h.bounds, (Rect{e.left, e.top, e.right - 1, e.bottom - 1}));
        // The frame is the bounds in HIMETRIC, so the natural size is the bounds' size.
        const double perPixel = 2540.0 / 96;
        EXPECT_EQ(h.frame.left, std::lround(e.left * perPixel));
        EXPECT_EQ(h.frame.bottom, std::lround(e.bottom * perPixel));
        // Dividing the frame's size back by 26.458 must round to the pixel size, so a reader's
        // natural size matches the drawing.
        EXPECT_EQ(std::lround(h.frame.Width() / perPixel), e.Width());
        EXPECT_EQ(std::lround(h.frame.Height() / perPixel), e.Height());
    }
}

TEST(EmfRecorder, TextCountsItsCell) {
    Objects o;
    EmfRecorder rec;
    rec.SelectObject(Font(o, "Arial", -30));
    const Size extent = rec.GetTextExtent("Hello");
    // With baseline alignment, the reference y is the baseline and the cell starts `ascent` pixels
    // above it.
    rec.SetTextAlign(kTaBaseline);
    const int32_t ascent = rec.GetTextMetrics().ascent;
    rec.TextOut(40, 100, "Hello");
    const EmfHeader h = rec.Finish().header;
    EXPECT_EQ(h.bounds, (Rect{40, 100 - ascent, 40 + extent.cx - 1, 100 - ascent + extent.cy - 1}));
}

TEST(EmfRecorder, ABoxRecordingKeepsItsFrame) {
    const Rect frame{0, 0, 10000, 5000};
    const EmfHeader h = Record([](EmfRecorder& r, Objects&) { r.Rectangle(0, 0, 20, 20); }, frame).header;
    // A given frame is written unchanged, while the bounds still come from the drawing, 0..19
    // inclusive.
    EXPECT_EQ(h.frame, frame);
    EXPECT_EQ(h.bounds, (Rect{0, 0, 19, 19}));
}

TEST(EmfRecorder, TheProgramsOwnBoundsWorkAsUsual) {
    EmfRecorder rec;
    Rect r;
    // The program's own accumulation starts off and empty, whatever the recorder tracks for the
    // picture.
    EXPECT_EQ(rec.GetBoundsRect(&r, 0), kDcbReset);
    rec.Rectangle(0, 0, 10, 10);  // accumulation is off for the program
    EXPECT_EQ(rec.GetBoundsRect(&r, 0), kDcbReset);
    rec.SetBoundsRect(nullptr, kDcbEnable);
    rec.Rectangle(5, 5, 20, 30);
    const Rect extra{-3, 0, 1, 2};
    // Accumulating an extra rectangle adds it to the union, which pulls the left edge to -3.
    rec.SetBoundsRect(&extra, kDcbAccumulate);
    // Asking with the reset flag returns the set state and empties the accumulated rectangle.
    EXPECT_EQ(rec.GetBoundsRect(&r, kDcbReset), kDcbSet);
    // Only the rectangle drawn after enabling counts, together with the extra one; the first 0..10
    // rectangle was drawn while accumulation was off.
    EXPECT_EQ(r, (Rect{-3, 0, 20, 30}));
    EXPECT_EQ(rec.GetBoundsRect(&r, 0), kDcbReset);
    EXPECT_EQ(r, Rect{});
    // Disabling returns the previous flags: enabled, and reset since the last read.
    EXPECT_EQ(rec.SetBoundsRect(nullptr, kDcbDisable), kDcbEnable | kDcbReset);
}

// ---- Life cycle --------------------------------------------------------------------------------

TEST(EmfRecorder, ASpentRecorderIgnoresDrawingAndGivesNothingMore) {
    EmfRecorder rec;
    rec.Rectangle(0, 0, 5, 5);
    const EmfImage first = rec.Finish();
    // Once finished, the recorder drops further drawing, so neither this rectangle nor the text
    // reaches any image.
    rec.Rectangle(0, 0, 50, 50);
    rec.TextOut(0, 0, "x");
    // A second Finish gives an empty image and Close gives handle 0.
    EXPECT_TRUE(rec.Finish().bytes.empty());
    EXPECT_EQ(rec.Close(), 0u);
    EXPECT_EQ(BodyTypes(first.bytes), (std::vector<uint32_t>{emf::kRectangle}));

    EmfRecorder other;
    other.Ellipse(0, 0, 8, 8);
    // Close hands the picture over as a metafile handle, which is read back and then deleted.
    const MetaHandle h = other.Close();
    ASSERT_NE(h, 0u);
    const auto header = GetEnhMetaFileHeader(h);
    ASSERT_TRUE(header);
    // The ellipse's 0..8 box gives inclusive bounds 0..7.
    EXPECT_EQ(header->bounds, (Rect{0, 0, 7, 7}));
    EXPECT_EQ(GetEnhMetaFileSize(h), header->bytes);
    DeleteEnhMetaFile(h);
}

TEST(EmfRecorder, MeasuresAgainstTheReferenceDevice) {
    EmfRecorder rec;
    // 508 mm is 20 inches, and 1920 / 20 = 96, which matches the 96 logical pixels per inch
    // reported below.
    EXPECT_EQ(rec.GetDeviceCaps(kCapHorzRes), 1920);
    EXPECT_EQ(rec.GetDeviceCaps(kCapVertRes), 1440);
    EXPECT_EQ(rec.GetDeviceCaps(kCapHorzSize), 508);
    EXPECT_EQ(rec.GetDeviceCaps(kCapVertSize), 381);
    EXPECT_EQ(rec.GetDeviceCaps(kCapLogPixelsX), 96);
    EXPECT_EQ(rec.GetDeviceCaps(kCapLogPixelsY), 96);
    EXPECT_EQ(rec.GetDeviceCaps(kCapBitsPixel), 32);
    EXPECT_EQ(rec.GetDeviceCaps(kCapTechnology), kDtRasDisplay);
}

// ---- Pictures for readers and for the player's tests ------------------------------------------

void DrawShapes(EmfRecorder& r, Objects& o) {
    // Shared by the independent-reader test and the golden files; changing any call here changes
    // shapes.emf.
    r.SelectObject(o(CreatePen(kPsSolid, 3, Rgb(200, 0, 0))));
    r.SelectObject(o(CreateSolidBrush(Rgb(255, 230, 120))));
    r.Rectangle(10, 10, 110, 70);
    r.SelectObject(o(CreateHatchBrush(kHsDiagCross, Rgb(0, 90, 200))));
    r.Ellipse(130, 10, 230, 70);
    r.SelectObject(o(ExtCreatePen(kPsGeometric | kPsDash | kPsEndCapFlat, 4,
                                  LogBrush{kBsSolid, Rgb(0, 120, 0), 0})));
    r.Arc(10, 90, 90, 170, 90, 130, 10, 130);
    r.Pie(100, 90, 180, 170, 180, 130, 140, 90);
    r.Chord(190, 90, 270, 170, 270, 130, 190, 130);
    r.SelectObject(GetStockObject(kBlackPen));
    const Point bez[] = {{10, 190}, {40, 260}, {90, 130}, {130, 200}};
    r.PolyBezier(bez);
    const Point poly[] = {{150, 190}, {230, 190}, {190, 250}};
    r.SelectObject(GetStockObject(kGrayBrush));
    r.Polygon(poly);
    r.RoundRect(240, 190, 300, 240, 16, 16);
    // A clipped fill and a path.
    r.SaveDC();
    r.IntersectClipRect(240, 10, 290, 40);
    r.FillRect(Rect{230, 0, 300, 60}, GetStockObject(kDkGrayBrush));
    r.RestoreDC(-1);
    r.BeginPath();
    r.MoveTo(240, 260);
    r.LineTo(300, 260);
    r.LineTo(270, 300);
    r.CloseFigure();
    r.EndPath();
    r.StrokeAndFillPath();
    // A 4 × 4 checkerboard stretched to 40 × 40, so the picture also holds a bitmap record.
    QImage img(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) img.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 0));
    r.StretchBlt(Rect{10, 270, 50, 310}, o(CreateBitmap(img)), Rect{0, 0, 4, 4}, kRopSrcCopy);
}

void DrawText(EmfRecorder& r, Objects& o) {
    r.SetBkMode(kTransparent);
    r.SelectObject(Font(o, "Times New Roman", -28));
    r.SetTextColor(Rgb(0, 0, 128));
    // 0xB2 is the Windows-1252 superscript two, expected in the SVG as U+00B2.
    r.TextOut(10, 320, "Sum x\xB2");
    r.SelectObject(Font(o, "Symbol", -28, kSymbolCharset));
    // Symbol text is recorded as the codes of the face it names, as in
    // SymbolTextIsStoredAsTheCodesOfTheSymbolFaceItNames.
    r.TextOut(130, 320, "a\xB9\xE5");
}

void DrawMixed(EmfRecorder& r, Objects& o) {
    // Draws the shapes and then the text into one recorder, so object indices continue across
    // both.
    DrawShapes(r, o);
    DrawText(r, o);
}

// emf2svg-conv from the emf2svg package: an independent reader.
QString Emf2Svg() { return QStandardPaths::findExecutable("emf2svg-conv"); }

TEST(EmfRecorder, IndependentReaderAcceptsOurPictures) {
    const QString tool = Emf2Svg();
    // The test depends on the external converter being on PATH and is skipped when it is not.
    if (tool.isEmpty()) GTEST_SKIP() << "emf2svg-conv is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Picture {
        const char* name;
        Drawing draw;
        // `mustContain` is a UTF-8 marker the converter's output must hold for this picture.
        const char* mustContain;  // something the SVG shows for it (UTF-8)
    };
    const Picture pictures[] = {
        {"shapes", DrawShapes, "<path"},
        {"text", DrawText, "Sum x\u00B2"},
        // Symbol text as the codes of the face it names, which shows them as these signs.
        {"symbol", DrawText, "a\u00B9\u00E5"},
        {"bitmap",
         [](EmfRecorder& r, Objects& o) {
             QImage img(8, 8, QImage::Format_RGB32);
             img.fill(qRgb(10, 200, 30));
             r.StretchBlt(Rect{0, 0, 16, 16}, o(CreateBitmap(img)), Rect{0, 0, 8, 8}, kRopSrcCopy);
         },
         "<image"},
        {"large-coordinates",
         [](EmfRecorder& r, Objects&) {
             r.SetMapMode(kMmHiMetric);
             r.Polyline(kLarge);
         },
         "<path"},
    };
    // Each picture is written to a temporary .emf file, converted with -i/-o, and its SVG is
    // searched for "<svg" and the picture's marker.
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        const EmfImage img = Record(p.draw);
        const QString in = dir.filePath(QString(p.name) + ".emf");
        const QString out = dir.filePath(QString(p.name) + ".svg");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(img.bytes.data()), static_cast<qint64>(img.bytes.size()));
        f.close();
        QProcess conv;
        conv.start(tool, {"-i", in, "-o", out});
        // The converter is allowed 30 seconds; if it runs longer, the assertion fails.
        ASSERT_TRUE(conv.waitForFinished(30000));
        EXPECT_EQ(conv.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(conv.exitCode(), 0) << conv.readAllStandardError().toStdString();
        QFile svg(out);
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
        const QByteArray content = svg.readAll();
        EXPECT_TRUE(content.contains("<svg")) << content.left(200).toStdString();
        EXPECT_TRUE(content.contains(p.mustContain)) << content.left(2000).toStdString();
    }
}

// ---- The current position and the mapping -------------------------------------------------------

// Records that change how logical units reach the device.
bool ChangesMapping(uint32_t type) {
    // The world-transform, map-mode, and window and viewport origin/extent records, including the
    // two scaling records.
    switch (type) {
    case emf::kSetWorldTransform:
    case emf::kModifyWorldTransform:
    case emf::kSetMapMode:
    case emf::kSetWindowExtEx:
    case emf::kSetWindowOrgEx:
    case emf::kSetViewportExtEx:
    case emf::kSetViewportOrgEx:
    case emf::kScaleWindowExtEx:
    case emf::kScaleViewportExtEx: return true;
    default: return false;
    }
}

// Records that draw from the current position (and leave it at their end).
bool StartsAtPosition(uint32_t type) {
    // The LINETO, POLYLINETO, POLYBEZIERTO and ARCTO records, each in whichever of its 16- and
    // 32-bit forms exists.
    switch (type) {
    case emf::kLineTo:
    case emf::kPolylineTo:
    case emf::kPolylineTo16:
    case emf::kPolyBezierTo:
    case emf::kPolyBezierTo16:
    case emf::kArcTo: return true;
    default: return false;
    }
}

// Every record that draws from the current position finds it written under the mapping it is
// drawn with: no mapping record lies between the move (or line) that set it and the record.
// Readers that map a MOVETOEX when they read it would otherwise start the line elsewhere.
void ExpectMovesAfterTheirMapping(const Bytes& b) {
    // Both indices start at -1. So a record that draws from the position also fails if no move or
    // line came before it.
    long lastMapping = -1, lastPosition = -1;
    const std::vector<Rec> recs = Records(b);
    for (size_t i = 0; i < recs.size(); ++i) {
        const uint32_t type = recs[i].type;
        if (ChangesMapping(type)) lastMapping = static_cast<long>(i);
        if (StartsAtPosition(type)) {
            // Passes only when the last mapping record came before the last record that set the
            // position.
            EXPECT_LT(lastMapping, lastPosition)
                << "record " << i << " (type " << type << ") starts at a position written "
                << "before the mapping record " << lastMapping;
        }
        // A record that draws from the position leaves it at its own end, so it counts as setting
        // the position too.
        if (type == emf::kMoveToEx || StartsAtPosition(type)) lastPosition = static_cast<long>(i);
    }
}

// A chart's axes in a scaled page mapping, as another program writes them.
Bytes AxesPicture() {
    using test::RecordBytes;
    // Builds a record whose body is just the given 32-bit words.
    auto words = [](uint32_t type, std::initializer_list<int32_t> w) {
        return RecordBytes(type).Words(w).End();
    };
    test::EmfBuilder b;
    // Window extent 1000 on viewport extent 100 maps 10 logical units to each device pixel.
    b.Add(words(emf::kSetMapMode, {kMmAnisotropic})).Add(words(emf::kSetWindowExtEx, {1000, 1000}));
    b.Add(words(emf::kSetViewportExtEx, {100, 100}));
    // A 10-unit red pen, which comes out one device pixel wide under this mapping.
    b.Add(test::PenRecord(1, kPsSolid, 10, Rgb(255, 0, 0))).Add(test::SelectRecord(1));
    // The horizontal axis: 100..900 at y 500, which is device 10..90 at y 50.
    b.Add(words(emf::kMoveToEx, {100, 500})).Add(words(emf::kLineTo, {900, 500}));
    b.Add(words(emf::kMoveToEx, {500, 100}));
    // POLYLINETO16 with four zero bounds words, count 1 and the point (500,900). It draws the
    // vertical axis from the preceding move at 500,100.
    b.Add(RecordBytes(emf::kPolylineTo16).Words({0, 0, 0, 0}).U32(1).U16(500).U16(900));
    return b.Bytes();
}

// The picture played into a recording of the same size, as a page copied to the clipboard is.
EmfImage ReRecorded(const Bytes& picture) {
    // An unparsable picture fails the expectation, and the recording is still finished empty.
    auto image = ParseEmf(picture);
    EXPECT_TRUE(image.has_value());
    // 2646 HIMETRIC is 100 pixels at 96 dpi (100 × 26.458 ≈ 2645.8), the same size as the 100 ×
    // 100 playback rectangle.
    EmfRecorder rec(Rect{0, 0, 2646, 2646});
    if (image) {
        EXPECT_TRUE(PlayEnhMetaFile(rec, *image, Rect{0, 0, 100, 100}));
    }
    return rec.Finish();
}

TEST(EmfRecorder, MovesAreWrittenUnderTheMappingTheirLinesUse) {
    const struct {
        const char* name;
        Drawing draw;
    } cases[] = {
        {"world transform after the move",
         [](EmfRecorder& r, Objects&) {
             r.MoveTo(10, 50);
             // The mapping changes between the move and the line, so the recorder must write the
             // position again under the new transform.
             r.SetWorldTransform(XForm{2, 0, 0, 2, 0, 0});
             r.LineTo(40, 50);
         }},
        {"page mapping after the move",
         [](EmfRecorder& r, Objects&) {
             r.MoveTo(10, 50);
             r.SetMapMode(kMmAnisotropic);
             r.SetWindowExt(10, 10);
             r.SetViewportExt(20, 20);
             const Point to[] = {{30, 50}, {40, 60}};
             r.PolylineTo(to);
             // Saving, changing the viewport origin and restoring puts mapping records between the
             // polyline and ARCTO.
             r.SaveDC();
             r.SetViewportOrg(5, 5);
             r.RestoreDC(-1);
             r.ArcTo(0, 0, 20, 20, 20, 10, 0, 10);
         }},
        {"another program's picture played into a recording",
         [](EmfRecorder& r, Objects&) {
             auto image = ParseEmf(AxesPicture());
             ASSERT_TRUE(image.has_value());
             // Another program's move and mapping records pass through playback into this
             // recording.
             PlayEnhMetaFile(r, *image, Rect{0, 0, 100, 100});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectMovesAfterTheirMapping(Record(c.draw).bytes);
    }
}

// The segments an SVG's paths draw, in the SVG's user units (group transforms applied).
std::vector<QLineF> SvgSegments(const QByteArray& svg) {
    std::vector<QLineF> segments;
    // A stack of accumulated transforms. The identity at the bottom stands for no group.
    std::vector<QTransform> groups{QTransform()};
    QXmlStreamReader xml(svg);
    // Understands only translate(x y) and matrix(a b c d e f). Any other transform, or a missing
    // one, is taken as the identity.
    auto parseTransform = [](const QString& text) {
        const QString args = text.section('(', 1).section(')', 0, 0);
        QList<double> v;
        for (const QString& part : args.split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts))
            v.push_back(part.toDouble());
        if (text.startsWith("translate") && v.size() == 2) return QTransform::fromTranslate(v[0], v[1]);
        if (text.startsWith("matrix") && v.size() == 6) return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        return QTransform();
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"g") {
            // Qt multiplies row vectors, so `child * parent` applies the group's own transform
            // first and then its ancestors'.
            groups.push_back(parseTransform(xml.attributes().value("transform").toString()) *
                             groups.back());
        } else if (xml.isEndElement() && xml.name() == u"g") {
            groups.pop_back();
        } else if (xml.isStartElement() && xml.name() == u"path") {
            // Expects path data as space-separated command and "x,y" pairs, e.g. "M 10,50 L
            // 90,50".
            const QStringList tokens = xml.attributes().value("d").toString().split(' ', Qt::SkipEmptyParts);
            QPointF last;
            for (int i = 0; i + 1 < tokens.size(); i += 2) {
                const QStringList xy = tokens[i + 1].split(',');
                // Stops at the first token that is not an x,y pair, so any other path syntax
                // yields no further segments.
                if (xy.size() != 2) break;
                const QPointF p = groups.back().map(QPointF(xy[0].toDouble(), xy[1].toDouble()));
                // Only L adds a segment, from the previous point. M just moves `last`.
                if (tokens[i] == "L") segments.emplace_back(last, p);
                last = p;
            }
        }
    }
    return segments;
}

TEST(EmfRecorder, IndependentReaderDrawsAReRecordedPictureAsWeDo) {
    const QString tool = Emf2Svg();
    if (tool.isEmpty()) GTEST_SKIP() << "emf2svg-conv is not installed";
    const EmfImage rerecorded = ReRecorded(AxesPicture());
    // The re-recorded picture must itself keep its moves after their mapping, before its drawing
    // is compared.
    ExpectMovesAfterTheirMapping(rerecorded.bytes);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("axes.emf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(rerecorded.bytes.data()),
            static_cast<qint64>(rerecorded.bytes.size()));
    f.close();
    QProcess conv;
    conv.start(tool, {"-i", dir.filePath("axes.emf"), "-o", dir.filePath("axes.svg")});
    ASSERT_TRUE(conv.waitForFinished(30000));
    ASSERT_EQ(conv.exitCode(), 0) << conv.readAllStandardError().toStdString();
    QFile svg(dir.filePath("axes.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray content = svg.readAll();
    // The SVG's user units are the recording's device pixels, less the bounds' corner.
    const Rect bounds = rerecorded.header.bounds;
    std::vector<QLineF> theirs = SvgSegments(content);
    // One segment for each axis drawn in AxesPicture.
    ASSERT_EQ(theirs.size(), 2u) << content.toStdString();

    RasterDC ours(100, 100, false);
    ASSERT_TRUE(PlayEnhMetaFile(ours, rerecorded, Rect{0, 0, 100, 100}));
    const QImage& image = ours.Image();
    for (QLineF line : theirs) {
        // Shifts the SVG line by the bounds' corner into the 100 × 100 device pixels that `ours`
        // was played into.
        line.translate(bounds.left, bounds.top);
        SCOPED_TRACE(QString("%1,%2 - %3,%4").arg(line.x1()).arg(line.y1()).arg(line.x2()).arg(line.y2()).toStdString());
        // Where the line runs we drew it too (allowing a pixel for the end and the centre).
        const QRectF box = QRectF(line.p1(), line.p2()).normalized().adjusted(-1.5, -1.5, 1.5, 1.5);
        int inside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (qRed(image.pixel(x, y)) > 128 && qGreen(image.pixel(x, y)) < 128 &&
                    box.contains(QPointF(x + 0.5, y + 0.5)))
                    ++inside;
        // At least the line's length minus two pixels must be drawn inside its box; an 80-pixel
        // axis needs 78.
        EXPECT_GE(inside, static_cast<int>(line.length()) - 2);
    }
    // And nothing of ours lies off their lines.
    int off = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (qRed(image.pixel(x, y)) <= 128 || qGreen(image.pixel(x, y)) >= 128) continue;
            bool near = false;
            for (QLineF line : theirs) {
                line.translate(bounds.left, bounds.top);
                // A reddish pixel counts as near if it lies in the padded box of either line;
                // `off` counts every reddish pixel that does not.
                near = near || QRectF(line.p1(), line.p2()).normalized().adjusted(-1.5, -1.5, 1.5, 1.5)
                                   .contains(QPointF(x + 0.5, y + 0.5));
            }
            off += !near;
        }
    }
    EXPECT_EQ(off, 0);
}

// Golden pictures for the player's tests. ORV_UPDATE_GOLDEN=1 writes them afresh; otherwise the
// shapes picture (no text, so no font metrics) must come out byte for byte the same, and the
// mixed one record type for record type.
TEST(EmfRecorder, GoldenPictures) {
    struct Golden {
        const char* file;
        Drawing draw;
        bool exact;
    };
    const Golden goldens[] = {{"shapes.emf", DrawShapes, true}, {"mixed.emf", DrawMixed, false}};
    // The folder comes from the ORV_TESTDATA macro, with "/emf" appended.
    const QString folder = QStringLiteral(ORV_TESTDATA) + "/emf";
    // The update switch is on only when the variable is set to exactly 1.
    const bool update = qEnvironmentVariableIntValue("ORV_UPDATE_GOLDEN") == 1;
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.file);
        const EmfImage img = Record(g.draw);
        QFile f(folder + "/" + g.file);
        if (update) {
            QDir().mkpath(folder);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(img.bytes.data()), static_cast<qint64>(img.bytes.size()));
            // In update mode, each file is rewritten and nothing is compared.
            continue;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing golden file; run with ORV_UPDATE_GOLDEN=1";
        const QByteArray data = f.readAll();
        const Bytes stored(data.begin(), data.end());
        // The shapes picture is compared byte for byte. The mixed picture is compared only by its
        // sequence of body record types, because its text records depend on font metrics.
        if (g.exact) {
            EXPECT_EQ(stored, img.bytes);
        } else {
            EXPECT_EQ(BodyTypes(stored), BodyTypes(img.bytes));
        }
    }
}

}  // namespace
}  // namespace plat
