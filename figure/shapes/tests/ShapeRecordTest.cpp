// What a shape record may name: the points a shape is built on must be points of the page, or
// the record is refused with its reason; optional links to shapes that are gone resolve to
// nothing, so figures written before stay readable.
#include "figure/shapes/ShapeRecord.h"

#include "figure/shapes/tests/LineCircleFixture.h"
#include "figure/shapes/cAngle.h"
#include "figure/shapes/cArc.h"
#include "figure/shapes/cBezier.h"
#include "figure/shapes/cBracket.h"
#include "figure/shapes/cCircle.h"
#include "figure/shapes/cLine.h"
#include "figure/shapes/cPolygon.h"

#include <gtest/gtest.h>

#include <functional>

namespace figure {
namespace {

using testing::FakeFigurePage;

// Pairs a shape built on a page with a factory for a blank object of the same class, so each
// record is loaded into an object that holds none of the page's links.
struct Built {
    std::shared_ptr<FigureShape> shape;
    std::function<std::shared_ptr<FigureShape>()> fresh;
};

// Each shape built on points 1.. of the page (points made first, shape last).
using Builder = std::function<Built(FakeFigurePage&)>;

// One builder per shape class; each makes its points with NewPoint before adding the shape, so
// those points are on the page when the shape's record is later loaded. The list is built on first
// call and then shared by every test.
const std::vector<std::pair<const char*, Builder>>& Builders() {
    static const std::vector<std::pair<const char*, Builder>> builders = {
        {"line",
         [](FakeFigurePage& page) {
             auto s = page.Add(std::make_shared<cLine>());
             s->Create(page.NewPoint(0, 0), page.NewPoint(50, 0), "Line9");
             return Built{s, [] { return std::make_shared<cLine>(); }};
         }},
        {"circle",
         [](FakeFigurePage& page) {
             auto s = page.Add(std::make_shared<cCircle>());
             s->Create(page.NewPoint(0, 0), 30, "Circle9");
             return Built{s, [] { return std::make_shared<cCircle>(); }};
         }},
        {"arc",
         [](FakeFigurePage& page) {
             auto s = page.Add(std::make_shared<cArc>());
             s->Create(page.NewPoint(0, 0), page.NewPoint(0, 30), page.NewPoint(0, -30), 30, "Arc9");
             return Built{s, [] { return std::make_shared<cArc>(); }};
         }},
        {"angle",
         [](FakeFigurePage& page) {
             auto s = page.Add(std::make_shared<cAngle>());
             s->Create(page.NewPoint(50, 0), page.NewPoint(0, 0), page.NewPoint(0, -50), "Arc9");
             return Built{s, [] { return std::make_shared<cAngle>(); }};
         }},
        {"Bezier curve",
         [](FakeFigurePage& page) {
             auto s = page.Add(std::make_shared<cBezier>());
             s->Create(page.NewPoint(0, 0), page.NewPoint(0, 70), "Bezier9");
             return Built{s, [] { return std::make_shared<cBezier>(); }};
         }},
        {"polygon",
         [](FakeFigurePage& page) {
             auto s = page.Add(std::make_shared<cPolygon>());
             s->Create("Polygon9");
             // The polygon takes its corners one at a time after Create, so its defining points
             // are these three, in this order.
             for (const plat::Point v : {plat::Point{0, 0}, plat::Point{50, 0}, plat::Point{0, 50}})
                 s->AddPoint(page.NewPoint(v.x, v.y));
             return Built{s, [] { return std::make_shared<cPolygon>(); }};
         }},
    };
    return builders;
}

TEST(ShapeRecord, MissingOrWrongKindDefiningPointsRefuseTheRecord) {
    // Every kind gets a fresh page, so points removed and put back below cannot carry over into
    // the next kind.
    for (const auto& [kind, build] : Builders()) {
        FakeFigurePage page;
        const Built b = build(page);
        storage::cBinaryFile file;
        b.shape->Save(file);
        const std::string bytes = file.SaveToString();
        const std::vector<std::shared_ptr<cPoint>> points = b.shape->DefiningPoints();
        // With no defining points the loop below would check nothing, so an empty list stops this
        // kind at once.
        ASSERT_FALSE(points.empty()) << kind;

        // As written: taken.
        {
            storage::cBinaryFile in;
            in.LoadFromString(bytes);
            const auto s = b.fresh();
            EXPECT_TRUE(s->Load(in)) << kind << ": " << s->LoadRefusal();
            // The reloaded shape must hold the very same point objects the page holds, showing the
            // names in the record were resolved through the page.
            EXPECT_EQ(s->DefiningPoints(), points) << kind;
        }
        for (const std::shared_ptr<cPoint>& p : points) {
            const std::string name = p->ObjName;
            // Index of the point in the page's object list, kept so it can be put back in exactly
            // the same place.
            const auto at = std::find(page.objects.begin(), page.objects.end(), p) - page.objects.begin();
            // Missing, then a shape of another kind under the point's name.
            auto impostor = std::make_shared<cBracket>();
            impostor->ObjName = name;
            for (const std::shared_ptr<FigureShape>& standIn : {std::shared_ptr<FigureShape>(), std::shared_ptr<FigureShape>(impostor)}) {
                if (standIn) page.objects[static_cast<size_t>(at)] = standIn;
                else page.objects.erase(page.objects.begin() + at);
                storage::cBinaryFile in;
                in.LoadFromString(bytes);
                const auto s = b.fresh();
                // A marker name. It must survive the refused load, showing the refusal comes
                // before any field read from the record is applied to the object.
                s->ObjName = "Untouched";
                EXPECT_FALSE(s->Load(in)) << kind << " without " << name;
                // The refusal text must contain the name of the point that failed, so the reader
                // can tell which link broke.
                EXPECT_NE(s->LoadRefusal().find(name), std::string::npos) << kind << ": " << s->LoadRefusal();
                EXPECT_EQ(s->ObjName, "Untouched") << kind;
                // The original point goes back at its old index before the next pass, so each load
                // sees exactly one broken link.
                if (standIn) page.objects[static_cast<size_t>(at)] = p;
                else page.objects.insert(page.objects.begin() + at, p);
            }
        }
    }
}

// The line keeps on as an attached point. The line's record is saved while the link is whole, and
// the point is then removed, so the record names a point the page no longer has.
TEST(ShapeRecord, OptionalLinksToShapesThatAreGoneResolveToNothing) {
    FakeFigurePage page;
    const auto start = page.NewPoint(0, 0), end = page.NewPoint(100, 0), on = page.NewPoint(40, 0);
    const auto line = page.Add(std::make_shared<cLine>());
    line->Create(start, end, "Line4");
    line->AddPoint(on);
    storage::cBinaryFile lineRecord, pointRecord;
    line->Save(lineRecord);
    // The attached point's tangent shape was deleted: its record names "!" there.
    on->TangentObject.reset();
    // Saved after the reset, so the tangent link is already blank when the point's record is
    // written.
    on->Save(pointRecord);

    page.RemoveScreenObject(on->ObjName);
    // Reset rewinds the buffer to its start, so Load reads the record that Save wrote.
    lineRecord.Reset();
    cLine l;
    ASSERT_TRUE(l.Load(lineRecord)) << l.LoadRefusal();
    // An attached point is optional: its unresolved name is dropped and the load succeeds, unlike
    // a defining point, whose absence refuses the record.
    EXPECT_TRUE(l.AttachedPoints().empty());

    page.RemoveScreenObject("Line4");
    pointRecord.Reset();
    cPoint p;
    ASSERT_TRUE(p.Load(pointRecord)) << p.LoadRefusal();
    // Once Line4 is gone too, both the link naming a removed shape and the blank link come back
    // expired.
    EXPECT_TRUE(p.ConstraintObject.expired());
    EXPECT_TRUE(p.TangentObject.expired());
}

// A byte only the record carries comes back as it was read, whatever its value.
TEST(ShapeRecord, ReservedBytesTravelAsRead) {
    FakeFigurePage page;
    const auto p = page.NewPoint(10, 20);
    storage::cBinaryFile file;
    p->Save(file);
    std::string bytes = file.SaveToString();
    // Offset of the byte: the name's length byte and its text, two 4-byte fields, then two single
    // bytes.
    const size_t reservedAt = 1 + p->ObjName.size() + 4 + 4 + 1 + 1;
    ASSERT_EQ(bytes[reservedAt], '\0');
    // Any non-zero value would do; 7 shows the byte is carried over as read rather than rewritten
    // as 0.
    bytes[reservedAt] = '\x07';
    storage::cBinaryFile in;
    in.LoadFromString(bytes);
    cPoint r;
    ASSERT_TRUE(r.Load(in)) << r.LoadRefusal();
    storage::cBinaryFile again;
    r.Save(again);
    // The whole record, this byte included, must come out byte for byte as it was read.
    EXPECT_EQ(again.SaveToString(), bytes);
}

// The shared opening fields: one order for every record, each group where the class has it.
TEST(ShapeRecord, SharedFieldsAreWrittenInTheirOneOrder) {
    FakeFigurePage page;  // Scale 26
    cLine shape;
    shape.ObjName = "Ab";
    shape.Left = 2;
    shape.Top = 3;
    shape.LockLevel = 7;
    shape.IsVisible = false;
    shape.PenStyle = 2;
    shape.PenWidth = 0x0102;
    shape.PenColor = 0x0A0B0C;
    shape.FillStyle = 3;
    shape.FillColor = 0x112233;
    using B = std::vector<uint8_t>;
    // Each case names the field groups to write and the bytes expected after the name.
    struct Case {
        unsigned fields;
        B bytes;
    };
    // The name is written as a length byte followed by its characters.
    const B name = {2, 'A', 'b'};
    // Left 2 and Top 3 are written times the page scale of 26 as 4-byte values lowest byte first,
    // 52 and 78. PenWidth 0x0102 takes two bytes, 2 then 1, and each colour takes four bytes,
    // lowest first. Every case also carries one byte outside the flagged groups, 0 here, after the
    // position and lock level and before the pen.
    const Case cases[] = {
        {0, {0}},
        {record::kLockLevel | record::kPen, {7, 0, 2, 2, 1, 0x0C, 0x0B, 0x0A, 0}},
        {record::kLockLevel | record::kPen | record::kFill,
         {7, 0, 2, 2, 1, 0x0C, 0x0B, 0x0A, 0, 3, 0x33, 0x22, 0x11, 0}},
        {record::kPosition, {52, 0, 0, 0, 78, 0, 0, 0, 0}},
        {record::kPosition | record::kLockLevel | record::kPen | record::kFill,
         {52, 0, 0, 0, 78, 0, 0, 0, 7, 0, 2, 2, 1, 0x0C, 0x0B, 0x0A, 0, 3, 0x33, 0x22, 0x11, 0}},
    };
    for (const Case& c : cases) {
        storage::cBinaryFile file;
        record::PutOpening(file, shape, c.fields);
        B expected = name;
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        const std::string written = file.SaveToString();
        // The saved string holds one byte more than the fields written, so the comparison stops
        // one short of its end.
        EXPECT_EQ(B(written.begin(), written.end() - 1), expected) << c.fields;

        file.Reset();
        // Read back with the same flags used to write, so each group is looked for where it was
        // put.
        const record::SharedFields read = record::GetOpening(file, c.fields);
        cLine copy;
        read.ApplyTo(copy);
        storage::cBinaryFile again;
        record::PutOpening(again, copy, c.fields);
        // Applying the read fields to a blank line and writing again must give the same string, so
        // each group, the scaled position included, survives a read, apply and write cycle.
        EXPECT_EQ(again.SaveToString(), written) << c.fields;
    }
}

}  // namespace
}  // namespace figure
