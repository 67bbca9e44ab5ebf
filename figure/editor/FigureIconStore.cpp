#include "FigureIcons.h"
#include "StoredPictures.h"

#include <QPixmap>

namespace figure {

extern const plat::StoredPicture kStoredPictures[];
extern const size_t kStoredPictureCount;
extern const uint32_t kStoredPixels[];

QImage StoredFigureIconImage(const QString& key, int side) {
    static const plat::StoredPictures stored(kStoredPictures, kStoredPictureCount, kStoredPixels);
    return stored.Find(key, side);
}

QIcon FigureIcon(const QString& key) {
    const bool useStored = plat::StoredPicturesApply();
    QIcon icon;
    for (const int side : {kToolIconSide, 2 * kToolIconSide}) {
        const QImage stored = useStored ? StoredFigureIconImage(key, side) : QImage();
        const QImage image = stored.isNull() ? FigureIconImage(key, side) : stored;
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace figure
