/*
 * Builds the grid dialog's four tab pages, loads a cGrid into them, keeps each unit-size box and
 * slider in step, and checks and stores what was typed. Display points grid_ at the grid and
 * snapshots it into kept_ before anything can change it, runs the dialog modally, then clears
 * both. Grid-type clicks and the custom type dialog write axis constants to the grid at once.
 * GridTypeFits and ConstantRefusal guard those writes, so a change is refused only for what it
 * breaks. OK and Apply run CheckFields, which calls AxisRefusal for each axis, before SaveFields.
 * Apply retakes the snapshot, and reject restores the grid from it.
 */
#include "graph/ui/dialogs/fGrid.h"

#include "platform/qt/ColorSwatch.h"
#include "platform/DialogService.h"
#include "graph/ui/dialogs/DialogText.h"
#include "platform/FontEngine.h"
#include "graph/ui/dialogs/GridChecks.h"
#include "graph/ui/dialogs/LineImages.h"
#include "platform/Runtime.h"
#include "graph/ui/dialogs/TabFrames.h"
#include "graph/model/cGrid.h"
#include "graph/ui/dialogs/fGridType.h"
#include "graph/model/mGlobals.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

// The trigonometric X constant; GridTypeFits tests the same value that ChooseGridType stores, so
// the check and the stored constant agree.
constexpr double kPi = 3.14159265;
// Side of the square preview in pixels; a rectangle of the largest unit size (125) still leaves
// (150 - 125) / 2 = 12 pixels on each side.
constexpr int kPreviewSize = 150;

// Returns the same pointer with its type kept, so a widget can be created, named and assigned in
// one expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* Box(const char* name, QWidget* parent) { return Named(new QLineEdit(parent), name); }

QCheckBox* Check(const char* name, const char* caption, QWidget* parent) {
    return Named(new QCheckBox(QString::fromLatin1(caption), parent), name);
}

// The entry index is what LoadFields selects from SkipInterval and SaveFields reads back, so the
// order of this list must match those values; entry 1 is selected until a grid is loaded.
QComboBox* Numbering(const char* name, QWidget* parent) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->addItems({QStringLiteral("None"), QStringLiteral("All"), QStringLiteral("Every Other"),
                     QStringLiteral("Every 3rd"), QStringLiteral("Every 4th"), QStringLiteral("Every 5th")});
    combo->setCurrentIndex(1);
    return combo;
}

// UnitSizeTyped clamps a typed size to this same pixel range before moving the slider.
QSlider* UnitSlider(const char* name, QWidget* parent) {
    auto* slider = Named(new QSlider(Qt::Horizontal, parent), name);
    slider->setRange(fGrid::kMinUnitSize, fGrid::kMaxUnitSize);
    return slider;
}

// With a value of 1 the axis's bounds and unit read as plain numbers: a typed bound of 5 stores 5.
void PlainConstant(cIncrement& increment) {
    increment.ConstantText.clear();
    increment.ConstantValue = 1;
}

// A scale of 0 or below is replaced, so it never becomes the factor in cmPerPixel_.
double ScaleValue() { return Scale > 0 ? Scale : kDefaultScale; }

QString AxisName(bool x) { return x ? QStringLiteral("X") : QStringLiteral("Y"); }

}  // namespace

// The pages must exist before they are registered with Tabs; Refuse later looks for these four
// frames to switch to.
fGrid::fGrid(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fGrid"));
    setWindowTitle(QStringLiteral("Grid Properties"));
    setModal(true);
    setFont(plat::FontEngine::DialogFont());

    Tabs = new TabFrames(this);
    frmGeneral = MakeGeneral();
    frmSize = MakeSize();
    frmLabel = MakeLabels();
    frmAppearance = MakeAppearance();
    for (QFrame* frame : {frmGeneral, frmSize, frmLabel, frmAppearance}) Tabs->AddFrame(frame);
    Tabs->AddTab(QStringLiteral("General"), frmGeneral);
    Tabs->AddTab(QStringLiteral("Unit Size"), frmSize);
    Tabs->AddTab(QStringLiteral("Numbering && Labels"), frmLabel);
    Tabs->AddTab(QStringLiteral("Appearance"), frmAppearance);
    Tabs->Select(0);

    // As the default button, OK is what Enter in a box triggers, and that still passes through
    // CheckFields.
    cmdOK = Named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdApply = Named(new QPushButton(QStringLiteral("Apply"), this), "cmdApply");
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });

    Tabs->PlaceIn(this, {cmdOK, cmdCancel, cmdApply});
}

// ---- Pages ----

QFrame* fGrid::MakeGeneral() {
    auto* frame = Named(new QFrame(Tabs), "frmGeneral");

    auto* type = new QGroupBox(QStringLiteral("Grid Type"), frame);
    optRect = Named(new QRadioButton(QStringLiteral("Rectangular"), type), "optRect");
    optTrig = Named(new QRadioButton(QStringLiteral("Trigonometric"), type), "optTrig");
    optPolar = Named(new QRadioButton(QStringLiteral("Polar"), type), "optPolar");
    optCustom = Named(new QRadioButton(QStringLiteral("Custom"), type), "optCustom");
    cmdGridType = Named(new QPushButton(QStringLiteral("..."), type), "cmdGridType");
    cmdGridType->setFixedWidth(32);
    auto* types = new QButtonGroup(type);
    // Counting from 1 gives the ids 1 Rectangular, 2 Trigonometric, 3 Polar, 4 Custom;
    // ShowGridType, GridTypeFits and ChooseGridType use the same numbers.
    int gridType = 1;
    for (QRadioButton* option : {optRect, optTrig, optPolar, optCustom}) {
        types->addButton(option, gridType);
        // A click acts at once; opening the dialog chooses its option without one.
        connect(option, &QRadioButton::clicked, this, [this, gridType] {
            // Outside Display there is no grid to change, so a click does nothing.
            if (!grid_) return;
            // On a refusal the option of the stored type is checked again, so the buttons keep
            // showing what the grid holds. Custom (4) always passes.
            if (GridTypeFits(gridType))
                ChooseGridType(gridType);
            else
                ShowGridType(grid_->GridType);
        });
        ++gridType;
    }
    connect(cmdGridType, &QPushButton::clicked, this, [this] { cmdGridType_Click(); });
    auto* typeLayout = new QGridLayout(type);
    typeLayout->addWidget(optRect, 0, 0);
    typeLayout->addWidget(optTrig, 1, 0);
    typeLayout->addWidget(optPolar, 2, 0);
    typeLayout->addWidget(optCustom, 3, 0);
    typeLayout->addWidget(cmdGridType, 3, 1);

    auto* ranges = new QGroupBox(QStringLiteral("Domain, Range, and Units"), frame);
    auto* grid = new QGridLayout(ranges);
    txtMinX = Box("txtMinX", ranges);
    txtMaxX = Box("txtMaxX", ranges);
    txtUnitX = Box("txtUnitX", ranges);
    txtMinY = Box("txtMinY", ranges);
    txtMaxY = Box("txtMaxY", ranges);
    txtUnitY = Box("txtUnitY", ranges);
    // Row i pairs caption, box and constant label for both axes; the label in columns 2 and 5
    // shows that axis's constant beside its box.
    const char* const captionsX[] = {"X Min:", "X Max:", "X Unit:"};
    const char* const captionsY[] = {"Y Min:", "Y Max:", "Y Unit:"};
    QLineEdit* const boxesX[] = {txtMinX, txtMaxX, txtUnitX};
    QLineEdit* const boxesY[] = {txtMinY, txtMaxY, txtUnitY};
    for (int i = 0; i < 3; ++i) {
        lblConstantX[i] = new QLabel(ranges);
        lblConstantX[i]->setObjectName(QStringLiteral("lblConstantX%1").arg(i));
        lblConstantX[i]->setMinimumWidth(16);
        lblConstantY[i] = new QLabel(ranges);
        lblConstantY[i]->setObjectName(QStringLiteral("lblConstantY%1").arg(i));
        lblConstantY[i]->setMinimumWidth(16);
        grid->addWidget(new QLabel(QString::fromLatin1(captionsX[i]), ranges), i, 0);
        grid->addWidget(boxesX[i], i, 1);
        grid->addWidget(lblConstantX[i], i, 2);
        grid->addWidget(new QLabel(QString::fromLatin1(captionsY[i]), ranges), i, 3);
        grid->addWidget(boxesY[i], i, 4);
        grid->addWidget(lblConstantY[i], i, 5);
    }

    auto* layout = new QHBoxLayout(frame);
    layout->addWidget(type);
    layout->addWidget(ranges, 1);
    return frame;
}

QFrame* fGrid::MakeSize() {
    // The four connections below make each box and slider follow the other; whichever side writes
    // sets following_, so the other does not write back in a loop.
    auto* frame = Named(new QFrame(Tabs), "frmSize");
    txtUnitSizeX = Box("txtUnitSizeX", frame);
    sldUnitSizeX = UnitSlider("sldUnitSizeX", frame);
    txtUnitSizeY = Box("txtUnitSizeY", frame);
    sldUnitSizeY = UnitSlider("sldUnitSizeY", frame);
    picSizePreview = Named(new QLabel(frame), "picSizePreview");
    picSizePreview->setFixedSize(kPreviewSize, kPreviewSize);
    connect(sldUnitSizeX, &QSlider::valueChanged, this, [this] { SliderMoved(sldUnitSizeX, txtUnitSizeX); });
    connect(sldUnitSizeY, &QSlider::valueChanged, this, [this] { SliderMoved(sldUnitSizeY, txtUnitSizeY); });
    connect(txtUnitSizeX, &QLineEdit::textChanged, this, [this] { UnitSizeTyped(txtUnitSizeX, sldUnitSizeX); });
    connect(txtUnitSizeY, &QLineEdit::textChanged, this, [this] { UnitSizeTyped(txtUnitSizeY, sldUnitSizeY); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Unit Size X:"), frame), 0, 0);
    grid->addWidget(txtUnitSizeX, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("cm"), frame), 0, 2);
    grid->addWidget(sldUnitSizeX, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Unit Size Y:"), frame), 2, 0);
    grid->addWidget(txtUnitSizeY, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("cm"), frame), 2, 2);
    grid->addWidget(sldUnitSizeY, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    auto* layout = new QHBoxLayout(frame);
    layout->addLayout(grid, 1);
    layout->addWidget(picSizePreview);
    return frame;
}

QFrame* fGrid::MakeLabels() {
    auto* frame = Named(new QFrame(Tabs), "frmLabel");
    cboXNumber = Numbering("cboXNumber", frame);
    cboYNumber = Numbering("cboYNumber", frame);
    txtXLabel = Box("txtXLabel", frame);
    // Limits each axis name to kMaxByteText characters as typed.
    txtXLabel->setMaxLength(kMaxByteText);
    txtYLabel = Box("txtYLabel", frame);
    txtYLabel->setMaxLength(kMaxByteText);
    cmdFont = Named(new QPushButton(QStringLiteral("Font..."), frame), "cmdFont");
    connect(cmdFont, &QPushButton::clicked, this, [this] { cmdFont_Click(); });
    auto* layout = new QFormLayout(frame);
    layout->addRow(QStringLiteral("X Numbering:"), cboXNumber);
    layout->addRow(QStringLiteral("Y Numbering:"), cboYNumber);
    layout->addRow(QStringLiteral("X Label:"), txtXLabel);
    layout->addRow(QStringLiteral("Y Label:"), txtYLabel);
    layout->addRow(QString(), cmdFont);
    return frame;
}

QFrame* fGrid::MakeAppearance() {
    auto* frame = Named(new QFrame(Tabs), "frmAppearance");
    chkGridOnTop = Check("chkGridOnTop", "Grid on top", frame);

    auto* gridBox = new QGroupBox(QStringLiteral("Grid Appearance"), frame);
    chkShowGrid = Check("chkShowGrid", "Show Grid", gridBox);
    cboGridStyle = Named(new QComboBox(gridBox), "cboGridStyle");
    cboGridWidth = Named(new QComboBox(gridBox), "cboGridWidth");
    lblGridColor = Named(new plat::ColorSwatch(gridBox), "lblGridColor");
    // Width entries start at pen width 1: LoadFields selects width minus 1, and SaveFields adds
    // the 1 back.
    FillPenStyles(cboGridStyle);
    FillPenWidths(cboGridWidth);
    auto* gridLayout = new QFormLayout(gridBox);
    gridLayout->addRow(chkShowGrid);
    gridLayout->addRow(QStringLiteral("Style:"), cboGridStyle);
    gridLayout->addRow(QStringLiteral("Width:"), cboGridWidth);
    gridLayout->addRow(QStringLiteral("Color:"), lblGridColor);

    auto* axisBox = new QGroupBox(QStringLiteral("Axis Appearance"), frame);
    chkShowAxis = Check("chkShowAxis", "Show Axis", axisBox);
    chkShowTickMarks = Check("chkShowTickMarks", "Tick Marks", axisBox);
    cboAxisStyle = Named(new QComboBox(axisBox), "cboAxisStyle");
    cboAxisWidth = Named(new QComboBox(axisBox), "cboAxisWidth");
    lblAxisColor = Named(new plat::ColorSwatch(axisBox), "lblAxisColor");
    FillPenStyles(cboAxisStyle);
    FillPenWidths(cboAxisWidth);
    auto* arrows = new QGroupBox(QStringLiteral("Arrows"), axisBox);
    chkTopArrow = Check("chkTopArrow", "Top", arrows);
    chkBottomArrow = Check("chkBottomArrow", "Bottom", arrows);
    chkLeftArrow = Check("chkLeftArrow", "Left", arrows);
    chkRightArrow = Check("chkRightArrow", "Right", arrows);
    auto* arrowLayout = new QGridLayout(arrows);
    arrowLayout->addWidget(chkTopArrow, 0, 0);
    arrowLayout->addWidget(chkBottomArrow, 1, 0);
    arrowLayout->addWidget(chkLeftArrow, 0, 1);
    arrowLayout->addWidget(chkRightArrow, 1, 1);
    auto* axisLayout = new QFormLayout(axisBox);
    axisLayout->addRow(chkShowAxis);
    axisLayout->addRow(chkShowTickMarks);
    axisLayout->addRow(QStringLiteral("Style:"), cboAxisStyle);
    axisLayout->addRow(QStringLiteral("Width:"), cboAxisWidth);
    axisLayout->addRow(QStringLiteral("Color:"), lblAxisColor);
    axisLayout->addRow(arrows);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(gridBox);
    boxes->addWidget(axisBox);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(chkGridOnTop);
    layout->addLayout(boxes);
    return frame;
}

// ---- Showing ----

void fGrid::Display(cGrid& GridObject) {
    // Set first: ChooseGridType and UpdateConstantLabels, both reached from LoadFields, do nothing
    // without a grid.
    grid_ = &GridObject;
    // The scale may have changed since the last opening (the host sends it).
    cmPerPixel_ = ScaleValue() / 1000.0;
    // Taken before LoadFields, because LoadFields can call ChooseGridType, which rewrites the
    // grid's constants; Cancel restores this state.
    kept_ = GridState::Of(GridObject);
    LoadFields(GridObject);
    // Drawn from the grid's own sizes, which the slider may not be able to hold.
    DrawSizePreview(GridObject.SizeX, GridObject.SizeY);
    UpdateConstantLabels();
    // Blocks until OK, Cancel or the close box hides the dialog.
    exec();
    // Cleared so that signals arriving while hidden leave the grid alone, and no snapshot outlives
    // its use.
    grid_ = nullptr;
    kept_.reset();
}

void fGrid::LoadFields(cGrid& grid) {
    // The bounds are shown in multiples of the constants the graph holds now, before the grid
    // type sets its own constants again: a loaded pi of 3.1416 and a bound of -6.2832 show -2,
    // which stores the same bound again.
    const auto boundText = [](double value, double constant) {
        // A constant of 0 would divide by zero, so the bound shows as its plain value.
        return constant != 0 ? QuotientText(value, constant) : NumberText(value);
    };
    txtMinX->setText(boundText(GraphSpace.MinX, grid.IncrementX.ConstantValue));
    txtMaxX->setText(boundText(GraphSpace.MaxX, grid.IncrementX.ConstantValue));
    txtMinY->setText(boundText(GraphSpace.MinY, grid.IncrementY.ConstantValue));
    txtMaxY->setText(boundText(GraphSpace.MaxY, grid.IncrementY.ConstantValue));

    // Checks the option without emitting clicked; ChooseGridType then resets the constants of
    // types 1 to 3, while type 4 keeps its constants, and an unknown type writes nothing.
    ShowGridType(grid.GridType);
    if (grid.GridType >= 1 && grid.GridType <= 4) ChooseGridType(grid.GridType);

    txtUnitX->setText(ModelToText(grid.IncrementX.ToString()));
    txtUnitY->setText(ModelToText(grid.IncrementY.ToString()));
    // Stops the box and slider from rewriting each other here. Example: a size of 50 pixels at
    // 0.026 cm per pixel shows 1.3. A size of 200 shows 200 times the factor, while the slider
    // stops at 125.
    following_ = true;
    txtUnitSizeX->setText(NumberText(grid.SizeX * cmPerPixel_));
    sldUnitSizeX->setValue(grid.SizeX);
    txtUnitSizeY->setText(NumberText(grid.SizeY * cmPerPixel_));
    sldUnitSizeY->setValue(grid.SizeY);
    following_ = false;
    SelectEntry(cboXNumber, grid.IncrementX.SkipInterval);
    SelectEntry(cboYNumber, grid.IncrementY.SkipInterval);
    txtXLabel->setText(ModelToText(grid.AxisLabelX));
    txtYLabel->setText(ModelToText(grid.AxisLabelY));
    chkGridOnTop->setChecked(grid.GridOnTop);
    chkShowGrid->setChecked(grid.HasGrid);
    SelectEntry(cboGridStyle, grid.GridPenStyle);
    // Entry index is pen width minus 1: a width of 1 selects entry 0.
    SelectEntry(cboGridWidth, grid.GridPenWidth - 1);
    lblGridColor->SetColor(grid.GridPenColor);
    chkShowAxis->setChecked(grid.HasXAxis);
    chkShowTickMarks->setChecked(grid.HasTickMarks);
    SelectEntry(cboAxisStyle, grid.AxisPenStyle);
    SelectEntry(cboAxisWidth, grid.AxisPenWidth - 1);
    lblAxisColor->SetColor(grid.AxisPenColor);
    chkTopArrow->setChecked(grid.HasTopArrow);
    chkBottomArrow->setChecked(grid.HasBottomArrow);
    chkLeftArrow->setChecked(grid.HasLeftArrow);
    chkRightArrow->setChecked(grid.HasRightArrow);
}

// ---- Grid type ----

void fGrid::ShowGridType(int gridType) {
    // A type the dialog does not know chooses no option.
    auto* types = optRect->group();
    // An exclusive group will not let its checked button be unchecked, so exclusivity is off while
    // every option is set, which allows none to be checked.
    types->setExclusive(false);
    for (QAbstractButton* option : types->buttons()) option->setChecked(types->id(option) == gridType);
    types->setExclusive(true);
}

// Types 1 to 3 get the same constants ChooseGridType would give them; Custom and any unknown id
// pass without a check.
bool fGrid::GridTypeFits(int gridType) {
    // The constants each type gives its axes; the custom type keeps those the grid has.
    double constantX = grid_->IncrementX.ConstantValue;
    double constantY = grid_->IncrementY.ConstantValue;
    const char* name = nullptr;
    switch (gridType) {
    case 1: name = "Rectangular"; constantX = constantY = 1; break;
    case 2: name = "Trigonometric"; constantX = kPi; constantY = 1; break;
    case 3: name = "Polar"; constantX = constantY = 1; break;
    default: return true;
    }
    // X is tried first; the first refusal shows its message and stops, so only one box is ever
    // pointed at.
    for (const bool x : {true, false}) {
        if (const std::optional<Refusal> refusal = ConstantRefusal(x, x ? constantX : constantY)) {
            Refuse(refusal->box, QStringLiteral("The %1 grid type cannot be used with these values. %2")
                                     .arg(QString::fromLatin1(name), refusal->message));
            return false;
        }
    }
    return true;
}

// Writes the type at once; only Cancel or the close box undo it, through kept_.
void fGrid::ChooseGridType(int gridType) {
    if (!grid_) return;
    cGrid& grid = *grid_;
    grid.GridType = gridType;
    switch (gridType) {
    case 1:
    case 3:
        // Rectangular gets system 0 and polar gets 1; trigonometric also uses 0 below.
        grid.GridSystem = gridType == 1 ? 0 : 1;
        PlainConstant(grid.IncrementX);
        PlainConstant(grid.IncrementY);
        break;
    case 2:
        grid.GridSystem = 0;
        grid.IncrementX.ConstantText = "p";
        grid.IncrementX.ConstantFontName = "Symbol";
        grid.IncrementX.ConstantValue = kPi;
        grid.IncrementX.CreateConstant();
        PlainConstant(grid.IncrementY);
        break;
    default: break;
    }
    // Refreshes the labels so the constant beside each box matches the one just stored.
    UpdateConstantLabels();
}

void fGrid::cmdGridType_Click() {
    // Acts only while Custom is checked. The labels are refreshed in any case, because the dialog
    // may have changed the constants.
    if (grid_ && optCustom->isChecked()) {
        // Made for each use, as it lists the fonts installed at the time.
        fGridType dialog(this);
        // Gives the custom dialog the same test that grid-type clicks get: an empty string when
        // the constant is acceptable, otherwise the refusal's message.
        dialog.AxisCheck = [this](bool x, double constantValue) {
            const std::optional<Refusal> refusal = ConstantRefusal(x, constantValue);
            return refusal ? refusal->message : QString();
        };
        dialog.Display(*grid_);
    }
    UpdateConstantLabels();
}

void fGrid::UpdateConstantLabels() {
    if (!grid_) return;
    // The three labels of an axis get the same caption and font; the font is copied from the first
    // label, so only its family changes.
    const auto show = [](const std::array<QLabel*, 3>& labels, const cIncrement& increment) {
        plat::LogFont face;
        face.faceName = increment.ConstantFontName;
        // Symbol-face codes show as the characters they stand for ("p" as pi).
        const QString caption = plat::FontEngine::ToDisplay(face, increment.ConstantText);
        QFont font = labels[0]->font();
        font.setFamily(plat::FontEngine::MapFace(increment.ConstantFontName, 0));
        for (QLabel* label : labels) {
            label->setFont(font);
            label->setText(caption);
        }
    };
    show(lblConstantX, grid_->IncrementX);
    show(lblConstantY, grid_->IncrementY);
}

// ---- Unit size ----

void fGrid::SliderMoved(QSlider* slider, QLineEdit* box) {
    // When the slider moved because a size was typed, the box keeps the typed text instead of a
    // reformatted one. Example: dragging to 50 at 0.026 cm per pixel writes 1.3. The preview
    // redraws either way.
    if (!following_) {
        following_ = true;
        box->setText(NumberText(slider->value() * cmPerPixel_));
        following_ = false;
    }
    DrawSizePreview(sldUnitSizeX->value(), sldUnitSizeY->value());
}

// Returns at once when the box was written by its own slider or by LoadFields.
void fGrid::UnitSizeTyped(QLineEdit* box, QSlider* slider) {
    if (following_) return;
    // The slider shows what it can of a size beyond its range (an empty box reads as 0).
    const double pixels = NumberOf(box->text()) / cmPerPixel_;
    // A non-finite result, from a zero factor or overflowing text, leaves the slider where it is.
    if (std::isfinite(pixels)) {
        // Example at 0.026 cm per pixel: 1.3 cm gives 50 pixels; 10 cm gives about 384.6, which is
        // held at 125. When rounding gives nothing, the slider goes to the minimum.
        const double held = std::clamp(pixels, double{kMinUnitSize}, double{kMaxUnitSize});
        following_ = true;
        slider->setValue(plat::RoundHalfEven(held).value_or(kMinUnitSize));
        following_ = false;
    }
    DrawSizePreview(sldUnitSizeX->value(), sldUnitSizeY->value());
}

// Centres a rectangle of the unit sizes: 50 by 100 in the 150 square starts at (50, 25). A size
// wider than the preview gives a negative origin, and the rectangle is drawn cut off.
void fGrid::DrawSizePreview(int sizeX, int sizeY) {
    const int width = picSizePreview->width();
    const int height = picSizePreview->height();
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    const int ox = (width - sizeX) / 2;
    const int oy = (height - sizeY) / 2;
    painter.drawRect(ox, oy, sizeX, sizeY);
    painter.end();
    picSizePreview->setPixmap(picture);
}

// ---- Buttons ----

void fGrid::Refuse(QWidget* box, const QString& message) {
    // The message comes first; then the parent chain is walked up to the page that holds the box,
    // so that the box is visible when it takes focus. The text of a line edit is selected for
    // retyping.
    plat::MsgBox(message, plat::kMbExclamation, windowTitle());
    for (QWidget* w = box; w; w = w->parentWidget())
        if (w == frmGeneral || w == frmSize || w == frmLabel || w == frmAppearance) {
            Tabs->ShowFrame(w);
            break;
        }
    box->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
}

// Checks run in a fixed order and return the first failure. The order matters because later steps
// use what earlier ones proved, such as a nonzero step before dividing by it.
std::optional<fGrid::Refusal> fGrid::AxisRefusal(bool x, double constantValue) const {
    const QString name = AxisName(x);
    QLineEdit* const min = x ? txtMinX : txtMinY;
    QLineEdit* const max = x ? txtMaxX : txtMaxY;
    QLineEdit* const unit = x ? txtUnitX : txtUnitY;
    QLineEdit* const size = x ? txtUnitSizeX : txtUnitSizeY;
    const auto refuse = [](QWidget* box, const QString& message) { return std::optional<Refusal>({box, message}); };

    // Only a constant from an older graph can be refused here: the grid types and the custom
    // type dialog give none other. A choice of type puts it right.
    if (!cIncrement::CheckConstant(constantValue).empty() || constantValue < 0) {
        // Points at the checked type option, or at Custom when none is checked because the type is
        // unknown.
        QWidget* const chosen = optCustom->group()->checkedButton();
        return refuse(chosen ? chosen : optCustom,
                      QStringLiteral("The %1 constant (%2) cannot be kept: choose a grid type, or give the constant "
                                     "a value from 0.0001 to 214748 under Custom.")
                          .arg(name, NumberText(constantValue)));
    }
    for (QLineEdit* bound : {min, max}) {
        const QString field = name + (bound == min ? QStringLiteral(" Min") : QStringLiteral(" Max"));
        // Letters would read as 0, and a range of 0..0 has no picture.
        if (!IsNumber(bound->text())) return refuse(bound, QStringLiteral("%1 must be a number.").arg(field));
        // The product is tested because it is what SaveFields stores: 3 with the trigonometric
        // constant stores about 9.42.
        if (!FitsFloatField(NumberOf(bound->text()) * constantValue))
            return refuse(bound,
                          QStringLiteral("%1 lies beyond what the graph can keep (-214748 to 214748).").arg(field));
    }
    const std::string unitText = TextToModel(unit->text());
    const double step = StepOf(constantValue, unitText);
    if (step == 0 || !std::isfinite(step)) return refuse(unit, QStringLiteral("The %1 unit must not be 0.").arg(name));
    // The graph could draw a negative unit (the axis mirrored), but no one means it.
    if (step < 0) return refuse(unit, QStringLiteral("The %1 unit must be greater than 0.").arg(name));
    // These products are the bounds that SaveFields would write.
    const double low = NumberOf(min->text()) * constantValue;
    const double high = NumberOf(max->text()) * constantValue;
    if (!cSpace::CheckRange(low, high).empty())
        return refuse(min, QStringLiteral("%1 Min must be below %1 Max (by 0.0001 or more).").arg(name));
    // Converts the typed centimetres to whole pixels at the current factor; nothing comes back
    // when the size cannot be used.
    const std::optional<int32_t> pixels = UnitSizePixels(NumberOf(size->text()), cmPerPixel_);
    if (!pixels)
        return refuse(size, QStringLiteral("The unit size %1 must be greater than 0 cm (at least one pixel, %2 cm) "
                                           "and not beyond what the graph can keep.")
                                .arg(name, NumberText(cmPerPixel_)));
    // Pixels divided by step is the span of one unit. Example: 50 pixels with a step of 0.0001
    // would span 500000, which is refused.
    if (!FitsFloatField(*pixels / step))
        return refuse(unit, QStringLiteral("The %1 unit is too small for its unit size: one unit would span %2 "
                                           "pixels, and the graph keeps no more than 214748.")
                                .arg(name, NumberText(std::fabs(*pixels / step))));
    // Whatever else the graph's own check refuses (the range too far from 0 for the unit):
    // the bound farther from 0 is the one to change, or the unit.
    const std::string why = cGrid::CheckAxis(low, high, unitText, constantValue, *pixels);
    if (!why.empty()) {
        // The bound farther from 0 is blamed; when the two are equally far, Max is.
        QLineEdit* const far = std::fabs(high) >= std::fabs(low) ? max : min;
        return refuse(far, QStringLiteral("%1 %2 cannot be kept with the %1 unit. %3")
                               .arg(name, far == min ? QStringLiteral("Min") : QStringLiteral("Max"),
                                    QString::fromStdString(why)));
    }
    return std::nullopt;
}

std::optional<fGrid::Refusal> fGrid::ConstantRefusal(bool x, double constantValue) const {
    // With no grid no change of constant is under way, so nothing is refused.
    if (!grid_) return std::nullopt;
    const double now = (x ? grid_->IncrementX : grid_->IncrementY).ConstantValue;
    // An axis that already fails with its current constant does not block the change; CheckFields
    // reports that fault on OK or Apply.
    if (AxisRefusal(x, now)) return std::nullopt;
    return AxisRefusal(x, constantValue);
}

// Each axis is tested with the constant it holds now, X before Y; the first refusal stops the
// check and nothing is written.
bool fGrid::CheckFields() {
    if (!grid_) return false;
    for (const bool x : {true, false}) {
        const double constantValue = (x ? grid_->IncrementX : grid_->IncrementY).ConstantValue;
        if (const std::optional<Refusal> refusal = AxisRefusal(x, constantValue)) {
            Refuse(refusal->box, refusal->message);
            return false;
        }
    }
    return true;
}

void fGrid::SaveFields(cGrid& grid) {
    // Each axis's bounds are read in multiples of the constant it has before its unit is set.
    GraphSpace.MinX = NumberOf(txtMinX->text()) * grid.IncrementX.ConstantValue;
    GraphSpace.MaxX = NumberOf(txtMaxX->text()) * grid.IncrementX.ConstantValue;
    grid.IncrementX.SetValue(TextToModel(txtUnitX->text()));
    // A size that cannot be converted keeps the grid's old size; CheckFields has already refused
    // such text on OK and Apply.
    grid.SizeX = UnitSizePixels(NumberOf(txtUnitSizeX->text()), cmPerPixel_).value_or(grid.SizeX);
    // The grid's current value is passed as the fallback for the selected entry.
    grid.IncrementX.SkipInterval = EntryOr(cboXNumber, grid.IncrementX.SkipInterval);
    grid.AxisLabelX = TextToModel(txtXLabel->text());
    GraphSpace.MinY = NumberOf(txtMinY->text()) * grid.IncrementY.ConstantValue;
    GraphSpace.MaxY = NumberOf(txtMaxY->text()) * grid.IncrementY.ConstantValue;
    grid.IncrementY.SetValue(TextToModel(txtUnitY->text()));
    grid.SizeY = UnitSizePixels(NumberOf(txtUnitSizeY->text()), cmPerPixel_).value_or(grid.SizeY);
    grid.IncrementY.SkipInterval = EntryOr(cboYNumber, grid.IncrementY.SkipInterval);
    grid.AxisLabelY = TextToModel(txtYLabel->text());
    grid.HasGrid = chkShowGrid->isChecked();
    grid.HasXAxis = chkShowAxis->isChecked();
    // One Show Axis box drives both axes, so the Y axis always follows the X axis here.
    grid.HasYAxis = grid.HasXAxis;
    grid.GridOnTop = chkGridOnTop->isChecked();
    grid.HasTickMarks = chkShowTickMarks->isChecked();
    grid.GridPenStyle = EntryOr(cboGridStyle, grid.GridPenStyle);
    // Adds back the 1 that LoadFields took off when it chose the entry.
    grid.GridPenWidth = EntryOr(cboGridWidth, grid.GridPenWidth - 1) + 1;
    grid.AxisPenStyle = EntryOr(cboAxisStyle, grid.AxisPenStyle);
    grid.AxisPenWidth = EntryOr(cboAxisWidth, grid.AxisPenWidth - 1) + 1;
    grid.GridPenColor = lblGridColor->Color();
    grid.AxisPenColor = lblAxisColor->Color();
    grid.HasTopArrow = chkTopArrow->isChecked();
    grid.HasBottomArrow = chkBottomArrow->isChecked();
    grid.HasLeftArrow = chkLeftArrow->isChecked();
    grid.HasRightArrow = chkRightArrow->isChecked();
}

void fGrid::cmdOK_Click() {
    // Without a grid there is nothing to check or store, so the dialog only closes.
    if (!grid_) return accept();
    if (!CheckFields()) return;
    SaveFields(*grid_);
    // Dropped before closing, so that the values just saved have no snapshot left to be restored
    // from.
    kept_.reset();
    accept();
}

// Unlike OK, Apply does nothing at all without a grid.
void fGrid::cmdApply_Click() {
    if (!grid_ || !CheckFields()) return;
    SaveFields(*grid_);
    // Retaken so that a later Cancel returns to this applied state, not to the state at opening.
    kept_ = GridState::Of(*grid_);
    // Redraw is optional; without it the change is stored but nothing is asked to repaint.
    if (Redraw) Redraw();
}

void fGrid::cmdCancel_Click() { reject(); }

void fGrid::reject() {
    // Undoes grid-type clicks, custom constants and saved fields together by restoring the
    // snapshot over the grid.
    if (grid_ && kept_) kept_->RestoreTo(*grid_);
    kept_.reset();
    QDialog::reject();
}

void fGrid::cmdFont_Click() {
    // Works on the grid's own font object while the dialog is open; with no grid or no font the
    // button does nothing.
    if (grid_ && grid_->GridFont) grid_->GridFont->ShowDialog();
}

}  // namespace graph
