/*
 * Builds a modal dialog with OK and Cancel and four line edits grouped under Scale, Rotate and
 * Translate. On OK it turns the boxes into optional transform steps for the page. Display resets
 * the boxes to neutral values and runs the dialog. cmdOK_Click reads each box, keeps only the
 * steps that differ from neutral, and asks FirstUnstorableStep whether any would be refused before
 * running any of them. Only when none is refused do scale, rotation and translation reach the
 * page, in that order, and the dialog is accepted.
 */
#include "figure/editor/dialogs/fTransforms.h"

#include "figure/editor/dialogs/DialogText.h"
#include "figure/editor/dialogs/TransformCheck.h"
#include "figure/shapes/ShapeMath.h"
#include "figure/editor/document/cFigureDocument.h"
#include "figure/shapes/mGlobals.h"
#include "platform/DialogService.h"
#include "platform/qt/DialogButtons.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace figure::dialogs {

namespace {

// Every entry box is built the same way; the object name is what findChild looks up.
QLineEdit* Box(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaximumWidth(80);
    return box;
}

}  // namespace

fTransforms::fTransforms(cFigureDocument& Page, QWidget* parent) : QDialog(parent), page_(Page) {
    setObjectName(QStringLiteral("fTransforms"));
    setWindowTitle(QStringLiteral("Transform"));
    setModal(true);

    auto* frmScale = new QGroupBox(QStringLiteral("Scale"), this);
    txtScale = Box(frmScale, "txtScale");
    auto* scale = new QHBoxLayout(frmScale);
    scale->addWidget(txtScale);
    scale->addStretch(1);

    auto* frmRotate = new QGroupBox(QStringLiteral("Rotate"), this);
    txtRotate = Box(frmRotate, "txtRotate");
    auto* rotate = new QHBoxLayout(frmRotate);
    rotate->addWidget(txtRotate);
    rotate->addWidget(new QLabel(QStringLiteral("deg"), frmRotate));
    rotate->addStretch(1);

    auto* frmTranslate = new QGroupBox(QStringLiteral("Translate"), this);
    txtTranslateX = Box(frmTranslate, "txtTranslateX");
    txtTranslateY = Box(frmTranslate, "txtTranslateY");
    auto* translate = new QGridLayout(frmTranslate);
    translate->addWidget(new QLabel(QStringLiteral("X:"), frmTranslate), 0, 0);
    translate->addWidget(txtTranslateX, 0, 1);
    translate->addWidget(new QLabel(QStringLiteral("units"), frmTranslate), 0, 2);
    translate->addWidget(new QLabel(QStringLiteral("Y:"), frmTranslate), 1, 0);
    translate->addWidget(txtTranslateY, 1, 1);
    translate->addWidget(new QLabel(QStringLiteral("units"), frmTranslate), 1, 2);

    // cmdOK and cmdCancel are still null before this call and are laid out right after it, so this
    // call has to fill them before the button row is built.
    plat::MakeOkCancel(this, cmdOK, cmdCancel, [this] { cmdOK_Click(); }, [this] { reject(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmScale);
    layout->addWidget(frmRotate);
    layout->addWidget(frmTranslate);
    layout->addLayout(buttons);
}

// Nothing is returned. The steps show only on the page, because OK applies them before it accepts.
void fTransforms::Display() {
    txtScale->setText(QStringLiteral("1"));
    txtRotate->setText(QStringLiteral("0"));
    txtTranslateX->setText(QStringLiteral("0"));
    txtTranslateY->setText(QStringLiteral("0"));
    txtScale->selectAll();
    txtScale->setFocus();
    exec();
}

void fTransforms::cmdOK_Click() {
    TransformSteps steps;
    // A box whose text is not a number leaves its step unset, so the step is skipped rather than
    // treated as zero. A scale of exactly 1 is skipped the same way.
    if (IsNumber(txtScale->text())) {
        const double s = NumberOf(txtScale->text());
        if (s != 1) steps.scale = static_cast<float>(s);
    }
    if (IsNumber(txtRotate->text())) {
        // Example: 450 becomes 90 degrees and then about 1.5708 radians. -30 stays -30, because
        // fmod keeps the sign.
        const double d = NumberOf(txtRotate->text());
        // Whole turns taken off first: the same direction, and a huge angle still a number.
        if (d != 0) steps.rotation = static_cast<float>(std::fmod(d, 360.0) * kPi / 180);
    }
    // Translation needs both boxes to hold numbers; if either does not, neither axis moves. Zero
    // on both axes also skips the step.
    if (IsNumber(txtTranslateX->text()) && IsNumber(txtTranslateY->text())) {
        const double tx = NumberOf(txtTranslateX->text()), ty = NumberOf(txtTranslateY->text());
        if (tx != 0 || ty != 0) {
            // Cells upwards are negative on the screen.
            steps.translateX = static_cast<float>(tx);
            steps.translateY = static_cast<float>(-ty);
        }
    }

    // Every step is checked against what a figure can store before any of them runs, so a refusal
    // leaves the page untouched.
    const TransformStep refused = FirstUnstorableStep(page_, steps, Scale);
    if (refused != TransformStep::None) {
        // A refused translation puts the focus on the X box, because both axes share one step.
        QLineEdit* box = refused == TransformStep::Scale    ? txtScale
                         : refused == TransformStep::Rotate ? txtRotate
                                                            : txtTranslateX;
        const QString what = refused == TransformStep::Scale    ? QStringLiteral("scaling")
                             : refused == TransformStep::Rotate ? QStringLiteral("rotation")
                                                                : QStringLiteral("translation");
        plat::MsgBox(QStringLiteral("The %1 would carry points beyond the largest figure that can be saved. "
                                    "Please enter a smaller value.")
                         .arg(what),
                     plat::kMbExclamation, QStringLiteral("Transform"));
        box->selectAll();
        box->setFocus();
        return;
    }
    if (steps.scale) page_.TScale(*steps.scale);
    if (steps.rotation) page_.TRotate(*steps.rotation);
    // translateX and translateY are only ever set together, which is why translateY can be
    // dereferenced here.
    if (steps.translateX) page_.TTranslate(*steps.translateX, *steps.translateY);
    accept();
}

}  // namespace figure::dialogs
