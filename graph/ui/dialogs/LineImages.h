// The pictures of the dialogs' image combos: pen styles ("Style0" to "Style2"), pen widths
// ("Width1" to "Width5"), point markers ("Point", "Circle", "Square", "Diamond", "X") and
// shadings (no fill, solid, and the hatch patterns). Each entry carries its picture and its
// key (item data and tool tip) and no text; its position decides the value it stands for.
#pragma once

#include <QIcon>
#include <QString>

class QComboBox;

namespace graph {

QIcon PenStyleImage(int style);
QIcon PenWidthImage(int width);
QIcon MarkerImage(int style);
// 0 no fill, 1 solid, 2 to 7 the hatch patterns 0 to 5.
QIcon ShadeImage(int shadeStyle);

// "Style0", "Style1", "Style2": pen style = index.
void FillPenStyles(QComboBox* combo);
// "Width1" to "Width5": pen width = index + 1.
void FillPenWidths(QComboBox* combo);
// "Point", "Circle", "Square", "Diamond", "X": marker style = index.
void FillMarkers(QComboBox* combo);
// "Shade1", "Shade0", "Shade2" to "Shade6": shade style = index (no fill first, then solid,
// then hatch patterns 0 to 4).
void FillShades(QComboBox* combo);

// Selects the entry of that index, or none when the combo has no such entry (a value from a
// damaged graph).
void SelectEntry(QComboBox* combo, int index);
// The selected entry's index, or `kept` when none is selected, so a value that had no entry
// survives an untouched OK.
int EntryOr(const QComboBox* combo, int kept);

}  // namespace graph
