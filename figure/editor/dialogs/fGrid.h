// The grid dialog: the page grid's visibility, lines, colour and font (General), and per axis
// its cell size in centimetres, cell count, axis and arrows, number increment and interval,
// origin offset and name (X-Axis, Y-Axis). Apply and OK write the boxes into the grid, bounded
// and shown back as written, and resize and redraw the page; Close keeps what was applied. The
// font dialog writes into the grid at once.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QWidget;

namespace plat {
class ColorSwatch;
}

namespace figure {
class cGrid;
class cFigureDocument;
}  // namespace figure

namespace figure::dialogs {

class fGrid : public QDialog {
public:
    fGrid(cFigureDocument& Page, QWidget* parent = nullptr);

    // Fills the controls from the grid and shows the dialog modally.
    void Display(cGrid& ObjectRef);

    void cmdApply_Click();
    void cmdOK_Click();
    void cmdFont_Click();
    // Leaving a count box: bounded to 2..100, the origin slider's range follows.
    void txtCountX_LostFocus();
    void txtCountY_LostFocus();

    // An origin slider's range for a count: -(n \ 2) .. round(n / 2).
    static int SliderMin(int32_t Count);
    static int SliderMax(int32_t Count);
    // The tick number pattern for an increment's text: "0." and a "0" for every character
    // after the first point, or "" without a point.
    static std::string IncrementFormat(const QString& Text);

    QTabWidget* TabGrid = nullptr;
    QWidget* frmGeneral = nullptr;
    QWidget* frmXAxis = nullptr;
    QWidget* frmYAxis = nullptr;

    QCheckBox* chkVisible = nullptr;
    plat::ColorSwatch* lblColor = nullptr;
    QComboBox* cboGrid = nullptr;
    QCheckBox* chkTickMarks = nullptr;
    QPushButton* cmdFont = nullptr;

    QLineEdit* txtSizeX = nullptr;
    QLineEdit* txtCountX = nullptr;
    QCheckBox* chkXAxis = nullptr;
    QCheckBox* chkLeftArrow = nullptr;
    QCheckBox* chkRightArrow = nullptr;
    QLineEdit* txtXIncrement = nullptr;
    QLineEdit* txtXSpacing = nullptr;
    QSlider* sldOriginOffsetX = nullptr;
    QLineEdit* txtXLabel = nullptr;

    QLineEdit* txtSizeY = nullptr;
    QLineEdit* txtCountY = nullptr;
    QCheckBox* chkYAxis = nullptr;
    QCheckBox* chkTopArrow = nullptr;
    QCheckBox* chkBottomArrow = nullptr;
    QLineEdit* txtYIncrement = nullptr;
    QLineEdit* txtYSpacing = nullptr;
    QSlider* sldOriginOffsetY = nullptr;
    QLineEdit* txtYLabel = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

private:
    void ApplyToGrid();
    void BuildGeneral();
    void BuildAxis(bool X);

    cFigureDocument& page_;
    cGrid* grid_ = nullptr;
};

}  // namespace figure::dialogs
