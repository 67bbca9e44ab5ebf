#include "EquationStructure.h"

namespace equation {

StructureFactory StructureFactoryHook = nullptr;

std::unique_ptr<EquationStructure> NewStructure(int32_t OType) {
    if (StructureFactoryHook == nullptr) return nullptr;
    return StructureFactoryHook(OType);
}

}  // namespace equation
