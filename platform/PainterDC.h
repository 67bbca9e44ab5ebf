// Device contexts that draw with QPainter: into an image (window surfaces and tests), onto a
// printer or PDF writer, or onto any paint device. Raster operations other than copying work
// on images only; drawing with them is never antialiased.
#pragma once

#include "platform/DeviceContext.h"

#include <QImage>
#include <QPainter>

#include <memory>

class QPaintDevice;

namespace plat {

class PainterDC : public DeviceContext {
public:
    // Draws onto a paint device whose coordinates are reference-device pixels scaled by
    // `deviceScale` (a printer at 600 dpi: 600/96). The device must outlive the context.
    explicit PainterDC(QPaintDevice* device, double deviceScale = 1.0, bool antialias = true);
    ~PainterDC() override;

    // Ends painting (flushes to the device); further drawing is ignored.
    void End();
    // Image devices: pauses painting so the image may be read or copied; the next drawing call
    // resumes it. Other devices are left alone (ending a printer's painter ends its document).
    void Suspend();
    int GetDeviceCaps(int index) const override;

    // The work one picture may make this context do, in units of about a pixel of ink:
    // stroked length times pen width, dashes (each weighed as the edges it gives the
    // rasteriser), filled area, the cells of text and the pixels of bitmaps decoded and drawn.
    // A figure that would take the picture past it is drawn in a cheaper form that keeps its
    // place and colour (a bitmap, never decoded, as its box's outline in mid grey).
    static double PictureBudget();
    // The units the picture being played, or the last one, has cost: figures drawn as they
    // are and those drawn cheaply.
    struct PictureWork {
        double full = 0;
        double cheap = 0;
        int cheapened = 0;  // figures drawn in their cheaper form
    };
    PictureWork LastPictureWork() const;
    // Window surfaces: a picture slow to draw is kept as it was drawn, up to `bytes` of kept
    // pixels in all, so that drawing it again at the same place only shows what was kept (its
    // LastPictureWork is then none). Only pictures that draw over what lies beneath are kept.
    void KeepPictures(size_t bytes);

protected:
    // Backend hooks: see DeviceContext.
    void OnLineTo(int32_t, int32_t) override;
    void OnPolyline(std::span<const Point>) override;
    void OnPolylineTo(std::span<const Point>) override;
    void OnPolygon(std::span<const Point>) override;
    void OnPolyPolygon(std::span<const Point>, std::span<const int32_t>) override;
    void OnPolyBezier(std::span<const Point>) override;
    void OnPolyBezierTo(std::span<const Point>) override;
    void OnRectangle(const Rect&) override;
    void OnRoundRect(const Rect&, int32_t, int32_t) override;
    void OnEllipse(const Rect&) override;
    void OnArcFamily(int kind, const Rect& box, Point start, Point end) override;
    void OnSetPixel(int32_t, int32_t, ColorRef) override;
    void OnFillRect(const Rect&, const ObjectRef& brush, GdiHandle brushHandle) override;
    void OnFrameRect(const Rect&, const ObjectRef& brush, GdiHandle brushHandle) override;
    void OnInvertRect(const Rect&) override;
    void OnPatBlt(const Rect&, uint32_t) override;
    void OnStretchBlt(const Rect& dest, const Bitmap& bitmap, const Rect& source,
                      uint32_t rop) override;
    bool OnTakesBitmap(const Rect& dest, int64_t pixels) override;
    void OnGradientFill(std::span<const TriVertex> vertices, std::span<const uint32_t> mesh,
                        uint32_t mode) override;
    void OnTextOut(int32_t x, int32_t y, const QString& display, std::u16string_view wide,
                   std::span<const int32_t> advances) override;
    void OnStrokePath(const QPainterPath&) override;
    void OnFillPath(const QPainterPath&) override;
    void OnStrokeAndFillPath(const QPainterPath&) override;
    void OnPictureBegin() override;
    void OnPictureEnd() override;
    std::optional<bool> OnDrawPicture(const std::shared_ptr<const EmfImage>& image,
                                      const Rect& dest) override;

public:
    struct Impl;  // painter, device and cached pens and brushes (defined in the source)

private:
    std::unique_ptr<Impl> impl_;
};

namespace detail {
// Holds a raster context's image so that it exists before the painter base is constructed.
struct RasterImageHolder {
    RasterImageHolder(int width, int height, double pixelRatio);
    std::unique_ptr<QImage> image_;
    double pixelRatio_ = 1;
};
}  // namespace detail

// A raster context on its own image: window surfaces keep one as their persistent backing
// store; tests draw into one and compare pixels. The image starts white.
//
// `width` and `height` are reference pixels. On a high-density screen the image has
// `pixelRatio` device pixels per reference pixel, so text and lines come out sharp when the
// window shows it pixel for pixel; drawing is scaled as on a printer (a one-pixel pen is one
// reference pixel wide, as in print). The image itself keeps a device pixel ratio of 1, since
// the context does the scaling; a widget shows it in a rectangle of the reference size.
class RasterDC : private detail::RasterImageHolder, public PainterDC {
public:
    RasterDC(int width, int height, bool antialias = true, double pixelRatio = 1.0);
    ~RasterDC() override;
    // The image as drawn so far, in device pixels. Painting pauses so that copies of the image
    // stay as they are; the next drawing call resumes it.
    const QImage& Image();
    // Device pixels per reference pixel (1 unless made for a high-density screen).
    double PixelRatio() const { return pixelRatio_; }
    // The size in reference pixels, as asked for.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // A rectangle of reference pixels as the device pixels of the image that cover it.
    QRect DeviceRect(const QRect& logical) const;
    // Shows `area` (reference pixels) of the image at the same place on a widget's painter:
    // pixel for pixel when the widget's screen has this context's ratio, smoothly scaled when
    // it has a fractional one.
    void Show(QPainter& painter, const QRect& area);

private:
    int width_ = 0;
    int height_ = 0;
};

// The device pixel ratio a window surface should be drawn at for a widget's screen: whole
// ratios only (a fractional one would put reference pixel edges between device pixels and
// blur every line), at most 4.
double SurfacePixelRatio(double widgetRatio);

}  // namespace plat
