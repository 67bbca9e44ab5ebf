/*
 * Holds a grid of rows_ by cols_ cell lines, stored row by row in lines_. Define asks the table
 * dialog for a size, and DefineTable rebuilds the grid from it. A rebuild keeps the cells that the
 * old and new sizes share. Update measures every cell into per-column widths and per-row heights
 * and totals them with margins and border, and Redraw places cells and grid lines from those
 * values, so Update must come first. SaveHead and LoadHead write and check the table's own fields;
 * LoadHead refuses a record before any cell is made.
 */
#include "equation/model/cTable.h"

#include "equation/model/EquationWindow.h"
#include "equation/model/mFont.h"
#include "storage/mGraphics.h"

#include <algorithm>

namespace equation {

namespace {

// A cell line takes at least this many bytes of a record.
constexpr int64_t kMinCellRecord = 30;

// Places a size in its slot: 1 centres it (slot 40, size 10 gives 15), 2 pushes it to the far end
// (30), and any other value keeps it at 0.
int32_t Offset(int32_t align, int32_t slot, int32_t size) {
    switch (align) {
    case 1: return (slot - size) / 2;
    case 2: return slot - size;
    default: return 0;
    }
}

}  // namespace

// A new table has no lines until Define or LoadHead sizes it.
cTable::cTable() : EquationStructure(50, 0) {}
cTable::~cTable() = default;

cLine* cTable::Cell(int32_t row, int32_t col) const {
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return nullptr;
    return &ChildLine(static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col));
}

// Returns 0 for a column that Update has not measured yet.
int32_t cTable::ColumnWidth(int32_t col) const {
    if (col < 0 || col >= static_cast<int32_t>(colWidths_.size())) return 0;
    return colWidths_[static_cast<size_t>(col)];
}

int32_t cTable::RowHeight(int32_t row) const {
    if (row < 0 || row >= static_cast<int32_t>(rowHeights_.size())) return 0;
    return rowHeights_[static_cast<size_t>(row)];
}

// The grid and both previous counts are cleared, so the grid is rebuilt after the dialog unless
// the dialog has already built one that matches the counts.
bool cTable::Define(int32_t OType, float, const std::string& DefaultBuffer) {
    oType_ = OType;
    lines_.clear();
    rows_ = cols_ = 0;
    PrevRowCount = 0;
    PrevColCount = 0;
    const bool confirmed = Window().TableDialog(*this);
    // A cancelled dialog leaves the table with no cells and reports false.
    if (!confirmed) return false;
    // A grid that does not match the counts would write a record its reader cannot follow.
    if (lines_.empty() || PrevRowCount != RowCount || PrevColCount != ColCount)
        DefineTable(ColCount, RowCount);
    // The items that were selected become the first cell's, as the other structures take them
    // into their main line; the caret stays in the line that received the table.
    if (!DefaultBuffer.empty()) Cell(0, 0)->PasteSelection(DefaultBuffer);
    return true;
}

void cTable::DefineTable(int32_t Cols, int32_t Rows) {
    // A table has at least one cell; the dialog never offers more than kMaxTableSize.
    Cols = std::clamp(Cols, 1, kMaxTableSize);
    Rows = std::clamp(Rows, 1, kMaxTableSize);
    ColCount = Cols;
    RowCount = Rows;
    // The caret in a cell that goes moves to the nearest cell that stays.
    int32_t activeRow = -1, activeCol = -1;
    // Finds the cell whose line holds the caret; when none does, both indices stay -1 and the
    // caret is left alone.
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t c = 0; c < cols_; ++c)
            if (Cell(r, c)->Holds(ActiveLine)) {
                activeRow = r;
                activeCol = c;
            }
    std::vector<std::unique_ptr<cLine>> grid;
    grid.reserve(static_cast<size_t>(Rows) * static_cast<size_t>(Cols));
    for (int32_t r = 0; r < Rows; ++r) {
        for (int32_t c = 0; c < Cols; ++c) {
            // A cell is moved into the new grid only if it lies inside the previous counts and
            // inside the old grid. Its old index uses the old cols_, because lines_ still has the
            // old layout.
            if (r < PrevRowCount && c < PrevColCount && Cell(r, c))
                grid.push_back(std::move(lines_[static_cast<size_t>(r) * static_cast<size_t>(cols_) +
                                                static_cast<size_t>(c)]));
            else grid.push_back(std::make_unique<cLine>());
        }
    }
    // Example: caret in row 4 and the grid cut to 3 rows gives row 2, in the same column.
    const bool dropped = activeRow >= Rows || activeCol >= Cols;
    // Assigning the new grid destroys the cells that were not moved, so any pointer into a dropped
    // cell must be reset below.
    lines_ = std::move(grid);
    rows_ = Rows;
    cols_ = Cols;
    if (dropped) ActiveLine = Cell(std::min(activeRow, Rows - 1), std::min(activeCol, Cols - 1));
    PrevRowCount = Rows;
    PrevColCount = Cols;
    // A resized grid takes its line colour from the current format.
    ColorCode = CurrentFormat.ColorIndex;
}

void cTable::Update() {
    // Widths and heights are rebuilt from zero, so a cell that shrank shrinks its column.
    colWidths_.assign(static_cast<size_t>(cols_), 0);
    rowHeights_.assign(static_cast<size_t>(rows_), 0);
    for (int32_t r = 0; r < rows_; ++r) {
        for (int32_t c = 0; c < cols_; ++c) {
            cLine& cell = *Cell(r, c);
            cell.Update();
            int32_t& width = colWidths_[static_cast<size_t>(c)];
            int32_t& height = rowHeights_[static_cast<size_t>(r)];
            width = std::max(width, cell.Width);
            height = std::max(height, cell.Height);
        }
    }
    int64_t width = BorderWidth;
    // Each column adds its width plus a margin on both sides: three columns of 20 with margin 5
    // and border 1 give 1 + 3 * 30 = 91.
    for (int32_t w : colWidths_) width += w + 2 * int64_t{hMargin_};
    int64_t height = BorderWidth;
    for (int32_t h : rowHeights_) height += h + 2 * int64_t{vMargin_};
    Width = Extent(width);
    Height = Extent(height);
    BelowHeight = Height / 2;
    const cLine* first = Cell(0, 0);
    // A table with no cells reports a font height of 0.
    MaxFontHeight = first ? first->MaxFontHeight : 0;
}

void cTable::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX = Position(PosX);
    Top = PosY = Position(PosY);
    // Grid lines need a border and a context; the cells are drawn either way.
    const bool lines = HasBorder && DrawDC;
    const auto gridLine = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // The cells drew their own fonts and pens: the grid pen is selected again each time.
        storage::mGraphics::SetPen(*DrawDC, 0, BorderWidth, ColorOf(ColorCode));
        storage::mGraphics::DrawLine(*DrawDC, x1, y1, x2, y2);
    };
    if (lines) {
        // The top and left edges are drawn first; each column's right edge and each row's bottom
        // edge follow as the loops pass them.
        gridLine(PosX, PosY, PosX + Width - BorderWidth, PosY);
        gridLine(PosX, PosY, PosX, PosY + Height - BorderWidth);
    }
    int32_t y = PosY;
    for (int32_t r = 0; r < rows_; ++r) {
        int32_t x = PosX;
        const int32_t rowHeight = RowHeight(r);
        for (int32_t c = 0; c < cols_; ++c) {
            cLine& cell = *Cell(r, c);
            const int32_t colWidth = ColumnWidth(c);
            // The cell is placed inside the margin and then aligned within the widest cell of its
            // column and the tallest of its row.
            cell.Redraw(x + hMargin_ + Offset(HAlign, colWidth, cell.Width),
                        y + vMargin_ + Offset(VAlign, rowHeight, cell.Height));
            // The next column starts after this one's width and both margins; its left edge line
            // runs the full height from Top.
            x = Position(int64_t{x} + colWidth + 2 * hMargin_);
            if (lines) gridLine(x, Top, x, Top + Height - BorderWidth);
        }
        y = Position(int64_t{y} + rowHeight + 2 * vMargin_);
        if (lines) gridLine(Left, y, Left + Width - BorderWidth, y);
    }
}

void cTable::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    if (Reason == 5) {
        // Reason 5 opens the dialog; its answer is not used here.
        Window().TableDialog(*this);
        return;
    }
    EquationStructure::FindItem(PosX, PosY, Reason);
}

// The head takes 2+2+4+4+1+1+1+2+1 bytes and then 19 reserved bytes, 37 in all, in the order that
// LoadHead reads them.
void cTable::SaveHead(storage::cBinaryFile& Binfile) const {
    Binfile.PutInt(rows_, 2);
    Binfile.PutInt(cols_, 2);
    Binfile.PutInt(hMargin_, 4);
    Binfile.PutInt(vMargin_, 4);
    Binfile.PutInt(HAlign, 1);
    Binfile.PutInt(VAlign, 1);
    // The border flag is written as 255 or 0; the reader takes any non-zero byte as a border.
    Binfile.PutInt(HasBorder ? 255 : 0, 1);
    Binfile.PutInt(BorderWidth, 2);
    Binfile.PutInt(ColorCode, 1);
    Binfile.ReserveBytes(19);
}

EquationStructure::Head cTable::LoadHead(storage::cBinaryFile& Binfile, int32_t OType) {
    // Every failed check throws, so no field of the table is changed by a bad record.
    const auto check = [](bool sound, const char* what) {
        if (!sound) throw storage::BinaryFileError(what);
    };
    const int32_t rows = Binfile.GetInt(2);
    const int32_t cols = Binfile.GetInt(2);
    check(rows >= 1 && rows <= kMaxTableSize && cols >= 1 && cols <= kMaxTableSize, "table size");
    const int32_t hMargin = Binfile.GetInt(4);
    const int32_t vMargin = Binfile.GetInt(4);
    check(hMargin >= 0 && hMargin <= kMaxCellMargin && vMargin >= 0 && vMargin <= kMaxCellMargin,
          "cell margin");
    const int32_t hAlign = Binfile.GetInt(1);
    const int32_t vAlign = Binfile.GetInt(1);
    // An alignment above 2 is refused.
    check(hAlign <= 2 && vAlign <= 2, "cell alignment");
    const bool border = Binfile.GetInt(1) != 0;
    const int32_t borderWidth = Binfile.GetInt(2);
    check(borderWidth >= 1 && borderWidth <= kMaxBorderWidth, "border width");
    const int32_t color = LoadColorByte(Binfile);
    Binfile.SkipBytes(19);
    // Refused before anything is made for cells the record cannot hold.
    const int64_t remaining = Binfile.BufferSize() - Binfile.Position();
    // The product is taken in 64 bits: 100 rows by 100 columns need at least 300000 bytes left in
    // the record.
    check(int64_t{rows} * cols * kMinCellRecord <= remaining, "table larger than its record");
    // The cell count is returned; the callback sets the grid size, the counts and the previous
    // counts together so DefineTable sees a matching grid, and clears the measured sizes until the
    // next Update.
    return {static_cast<size_t>(rows) * static_cast<size_t>(cols), [=, this] {
                oType_ = OType;
                rows_ = RowCount = PrevRowCount = rows;
                cols_ = ColCount = PrevColCount = cols;
                hMargin_ = hMargin;
                vMargin_ = vMargin;
                HAlign = hAlign;
                VAlign = vAlign;
                HasBorder = border;
                BorderWidth = borderWidth;
                ColorCode = color;
                colWidths_.clear();
                rowHeights_.clear();
            }};
}

}  // namespace equation
