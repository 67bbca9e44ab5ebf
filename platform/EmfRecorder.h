// A device context that records everything drawn into it as an enhanced metafile, measured
// against the fixed reference device. With a frame (HIMETRIC) the picture keeps that frame;
// without one the frame comes from the bounds of what was drawn.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/EnhMetaFile.h"

#include <memory>
#include <optional>
#include <vector>

namespace plat {

class EmfRecorder : public DeviceContext {
public:
    // frameHiMetric: the picture's frame in HIMETRIC (left, top, right, bottom), or none.
    explicit EmfRecorder(std::optional<Rect> frameHiMetric = std::nullopt);
    ~EmfRecorder() override;

    // Ends the recording and returns the finished image. The recorder is spent afterwards:
    // further drawing is ignored and a second Finish returns an empty image.
    EmfImage Finish();
    // Ends the recording and puts the picture into the handle table.
    MetaHandle Close();

    int GetDeviceCaps(int index) const override;
    // Bitmaps played from other pictures are stored as they come.
    bool TakesPackedDibs() const override { return true; }
    bool ScalesByPageMapping() const override { return true; }

protected:
    void OnSelectObject(GdiHandle handle, ObjectKind kind) override;
    void OnDeleteSelected(GdiHandle handle) override;
    void OnSetTextColor(ColorRef) override;
    void OnSetBkColor(ColorRef) override;
    void OnSetBkMode(int) override;
    void OnSetTextAlign(uint32_t) override;
    void OnSetROP2(int) override;
    void OnSetPolyFillMode(int) override;
    void OnSetArcDirection(int) override;
    void OnSetBrushOrg(int32_t, int32_t) override;
    void OnMoveTo(int32_t, int32_t) override;
    void OnSetMapMode(int) override;
    void OnSetWindowOrg(int32_t, int32_t) override;
    void OnSetWindowExt(int32_t, int32_t) override;
    void OnSetViewportOrg(int32_t, int32_t) override;
    void OnSetViewportExt(int32_t, int32_t) override;
    void OnSetWorldTransform(const XForm&) override;
    void OnModifyWorldTransform(const XForm&, int) override;
    void OnExtSelectClipRgn(const QRegion* region, int mode) override;
    void OnIntersectClipRect(int32_t, int32_t, int32_t, int32_t) override;
    void OnExcludeClipRect(int32_t, int32_t, int32_t, int32_t) override;
    void OnSelectClipPath(int) override;
    void OnSaveDC() override;
    void OnRestoreDC(int) override;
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
    void OnStretchDIBits(const Rect& dest, const PackedDib& dib, const Rect& source,
                         uint32_t rop) override;
    void OnGradientFill(std::span<const TriVertex> vertices, std::span<const uint32_t> mesh,
                        uint32_t mode) override;
    void OnTextOut(int32_t x, int32_t y, const QString& display, std::u16string_view wide,
                   std::span<const int32_t> advances) override;
    void OnBeginPath() override;
    void OnEndPath() override;
    void OnAbortPath() override;
    void OnCloseFigure() override;
    void OnRestorePath(const QPainterPath& path, bool open) override;
    void OnFlattenPath() override;
    void OnWidenPath() override;
    void OnStrokePath(const QPainterPath&) override;
    void OnFillPath(const QPainterPath&) override;
    void OnStrokeAndFillPath(const QPainterPath&) override;

private:
    // Takes the device bounds of the operation being recorded (inclusive, as records store
    // them) and adds them to the picture's bounds.
    Rect OpBounds();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
