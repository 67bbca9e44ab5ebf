// The shapes' page in tests: it holds the shapes a test makes, names new points Point1, Point2,
// ... and keeps the status bar's two panels. While it lives it is the shapes' page and their
// window (FigureWindow), at a scale of 26; all are restored when it goes.
#pragma once

#include "figure/shapes/FigurePage.h"
#include "figure/shapes/FigureWindow.h"
#include "platform/tests/ScopedValue.h"
#include "figure/shapes/cPoint.h"
#include "figure/shapes/mGlobals.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace figure::testing {

class FakeFigurePage : public FigurePage, public FigureWindow {
public:
    FakeFigurePage() : previous_(Page), previousScale_(Scale) {
        Page = this;
        Scale = 26;
    }
    ~FakeFigurePage() override {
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
    plat::test::ScopedService<FigureWindow> window_{SetWindow, *this};
};

}  // namespace figure::testing
