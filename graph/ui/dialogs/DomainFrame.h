// The domain page shared by the curve and inequality set dialogs: two bound boxes around the
// variable's label, and the note on blank boxes.
#pragma once

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace graph {

struct DomainControls {
    QFrame* frmDomain = nullptr;
    QLineEdit* txtMin = nullptr;
    QLabel* lblDomainVar = nullptr;
    QLineEdit* txtMax = nullptr;
};

DomainControls MakeDomainFrame(QWidget* parent);

class TabFrames;

// False, after a message naming the box and with its tab shown, when a domain box holds a
// number the graph could not keep (beyond -214748..214748): stored, it would be cut to
// another number without a word. Blank and other texts leave the end open and pass.
bool DomainFits(QWidget* dialog, TabFrames* tabs, QFrame* frmDomain, QLineEdit* txtMin, QLineEdit* txtMax);

}  // namespace graph
