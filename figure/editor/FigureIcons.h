// The pictures of the figure editor's tool bar, drawn in code so that each is legible at 16
// pixels and sharp at twice that (every icon holds both sizes): "Point", "Arrow", "Line",
// "Circle", "Arc", "Bezier", "Shape", "Brace", "Angle", "Polygon" and "Label".
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

namespace figure {

inline constexpr int kToolIconSide = 16;

// The keys that have a picture: each tool's (kFigureTools), in tool-bar order.
QStringList FigureIconKeys();
// The icon of that key; a key without a picture gives an empty icon. It takes the pictures
// drawn at build time (tools/FigurePictures.cpp writes them into the program), since drawing
// them took a good part of the editor's start-up.
QIcon FigureIcon(const QString& key);
// The picture of that key and side drawn at build time; null when there is none.
QImage StoredFigureIconImage(const QString& key, int side);
// Whether the label tool's face draws here as it did where the pictures were stored.
bool StoredFigureIconsApply();
// The picture behind an icon, `side` pixels square on a transparent ground (null for an
// unknown key).
QImage FigureIconImage(const QString& key, int side);

}  // namespace figure
