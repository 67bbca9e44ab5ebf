// The pictures of the graph editor's window, drawn in code so that each is legible at 16 pixels
// and sharp at twice that (every icon holds both sizes): the kinds of curve and set that the
// tabs, the item list and the Add button show ("FX" y = f(x), "FY" x = f(y), "Polar",
// "Inequality", "Point"), and the pictures of the Edit Grid and More Options buttons
// ("EditGrid", "MoreOptions").
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace graph {

inline constexpr int kIconSide = 16;

// The icon of that key; a key without a picture gives an empty icon.
QIcon GraphIcon(const QString& key);
// The picture behind an icon, `side` pixels square on a transparent ground (null for an
// unknown key).
QImage GraphIconImage(const QString& key, int side);

}  // namespace graph
