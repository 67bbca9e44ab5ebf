#include "figure/editor/mStartup.h"

#include "platform/addin/AddInEditorProgram.h"
#include "figure/editor/fMDI.h"
#include "figure/shapes/mGlobals.h"

#include <cstdint>
#include <utility>

namespace figure {

namespace {

// What Tessik says and is called; its editor's caption is the title of its own windows.
constexpr plat::AddInTexts kTexts{
    .ProgId = "OvTessik1.cLink",
    .ByHandMessage = "Add-in must be opened from parent Orvanel",
    .ByHandTitle = "Orvanel Figure",
    .Title = fMDI::kCaption,
};
constexpr int32_t kStandAloneScale = 25;

// "/debug": the editor, made at the stand-alone scale, on an empty document.
void OpenStandAlone() {
    Scale = kStandAloneScale;
    Editor().OpenStandAlone();
}

plat::AddInEditorProgram<fMDI> tessik(kTexts, &OpenStandAlone);

}  // namespace

fMDI& Editor() { return tessik.Editor(); }

fMDI* ExistingEditor() { return tessik.ExistingEditor(); }

plat::AddInLinkCalls LinkCalls(std::function<fMDI&()> Editor) {
    return plat::EditorLinkCalls<fMDI>(std::move(Editor));
}

const plat::AddInProgram& TessikProgram() { return tessik.Program(); }

int Main(int argc, char** argv) { return tessik.Run(argc, argv); }

}  // namespace figure
