// What the shapes ask of the figure page: finding, adding and removing shapes by name. The
// figure document (cFigureDocument) implements it; tests use a fake (FakeFigurePage). The windows
// and dialogs the shapes open are FigureWindow's.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace figure {

class FigureShape;

class FigurePage {
public:
    virtual ~FigurePage() = default;
    // The page's shape of that name, or null for a name the page does not hold ("!" included).
    virtual std::shared_ptr<FigureShape> GetGeometricObject(std::string_view ObjName) = 0;
    virtual void RemoveScreenObject(std::string_view ObjName) = 0;
    // Makes, names and adds a new shape of a kind ("Point", ...); null when nothing was made.
    virtual std::shared_ptr<FigureShape> CreateScreenObject(std::string_view ObjType, int32_t PosX,
                                                            int32_t PosY, bool UseCurrentLocation) = 0;
};

// The page the shapes talk to; null while there is none.
extern FigurePage* Page;

// The page's services as the shapes call them: without a page, names resolve to nothing and
// nothing is made or removed.
namespace page {
std::shared_ptr<FigureShape> GetGeometricObject(std::string_view ObjName);
void RemoveScreenObject(std::string_view ObjName);
std::shared_ptr<FigureShape> CreateScreenObject(std::string_view ObjType, int32_t PosX, int32_t PosY,
                                                bool UseCurrentLocation);
}  // namespace page

}  // namespace figure
