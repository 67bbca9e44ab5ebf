// Text on the painter context.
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

namespace {

// About how many edges a glyph's outline hands the rasteriser.
constexpr double kGlyphEdges = 32;

// Charges a run of text to the picture's work: what shows of its cell, filled once for the
// glyphs and once more for an opaque background, and each glyph's edges walked down the rows
// it covers, shown or not (a large glyph is filled as its outline, and the rasteriser walks
// all of it). `toRef` maps the cell to reference pixels. False when the run is to be drawn
// cheaply; its outline is charged then.
bool AffordText(PainterDC::Impl& impl, const QTransform& toRef, const QRectF& cell, qsizetype glyphs,
                bool opaque, const std::optional<QRegion>& clip) {
    if (!impl.inPicture) return true;
    const QRectF view = impl.View(clip);
    const QRectF reach = toRef.map(QPolygonF(cell)).boundingRect();
    const QRectF shown = reach.intersected(view);
    const double area = shown.isEmpty() ? 0 : shown.width() * shown.height();
    const double rows = std::min(reach.height(), view.height());
    if (impl.Afford([&] { return area * (opaque ? 2 : 1) + double(glyphs) * kGlyphEdges * rows; }))
        return true;
    impl.Cheap(shown.isEmpty() ? 0 : 2 * (shown.width() + shown.height()));
    return false;
}

}  // namespace

void PainterDC::OnTextOut(int32_t x, int32_t y, const QString& display, std::u16string_view,
                          std::span<const int32_t> advances) {
    if (InPath() || !Prepare(*impl_, ClipRegion(), false, kR2CopyPen)) return;
    std::shared_ptr<const ResolvedFont> font = Fonts().Resolve(Font(), !impl_->antialias);
    TextLayout layout = LayOutText(x, y, display, advances);
    // The frame the bounds were computed with, its reference point snapped to the pixel grid.
    const QTransform place = TextFrame(layout);
    const QPointF ref(impl_->Snap(place.dx()), impl_->Snap(place.dy()));
    const QTransform turn(place.m11(), place.m12(), place.m21(), place.m22(), 0, 0);
    // Plain text in device units is drawn with the painter's own transform, offset by the
    // reference point; anything else in a frame of its own.
    const bool plain = turn.isIdentity();
    QPointF offset = plain ? ref : QPointF();
    QTransform frame = plain ? impl_->base
                             : turn * QTransform::fromTranslate(ref.x(), ref.y()) * impl_->base;
    QPainter& p = impl_->painter;
    if (!plain) p.setWorldTransform(frame);
    // Text is placed by its whole-pixel extent, as a picture's recorded advances place it.
    const double width = advances.empty() ? std::round(layout.width) : layout.width;
    double left = layout.cellOffset.x();
    switch (TextAlign() & kTaHorzMask) {
    case kTaRight: left = -width; break;
    case kTaCenter: left = -std::floor(width / 2); break;
    default: break;
    }
    QRectF cell(offset + QPointF(left, layout.cellOffset.y()), QSizeF(width, layout.height));
    const QColor color = ToQColor(TextColor());
    if (!AffordText(*impl_, plain ? QTransform() : turn * QTransform::fromTranslate(ref.x(), ref.y()), cell,
                    display.size(), BkMode() == kOpaque, ClipRegion())) {
        // Past the picture's budget the run is its cell's outline, in place and in its colour.
        QPen thin(color, 1.0);
        thin.setCosmetic(true);
        p.setPen(thin);
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell);
        if (!plain) p.setWorldTransform(impl_->base);
        return;
    }
    if (BkMode() == kOpaque) p.fillRect(cell, ToQColor(BkColor()));
    const QPointF origin(cell.left(), cell.top() + layout.ascent);
    GlyphLayout glyphs = FontEngine::Layout(*font, display, advances);
    if (!glyphs.runs.empty()) {
        p.setPen(color);
        if (plain && font->stretch == 1) {
            for (const QGlyphRun& run : glyphs.runs) p.drawGlyphRun(origin, run);
        } else {
            p.setWorldTransform(QTransform::fromScale(font->stretch, 1) *
                                QTransform::fromTranslate(origin.x(), origin.y()) * frame);
            for (const QGlyphRun& run : glyphs.runs) p.drawGlyphRun(QPointF(0, 0), run);
            p.setWorldTransform(frame);
        }
    }
    const LogFont& lf = Font();
    if (lf.underline) {
        p.fillRect(
            QRectF(origin.x(), origin.y() + font->underlineOffset, width, font->underlineThickness),
            color);
    }
    if (lf.strikeOut) {
        p.fillRect(
            QRectF(origin.x(), origin.y() - font->strikeOffset, width, font->strikeThickness),
            color);
    }
    if (!plain || font->stretch != 1) p.setWorldTransform(impl_->base);
}

}  // namespace plat
