/*
 * Builds the script placement dialog as a pair of radio buttons in a button group (ids 0 for
 * after, 1 for before) and an OK button. Display checks the button for the side it is given, runs
 * the dialog modally, and reads the side back from the checked button only when OK accepted it.
 */
#include "equation/ui/dialogs/fScript.h"

#include "platform/FontEngine.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace equation {

fScript::fScript(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fScript"));
    setWindowTitle(QStringLiteral("Script Properties"));
    setModal(true);
    setFont(plat::FontEngine::DialogFont());

    Frame1 = new QGroupBox(QStringLiteral("Script Placement"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    optAfter = new QRadioButton(QStringLiteral("After Base"), Frame1);
    optAfter->setObjectName(QStringLiteral("optAfter"));
    optBefore = new QRadioButton(QStringLiteral("Before Base"), Frame1);
    optBefore->setObjectName(QStringLiteral("optBefore"));
    sides_ = new QButtonGroup(this);
    sides_->addButton(optAfter, 0);
    sides_->addButton(optBefore, 1);
    auto* options = new QVBoxLayout(Frame1);
    options->addWidget(optAfter);
    options->addWidget(optBefore);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Frame1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int32_t fScript::Display(int32_t ScriptSide) {
    // Neither option is set for a side the dialog does not know.
    sides_->setExclusive(false);
    optAfter->setChecked(ScriptSide == 0);
    optBefore->setChecked(ScriptSide == 1);
    // Exclusivity is off only while the buttons are set, because an exclusive group will not
    // uncheck its checked button: a side of 5 would otherwise leave the previous choice showing.
    sides_->setExclusive(true);
    // Escape or the close box rejects, so the side passed in comes back unchanged.
    if (exec() != QDialog::Accepted) return ScriptSide;
    if (optBefore->isChecked()) return 1;
    // OK with neither button checked also lands here: Display(5) followed by OK answers 0.
    return 0;
}

void fScript::cmdOK_Click() { accept(); }

}  // namespace equation
