/*
 * Builds the icons for main, structure and symbol buttons. Each looks up its prefixed picture key
 * in the stored picture table and passes a draw function that renders the matching image at any
 * side missing from the table.
 */
#include "platform/qt/StoredPictures.h"
#include "equation/ui/ToolbarImages.h"

namespace equation {

QImage StoredPicture(const QString& key, int side) { return StoredPictureTable().Find(key, side); }

namespace {

QIcon IconOf(const QString& key, IconSizes sizes, const std::function<QImage(int)>& draw) {
    // SmallAndLarge asks for the button side and twice that; otherwise only the button side.
    if (sizes == IconSizes::SmallAndLarge)
        return plat::StoredPicturesIcon(StoredPictureTable(), key, {kButtonSide, 2 * kButtonSide}, draw);
    return plat::StoredPicturesIcon(StoredPictureTable(), key, {kButtonSide}, draw);
}

}  // namespace

QIcon MainButtonIcon(const QString& key, IconSizes sizes) {
    return IconOf(MainPictureKey(key), sizes, [&](int side) { return MainButtonImage(key, side); });
}

QIcon StructureButtonIcon(int32_t code, IconSizes sizes) {
    return IconOf(StructurePictureKey(code), sizes, [&](int side) { return StructureButtonImage(code, side); });
}

QIcon SymbolButtonIcon(int32_t code, IconSizes sizes) {
    return IconOf(SymbolPictureKey(code), sizes, [&](int side) { return SymbolButtonImage(code, side); });
}

}  // namespace equation
