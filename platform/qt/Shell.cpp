#include "Shell.h"

#include "Runtime.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>

namespace plat {

namespace {

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

}  // namespace

bool ShellOpen(const QUrl& url) {
    if (Opener()) return Opener()(url);
    return QDesktopServices::openUrl(url);
}

UrlOpener SetShellOpener(UrlOpener opener) {
    UrlOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

QUrl HelpPage(const QString& relative) {
    const QDir help(QFile::decodeName(QByteArray::fromStdString(ProgramFolder())) + QStringLiteral("/help"));
    return QUrl::fromLocalFile(QDir::cleanPath(help.filePath(relative)));
}

}  // namespace plat
