// Fences around one line: parentheses, brackets, bars, braces, or an integral sign. Around a
// line not much taller than its font a single text glyph a side is stretched to the line's
// height; around a taller one each side is stacked from three Symbol-face pieces.
#pragma once

#include "equation/model/EquationStructure.h"
#include "equation/model/cLine.h"

#include <array>
#include <cstdint>

namespace equation {

class cBrackets3 : public EquationStructure {
public:
    cBrackets3();
    ~cBrackets3() override;

    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;

    cLine& Content() const { return ChildLine(0); }
    // After Update: True when each side is stacked from pieces.
    bool Pieces() const { return pieces_; }
    int32_t GlyphWidth() const { return gw_; }
    int32_t PieceHeight() const { return p_; }
    const std::array<int32_t, 3>& PieceOffsets() const { return offsets_; }
    // The glyphs of the code: single left, right; pieces left top..bottom, right top..bottom.
    char LeftGlyph() const { return left_; }
    char RightGlyph() const { return right_; }
    const std::array<char, 6>& PieceGlyphs() const { return pieceGlyphs_; }

private:
    bool IsOwnCode(int32_t OType) const override;
    // The glyphs follow the code, read or defined.
    Head LoadHead(storage::cBinaryFile& Binfile, int32_t OType) override;
    void SetGlyphs();
    // The face of the single glyphs at a height (negative: em height; positive: cell height).
    void SelectSingleFont(int32_t height) const;

    bool pieces_ = false;
    char left_ = '(';
    char right_ = ')';
    std::array<char, 6> pieceGlyphs_{};
    int32_t gw_ = 0;
    int32_t cellHeight_ = 0;
    int32_t p_ = 0;
    std::array<int32_t, 3> offsets_{};
};

}  // namespace equation
