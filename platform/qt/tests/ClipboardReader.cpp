// Test helper: reads the system clipboard from a second process, as another program would.
// Usage: clipboard_reader <out-dir> [registered-name]
//        clipboard_reader --hold <text>
// For each of text, bitmap, metafile and the registered format that the clipboard offers, it
// writes the bytes to <out-dir>/<format id>.bin and prints "<id> <size>". Exit 0 on success.
// With --hold it puts the text on the clipboard instead, prints "held" and serves it until
// killed: another program holding the clipboard, which a test may stop.
#include "platform/qt/QtClipboard.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: clipboard_reader <out-dir> [registered-name]\n");
        return 2;
    }
    plat::InstallQtClipboard();
    plat::ClipboardBackend& clipboard = plat::Clipboard();
    if (args[1] == QLatin1String("--hold") && args.size() > 2) {
        if (!clipboard.Open()) return 1;
        clipboard.Empty();
        clipboard.SetData(plat::kCfText, args[2].toStdString());
        clipboard.Close();
        std::printf("held\n");
        std::fflush(stdout);
        return QGuiApplication::exec();
    }
    std::vector<plat::ClipFormat> formats{plat::kCfText, plat::kCfBitmap, plat::kCfEnhMetaFile};
    if (args.size() > 2) formats.push_back(plat::RegisterClipboardFormat(args[2].toStdString()));
    if (!clipboard.Open()) return 1;
    for (plat::ClipFormat format : formats) {
        if (!clipboard.IsFormatAvailable(format)) continue;
        const std::optional<std::string> bytes = clipboard.GetData(format);
        if (!bytes) continue;
        QFile out(args[1] + QStringLiteral("/%1.bin").arg(format));
        if (!out.open(QIODevice::WriteOnly)) return 1;
        out.write(bytes->data(), static_cast<qint64>(bytes->size()));
        std::printf("%u %zu\n", format, bytes->size());
    }
    clipboard.Close();
    return 0;
}
