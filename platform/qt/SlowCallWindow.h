// The window a program shows when another program keeps one of its calls waiting, and the
// program's slow-call handler that shows it: a busy cursor after a second, then this window
// ("<name> is not responding") offering to keep waiting or to stop waiting. The window is
// application-modal and takes clicks itself while the rest of the program's input is held; it
// goes away on its own when the reply comes or the connection dies.
#pragma once

#include <QDialog>

#include "platform/automation/Automation.h"

class QLabel;
class QPushButton;

namespace plat {

class SlowCallWindow : public QDialog {
public:
    // How the window ended (QDialog::Rejected, from its close box or Escape, keeps waiting).
    enum Result { KeepWaiting = 1, StopWaiting = 2, CallEnded = 3 };

    // Title: the program's own, as its other windows and messages carry it ("Orvanel").
    SlowCallWindow(const QString& peerName, const QString& title, QWidget* parent = nullptr);

    QString Text() const;
    QPushButton* KeepWaitingButton() const { return keep_; }
    QPushButton* StopWaitingButton() const { return stop_; }

    // Shows the window for the call until the user answers or the call ends by itself.
    static SlowCallHandler::Choice Ask(SlowCall& call, const QString& title);

private:
    QLabel* text_;
    QPushButton* keep_;
    QPushButton* stop_;
};

// Makes the busy cursor and this window, titled with the program's title, the program's way
// of handling slow calls.
void InstallSlowCallWindow(const QString& programTitle);

}  // namespace plat
