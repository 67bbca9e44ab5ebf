/*
 * Serves graph pictures from the table written at build time. GraphIcon asks for the 16 and 32
 * pixel sizes and hands over GraphIconImage as the drawer for that key.
 */
#include "graph/ui/GraphIcons.h"
#include "platform/qt/StoredPictures.h"

namespace graph {

// Written by the build (tools/GraphPictures.cpp).
const plat::StoredPictures& StoredPictureTable();

QImage StoredGraphIconImage(const QString& key, int side) { return StoredPictureTable().Find(key, side); }

QIcon GraphIcon(const QString& key) {
    return plat::StoredPicturesIcon(StoredPictureTable(), key, {kIconSide, 2 * kIconSide},
                                    [&](int side) { return GraphIconImage(key, side); });
}

}  // namespace graph
