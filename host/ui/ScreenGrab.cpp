// Saves a PNG of the whole X screen after a pause: the reviewers' screenshot script runs it
// beside the program on a virtual display. Usage: screengrab out.png [milliseconds]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screengrab out.png [milliseconds]\n");
        return 2;
    }
    const int pause = argc > 2 ? QString(argv[2]).toInt() : 0;
    if (pause > 0) QThread::msleep(static_cast<unsigned long>(pause));
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "screengrab: no screen\n");
        return 1;
    }
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "screengrab: could not save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
