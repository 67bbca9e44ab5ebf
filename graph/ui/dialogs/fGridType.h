// Edits what the grid-type choices only pick from a list: polar or rectangular, and per axis the
// number ticks count in (pi for a trigonometric axis), the label text shown after each tick
// number, and that text's font. Nothing reaches the grid before OK, and OK refuses a constant
// that would leave an axis the graph cannot keep.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace graph {

class cGrid;

class fGridType : public QDialog {
public:
    explicit fGridType(QWidget* parent = nullptr);

    // Fills the dialog from the grid and shows it modally.
    void Display(cGrid& Grid);

    void cmdOK_Click();
    void cmdCancel_Click();

    // A number stands for the one character of that code (rounded, halves to even) in the
    // ANSI code page, so "112" in the Symbol font is pi; other texts, and numbers beyond 0 to
    // 255, stay as they are.
    static std::string CharFromText(const std::string& Text);

    cGrid* CurrentGrid = nullptr;

    // Set by the grid dialog: why the axis (X when true) could not be kept with this constant
    // value as the grid dialog's boxes stand, or "" when it could. OK refuses such a value.
    std::function<QString(bool X, double ConstantValue)> AxisCheck;

    QComboBox* cboSystem = nullptr;
    QGroupBox* frmXConstant = nullptr;
    QLineEdit* txtXValue = nullptr;
    QLineEdit* txtXText = nullptr;
    QComboBox* cboXFont = nullptr;
    QGroupBox* frmYConstant = nullptr;
    QLineEdit* txtYValue = nullptr;
    QLineEdit* txtYText = nullptr;
    QComboBox* cboYFont = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    // False (with a message) when a constant's value could not be stored in the graph, is
    // below 0, or would make an axis of the grid dialog one it refuses.
    bool CheckFields();
    void SaveFields(cGrid& grid);
};

}  // namespace graph
