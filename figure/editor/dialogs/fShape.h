// Edits a library shape in place. Field edits are staged and reach the shape on Apply or OK, so
// Close can still drop them; the two mirror buttons act on the shape at once, because a person
// expects to see the flip, and Close does not take them back.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace plat {
class ColorSwatch;
}

namespace figure {
class cPath;
class cFigureDocument;
}  // namespace figure

namespace figure::dialogs {

class fShape : public QDialog {
public:
    fShape(cFigureDocument& Page, QWidget* parent = nullptr);

    // Fills the controls from the shape and shows the dialog modally; true when OK closed it.
    bool Display(cPath& PathObject);

    void cmdOK_Click();
    void cmdApply_Click();
    void cmdFlipH_Click();
    void cmdFlipV_Click();

    // The turn as the rotation box shows it: degrees with one or two decimals ("90.0").
    static QString DegreesText(double Degrees);
    // The widest pen a shape takes: what its record's 2-byte field holds.
    static constexpr float kMaxPenWidth = 0xFFFF;

    QLineEdit* txtRotation = nullptr;
    QLineEdit* txtScaleX = nullptr;
    QLineEdit* txtScaleY = nullptr;
    QPushButton* cmdFlipH = nullptr;
    QPushButton* cmdFlipV = nullptr;
    QLineEdit* txtPenWidth = nullptr;
    QComboBox* cboPenStyle = nullptr;
    plat::ColorSwatch* lblPenColor = nullptr;
    QComboBox* cboFillStyle = nullptr;
    plat::ColorSwatch* lblFillColor = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Apply();

    cFigureDocument& page_;
    cPath* path_ = nullptr;
    bool ok_ = false;
};

}  // namespace figure::dialogs
