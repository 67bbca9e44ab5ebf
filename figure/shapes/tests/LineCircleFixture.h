// The shapes' page and a drawing log, for the line and circle tests and their kin.
#pragma once

#include "platform/DeviceContext.h"
#include "figure/shapes/tests/FakeFigurePage.h"
#include "platform/GdiObjects.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace figure::testing {

// Lines, ellipses and blits with the pen and brush in effect, installed as DrawingDC.
class DrawLog : public plat::DeviceContext {
public:
    struct Item {
        std::string kind;
        std::vector<plat::Point> points;  // a box as two corners
        plat::ColorRef pen = 0;
        int32_t penWidth = 0;
        uint32_t brushStyle = 0;
        plat::ColorRef brush = 0;
    };
    std::vector<Item> items;

    DrawLog() : previous_(DrawingDC) { DrawingDC = this; }
    ~DrawLog() override { DrawingDC = previous_; }

protected:
    void Log(std::string kind, std::vector<plat::Point> points) {
        items.push_back({std::move(kind), std::move(points), Pen().color, Pen().width, Brush().style, Brush().color});
    }
    void OnMoveTo(int32_t x, int32_t y) override { Log("moveto", {{x, y}}); }
    void OnLineTo(int32_t x, int32_t y) override { Log("lineto", {{x, y}}); }
    void OnEllipse(const plat::Rect& r) override { Log("ellipse", {{r.left, r.top}, {r.right, r.bottom}}); }
    void OnStretchBlt(const plat::Rect& r, const plat::Bitmap&, const plat::Rect&, uint32_t) override {
        Log("blit", {{r.left, r.top}, {r.right, r.bottom}});
    }

private:
    plat::DeviceContext* previous_;
};

}  // namespace figure::testing
