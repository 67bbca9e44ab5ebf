// The start-up bench's peer for Orvanel: a Qt program that builds what the host's start-up must
// build, with none of the host's own work. A splash dialog of five labels (the first in bold at
// twice the size) is shown for 2300 ms, and while it is up a US Letter page image is made; then
// a QMainWindow with four menus, two tool bars (one with a line edit and a combo box in
// "Tahoma"), and a scroll area holding a widget that paints the page image.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// US Letter at 96 pixels per inch, as the host's page window starts.
constexpr int kPageWidth = 816, kPageHeight = 1056;

class PageWidget : public QWidget {
public:
    explicit PageWidget(const QImage& image) : image_(image) { setFixedSize(image.size()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    const QImage& image_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QImage page;

    QDialog splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&splash);
    layout->setContentsMargins(32, 24, 32, 24);
    for (const char* text : {"Program", "Version 1.0", "Copyright", "Licensed to", "Starting"}) {
        auto* label = new QLabel(QString::fromLatin1(text), &splash);
        if (layout->count() == 0) {
            QFont big = label->font();
            big.setPointSize(big.pointSize() * 2);
            big.setBold(true);
            label->setFont(big);
        }
        layout->addWidget(label);
    }
    splash.show();
    QTimer::singleShot(0, [&page] {
        page = QImage(kPageWidth, kPageHeight, QImage::Format_RGB32);
        page.fill(Qt::white);
    });

    QMainWindow window;
    QTimer::singleShot(2300, Qt::PreciseTimer, [&] {
        splash.close();
        window.setWindowTitle(QStringLiteral("Window"));
        for (const char* title : {"&File", "&Edit", "&Page", "&Help"}) {
            QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
            for (int i = 0; i < 6; ++i) menu->addAction(QStringLiteral("Command %1").arg(i));
        }
        QToolBar* commands = window.addToolBar(QStringLiteral("Commands"));
        for (int i = 0; i < 10; ++i) commands->addAction(QStringLiteral("C%1").arg(i));
        QToolBar* format = window.addToolBar(QStringLiteral("Format"));
        QFont tahoma(QStringLiteral("Tahoma"));
        auto* edit = new QLineEdit(format);
        edit->setFont(tahoma);
        format->addWidget(edit);
        auto* combo = new QComboBox(format);
        combo->setFont(tahoma);
        combo->addItems({QStringLiteral("Page 1"), QStringLiteral("Page 2")});
        format->addWidget(combo);
        auto* scroll = new QScrollArea(&window);
        scroll->setWidget(new PageWidget(page));
        window.setCentralWidget(scroll);
        window.show();
    });
    return app.exec();
}
