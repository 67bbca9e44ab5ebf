#include "mStartup.h"

#include "AddInEditorProgram.h"
#include "fPage.h"
#include "mGlobals.h"

#include <utility>

namespace graph {

namespace {

// "/debug": the editor, made at the stand-alone scale, on an empty document.
void OpenStandAlone() {
    Scale = kStandAloneScale;
    Editor().Editor().OpenStandAlone();
}

plat::AddInEditorProgram<fPage> curvane(
    {kCurvaneProgId, kByHandMessage, kByHandTitle, fPage::kCaption}, &OpenStandAlone);

}  // namespace

fPage& Editor() { return curvane.Editor(); }

fPage* ExistingEditor() { return curvane.ExistingEditor(); }

plat::AddInLinkCalls LinkCalls(std::function<fPage&()> Editor) {
    return plat::EditorLinkCalls<fPage>(std::move(Editor));
}

const plat::AddInProgram& CurvaneProgram() { return curvane.Program(); }

int Main(int argc, char** argv) { return curvane.Run(argc, argv); }

}  // namespace graph
