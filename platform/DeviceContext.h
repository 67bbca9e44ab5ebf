// The drawing target with the semantics the drawing model expects: selected objects, colours,
// modes, current position, coordinate spaces, clipping, paths, bounds accumulation.
//
// Callers use only the public, non-virtual API. The base class keeps all state, the path being
// built and the accumulated bounds; after its own bookkeeping each call invokes the matching
// protected On* hook, which a backend overrides: the painter backend draws (reading the state it
// needs at that moment), the metafile recorder writes a record. A backend's drawing hooks do
// nothing while a path is open (InPath()): the base has already added the figure to the path.
#pragma once

#include "platform/GdiObjects.h"
#include "platform/GdiTypes.h"

#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

class FontEngine;
struct EmfImage;

struct TextMetrics {
    int32_t height = 0;  // cell height: ascent + descent
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0;
    int32_t externalLeading = 0;
    int32_t aveCharWidth = 0;
    int32_t maxCharWidth = 0;
    int32_t weight = kFwNormal;
    bool italic = false;
    bool underlined = false;
    bool struckOut = false;
    uint8_t charSet = kDefaultCharset;
};

class DeviceContext {
public:
    DeviceContext();
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // ---- Objects ---------------------------------------------------------------------------
    // Selects a pen, brush, font or bitmap and returns the handle it replaces (0 when the
    // handle is unknown). Selecting a region sets the clip region and returns its kind.
    GdiHandle SelectObject(GdiHandle handle);
    GdiHandle CurrentPenHandle() const { return state_.pen; }
    GdiHandle CurrentBrushHandle() const { return state_.brush; }
    GdiHandle CurrentFontHandle() const { return state_.font; }
    const LogPen& Pen() const;
    const LogBrush& Brush() const;
    const LogFont& Font() const;

    // ---- State -----------------------------------------------------------------------------
    ColorRef SetTextColor(ColorRef color);
    ColorRef TextColor() const { return state_.textColor; }
    ColorRef SetBkColor(ColorRef color);
    ColorRef BkColor() const { return state_.bkColor; }
    int SetBkMode(int mode);
    int BkMode() const { return state_.bkMode; }
    uint32_t SetTextAlign(uint32_t align);
    uint32_t TextAlign() const { return state_.textAlign; }
    int SetROP2(int rop);
    int ROP2() const { return state_.rop2; }
    int SetPolyFillMode(int mode);
    int PolyFillMode() const { return state_.polyFillMode; }
    int SetArcDirection(int direction);
    int ArcDirection() const { return state_.arcDirection; }
    // Where hatch and pattern brushes start their tiles, in device pixels; returns the
    // previous origin.
    Point SetBrushOrg(int32_t x, int32_t y);
    Point BrushOrg() const { return state_.brushOrg; }
    // Moves the current position; returns the previous one.
    Point MoveTo(int32_t x, int32_t y);
    Point CurrentPosition() const { return state_.position; }

    // ---- Coordinate spaces: logical -> (world transform) -> page -> (window/viewport) -> device
    int SetMapMode(int mode);
    int MapMode() const { return state_.mapMode; }
    Point SetWindowOrg(int32_t x, int32_t y);
    Point WindowOrg() const { return state_.windowOrg; }
    Size WindowExt() const { return state_.windowExt; }
    Size SetWindowExt(int32_t cx, int32_t cy);
    Point SetViewportOrg(int32_t x, int32_t y);
    Point ViewportOrg() const { return state_.viewportOrg; }
    Size SetViewportExt(int32_t cx, int32_t cy);
    Size ViewportExt() const { return state_.viewportExt; }
    bool SetWorldTransform(const XForm& xf);
    bool ModifyWorldTransform(const XForm& xf, int mode);
    XForm WorldTransform() const { return state_.world; }
    // The whole logical-to-device mapping (world, then page).
    QTransform LogicalToDevice() const;
    // True for a backend whose output other programs read (the picture recorder). They follow
    // the window and viewport extents most widely (the editors record their fine scale so), not
    // all of them widen pens by a world transform, and many size a pen or font once, by the
    // mapping in force where it is made: whoever replays a picture into such a backend keeps the
    // scale in the page mapping and selects objects under the mapping they are drawn with.
    virtual bool ScalesByPageMapping() const { return false; }
    // A picture played into the context brackets its drawing with these; they nest, and the
    // outermost pair is one picture. A backend may bound the work one picture makes it do.
    void BeginPicture() {
        if (pictureDepth_++ == 0) OnPictureBegin();
    }
    void EndPicture() {
        if (pictureDepth_ > 0 && --pictureDepth_ == 0) OnPictureEnd();
    }
    // A whole picture about to be played at `dest`: a backend that keeps what it drew may draw
    // the picture itself (from an earlier play) and answer whether it played soundly; nothing
    // when the caller is to play it.
    std::optional<bool> DrawPicture(const std::shared_ptr<const EmfImage>& image, const Rect& dest) {
        if (pictureDepth_ > 0 || InPath()) return std::nullopt;
        return OnDrawPicture(image, dest);
    }

    // ---- Clipping (regions are in device pixels) -------------------------------------------
    int SelectClipRgn(GdiHandle region);  // 0 removes the clip region
    int ExtSelectClipRgn(GdiHandle region, int mode);
    int IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool SelectClipPath(int mode);
    // The clip region in device pixels, or none.
    const std::optional<QRegion>& ClipRegion() const { return state_.clip; }

    // ---- Save and restore: returns the new depth; RestoreDC(-1) pops one level, RestoreDC(n)
    // returns to the state saved as level n.
    int SaveDC();
    bool RestoreDC(int which);
    int SaveDepth() const { return static_cast<int>(saved_.size()); }

    // ---- Drawing (logical coordinates) -----------------------------------------------------
    // Lines leave out their end pixel; rectangles, ellipses and fills treat right and bottom as
    // exclusive; Arc, Pie and Chord take a box and two radial points.
    bool LineTo(int32_t x, int32_t y);
    bool Polyline(std::span<const Point> points);
    bool PolylineTo(std::span<const Point> points);
    bool Polygon(std::span<const Point> points);
    bool PolyPolygon(std::span<const Point> points, std::span<const int32_t> counts);
    bool PolyBezier(std::span<const Point> points);
    bool PolyBezierTo(std::span<const Point> points);
    bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                   int32_t height);
    bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
             int32_t yStart, int32_t xEnd, int32_t yEnd);
    bool ArcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
               int32_t yStart, int32_t xEnd, int32_t yEnd);
    bool Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
             int32_t yStart, int32_t xEnd, int32_t yEnd);
    bool Chord(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
               int32_t yStart, int32_t xEnd, int32_t yEnd);
    bool SetPixel(int32_t x, int32_t y, ColorRef color);
    // Fills with the given brush, not the selected one; no outline.
    bool FillRect(const Rect& rect, GdiHandle brush);
    bool FrameRect(const Rect& rect, GdiHandle brush);
    bool InvertRect(const Rect& rect);
    // Pattern blit with the selected brush (kRopPatCopy, kRopDstInvert, kRopBlackness, ...).
    bool PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);
    // Shades rectangles (two vertex indexes each, kGradientFillRectH/V) or triangles (three
    // each) between the colours of their vertices. Elements naming a missing vertex are
    // skipped; a trailing incomplete one is ignored.
    bool GradientFill(std::span<const TriVertex> vertices, std::span<const uint32_t> mesh,
                      uint32_t mode);
    // Copies (part of) a bitmap into the destination box, stretching as needed.
    bool StretchBlt(const Rect& dest, GdiHandle bitmap, const Rect& source, uint32_t rop);
    bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, GdiHandle bitmap,
                int32_t xSrc, int32_t ySrc, uint32_t rop);
    // A device-independent bitmap as a picture stores it: its header with the colour table or
    // masks, and its rows of pixels, both still encoded; usage says what the colour table holds.
    struct PackedDib {
        std::span<const uint8_t> info;
        std::span<const uint8_t> bits;
        uint32_t usage = 0;
    };
    // True for a backend that keeps bitmaps in their stored form (the picture recorder).
    virtual bool TakesPackedDibs() const { return false; }
    // Copies (part of) a stored bitmap into the destination box without decoding it; `source`
    // counts rows the way the bitmap stores them. Only a backend that TakesPackedDibs draws it;
    // the others return false and the caller decodes the bitmap for StretchBlt.
    bool StretchDIBits(const Rect& dest, const PackedDib& dib, const Rect& source, uint32_t rop);
    // Asked before a stored bitmap of `pixels` pixels is decoded to be drawn into `dest`: a
    // backend that bounds a picture's work may decline, drawing a cheap stand-in in the box
    // itself, and the caller then leaves the bitmap undecoded.
    bool TakesBitmap(const Rect& dest, int64_t pixels);

    // ---- Text ------------------------------------------------------------------------------
    // Model text: Windows-1252 bytes (or symbol-charset codes with a symbol font).
    bool TextOut(int32_t x, int32_t y, std::string_view text);
    // Text already in UTF-16 (from foreign pictures); symbol fonts accept both their codes and
    // the U+F020..U+F0FF private-use forms.
    bool TextOutW(int32_t x, int32_t y, std::u16string_view text,
                  std::span<const int32_t> advances = {});
    // Width and cell height of the text in logical units with the selected font.
    Size GetTextExtent(std::string_view text) const;
    Size GetTextExtentW(std::u16string_view text) const;
    TextMetrics GetTextMetrics() const;
    // The unicode string a text of this DC's font draws (charset mapping applied).
    QString DisplayText(std::string_view text) const;
    QString DisplayTextW(std::u16string_view text) const;

    // ---- Paths -----------------------------------------------------------------------------
    bool BeginPath();
    bool EndPath();
    bool AbortPath();
    bool CloseFigure();
    bool StrokePath();
    bool FillPath();
    bool StrokeAndFillPath();
    // Turns the closed path's curves into lines.
    bool FlattenPath();
    // Replaces the closed path by the area a stroke with the selected pen would paint; only
    // geometric pens and pens wider than a device pixel widen (solid, whatever their style).
    bool WidenPath();
    bool InPath() const { return pathOpen_; }
    // The closed (EndPath) or open path, in logical coordinates.
    const QPainterPath& CurrentPath() const { return path_; }
    // The path bracket is not part of the saved state (SaveDC/RestoreDC leave it alone), so a
    // caller that lets other code draw (the metafile player) takes it and puts it back.
    // Putting back a different path aborts the present one first, as AbortPath does.
    struct PathState {
        bool open = false;
        bool figureOpen = false;
        QPainterPath path;
    };
    PathState SavePathState() const { return PathState{pathOpen_, figureOpen_, path_}; }
    void RestorePathState(const PathState& saved);

    // ---- Bounds accumulation (device pixels; right/bottom exclusive) ------------------------
    uint32_t SetBoundsRect(const Rect* rect, uint32_t flags);
    uint32_t GetBoundsRect(Rect* rect, uint32_t flags);
    // Adds a device-space area to the accumulated bounds (clipped); used by backends that draw
    // something the base cannot see (for example a played foreign record).
    void AccumulateDeviceBounds(const QRectF& area);

    // ---- Device ----------------------------------------------------------------------------
    virtual int GetDeviceCaps(int index) const;

protected:
    struct State {
        ColorRef textColor = 0;
        ColorRef bkColor = Rgb(255, 255, 255);
        int bkMode = kOpaque;
        uint32_t textAlign = kTaLeft | kTaTop;
        int rop2 = kR2CopyPen;
        int polyFillMode = kAlternate;
        int arcDirection = kCounterClockwise;
        Point brushOrg;
        Point position;
        int mapMode = kMmText;
        Point windowOrg;
        Size windowExt{1, 1};
        Point viewportOrg;
        Size viewportExt{1, 1};
        XForm world;
        std::optional<QRegion> clip;
        GdiHandle pen = 0, brush = 0, font = 0, bitmap = 0;
        ObjectRef penObj, brushObj, fontObj, bitmapObj;
    };
    const State& CurrentState() const { return state_; }

    // Where a text goes, in logical units: the reference point, the escapement angle (degrees,
    // counter-clockwise) and, in the text's own unrotated frame relative to the reference point,
    // the top-left corner of its cell. The baseline lies `ascent` below that corner.
    struct TextLayout {
        QPointF reference;
        double angle = 0;
        QPointF cellOffset;
        double width = 0;
        double ascent = 0;
        double height = 0;
    };
    TextLayout LayOutText(int32_t x, int32_t y, const QString& display,
                          std::span<const int32_t> advances) const;
    // The glyphs' ink box in the text's frame (see TextFrame); empty when they draw nothing.
    QRectF GlyphInk(const TextLayout& layout, const QString& display, std::span<const int32_t> advances) const;
    // The text's own frame on the device: maps a point given relative to the reference point
    // in logical units, x along the baseline and y down through the cell, to device pixels.
    // Text follows the mapping's scale, slant and turn but is never mirrored, and its
    // escapement turns it counter-clockwise as seen on the device. Drawing and bounds both
    // place text with it, so they cannot disagree.
    QTransform TextFrame(const TextLayout& layout) const;

    // The metrics engine for the selected font (shared by all backends).
    const FontEngine& Fonts() const;

    // Hooks, called after the base's bookkeeping but before the current position moves (a
    // line's hook still sees its start as CurrentPosition()). Default: nothing.
    virtual void OnSelectObject(GdiHandle handle, ObjectKind kind) {}
    virtual void OnPictureBegin() {}
    virtual void OnPictureEnd() {}
    virtual std::optional<bool> OnDrawPicture(const std::shared_ptr<const EmfImage>&, const Rect&) {
        return std::nullopt;
    }
    virtual void OnDeleteSelected(GdiHandle) {}
    virtual void OnSetTextColor(ColorRef) {}
    virtual void OnSetBkColor(ColorRef) {}
    virtual void OnSetBkMode(int) {}
    virtual void OnSetTextAlign(uint32_t) {}
    virtual void OnSetROP2(int) {}
    virtual void OnSetPolyFillMode(int) {}
    virtual void OnSetArcDirection(int) {}
    virtual void OnSetBrushOrg(int32_t, int32_t) {}
    virtual void OnMoveTo(int32_t, int32_t) {}
    virtual void OnSetMapMode(int) {}
    virtual void OnSetWindowOrg(int32_t, int32_t) {}
    virtual void OnSetWindowExt(int32_t, int32_t) {}
    virtual void OnSetViewportOrg(int32_t, int32_t) {}
    virtual void OnSetViewportExt(int32_t, int32_t) {}
    virtual void OnSetWorldTransform(const XForm&) {}
    virtual void OnModifyWorldTransform(const XForm&, int) {}
    // Clipping changed. `region` is the region argument in device pixels (null to remove).
    virtual void OnExtSelectClipRgn(const QRegion* region, int mode) {}
    virtual void OnIntersectClipRect(int32_t, int32_t, int32_t, int32_t) {}
    virtual void OnExcludeClipRect(int32_t, int32_t, int32_t, int32_t) {}
    virtual void OnSelectClipPath(int) {}
    virtual void OnSaveDC() {}
    virtual void OnRestoreDC(int) {}
    virtual void OnLineTo(int32_t, int32_t) {}
    virtual void OnPolyline(std::span<const Point>) {}
    virtual void OnPolylineTo(std::span<const Point>) {}
    virtual void OnPolygon(std::span<const Point>) {}
    virtual void OnPolyPolygon(std::span<const Point>, std::span<const int32_t>) {}
    virtual void OnPolyBezier(std::span<const Point>) {}
    virtual void OnPolyBezierTo(std::span<const Point>) {}
    virtual void OnRectangle(const Rect&) {}
    virtual void OnRoundRect(const Rect&, int32_t, int32_t) {}
    virtual void OnEllipse(const Rect&) {}
    // kind: 0 Arc, 1 ArcTo, 2 Pie, 3 Chord.
    virtual void OnArcFamily(int kind, const Rect& box, Point start, Point end) {}
    virtual void OnSetPixel(int32_t, int32_t, ColorRef) {}
    virtual void OnFillRect(const Rect&, const ObjectRef& brush, GdiHandle brushHandle) {}
    virtual void OnFrameRect(const Rect&, const ObjectRef& brush, GdiHandle brushHandle) {}
    virtual void OnInvertRect(const Rect&) {}
    virtual void OnPatBlt(const Rect&, uint32_t) {}
    virtual void OnStretchBlt(const Rect& dest, const Bitmap& bitmap, const Rect& source,
                              uint32_t rop) {}
    virtual void OnStretchDIBits(const Rect& dest, const PackedDib& dib, const Rect& source,
                                 uint32_t rop) {}
    // See TakesBitmap; true draws nothing.
    virtual bool OnTakesBitmap(const Rect& dest, int64_t pixels) { return true; }
    // Only valid elements reach the hook.
    virtual void OnGradientFill(std::span<const TriVertex>, std::span<const uint32_t>,
                                uint32_t) {}
    // Text in display form (charset applied) and in the caller's form.
    virtual void OnTextOut(int32_t x, int32_t y, const QString& display, std::u16string_view wide,
                           std::span<const int32_t> advances) {}
    virtual void OnBeginPath() {}
    virtual void OnEndPath() {}
    virtual void OnAbortPath() {}
    virtual void OnCloseFigure() {}
    virtual void OnFlattenPath() {}
    virtual void OnWidenPath() {}
    // A saved path was put back (after the present one was aborted): `open` tells whether the
    // bracket is still open.
    virtual void OnRestorePath(const QPainterPath&, bool open) {}
    virtual void OnStrokePath(const QPainterPath&) {}
    virtual void OnFillPath(const QPainterPath&) {}
    virtual void OnStrokeAndFillPath(const QPainterPath&) {}

    // A backend that needs each drawing operation's own device area (the recorder writes it
    // into records) turns tracking on; the base then computes it even while the program has
    // accumulation disabled. TakeDrawBounds returns the area drawn since the last call
    // (device pixels, clipped, right/bottom exclusive) and clears it.
    void TrackDrawBounds(bool on) { trackDrawBounds_ = on; }
    std::optional<QRectF> TakeDrawBounds() { return std::exchange(lastDraw_, std::nullopt); }

private:
    // Adds what an operation covers to the accumulated bounds (when enabled): the outline in
    // logical coordinates, widened by the pen when stroked, clipped.
    void AccumulateLogical(const QPainterPath& outline, bool stroked, bool filled);
    // Adds a figure to the open path: a closed figure of its own, or (connect) a continuation of
    // the current figure from the current position.
    void AppendToPath(const QPainterPath& figure, bool connect);
    // Records or accumulates one figure-drawing operation.
    void Figure(const QPainterPath& figure, bool connect, bool stroked, bool filled);
    bool RestoreTo(size_t depth);
    int CombineClip(const std::optional<QRegion>& region, int mode);
    bool FinishPath(int which);
    int ScreenArcDirection() const;
    bool PlaceText(int32_t x, int32_t y, const QString& display, std::u16string_view wide,
                   std::span<const int32_t> advances);

    State state_;
    std::vector<State> saved_;

    bool pathOpen_ = false;
    bool figureOpen_ = false;
    QPainterPath path_;

    bool boundsEnabled_ = false;
    std::optional<QRectF> bounds_;  // device pixels, exclusive right/bottom
    bool trackDrawBounds_ = false;
    std::optional<QRectF> lastDraw_;
    int pictureDepth_ = 0;
};

}  // namespace plat
