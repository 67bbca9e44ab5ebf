// Drives a modal window from a timer, for tests that show real dialogs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace plat::test {

// Acts on the modal dialog of type W once it is up, while the driver lives. Should the dialog
// never appear, or the action leave it open, the driver closes every modal window after a
// while, so the test fails instead of waiting.
template <typename W>
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(W*)> act) : act_(std::move(act)) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* dialog = dynamic_cast<W*>(QApplication::activeModalWidget())) {
                poll_.stop();
                acted_ = true;
                act_(dialog);
            }
        });
        guard_.setSingleShot(true);
        guard_.setInterval(10000);
        QObject::connect(&guard_, &QTimer::timeout, [] {
            // Bounded, in case a window refuses to close.
            for (int tries = 0; tries < 10; ++tries) {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal) break;
                ADD_FAILURE() << "a modal window was left open";
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
                QApplication::processEvents();
            }
        });
        poll_.start();
        guard_.start();
    }
    ~ModalDriver() { EXPECT_TRUE(acted_) << "the expected dialog never came up"; }

private:
    std::function<void(W*)> act_;
    QTimer poll_;
    QTimer guard_;
    bool acted_ = false;
};

}  // namespace plat::test
