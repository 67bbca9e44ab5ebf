#include "mStartup.h"

#include "AddInWindow.h"
#include "fPage.h"
#include "mFont.h"

#include <utility>

namespace equation {

namespace {

plat::AddInWindow<fPage> editor;

}  // namespace

fPage& Editor() { return editor.Get(); }

fPage* ExistingEditor() { return editor.Existing(); }

plat::AddInLinkCalls LinkCalls(std::function<fPage&()> Editor) {
    return plat::EditorLinkCalls<fPage>(std::move(Editor));
}

const plat::AddInProgram& SumbrelProgram() {
    static const plat::AddInProgram program{
        .ProgId = kSumbrelProgId,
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

int Main(int argc, char** argv) { return plat::RunAddIn(argc, argv, SumbrelProgram()); }

}  // namespace equation
