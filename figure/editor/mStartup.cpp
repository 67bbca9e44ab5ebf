#include "mStartup.h"

#include "AddInUser.h"
#include "AutomatedUser.h"
#include "fMDI.h"
#include "mGlobals.h"

#include <QPointer>

namespace figure {

namespace {

QPointer<fMDI> editor;

}  // namespace

fMDI& Editor() {
    if (!editor) {
        editor = new fMDI();
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *editor;
}

fMDI* ExistingEditor() { return editor.data(); }

const plat::AddInProgram& TessikProgram() {
    static const plat::AddInProgram program{
        .ProgId = kTessikProgId,
        .ByHandMessage = QString::fromLatin1(kByHandMessage),
        .ByHandTitle = QString::fromLatin1(kByHandTitle),
        .LinkCalls =
            [] {
                return plat::AddInLinkCalls{
                    .SetScale = [](double scale) { Editor().LinkSetScale(scale); },
                    .Update = [](std::string file, std::string sender,
                                 std::string item) { Editor().LinkUpdate(std::move(file), std::move(sender), std::move(item)); },
                    .ShutDown = {},
                    .UpdateIgnored = [] { plat::AddInUser::Log("Update ignored"); },
                    .AddMembers = [](plat::ServedObject& link) {
                        if (plat::AddInUser::Active()) AutomatedUser::AddMembers(link);
                    },
                };
            },
        .OpenStandAlone =
            [] {
                Scale = kStandAloneScale;
                Editor().OpenStandAlone();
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

int Main(int argc, char** argv) { return plat::RunAddIn(argc, argv, TessikProgram()); }

}  // namespace figure
