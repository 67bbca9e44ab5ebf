// The add-ins' About box: the add-in's title, the suite's version, who makes it, a link to the
// bundled help, the logo (double-click it for a small message) and an OK button. Each add-in
// shows it from its Help menu with its own title.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

class QEvent;
class QGroupBox;
class QLabel;
class QPushButton;

namespace storage {

class fAbout : public QDialog {
public:
    // `title`: the add-in's name as the box shows it, e.g. "Sumbrel Equation Editor".
    explicit fAbout(const QString& title, QWidget* parent = nullptr);

    // Fills the box and shows it modally; returns when it is closed.
    void Display();

    void lbl3_Click();
    void cmdOK_Click();
    void Image1_DblClick();

    QGroupBox* Frame1 = nullptr;
    QLabel* lbl1 = nullptr;  // title
    QLabel* lbl2 = nullptr;  // version
    QLabel* lbl3 = nullptr;  // link to the help
    QLabel* lbl5 = nullptr;  // company
    QLabel* lbl6 = nullptr;  // location
    QLabel* lbl7 = nullptr;  // rights
    QLabel* Image1 = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();

    QString title_;
};

// The suite's logo, drawn in code, `side` pixels square.
QPixmap AboutLogo(int side);

}  // namespace storage
