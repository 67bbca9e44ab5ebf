// A drawing context that keeps the calls drawn into it, in order, each with the pen, brush, font
// and mapping it was drawn with: the model tests of every program read what a shape drew from
// this log rather than from pixels. A log may keep only some kinds of call, so that a shape's
// other calls do not move the places its tests look at; a test's own hook adds any kind with Log.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"

#include <QString>
#include <QTransform>

#include <cmath>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace plat::test {

class RecordingDC : public DeviceContext {
public:
    struct Item {
        // "moveto", "lineto", "polyline", "polygon", "bezier", "ellipse", "arc", "arcto", "pie",
        // "chord", "text" or "blit"
        std::string kind;
        std::vector<Point> points;  // logical, as given; a box as two corners, an arc's box then its ends
        // The pen's colour and width and the brush's style and colour, as most tests compare
        // them; the whole pen and brush beside them.
        ColorRef pen = 0;
        int32_t penWidth = 0;
        uint32_t brushStyle = 0;
        ColorRef brush = 0;
        LogPen wholePen;
        LogBrush wholeBrush;
        Point from;        // the current position when drawn: where a line starts
        std::string text;  // as displayed, UTF-8
        LogFont font;
        ColorRef textColor = 0;
        QTransform toDevice;  // the mapping in effect

        // A point of this call in device pixels, rounded.
        Point Device(Point p) const {
            const QPointF d = toDevice.map(QPointF(p.x, p.y));
            return {static_cast<int32_t>(std::lround(d.x())), static_cast<int32_t>(std::lround(d.y()))};
        }
    };
    std::vector<Item> items;

    // Keeps every kind of call.
    RecordingDC() = default;
    explicit RecordingDC(std::set<std::string> kinds) : kinds_(std::move(kinds)) {}

    void Clear() { items.clear(); }

    // A point in device pixels under the mapping in effect now, rounded.
    Point Device(Point p) const {
        const QPointF d = LogicalToDevice().map(QPointF(p.x, p.y));
        return {static_cast<int32_t>(std::lround(d.x())), static_cast<int32_t>(std::lround(d.y()))};
    }

protected:
    // Adds a call of any kind with the state in effect now.
    Item& Log(std::string kind, std::vector<Point> points) {
        items.push_back({std::move(kind), std::move(points), Pen().color, Pen().width, Brush().style,
                         Brush().color, Pen(), Brush(), CurrentPosition(), {}, Font(), TextColor(),
                         LogicalToDevice()});
        return items.back();
    }

    void OnMoveTo(int32_t x, int32_t y) override { Keep("moveto", {{x, y}}); }
    void OnLineTo(int32_t x, int32_t y) override { Keep("lineto", {{x, y}}); }
    void OnPolyline(std::span<const Point> points) override { Keep("polyline", {points.begin(), points.end()}); }
    void OnPolygon(std::span<const Point> points) override { Keep("polygon", {points.begin(), points.end()}); }
    void OnPolyBezier(std::span<const Point> points) override { Keep("bezier", {points.begin(), points.end()}); }
    void OnEllipse(const Rect& r) override { Keep("ellipse", {{r.left, r.top}, {r.right, r.bottom}}); }
    void OnArcFamily(int kind, const Rect& box, Point start, Point end) override {
        static const char* const kArcKinds[] = {"arc", "arcto", "pie", "chord"};
        Keep(kind >= 0 && kind < 4 ? kArcKinds[kind] : "arc", {{box.left, box.top}, {box.right, box.bottom}, start, end});
    }
    void OnTextOut(int32_t x, int32_t y, const QString& display, std::u16string_view,
                   std::span<const int32_t>) override {
        if (Item* item = Keep("text", {{x, y}})) item->text = display.toStdString();
    }
    void OnStretchBlt(const Rect& r, const Bitmap&, const Rect&, uint32_t) override {
        Keep("blit", {{r.left, r.top}, {r.right, r.bottom}});
    }

private:
    Item* Keep(const char* kind, std::vector<Point> points) {
        if (!kinds_.empty() && !kinds_.contains(kind)) return nullptr;
        return &Log(kind, std::move(points));
    }

    std::set<std::string> kinds_;  // empty: every kind
};

}  // namespace plat::test
