// The inequality set dialog: the shading of the set's region (no fill, solid or a hatch
// pattern, and its colour) and the x domain it is shaded over. OK writes the controls back;
// Cancel leaves the set untouched.
#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace plat {
class ColorSwatch;
}

namespace graph {

class TabFrames;
class cInequalitySet;

class fInequalitySet : public QDialog {
public:
    explicit fInequalitySet(QWidget* parent = nullptr);

    // Fills the dialog from the set and shows it modally.
    void Display(cInequalitySet& InequalitySetObject);

    void cmdOK_Click();
    void cmdCancel_Click();

    TabFrames* Tabs = nullptr;
    QFrame* frmShading = nullptr;
    QComboBox* cboStyle = nullptr;
    plat::ColorSwatch* lblColor = nullptr;
    QFrame* frmDomain = nullptr;
    QLineEdit* txtMin = nullptr;
    QLabel* lblDomainVar = nullptr;
    QLineEdit* txtMax = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    cInequalitySet* set_ = nullptr;
};

}  // namespace graph
