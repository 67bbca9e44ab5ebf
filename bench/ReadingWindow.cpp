// The open bench's fair peer: the start-up bench's bare window, which also reads a data string
// from a file (named by ORV_PEER_DATA) and paints it in its window, as an editor reads and shows
// an item: one antialiased polyline through a vertex a byte, each byte's value its height.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPolygonF>

#include <cstdlib>

namespace {

class DataView : public QWidget {
public:
    explicit DataView(QByteArray data) : data_(std::move(data)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        QPolygonF line;
        line.reserve(data_.size());
        const double step = data_.isEmpty() ? 0 : double(width()) / data_.size();
        for (qsizetype i = 0; i < data_.size(); ++i)
            line.append(QPointF(i * step, height() * (1.0 - static_cast<unsigned char>(data_[i]) / 256.0)));
        painter.drawPolyline(line);
    }

private:
    QByteArray data_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QByteArray data;
    if (const char* path = std::getenv("ORV_PEER_DATA")) {
        QFile file(QString::fromLocal8Bit(path));
        if (file.open(QIODevice::ReadOnly)) data = file.readAll();
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Window"));
    for (const char* title : {"&File", "&Edit", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("Command"));
    }
    window.setCentralWidget(new DataView(std::move(data)));
    window.resize(640, 420);
    window.show();
    return app.exec();
}
