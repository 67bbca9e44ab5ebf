// The host's own button images: the main toolbar's buttons, the add-in images (the generic
// "Addin" and the editors' "Equation", "Graph" and "Figure") and the program's logo ("Logo"), drawn in code so that they look the same on every desktop, whatever
// icon theme it has or lacks. Each is drawn on a 16-unit grid, legible at 16 pixels, and every
// icon holds a 16- and a 32-pixel picture for high-density screens.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace plat {
class StoredPictures;
}

namespace host {

inline constexpr int kHostImageSide = 16;

// The keys with an image: the toolbar's button keys, then the add-in images and "Logo".
QStringList HostImageKeys();

// The key of the image an add-in list entry names by its image index: 1 "Logo", 2 "Addin",
// 3 "Equation", 4 "Graph", 5 "Figure"; any other index gives the generic "Addin".
QString AddInImageKey(int32_t imageIndex);

// The picture of a key, `side` pixels square on a transparent ground; a transparent square for
// an unknown key.
QImage HostImage(const QString& key, int side);
// The icon of a key, at 16 and 32 pixels. It takes the pictures drawn at build time
// (tools/HostPictures.cpp writes them into the program), since drawing them took a good part of
// the host's start-up; a picture not among them is drawn when asked for.
QIcon HostIcon(const QString& key);
// The picture of that key and side drawn at build time; null when there is none.
QImage StoredHostImage(const QString& key, int side);
// Every picture drawn at build time.
const plat::StoredPictures& StoredPictureTable();

}  // namespace host
