// The grid properties dialog: the grid type (rectangular, trigonometric, polar or custom), the
// visible ranges in multiples of each axis's constant, each axis's unit and unit size, the
// numbering and names of the axes and their font, and the appearance of grid, axes and arrows.
// It is made once and only hidden afterwards, so it keeps its selected tab.
//
// OK and Apply check every typed value before writing any, and refuse, with a message naming
// the box, what the graph could not use or keep: whatever cGrid::CheckAxis refuses (which the
// graph's loader refuses too), bounds that are not numbers, and a unit below 0. A grid-type
// click and the custom type dialog, which change an axis constant at once, are refused in the
// same way when the new constant would make the boxes refused. Cancel and the close box put the
// graph back as it was at the last Apply, or at opening: grid-type clicks, the custom type
// dialog and the font take effect at once but are undone with the rest.
#pragma once

#include "graph/ui/dialogs/GridState.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace plat {
class ColorSwatch;
}

namespace graph {

class TabFrames;
class cGrid;

class fGrid : public QDialog {
public:
    explicit fGrid(QWidget* parent = nullptr);

    // Fills the dialog from the grid and shows it modally; returns once it is hidden.
    void Display(cGrid& GridObject);

    void cmdOK_Click();
    void cmdApply_Click();
    void cmdCancel_Click();
    void cmdGridType_Click();
    void cmdFont_Click();
    // The close box and Escape cancel.
    void reject() override;

    // What Apply calls after storing, so the graph shows the change (the editor's Redraw).
    std::function<void()> Redraw;

    // Centimetres per pixel at the scale of the last Display.
    double CmPerPixel() const { return cmPerPixel_; }

    TabFrames* Tabs = nullptr;
    QFrame* frmGeneral = nullptr;
    QRadioButton* optRect = nullptr;
    QRadioButton* optTrig = nullptr;
    QRadioButton* optPolar = nullptr;
    QRadioButton* optCustom = nullptr;
    QPushButton* cmdGridType = nullptr;
    QLineEdit* txtMinX = nullptr;
    QLineEdit* txtMaxX = nullptr;
    QLineEdit* txtMinY = nullptr;
    QLineEdit* txtMaxY = nullptr;
    QLineEdit* txtUnitX = nullptr;
    QLineEdit* txtUnitY = nullptr;
    // Beside the bound boxes (0 and 1) and the unit box (2) of each axis.
    std::array<QLabel*, 3> lblConstantX{};
    std::array<QLabel*, 3> lblConstantY{};
    QFrame* frmSize = nullptr;
    QLineEdit* txtUnitSizeX = nullptr;
    QSlider* sldUnitSizeX = nullptr;
    QLineEdit* txtUnitSizeY = nullptr;
    QSlider* sldUnitSizeY = nullptr;
    QLabel* picSizePreview = nullptr;
    QFrame* frmLabel = nullptr;
    QComboBox* cboXNumber = nullptr;
    QComboBox* cboYNumber = nullptr;
    QLineEdit* txtXLabel = nullptr;
    QLineEdit* txtYLabel = nullptr;
    QPushButton* cmdFont = nullptr;
    QFrame* frmAppearance = nullptr;
    QCheckBox* chkGridOnTop = nullptr;
    QCheckBox* chkShowGrid = nullptr;
    QComboBox* cboGridStyle = nullptr;
    QComboBox* cboGridWidth = nullptr;
    plat::ColorSwatch* lblGridColor = nullptr;
    QCheckBox* chkShowAxis = nullptr;
    QCheckBox* chkShowTickMarks = nullptr;
    QComboBox* cboAxisStyle = nullptr;
    QComboBox* cboAxisWidth = nullptr;
    plat::ColorSwatch* lblAxisColor = nullptr;
    QCheckBox* chkTopArrow = nullptr;
    QCheckBox* chkBottomArrow = nullptr;
    QCheckBox* chkLeftArrow = nullptr;
    QCheckBox* chkRightArrow = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    static constexpr int kMinUnitSize = 5;
    static constexpr int kMaxUnitSize = 125;

private:
    QFrame* MakeGeneral();
    QFrame* MakeSize();
    QFrame* MakeLabels();
    QFrame* MakeAppearance();

    // Why an axis could not be kept as its boxes stand with the given constant (the box to
    // show and the message), or nothing when it could.
    struct Refusal {
        QWidget* box = nullptr;
        QString message;
    };
    std::optional<Refusal> AxisRefusal(bool x, double constantValue) const;
    // Why the axis would be refused with the new constant, when it is not with the one it
    // has: a change of constant is blamed only for what it breaks.
    std::optional<Refusal> ConstantRefusal(bool x, double constantValue) const;
    // False, after its message, when the grid type would give an axis a constant with which
    // it could not be kept.
    bool GridTypeFits(int gridType);
    void ShowGridType(int gridType);

    void LoadFields(cGrid& grid);
    // False, after its message, when a typed value cannot be taken; nothing is written then.
    bool CheckFields();
    void SaveFields(cGrid& grid);
    void ChooseGridType(int gridType);
    void UpdateConstantLabels();
    void DrawSizePreview(int sizeX, int sizeY);
    void SliderMoved(QSlider* slider, QLineEdit* box);
    void UnitSizeTyped(QLineEdit* box, QSlider* slider);
    void Refuse(QWidget* box, const QString& message);

    cGrid* grid_ = nullptr;
    double cmPerPixel_ = 0.026;
    // The graph as Cancel puts it back.
    std::optional<GridState> kept_;
    // Set while one of a unit size's box and slider follows the other.
    bool following_ = false;
};

}  // namespace graph
