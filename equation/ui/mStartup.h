// How Sumbrel starts. Normally the host starts it through the link "OvSumbrel1.cLink" and it
// waits to be called. Run by a person it refuses with "Add-in must be opened from parent
// Orvanel" (title "Orvanel Equation"), except with the single argument "/debug": then it opens an
// empty editor at 25 HIMETRIC per pixel that has no host to send to. The sequence is shared by
// the three editors (plat::AddInEditorProgram); this file holds what is Sumbrel's own.
#pragma once

#include "AddInProgram.h"

#include <functional>

namespace equation {

class fPage;

inline constexpr const char* kSumbrelProgId = "OvSumbrel1.cLink";
inline constexpr const char* kByHandMessage = "Add-in must be opened from parent Orvanel";
inline constexpr const char* kByHandTitle = "Orvanel Equation";
inline constexpr float kStandAloneScale = 25.0f;

// The editor window, made on first use; and the one made, if any.
fPage& Editor();
fPage* ExistingEditor();

// What the link does on the host's calls, on the window Editor gives: the scale and Update go
// to the window (which holds them while a dialog is open); ShutDown is left to the program.
plat::AddInLinkCalls LinkCalls(std::function<fPage&()> Editor);

// Sumbrel as an add-in program: its link, its stand-alone start, its automated user.
const plat::AddInProgram& SumbrelProgram();

// The program: returns its exit code.
int Main(int argc, char** argv);

}  // namespace equation
