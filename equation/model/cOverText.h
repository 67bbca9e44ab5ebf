// A mark drawn over one line: a segment bar (140), a line with both heads (141), a ray to the
// left (142) or right (143), an arc (144) or a brace (145, twice as high as the others).
#pragma once

#include "EquationStructure.h"
#include "cLine.h"

#include <cstdint>
#include <memory>

namespace equation {

class cOverText : public EquationStructure {
public:
    cOverText();
    ~cOverText() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;
    void FindItem(int32_t PosX, int32_t PosY, int32_t Reason) override;
    void Save(storage::cBinaryFile& Binfile) const override;
    // Refuses a record of a code that is not a mark; damaged data leaves the mark as it was.
    void Load(storage::cBinaryFile& Binfile) override;

    int32_t OType() const { return oType_; }
    cLine& Content() { return *line_; }
    // After Update: the mark's height and stroke width.
    int32_t MarkHeight() const { return h_; }
    int32_t StrokeWidth() const { return t_; }

private:
    int32_t oType_ = 140;
    int32_t h_ = 0;
    int32_t t_ = 1;
    std::unique_ptr<cLine> line_;
};

}  // namespace equation
