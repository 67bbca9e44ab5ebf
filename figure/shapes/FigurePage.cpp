#include "FigurePage.h"

#include "FigureShape.h"

namespace figure {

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

void SetStatusText(std::string_view Text, int32_t Panel) {
    if (Page) Page->SetStatusText(Text, Panel);
}

bool ShowEditDialog(FigureShape& Shape) { return Page ? Page->ShowEditDialog(Shape) : false; }

bool ShowShapeLibrary(cPath& NewPath) { return Page ? Page->ShowShapeLibrary(NewPath) : false; }

}  // namespace page
}  // namespace figure
