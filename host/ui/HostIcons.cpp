#include "HostImages.h"
#include "StoredHostPictures.h"

#include <QGuiApplication>
#include <QHash>
#include <QPixmap>

namespace host {

QImage StoredHostImage(const QString& key, int side) {
    // The images read the program's own pixels in place.
    static const QHash<QString, QImage> stored = [] {
        QHash<QString, QImage> pictures;
        for (size_t i = 0; i < kStoredHostPictureCount; ++i) {
            const StoredHostPicture& p = kStoredHostPictures[i];
            const auto* pixels = reinterpret_cast<const uchar*>(kStoredHostPixels + p.offset);
            pictures.insert(QString::fromLatin1(p.key) + QLatin1Char('@') + QString::number(p.side),
                            QImage(pixels, p.side, p.side, p.side * 4, QImage::Format_ARGB32_Premultiplied));
        }
        return pictures;
    }();
    return stored.value(key + QLatin1Char('@') + QString::number(side));
}

QIcon HostIcon(const QString& key) {
    // The build draws at one device pixel to the pixel; the logo's text is hinted otherwise on
    // scaled screens, so there the pictures are drawn as they are asked for.
    const bool unscaled = qGuiApp == nullptr || qGuiApp->devicePixelRatio() <= 1;
    QIcon icon;
    for (int side : {kHostImageSide, 2 * kHostImageSide}) {
        const QImage stored = unscaled ? StoredHostImage(key, side) : QImage();
        icon.addPixmap(QPixmap::fromImage(stored.isNull() ? HostImage(key, side) : stored));
    }
    return icon;
}

}  // namespace host
