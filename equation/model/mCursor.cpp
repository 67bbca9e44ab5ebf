/*
 * Holds the caret's position in globals that SetCaret fills while lines draw; a window timer
 * inverts that column each tick.
 */
#include "equation/model/mCursor.h"

#include "equation/model/EquationWindow.h"
#include "equation/model/mFont.h"
#include "storage/mGraphics.h"

namespace equation {

int32_t CaretX = 0;
int32_t CaretY = 0;
int32_t CaretHeight = 0;

void SetCaret(int32_t X, int32_t Y, int32_t Height) {
    CaretX = X;
    CaretY = Y;
    CaretHeight = Height;
}

void StartCaretBlink() {
    Window().StartWindowTimer(kCaretBlinkMs, &CaretTimerProc);
}

void CaretTimerProc() {
    if (!EditDecorations || DrawDC == nullptr) return;
    storage::mGraphics::SetPen(*DrawDC, 0, 1, 0);
    // The inverting mode makes a second pass restore the pixels; the copy mode is put back so
    // later drawing paints normally.
    DrawDC->SetROP2(plat::kR2Not);
    storage::mGraphics::DrawLine(*DrawDC, CaretX, CaretY, CaretX, CaretY + CaretHeight);
    DrawDC->SetROP2(plat::kR2CopyPen);
    Window().InvalidateArea({CaretX, CaretY, CaretX + 1, CaretY + CaretHeight});
}

}  // namespace equation
