/*
 * Builds and runs the point set dialog. A points tab holds a table of x, y, label and work-point
 * columns, with edit, insert, delete and apply-style buttons; a lines tab holds the set's
 * connecting line. Each row's work-point column holds a 1-based index into workPoints_, which
 * pairs the row with the cPoint whose appearance it carries. That cPoint is either one of the
 * set's own points or one that Edit made and the list owns. Display loads the rows and runs exec.
 * OK checks every numeric row, then SaveRows copies the styles out, clears the set's points and
 * rebuilds them from the table.
 */
#include "graph/ui/dialogs/fPointSet.h"

#include "platform/qt/ColorSwatch.h"
#include "platform/DialogService.h"
#include "graph/ui/dialogs/DialogText.h"
#include "platform/FontEngine.h"
#include "graph/ui/dialogs/GridChecks.h"
#include "graph/ui/dialogs/LineImages.h"
#include "graph/ui/dialogs/PointTable.h"
#include "graph/ui/dialogs/TabFrames.h"
#include "graph/model/cPointSet.h"
#include "graph/model/mNumbers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace graph {

namespace {

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Every button here, OK and Cancel included, has autoDefault off, so giving a button focus
    // does not make it the dialog's default.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

fPointSet::fPointSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fPointSet"));
    setWindowTitle(QStringLiteral("Point Set"));
    setModal(true);
    setFont(plat::FontEngine::DialogFont());

    Tabs = new TabFrames(this);

    frmPoints = new QFrame(Tabs);
    frmPoints->setObjectName(QStringLiteral("frmPoints"));
    Grid = new PointTable(frmPoints);
    // The table calls back whenever a row is entered, so that Edit and Apply Style follow whether
    // that row holds numbers.
    Grid->CellEntered = [this](int row) { RowEntered(row); };
    cmdEdit = Button("cmdEdit", "Edit Point", frmPoints);
    cmdInsert = Button("cmdInsert", "Insert Point", frmPoints);
    cmdDelete = Button("cmdDelete", "Delete Point", frmPoints);
    cmdApplyStyle = Button("cmdApplyStyle", "Apply Style", frmPoints);
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdInsert, &QPushButton::clicked, this, [this] { cmdInsert_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdApplyStyle, &QPushButton::clicked, this, [this] { cmdApplyStyle_Click(); });
    auto* pointButtons = new QVBoxLayout;
    for (QPushButton* button : {cmdEdit, cmdInsert, cmdDelete, cmdApplyStyle}) pointButtons->addWidget(button);
    pointButtons->addStretch();
    auto* points = new QHBoxLayout(frmPoints);
    points->addWidget(Grid, 1);
    points->addLayout(pointButtons);

    frmLines = new QFrame(Tabs);
    frmLines->setObjectName(QStringLiteral("frmLines"));
    cboLineType = new QComboBox(frmLines);
    cboLineType->setObjectName(QStringLiteral("cboLineType"));
    cboLineType->addItems({QStringLiteral("None"), QStringLiteral("Connect Points"), QStringLiteral("Linear Regression")});
    cboLineType->setCurrentIndex(0);
    auto* appearance = new QGroupBox(QStringLiteral("Appearance"), frmLines);
    cboStyle = new QComboBox(appearance);
    cboStyle->setObjectName(QStringLiteral("cboStyle"));
    FillPenStyles(cboStyle);
    cboWidth = new QComboBox(appearance);
    cboWidth->setObjectName(QStringLiteral("cboWidth"));
    FillPenWidths(cboWidth);
    lblColor = new plat::ColorSwatch(appearance);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    auto* pen = new QFormLayout(appearance);
    pen->addRow(QStringLiteral("Style:"), cboStyle);
    pen->addRow(QStringLiteral("Width:"), cboWidth);
    pen->addRow(QStringLiteral("Color:"), lblColor);
    auto* lines = new QVBoxLayout(frmLines);
    lines->addWidget(cboLineType);
    lines->addWidget(appearance);
    lines->addStretch();

    Tabs->AddFrame(frmPoints);
    Tabs->AddFrame(frmLines);
    Tabs->AddTab(QStringLiteral("Points"), frmPoints);
    Tabs->AddTab(QStringLiteral("Lines"), frmLines);
    Tabs->Select(0);

    // OK and Cancel are built with the same helper as the page buttons, so they share its
    // autoDefault setting.
    cmdOK = Button("cmdOK", "OK", this);
    cmdCancel = Button("cmdCancel", "Cancel", this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Tabs->PlaceIn(this, {cmdOK, cmdCancel});
    resize(360, 300);
}

fPointSet::~fPointSet() = default;

void fPointSet::Display(cPointSet& PointSetObject) {
    set_ = &PointSetObject;
    // The table is emptied first because LoadRows appends after whatever rows remain.
    Grid->setRowCount(0);
    LoadRows();
    exec();
    // The work points go with this use: the set's own are the set's, the others were not kept.
    workPoints_.clear();
    set_ = nullptr;
}

void fPointSet::LoadRows() {
    cPointSet& set = *set_;
    workPoints_.clear();
    // The rows of the points and the empty row after them, all made at once: a table grown a
    // row at a time takes many times as long for a set of thousands of points.
    const int first = Grid->Rows() + 1;
    // One row more than the points, for the empty row that ends the table.
    Grid->AppendRows(static_cast<int>(set.Points.size()) + 1);
    for (const auto& point : set.Points) {
        workPoints_.push_back({point.get(), nullptr});
        const int row = first + static_cast<int>(workPoints_.size()) - 1;
        Grid->SetText(row, PointTable::kX, NumberText(point->x));
        Grid->SetText(row, PointTable::kY, NumberText(point->y));
        Grid->SetText(row, PointTable::kLabel, ModelToText(point->Label));
        // The index written is 1-based: the list's size just after push_back.
        Grid->SetText(row, PointTable::kWorkPoint, QString::number(workPoints_.size()));
    }
    // The caret starts at row 1's X cell, and the buttons are set for that row.
    Grid->SetCurrentCell(1, PointTable::kX);
    RowEntered(1);
    SelectEntry(cboLineType, set.SetOperation);
    SelectEntry(cboStyle, set.LineStyle);
    // The width list counts from 0 while LineWidth counts from 1, so width 3 selects entry 2;
    // SaveRows adds the 1 back.
    SelectEntry(cboWidth, set.LineWidth - 1);
    lblColor->SetColor(set.LineColor);
}

void fPointSet::RowEntered(int row) {
    const bool numbers = Grid->HoldsNumbers(row);
    cmdEdit->setEnabled(numbers);
    cmdApplyStyle->setEnabled(numbers);
}

std::optional<size_t> fPointSet::WorkIndexOf(int row) const {
    const QString text = Grid->Text(row, PointTable::kWorkPoint);
    if (!IsNumber(text)) return std::nullopt;
    const double number = NumberOf(text);
    // Only whole numbers from 1 to workPoints_.size() give an index. With three work points, "2"
    // gives index 1, while "0", "4" and "2.5" give none; the negated range test also rejects NaN.
    if (!(number >= 1 && number <= static_cast<double>(workPoints_.size())) || number != std::floor(number))
        return std::nullopt;
    return static_cast<size_t>(number) - 1;
}

void fPointSet::KeepEmptyLastRow() {
    const int last = Grid->Rows();
    // After a deletion, the table ends with a row whose X and Y are empty, or a new blank row is
    // appended to make one.
    if (last == 0 || !Grid->Text(last, PointTable::kX).isEmpty() || !Grid->Text(last, PointTable::kY).isEmpty())
        Grid->AppendRow();
}

// ---- Points page ----

void fPointSet::cmdEdit_Click() {
    const int row = Grid->CurrentRow();
    // Rows start at 1; a row below 1 means there is no current row.
    if (!set_ || row < 1) return;
    cPoint* point = nullptr;
    if (const std::optional<size_t> index = WorkIndexOf(row)) {
        point = workPoints_[*index].point;
    } else {
        // A row without a valid work index gets a new point owned by workPoints_, and its
        // work-point cell is pointed at that point.
        auto made = std::make_unique<cPoint>();
        point = made.get();
        workPoints_.push_back({point, std::move(made)});
        Grid->SetText(row, PointTable::kWorkPoint, QString::number(workPoints_.size()));
    }
    // The new work point remains even when the row holds no numbers; nothing is edited in that
    // case.
    if (!Grid->HoldsNumbers(row)) return;
    // The point takes the row's numbers before Edit, so it starts from what the table shows; the
    // row is then refreshed from the point.
    point->x = NumberOf(Grid->Text(row, PointTable::kX));
    point->y = NumberOf(Grid->Text(row, PointTable::kY));
    point->Edit();
    Grid->SetText(row, PointTable::kX, NumberText(point->x));
    Grid->SetText(row, PointTable::kY, NumberText(point->y));
    Grid->SetText(row, PointTable::kLabel, ModelToText(point->Label));
}

void fPointSet::cmdInsert_Click() {
    const int row = Grid->CurrentRow();
    // With no current row, the new row goes before Rows() + 1, past the last row.
    Grid->InsertRowBefore(row >= 1 ? row : Grid->Rows() + 1);
}

void fPointSet::cmdDelete_Click() {
    const int row = Grid->CurrentRow();
    if (row < 1) return;
    // The table keeps at least one row: a lone row is emptied instead.
    if (Grid->Rows() == 1) {
        // Clearing every column through kWorkPoint also drops the row's work index.
        for (int column = PointTable::kX; column <= PointTable::kWorkPoint; ++column) Grid->SetText(1, column, QString());
    } else {
        Grid->RemoveRow(row);
        KeepEmptyLastRow();
    }
    // The buttons follow whichever row is current after the change.
    RowEntered(Grid->CurrentRow());
}

void fPointSet::cmdApplyStyle_Click() {
    const int row = Grid->CurrentRow();
    if (row < 1) return;
    const plat::MsgResult answer = plat::MsgBox(QStringLiteral("Apply selected point's style to all points?"),
                                                plat::kMbYesNo | plat::kMbQuestion, QString());
    // Only No stops the action; any other answer goes ahead.
    if (answer == plat::MsgResult::No) return;
    const QString carried = Grid->Text(row, PointTable::kWorkPoint);
    // The style is spread by copying the selected row's work index into every row, empty ones
    // included. No point changes until SaveRows copies that style to each rebuilt point, and an
    // empty index leaves every point with the appearance CreateItem gives it.
    for (int other = 1; other <= Grid->Rows(); ++other) Grid->SetText(other, PointTable::kWorkPoint, carried);
}

// ---- OK and Cancel ----

void fPointSet::CopyStyle(const cPoint& source, cPoint& target) {
    // Copies appearance only; the target keeps its own coordinates and label.
    target.Style = source.Style;
    target.Radius = source.Radius;
    target.PenWidth = source.PenWidth;
    target.PenColor = source.PenColor;
    target.FillStyle = source.FillStyle;
    target.FillColor = source.FillColor;
    target.LabelLocation = source.LabelLocation;
    target.LabelFont = source.LabelFont.Clone();
}

void fPointSet::SaveRows() {
    cPointSet& set = *set_;
    // The set's own points go with ClearPoints; their appearances are taken first.
    std::vector<std::unique_ptr<cPoint>> styles;
    for (const WorkPoint& work : workPoints_) {
        styles.push_back(std::make_unique<cPoint>());
        // One copy per work point, in index order, so a row's work index still finds its style
        // after the points themselves are gone.
        CopyStyle(*work.point, *styles.back());
    }
    std::vector<std::optional<size_t>> styleOfRow;
    // The indices are read before workPoints_ is cleared, and styleOfRow[row - 1] belongs to that
    // row.
    for (int row = 1; row <= Grid->Rows(); ++row) styleOfRow.push_back(WorkIndexOf(row));
    // Clearing frees the points Edit made and drops the pointers to the set's points before
    // ClearPoints.
    workPoints_.clear();
    set.ClearPoints();
    for (int row = 1; row <= Grid->Rows(); ++row) {
        // Rows that hold no numbers, such as the trailing empty row, add no point.
        if (!Grid->HoldsNumbers(row)) continue;
        cPoint* point = set.CreateItem();
        point->SetPoint(TextToModel(Grid->Text(row, PointTable::kX)), TextToModel(Grid->Text(row, PointTable::kY)));
        point->Label = TextToModel(Grid->Text(row, PointTable::kLabel));
        // A row with no work index keeps the appearance CreateItem gave the new point.
        if (const std::optional<size_t> style = styleOfRow[static_cast<size_t>(row) - 1])
            CopyStyle(*styles[*style], *point);
    }
    set.SetOperation = EntryOr(cboLineType, set.SetOperation);
    set.LineStyle = EntryOr(cboStyle, set.LineStyle);
    // Entry 2 of the width list is saved as width 3.
    set.LineWidth = EntryOr(cboWidth, set.LineWidth - 1) + 1;
    set.LineColor = lblColor->Color();
}

bool fPointSet::CheckRows() {
    size_t points = 0;
    for (int row = 1; row <= Grid->Rows(); ++row) {
        // Only rows that hold numbers are checked and counted toward the limit.
        if (!Grid->HoldsNumbers(row)) continue;
        ++points;
        for (const int column : {int(PointTable::kX), int(PointTable::kY)}) {
            // Cells are checked top to bottom, X before Y, and the first one that fails is made
            // current before the message.
            if (FitsFloatField(NumberOf(Grid->Text(row, column)))) continue;
            Tabs->ShowFrame(frmPoints);
            Grid->SetCurrentCell(row, column);
            Grid->setFocus();
            plat::MsgBox(QStringLiteral("The %1 value in row %2 lies beyond what the graph can keep: give a number "
                                        "from -214748 to 214748.")
                             .arg(column == PointTable::kX ? QStringLiteral("X") : QStringLiteral("Y"))
                             .arg(row),
                         plat::kMbExclamation, windowTitle());
            return false;
        }
    }
    // The count is checked only after every coordinate fits, so a table with both faults reports
    // the coordinate first.
    if (points > kMaxRecordItems) {
        Tabs->ShowFrame(frmPoints);
        plat::MsgBox(QStringLiteral("A point set can keep at most %1 points, and the table holds %2. Delete some "
                                    "rows, or put the rest in another point set.")
                         .arg(kMaxRecordItems)
                         .arg(points),
                     plat::kMbExclamation, windowTitle());
        return false;
    }
    return true;
}

void fPointSet::cmdOK_Click() {
    // Without a set, OK skips both the checks and the save and only closes.
    if (set_ && !CheckRows()) return;
    if (set_) SaveRows();
    accept();
}

// Writes nothing back; Display then clears workPoints_, freeing the points Edit made.
void fPointSet::cmdCancel_Click() { reject(); }

}  // namespace graph
