/*
 * Builds the modal shape dialog for a cPath: rotation in degrees, unit sizes in centimetres,
 * flips, line width, style and colour, and fill style and colour. Display fills the controls from
 * the path and runs exec, returning whether OK closed it. Apply writes every control back into the
 * path and calls its Update; Apply and OK then redraw the page. The flip buttons change the path
 * at once, outside Apply, so Close does not undo them.
 */
#include "figure/editor/dialogs/fShape.h"

#include "platform/qt/ColorSwatch.h"
#include "figure/editor/dialogs/DialogText.h"
#include "platform/Runtime.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/cPath.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace figure::dialogs {

namespace {

template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A line edit held to 80 pixels wide.
QLineEdit* Box(QWidget* parent, const char* name) {
    auto* box = Named(new QLineEdit(parent), name);
    box->setMaximumWidth(80);
    return box;
}

// A unit size in pixels, no more than the record's 4-byte field of pixels x Scale holds.
double UnitPixels(const QString& text, double scale) {
    // limit = floor(INT32_MAX ÷ scale): with a scale of 2 it is 1073741823, so pixels × scale
    // still fits in 32 bits.
    const double limit = std::floor(std::numeric_limits<int32_t>::max() / scale);
    // Centimetres × kHimetricPerCm ÷ scale, clamped to -limit..limit; negative sizes are kept.
    return std::clamp(NumberOf(text) * kHimetricPerCm / scale, -limit, limit);
}

}  // namespace

fShape::fShape(cFigureDocument& Page, QWidget* parent) : QDialog(parent), page_(Page) {
    setObjectName(QStringLiteral("fShape"));
    setWindowTitle(QStringLiteral("Shape Properties"));
    setModal(true);

    // "&&" shows a single ampersand in the group title instead of marking a mnemonic.
    auto* frmOrientation = Named(new QGroupBox(QStringLiteral("Orientation && Size"), this), "frmOrientation");
    txtRotation = Box(frmOrientation, "txtRotation");
    txtScaleX = Box(frmOrientation, "txtScaleX");
    txtScaleY = Box(frmOrientation, "txtScaleY");
    cmdFlipH = Named(new QPushButton(QStringLiteral("Flip Horizontal"), frmOrientation), "cmdFlipH");
    cmdFlipV = Named(new QPushButton(QStringLiteral("Flip Vertical"), frmOrientation), "cmdFlipV");
    connect(cmdFlipH, &QPushButton::clicked, this, [this] { cmdFlipH_Click(); });
    connect(cmdFlipV, &QPushButton::clicked, this, [this] { cmdFlipV_Click(); });
    auto* rotation = new QHBoxLayout;
    rotation->addWidget(txtRotation);
    rotation->addWidget(new QLabel(QStringLiteral("degrees"), frmOrientation));
    rotation->addStretch(1);
    auto* flips = new QHBoxLayout;
    flips->addWidget(cmdFlipH);
    flips->addWidget(cmdFlipV);
    auto* orientation = new QFormLayout(frmOrientation);
    orientation->addRow(QStringLiteral("Rotation:"), rotation);
    orientation->addRow(QStringLiteral("Unit X:"), txtScaleX);
    orientation->addRow(QStringLiteral("Unit Y:"), txtScaleY);
    orientation->addRow(flips);

    auto* frmLine = Named(new QGroupBox(QStringLiteral("Line"), this), "frmLine");
    txtPenWidth = Box(frmLine, "txtPenWidth");
    cboPenStyle = Named(new QComboBox(frmLine), "cboPenStyle");
    cboPenStyle->addItems({QStringLiteral("Solid"), QStringLiteral("Dashes"), QStringLiteral("Dots")});
    lblPenColor = Named(new plat::ColorSwatch(frmLine), "lblPenColor");
    auto* line = new QFormLayout(frmLine);
    line->addRow(QStringLiteral("Width:"), txtPenWidth);
    line->addRow(QStringLiteral("Style:"), cboPenStyle);
    line->addRow(QStringLiteral("Color:"), lblPenColor);

    auto* frmShading = Named(new QGroupBox(QStringLiteral("Shading"), this), "frmShading");
    cboFillStyle = Named(new QComboBox(frmShading), "cboFillStyle");
    cboFillStyle->addItems({QStringLiteral("None"), QStringLiteral("Solid"), QStringLiteral("Horizontal Lines"),
                            QStringLiteral("Vertical Lines"), QStringLiteral("Downward Diagonal"),
                            QStringLiteral("Upward Diagonal"), QStringLiteral("Cross Hatch")});
    lblFillColor = Named(new plat::ColorSwatch(frmShading), "lblFillColor");
    auto* shading = new QFormLayout(frmShading);
    shading->addRow(QStringLiteral("Style:"), cboFillStyle);
    shading->addRow(QStringLiteral("Color:"), lblFillColor);

    cmdOK = Named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdApply = Named(new QPushButton(QStringLiteral("Apply"), this), "cmdApply");
    // Close only rejects; changes written by Apply or a flip stay.
    cmdCancel = Named(new QPushButton(QStringLiteral("Close"), this), "cmdCancel");
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    auto* right = new QVBoxLayout;
    right->addWidget(frmLine);
    right->addWidget(frmShading);
    auto* frames = new QHBoxLayout;
    frames->addWidget(frmOrientation);
    frames->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);
}

// One trailing '0' is dropped from FormatFixed's two-decimal text: "45.00" becomes "45.0", "12.50"
// becomes "12.5", and "12.34" stays as it is.
QString fShape::DegreesText(double Degrees) {
    std::string text = plat::FormatFixed(Degrees, 2);
    if (text.ends_with('0')) text.pop_back();
    return QString::fromStdString(text);
}

bool fShape::Display(cPath& PathObject) {
    path_ = &PathObject;
    ok_ = false;
    const double scale = DialogScale();
    // The rotation is the angle of the vector (RotationX, RotationY), turned from radians into
    // degrees.
    txtRotation->setText(DegreesText(VectorAngle(PathObject.RotationX, PathObject.RotationY) * 180 / kPi));
    // Inverse of UnitPixels: scale × SizeX ÷ kHimetricPerCm gives centimetres.
    txtScaleX->setText(NumberText(scale * PathObject.SizeX / kHimetricPerCm));
    txtScaleY->setText(NumberText(scale * PathObject.SizeY / kHimetricPerCm));
    // A style outside the list's range selects nothing, and Apply then keeps it.
    cboPenStyle->setCurrentIndex(PathObject.PenStyle >= 0 && PathObject.PenStyle < cboPenStyle->count()
                                     ? PathObject.PenStyle
                                     : -1);
    lblPenColor->SetColor(PathObject.PenColor);
    txtPenWidth->setText(QString::number(PathObject.PenWidth));
    cboFillStyle->setCurrentIndex(PathObject.FillStyle >= 0 && PathObject.FillStyle < cboFillStyle->count()
                                      ? PathObject.FillStyle
                                      : -1);
    lblFillColor->SetColor(PathObject.FillColor);
    exec();
    return ok_;
}

// The rotation is stored as the cosine and sine of the angle: 90 degrees gives about (0, 1).
void fShape::Apply() {
    if (!path_) return;
    cPath& p = *path_;
    const double scale = DialogScale();
    const double theta = NumberOf(txtRotation->text()) * kPi / 180;
    p.RotationX = std::cos(theta);
    p.RotationY = std::sin(theta);
    p.SizeX = UnitPixels(txtScaleX->text(), scale);
    p.SizeY = UnitPixels(txtScaleY->text(), scale);
    // A style the lists do not offer (read from a file) stays as it is.
    if (cboPenStyle->currentIndex() >= 0) p.PenStyle = cboPenStyle->currentIndex();
    p.PenColor = lblPenColor->Color();
    // The pen width is bounded to 1..kMaxPenWidth before it is converted.
    p.PenWidth = Pixel(NumberOf(BoundedText(txtPenWidth->text(), 1, kMaxPenWidth)));
    if (cboFillStyle->currentIndex() >= 0) p.FillStyle = cboFillStyle->currentIndex();
    p.FillColor = lblFillColor->Color();
    // Update runs after every field has been written.
    p.Update(&p);
}

void fShape::cmdApply_Click() {
    Apply();
    page_.Redraw();
}

// Apply here does no checks, so OK always closes the dialog, and Display returns true.
void fShape::cmdOK_Click() {
    Apply();
    page_.Redraw();
    ok_ = true;
    accept();
}

// Passes -1 as the X factor and 1 as the Y factor, then updates and redraws at once.
void fShape::cmdFlipH_Click() {
    if (!path_) return;
    path_->FlipShape(-1, 1);
    path_->Update(path_);
    page_.Redraw();
}

// Passes 1 as the X factor and -1 as the Y factor, then updates and redraws at once.
void fShape::cmdFlipV_Click() {
    if (!path_) return;
    path_->FlipShape(1, -1);
    path_->Update(path_);
    page_.Redraw();
}

}  // namespace figure::dialogs
