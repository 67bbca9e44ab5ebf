// Linked into a copy of a program for the start-up bench: the moment the program's first main
// window has been shown and painted, the process ends at once (no clean-up), so that the time
// the process ran is the time the person waited for that window. Dialogs and splash windows
// shown before it do not count as the window.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

class FirstWindowProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (fired_ || event->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isExposed()) return false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window && qobject_cast<QMainWindow*>(widget)) {
                fired_ = true;
                // The expose paints the window once it has been handled: end right after.
                QTimer::singleShot(0, [] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                });
                break;
            }
        }
        return false;
    }

private:
    bool fired_ = false;
};

void InstallFirstWindowProbe() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstWindowProbe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstWindowProbe)
