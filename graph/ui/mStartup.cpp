#include "mStartup.h"

#include "AddInWindow.h"
#include "fPage.h"
#include "mGlobals.h"

#include <utility>

namespace graph {

namespace {

plat::AddInWindow<fPage> editor;

}  // namespace

fPage& Editor() { return editor.Get(); }

fPage* ExistingEditor() { return editor.Existing(); }

plat::AddInLinkCalls LinkCalls(std::function<fPage&()> Editor) {
    return plat::EditorLinkCalls<fPage>(std::move(Editor));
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
        .BeforeStart = {},
        .AfterStandAloneStart = {},
    };
    return program;
}

int Main(int argc, char** argv) { return plat::RunAddIn(argc, argv, CurvaneProgram()); }

}  // namespace graph
