/*
 * Tests cInequalitySet, which shades the region its cEquation inequalities bound and then strokes
 * each curve. FillLogDC logs fills, strokes and hatch lines in device pixels, in drawing order.
 * The fixture resets the shared GraphSpace to 30 pixels per unit, so Pixel can turn graph points
 * into the same pixels. The tests cover hatched and solid shading, combined and empty regions,
 * domains that must stay bounded, item naming, and the record's round trip and its refusal of
 * unholdable or damaged data.
 */
#include "graph/model/cInequalitySet.h"

#include "graph/model/tests/DrawLogDC.h"
#include "platform/GdiObjects.h"
#include "storage/cBinaryFile.h"
#include "graph/model/mGlobals.h"
#include "platform/tests/PrefixSweep.h"

#include <QPainterPath>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace graph {
namespace {

// Logs every filled outline (a filled path, or a polygon without an outline of its own) with the
// brush in effect, in device pixels, and the order of fills and strokes.
class FillLogDC : public testing::DrawLogDC {
public:
    // One fill: the outline in device pixels and the brush in effect when it was filled.
    struct Fill {
        QPainterPath path;
        plat::LogBrush brush;
    };
    std::vector<Fill> fills;
    std::string order;  // 'F' per fill, 'S' per stroke, 'H' per hatch line
    std::vector<QLineF> hatch;  // in device pixels
    plat::LogPen hatchPen;

protected:
    void OnFillPath(const QPainterPath& path) override {
        fills.push_back({LogicalToDevice().map(path), Brush()});
        order += 'F';
    }
    void OnPolygon(std::span<const plat::Point> points) override {
        // A polygon drawn with a visible pen is not logged at all, so only pen-less polygons count
        // as fills.
        if ((Pen().style & plat::kPsStyleMask) != plat::kPsNull) return;
        QPolygonF polygon;
        for (const plat::Point& p : points) polygon << QPointF(p.x, p.y);
        QPainterPath path;
        path.addPolygon(LogicalToDevice().map(polygon));
        path.closeSubpath();
        fills.push_back({path, Brush()});
        order += 'F';
    }
    void OnStrokePath(const QPainterPath&) override { order += 'S'; }
    void OnPolyline(std::span<const plat::Point> points) override {
        // Shading lines are one pixel wide, the set's curves are not here.
        if (points.size() == 2 && Pen().width <= 1) {
            hatch.emplace_back(LogicalToDevice().map(QPointF(points[0].x, points[0].y)),
                               LogicalToDevice().map(QPointF(points[1].x, points[1].y)));
            hatchPen = Pen();
            // A run of consecutive hatch lines adds a single 'H', so a hatched set followed by its
            // curve logs "HS".
            if (order.empty() || order.back() != 'H') order += 'H';
            return;
        }
        order += 'S';
    }
};

class InequalitySetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GraphSpace is shared by every test, so it is rebuilt here and again in TearDown. With
        // offset 0 the tests find the view spanning -5 to 5.
        GraphSpace = cSpace();
        GraphSpace.PixelsPerUnitX = 30;
        GraphSpace.PixelsPerUnitY = 30;
        GraphSpace.SetOffset(0, 0);
    }
    void TearDown() override { GraphSpace = cSpace(); }

    static void Add(cInequalitySet& set, const char* text, int32_t op) {
        cEquation* e = set.CreateItem();
        e->Expression.Submit(text);
        e->Operator = op;
    }
    static QPointF Pixel(double x, double y) {
        return QPointF(GraphSpace.XUnitToScreen(x), GraphSpace.YUnitToScreen(y));
    }
};

TEST_F(InequalitySetTest, BelowTheLineIsShadedWithTheDefaultHatchThenTheCurveDrawn) {
    cInequalitySet set;
    // Operator -2 is "<" (ToString gives "y < x"), so the region lies below y = x.
    Add(set, "x", -2);
    {
        // The default hatch, recorded as its lines: backward diagonals through the pixels its
        // pattern sets, one pixel wide in the shading colour, only below the line.
        FillLogDC dc;
        set.Draw();
        ASSERT_EQ(dc.order, "HS");
        EXPECT_EQ(dc.hatchPen.color, plat::Rgb(170, 170, 170));
        ASSERT_GT(dc.hatch.size(), 20u);
        QRectF extent;
        for (const QLineF& l : dc.hatch) {
            EXPECT_EQ(l.dx(), -l.dy());
            // Hatch lines repeat every 8 pixels along x + y. Adding 800 keeps the sum positive, so
            // fmod never returns a negative remainder.
            EXPECT_EQ(std::fmod(l.x1() + l.y1() + 800, 8.0), 7.0);
            const QPointF mid = l.center();
            const double x = (mid.x() - GraphSpace.XUnitToScreen(0)) / GraphSpace.PixelsPerUnitX;
            // Screen y grows downward, so "below the line" means a larger y; one pixel of slack
            // allows for rounding.
            EXPECT_GT(mid.y(), Pixel(x, x).y() - 1) << "below y = x";
            extent |= QRectF(l.p1(), l.p2()).normalized();
        }
        EXPECT_NEAR(extent.left(), Pixel(-5, 0).x(), 8);
        EXPECT_NEAR(extent.right(), Pixel(5, 0).x(), 8);
        EXPECT_NEAR(extent.bottom(), Pixel(0, -5).y(), 8);
    }
    // Solid, the same region as one polygon.
    set.ShadeStyle = 1;
    FillLogDC dc;
    set.Draw();
    ASSERT_EQ(dc.order, "FS");
    const auto& fill = dc.fills[0];
    EXPECT_EQ(fill.brush.style, plat::kBsSolid);
    EXPECT_EQ(fill.brush.color, plat::Rgb(170, 170, 170));
    EXPECT_TRUE(fill.path.contains(Pixel(2, -2)));
    EXPECT_TRUE(fill.path.contains(Pixel(-4, -4.5)));
    EXPECT_FALSE(fill.path.contains(Pixel(-2, 2)));
    EXPECT_FALSE(fill.path.contains(Pixel(2, 2.5)));
    const QRectF box = fill.path.boundingRect();
    EXPECT_NEAR(box.left(), Pixel(-5, 0).x(), 1);
    EXPECT_NEAR(box.right(), Pixel(5, 0).x(), 2);
    EXPECT_NEAR(box.bottom(), Pixel(0, -5).y(), 1);
    // The domain taken from the space is written into the set.
    EXPECT_EQ(set.MinX, -5);
    EXPECT_EQ(set.MaxX, 5);
}

TEST_F(InequalitySetTest, CombinedInequalities) {
    struct Curve {
        const char* text;
        int32_t op;
    };
    struct Case {
        const char* name;
        std::vector<Curve> curves;
        size_t fills;
        double left, right;  // x range of the outline, graph units
        QPointF in, out;     // graph points
    };
    // Each case gives the number of polygons, the outline's x range, and a point inside and a
    // point outside it. "empty" asks for y < x and y > x+1 at once, and operator 0 adds no
    // inequality.
    const Case cases[] = {
        {"between parabola and 4", {{"x^2", 2}, {"4", -2}}, 1, -2, 2, {0, 1}, {0, -1}},
        // Left of 0 the region closes to no height, but the interval still spans the range.
        {"below sqrt", {{"sqrt(x)", -2}}, 1, -5, 5, {2, 1}, {-2, -4}},
        // Just right of 0 the branch lies above the top: two regions, the first ending at 0.
        {"above 1/x", {{"1/x", 2}}, 2, -5, 0, {-2, 3}, {-2, -4}},
        {"empty", {{"x", -2}, {"x+1", 2}}, 0, 0, 0, {}, {}},
        {"no inequalities", {{"x", 0}}, 0, 0, 0, {}, {}},
        // Undefined everywhere: the region closes to no height over the whole range.
        {"syntax error closes", {{"2+*", -2}}, 1, -5, 5, {}, {0, -4.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cInequalitySet set;
        set.ShadeStyle = 1;  // one polygon per region, to measure
        for (const auto& curve : c.curves) Add(set, curve.text, curve.op);
        FillLogDC dc;
        set.Draw();
        ASSERT_EQ(dc.fills.size(), c.fills);
        if (c.fills == 0) continue;
        const auto& path = dc.fills[0].path;
        const QRectF box = path.boundingRect();
        EXPECT_NEAR(box.left(), Pixel(c.left, 0).x(), 2);
        EXPECT_NEAR(box.right(), Pixel(c.right, 0).x(), 2);
        // A null inside point, (0, 0), marks a case with no inside point to check.
        if (!c.in.isNull()) {
            EXPECT_TRUE(path.contains(Pixel(c.in.x(), c.in.y())));
        }
        EXPECT_FALSE(path.contains(Pixel(c.out.x(), c.out.y())));
    }
}

TEST_F(InequalitySetTest, OperationStyleAndOwnDomain) {
    cInequalitySet set;
    Add(set, "x", -2);
    Add(set, "x^2", 2);
    {
        // Not 1: the curves only.
        set.SetOperation = 0;
        FillLogDC dc;
        set.Draw();
        EXPECT_EQ(dc.order, "SS");
    }
    set.SetOperation = 1;
    set.ShadeStyle = 0;
    // The set's own domain of 0.25 to 0.75 replaces the space's range, so the polygon covers only
    // that strip.
    set.HasMinX = set.HasMaxX = true;
    set.MinX = 0.25;
    set.MaxX = 0.75;
    {
        // Style 0 shades nothing at all.
        FillLogDC dc;
        set.Draw();
        EXPECT_EQ(dc.order, "SS");
    }
    set.ShadeStyle = 1;
    FillLogDC dc;
    set.Draw();
    ASSERT_EQ(dc.order, "FSS");
    const QRectF box = dc.fills[0].path.boundingRect();
    EXPECT_NEAR(box.left(), Pixel(0.25, 0).x(), 1);
    EXPECT_NEAR(box.right(), Pixel(0.75, 0).x(), 1);
    EXPECT_EQ(set.MinX, 0.25);
}

TEST_F(InequalitySetTest, HostileRangesStayBounded) {
    struct Case {
        const char* name;
        double minX, maxX, ppu, minY;
    };
    // Each case sets a domain, a pixel scale or a bottom that could make the column count or the
    // coordinates blow up. The 10^300 sin(x) curve adds huge values on top.
    const Case cases[] = {
        {"huge domain", -1e9, 1e9, 30, -5},
        {"domain beyond pixels", -1e300, 1e300, 30, -5},
        {"step too fine to move x", 1e15, 1e15 + 1, 1e9, -5},
        {"no pixels per unit", -5, 5, 0, -5},
        {"negative pixels per unit", -5, 5, -30, -5},
        {"infinite domain", -INFINITY, INFINITY, 30, -5},
        {"undefined domain", NAN, 5, 30, -5},
        {"undefined bottom", -5, 5, 30, NAN},
        {"empty domain", 5, -5, 30, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphSpace.PixelsPerUnitX = c.ppu;
        GraphSpace.MinY = c.minY;
        cInequalitySet set;
        set.ShadeStyle = 1;
        Add(set, "10^300*sin(x)", -2);
        Add(set, "-x", 2);
        set.HasMinX = set.HasMaxX = true;
        set.MinX = c.minX;
        set.MaxX = c.maxX;
        FillLogDC dc;
        set.Draw();
        size_t elements = 0;
        for (const auto& f : dc.fills) elements += static_cast<size_t>(f.path.elementCount());
        // However bad the range, all fills together stay within 4 path elements per column plus
        // 64.
        EXPECT_LE(elements, 4u * cInequalitySet::kMaxColumns + 64);
    }
}

TEST_F(InequalitySetTest, CreateItemMakesLessThanCurvesWithoutReusingNames) {
    cInequalitySet set;
    EXPECT_STREQ(set.ClassName(), "cInequalitySet");
    EXPECT_EQ(set.SetOperation, 1);
    cEquation* e = set.CreateItem();
    EXPECT_EQ(e->Name, "Equation1");
    // A new item starts as "<" (Operator -2).
    EXPECT_EQ(e->Operator, -2);
    e->Expression.Submit("2x+1");
    EXPECT_EQ(e->ToString(), "y < 2x+1");
    set.CreateItem();
    set.DeleteItem("Equation2");
    // Deleting a name that is not in the set leaves it unchanged.
    set.DeleteItem("NoSuchCurve");
    ASSERT_EQ(set.Equations.size(), 1u);
    // Names are never reused: after Equation2 is deleted, the next item is Equation3.
    EXPECT_EQ(set.CreateItem()->Name, "Equation3");
}

TEST_F(InequalitySetTest, RecordRoundTrip) {
    cInequalitySet set;
    set.Name = "Region";
    set.Label = "lbl";
    set.HasMinX = true;
    set.MinX = -1.5;
    set.MaxX = 2.25;
    set.SetOperation = 2;
    set.IsVisible = false;
    set.ShadeStyle = 1;
    set.ShadeColor = plat::Rgb(1, 2, 3);
    set.ShadeColor2 = plat::Rgb(4, 5, 6);
    Add(set, "x", -2);
    Add(set, "x^2", 2);
    storage::cBinaryFile f;
    set.Save(f);
    f.Reset();
    cInequalitySet r;
    r.Load(f);
    EXPECT_EQ(f.Position(), f.BufferSize());
    EXPECT_EQ(r.Name, "Region");
    EXPECT_EQ(r.Label, "lbl");
    EXPECT_TRUE(r.HasMinX);
    EXPECT_FALSE(r.HasMaxX);
    EXPECT_EQ(r.MinX, -1.5);
    EXPECT_EQ(r.MaxX, 2.25);
    EXPECT_EQ(r.SetOperation, 2);
    EXPECT_FALSE(r.IsVisible);
    EXPECT_EQ(r.ShadeStyle, 1);
    EXPECT_EQ(r.ShadeColor, plat::Rgb(1, 2, 3));
    EXPECT_EQ(r.ShadeColor2, plat::Rgb(4, 5, 6));
    ASSERT_EQ(r.Equations.size(), 2u);
    EXPECT_EQ(r.Equations[0]->ToString(), "y < x");
    EXPECT_EQ(r.Equations[1]->ToString(), "y > x^2");
    // A loaded set continues numbering after its two items.
    EXPECT_EQ(r.CreateItem()->Name, "Equation3");
    // Header: 4 + (1+6) + (1+3) + 1+4 + 1+4 + 1+1+1 + 4+4 + 2; Booleans as 255.
    const std::string bytes = f.SaveToString();
    // Offset 4 + 7 + 4 = 15 is HasMinX, written as 255 for true. Five bytes further (1 + 4) is
    // HasMaxX, written as 0.
    EXPECT_EQ(static_cast<uint8_t>(bytes[4 + 7 + 4]), 255);
    EXPECT_EQ(static_cast<uint8_t>(bytes[4 + 7 + 4 + 5]), 0);
}

TEST_F(InequalitySetTest, OwnDomainEndsTheRecordCannotHoldAreRefused) {
    cInequalitySet set;
    set.Name = "Region";
    set.MinX = 1e300;  // not its own: follows the space, held
    set.MaxX = -1e300;
    storage::cBinaryFile kept;
    EXPECT_NO_THROW(set.Save(kept));
    // Once the upper end is the set's own, -1e300 cannot be held, and Save throws a
    // BinaryFileError naming the set and the value.
    set.HasMaxX = true;
    storage::cBinaryFile refused;
    try {
        set.Save(refused);
        ADD_FAILURE() << "saved";
    } catch (const storage::BinaryFileError& e) {
        EXPECT_STREQ(e.what(), "the upper end of the domain of the inequality set \"Region\" is -1E+300, and a graph "
                               "keeps only numbers from -214748 to 214748");
    }
}

TEST_F(InequalitySetTest, DamagedRecordsLeaveTheSetAsItWas) {
    cInequalitySet set;
    set.Name = "S";
    Add(set, "x", -2);
    Add(set, "x^2", 2);
    storage::cBinaryFile f;
    set.Save(f);
    const std::string good = f.SaveToString();
    // A refused load must leave the target untouched: its name, its one item, and ShadeStyle 5,
    // the value a new set starts with.
    auto expectRefused = [](const std::string& bytes) {
        storage::cBinaryFile in;
        in.LoadFromString(bytes);
        cInequalitySet target;
        target.Name = "old";
        target.CreateItem();
        EXPECT_THROW(target.Load(in), storage::BinaryFileError);
        EXPECT_EQ(target.Name, "old");
        EXPECT_EQ(target.Equations.size(), 1u);
        EXPECT_EQ(target.ShadeStyle, 5);
    };
    // Every cut-short prefix of the good record, up to BufferSize, must be refused in that way.
    plat::test::ExpectEveryPrefixRefused(std::string_view(good).substr(0, static_cast<size_t>(f.BufferSize())), expectRefused);
    // Two items with the same name make the saved record refused on load.
    set.Equations[1]->Name = "Equation1";
    storage::cBinaryFile dup;
    set.Save(dup);
    expectRefused(dup.SaveToString());
}

}  // namespace
}  // namespace graph
