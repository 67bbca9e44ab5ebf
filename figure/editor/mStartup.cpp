#include "mStartup.h"

#include "AddInWindow.h"
#include "fMDI.h"
#include "mGlobals.h"

#include <utility>

namespace figure {

namespace {

plat::AddInWindow<fMDI> editor;

}  // namespace

fMDI& Editor() { return editor.Get(); }

fMDI* ExistingEditor() { return editor.Existing(); }

plat::AddInLinkCalls LinkCalls(std::function<fMDI&()> Editor) {
    return plat::EditorLinkCalls<fMDI>(std::move(Editor));
}

const plat::AddInProgram& TessikProgram() {
    static const plat::AddInProgram program{
        .ProgId = kTessikProgId,
        .ByHandMessage = QString::fromLatin1(kByHandMessage),
        .ByHandTitle = QString::fromLatin1(kByHandTitle),
        .Title = QString::fromLatin1(fMDI::kCaption),
        .LinkCalls = [] { return LinkCalls(&Editor); },
        .OpenStandAlone =
            [] {
                Scale = kStandAloneScale;
                Editor().OpenStandAlone();
            },
        .EditorShown = [] { return editor.Shown(); },
        .DestroyEditor = [] { editor.Destroy(); },
        .BeforeStart = {},
        .AfterStandAloneStart = {},
    };
    return program;
}

int Main(int argc, char** argv) { return plat::RunAddIn(argc, argv, TessikProgram()); }

}  // namespace figure
