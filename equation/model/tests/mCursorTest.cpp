/*
 * Tests mCursor's caret. Each CaretTimerProc tick inverts a one-pixel column of the caret's height
 * on DrawDC and reports that rectangle to window.invalidateArea, so a second tick restores the
 * image. The tick draws nothing while EditDecorations is off. StartCaretBlink hands CaretTimerProc
 * to the window as a 400 ms timer.
 */
#include "equation/model/mCursor.h"

#include "platform/PainterDC.h"
#include "equation/model/mFont.h"
#include "equation/model/tests/ModelState.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace equation {
namespace {

class CaretFixture : public testing::ModelTest {
protected:
    void SetUp() override {
        DrawDC = &dc_;
        EditDecorations = true;
        // Keeps every rectangle the caret reports, so the test can count the ticks that drew.
        window.invalidateArea = [this](const plat::Rect& r) { invalidated_.push_back(r); };
        // Half black, half white, so the inversion shows both ways.
        dc_.FillRect({0, 0, 20, 40}, plat::GetStockObject(plat::kBlackBrush));
    }

    plat::RasterDC dc_{40, 40, false};
    std::vector<plat::Rect> invalidated_;
};

// x 10 lies on black and x 25 on white. Rows 5 to 24 (top 5, height 20) flip and x + 1 stays
// untouched. ROP2 is back to copy afterwards, so later drawing is not inverted. Four ticks give
// four rectangles, each one pixel wide with exclusive right and bottom edges.
TEST_F(CaretFixture, OneTickInvertsTheCaretColumnAndTwoRestoreTheImage) {
    const QImage before = dc_.Image().copy();
    for (int x : {10, 25}) {
        SetCaret(x, 5, 20);
        CaretTimerProc();
        const QImage& once = dc_.Image();
        for (int y = 0; y < 40; ++y) {
            const bool inside = y >= 5 && y < 25;
            EXPECT_EQ(once.pixel(x, y) != before.pixel(x, y), inside) << x << "," << y;
            EXPECT_EQ(once.pixel(x + 1, y), before.pixel(x + 1, y));
        }
        CaretTimerProc();
        EXPECT_EQ(dc_.Image(), before) << x;
    }
    EXPECT_EQ(dc_.ROP2(), plat::kR2CopyPen);
    ASSERT_EQ(invalidated_.size(), 4u);
    EXPECT_EQ(invalidated_[0], (plat::Rect{10, 5, 11, 25}));
}

TEST_F(CaretFixture, NothingIsDrawnWhileAPictureIsRecorded) {
    const QImage before = dc_.Image().copy();
    EditDecorations = false;
    SetCaret(10, 5, 20);
    CaretTimerProc();
    EXPECT_EQ(dc_.Image(), before);
    EXPECT_TRUE(invalidated_.empty());
    // Without a context the tick is harmless too.
    EditDecorations = true;
    // A tick with a null DrawDC must return without drawing.
    DrawDC = nullptr;
    CaretTimerProc();
}

using CaretBlink = testing::ModelTest;

TEST_F(CaretBlink, StartsARepeatingTimerOfFourHundredMilliseconds) {
    int32_t period = 0;
    void (*callback)() = nullptr;
    window.startWindowTimer = [&](int32_t ms, void (*cb)()) {
        period = ms;
        callback = cb;
    };
    StartCaretBlink();
    EXPECT_EQ(period, 400);
    EXPECT_EQ(callback, &CaretTimerProc);
}

}  // namespace
}  // namespace equation
