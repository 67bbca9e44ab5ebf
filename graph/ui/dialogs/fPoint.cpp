/*
 * Builds and runs the point dialog over three tabbed frames (coordinates, appearance and label)
 * and reports whether it was cancelled. Display loads the point and keeps it in point_ only for
 * the modal exec. OK checks both coordinates, then SaveFields writes the controls back. The Font
 * button edits the point's label font directly. cancelled_ changes only on the two buttons, so
 * closing the window any other way returns the previous answer.
 */
#include "graph/ui/dialogs/fPoint.h"

#include "graph/model/cPoint.h"
#include "graph/ui/dialogs/DialogText.h"
#include "graph/ui/dialogs/GridChecks.h"
#include "graph/ui/dialogs/LineImages.h"
#include "graph/ui/dialogs/TabFrames.h"
#include "platform/DialogService.h"
#include "platform/FontEngine.h"
#include "platform/Runtime.h"
#include "platform/qt/ColorSwatch.h"
#include "platform/qt/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace graph {

fPoint::fPoint(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fPoint"));
    setWindowTitle(QStringLiteral("Point"));
    setModal(true);
    setFont(plat::FontEngine::DialogFont());

    Tabs = new TabFrames(this);

    frmCoordinates = new QFrame(Tabs);
    frmCoordinates->setObjectName(QStringLiteral("frmCoordinates"));
    txtX = new QLineEdit(frmCoordinates);
    txtX->setObjectName(QStringLiteral("txtX"));
    txtY = new QLineEdit(frmCoordinates);
    txtY->setObjectName(QStringLiteral("txtY"));
    auto* coordinates = new QFormLayout(frmCoordinates);
    coordinates->addRow(QStringLiteral("X:"), txtX);
    coordinates->addRow(QStringLiteral("Y:"), txtY);

    frmAppearance = new QFrame(Tabs);
    frmAppearance->setObjectName(QStringLiteral("frmAppearance"));
    cboStyle = new QComboBox(frmAppearance);
    cboStyle->setObjectName(QStringLiteral("cboStyle"));
    FillMarkers(cboStyle);
    sldSize = new QSlider(Qt::Horizontal, frmAppearance);
    sldSize->setObjectName(QStringLiteral("sldSize"));
    // The slider spans kMinSize to kMaxSize only; Display clamps the point's radius into that span
    // for showing.
    sldSize->setRange(kMinSize, kMaxSize);
    lblColor = new plat::ColorSwatch(frmAppearance);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    auto* appearance = new QFormLayout(frmAppearance);
    appearance->addRow(QStringLiteral("Style:"), cboStyle);
    appearance->addRow(QStringLiteral("Size:"), sldSize);
    appearance->addRow(QStringLiteral("Color:"), lblColor);

    frmLabel = new QFrame(Tabs);
    frmLabel->setObjectName(QStringLiteral("frmLabel"));
    txtLabel = new QLineEdit(frmLabel);
    txtLabel->setObjectName(QStringLiteral("txtLabel"));
    txtLabel->setMaxLength(kMaxByteText);
    cmdFont = new QPushButton(QStringLiteral("Font"), frmLabel);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    // Font acts on the point as soon as it is clicked, not on OK.
    connect(cmdFont, &QPushButton::clicked, this, [this] { cmdFont_Click(); });
    auto* label = new QFormLayout(frmLabel);
    label->addRow(QStringLiteral("Caption:"), txtLabel);
    // The empty label places the button under the caption box.
    label->addRow(QString(), cmdFont);

    Tabs->AddFrame(frmCoordinates);
    Tabs->AddFrame(frmAppearance);
    Tabs->AddFrame(frmLabel);
    Tabs->AddTab(QStringLiteral("Coordinates"), frmCoordinates);
    Tabs->AddTab(QStringLiteral("Appearance"), frmAppearance);
    Tabs->AddTab(QStringLiteral("Label"), frmLabel);
    Tabs->Select(0);

    plat::MakeOkCancel(this, cmdOK, cmdCancel, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); });

    Tabs->PlaceIn(this, {cmdOK, cmdCancel});
    resize(300, 190);
}

bool fPoint::Display(cPoint& PointObject) {
    point_ = &PointObject;
    txtX->setText(NumberText(PointObject.x));
    txtY->setText(NumberText(PointObject.y));
    // A radius of 20 shows the slider at 15, and shownSize_ records 15. An OK that leaves the
    // slider alone therefore keeps the radius at 20.
    shownSize_ = std::clamp(PointObject.Radius, kMinSize, kMaxSize);
    sldSize->setValue(shownSize_);
    lblColor->SetColor(PointObject.FillColor);
    txtLabel->setText(ModelToText(PointObject.Label));
    SelectEntry(cboStyle, PointObject.Style);
    // The coordinates are typed first, x then y.
    Tabs->Select(0);
    txtX->setFocus();
    txtX->selectAll();
    exec();
    point_ = nullptr;
    // Returns the flag the buttons left; a close through the window frame sets neither button's
    // value, so it repeats the last answer.
    return cancelled_;
}

void fPoint::SaveFields() {
    cPoint& point = *point_;
    // SetPoint receives the converted typed texts rather than parsed numbers; CheckFields has
    // already tested their leading numbers.
    point.SetPoint(TextToModel(txtX->text()), TextToModel(txtY->text()));
    point.Label = TextToModel(txtLabel->text());
    point.Style = EntryOr(cboStyle, point.Style);
    // The radius is written only when the slider was moved away from its shown value.
    if (sldSize->value() != shownSize_) point.Radius = sldSize->value();
    point.FillColor = lblColor->Color();
    // One swatch supplies both colours, so an outline colour that differed from the fill is
    // replaced by it.
    point.PenColor = lblColor->Color();
}

bool fPoint::CheckFields() {
    for (QLineEdit* box : {txtX, txtY}) {
        // The point takes the text's leading number, also when letters follow it.
        if (FitsFloatField(plat::Val(TextToModel(box->text())))) continue;
        plat::MsgBox(QStringLiteral("%1 lies beyond what the graph can keep: give a number from -214748 to 214748.")
                         .arg(box == txtX ? QStringLiteral("X") : QStringLiteral("Y")),
                     plat::kMbExclamation, windowTitle());
        // The coordinates tab is brought forward so the box that gets focus can be seen.
        Tabs->ShowFrame(frmCoordinates);
        box->setFocus();
        box->selectAll();
        return false;
    }
    return true;
}

void fPoint::cmdOK_Click() {
    // With no point, the check and the save are both skipped and OK only closes.
    if (point_ && !CheckFields()) return;
    // Cleared before saving so that Display returns false for an accepted dialog.
    cancelled_ = false;
    if (point_) SaveFields();
    accept();
}

void fPoint::cmdCancel_Click() {
    cancelled_ = true;
    reject();
}

void fPoint::cmdFont_Click() {
    // Without a loaded point, the button does nothing.
    if (point_) point_->LabelFont.ShowDialog();
}

}  // namespace graph
