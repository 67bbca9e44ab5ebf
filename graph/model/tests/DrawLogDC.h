// A drawing context that keeps a log of the texts, lines and polygons drawn into it, with the
// font, colours and brush in effect, and installs itself as the graph's DrawDC while it lives.
#pragma once

#include "DeviceContext.h"
#include "GdiObjects.h"
#include "mGlobals.h"

#include <QString>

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
    void OnLineTo(int32_t x, int32_t y) override { lines.push_back({CurrentPosition(), {x, y}}); }
    void OnPolygon(std::span<const plat::Point> points) override {
        polygons.push_back({{points.begin(), points.end()}, Brush(), Pen()});
    }

private:
    plat::DeviceContext* previous_;
};

}  // namespace graph::testing
