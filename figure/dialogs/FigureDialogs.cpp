// The entry points of the figure editor's dialogs.
#include "FigureDialogs.h"

#include <QString>

namespace figure::dialogs {

// Shows nothing and returns Value clamped to the nearer end of [MinValue, MaxValue]; for example,
// 400 in 0..360 gives 360, and -5 gives 0.
int32_t ShowValueInput(QWidget*, int32_t Value, int32_t MinValue, int32_t MaxValue, const QString&) {
    return Value < MinValue ? MinValue : (Value > MaxValue ? MaxValue : Value);
}
void ShowTransforms(QWidget*, fPage&) {}
void ShowGrid(QWidget*, cGrid&, fPage&) {}
bool ShowLabel(QWidget*, cLabel&, fPage&) { return false; }
void ShowGraphs(QWidget*, fPage&) {}
bool ShowShape(QWidget*, cPath&, fPage&) { return false; }
void ShowHelp(QWidget*, std::string_view, std::string_view, std::string_view, std::string_view) {}

}  // namespace figure::dialogs
