// Program-wide values of the figure editor that its page keeps (the object counter), and the small routines the page, the shapes and the dialogs share. The
// scale, the drawing context and the screen-drawing flag live with the shapes (mGlobals.h),
// which read them; the direction of a vector is the shapes' VectorAngle (ShapeMath.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace figure {

// The last number used in an object name; only grows within a page and is saved with it.
extern int32_t ObjectCounter;

// The program's title, for its message boxes.
inline constexpr const char* kProgramTitle = "Tessik";

// Status-bar panel Panel (1-based) of the main window shows Text.
void SetStatusText(std::string_view Text, int32_t Panel);

// The text of a dialog box bounded to [MinValue, MaxValue] and formatted as the dialogs show
// numbers: a text that is no number gives MinValue; whole numbers without decimals, others
// with up to four and no leading zero (".25").
std::string FormatBoundedNumber(std::string_view Text, float MinValue, float MaxValue);

}  // namespace figure
