// A mark drawn over one line: a segment bar (140), a line with both heads (141), a ray to the
// left (142) or right (143), an arc (144) or a brace (145, twice as high as the others).
#pragma once

#include "equation/model/EquationStructure.h"
#include "equation/model/cLine.h"

#include <cstdint>

namespace equation {

class cOverText : public EquationStructure {
public:
    cOverText();
    ~cOverText() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;

    cLine& Content() const { return ChildLine(0); }
    // After Update: the mark's height and stroke width.
    int32_t MarkHeight() const { return h_; }
    int32_t StrokeWidth() const { return t_; }

private:
    bool IsOwnCode(int32_t OType) const override { return OType >= 140 && OType <= 145; }

    int32_t h_ = 0;
    int32_t t_ = 1;
};

}  // namespace equation
