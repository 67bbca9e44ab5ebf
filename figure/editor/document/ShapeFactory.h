// The page's shape factory: a registry from a class name ("cLine") and the tool words that make
// the same class ("Line") to a maker of a new, not yet created shape. Each shape class registers
// once (RegisterFigureShapes lists the built-in ones), so a new class needs no change here.
#pragma once

#include "figure/shapes/FigureShape.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace figure {

using ShapeMaker = std::function<std::shared_ptr<FigureShape>()>;

class ShapeFactory {
public:
    // The registry every page uses.
    static ShapeFactory& Instance();

    // Makes ClassName and each of ToolWords (exact, case-sensitive names) give a new shape from
    // Maker; a later registration of a name replaces the earlier one.
    void Register(std::string_view ClassName, std::initializer_list<std::string_view> ToolWords,
                  ShapeMaker Maker);
    // A new shape for a class name or tool word; null for a name nobody registered.
    std::shared_ptr<FigureShape> Make(std::string_view TypeName) const;
    // True when ClassName names a registered class (not a tool word): what a page file's
    // directory may hold.
    bool IsClassName(std::string_view ClassName) const;

private:
    struct Entry {
        std::string name;
        bool isClass;
        ShapeMaker maker;
    };
    const Entry* Find(std::string_view Name) const;
    void Put(std::string_view Name, bool IsClass, const ShapeMaker& Maker);

    std::vector<Entry> entries_;
};

// Registers the figure's shape classes with their tool words; later calls do nothing.
void RegisterFigureShapes();

// What the program's menus and tools ask for: a new shape of a tool word or class name, or,
// for a name nobody registered, the message "Unknown object type name" and null.
std::shared_ptr<FigureShape> CreateShapeObject(std::string_view TypeName);

}  // namespace figure
