// Edits one curve of a set: its text (an equation in x, y or polar a, or one of the two
// inequalities), its pen and its domain. Nothing reaches the curve before OK.
#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace plat {
class ColorSwatch;
}

namespace graph {

class TabFrames;
class cEquation;

class fGraph : public QDialog {
public:
    explicit fGraph(QWidget* parent = nullptr);

    // Fills the dialog from the curve and shows it modally. True when it was cancelled; the
    // close box answers as the previous use did (false at first).
    bool Display(cEquation& EquationObject);

    void cmdOK_Click();
    void cmdCancel_Click();

    TabFrames* Tabs = nullptr;
    QFrame* frmEquation = nullptr;
    QLineEdit* txtEquation = nullptr;
    QRadioButton* optEqY = nullptr;
    QRadioButton* optEqX = nullptr;
    QRadioButton* optEqR = nullptr;
    QLabel* lblFunctionVar = nullptr;
    QFrame* frmInequality = nullptr;
    QRadioButton* optLesser = nullptr;
    QRadioButton* optGreater = nullptr;
    QLineEdit* txtInequality = nullptr;
    QFrame* frmAppearance = nullptr;
    QComboBox* cboStyle = nullptr;
    QComboBox* cboWidth = nullptr;
    plat::ColorSwatch* lblColor = nullptr;
    QFrame* frmDomain = nullptr;
    QLineEdit* txtMin = nullptr;
    QLabel* lblDomainVar = nullptr;
    QLineEdit* txtMax = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void UpdateVariableLabels();
    void SaveFields();

    cEquation* equation_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace graph
