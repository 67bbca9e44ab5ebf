// The pictures of the graph editor's window, drawn in code so that each is legible at 16 pixels
// and sharp at twice that (every icon holds both sizes): the kinds of curve and set that the
// tabs, the item list and the Add button show ("FX" y = f(x), "FY" x = f(y), "Polar",
// "Inequality", "Point"), and the pictures of the Edit Grid and More Options buttons
// ("EditGrid", "MoreOptions").
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

namespace graph {

inline constexpr int kIconSide = 16;

// The keys that have a picture.
QStringList GraphIconKeys();
// The icon of that key; a key without a picture gives an empty icon. It takes the pictures
// drawn at build time (tools/GraphPictures.cpp writes them into the program), since drawing
// them took a good part of the editor's start-up.
QIcon GraphIcon(const QString& key);
// The picture of that key and side drawn at build time; null when there is none.
QImage StoredGraphIconImage(const QString& key, int side);
// The picture behind an icon, `side` pixels square on a transparent ground (null for an
// unknown key).
QImage GraphIconImage(const QString& key, int side);

}  // namespace graph
