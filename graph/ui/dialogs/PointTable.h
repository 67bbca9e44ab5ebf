// The point table of the point set dialog, standing in for a flex grid with one fixed row (the
// headings) and one fixed column (the row numbers): columns X and Y, a hidden label column and
// a hidden column that ties a row to the point whose appearance it carries. Cells are typed
// into directly, without an editor: a character is appended to the current cell, Backspace
// takes the last one off, Enter goes from X to Y and from Y to a new row. Rows count from 1
// below the headings, as the dialog speaks of them (widget row 0 is row 1).
#pragma once

#include <QTableWidget>

#include <functional>

namespace graph {

class PointTable : public QTableWidget {
public:
    enum Column { kNumber = 0, kX = 1, kY = 2, kLabel = 3, kWorkPoint = 4 };

    explicit PointTable(QWidget* parent = nullptr);

    // Rows below the headings.
    int Rows() const { return rowCount(); }
    QString Text(int row, int column) const;
    void SetText(int row, int column, const QString& text);
    // Whether both X and Y of the row hold numbers.
    bool HoldsNumbers(int row) const;
    // An empty row at the end, or before the given row (both 1-based); then the rows from
    // there on are renumbered (those above keep their numbers).
    void AppendRow();
    // That many empty rows at the end, numbered, added at once.
    void AppendRows(int count);
    void InsertRowBefore(int row);
    void RemoveRow(int row);
    // The row numbers in the fixed column, from the given row (1-based) to the last.
    void Renumber(int from = 1);
    // The current row (1-based), 0 when there is none.
    int CurrentRow() const { return currentRow() + 1; }
    void SetCurrentCell(int row, int column) { setCurrentCell(row - 1, column); }

    // Called whenever another cell becomes the current one, with its row (1-based).
    std::function<void(int)> CellEntered;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

}  // namespace graph
