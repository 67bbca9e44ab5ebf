// The page setup dialog: the current project's page orientation and alignment grid.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace host {

class fPageSetup : public QDialog {
public:
    explicit fPageSetup(QWidget* parent = nullptr);

    // Fills the dialog from the current project and shows it modally. The caller clears the
    // page window and redraws the page afterwards.
    void Display();

    // The steps of Display and of OK, for callers that show the dialog their own way.
    void Fill();
    void Apply();

    QGroupBox* Frame1;
    QRadioButton* optLandscape;
    QRadioButton* optPortrait;
    QGroupBox* Frame3;
    QLabel* Label4;
    QLineEdit* txtX;
    QLabel* Label2;
    QLabel* Label5;
    QLineEdit* txtY;
    QLabel* Label3;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace host
