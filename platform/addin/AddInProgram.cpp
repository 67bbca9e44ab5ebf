#include "platform/addin/AddInProgram.h"

#include "platform/DialogService.h"
#include "platform/qt/QtClipboard.h"
#include "platform/Runtime.h"
#include "platform/qt/SlowCallWindow.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace plat {

namespace {

std::unique_ptr<AutomationServer>& LinkServer() {
    static std::unique_ptr<AutomationServer> server;
    return server;
}

void EndWhenNeverUsed(QObject* owner, std::function<bool()> editorShown) {
    auto* idle = new QTimer(owner);
    idle->setInterval(kNeverUsedMilliseconds);
    QObject::connect(idle, &QTimer::timeout, [editorShown] {
        const bool shown = editorShown && editorShown();
        const std::unique_ptr<AutomationServer>& server = LinkServer();
        if (!shown && (!server || server->ConnectionCount() == 0)) QuitAddIn();
    });
    idle->start();
}

}  // namespace

void QuitAddIn() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

AddInStart StartAddIn(const AddInProgram& Program, const std::string& CommandLine, bool StartedByAutomation) {
    if (StartedByAutomation) {
        LinkServer() = std::make_unique<AutomationServer>();
        try {
            AddInLinkCalls calls = Program.LinkCalls ? Program.LinkCalls() : AddInLinkCalls{};
            if (!calls.ShutDown) calls.ShutDown = &QuitAddIn;
            ServeAddInLink(*LinkServer(), Program.ProgId, std::move(calls));
        } catch (const AutomationError& error) {
            // Another copy serves the link (it was started at the same moment): this one has
            // nothing to do. Without a folder to serve in, the person is told why no item opens.
            LinkServer().reset();
            if (error.Code() != LinkErrc::AlreadyServed)
                MsgBox(QString::fromStdString(NoRuntimeDirectoryMessage(error.what())), kMbExclamation,
                       Program.ByHandTitle);
            return AddInStart::Ended;
        }
        if (QCoreApplication* app = QCoreApplication::instance()) EndWhenNeverUsed(app, Program.EditorShown);
        return AddInStart::Serving;
    }
    if (CommandLine != kStandAloneCommand) {
        MsgBox(Program.ByHandMessage, kMbOKOnly, Program.ByHandTitle);
        return AddInStart::Ended;
    }
    if (Program.OpenStandAlone) Program.OpenStandAlone();
    return AddInStart::Debug;
}

void StopAddIn(const AddInProgram& Program) {
    if (LinkServer()) LinkServer()->Close();
    LinkServer().reset();
    if (Program.DestroyEditor) Program.DestroyEditor();
}

int RunAddIn(int argc, char** argv, const AddInProgram& Program) {
    QApplication app(argc, argv);
    // The program ends on File > Close, the close box or the host's ShutDown, not when a
    // message box closes before the editor has shown.
    app.setQuitOnLastWindowClosed(false);
    // A host that keeps a send-back waiting gets a busy cursor, then a window to stop waiting.
    InstallSlowCallWindow(Program.Title);
    InstallQtClipboard();
    if (Program.BeforeStart) Program.BeforeStart();
    const AddInStart started = StartAddIn(Program, CommandLine(), StartedByAutomation());
    if (started == AddInStart::Ended) return 0;
    if (started == AddInStart::Debug && Program.AfterStandAloneStart) Program.AfterStandAloneStart();
    const int code = app.exec();
    StopAddIn(Program);
    return code;
}

}  // namespace plat
