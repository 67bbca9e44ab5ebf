// Pictures a window surface keeps as they were drawn, so that a page drawn again does not
// play a slow picture again.
#include "platform/PainterDCInternal.h"

#include "platform/EmfPlayer.h"

#include <algorithm>

namespace plat {

namespace {

// A picture that cost less than this (PainterDC::PictureBudget units, about a hundredth of a
// second) is simply played again: keeping it would cost more memory than it saves time.
constexpr double kKeepWork = double(1 << 21);
// How many pictures found unfit to keep are remembered as such.
constexpr size_t kMostKept = 64;

// The smallest box holding every pixel the layer inked.
QRect InkBox(const QImage& layer) {
    int left = layer.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < layer.width(); ++x) {
            if (row[x] == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

void PainterDC::KeepPictures(size_t bytes) {
    impl_->keepBytes = bytes;
    if (bytes == 0) impl_->kept.clear();
}

std::optional<bool> PainterDC::OnDrawPicture(const std::shared_ptr<const EmfImage>& image,
                                             const Rect& dest) {
    Impl& m = *impl_;
    // Kept pixels are device pixels: only a context drawing logical units as device pixels,
    // as window surfaces do, can show them again.
    if (m.keepBytes == 0 || !m.isImage || !image || !LogicalToDevice().isIdentity())
        return std::nullopt;

    for (auto it = m.kept.begin(); it != m.kept.end(); ++it) {
        if (!(it->dest == dest) || it->image.lock() != image) continue;
        m.kept.splice(m.kept.begin(), m.kept, it);
        const Impl::KeptPicture& k = m.kept.front();
        if (!k.fits) return std::nullopt;
        m.work = {};
        if (!k.layer.isNull() && Prepare(m, ClipRegion(), false, kR2CopyPen)) {
            // The layer is in device pixels already.
            m.painter.setWorldTransform(QTransform());
            m.painter.drawImage(k.at, k.layer);
            m.painter.setWorldTransform(m.base);
        }
        return k.ok;
    }

    const bool ok = PlayEnhMetaFile(*this, *image, dest);
    const PictureWork work = m.work;
    if (work.full + work.cheap < kKeepWork) return ok;

    // Played once more, alone on a transparent surface the size of this one: a picture may
    // draw outside its frame.
    Impl::KeptPicture k;
    k.image = image;
    k.dest = dest;
    k.ok = ok;
    QImage layer(m.device->width(), m.device->height(), QImage::Format_ARGB32_Premultiplied);
    if (!layer.isNull()) {
        layer.fill(Qt::transparent);
        bool readsBeneath = false;
        {
            PainterDC alone(&layer, m.scale, m.antialias);
            PlayEnhMetaFile(alone, *image, dest);
            readsBeneath = alone.impl_->readsBeneath;
        }
        if (!readsBeneath) {
            const QRect ink = InkBox(layer);
            k.fits = true;
            k.at = ink.topLeft();
            if (!ink.isEmpty()) k.layer = layer.copy(ink);
        }
    }
    m.kept.push_front(std::move(k));

    // The least recently drawn go first, past the room given or past the count.
    size_t bytes = 0, count = 0;
    for (auto it = m.kept.begin(); it != m.kept.end();) {
        bytes += static_cast<size_t>(it->layer.sizeInBytes());
        if (++count > kMostKept || (bytes > m.keepBytes && it != m.kept.begin()))
            it = m.kept.erase(it);
        else
            ++it;
    }
    return ok;
}

}  // namespace plat
