// An add-in program as the three editors are: one editor window, made on first use, that takes
// the host's calls itself (EditorLinkCalls). The start-up is the one every add-in shares
// (AddInProgram); a program gives only its own texts and its stand-alone start.
#pragma once

#include "platform/addin/AddInProgram.h"
#include "platform/addin/AddInWindow.h"

#include <QString>

#include <functional>
#include <utility>

namespace plat {

// The texts that are a program's own; they are shown as they stand.
struct AddInTexts {
    const char* ProgId;         // "OvTessik1.cLink"
    const char* ByHandMessage;  // "Add-in must be opened from parent Orvanel"
    const char* ByHandTitle;    // "Orvanel Figure"
    const char* Title;          // its editor's caption, the title of its own windows: "Figure"
};

// Kept at namespace scope, one per program: the program it gives refers back to it.
template <class Window>
class AddInEditorProgram {
public:
    // OpenStandAlone is the "/debug" start: it sets the stand-alone scale, then opens the editor
    // (made by that first use) on an empty document.
    AddInEditorProgram(AddInTexts Texts, std::function<void()> OpenStandAlone)
        : program_{
              .ProgId = Texts.ProgId,
              .ByHandMessage = QString::fromLatin1(Texts.ByHandMessage),
              .ByHandTitle = QString::fromLatin1(Texts.ByHandTitle),
              .Title = QString::fromLatin1(Texts.Title),
              .LinkCalls =
                  [this] {
                      return EditorLinkCalls<Window>([this]() -> Window& { return Editor(); });
                  },
              .OpenStandAlone = std::move(OpenStandAlone),
              .EditorShown = [this] { return window_.Shown(); },
              .DestroyEditor = [this] { window_.Destroy(); },
              .BeforeStart = {},
              .AfterStandAloneStart = {},
          } {}
    AddInEditorProgram(const AddInEditorProgram&) = delete;
    AddInEditorProgram& operator=(const AddInEditorProgram&) = delete;

    // The editor window, made on first use; and the one made, if any.
    Window& Editor() { return window_.Get(); }
    Window* ExistingEditor() const { return window_.Existing(); }

    const AddInProgram& Program() const { return program_; }
    // The whole program; returns its exit code.
    int Run(int argc, char** argv) const { return RunAddIn(argc, argv, program_); }

private:
    AddInWindow<Window> window_;
    AddInProgram program_;
};

}  // namespace plat
