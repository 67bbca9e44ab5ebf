/*
 * Looks up pictures in the table the build writes. It returns a picture by key and side, reports
 * whether the table's faces apply, and makes icons at kToolIconSide and twice that, passing
 * FigureIconImage as the drawing for each side.
 */
#include "figure/editor/FigureIcons.h"
#include "platform/qt/StoredPictures.h"

namespace figure {

// Written by the build (tools/FigurePictures.cpp).
const plat::StoredPictures& StoredPictureTable();

QImage StoredFigureIconImage(const QString& key, int side) { return StoredPictureTable().Find(key, side); }

bool StoredFigureIconsApply() { return StoredPictureTable().FacesAsStored(); }

QIcon FigureIcon(const QString& key) {
    return plat::StoredPicturesIcon(StoredPictureTable(), key, {kToolIconSide, 2 * kToolIconSide},
                                    [&](int side) { return FigureIconImage(key, side); });
}

}  // namespace figure
