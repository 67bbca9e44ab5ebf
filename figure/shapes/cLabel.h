// Text on the figure: one line, its own font, size, weight, slant and colour, horizontal or
// turned a quarter. It stands alone (no point holds it, it holds none); its dialog changes it
// and calls Update after each Apply.
#pragma once

#include "figure/shapes/FigureShape.h"

#include <string>

namespace figure {

class cLabel : public FigureShape {
public:
    // Times New Roman of 12 points at the current Scale.
    cLabel();
    ~cLabel() override;

    std::string Text;
    int32_t Rotation = 0;  // whole degrees, counter-clockwise: 0 or 90
    std::string FontName = "Times New Roman";
    int32_t FontSize = 16;  // character height in pixels; 0 writes at the font's default height
    int32_t FontWeight = 400;
    int32_t FontItalic = 0;
    int32_t FontUnderline = 0;
    int32_t FontStrikethru = 0;
    plat::ColorRef FontColor = 0;

    // The sizes the dialog takes, in points (besides 0, the default height), and what the
    // label's fields hold. Labels saved smaller than the least size keep it.
    static constexpr int32_t kMinPoints = 8;
    static constexpr int32_t kMaxPoints = 1000;
    // However small its text, a label is hit over at least this many pixels each way, so a
    // tiny label can still be selected, edited, moved and deleted.
    static constexpr int32_t kMinHitSize = 10;
    static constexpr size_t kMaxText = 0xFFFF;
    static constexpr size_t kMaxFontName = 0xFF;

    std::string_view ClassName() const override { return "cLabel"; }

    void Create(int32_t PosX, int32_t PosY, std::string_view Caption, std::string_view Name);
    void Redraw() override;
    void MoveRelative(int32_t DiffX, int32_t DiffY) override;
    // Keeps the size and texts within their fields, makes the label's font (replacing the one
    // it held), measures the text in it and sizes the box.
    void Update(FigureShape* Sender) override;
    // Strictly inside the box, grown about its centre to kMinHitSize where it is smaller; a
    // label without text is never hit.
    bool HotOrNot(int32_t PosX, int32_t PosY) override;
    void Delete() override;
    void MouseOver() override;
    void Edit() override;
    void Save(storage::cBinaryFile& BinFile) override;
    bool Load(storage::cBinaryFile& BinFile) override;

    int32_t BoxWidth() const { return boxWidth_; }
    int32_t BoxHeight() const { return boxHeight_; }
    // Where the text starts inside the box.
    plat::Point TextOffset() const { return offset_; }
    plat::GdiHandle Font() const { return font_; }
    // Pixels of a size in points at the current Scale.
    static int32_t PointsToPixels(double Points);

private:
    int32_t boxWidth_ = 0, boxHeight_ = 0;
    plat::Size extent_{0, 0};
    plat::GdiHandle font_ = 0;
    plat::Point offset_{0, 0};
    int32_t reserved_ = 0;  // a byte that only travels with the record, kept as read
};

}  // namespace figure
