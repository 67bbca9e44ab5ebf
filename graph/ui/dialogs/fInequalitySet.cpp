/*
 * Builds and runs the inequality set dialog as two tabbed frames, one for shading and one for the
 * domain; the domain controls come from the shared MakeDomainFrame. Display loads the set and
 * keeps a pointer to it only while exec runs. OK checks the domain bounds first, then writes the
 * style, colour and both bounds back.
 */
#include "graph/ui/dialogs/fInequalitySet.h"

#include "graph/model/cInequalitySet.h"
#include "graph/ui/dialogs/DialogText.h"
#include "graph/ui/dialogs/DomainFrame.h"
#include "graph/ui/dialogs/LineImages.h"
#include "graph/ui/dialogs/TabFrames.h"
#include "platform/FontEngine.h"
#include "platform/qt/ColorSwatch.h"
#include "platform/qt/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace graph {

fInequalitySet::fInequalitySet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fInequalitySet"));
    setWindowTitle(QStringLiteral("Inequality Set"));
    setModal(true);
    setFont(plat::FontEngine::DialogFont());

    Tabs = new TabFrames(this);

    frmShading = new QFrame(Tabs);
    frmShading->setObjectName(QStringLiteral("frmShading"));
    cboStyle = new QComboBox(frmShading);
    cboStyle->setObjectName(QStringLiteral("cboStyle"));
    FillShades(cboStyle);
    lblColor = new plat::ColorSwatch(frmShading);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    auto* shading = new QFormLayout(frmShading);
    shading->addRow(QStringLiteral("Style:"), cboStyle);
    shading->addRow(QStringLiteral("Color:"), lblColor);

    // Only the returned controls are kept here; the domain frame's own layout is built by
    // MakeDomainFrame.
    const DomainControls domain = MakeDomainFrame(Tabs);
    frmDomain = domain.frmDomain;
    txtMin = domain.txtMin;
    lblDomainVar = domain.lblDomainVar;
    txtMax = domain.txtMax;

    Tabs->AddFrame(frmShading);
    Tabs->AddFrame(frmDomain);
    Tabs->AddTab(QStringLiteral("Shading"), frmShading);
    Tabs->AddTab(QStringLiteral("Domain"), frmDomain);
    Tabs->Select(0);

    plat::MakeOkCancel(this, cmdOK, cmdCancel, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); });

    Tabs->PlaceIn(this, {cmdOK, cmdCancel});
    resize(320, 170);
}

void fInequalitySet::Display(cInequalitySet& InequalitySetObject) {
    set_ = &InequalitySetObject;
    // SelectEntry picks the set's shade style from the entries FillShades put in the list.
    SelectEntry(cboStyle, InequalitySetObject.ShadeStyle);
    lblColor->SetColor(InequalitySetObject.ShadeColor);
    // BoundText turns each has-flag and value pair into the box's text, and ReadBound on OK turns
    // that text back into the pair.
    txtMin->setText(BoundText(InequalitySetObject.HasMinX, InequalitySetObject.MinX));
    txtMax->setText(BoundText(InequalitySetObject.HasMaxX, InequalitySetObject.MaxX));
    Tabs->Select(0);
    cboStyle->setFocus();
    exec();
    set_ = nullptr;
}

void fInequalitySet::cmdOK_Click() {
    // A bound that does not fit keeps the dialog open with nothing written. Without a set the
    // check is skipped and OK only closes.
    if (set_ && !DomainFits(this, Tabs, frmDomain, txtMin, txtMax)) return;
    if (set_) {
        cInequalitySet& set = *set_;
        // The set's current style is the fallback handed to EntryOr.
        set.ShadeStyle = EntryOr(cboStyle, set.ShadeStyle);
        set.ShadeColor = lblColor->Color();
        ReadBound(txtMin->text(), set.HasMinX, set.MinX);
        ReadBound(txtMax->text(), set.HasMaxX, set.MaxX);
    }
    accept();
}

void fInequalitySet::cmdCancel_Click() { reject(); }

}  // namespace graph
