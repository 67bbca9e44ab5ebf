// The script placement dialog: whether a script structure sets its superscript and subscript
// after its base (side 0) or before it (side 1). A script opens it when Ctrl+double-clicked.
#pragma once

#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace equation {

class fScript : public QDialog {
public:
    explicit fScript(QWidget* parent = nullptr);

    // Shows the dialog modally with the side chosen (another value chooses neither) and answers
    // the side chosen by OK. Closing it from its close box changes nothing: the side it was
    // opened with comes back.
    int32_t Display(int32_t ScriptSide);

    void cmdOK_Click();

    QGroupBox* Frame1 = nullptr;
    QRadioButton* optAfter = nullptr;
    QRadioButton* optBefore = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    QButtonGroup* sides_ = nullptr;
};

}  // namespace equation
