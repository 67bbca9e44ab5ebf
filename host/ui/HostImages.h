// The host's own button images: the main toolbar's buttons, the add-in image ("Addin") and the
// program's logo ("Logo"), drawn in code so that they look the same on every desktop, whatever
// icon theme it has or lacks. Each is drawn on a 16-unit grid, legible at 16 pixels, and every
// icon holds a 16- and a 32-pixel picture for high-density screens.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

namespace host {

inline constexpr int kHostImageSide = 16;

// The keys with an image: the toolbar's button keys, then "Addin" and "Logo".
QStringList HostImageKeys();

// The picture of a key, `side` pixels square on a transparent ground; a transparent square for
// an unknown key.
QImage HostImage(const QString& key, int side);
// The icon of a key, at 16 and 32 pixels.
QIcon HostIcon(const QString& key);

}  // namespace host
