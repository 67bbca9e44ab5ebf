// Linked into a copy of a program for the start-up benches: the moment the program's first main
// window has been shown and painted, the process ends at once (no clean-up), so that the time
// the process ran is the time the person waited for that window. Dialogs and splash windows
// shown before it do not count as the window.
//
// Two settings for an editor started by the link, where the bench is not the process's parent:
//   ORV_FIRST_WINDOW_ITEM    an item's name: the window counts only once it is painted showing
//                            that item (the editor names the item it shows in its window's
//                            property plat::kShownItemProperty once it has read it), not when
//                            it is painted still empty.
//   ORV_FIRST_WINDOW_REPORT  a FIFO: the process writes its processor time (user and system,
//                            in milliseconds) and its process id there as it ends.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// plat::kShownItemProperty: the bare peer's copy links none of the suite's libraries.
constexpr const char* kShownItemProperty = "shownItem";

void Report() {
    const char* fifo = std::getenv("ORV_FIRST_WINDOW_REPORT");
    if (!fifo || !*fifo) return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    const std::string line =
        std::to_string(ms(usage.ru_utime) + ms(usage.ru_stime)) + " " + std::to_string(::getpid()) + "\n";
    const int fd = ::open(fifo, O_WRONLY | O_NONBLOCK);
    if (fd < 0) return;
    if (::write(fd, line.data(), line.size()) < 0) std::perror("first window report");
    ::close(fd);
}

class FirstWindowProbe : public QObject {
public:
    FirstWindowProbe() {
        if (const char* item = std::getenv("ORV_FIRST_WINDOW_ITEM")) item_ = QString::fromLocal8Bit(item);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (fired_) return false;
        if (!item_.isEmpty()) {
            // A paint of the main window (or of a part of it) once it shows the item.
            auto* widget = event->type() == QEvent::Paint ? qobject_cast<QWidget*>(watched) : nullptr;
            auto* window = widget ? qobject_cast<QMainWindow*>(widget->window()) : nullptr;
            if (window && window->property(kShownItemProperty).toString() == item_) End();
            return false;
        }
        if (event->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isExposed()) return false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window && qobject_cast<QMainWindow*>(widget)) {
                End();
                break;
            }
        }
        return false;
    }

private:
    void End() {
        fired_ = true;
        // The paint is done once the event has been handled: end right after.
        QTimer::singleShot(0, [] {
            Report();
            std::fflush(nullptr);
            std::_Exit(0);
        });
    }

    QString item_;
    bool fired_ = false;
};

void InstallFirstWindowProbe() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstWindowProbe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstWindowProbe)
