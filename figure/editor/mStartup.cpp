#include "mStartup.h"

#include "AddInEditorProgram.h"
#include "fMDI.h"
#include "mGlobals.h"

#include <utility>

namespace figure {

namespace {

// "/debug": the editor, made at the stand-alone scale, on an empty document.
void OpenStandAlone() {
    Scale = kStandAloneScale;
    Editor().OpenStandAlone();
}

plat::AddInEditorProgram<fMDI> tessik({kTessikProgId, kByHandMessage, kByHandTitle, fMDI::kCaption},
                                      &OpenStandAlone);

}  // namespace

fMDI& Editor() { return tessik.Editor(); }

fMDI* ExistingEditor() { return tessik.ExistingEditor(); }

plat::AddInLinkCalls LinkCalls(std::function<fMDI&()> Editor) {
    return plat::EditorLinkCalls<fMDI>(std::move(Editor));
}

const plat::AddInProgram& TessikProgram() { return tessik.Program(); }

int Main(int argc, char** argv) { return tessik.Run(argc, argv); }

}  // namespace figure
