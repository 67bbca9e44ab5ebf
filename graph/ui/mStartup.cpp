#include "mStartup.h"

#include "AutomatedUser.h"
#include "Automation.h"
#include "DialogService.h"
#include "QtClipboard.h"
#include "Runtime.h"
#include "SlowCallWindow.h"
#include "cLink.h"
#include "fPage.h"
#include "mGlobals.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace graph {

namespace {

QPointer<fPage> editor;
std::unique_ptr<plat::AutomationServer> linkServer;

// Leaves the event loop without closing the window first: closing it would send the graph
// (its close box does), and a window that cannot send refuses to close. Queued, so that the
// host's ShutDown call still gets its reply.
void QuitProgram() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// A copy started by the link whose window never shows (the host gave up before its Update)
// ends after a minute in which nobody is connected, rather than live on unseen.
void EndWhenNeverUsed(QObject* owner) {
    auto* idle = new QTimer(owner);
    idle->setInterval(60000);
    QObject::connect(idle, &QTimer::timeout, [] {
        const bool shown = editor && editor->isVisible();
        if (!shown && (!linkServer || linkServer->ConnectionCount() == 0)) QuitProgram();
    });
    idle->start();
}

}  // namespace

fPage& Editor() {
    if (!editor) {
        editor = new fPage();
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *editor;
}

fPage* ExistingEditor() { return editor.data(); }

StartResult StartUp(const std::string& commandLine, bool startedByAutomation) {
    if (startedByAutomation) {
        linkServer = std::make_unique<plat::AutomationServer>();
        try {
            ServeLink(*linkServer, &Editor, &QuitProgram);
        } catch (const plat::AutomationError&) {
            // Another copy serves the link (it was started at the same moment), or there is no
            // runtime directory to serve in: either way this one has nothing to do.
            linkServer.reset();
            return StartResult::Ended;
        }
        if (QCoreApplication* app = QCoreApplication::instance()) EndWhenNeverUsed(app);
        return StartResult::Serving;
    }
    // Exactly "/debug": any other text, other letter case included, is a start by hand.
    if (commandLine != "/debug") {
        plat::MsgBox(QString::fromLatin1(kByHandMessage), plat::kMbOKOnly, QString::fromLatin1(kByHandTitle));
        return StartResult::Ended;
    }
    Scale = kStandAloneScale;
    fPage& page = Editor();
    page.show();
    page.NewGraph();
    return StartResult::Debug;
}

void ShutDown() {
    if (linkServer) linkServer->Close();
    linkServer.reset();
    delete editor.data();
    editor = nullptr;
}

int Main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program ends on File > Close, the close box or the host's ShutDown, not when a
    // message box closes before the editor has shown.
    app.setQuitOnLastWindowClosed(false);
    // A host that keeps a send-back waiting gets a busy cursor, then a window to stop waiting.
    plat::InstallSlowCallWindow();
    plat::InstallQtClipboard();
    AutomatedUser::Start();
    const StartResult started = StartUp(plat::CommandLine(), plat::StartedByAutomation());
    if (started == StartResult::Ended) return 0;
    if (AutomatedUser::Active() && started == StartResult::Debug)
        AutomatedUser::Log("Started " + AutomatedUser::State(Editor()));
    const int code = app.exec();
    ShutDown();
    return code;
}

}  // namespace graph
