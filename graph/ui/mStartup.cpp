#include "mStartup.h"

#include "AddInUser.h"
#include "AddInWindow.h"
#include "AutomatedUser.h"
#include "fPage.h"
#include "mGlobals.h"

namespace graph {

namespace {

plat::AddInWindow<fPage> editor;

}  // namespace

fPage& Editor() { return editor.Get(); }

fPage* ExistingEditor() { return editor.Existing(); }

plat::AddInLinkCalls LinkCalls(std::function<fPage&()> Editor) {
    return plat::EditorLinkCalls<fPage>(Editor, [Editor](plat::ServedObject& link) {
        AutomatedUser::AddMembers(link, Editor);
    });
}

const plat::AddInProgram& CurvaneProgram() {
    static const plat::AddInProgram program{
        .ProgId = kCurvaneProgId,
        .ByHandMessage = QString::fromLatin1(kByHandMessage),
        .ByHandTitle = QString::fromLatin1(kByHandTitle),
        .Title = QString::fromLatin1(fPage::kCaption),
        .LinkCalls = [] { return LinkCalls(&Editor); },
        .OpenStandAlone =
            [] {
                Scale = kStandAloneScale;
                Editor().Editor().OpenStandAlone();
            },
        .EditorShown = [] { return editor.Shown(); },
        .DestroyEditor = [] { editor.Destroy(); },
        .BeforeStart = [] { AutomatedUser::Start(); },
        .AfterStandAloneStart =
            [] {
                if (plat::AddInUser::Active()) plat::AddInUser::Log("Started " + AutomatedUser::State(Editor()));
            },
    };
    return program;
}

int Main(int argc, char** argv) { return plat::RunAddIn(argc, argv, CurvaneProgram()); }

}  // namespace graph
