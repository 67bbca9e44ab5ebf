#include "StoredToolbarPictures.h"
#include "ToolbarImages.h"

#include <QGuiApplication>
#include <QHash>
#include <QPixmap>

namespace equation {

QImage StoredPicture(const QString& key, int side) {
    // The images read the program's own pixels in place.
    static const QHash<QString, QImage> stored = [] {
        QHash<QString, QImage> pictures;
        for (size_t i = 0; i < kStoredPictureCount; ++i) {
            const StoredToolbarPicture& p = kStoredPictures[i];
            const auto* pixels = reinterpret_cast<const uchar*>(kStoredPixels + p.offset);
            pictures.insert(QString::fromLatin1(p.key) + QLatin1Char('@') + QString::number(p.side),
                            QImage(pixels, p.side, p.side, p.side * 4, QImage::Format_ARGB32));
        }
        return pictures;
    }();
    return stored.value(key + QLatin1Char('@') + QString::number(side));
}

namespace {

template <typename Draw>
QIcon IconOf(const QString& key, IconSizes sizes, Draw draw) {
    // The build draws at one device pixel to the pixel; text on scaled screens is hinted
    // otherwise, so there the pictures are drawn as they are asked for.
    const bool unscaled = qGuiApp == nullptr || qGuiApp->devicePixelRatio() <= 1;
    QIcon icon;
    const auto add = [&](int side) {
        const QImage stored = unscaled ? StoredPicture(key, side) : QImage();
        icon.addPixmap(QPixmap::fromImage(stored.isNull() ? draw(side) : stored));
    };
    add(kButtonSide);
    if (sizes == IconSizes::SmallAndLarge) add(2 * kButtonSide);
    return icon;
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
