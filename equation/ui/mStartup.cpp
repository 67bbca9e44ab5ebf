#include "mStartup.h"

#include "AddInEditorProgram.h"
#include "fPage.h"
#include "mFont.h"

#include <utility>

namespace equation {

namespace {

// "/debug": the editor, made at the stand-alone scale, on an empty document.
void OpenStandAlone() {
    Scale = kStandAloneScale;
    Editor().Editor().OpenStandAlone();
}

plat::AddInEditorProgram<fPage> sumbrel(
    {kSumbrelProgId, kByHandMessage, kByHandTitle, fPage::kCaption}, &OpenStandAlone);

}  // namespace

fPage& Editor() { return sumbrel.Editor(); }

fPage* ExistingEditor() { return sumbrel.ExistingEditor(); }

plat::AddInLinkCalls LinkCalls(std::function<fPage&()> Editor) {
    return plat::EditorLinkCalls<fPage>(std::move(Editor));
}

const plat::AddInProgram& SumbrelProgram() { return sumbrel.Program(); }

int Main(int argc, char** argv) { return sumbrel.Run(argc, argv); }

}  // namespace equation
