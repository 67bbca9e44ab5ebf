/*
 * Looks up stored host images by key and side, and builds icons at the base side and twice it,
 * with HostImage passed as the callback that draws a given side.
 */
#include "host/ui/HostImages.h"
#include "platform/qt/StoredPictures.h"

namespace host {

QImage StoredHostImage(const QString& key, int side) { return StoredPictureTable().Find(key, side); }

QIcon HostIcon(const QString& key) {
    return plat::StoredPicturesIcon(StoredPictureTable(), key, {kHostImageSide, 2 * kHostImageSide},
                                    [&](int side) { return HostImage(key, side); });
}

}  // namespace host
