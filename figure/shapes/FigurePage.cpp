/*
 * Forwards each request to whatever page Page points at when the call is made. With no page,
 * lookups and creation return null and removal does nothing.
 */
#include "figure/shapes/FigurePage.h"

#include "figure/shapes/FigureShape.h"

namespace figure {

// Nothing in this file sets it or deletes it.
FigurePage* Page = nullptr;

namespace page {

std::shared_ptr<FigureShape> GetGeometricObject(std::string_view ObjName) {
    return Page ? Page->GetGeometricObject(ObjName) : nullptr;
}

void RemoveScreenObject(std::string_view ObjName) {
    if (Page) Page->RemoveScreenObject(ObjName);
}

std::shared_ptr<FigureShape> CreateScreenObject(std::string_view ObjType, int32_t PosX, int32_t PosY,
                                                bool UseCurrentLocation) {
    return Page ? Page->CreateScreenObject(ObjType, PosX, PosY, UseCurrentLocation) : nullptr;
}

}  // namespace page
}  // namespace figure
