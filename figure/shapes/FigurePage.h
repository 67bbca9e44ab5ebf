// What the shapes ask of the figure page: finding, adding and removing shapes by name, the
// status bar and the shapes' own dialogs. The figure document (cFigureDocument) implements it;
// tests use a fake (FakeFigurePage).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace figure {

class FigureShape;
class cPath;

class FigurePage {
public:
    virtual ~FigurePage() = default;
    // The page's shape of that name, or null for a name the page does not hold ("!" included).
    virtual std::shared_ptr<FigureShape> GetGeometricObject(std::string_view ObjName) = 0;
    virtual void RemoveScreenObject(std::string_view ObjName) = 0;
    // Makes, names and adds a new shape of a kind ("Point", ...); null when nothing was made.
    virtual std::shared_ptr<FigureShape> CreateScreenObject(std::string_view ObjType, int32_t PosX,
                                                            int32_t PosY, bool UseCurrentLocation) = 0;
    // Panel is 1-based.
    virtual void SetStatusText(std::string_view Text, int32_t Panel) = 0;
    // Opens the dialog that edits this shape; true when the dialog was closed with OK.
    virtual bool ShowEditDialog(FigureShape& Shape) = 0;
    // Opens the shape library on a library shape being made, which the chosen entry fills;
    // true when an entry was read into it. A page without the library chooses nothing.
    virtual bool ShowShapeLibrary(cPath& /*NewPath*/) { return false; }
};

// The page the shapes talk to; null while there is none.
extern FigurePage* Page;

// The page's services as the shapes call them: without a page, names resolve to nothing and
// the other calls do nothing.
namespace page {
std::shared_ptr<FigureShape> GetGeometricObject(std::string_view ObjName);
void RemoveScreenObject(std::string_view ObjName);
std::shared_ptr<FigureShape> CreateScreenObject(std::string_view ObjType, int32_t PosX, int32_t PosY,
                                                bool UseCurrentLocation);
void SetStatusText(std::string_view Text, int32_t Panel);
bool ShowEditDialog(FigureShape& Shape);
bool ShowShapeLibrary(cPath& NewPath);
}  // namespace page

}  // namespace figure
