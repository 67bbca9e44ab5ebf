// A table: a grid of cell lines, each cell aligned in its column and row, with optional grid
// lines. The whole table is centred on the baseline of the line that holds it. Its cells are
// its child lines, row by row.
#pragma once

#include "equation/model/EquationStructure.h"
#include "equation/model/cLine.h"

#include <cstdint>
#include <vector>

namespace equation {

// The largest number of rows or columns (the table dialog accepts up to 99.5, which rounds to
// 100).
inline constexpr int32_t kMaxTableSize = 100;
// The cell margin the table writes, and the largest one a record may hold.
inline constexpr int32_t kCellMargin = 5;
inline constexpr int32_t kMaxCellMargin = 1000;
// Grid line widths: 1 thin, 2 medium, 3 thick.
inline constexpr int32_t kMaxBorderWidth = 3;

class cTable : public EquationStructure {
public:
    cTable();
    ~cTable() override;

    // Empties the grid and asks the dialog for the size; on OK the cut items fill the first
    // cell. Cells keep a FontScale of 1 whatever FScale is.
    bool Define(int32_t OType, float FScale, const std::string& DefaultBuffer) override;
    void Update() override;
    void Redraw(int32_t PosX, int32_t PosY) override;
    // Reason 5 (double-click) opens the dialog instead.
    void FindItem(int32_t PosX, int32_t PosY, int32_t Reason) override;

    // Resizes the grid (1..kMaxTableSize each way), keeping the cells that lie inside both the
    // old and the new size. A caret in a dropped cell moves to the nearest cell that stays.
    void DefineTable(int32_t Cols, int32_t Rows);

    int32_t RowCount = 3;
    int32_t ColCount = 3;
    int32_t PrevRowCount = 0;
    int32_t PrevColCount = 0;
    int32_t HAlign = 1;  // 0 left, 1 centre, 2 right
    int32_t VAlign = 1;  // 0 top, 1 middle, 2 bottom
    bool HasBorder = true;
    int32_t BorderWidth = 1;

    // Null outside the grid (0-based row and column).
    cLine* Cell(int32_t row, int32_t col) const;
    int32_t ColumnWidth(int32_t col) const;
    int32_t RowHeight(int32_t row) const;
    int32_t HMargin() const { return hMargin_; }
    int32_t VMargin() const { return vMargin_; }

private:
    bool IsOwnCode(int32_t OType) const override { return OType == 50; }
    // The margin beside a cell still counts as the cell.
    int32_t HitSlack() const override { return hMargin_; }
    void SaveHead(storage::cBinaryFile& Binfile) const override;
    Head LoadHead(storage::cBinaryFile& Binfile, int32_t OType) override;

    // The grid's own size: the record and the lines follow it, whatever the counts say.
    int32_t rows_ = 0;
    int32_t cols_ = 0;
    int32_t hMargin_ = kCellMargin;
    int32_t vMargin_ = kCellMargin;
    std::vector<int32_t> colWidths_;
    std::vector<int32_t> rowHeights_;
};

}  // namespace equation
