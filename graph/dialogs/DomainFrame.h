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

}  // namespace graph
