#include "GraphIcons.h"
#include "StoredPictures.h"

#include <QPixmap>

namespace graph {

extern const plat::StoredPicture kStoredPictures[];
extern const size_t kStoredPictureCount;
extern const uint32_t kStoredPixels[];

QImage StoredGraphIconImage(const QString& key, int side) {
    static const plat::StoredPictures stored(kStoredPictures, kStoredPictureCount, kStoredPixels);
    return stored.Find(key, side);
}

QIcon GraphIcon(const QString& key) {
    const bool useStored = plat::StoredPicturesApply();
    QIcon icon;
    for (const int side : {kIconSide, 2 * kIconSide}) {
        const QImage stored = useStored ? StoredGraphIconImage(key, side) : QImage();
        const QImage image = stored.isNull() ? GraphIconImage(key, side) : stored;
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace graph
