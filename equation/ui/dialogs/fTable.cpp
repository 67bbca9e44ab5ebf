/*
 * Edits a cTable's row and column counts, border and alignment in a modal dialog. Display loads
 * the table into the controls, keeps a pointer to it only while exec runs, and returns whether OK
 * ended the dialog. OK writes the controls back through Apply before accepting. Counts typed in
 * the boxes go through CountOf, and the table is redefined only when both parse.
 */
#include "equation/ui/dialogs/fTable.h"

#include "equation/model/cTable.h"
#include "platform/FontEngine.h"
#include "platform/Runtime.h"
#include "platform/qt/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace equation {

namespace {

// A count typed in a box: a number greater than 0 and less than 100, rounded half to even,
// and still at least 1 once rounded.
std::optional<int32_t> CountOf(const QString& text) {
    // Worked values: 2.5 gives 2 and 3.5 gives 4; 0.4 passes the range test but rounds to 0 and is
    // refused; text that is not a number is refused.
    const std::string typed = text.toStdString();
    if (!plat::IsNumeric(typed)) return std::nullopt;
    const double value = plat::Val(typed);
    // Written as a negated test, so a NaN value, which fails every comparison, is refused too.
    if (!(value > 0 && value < fTable::kMaxCount)) return std::nullopt;
    const std::optional<int32_t> count = plat::RoundHalfEven(value);
    if (!count || *count < 1) return std::nullopt;
    return count;
}

}  // namespace

fTable::fTable(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fTable"));
    setWindowTitle(QStringLiteral("Table Properties"));
    setModal(true);
    setFont(plat::FontEngine::DialogFont());

    Frame1 = new QGroupBox(QStringLiteral("General"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* general = new QFormLayout(Frame1);
    Label1 = new QLabel(QStringLiteral("Rows:"), Frame1);
    txtRows = new QLineEdit(Frame1);
    txtRows->setObjectName(QStringLiteral("txtRows"));
    general->addRow(Label1, txtRows);
    Label2 = new QLabel(QStringLiteral("Columns:"), Frame1);
    txtCols = new QLineEdit(Frame1);
    txtCols->setObjectName(QStringLiteral("txtCols"));
    general->addRow(Label2, txtCols);
    Label5 = new QLabel(QStringLiteral("Border:"), Frame1);
    cboBorder = new QComboBox(Frame1);
    cboBorder->setObjectName(QStringLiteral("cboBorder"));
    cboBorder->addItems({QStringLiteral("None"), QStringLiteral("Thin"), QStringLiteral("Medium"),
                         QStringLiteral("Thick")});
    general->addRow(Label5, cboBorder);

    frmAlignment = new QGroupBox(QStringLiteral("Alignment"), this);
    frmAlignment->setObjectName(QStringLiteral("frmAlignment"));
    auto* alignment = new QFormLayout(frmAlignment);
    Label3 = new QLabel(QStringLiteral("Horizontal:"), frmAlignment);
    cboHAlign = new QComboBox(frmAlignment);
    cboHAlign->setObjectName(QStringLiteral("cboHAlign"));
    cboHAlign->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    alignment->addRow(Label3, cboHAlign);
    Label4 = new QLabel(QStringLiteral("Vertical:"), frmAlignment);
    cboVAlign = new QComboBox(frmAlignment);
    cboVAlign->setObjectName(QStringLiteral("cboVAlign"));
    cboVAlign->addItems({QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")});
    alignment->addRow(Label4, cboVAlign);

    // Sets up the OK and Cancel buttons that the layout below places, so it must run first.
    plat::MakeOkCancel(this, cmdOK, cmdCancel, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* frames = new QVBoxLayout;
    frames->addWidget(Frame1);
    frames->addWidget(frmAlignment);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool fTable::Display(cTable& TableObject) {
    table_ = &TableObject;
    // Stays false unless OK runs, so closing from the close box or Escape reports no change.
    result_ = false;
    txtRows->setText(QString::number(TableObject.RowCount));
    txtCols->setText(QString::number(TableObject.ColCount));
    // Alignments outside 0 to 2 are shown at the nearest end: an HAlign of 5 shows Right.
    cboHAlign->setCurrentIndex(std::clamp(TableObject.HAlign, 0, 2));
    cboVAlign->setCurrentIndex(std::clamp(TableObject.VAlign, 0, 2));
    // Border index 0 means none: a table without a border shows None whatever its width, and a
    // width of 7 shows Thick.
    cboBorder->setCurrentIndex(TableObject.HasBorder ? std::clamp(TableObject.BorderWidth, 0, 3) : 0);
    exec();
    // Cleared after the modal loop, so a later cmdOK_Click cannot write to a table no longer being
    // edited.
    table_ = nullptr;
    return result_;
}

void fTable::Apply() {
    cTable& table = *table_;
    table.HAlign = cboHAlign->currentIndex();
    table.VAlign = cboVAlign->currentIndex();
    // Choosing None clears only HasBorder; BorderWidth keeps its old value.
    if (cboBorder->currentIndex() == 0) {
        table.HasBorder = false;
    } else {
        table.HasBorder = true;
        table.BorderWidth = cboBorder->currentIndex();
    }
    const std::optional<int32_t> rows = CountOf(txtRows->text());
    const std::optional<int32_t> cols = CountOf(txtCols->text());
    // DefineTable takes columns first. When either count is refused, the size stays as it was,
    // although alignment and border are already written.
    if (rows && cols) table.DefineTable(*cols, *rows);
}

void fTable::cmdOK_Click() {
    // Outside Display there is no table, and OK only accepts.
    if (table_) Apply();
    result_ = true;
    accept();
}

void fTable::cmdCancel_Click() {
    result_ = false;
    reject();
}

}  // namespace equation
