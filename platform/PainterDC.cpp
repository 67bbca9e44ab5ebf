// The painter context: drawing on a Qt paint device, its setup, and the preparation every
// drawing call shares.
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

PainterDC::PainterDC(QPaintDevice* device, double deviceScale, bool antialias)
    : impl_(std::make_unique<Impl>()) {
    impl_->device = device;
    // A scale that is zero, negative or not finite falls back to 1.0; a 600 dpi printer passes
    // 600/96 = 6.25, so the base transform maps one reference pixel to 6.25 device pixels.
    impl_->scale = std::isfinite(deviceScale) && deviceScale > 0 ? deviceScale : 1.0;
    impl_->antialias = antialias;
    // Prepare uses this to decide whether raster operations become composition modes, and Suspend
    // uses it to decide whether it may end the painter.
    impl_->isImage = device && device->devType() == QInternal::Image;
    impl_->paper = dynamic_cast<QPagedPaintDevice*>(device) != nullptr;
    impl_->base = QTransform::fromScale(impl_->scale, impl_->scale);
    impl_->Active();
}

PainterDC::~PainterDC() { End(); }

void PainterDC::End() {
    if (impl_->painter.isActive()) impl_->painter.end();
    // Set even when the painter was never active, so later drawing stays ignored.
    impl_->ended = true;
}

void PainterDC::Suspend() {
    // Only image painters are ended here, because ending a printer's painter would end its
    // document.
    if (impl_->isImage && impl_->painter.isActive()) impl_->painter.end();
}

int PainterDC::GetDeviceCaps(int index) const {
    const QPaintDevice* d = impl_->device;
    if (!d) return DeviceContext::GetDeviceCaps(index);
    const bool printer = dynamic_cast<const QPagedPaintDevice*>(d) != nullptr;
    // Device sizes are divided by the scale so callers see reference pixels: a device 5000 pixels
    // wide at scale 6.25 reports 800.
    const int width = static_cast<int>(std::lround(d->width() / impl_->scale));
    const int height = static_cast<int>(std::lround(d->height() / impl_->scale));
    switch (index) {
    case kCapTechnology: return printer ? kDtRasPrinter : kDtRasDisplay;
    case kCapHorzRes: return width;
    case kCapVertRes: return height;
    // Millimetres at 96 reference pixels per inch: 1920 pixels give 1920 * 25.4 / 96 = 508.
    case kCapHorzSize: return static_cast<int>(std::lround(width * 25.4 / refdev::kLogPixels));
    case kCapVertSize: return static_cast<int>(std::lround(height * 25.4 / refdev::kLogPixels));
    case kCapPhysicalWidth: return printer ? width : 0;
    case kCapPhysicalHeight: return printer ? height : 0;
    case kCapPhysicalOffsetX:
    case kCapPhysicalOffsetY: return 0;
    default: return DeviceContext::GetDeviceCaps(index);
    }
}

// About a second's drawing on one core, taking every kind of work at its slowest.
double PainterDC::PictureBudget() { return double(1 << 26); }

PainterDC::PictureWork PainterDC::LastPictureWork() const { return impl_->work; }

void PainterDC::OnPictureBegin() {
    impl_->inPicture = true;
    // Cleared at each picture's start so LastPictureWork counts only the picture being played.
    impl_->work = {};
}

void PainterDC::OnPictureEnd() { impl_->inPicture = false; }

namespace detail {

// Sets clip, raster operation and antialiasing for a call. False when nothing is to be drawn.
bool Prepare(PainterDC::Impl& impl, const std::optional<QRegion>& clip, bool usesRop, int rop) {
    if (!impl.Active()) return false;
    // A no-op raster operation draws nothing, so it returns before the clip is applied.
    if (usesRop && rop == kR2Nop) return false;
    impl.ApplyClip(clip);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    if (usesRop && impl.isImage) mode = RopMode(rop);
    // Antialiasing is switched off under any raster mode other than plain source-over.
    const bool aa = impl.antialias && mode == QPainter::CompositionMode_SourceOver;
    impl.SetMode(mode, aa);
    return true;
}

}  // namespace detail

}  // namespace plat
