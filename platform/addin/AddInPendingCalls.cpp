/*
 * Keeps the host's latest Update and scale while a modal window is open or a Busy scope is held,
 * and a 50 ms poll retries until both can be applied. Only one of each waits: a newer call
 * overwrites it.
 */
#include "platform/addin/AddInPendingCalls.h"

#include <QApplication>

namespace plat {

AddInPendingCalls::AddInPendingCalls(Handlers handlers, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)) {
    poll_.setInterval(kPollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, [this] { ApplyPending(); });
}

bool AddInPendingCalls::MustDefer() const { return busy_ > 0 || QApplication::activeModalWidget() != nullptr; }

void AddInPendingCalls::LinkUpdate(std::string FileString, std::string SenderName, std::string ItemName,
                                   std::string HandOut) {
    update_ = Update{std::move(FileString), std::move(SenderName), std::move(ItemName), std::move(HandOut)};
    // When nothing blocks, the window shows during the host's call and reading is queued until
    // after the reply. The poll still starts, covering a dialog that opens first.
    if (!MustDefer()) {
        if (handlers_.Show) handlers_.Show();
        QTimer::singleShot(0, this, [this] { ApplyPending(); });
    }
    poll_.start();
}

void AddInPendingCalls::LinkSetScale(double HiMPerPixel) {
    // A waiting Update holds the scale back too, so it lands before that Update reads sizes.
    if (MustDefer() || update_) {
        scale_ = HiMPerPixel;
        poll_.start();
        return;
    }
    if (handlers_.ApplyScale) handlers_.ApplyScale(HiMPerPixel);
}

void AddInPendingCalls::ApplyPending() {
    if (MustDefer()) return;
    poll_.stop();
    if (scale_ && handlers_.ApplyScale) handlers_.ApplyScale(*scale_);
    scale_.reset();
    if (!update_) return;
    // Cleared before Apply runs, so an Update arriving meanwhile is kept for later, not lost.
    const Update update = std::move(*update_);
    update_.reset();
    Busy busy(*this);
    if (handlers_.Show) handlers_.Show();
    if (handlers_.Apply) handlers_.Apply(update);
}

}  // namespace plat
