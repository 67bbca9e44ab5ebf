// Bitmaps on the painter context: pattern and bitmap blits, gradient shading, and the raster
// context that draws into an image.
#include "platform/PainterDCInternal.h"

#include "platform/DcClip.h"
#include "platform/DcGeometry.h"
#include "platform/FontEngine.h"
#include "platform/Hatch.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace plat {

void PainterDC::OnPatBlt(const Rect& rect, uint32_t rop) {
    if (InPath()) return;
    int binary = kR2CopyPen;
    switch (rop) {
    case kRopDstInvert: binary = kR2Not; break;
    case kRopBlackness: binary = kR2Black; break;
    case kRopWhiteness: binary = kR2White; break;
    case kRopPatInvert: binary = kR2XorPen; break;
    case kRopDstCopy: return;
    default: break;
    }
    if (!Prepare(*impl_, ClipRegion(), true, binary)) return;
    impl_->ApplyBrushOrg(BrushOrg());
    QRectF b = impl_->DevBox(LogicalToDevice(), rect);
    if (b.isEmpty()) return;
    QPainter& p = impl_->painter;
    if (!impl_->isImage) {
        // Without raster operations only the plain fills can be honoured.
        if (binary == kR2Black) {
            p.fillRect(b, Qt::black);
        } else if (binary == kR2White) {
            p.fillRect(b, Qt::white);
        } else if (binary == kR2CopyPen) {
            if (auto hatch = impl_->HatchOf(Brush(), BkMode(), BkColor())) {
                QPainterPath area;
                area.addRect(b);
                impl_->DrawHatch(area, *hatch, impl_->View(ClipRegion()));
            } else {
                p.fillRect(b, impl_->MakeBrush(Brush(), BkMode(), BkColor(), TextColor()));
            }
        }
        return;
    }
    if (binary == kR2Not || binary == kR2Black || binary == kR2White) {
        p.fillRect(b, Qt::black);
        return;
    }
    QBrush qb = impl_->MakeBrush(Brush(), BkMode(), BkColor(), TextColor());
    if (qb.style() != Qt::NoBrush) p.fillRect(b, qb);
}

void PainterDC::OnStretchBlt(const Rect& dest, const Bitmap& bitmap, const Rect& source,
                             uint32_t rop) {
    if (InPath()) return;
    int binary = kR2CopyPen;
    switch (rop) {
    case kRopSrcInvert: binary = kR2XorPen; break;
    case kRopSrcAnd: binary = kR2MaskPen; break;
    case kRopSrcPaint: binary = kR2MergePen; break;
    case kRopNotSrcCopy: binary = kR2NotCopyPen; break;
    case kRopDstInvert: binary = kR2Not; break;
    case kRopBlackness: binary = kR2Black; break;
    case kRopWhiteness: binary = kR2White; break;
    case kRopDstCopy: return;
    default: break;
    }
    if (!Prepare(*impl_, ClipRegion(), true, binary)) return;
    const QImage& image = bitmap.image;
    if (image.isNull()) return;
    QTransform t = LogicalToDevice();
    QPointF a = impl_->Dev(t, dest.left, dest.top), b = impl_->Dev(t, dest.right, dest.bottom);
    // Source rectangles are clipped to the image; a negative extent mirrors.
    QRectF src(QPointF(std::min(source.left, source.right), std::min(source.top, source.bottom)),
               QPointF(std::max(source.left, source.right), std::max(source.top, source.bottom)));
    QRectF clipped = src.intersected(QRectF(image.rect()));
    if (clipped.isEmpty() || a.x() == b.x() || a.y() == b.y()) return;
    const bool mirrorX = (source.right < source.left) != (b.x() < a.x());
    const bool mirrorY = (source.bottom < source.top) != (b.y() < a.y());
    QRectF target(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    // Keep the part of the destination that the clipped source maps to.
    double sx = target.width() / src.width(), sy = target.height() / src.height();
    double leftIn = mirrorX ? src.right() - clipped.right() : clipped.left() - src.left();
    double topIn = mirrorY ? src.bottom() - clipped.bottom() : clipped.top() - src.top();
    QRectF part(target.left() + leftIn * sx, target.top() + topIn * sy, clipped.width() * sx,
                clipped.height() * sy);
    QPainter& p = impl_->painter;
    if (binary == kR2Not || binary == kR2Black || binary == kR2White) {
        if (impl_->isImage) {
            p.fillRect(part, Qt::black);
        } else if (binary != kR2Not) {
            p.fillRect(part, binary == kR2Black ? Qt::black : Qt::white);
        }
        return;
    }
    // The whole image is drawn as it is (shared, not copied): pictures are mostly drawn whole.
    const QRect pieceRect = clipped.toAlignedRect();
    QImage piece = pieceRect == image.rect() ? image : image.copy(pieceRect);
    if (mirrorX || mirrorY) piece = piece.mirrored(mirrorX, mirrorY);
    // Smooth scaling for pictures only: hatch patterns stay crisp.
    const bool smooth = impl_->antialias && binary == kR2CopyPen;
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.drawImage(part, piece);
    if (smooth) p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

namespace {
constexpr double kDecodeWeight = 2;
}  // namespace

bool PainterDC::OnTakesBitmap(const Rect& dest, int64_t pixels) {
    if (InPath() || !impl_->inPicture) return true;
    const QPolygonF box = LogicalToDevice().map(QPolygonF(QRectF(QPointF(dest.left, dest.top),
                                                                 QPointF(dest.right, dest.bottom))));
    const QRectF shown = box.boundingRect().intersected(impl_->View(ClipRegion()));
    const double area = shown.isEmpty() ? 0 : shown.width() * shown.height();
    // Decoding touches every pixel of the bitmap, drawing every pixel of the box that shows. A
    // decoded pixel costs about twice a drawn one: it is inflated, converted and then sampled.
    if (impl_->Afford([&] { return kDecodeWeight * double(pixels) + area; })) return true;
    impl_->Cheap(shown.isEmpty() ? 0 : 2 * (shown.width() + shown.height()));
    if (!shown.isEmpty() && Prepare(*impl_, ClipRegion(), false, kR2CopyPen)) {
        // Its colours are not known without decoding it.
        QPen thin(QColor(128, 128, 128), 1.0);
        thin.setCosmetic(true);
        QPainter& p = impl_->painter;
        p.setPen(thin);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(box.translated(0.5, 0.5));
    }
    return false;
}

namespace {

// Gradient shading is rasterised here, in device pixels: at most this many pixels an image
// (a larger area is shaded coarser and stretched, as smooth colours allow) and this many
// pixels shaded in all for one call, however many elements overlap.
constexpr int64_t kMaxShadePixels = int64_t{1} << 22;
constexpr int64_t kMaxShadeWork = int64_t{1} << 25;

struct ShadeCorner {
    QPointF at;             // device pixels
    double channel[3] = {};  // 16-bit red, green, blue
};
using ShadeTriangle = std::array<ShadeCorner, 3>;

ShadeCorner Corner(const QTransform& t, double x, double y, const TriVertex& colour) {
    return ShadeCorner{t.map(QPointF(x, y)), {double(colour.red), double(colour.green), double(colour.blue)}};
}

// Paints the pixels whose centres lie inside the triangle, each in the colour interpolated
// at its centre. `image` covers `area` at `scale` image pixels per device pixel. Returns the
// pixels painted.
int64_t ShadeInto(QImage& image, const QRectF& area, double scale, const ShadeTriangle& tri) {
    QPointF p[3];
    for (int i = 0; i < 3; ++i) p[i] = (tri[i].at - area.topLeft()) * scale;
    const double det = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) -
                       (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
    if (!std::isfinite(det) || std::abs(det) < 1e-9) return 0;
    // Each channel as an affine function of the position.
    double dx[3], dy[3];
    for (int c = 0; c < 3; ++c) {
        const double c0 = tri[0].channel[c], c1 = tri[1].channel[c], c2 = tri[2].channel[c];
        dx[c] = ((c1 - c0) * (p[2].y() - p[0].y()) - (c2 - c0) * (p[1].y() - p[0].y())) / det;
        dy[c] = ((c2 - c0) * (p[1].x() - p[0].x()) - (c1 - c0) * (p[2].x() - p[0].x())) / det;
    }
    // Rows and columns are clamped to the image before they become integers: corners may lie
    // billions of pixels away.
    auto index = [](double v, int limit) {
        return static_cast<int>(std::ceil(std::clamp(v - 0.5, -1.0, double(limit))));
    };
    const double top = std::min({p[0].y(), p[1].y(), p[2].y()});
    const double bottom = std::max({p[0].y(), p[1].y(), p[2].y()});
    const int firstRow = std::max(0, index(top, image.height()));
    const int endRow = std::min(image.height(), index(bottom, image.height()));
    int64_t painted = 0;
    for (int y = firstRow; y < endRow; ++y) {
        const double yc = y + 0.5;
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (int e = 0; e < 3; ++e) {
            const QPointF& a = p[e];
            const QPointF& b = p[(e + 1) % 3];
            if ((a.y() <= yc && yc < b.y()) || (b.y() <= yc && yc < a.y())) {
                const double x = a.x() + (yc - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        if (!(lo < hi)) continue;
        const int first = std::max(0, index(lo, image.width()));
        const int end = std::min(image.width(), index(hi, image.width()));
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = first; x < end; ++x) {
            int v[3];
            for (int c = 0; c < 3; ++c) {
                const double value = tri[0].channel[c] + dx[c] * (x + 0.5 - p[0].x()) +
                                     dy[c] * (yc - p[0].y());
                v[c] = static_cast<int>(std::clamp(value, 0.0, 65535.0)) >> 8;
            }
            row[x] = qRgb(v[0], v[1], v[2]);
        }
        painted += std::max(0, end - first);
    }
    return painted;
}

}  // namespace

void PainterDC::OnGradientFill(std::span<const TriVertex> vertices, std::span<const uint32_t> mesh,
                               uint32_t mode) {
    if (!Prepare(*impl_, ClipRegion(), false, kR2CopyPen)) return;
    const QTransform t = LogicalToDevice();
    // Everything as triangles: a rectangle's colour is an affine function of the position,
    // which its two halves reproduce exactly whatever the mapping.
    std::vector<ShadeTriangle> triangles;
    if (mode == kGradientFillTriangle) {
        for (size_t i = 0; i + 3 <= mesh.size(); i += 3) {
            const TriVertex &a = vertices[mesh[i]], &b = vertices[mesh[i + 1]], &c = vertices[mesh[i + 2]];
            triangles.push_back({Corner(t, a.x, a.y, a), Corner(t, b.x, b.y, b), Corner(t, c.x, c.y, c)});
        }
    } else {
        const bool across = mode == kGradientFillRectH;
        for (size_t i = 0; i + 2 <= mesh.size(); i += 2) {
            // The first vertex's colour holds along its edge, the second's along the other.
            const TriVertex &a = vertices[mesh[i]], &b = vertices[mesh[i + 1]];
            const ShadeCorner ul = Corner(t, a.x, a.y, a), lr = Corner(t, b.x, b.y, b);
            const ShadeCorner ur = Corner(t, b.x, a.y, across ? b : a);
            const ShadeCorner ll = Corner(t, a.x, b.y, across ? a : b);
            triangles.push_back({ul, ur, lr});
            triangles.push_back({ul, lr, ll});
        }
    }
    // The area to shade: the elements, within the device and the clip.
    if (triangles.empty()) return;
    double left = std::numeric_limits<double>::infinity(), top = left;
    double right = -left, bottom = -left;
    for (const ShadeTriangle& tri : triangles) {
        for (const ShadeCorner& c : tri) {
            if (!std::isfinite(c.at.x()) || !std::isfinite(c.at.y())) return;
            left = std::min(left, c.at.x());
            right = std::max(right, c.at.x());
            top = std::min(top, c.at.y());
            bottom = std::max(bottom, c.at.y());
        }
    }
    QRectF reach(0, 0, GetDeviceCaps(kCapHorzRes), GetDeviceCaps(kCapVertRes));
    if (ClipRegion()) reach = reach.intersected(QRectF(ClipRegion()->boundingRect()));
    const QRectF area = QRectF(QPointF(std::floor(left), std::floor(top)),
                               QPointF(std::ceil(right), std::ceil(bottom)))
                            .intersected(reach);
    if (area.isEmpty()) return;
    const double pixels = area.width() * area.height();
    const double scale = pixels > kMaxShadePixels ? std::sqrt(kMaxShadePixels / pixels) : 1.0;
    QImage image(std::max(1, static_cast<int>(std::ceil(area.width() * scale))),
                 std::max(1, static_cast<int>(std::ceil(area.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    int64_t work = 0;
    for (const ShadeTriangle& tri : triangles) {
        work += ShadeInto(image, area, scale, tri);
        if (work > kMaxShadeWork) break;  // only a hostile picture overlaps this much
    }
    QPainter& p = impl_->painter;
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
    p.drawImage(QRectF(area.topLeft(), QSizeF(image.width() / scale, image.height() / scale)), image);
    if (scale != 1.0) p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// ---- Raster context ----------------------------------------------------------------------------

namespace detail {

RasterImageHolder::RasterImageHolder(int width, int height, double pixelRatio)
    : pixelRatio_(SurfacePixelRatio(pixelRatio)) {
    // Refuse absurd sizes instead of trying to allocate them.
    constexpr int kMaxSide = 32768;
    width = std::clamp(width, 0, kMaxSide);
    height = std::clamp(height, 0, kMaxSide);
    if (width * pixelRatio_ > kMaxSide || height * pixelRatio_ > kMaxSide) pixelRatio_ = 1;
    const auto side = [this](int n) { return static_cast<int>(std::lround(n * pixelRatio_)); };
    image_ = std::make_unique<QImage>(side(width), side(height), QImage::Format_RGB32);
    if (!image_->isNull()) image_->fill(Qt::white);
}

}  // namespace detail

double SurfacePixelRatio(double widgetRatio) {
    if (!std::isfinite(widgetRatio)) return 1;
    return std::clamp(std::ceil(widgetRatio - 0.01), 1.0, 4.0);
}

RasterDC::RasterDC(int width, int height, bool antialias, double pixelRatio)
    : RasterImageHolder(width, height, pixelRatio),
      PainterDC(image_->isNull() ? nullptr : image_.get(), pixelRatio_, antialias),
      width_(static_cast<int>(std::lround(image_->width() / pixelRatio_))),
      height_(static_cast<int>(std::lround(image_->height() / pixelRatio_))) {}

void RasterDC::Show(QPainter& painter, const QRect& area) {
    const QImage& image = Image();
    const QRect part = area & QRect(0, 0, width_, height_);
    if (part.isEmpty()) return;
    const QPaintDevice* target = painter.device();
    const bool exact = !target || target->devicePixelRatio() == pixelRatio_;
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    if (!exact) painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(part), image, QRectF(DeviceRect(part)));
    if (!exact) painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QRect RasterDC::DeviceRect(const QRect& logical) const {
    if (pixelRatio_ == 1) return logical;
    const auto at = [this](int v) { return static_cast<int>(std::lround(v * pixelRatio_)); };
    return QRect(QPoint(at(logical.left()), at(logical.top())),
                 QPoint(at(logical.right() + 1) - 1, at(logical.bottom() + 1) - 1));
}

RasterDC::~RasterDC() { End(); }

const QImage& RasterDC::Image() {
    Suspend();
    return *image_;
}

}  // namespace plat
