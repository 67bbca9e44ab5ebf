// The caret: a vertical line that blinks by inverting the pixels under it. Lines store where it
// goes as they are drawn; a window timer calls CaretTimerProc every 400 ms.
#pragma once

#include "platform/GdiTypes.h"

#include <cstdint>

namespace equation {

extern int32_t CaretX;
extern int32_t CaretY;
extern int32_t CaretHeight;

inline constexpr int32_t kCaretBlinkMs = 400;

void SetCaret(int32_t X, int32_t Y, int32_t Height);
// Starts the blink timer on the editor window; it is never stopped.
void StartCaretBlink();
// One blink step: inverts the caret's column (two steps restore the pixels). Draws nothing
// while a picture is being recorded.
void CaretTimerProc();

}  // namespace equation
