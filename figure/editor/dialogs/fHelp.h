// The short help box: an icon, a bold title, a message, and a Help button that opens a page of
// the help beside the program and closes the box. The page shows it when a tool needs a
// selection the user has not made.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace figure::dialogs {

class fHelp : public QDialog {
public:
    explicit fHelp(QWidget* parent = nullptr);

    // Shows the box modally. Topic is a page of the help folder ("figure\anglebasics.htm";
    // either slash).
    void Display(const QString& Title, const QString& Message, const QString& TitleBar, const QString& HelpTopic);

    void cmdHelp_Click();

    QLabel* Image1 = nullptr;
    QLabel* lblTitle = nullptr;
    QPlainTextEdit* txtMessage = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    QString topic_;
};

}  // namespace figure::dialogs
