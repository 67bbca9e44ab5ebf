// The shape dialog: a library shape's turn in degrees, its unit sizes in centimetres, its
// outline pen and its fill, and two mirror buttons. Apply and OK write the fields into the
// shape; Close drops fields not applied. A mirror acts on the shape at once and is not undone
// by Close.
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
class fPage;
}  // namespace figure

namespace figure::dialogs {

class fShape : public QDialog {
public:
    fShape(fPage& Page, QWidget* parent = nullptr);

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

    fPage& page_;
    cPath* path_ = nullptr;
    bool ok_ = false;
};

}  // namespace figure::dialogs
