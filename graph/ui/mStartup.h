// Start-up of the graph add-in, Curvane. Started by the link it serves "OvCurvane1.cLink" and
// waits for the host's calls; started by hand it says "Add-in must be opened from Orvanel"
// (title "Orvanel Graph") and ends, unless its command line is exactly "/debug", which opens a
// new graph at a scale of 25 HIMETRIC per pixel with nobody to send to. The steps themselves
// are every add-in's (plat::AddInProgram); this gives Curvane's.
#pragma once

#include "AddInProgram.h"

#include <cstdint>
#include <functional>

namespace graph {

class fPage;

inline constexpr const char* kCurvaneProgId = "OvCurvane1.cLink";
inline constexpr const char* kByHandMessage = "Add-in must be opened from Orvanel";
inline constexpr const char* kByHandTitle = "Orvanel Graph";
inline constexpr int32_t kStandAloneScale = 25;

// The editor window, made on first use; and the one made, if any.
fPage& Editor();
fPage* ExistingEditor();

// What the link does on the host's calls, on the window Editor gives: the scale and Update go
// to the window (which holds them while a dialog is open); ShutDown is left to the program.
plat::AddInLinkCalls LinkCalls(std::function<fPage&()> Editor);

// Curvane as an add-in program: its link, its stand-alone start, its automated user.
const plat::AddInProgram& CurvaneProgram();

// The program: returns its exit code.
int Main(int argc, char** argv);

}  // namespace graph
