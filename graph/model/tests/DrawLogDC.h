// The shared recording context installed as the graph's DrawDC while it lives, read as the graph
// tests read it: the texts with the font and colour they were drawn in, and the lines and polygons
// in device pixels (rounded), whatever mapping drew them.
#pragma once

#include "graph/model/mGlobals.h"
#include "platform/GdiObjects.h"
#include "platform/tests/RecordingDC.h"
#include "platform/tests/ScopedValue.h"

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

class DrawLogDC : public plat::test::RecordingDC {
public:
    std::vector<LoggedText> Texts() const {
        std::vector<LoggedText> texts;
        for (const Item& i : items)
            if (i.kind == "text") texts.push_back({i.points[0].x, i.points[0].y, i.text, i.font, i.textColor});
        return texts;
    }
    // Single lines and the pieces of polylines, in the order drawn.
    std::vector<LoggedLine> Lines() const {
        std::vector<LoggedLine> lines;
        for (const Item& i : items) {
            if (i.kind == "lineto") lines.push_back({i.Device(i.from), i.Device(i.points[0])});
            if (i.kind != "polyline") continue;
            for (size_t k = 1; k < i.points.size(); ++k)
                lines.push_back({i.Device(i.points[k - 1]), i.Device(i.points[k])});
        }
        return lines;
    }
    std::vector<LoggedPolygon> Polygons() const {
        std::vector<LoggedPolygon> polygons;
        for (const Item& i : items) {
            if (i.kind != "polygon") continue;
            std::vector<plat::Point> device;
            for (const plat::Point& p : i.points) device.push_back(i.Device(p));
            polygons.push_back({std::move(device), i.wholeBrush, i.wholePen});
        }
        return polygons;
    }

private:
    plat::test::ScopedValue<plat::DeviceContext*> installed_{DrawDC, this};
};

}  // namespace graph::testing
