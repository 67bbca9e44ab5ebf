/*
 * Builds a modal message box with a style icon, a bold wrapped title, a read-only message and Help
 * and Close buttons. Display fills the title, message and window title, keeps the help topic and
 * runs exec. Help turns the topic into a help page path, opens it, then closes the box.
 */
#include "figure/editor/dialogs/fHelp.h"

#include "platform/qt/Shell.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace figure::dialogs {

fHelp::fHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fHelp"));
    setWindowTitle(QStringLiteral("Help"));
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The information icon comes from the current widget style at 32×32 pixels.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblTitle->setWordWrap(true);
    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    txtMessage->setMinimumSize(300, 70);
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    // close() on a modal dialog ends exec with a rejected result.
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(Image1, 0, 0, 2, 1);
    layout->addWidget(lblTitle, 0, 1);
    layout->addWidget(txtMessage, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons, 2, 0, 1, 2);
}

// The topic is kept only for cmdHelp_Click; focus goes to Close, which is also the default button.
void fHelp::Display(const QString& Title, const QString& Message, const QString& TitleBar, const QString& HelpTopic) {
    lblTitle->setText(Title);
    txtMessage->setPlainText(Message);
    setWindowTitle(TitleBar);
    topic_ = HelpTopic;
    cmdClose->setFocus();
    exec();
}

void fHelp::cmdHelp_Click() {
    // Topics are written as folders of the help file ("figure\anglebasics.htm"); the help
    // beside the program is a folder of pages.
    QString page = topic_;
    // Backslashes become forward slashes, so "figure\anglebasics.htm" becomes
    // "figure/anglebasics.htm" before it is passed to HelpPage.
    page.replace(QLatin1Char('\\'), QLatin1Char('/'));
    plat::ShellOpen(plat::HelpPage(page));
    // The box closes once the page has been handed to the shell.
    close();
}

}  // namespace figure::dialogs
