// The shape library dialog ("Shapes"): the library's tree read from ShapePaths/ShapeList.txt, a
// preview of the chosen entry, and Insert, double click or Close to take it into the figure.
#pragma once

class QWidget;

namespace figure {

class cPath;

namespace library {

// Opens the dialog modally on parent. True when an entry was read completely into NewPath while
// the dialog was open (the shape to insert); false when nothing is to be inserted.
bool ShowShapeLibrary(QWidget* parent, cPath& NewPath);

}  // namespace library
}  // namespace figure
