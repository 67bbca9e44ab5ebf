/*
 * Routes opening an address through one process-wide opener, or through the desktop handler when
 * none is installed, and builds help-page addresses under the program folder. ShowHelpPage
 * combines the two and reports a failure in a message box.
 */
#include "platform/qt/Shell.h"

#include "platform/DialogService.h"
#include "platform/Runtime.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>

namespace plat {

namespace {

// A function-local static, so the opener exists on first use whatever order static objects are
// initialised in.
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
    // cleanPath folds dot segments of the relative path, so "a/../b.html" becomes <program
    // folder>/help/b.html.
    const QDir help(QFile::decodeName(QByteArray::fromStdString(ProgramFolder())) + QStringLiteral("/help"));
    return QUrl::fromLocalFile(QDir::cleanPath(help.filePath(relative)));
}

bool ShowHelpPage(const QString& relative, const QString& title) {
    const QUrl page = HelpPage(relative);
    if (ShellOpen(page)) return true;
    MsgBox(QStringLiteral("No program was found to open the help page:\n%1")
               .arg(QDir::toNativeSeparators(page.toLocalFile())),
           kMbExclamation, title);
    return false;
}

}  // namespace plat
