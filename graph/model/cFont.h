// A text font in model pixels for the grid's labels, the axes' constant symbols, fraction
// labels and point labels. Its handle lives only around drawing: Create before, Destroy after.
// Drawing and measuring go to the program's drawing context (DrawDC).
#pragma once

#include "platform/GdiTypes.h"
#include "storage/cBinaryFile.h"

#include <cstdint>
#include <string>

namespace graph {

class cFont {
public:
    cFont() = default;
    // Copies describe the same font but own no handle: each copy creates its own.
    cFont(const cFont& other);
    cFont& operator=(const cFont& other);
    cFont(cFont&& other) noexcept;
    cFont& operator=(cFont&& other) noexcept;
    ~cFont();

    std::string Name = "Times New Roman";
    int32_t Size = 16;
    bool IsItalic = false;
    bool IsBold = false;
    bool IsUnderline = false;
    bool IsStrikethru = false;
    plat::ColorRef Color = 0;
    int32_t Angle = 0;  // escapement, tenths of a degree
    // Extent of the last TextSize.
    int32_t Width = 0;
    int32_t Height = 0;

    void Create();
    void Destroy();
    void DrawText(int32_t x, int32_t y, const std::string& str);
    void TextSize(const std::string& str);
    cFont Clone() const;
    void Save(storage::cBinaryFile& BinFile) const;
    void Load(storage::cBinaryFile& BinFile);
    // Edits the font through the common font dialog; a cancelled dialog changes nothing but
    // the size's round trip through points.
    void ShowDialog();

    static int32_t PointToPixel(double Points);
    static double PixelToPoint(int32_t Pixels);

    plat::GdiHandle Handle() const { return handle_; }

private:
    // Selects the handle into DrawDC, remembering the font it replaced.
    void Select();
    void CopyDescription(const cFont& other);

    plat::GdiHandle handle_ = 0;
    plat::GdiHandle previousFont_ = 0;
};

}  // namespace graph
