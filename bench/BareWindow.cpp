// The start-up bench's peer: a bare Qt program whose only window is a QMainWindow with a menu
// bar of three menus, shown.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Window"));
    for (const char* title : {"&File", "&Edit", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("Command"));
    }
    window.resize(640, 420);
    window.show();
    return app.exec();
}
