// The start-up and the life of an add-in program, the same for every add-in. Started by the
// link (--automation) it serves its link class and waits for the host's calls; started by hand
// it says it must be opened from the host and ends, unless its command line is exactly
// "/debug", which opens the editor on an empty document with nobody to send it to. A copy
// started by the link whose editor never shows ends after a minute in which nobody is
// connected. The program ends by leaving its event loop (QuitAddIn), never by closing its
// window: closing would send the document back.
//
// EditorLinkCalls gives the link's calls of an add-in whose editor window takes the host's
// calls itself (LinkSetScale and LinkUpdate, held there while a dialog is open).
#pragma once

#include "platform/addin/AddInLink.h"

#include <QString>

#include <functional>
#include <string>
#include <utility>

namespace plat {

struct AddInProgram {
    std::string ProgId;          // "OvTessik1.cLink"
    QString ByHandMessage;       // "Add-in must be opened from parent Orvanel"
    QString ByHandTitle;         // "Orvanel Figure"
    QString Title;               // its editor's caption, the title of its own windows: "Figure"
    // The link's calls for each new object (ShutDown may be left empty: it quits the program).
    std::function<AddInLinkCalls()> LinkCalls;
    // "/debug": sets the stand-alone scale and opens the editor on an empty document.
    std::function<void()> OpenStandAlone;
    // True while the editor window is shown (a copy whose editor never showed may end idle).
    std::function<bool()> EditorShown;
    // Destroys the editor window, if one was made.
    std::function<void()> DestroyEditor;
    // Called once the application object exists, before start-up (the test variant's
    // automated user; empty in the shipped program).
    std::function<void()> BeforeStart;
    // Called after a "/debug" start, before the event loop runs.
    std::function<void()> AfterStandAloneStart;
};

enum class AddInStart {
    Serving,  // serving the link: run the event loop
    Debug,    // the stand-alone editor is open: run the event loop
    Ended,    // nothing more to do (started by hand, or another copy serves the link)
};

// The command line that opens the stand-alone editor; any other text, letter case included,
// is a start by hand.
inline constexpr const char* kStandAloneCommand = "/debug";
// How long a copy started by the link waits, unseen and unconnected, before it ends.
inline constexpr int kNeverUsedMilliseconds = 60000;

// The link's calls on the window Editor gives (made on first use): the scale and Update go to
// its LinkSetScale and LinkUpdate. ShutDown is left to the program.
template <class Window>
AddInLinkCalls EditorLinkCalls(std::function<Window&()> Editor) {
    return AddInLinkCalls{
        .SetScale = [Editor](double HiMPerPixel) { Editor().LinkSetScale(HiMPerPixel); },
        .Update =
            [Editor](std::string FileString, std::string SenderName, std::string ItemName, std::string HandOut) {
                Editor().LinkUpdate(std::move(FileString), std::move(SenderName), std::move(ItemName),
                                    std::move(HandOut));
            },
        .ShutDown = {},
        .UpdateIgnored = {},
        .AddMembers = {},
    };
}

// Leaves the event loop, queued, so that the host's ShutDown call still gets its reply.
void QuitAddIn();
// The steps of start-up for a command line; needs the application object.
AddInStart StartAddIn(const AddInProgram& Program, const std::string& CommandLine, bool StartedByAutomation);
// Stops serving and destroys the editor, so that a test can start again.
void StopAddIn(const AddInProgram& Program);
// The whole program: the application, start-up, the event loop; returns the exit code.
int RunAddIn(int argc, char** argv, const AddInProgram& Program);

}  // namespace plat
