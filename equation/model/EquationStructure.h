// The protocol by which a line drives the structures it holds (fractions, roots, scripts,
// tables, fences, marks) without knowing their classes. A line owns its structures; a
// structure owns its child lines and answers these members for them.
#pragma once

#include "cBinaryFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace equation {

class EquationStructure {
public:
    virtual ~EquationStructure() = default;

    // Top-left corner where the structure was last drawn.
    int32_t Left = 0;
    int32_t Top = 0;
    // Valid after Update. A containing line aligns the structure on the point
    // Height - BelowHeight below its top.
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BelowHeight = 0;
    int32_t MaxFontHeight = 0;
    // Colour-table index of the structure's strokes and glyphs; lines write it.
    int32_t ColorCode = 0;

    // Called once on a new structure: its type code, the FontScale of the line that receives
    // it and the items cut from the selection (a selection buffer, or ""). False abandons
    // the insertion.
    virtual bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) = 0;
    // Updates the child lines and sets the four sizes.
    virtual void Update() = 0;
    virtual void Redraw(int32_t PosX, int32_t PosY) = 0;
    // Passes the hit to the child line under the point, or acts on the reason itself.
    virtual void FindItem(int32_t PosX, int32_t PosY, int32_t Reason) = 0;
    // The structure record that follows its item record. Load reads from the type code on and
    // lets the buffer's error out on damaged data.
    virtual void Save(storage::cBinaryFile& Binfile) const = 0;
    virtual void Load(storage::cBinaryFile& Binfile) = 0;
};

// Makes a new, empty structure for a type code, or null for a code it does not know. The
// structure factory installs itself here; until then lines hold characters only.
using StructureFactory = std::unique_ptr<EquationStructure> (*)(int32_t OType);
extern StructureFactory StructureFactoryHook;

// The hook's answer, or null when no factory is installed.
std::unique_ptr<EquationStructure> NewStructure(int32_t OType);

}  // namespace equation
