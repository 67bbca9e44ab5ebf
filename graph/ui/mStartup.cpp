#include "graph/ui/mStartup.h"

#include "platform/addin/AddInEditorProgram.h"
#include "graph/ui/fPage.h"
#include "graph/model/mGlobals.h"

#include <cstdint>
#include <utility>

namespace graph {

namespace {

// What Curvane says and is called; its editor's caption is the title of its own windows.
constexpr plat::AddInTexts kTexts{
    .ProgId = "OvCurvane1.cLink",
    .ByHandMessage = "Add-in must be opened from Orvanel",
    .ByHandTitle = "Orvanel Graph",
    .Title = fPage::kCaption,
};
constexpr int32_t kStandAloneScale = 25;

// "/debug": the editor, made at the stand-alone scale, on an empty document.
void OpenStandAlone() {
    Scale = kStandAloneScale;
    Editor().Editor().OpenStandAlone();
}

plat::AddInEditorProgram<fPage> curvane(kTexts, &OpenStandAlone);

}  // namespace

fPage& Editor() { return curvane.Editor(); }

fPage* ExistingEditor() { return curvane.ExistingEditor(); }

plat::AddInLinkCalls LinkCalls(std::function<fPage&()> Editor) {
    return plat::EditorLinkCalls<fPage>(std::move(Editor));
}

const plat::AddInProgram& CurvaneProgram() { return curvane.Program(); }

int Main(int argc, char** argv) { return curvane.Run(argc, argv); }

}  // namespace graph
