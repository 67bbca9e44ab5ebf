// A drawing context that keeps a log of the texts, lines and polygons drawn into it, with the
// font, colours and brush in effect, and installs itself as the graph's DrawDC while it lives.
// Lines and polygons are logged in device pixels (rounded), whatever mapping drew them.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"
#include "graph/model/mGlobals.h"

#include <QString>

#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace graph::testing {

struct LoggedText {
    int32_t x = 0;
    int32_t y = 0;
    std::string text;  // as displayed, UTF-8
    plat::LogFont font;
    plat::ColorRef color = 0;
};

struct LoggedLine {
    plat::Point from;
    plat::Point to;
};

struct LoggedPolygon {
    std::vector<plat::Point> points;
    plat::LogBrush brush;
    plat::LogPen pen;
};

class DrawLogDC : public plat::DeviceContext {
public:
    DrawLogDC() : previous_(DrawDC) { DrawDC = this; }
    ~DrawLogDC() override { DrawDC = previous_; }

    std::vector<LoggedText> texts;
    std::vector<LoggedLine> lines;
    std::vector<LoggedPolygon> polygons;

    void Clear() {
        texts.clear();
        lines.clear();
        polygons.clear();
    }

protected:
    void OnTextOut(int32_t x, int32_t y, const QString& display, std::u16string_view,
                   std::span<const int32_t>) override {
        texts.push_back({x, y, display.toStdString(), Font(), TextColor()});
    }
    void OnLineTo(int32_t x, int32_t y) override { lines.push_back({Device(CurrentPosition()), Device({x, y})}); }
    void OnPolyline(std::span<const plat::Point> points) override {
        for (size_t i = 1; i < points.size(); ++i) lines.push_back({Device(points[i - 1]), Device(points[i])});
    }
    void OnPolygon(std::span<const plat::Point> points) override {
        std::vector<plat::Point> device;
        for (const plat::Point& p : points) device.push_back(Device(p));
        polygons.push_back({std::move(device), Brush(), Pen()});
    }

public:
    plat::Point Device(plat::Point p) const {
        const QPointF d = LogicalToDevice().map(QPointF(p.x, p.y));
        return {static_cast<int32_t>(std::lround(d.x())), static_cast<int32_t>(std::lround(d.y()))};
    }

protected:

private:
    plat::DeviceContext* previous_;
};

}  // namespace graph::testing
