// The figure editor's dialogs, each opened modally on a parent and returning when it closes:
// the value box, the transforms of the free points, the grid's options, the label's text and
// font, the function graphs, a library shape's properties and the short help box. The program
// (fMDI) reaches them only through these functions.
#pragma once

#include <cstdint>
#include <string_view>

class QString;
class QWidget;

namespace figure {
class cFigureDocument;
class cGrid;
class cLabel;
class cPath;
}  // namespace figure

namespace figure::dialogs {

// The value box. Never opens with or returns a value outside [MinValue, MaxValue]: a Value
// outside is taken into range (for the 0..360 rotation, modulo 360).
int32_t ShowValueInput(QWidget* parent, int32_t Value, int32_t MinValue, int32_t MaxValue, const QString& Title);
// Grid > Transform...: scales, rotates and translates the page's free points.
void ShowTransforms(QWidget* parent, cFigureDocument& Page);
// The grid's Edit: edits Grid; the page is resized and redrawn on Apply and OK.
void ShowGrid(QWidget* parent, cGrid& Grid, cFigureDocument& Page);
// The label's Edit (and the label tool): true when closed by OK (or Enter).
bool ShowLabel(QWidget* parent, cLabel& Label, cFigureDocument& Page);
// Grid > Graph...: edits the page's function graphs on its grid.
void ShowGraphs(QWidget* parent, cFigureDocument& Page);
// A library shape's Edit: true when closed by OK.
bool ShowShape(QWidget* parent, cPath& Path, cFigureDocument& Page);
// The help box: icon, bold Title, Message, caption TitleBar; its Help button opens Topic (a
// page of the help folder beside the program, e.g. "figure/anglebasics.htm") and closes.
void ShowHelp(QWidget* parent, std::string_view Title, std::string_view Message, std::string_view TitleBar,
              std::string_view Topic);

}  // namespace figure::dialogs
