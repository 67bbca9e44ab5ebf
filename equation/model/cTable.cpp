#include "cTable.h"

#include "mFont.h"
#include "mGraphics.h"

#include <algorithm>

namespace equation {

std::function<bool(cTable&)> TableDialog;

namespace {

// Sizes read from a record are bounded by what it can hold; a cell line takes at least this.
constexpr int32_t kMinCellRecord = 30;

int32_t Offset(int32_t align, int32_t slot, int32_t size) {
    switch (align) {
    case 1: return (slot - size) / 2;
    case 2: return slot - size;
    default: return 0;
    }
}

}  // namespace

cTable::cTable() = default;
cTable::~cTable() = default;

cLine* cTable::Cell(int32_t row, int32_t col) {
    if (row < 0 || col < 0 || row >= static_cast<int32_t>(cells_.size())) return nullptr;
    auto& r = cells_[static_cast<size_t>(row)];
    if (col >= static_cast<int32_t>(r.size())) return nullptr;
    return r[static_cast<size_t>(col)].get();
}

int32_t cTable::ColumnWidth(int32_t col) const {
    if (col < 0 || col >= static_cast<int32_t>(colWidths_.size())) return 0;
    return colWidths_[static_cast<size_t>(col)];
}

int32_t cTable::RowHeight(int32_t row) const {
    if (row < 0 || row >= static_cast<int32_t>(rowHeights_.size())) return 0;
    return rowHeights_[static_cast<size_t>(row)];
}

bool cTable::Define(int32_t OType, float, const std::string& DefaultBuffer) {
    oType_ = OType;
    cells_.clear();
    PrevRowCount = 0;
    PrevColCount = 0;
    const bool confirmed = TableDialog ? TableDialog(*this) : true;
    if (!confirmed) return false;
    // A grid that does not match the counts would write a record its reader cannot follow.
    if (cells_.empty() || PrevRowCount != RowCount || PrevColCount != ColCount)
        DefineTable(ColCount, RowCount);
    // The items that were selected become the first cell's, as the other structures take them
    // into their main line; the caret stays in the line that received the table.
    if (!DefaultBuffer.empty()) {
        if (cLine* first = Cell(0, 0)) first->PasteSelection(DefaultBuffer);
    }
    return true;
}

void cTable::DefineTable(int32_t Cols, int32_t Rows) {
    // A table has at least one cell; the dialog never offers more than kMaxTableSize.
    Cols = std::clamp(Cols, 1, kMaxTableSize);
    Rows = std::clamp(Rows, 1, kMaxTableSize);
    // The caret in a cell that goes moves to the nearest cell that stays.
    int32_t activeRow = -1, activeCol = -1;
    for (int32_t r = 0; r < static_cast<int32_t>(cells_.size()); ++r)
        for (int32_t c = 0; c < static_cast<int32_t>(cells_[static_cast<size_t>(r)].size()); ++c)
            if (cells_[static_cast<size_t>(r)][static_cast<size_t>(c)]->Holds(ActiveLine)) {
                activeRow = r;
                activeCol = c;
            }
    ColCount = Cols;
    RowCount = Rows;
    std::vector<std::vector<std::unique_ptr<cLine>>> grid(static_cast<size_t>(Rows));
    for (int32_t r = 0; r < Rows; ++r) {
        auto& row = grid[static_cast<size_t>(r)];
        row.resize(static_cast<size_t>(Cols));
        for (int32_t c = 0; c < Cols; ++c) {
            auto& cell = row[static_cast<size_t>(c)];
            if (r < PrevRowCount && c < PrevColCount && Cell(r, c))
                cell = std::move(cells_[static_cast<size_t>(r)][static_cast<size_t>(c)]);
            else cell = std::make_unique<cLine>();
        }
    }
    const bool dropped = activeRow >= Rows || activeCol >= Cols;
    cells_ = std::move(grid);
    if (dropped) ActiveLine = Cell(std::min(activeRow, Rows - 1), std::min(activeCol, Cols - 1));
    PrevRowCount = Rows;
    PrevColCount = Cols;
    ColorCode = CurrentFormat.ColorIndex;
}

void cTable::Update() {
    // Sized by the grid itself, which the counts describe unless a caller changed them.
    size_t cols = 0;
    for (const auto& row : cells_) cols = std::max(cols, row.size());
    colWidths_.assign(cols, 0);
    rowHeights_.assign(cells_.size(), 0);
    for (size_t r = 0; r < cells_.size(); ++r) {
        for (size_t c = 0; c < cells_[r].size(); ++c) {
            cLine& cell = *cells_[r][c];
            cell.Update();
            colWidths_[c] = std::max(colWidths_[c], cell.Width);
            rowHeights_[r] = std::max(rowHeights_[r], cell.Height);
        }
    }
    Width = BorderWidth;
    for (int32_t w : colWidths_) Width += w + 2 * hMargin_;
    Height = BorderWidth;
    for (int32_t h : rowHeights_) Height += h + 2 * vMargin_;
    BelowHeight = Height / 2;
    const cLine* first = Cell(0, 0);
    MaxFontHeight = first ? first->MaxFontHeight : 0;
}

void cTable::Redraw(int32_t PosX, int32_t PosY) {
    Left = PosX;
    Top = PosY;
    const bool lines = HasBorder && DrawDC;
    if (lines) {
        storage::mGraphics::SetPen(*DrawDC, 0, BorderWidth, ColorOf(ColorCode));
        storage::mGraphics::DrawLine(*DrawDC, PosX, PosY, PosX + Width - BorderWidth, PosY);
        storage::mGraphics::DrawLine(*DrawDC, PosX, PosY, PosX, PosY + Height - BorderWidth);
    }
    int32_t y = PosY;
    for (size_t r = 0; r < cells_.size(); ++r) {
        int32_t x = PosX;
        for (size_t c = 0; c < cells_[r].size(); ++c) {
            cLine& cell = *cells_[r][c];
            const int32_t colWidth = c < colWidths_.size() ? colWidths_[c] : 0;
            const int32_t rowHeight = r < rowHeights_.size() ? rowHeights_[r] : 0;
            cell.Redraw(x + hMargin_ + Offset(HAlign, colWidth, cell.Width),
                        y + vMargin_ + Offset(VAlign, rowHeight, cell.Height));
            x += colWidth + 2 * hMargin_;
            // The cells drew their own fonts and pens: the grid pen is selected again.
            if (lines) {
                storage::mGraphics::SetPen(*DrawDC, 0, BorderWidth, ColorOf(ColorCode));
                storage::mGraphics::DrawLine(*DrawDC, x, Top, x, Top + Height - BorderWidth);
            }
        }
        y += RowHeight(static_cast<int32_t>(r)) + 2 * vMargin_;
        if (lines) {
            storage::mGraphics::SetPen(*DrawDC, 0, BorderWidth, ColorOf(ColorCode));
            storage::mGraphics::DrawLine(*DrawDC, Left, y, Left + Width - BorderWidth, y);
        }
    }
}

void cTable::FindItem(int32_t PosX, int32_t PosY, int32_t Reason) {
    if (Reason == 5) {
        if (TableDialog) TableDialog(*this);
        return;
    }
    for (auto& row : cells_) {
        for (auto& cell : row) {
            if (cell->Left - hMargin_ < PosX && PosX < cell->Left + cell->Width + hMargin_ &&
                cell->Top < PosY && PosY < cell->Top + cell->Height) {
                cell->FindItem(PosX, PosY, Reason);
                break;
            }
        }
    }
}

void cTable::Save(storage::cBinaryFile& Binfile) const {
    // The grid's own size, so the cells that follow always match the counts.
    const size_t cols = cells_.empty() ? 0 : cells_.front().size();
    Binfile.PutInt(oType_, 2);
    Binfile.PutInt(static_cast<int32_t>(cells_.size()), 2);
    Binfile.PutInt(static_cast<int32_t>(cols), 2);
    Binfile.PutInt(hMargin_, 4);
    Binfile.PutInt(vMargin_, 4);
    Binfile.PutInt(HAlign, 1);
    Binfile.PutInt(VAlign, 1);
    Binfile.PutInt(HasBorder ? 255 : 0, 1);
    Binfile.PutInt(BorderWidth, 2);
    Binfile.PutInt(ColorCode, 1);
    Binfile.ReserveBytes(19);
    for (const auto& row : cells_)
        for (const auto& cell : row) cell->Save(Binfile);
}

namespace {
constexpr int32_t kMaxMargin = 1000;
}  // namespace

void cTable::Load(storage::cBinaryFile& Binfile) {
    const int32_t oType = Binfile.GetInt(2);
    if (oType != 50) throw storage::BinaryFileError("not a table record");
    const int32_t rows = Binfile.GetInt(2);
    const int32_t cols = Binfile.GetInt(2);
    // The table writes margins of a few pixels; a damaged record's wild margin must not
    // overflow the layout sums.
    const int32_t hMargin = std::clamp(Binfile.GetInt(4), 0, kMaxMargin);
    const int32_t vMargin = std::clamp(Binfile.GetInt(4), 0, kMaxMargin);
    const int32_t hAlign = Binfile.GetInt(1);
    const int32_t vAlign = Binfile.GetInt(1);
    const bool border = Binfile.GetInt(1) != 0;
    const int32_t borderWidth = Binfile.GetInt(2);
    const int32_t color = Binfile.GetInt(1);
    Binfile.SkipBytes(19);
    // A hostile size must not make us allocate more cells than the record can hold.
    const int64_t remaining = Binfile.BufferSize() - Binfile.Position();
    if (static_cast<int64_t>(rows) * cols * kMinCellRecord > remaining)
        throw storage::BinaryFileError("table larger than its record");
    std::vector<std::vector<std::unique_ptr<cLine>>> grid(static_cast<size_t>(rows));
    for (auto& row : grid) {
        row.resize(static_cast<size_t>(cols));
        for (auto& cell : row) {
            cell = std::make_unique<cLine>();
            cell->Load(Binfile);
        }
    }
    oType_ = oType;
    RowCount = PrevRowCount = rows;
    ColCount = PrevColCount = cols;
    hMargin_ = hMargin;
    vMargin_ = vMargin;
    HAlign = hAlign;
    VAlign = vAlign;
    HasBorder = border;
    BorderWidth = borderWidth;
    ColorCode = color;
    cells_ = std::move(grid);
    colWidths_.clear();
    rowHeights_.clear();
}

}  // namespace equation
