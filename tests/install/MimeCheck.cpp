// For the install test: the file type Qt's MIME database (the desktop's shared-mime-info, as
// XDG_DATA_DIRS names it) gives each suite file, by its name and by its first bytes alone.
//   install_mime_check <sample project> <folder for the probe files>
// Prints one line per probe; exits 1 when a type is not the expected one.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTextStream>

#include <cstdio>

namespace {

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: install_mime_check <sample project> <folder>\n");
        return 2;
    }
    QFile sample(QString::fromLocal8Bit(argv[1]));
    if (!sample.open(QIODevice::ReadOnly)) return 2;
    const QByteArray project = sample.readAll();
    // The start of a viewer file: kind 1010, format version 100, then its empty fields.
    const QByteArray viewer = QByteArray::fromHex("f203640000000000000000") + QByteArray(64, '\0');
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) return 2;

    struct Probe {
        const char* name;
        const QByteArray& bytes;
        const char* type;
    };
    const Probe probes[] = {
        {"project.ovd", project, "application/x-orvanel-project"},
        {"sample.tqe", project, "application/x-orvanel-project"},
        {"project-without-extension", project, "application/x-orvanel-project"},
        {"viewer.vrd", viewer, "application/x-orvanel-viewer"},
        {"viewer-without-extension", viewer, "application/x-orvanel-viewer"},
    };
    const QMimeDatabase types;
    QTextStream out(stdout);
    int wrong = 0;
    for (const Probe& probe : probes) {
        const QString path = folder.filePath(probe.name);
        if (!Write(path, probe.bytes)) return 2;
        const QString type = types.mimeTypeForFile(path).name();
        const bool right = type == QLatin1String(probe.type);
        out << probe.name << ": " << type << (right ? "" : QString(" (expected %1)").arg(probe.type)) << "\n";
        wrong += right ? 0 : 1;
    }
    return wrong == 0 ? 0 : 1;
}
