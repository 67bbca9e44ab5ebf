/*
 * Builds the curve dialog once, with four frames on a TabFrames: equation, inequality, appearance
 * and domain. Display points the dialog at a cEquation and rebuilds the tabs so only one of the
 * equation and inequality frames is offered. It then fills every control from the curve and runs
 * the dialog modally. OK checks the domain bounds, and SaveFields then writes the controls back
 * into that same curve. Display returns the flag that the OK and Cancel handlers set.
 */
#include "graph/ui/dialogs/fGraph.h"

#include "graph/model/cEquation.h"
#include "graph/ui/dialogs/DialogText.h"
#include "graph/ui/dialogs/DomainFrame.h"
#include "graph/ui/dialogs/LineImages.h"
#include "graph/ui/dialogs/TabFrames.h"
#include "platform/FontEngine.h"
#include "platform/qt/ColorSwatch.h"
#include "platform/qt/DialogButtons.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace graph {

namespace {

// Radio buttons get an object name as well as a caption, like every other named control here.
QRadioButton* Option(const char* name, const char* caption, QWidget* parent) {
    auto* option = new QRadioButton(QString::fromLatin1(caption), parent);
    option->setObjectName(QString::fromLatin1(name));
    return option;
}

}  // namespace

fGraph::fGraph(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fGraph"));
    setWindowTitle(QStringLiteral("Equation"));
    setModal(true);
    setFont(plat::FontEngine::DialogFont());

    Tabs = new TabFrames(this);

    frmEquation = new QFrame(Tabs);
    frmEquation->setObjectName(QStringLiteral("frmEquation"));
    lblFunctionVar = new QLabel(QStringLiteral("y = "), frmEquation);
    lblFunctionVar->setObjectName(QStringLiteral("lblFunctionVar"));
    txtEquation = new QLineEdit(frmEquation);
    txtEquation->setObjectName(QStringLiteral("txtEquation"));
    optEqY = Option("optEqY", "y = f(x)", frmEquation);
    optEqX = Option("optEqX", "x = f(y)", frmEquation);
    optEqR = Option("optEqR", "r = f(a)", frmEquation);
    // The group ids 0 to 2 line up with EquationType, but they are never read back, because
    // SaveFields checks each button instead.
    auto* types = new QButtonGroup(frmEquation);
    types->addButton(optEqY, 0);
    types->addButton(optEqX, 1);
    types->addButton(optEqR, 2);
    auto* equation = new QGridLayout(frmEquation);
    equation->addWidget(lblFunctionVar, 0, 0);
    equation->addWidget(txtEquation, 0, 1, 1, 3);
    equation->addWidget(optEqY, 1, 1);
    equation->addWidget(optEqX, 1, 2);
    equation->addWidget(optEqR, 1, 3);
    equation->setRowStretch(2, 1);
    for (QRadioButton* option : {optEqY, optEqX, optEqR})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on) UpdateVariableLabels();
        });

    frmInequality = new QFrame(Tabs);
    frmInequality->setObjectName(QStringLiteral("frmInequality"));
    optLesser = Option("optLesser", "y <", frmInequality);
    optGreater = Option("optGreater", "y >", frmInequality);
    txtInequality = new QLineEdit(frmInequality);
    txtInequality->setObjectName(QStringLiteral("txtInequality"));
    auto* inequality = new QGridLayout(frmInequality);
    inequality->addWidget(optLesser, 0, 0);
    inequality->addWidget(optGreater, 1, 0);
    inequality->addWidget(txtInequality, 0, 1, 2, 1);
    inequality->setRowStretch(2, 1);
    // The text is where an inequality is written, so Tab goes from it to the sign beside it.
    QWidget::setTabOrder(txtInequality, optLesser);
    QWidget::setTabOrder(optLesser, optGreater);

    frmAppearance = new QFrame(Tabs);
    frmAppearance->setObjectName(QStringLiteral("frmAppearance"));
    cboStyle = new QComboBox(frmAppearance);
    cboStyle->setObjectName(QStringLiteral("cboStyle"));
    cboWidth = new QComboBox(frmAppearance);
    cboWidth->setObjectName(QStringLiteral("cboWidth"));
    lblColor = new plat::ColorSwatch(frmAppearance);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    auto* appearance = new QFormLayout(frmAppearance);
    appearance->addRow(QStringLiteral("Style:"), cboStyle);
    appearance->addRow(QStringLiteral("Width:"), cboWidth);
    appearance->addRow(QStringLiteral("Color:"), lblColor);
    FillPenStyles(cboStyle);
    FillPenWidths(cboWidth);

    // The domain frame comes from a shared builder, and its controls are copied into this dialog's
    // fields.
    const DomainControls domain = MakeDomainFrame(Tabs);
    frmDomain = domain.frmDomain;
    txtMin = domain.txtMin;
    lblDomainVar = domain.lblDomainVar;
    txtMax = domain.txtMax;

    // All four frames are added here, but only the tabs built in Display decide which ones can be
    // reached.
    for (QFrame* frame : {frmEquation, frmInequality, frmAppearance, frmDomain}) Tabs->AddFrame(frame);

    plat::MakeOkCancel(this, cmdOK, cmdCancel, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); });

    Tabs->PlaceIn(this, {cmdOK, cmdCancel});
    resize(360, 200);
}

bool fGraph::Display(cEquation& EquationObject) {
    equation_ = &EquationObject;
    const QString text = ModelToText(EquationObject.Expression.ToString());
    Tabs->ClearTabs();
    // Any nonzero operator means an inequality, and its sign picks the button, with a positive
    // value meaning greater.
    if (EquationObject.Operator != 0) {
        Tabs->AddTab(QStringLiteral("Inequality"), frmInequality);
        txtInequality->setText(text);
        (EquationObject.Operator > 0 ? optGreater : optLesser)->setChecked(true);
    } else {
        Tabs->AddTab(QStringLiteral("Equation"), frmEquation);
        txtEquation->setText(text);
        switch (EquationObject.EquationType) {
        case 1: optEqX->setChecked(true); break;
        case 2: optEqR->setChecked(true); break;
        default: optEqY->setChecked(true); break;
        }
        // This is called directly because setChecked on a button that is already checked does not
        // toggle, so the labels could otherwise keep the previous curve's variable.
        UpdateVariableLabels();
    }
    Tabs->AddTab(QStringLiteral("Appearance"), frmAppearance);
    Tabs->AddTab(QStringLiteral("Domain"), frmDomain);
    // Selecting tab 0 shows the first tab's frame on every opening, whichever tab was chosen last
    // time.
    Tabs->Select(0);
    txtMin->setText(BoundText(EquationObject.HasMinX, EquationObject.MinX));
    txtMax->setText(BoundText(EquationObject.HasMaxX, EquationObject.MaxX));
    SelectEntry(cboStyle, EquationObject.PenStyle);
    // Width 1 is entry 0, and a width outside 1 to 5 selects nothing, so EntryOr keeps the old
    // value.
    SelectEntry(cboWidth, EquationObject.PenWidth - 1);
    lblColor->SetColor(EquationObject.PenColor);
    // Typing goes straight into the curve's text, as the dialog opens for that.
    QLineEdit* first = EquationObject.Operator != 0 ? txtInequality : txtEquation;
    first->setFocus();
    first->selectAll();
    // This blocks until accept or reject, and equation_ is cleared afterwards so no later click
    // touches this curve.
    exec();
    equation_ = nullptr;
    return cancelled_;
}

void fGraph::UpdateVariableLabels() {
    if (optEqX->isChecked()) {
        lblFunctionVar->setText(QStringLiteral("x ="));
        lblDomainVar->setText(QStringLiteral("< y <"));
    } else if (optEqR->isChecked()) {
        lblFunctionVar->setText(QStringLiteral("r ="));
        lblDomainVar->setText(QStringLiteral("< a <"));
    } else {
        lblFunctionVar->setText(QStringLiteral("y ="));
        lblDomainVar->setText(QStringLiteral("< x <"));
    }
}

void fGraph::SaveFields() {
    cEquation& curve = *equation_;
    if (curve.Operator != 0) {
        // This writes -2 or 2 whatever magnitude the operator had, so an operator of 1 becomes 2
        // when saved with the greater sign.
        curve.Operator = optLesser->isChecked() ? -2 : 2;
        curve.Expression.Submit(TextToModel(txtInequality->text()));
    } else {
        curve.Expression.Submit(TextToModel(txtEquation->text()));
        // These are three separate checks, so if no button is checked the type stays as it was.
        if (optEqY->isChecked()) curve.EquationType = 0;
        if (optEqX->isChecked()) curve.EquationType = 1;
        if (optEqR->isChecked()) curve.EquationType = 2;
    }
    ReadBound(txtMin->text(), curve.HasMinX, curve.MinX);
    ReadBound(txtMax->text(), curve.HasMaxX, curve.MaxX);
    curve.PenStyle = EntryOr(cboStyle, curve.PenStyle);
    // The value shifts between width and index in both directions. With no selection and width 7,
    // EntryOr returns 6, and the width stays 7.
    curve.PenWidth = EntryOr(cboWidth, curve.PenWidth - 1) + 1;
    curve.PenColor = lblColor->Color();
}

void fGraph::cmdOK_Click() {
    // When DomainFits refuses the bounds, OK returns with the dialog still open and nothing saved.
    if (equation_ && !DomainFits(this, Tabs, frmDomain, txtMin, txtMax)) return;
    cancelled_ = false;
    if (equation_) SaveFields();
    accept();
}

void fGraph::cmdCancel_Click() {
    // Nothing is written back, so the curve keeps the values it had before Display.
    cancelled_ = true;
    reject();
}

}  // namespace graph
