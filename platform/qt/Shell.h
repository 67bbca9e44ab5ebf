// Opening web addresses and help pages in the desktop's browser. The opener is replaceable so
// that tests can see what would have been opened without starting a browser.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace plat {

using UrlOpener = std::function<bool(const QUrl&)>;

// Opens the address with the desktop's handler (QDesktopServices) or the installed opener.
bool ShellOpen(const QUrl& url);
// Installs an opener and returns the one it replaces (empty: the desktop's); an empty opener
// puts the desktop's back.
UrlOpener SetShellOpener(UrlOpener opener);

// A page of the help that lies beside the programs: <program folder>/help/<relative>.
QUrl HelpPage(const QString& relative);

// Opens that page; when no program could be started to show it, a message titled `title` says
// so and names the page, since otherwise the person sees nothing at all. True when it opened.
bool ShowHelpPage(const QString& relative, const QString& title);

}  // namespace plat
