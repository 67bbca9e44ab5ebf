// The figure editor's tools, each once: the word the document makes a shape from, the recipe it
// is made by, its button on the tool bar (tip and picture), its caption and place in the Insert
// menu, and the page key that makes it where the pointer is. The window builds its tool bar,
// Insert menu and pictures from this table and the document finds its recipes in it.
#pragma once

#include <cstdint>
#include <string_view>

namespace figure {

struct FigureTool {
    // How the document makes it (its recipes in cFigureDocumentTools.cpp): a point or an arrow
    // on the spot, a line or a Bezier curve from two new points, a circle or an arc round a new
    // centre, an angle or a polygon on the selected points, a label, a brace, a library shape.
    enum class Recipe { Point, TwoPoints, Circle, Arc, Angle, Polygon, Label, Brace, Path };

    std::string_view word;
    Recipe recipe;
    // The tool bar button's tip (also its text) and picture key (FigureIcon).
    std::string_view tip;
    std::string_view icon;
    // The Insert menu's caption (also a word for the tool) and its place there; -1: not there.
    std::string_view caption = {};
    int insertPlace = -1;
    // The page key (a capital letter's code) that makes it at the pointer; 0: none.
    int32_t key = 0;
    // The tool bar has a separator before its button.
    bool groupStart = false;
};

// In tool bar order.
inline constexpr FigureTool kFigureTools[] = {
    {"Point", FigureTool::Recipe::Point, "Insert Point", "Point", "Point", 0, 0, true},
    {"Arrow", FigureTool::Recipe::Point, "Insert Arrow", "Arrow", "Arrow", 1},
    {"Line", FigureTool::Recipe::TwoPoints, "Insert Line", "Line", "Line", 2},
    {"Circle", FigureTool::Recipe::Circle, "Insert Circle", "Circle", "Circle", 3},
    {"Arc", FigureTool::Recipe::Arc, "Insert Arc", "Arc", "Arc", 4},
    {"Bezier", FigureTool::Recipe::TwoPoints, "Insert Bezier Curve", "Bezier", "Bezier", 6},
    {"Path", FigureTool::Recipe::Path, "Insert Shape", "Shape", "Shape", 7},
    {"Brace", FigureTool::Recipe::Brace, "Insert Curly Brace", "Brace", "Brace", 8},
    {"Angle", FigureTool::Recipe::Angle, "Create Angle", "Angle", {}, -1, 'A', true},
    {"Polygon", FigureTool::Recipe::Polygon, "Create Polygon", "Polygon", {}, -1, 'P'},
    {"Label", FigureTool::Recipe::Label, "Insert Label", "Label", "Label", 5, 0, true},
};

// How many tools the Insert menu holds.
inline constexpr int kInsertedTools = [] {
    int count = 0;
    for (const FigureTool& tool : kFigureTools) count += tool.insertPlace >= 0;
    return count;
}();

// The tool a word or an Insert caption names; null for none.
constexpr const FigureTool* FindFigureTool(std::string_view word) {
    for (const FigureTool& tool : kFigureTools)
        if (word == tool.word || (!tool.caption.empty() && word == tool.caption)) return &tool;
    return nullptr;
}

// The tool at a place of the Insert menu, or the one a page key makes; null for none.
constexpr const FigureTool* InsertedFigureTool(int place) {
    for (const FigureTool& tool : kFigureTools)
        if (place >= 0 && tool.insertPlace == place) return &tool;
    return nullptr;
}
constexpr const FigureTool* FigureToolOfKey(int32_t key) {
    for (const FigureTool& tool : kFigureTools)
        if (key != 0 && tool.key == key) return &tool;
    return nullptr;
}

}  // namespace figure
