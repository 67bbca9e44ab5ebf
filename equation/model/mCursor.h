// The caret: a vertical line that blinks by inverting the pixels under it. Lines store where it
// goes as they are drawn; a window timer calls CaretTimerProc every 400 ms.
#pragma once

#include "GdiTypes.h"

#include <cstdint>
#include <functional>

namespace equation {

extern int32_t CaretX;
extern int32_t CaretY;
extern int32_t CaretHeight;

inline constexpr int32_t kCaretBlinkMs = 400;

// Set by the editor window: makes an area of the window show what was drawn into its context.
extern std::function<void(const plat::Rect&)> InvalidateArea;
// Set by the editor window: starts a repeating timer of that period that calls the callback.
extern std::function<void(int32_t, void (*)())> StartWindowTimer;

void SetCaret(int32_t X, int32_t Y, int32_t Height);
// Starts the blink timer on the editor window; it is never stopped.
void StartCaretBlink();
// One blink step: inverts the caret's column (two steps restore the pixels). Draws nothing
// while a picture is being recorded.
void CaretTimerProc();

}  // namespace equation
