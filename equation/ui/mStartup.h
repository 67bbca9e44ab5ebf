// Start-up of the equation add-in, Sumbrel. Started by the link it serves "OvSumbrel1.cLink"
// and waits for the host's calls; started by hand it says "Add-in must be opened from parent
// Orvanel" (title "Orvanel Equation") and ends, unless its command line is exactly "/debug",
// which opens an empty editor at a scale of 25 HIMETRIC per pixel with nobody to send to. The
// steps themselves are every add-in's (plat::AddInProgram); this gives Sumbrel's.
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
