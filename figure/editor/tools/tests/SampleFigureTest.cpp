// The sample figure as the editor reads it back: whole, inside its page, and true to what the
// worksheet says of it (the angle at the centre twice the angle at the circle), also after a
// person drags a vertex along the circle.
#include "figure/editor/document/tests/PageFixture.h"

#include "figure/editor/tools/SampleFigure.h"

#include "figure/shapes/cAngle.h"
#include "storage/cBinaryFile.h"
#include "figure/shapes/cCircle.h"
#include "figure/shapes/cLabel.h"

#include <algorithm>
#include <cmath>

namespace figure {
namespace {

using testing::PageTest;

class SampleFigureTest : public PageTest {
protected:
    void SetUp() override {
        storage::cBinaryFile data;
        data.LoadFromString(sample::InscribedAngleData(26));
        ASSERT_EQ(page->Load(data), PageLoadResult::Loaded) << page->LoadRefusal();
        for (const auto& obj : page->ScreenObjects()) {
            if (auto c = std::dynamic_pointer_cast<cCircle>(obj)) circle = c;
            if (auto a = std::dynamic_pointer_cast<cAngle>(obj)) angles.push_back(a);
            if (auto l = std::dynamic_pointer_cast<cLabel>(obj)) labels.push_back(l->Text);
        }
        ASSERT_TRUE(circle);
        ASSERT_EQ(angles.size(), 2u);
        // The smaller angle is the one at the circle.
        if (angles[0]->Theta() > angles[1]->Theta()) std::swap(angles[0], angles[1]);
    }

    double Distance(const cPoint& p) const {
        const auto centre = circle->Center();
        return std::hypot(p.Left - centre->Left, p.Top - centre->Top);
    }

    void ExpectGeometry() const {
        ASSERT_EQ(circle->AttachedPoints().size(), 3u);
        for (const auto& p : circle->AttachedPoints()) EXPECT_NEAR(Distance(*p), circle->Radius, 1.5) << p->ObjName;
        EXPECT_EQ(angles[1]->PointB.lock(), circle->Center());
        EXPECT_NEAR(angles[1]->Theta(), 2 * angles[0]->Theta(), 0.03);
    }

    std::shared_ptr<cCircle> circle;
    std::vector<std::shared_ptr<cAngle>> angles;
    std::vector<std::string> labels;
};

TEST_F(SampleFigureTest, LoadsWholeInsideItsPageAndTrueToItsText) {
    ExpectGeometry();
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"2x", "A", "B", "C", "O", "x"}));
    // The points and the labels' boxes, the figure's outermost parts, clear of the page's edges.
    const plat::Rect& area = page->PageRect();
    for (const auto& obj : page->ScreenObjects()) {
        const auto label = std::dynamic_pointer_cast<cLabel>(obj);
        if (!label && !AsPoint(obj)) continue;
        const int32_t right = obj->Left + (label ? label->BoxWidth() : 0);
        const int32_t bottom = obj->Top + (label ? label->BoxHeight() : 0);
        EXPECT_TRUE(obj->Left > area.left + 10 && obj->Top > area.top + 10 && right < area.right - 10 &&
                    bottom < area.bottom - 10)
            << obj->ObjName << " at " << obj->Left << "," << obj->Top;
    }
}

TEST_F(SampleFigureTest, DraggedVertexStaysOnTheCircleAndTheAngleHolds) {
    const auto b = angles[0]->PointB.lock();
    const auto centre = circle->Center();
    const double before = angles[0]->Theta();
    // Along the upper arc, away from A and C: 40 degrees towards C, pulled a little off the ring.
    const double to = -70 * M_PI / 180;
    const int32_t x = centre->Left + Pixel((circle->Radius + 8) * std::cos(to));
    const int32_t y = centre->Top + Pixel((circle->Radius + 8) * std::sin(to));
    page->MouseDown(MouseButton::Left, b->Left, b->Top);
    page->MouseMove((b->Left + x) / 2, (b->Top + y) / 2);
    page->MouseMove(x, y);
    page->MouseUp(MouseButton::Left);
    EXPECT_GT(b->Left, centre->Left);  // it did move, to the right of the centre
    ExpectGeometry();
    EXPECT_NEAR(angles[0]->Theta(), before, 0.03);
}

}  // namespace
}  // namespace figure
