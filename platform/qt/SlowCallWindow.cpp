/*
 * Supplies the Qt slow-call handler and its window. InstallSlowCallWindow registers one static
 * handler that sets a wait cursor while a call is busy. When asked whether to wait, the handler
 * switches to an arrow cursor while SlowCallWindow::Ask runs a modal window. Ask hooks the call's
 * completion to close that window with CallEnded, so the window returns either the user's choice
 * or the call's own end.
 */
#include "platform/qt/SlowCallWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace plat {

namespace {

class QtSlowCalls : public SlowCallHandler {
public:
    QString title;
    void BeginBusy() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void EndBusy() override { QApplication::restoreOverrideCursor(); }
    Choice AskWhetherToWait(SlowCall& call) override {
        // The window is clicked with the ordinary pointer; the busy one comes back after.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        // Qt's override cursors form a stack, so the restore after the window brings back the wait
        // cursor that BeginBusy set.
        const Choice choice = SlowCallWindow::Ask(call, title);
        QApplication::restoreOverrideCursor();
        return choice;
    }
};

}  // namespace

SlowCallWindow::SlowCallWindow(const QString& peerName, const QString& title, QWidget* parent) : QDialog(parent) {
    // Untitled, the window system would show the executable's name.
    setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    setWindowModality(Qt::ApplicationModal);
    auto* icon = new QLabel;
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size));
    text_ = new QLabel(peerName + QStringLiteral(" is not responding"));
    keep_ = new QPushButton(QStringLiteral("Keep Waiting"));
    stop_ = new QPushButton(QStringLiteral("Stop Waiting"));
    // Waiting loses nothing; stopping fails the call: the safe answer is the default.
    keep_->setDefault(true);
    connect(keep_, &QPushButton::clicked, this, [this] { done(KeepWaiting); });
    connect(stop_, &QPushButton::clicked, this, [this] { done(StopWaiting); });

    auto* message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(text_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(keep_);
    buttons->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);
}

QString SlowCallWindow::Text() const {
    return text_->text();
}

SlowCallHandler::Choice SlowCallWindow::Ask(SlowCall& call, const QString& title) {
    // A call that has already ended opens no window and is answered KeepWaiting, the same answer a
    // CallEnded result gets below.
    if (call.Done()) return SlowCallHandler::Choice::KeepWaiting;
    SlowCallWindow window(QString::fromStdString(call.PeerName()), title, QApplication::activeWindow());
    // The callback holds a reference to this local window. It is removed as soon as exec returns,
    // before the window goes out of scope.
    call.OnDone([&window] { window.done(CallEnded); });
    const int result = window.exec();
    call.OnDone(nullptr);
    // Only StopWaiting stops the call. KeepWaiting, CallEnded and QDialog::Rejected (0, from
    // Escape or the close box) all give KeepWaiting.
    return result == StopWaiting ? SlowCallHandler::Choice::StopWaiting
                                 : SlowCallHandler::Choice::KeepWaiting;
}

void InstallSlowCallWindow(const QString& programTitle) {
    // One handler serves the whole process; installing again only changes its title.
    static QtSlowCalls handler;
    handler.title = programTitle;
    SetSlowCallHandler(&handler);
}

}  // namespace plat
