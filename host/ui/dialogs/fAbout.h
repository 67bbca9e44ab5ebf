// The host's About box: the program's name, version and product identifier; its link opens
// the bundled help pages.
#pragma once

#include <QDialog>

#include <string>
#include <string_view>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace host {

// The opaque product identifier the help links carry.
std::string ProductId();
// The rights notice, the same in the About box and the splash window.
std::string CopyrightText();

// Restores a stored text: each character's code is (stored code + shift) / divisor.
std::string RestoreText(std::string_view stored, int divisor, int shift);

class fAbout : public QDialog {
public:
    explicit fAbout(QWidget* parent = nullptr);

    // Fills the box and shows it modally.
    void Display();
    // Fills the texts (Display does this first).
    void Fill();

    // lbl3's link: opens the help start page with the product identifier.
    void OpenLink();
    // Image1's double-click: the hidden message.
    void ShowHiddenMessage();

    QLabel* lbl2;
    QLabel* lbl3;
    QLabel* lbl5;
    QLabel* lbl6;
    QLabel* lbl7;
    QLineEdit* txt1;
    QLabel* Image1;
    QGroupBox* Frame1;
    QPushButton* cmdOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace host
