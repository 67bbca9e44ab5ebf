#include "equation/ui/mStartup.h"

#include "platform/addin/AddInEditorProgram.h"
#include "equation/ui/fPage.h"
#include "equation/model/mFont.h"

#include <utility>

namespace equation {

namespace {

// What Sumbrel says and is called; its editor's caption is the title of its own windows.
constexpr plat::AddInTexts kTexts{
    .ProgId = "OvSumbrel1.cLink",
    .ByHandMessage = "Add-in must be opened from parent Orvanel",
    .ByHandTitle = "Orvanel Equation",
    .Title = fPage::kCaption,
};
constexpr float kStandAloneScale = 25.0f;

// "/debug": the editor, made at the stand-alone scale, on an empty document.
void OpenStandAlone() {
    Scale = kStandAloneScale;
    Editor().Editor().OpenStandAlone();
}

plat::AddInEditorProgram<fPage> sumbrel(kTexts, &OpenStandAlone);

}  // namespace

fPage& Editor() { return sumbrel.Editor(); }

fPage* ExistingEditor() { return sumbrel.ExistingEditor(); }

plat::AddInLinkCalls LinkCalls(std::function<fPage&()> Editor) {
    return plat::EditorLinkCalls<fPage>(std::move(Editor));
}

const plat::AddInProgram& SumbrelProgram() { return sumbrel.Program(); }

int Main(int argc, char** argv) { return sumbrel.Run(argc, argv); }

}  // namespace equation
