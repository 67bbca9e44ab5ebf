// The label dialog: a label's text (with a few special characters to append), its size in
// points, bold, italic, colour and orientation. It writes straight into the label on Apply and
// OK (there is no copy to go back to); Cancel keeps what an Apply wrote. Enter anywhere in the
// dialog is OK. A label turned by neither 0 nor 90 degrees opens with no orientation chosen
// and keeps its turn.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace plat {
class ColorSwatch;
}

namespace figure {
class cLabel;
class cFigureDocument;
}  // namespace figure

namespace figure::dialogs {

class fLabel : public QDialog {
public:
    fLabel(cFigureDocument& Page, QWidget* parent = nullptr);

    // Fills the controls from the label and shows the dialog modally; true when OK closed it.
    bool Display(cLabel& ObjRef);

    void cmdOK_Click();
    void cmdApply_Click();

    // The symbols offered, as Windows-1252 codes.
    static constexpr unsigned char kSymbols[] = {180, 186, 178, 179, 188, 189, 190};

    QLineEdit* txtLabel = nullptr;
    QComboBox* cboSymbol = nullptr;
    QComboBox* cboSize = nullptr;
    QCheckBox* chkBold = nullptr;
    QCheckBox* chkItalic = nullptr;
    plat::ColorSwatch* lblColor = nullptr;
    QRadioButton* optHorizontal = nullptr;
    QRadioButton* optVertical = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

protected:
    // Enter in any control is OK.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Writes the controls into the label; false, with a message and nothing written, when the
    // text holds characters a label cannot or the size is one it does not take.
    bool Apply();
    // The text box in the label's face, with the boxes' weight and slant and the swatch's colour.
    void ShowTextStyle();

    cFigureDocument& page_;
    cLabel* label_ = nullptr;
    bool ok_ = false;
};

}  // namespace figure::dialogs
