#include "platform/FineScope.h"

#include "platform/GdiObjects.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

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
        {kPsSolid, 0, false, 0},          // one device pixel at any mapping
        {kPsSolid, 1, false, 1},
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

// Whatever mapping the caller set, 16 fine units land where one of its units did, and the
// caller's state is back afterwards.
TEST(FineScope, MapsFineUnitsThroughTheCallersMappingAndRestoresItsState) {
    struct Case {
        const char* name;
        std::function<void(DeviceContext&)> setUp;
    };
    const Case cases[] = {
        {"text mode with origins", [](DeviceContext& dc) {
             dc.SetWindowOrg(-3, 4);
             dc.SetViewportOrg(10, 20);
         }},
        {"anisotropic", [](DeviceContext& dc) {
             dc.SetMapMode(kMmAnisotropic);
             dc.SetWindowExt(3, -2);
             dc.SetViewportExt(5, 7);
             dc.SetWindowOrg(1, 2);
         }},
        {"metric mode: by the world transform", [](DeviceContext& dc) {
             dc.SetMapMode(kMmLoMetric);
             dc.SetWorldTransform(XForm{2, 0, 0, 2, 5, 5});
         }},
        {"origin too far for sixteenths", [](DeviceContext& dc) { dc.SetWindowOrg(INT_MAX / 8, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainDC dc;
        c.setUp(dc);
        const GdiHandle outside = CreatePen(kPsSolid, 2, 0);
        dc.SelectObject(outside);
        const QTransform before = dc.LogicalToDevice();
        const int mode = dc.MapMode();
        GdiHandle inside = 0;
        {
            FineScope fine(dc);
            ASSERT_TRUE(fine.Active());
            const QPointF p = dc.LogicalToDevice().map(QPointF(16 * 5 + 8, 16 * 7));
            const QPointF q = before.map(QPointF(5.5, 7));
            EXPECT_NEAR(p.x(), q.x(), 1e-6 * std::max(1.0, std::abs(q.x())));
            EXPECT_NEAR(p.y(), q.y(), 1e-6 * std::max(1.0, std::abs(q.y())));
            inside = CreatePen(kPsSolid, FineScope::PenWidth(kPsSolid, 2, false), 0);
            fine.Adopt(inside);
            EXPECT_EQ(dc.CurrentPenHandle(), inside);
        }
        EXPECT_EQ(dc.LogicalToDevice(), before);
        EXPECT_EQ(dc.MapMode(), mode);
        EXPECT_EQ(dc.CurrentPenHandle(), outside);
        EXPECT_EQ(LookupObject(inside), nullptr);   // deleted once no longer selected
        EXPECT_NE(LookupObject(outside), nullptr);  // the caller's is left alone
        DeleteObject(outside);
    }
}

}  // namespace
}  // namespace plat
