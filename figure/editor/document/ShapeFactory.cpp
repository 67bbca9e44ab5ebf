/*
 * Maps shape names to makers: Put overwrites an existing entry of the same name, or else appends
 * one. Register files a class name as a class and its tool words as non-class entries that share
 * the same maker. Make looks up a name and calls its maker. CreateShapeObject fills the registry
 * first, then makes the shape.
 */
#include "figure/editor/document/ShapeFactory.h"

#include "platform/DialogService.h"
#include "figure/editor/document/mMain.h"

namespace figure {

// Built on the first call and shared by every later caller.
ShapeFactory& ShapeFactory::Instance() {
    static ShapeFactory factory;
    return factory;
}

void ShapeFactory::Put(std::string_view Name, bool IsClass, const ShapeMaker& Maker) {
    for (Entry& e : entries_) {
        // A name already present keeps its place and takes the new flag and maker, so each name
        // appears once.
        if (e.name == Name) {
            e.isClass = IsClass;
            e.maker = Maker;
            return;
        }
    }
    entries_.push_back({std::string(Name), IsClass, Maker});
}

void ShapeFactory::Register(std::string_view ClassName, std::initializer_list<std::string_view> ToolWords,
                            ShapeMaker Maker) {
    Put(ClassName, true, Maker);
    // A tool word equal to ClassName overwrites its entry with isClass false, so IsClassName then
    // rejects it.
    for (std::string_view word : ToolWords) Put(word, false, Maker);
}

const ShapeFactory::Entry* ShapeFactory::Find(std::string_view Name) const {
    for (const Entry& e : entries_)
        if (e.name == Name) return &e;
    return nullptr;
}

std::shared_ptr<FigureShape> ShapeFactory::Make(std::string_view TypeName) const {
    const Entry* e = Find(TypeName);
    // Null both for an unknown name and for an entry whose maker is empty.
    return e && e->maker ? e->maker() : nullptr;
}

bool ShapeFactory::IsClassName(std::string_view ClassName) const {
    const Entry* e = Find(ClassName);
    return e && e->isClass;
}

std::shared_ptr<FigureShape> CreateShapeObject(std::string_view TypeName) {
    // Filling the registry here lets a call made before any page exists still find the built-in
    // classes.
    RegisterFigureShapes();
    std::shared_ptr<FigureShape> shape = ShapeFactory::Instance().Make(TypeName);
    if (!shape)
        plat::MsgBox(QStringLiteral("Unknown object type name"), plat::kMbOKOnly, QString::fromLatin1(kProgramTitle));
    return shape;
}

}  // namespace figure
