#include "mStartup.h"

#include "AddInUser.h"
#include "AutomatedUser.h"
#include "fPage.h"
#include "mFont.h"

#include <QPointer>

namespace equation {

namespace {

QPointer<fPage> editor;

}  // namespace

fPage& Editor() {
    if (!editor) {
        editor = new fPage();
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *editor;
}

fPage* ExistingEditor() { return editor.data(); }

plat::AddInLinkCalls LinkCalls(std::function<fPage&()> Editor) {
    return plat::EditorLinkCalls<fPage>(Editor, [Editor](plat::ServedObject& link) {
        AutomatedUser::AddMembers(link, Editor);
    });
}

const plat::AddInProgram& SumbrelProgram() {
    static const plat::AddInProgram program{
        .ProgId = kSumbrelProgId,
        .ByHandMessage = QString::fromLatin1(kByHandMessage),
        .ByHandTitle = QString::fromLatin1(kByHandTitle),
        .LinkCalls = [] { return LinkCalls(&Editor); },
        .OpenStandAlone =
            [] {
                Scale = kStandAloneScale;
                fPage& page = Editor();
                page.Display();
                page.NewPage();
            },
        .EditorShown = [] { return editor && editor->isVisible(); },
        .DestroyEditor =
            [] {
                delete editor.data();
                editor = nullptr;
            },
        .BeforeStart = [] { AutomatedUser::Start(); },
        .AfterStandAloneStart =
            [] {
                if (plat::AddInUser::Active()) plat::AddInUser::Log("Started " + AutomatedUser::State(Editor()));
            },
    };
    return program;
}

int Main(int argc, char** argv) { return plat::RunAddIn(argc, argv, SumbrelProgram()); }

}  // namespace equation
