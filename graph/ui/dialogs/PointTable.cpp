/*
 * Implements the point table on top of QTableWidget, and every accessor translates the dialog's
 * 1-based rows into the widget's 0-based ones. Calls that change rows renumber from the affected
 * row, so the number column reads 1, 2, 3 down the table. Qt's editors are switched off, so
 * keyPressEvent does the editing by appending characters to the current X or Y cell or removing
 * them. currentChanged grows the table as the last row is filled and reports each entered cell
 * through CellEntered.
 */
#include "graph/ui/dialogs/PointTable.h"

#include "graph/ui/dialogs/DialogText.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace graph {

namespace {

QTableWidgetItem* NumberCell(int number) {
    auto* cell = new QTableWidgetItem(QString::number(number));
    // The fixed column: never current, never typed into.
    cell->setFlags(Qt::NoItemFlags);
    cell->setTextAlignment(Qt::AlignCenter);
    return cell;
}

}  // namespace

PointTable::PointTable(QWidget* parent) : QTableWidget(0, 5, parent) {
    setObjectName(QStringLiteral("Grid"));
    setHorizontalHeaderLabels({QString(), QStringLiteral("X"), QStringLiteral("Y"), QString(), QString()});
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setColumnWidth(kNumber, 30);
    setColumnWidth(kX, 60);
    setColumnWidth(kY, 60);
    setColumnHidden(kLabel, true);
    setColumnHidden(kWorkPoint, true);
}

QString PointTable::Text(int row, int column) const {
    // A cell that was never set returns empty text.
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell ? cell->text() : QString();
}

void PointTable::SetText(int row, int column, const QString& text) {
    // Cells are created on first write, so rows added by AppendRows hold no X or Y items until
    // something is typed into them.
    if (QTableWidgetItem* cell = item(row - 1, column))
        cell->setText(text);
    else
        setItem(row - 1, column, new QTableWidgetItem(text));
}

bool PointTable::HoldsNumbers(int row) const {
    return row >= 1 && row <= Rows() && IsNumber(Text(row, kX)) && IsNumber(Text(row, kY));
}

void PointTable::AppendRow() { InsertRowBefore(Rows() + 1); }

void PointTable::AppendRows(int count) {
    const int first = Rows() + 1;
    // A negative count adds nothing, and only the new rows are numbered because the rows above are
    // unchanged.
    setRowCount(Rows() + std::max(count, 0));
    Renumber(first);
}

void PointTable::InsertRowBefore(int row) {
    // Inserting here shifts this row and those below it, so numbering restarts from the new row.
    insertRow(row - 1);
    Renumber(row);
}

void PointTable::RemoveRow(int row) {
    removeRow(row - 1);
    // The rows after the removed one move up one place and are renumbered. Renumbering from a row
    // past the end does nothing.
    Renumber(row);
}

void PointTable::Renumber(int from) {
    // A `from` below 1 counts as 1. Existing number cells are reused, and missing ones (for
    // example after insertRow) are created.
    for (int row = std::max(from, 1) - 1; row < rowCount(); ++row) {
        if (QTableWidgetItem* cell = item(row, kNumber))
            cell->setText(QString::number(row + 1));
        else
            setItem(row, kNumber, NumberCell(row + 1));
    }
}

void PointTable::keyPressEvent(QKeyEvent* event) {
    const int row = CurrentRow();
    const int column = currentColumn();
    // With no current row, or outside the X and Y columns, keys behave as in a plain table.
    if (row < 1 || (column != kX && column != kY)) return QTableWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Backspace: {
        const QString text = Text(row, column);
        // Only a cell with non-blank text loses its last character, so a cell holding only spaces
        // is left alone.
        if (!text.trimmed().isEmpty()) SetText(row, column, text.left(text.size() - 1));
        return event->accept();
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (column == kX) {
            SetCurrentCell(row, kY);
        } else {
            // Enter in Y always appends a row at the end. On a middle row the cursor still moves
            // to the row just below, not to the new row.
            AppendRow();
            SetCurrentCell(row + 1, kX);
        }
        return event->accept();
    default: break;
    }
    const QString typed = event->text();
    // Printable characters typed without Ctrl or Alt are appended, while shortcuts and navigation
    // keys fall through to the table.
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        SetText(row, column, Text(row, column) + typed);
        return event->accept();
    }
    QTableWidget::keyPressEvent(event);
}

void PointTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableWidget::currentChanged(current, previous);
    // Leaving a filled cell of the last row leaves a new empty row to type into.
    if (previous.isValid() && previous.row() == rowCount() - 1 &&
        !Text(previous.row() + 1, previous.column()).isEmpty())
        AppendRow();
    // Reports 0 when no cell is current, and the 1-based row otherwise.
    if (CellEntered) CellEntered(current.isValid() ? current.row() + 1 : 0);
}

}  // namespace graph
