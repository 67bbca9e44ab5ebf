// How Tessik starts. Normally the host starts it through the link "OvTessik1.cLink" and it
// waits to be called. Run by a person it refuses with "Add-in must be opened from parent
// Orvanel" (title "Orvanel Figure"), except with the single argument "/debug": then it opens an
// empty figure at 25 HIMETRIC per pixel that has no host to send to. The sequence is shared by
// the three editors (plat::AddInEditorProgram); this file holds what is Tessik's own.
#pragma once

#include "platform/addin/AddInProgram.h"

#include <functional>

namespace figure {

class fMDI;

// The editor window, made on first use; and the one made, if any.
fMDI& Editor();
fMDI* ExistingEditor();

// The link's calls on the window Editor gives: the host's scale and Update go to the window
// (which holds them while a dialog is open). The program's link uses them on Editor(); tests
// on a window of their own.
plat::AddInLinkCalls LinkCalls(std::function<fMDI&()> Editor);

// Tessik as an add-in program: its link, its stand-alone start, its automated user.
const plat::AddInProgram& TessikProgram();

// The program: returns its exit code.
int Main(int argc, char** argv);

}  // namespace figure
