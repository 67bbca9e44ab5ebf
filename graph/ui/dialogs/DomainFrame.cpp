/*
 * Builds the domain page: a min box and a max box around the variable label, with a note
 * underneath. DomainFits checks the typed ends against the float field's range before the dialog
 * accepts them. When it refuses, it reports the first box that fails and brings that box's tab to
 * the front.
 */
#include "graph/ui/dialogs/DomainFrame.h"

#include "platform/DialogService.h"
#include "graph/ui/dialogs/DialogText.h"
#include "graph/ui/dialogs/GridChecks.h"
#include "graph/ui/dialogs/TabFrames.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace graph {

DomainControls MakeDomainFrame(QWidget* parent) {
    DomainControls c;
    c.frmDomain = new QFrame(parent);
    c.frmDomain->setObjectName(QStringLiteral("frmDomain"));
    c.txtMin = new QLineEdit(c.frmDomain);
    c.txtMin->setObjectName(QStringLiteral("txtMin"));
    c.lblDomainVar = new QLabel(QStringLiteral("<  x  <"), c.frmDomain);
    c.lblDomainVar->setObjectName(QStringLiteral("lblDomainVar"));
    c.lblDomainVar->setAlignment(Qt::AlignCenter);
    c.txtMax = new QLineEdit(c.frmDomain);
    c.txtMax->setObjectName(QStringLiteral("txtMax"));
    auto* note = new QLabel(QStringLiteral("Leave textbox blank for either negative or positive infinity"), c.frmDomain);
    note->setWordWrap(true);
    auto* layout = new QGridLayout(c.frmDomain);
    // Row 0 holds the min box, the label and the max box. The note spans all three columns in row
    // 1, and the stretch on row 2 keeps both rows at the top.
    layout->addWidget(c.txtMin, 0, 0);
    layout->addWidget(c.lblDomainVar, 0, 1);
    layout->addWidget(c.txtMax, 0, 2);
    layout->addWidget(note, 1, 0, 1, 3);
    layout->setRowStretch(2, 1);
    return c;
}

bool DomainFits(QWidget* dialog, TabFrames* tabs, QFrame* frmDomain, QLineEdit* txtMin, QLineEdit* txtMax) {
    for (QLineEdit* box : {txtMin, txtMax}) {
        // Non-numbers mean an open end and pass, as do numbers that fit. The lower box is checked
        // first, so only the first box that fails is reported.
        if (!IsNumber(box->text()) || FitsFloatField(NumberOf(box->text()))) continue;
        plat::MsgBox(QStringLiteral("The %1 end of the domain lies beyond what the graph can keep: give a number "
                                    "from -214748 to 214748, or leave the box blank.")
                         .arg(box == txtMin ? QStringLiteral("lower") : QStringLiteral("upper")),
                     plat::kMbExclamation, dialog->windowTitle());
        // Shows the domain tab, then focuses and selects the box's text so the next keystroke
        // replaces it.
        tabs->ShowFrame(frmDomain);
        box->setFocus();
        box->selectAll();
        return false;
    }
    return true;
}

}  // namespace graph
