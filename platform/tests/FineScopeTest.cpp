#include "FineScope.h"

#include "GdiObjects.h"

#include <gtest/gtest.h>

#include <climits>

namespace plat {
namespace {

class PlainDC : public DeviceContext {};

TEST(FineScope, FineRoundsHalfToEvenAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(FineScope::Fine(1.0), 16);
    EXPECT_EQ(FineScope::Fine(-2.5), -40);
    EXPECT_EQ(FineScope::Fine(0.03125), 0);   // half a sixteenth: to the even one
    EXPECT_EQ(FineScope::Fine(0.09375), 2);   // one and a half sixteenths
    EXPECT_EQ(FineScope::Fine(1e9), std::nullopt);
    EXPECT_EQ(FineScope::Fine(std::nan("")), std::nullopt);
}

TEST(FineScope, FineNearNeverReachesTheHalfPixel) {
    struct Case {
        double logical;
        int32_t whole;
        std::optional<int32_t> fine;
    };
    const Case cases[] = {
        {100.25, 100, 1604},      // well inside: as Fine
        {100.48, 100, 1607},      // would round to 100.5, which a device may take as 101
        {100.5, 100, 1607},       // a tie the whole pixel went down on
        {100.5, 101, 1609},       // and one it went up on
        {-3.5, -4, -57},
        {134217727.0, 134217727, 2147483632},  // the last pixel whose sixteenths fit
        {134217728.0, 134217728, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logical);
        EXPECT_EQ(FineScope::FineNear(c.logical, c.whole), c.fine);
    }
}

TEST(FineScope, PenWidthScalesLogicalWidthsOnly) {
    struct Case {
        uint32_t style;
        int32_t width;
        bool extended;
        int32_t fine;
    };
    const Case cases[] = {
        {kPsSolid, 0, false, 0},          // cosmetic: a device pixel anyway
        {kPsSolid, 1, false, 16},
        {kPsSolid, 3, false, 48},
        {kPsInsideFrame, 2, false, 32},
        {kPsDash, 1, false, 1},           // stays one device pixel and keeps its dashes
        {kPsDot, 0, false, 0},
        {kPsDash, 2, false, 32},          // wide: drawn solid, in logical units
        {kPsGeometric | kPsDash, 1, true, 16},
        {kPsGeometric | kPsSolid, 0, true, 0},
        {kPsDot, 1, true, 1},             // a cosmetic extended pen
        {kPsGeometric | kPsSolid, INT_MAX / 2, true, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << "/" << c.width);
        EXPECT_EQ(FineScope::PenWidth(c.style, c.width, c.extended), c.fine);
    }
}

TEST(FineScope, MapsFineUnitsThroughTheCallersMappingAndRestoresItsState) {
    PlainDC dc;
    dc.SetViewportOrg(10, 20);
    const GdiHandle outside = CreatePen(kPsSolid, 2, 0);
    dc.SelectObject(outside);
    const XForm world = dc.WorldTransform();
    GdiHandle inside = 0;
    {
        FineScope fine(dc);
        ASSERT_TRUE(fine.Active());
        const QPointF p = dc.LogicalToDevice().map(QPointF(16 * 5 + 8, 16 * 7));
        EXPECT_DOUBLE_EQ(p.x(), 15.5);
        EXPECT_DOUBLE_EQ(p.y(), 27);
        inside = CreatePen(kPsSolid, FineScope::PenWidth(kPsSolid, 2, false), 0);
        fine.Adopt(inside);
        EXPECT_EQ(dc.CurrentPenHandle(), inside);
    }
    EXPECT_EQ(dc.WorldTransform(), world);
    EXPECT_EQ(dc.CurrentPenHandle(), outside);
    EXPECT_EQ(dc.LogicalToDevice().map(QPointF(5, 7)), QPointF(15, 27));
    EXPECT_EQ(LookupObject(inside), nullptr);   // deleted once no longer selected
    EXPECT_NE(LookupObject(outside), nullptr);  // the caller's is left alone
    DeleteObject(outside);
}

}  // namespace
}  // namespace plat
