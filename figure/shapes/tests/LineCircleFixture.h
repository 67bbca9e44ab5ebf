// A page holding the shapes of a test and a drawing log, for the line and circle tests.
#pragma once

#include "DeviceContext.h"
#include "FigurePage.h"
#include "GdiObjects.h"
#include "cPoint.h"
#include "mGlobals.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace figure::testing {

class TestPage : public FigurePage {
public:
    TestPage() : previous_(Page), previousScale_(Scale) {
        Page = this;
        Scale = 26;
    }
    ~TestPage() override {
        Page = previous_;
        Scale = previousScale_;
    }

    std::vector<std::shared_ptr<FigureShape>> objects;
    std::vector<std::string> status = {"", ""};
    int counter = 0;

    std::shared_ptr<cPoint> NewPoint(int32_t x, int32_t y, int32_t style = 0) {
        auto p = std::make_shared<cPoint>();
        objects.push_back(p);
        p->Create(x, y, style, "Point" + std::to_string(++counter));
        return p;
    }
    template <class Shape>
    std::shared_ptr<Shape> Add(std::shared_ptr<Shape> shape) {
        objects.push_back(shape);
        return shape;
    }
    bool Holds(const std::string& name) { return GetGeometricObject(name) != nullptr; }

    std::shared_ptr<FigureShape> GetGeometricObject(std::string_view ObjName) override {
        for (const auto& o : objects)
            if (SameKey(o->ObjName, ObjName)) return o;
        return nullptr;
    }
    void RemoveScreenObject(std::string_view ObjName) override {
        std::erase_if(objects, [&](const auto& o) { return SameKey(o->ObjName, ObjName); });
    }
    std::shared_ptr<FigureShape> CreateScreenObject(std::string_view ObjType, int32_t PosX, int32_t PosY,
                                                    bool) override {
        return ObjType == "Point" ? NewPoint(PosX, PosY) : nullptr;
    }
    void SetStatusText(std::string_view Text, int32_t Panel) override {
        if (Panel >= 1 && Panel <= 2) status[static_cast<size_t>(Panel - 1)] = std::string(Text);
    }
    bool ShowEditDialog(FigureShape&) override { return false; }

private:
    FigurePage* previous_;
    int32_t previousScale_;
};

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
