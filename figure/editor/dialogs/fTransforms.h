// The transform dialog: scales, rotates and moves every free point of the figure about the
// grid's origin, in three independent steps (a box without a number skips its step; a step at
// its neutral value does not run, so OK with the defaults leaves the page undrawn). The
// rotation is clockwise on the screen, the translation in grid cells with y upwards. A step
// that would carry a point beyond what a figure can store is refused with a message, and the
// dialog stays open on its box.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace figure {
class cFigureDocument;
}

namespace figure::dialogs {

class fTransforms : public QDialog {
public:
    fTransforms(cFigureDocument& Page, QWidget* parent = nullptr);

    // Sets the boxes to "1", "0", "0", "0" and shows the dialog modally.
    void Display();

    void cmdOK_Click();

    QLineEdit* txtScale = nullptr;
    QLineEdit* txtRotate = nullptr;
    QLineEdit* txtTranslateX = nullptr;
    QLineEdit* txtTranslateY = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    cFigureDocument& page_;
};

}  // namespace figure::dialogs
