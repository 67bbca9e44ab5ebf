// A drawing context for the structure tests that keeps what was drawn, in order: every line
// segment with the pen it was drawn with, arcs, curves, and where each text went in which face.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/GdiObjects.h"

#include <string>
#include <variant>
#include <vector>

namespace equation::testing {

class StrokeRecorder : public plat::DeviceContext {
public:
    struct Segment {
        plat::Point from, to;
        int32_t width = 0;
        plat::ColorRef color = 0;
        friend bool operator==(const Segment&, const Segment&) = default;
    };
    std::vector<Segment> segments;
    std::vector<std::vector<int32_t>> arcs;  // box, start, end
    std::vector<std::vector<plat::Point>> curves;
    std::vector<plat::Point> texts;
    std::vector<std::string> faces;  // the face each text was drawn in

    void Clear() {
        segments.clear();
        arcs.clear();
        curves.clear();
        texts.clear();
        faces.clear();
    }

protected:
    void OnSelectObject(plat::GdiHandle handle, plat::ObjectKind kind) override {
        if (kind != plat::ObjectKind::Pen) return;
        const plat::ObjectRef object = plat::LookupObject(handle);
        if (!object) return;
        if (const auto* pen = std::get_if<plat::LogPen>(&object->value)) pen_ = *pen;
    }
    void OnLineTo(int32_t x, int32_t y) override {
        segments.push_back({CurrentPosition(), {x, y}, pen_.width, pen_.color});
    }
    void OnArcFamily(int, const plat::Rect& box, plat::Point start, plat::Point end) override {
        arcs.push_back({box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y});
    }
    void OnPolyBezier(std::span<const plat::Point> points) override {
        curves.emplace_back(points.begin(), points.end());
    }
    void OnTextOut(int32_t x, int32_t y, const QString&, std::u16string_view,
                   std::span<const int32_t>) override {
        texts.push_back({x, y});
        faces.push_back(Font().faceName);
    }

private:
    plat::LogPen pen_;
};

}  // namespace equation::testing
