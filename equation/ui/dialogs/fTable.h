// The table properties dialog: the size, cell alignment and border of a table structure. The
// table opens it on itself when it is inserted (Cancel abandons the insertion) and when it is
// double-clicked; OK writes the choices back.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace equation {

class cTable;

class fTable : public QDialog {
public:
    explicit fTable(QWidget* parent = nullptr);

    // Fills the dialog from the table and shows it modally; True after OK (the table has then
    // been updated), False after Cancel or the close box (the table is untouched).
    bool Display(cTable& TableObject);

    void cmdOK_Click();
    void cmdCancel_Click();

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtRows = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtCols = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cboBorder = nullptr;
    QGroupBox* frmAlignment = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cboHAlign = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cboVAlign = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Rows and columns are taken when greater than 0 and less than 100, rounded half to even;
    // a count that rounds to 0 is refused as well (a table has at least one cell).
    static constexpr double kMaxCount = 100;

private:
    void Apply();

    cTable* table_ = nullptr;
    bool result_ = false;
};

}  // namespace equation
