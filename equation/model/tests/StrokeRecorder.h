// The shared recording context read as the structure tests read it, in the order drawn: every line
// segment with the pen it was drawn with, arcs, curves, and where each text went in which face.
#pragma once

#include "platform/GdiObjects.h"
#include "platform/tests/RecordingDC.h"

#include <string>
#include <vector>

namespace equation::testing {

class StrokeRecorder : public plat::test::RecordingDC {
public:
    struct Segment {
        plat::Point from, to;
        int32_t width = 0;
        plat::ColorRef color = 0;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    std::vector<Segment> Segments() const {
        std::vector<Segment> segments;
        for (const Item& i : items)
            if (i.kind == "lineto") segments.push_back({i.from, i.points[0], i.penWidth, i.pen});
        return segments;
    }
    // Each arc of any kind as its box, start and end.
    std::vector<std::vector<int32_t>> Arcs() const {
        std::vector<std::vector<int32_t>> arcs;
        for (const Item& i : items) {
            if (i.kind != "arc" && i.kind != "arcto" && i.kind != "pie" && i.kind != "chord") continue;
            std::vector<int32_t> arc;
            for (const plat::Point& p : i.points) arc.insert(arc.end(), {p.x, p.y});
            arcs.push_back(std::move(arc));
        }
        return arcs;
    }
    std::vector<std::vector<plat::Point>> Curves() const { return PointsOf("bezier"); }
    std::vector<plat::Point> Texts() const {
        std::vector<plat::Point> texts;
        for (const auto& points : PointsOf("text")) texts.push_back(points[0]);
        return texts;
    }
    // The face each text was drawn in.
    std::vector<std::string> Faces() const {
        std::vector<std::string> faces;
        for (const Item& i : items)
            if (i.kind == "text") faces.push_back(i.font.faceName);
        return faces;
    }

private:
    std::vector<std::vector<plat::Point>> PointsOf(const char* kind) const {
        std::vector<std::vector<plat::Point>> result;
        for (const Item& i : items)
            if (i.kind == kind) result.push_back(i.points);
        return result;
    }
};

}  // namespace equation::testing
