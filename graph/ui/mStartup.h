// Start-up of the graph add-in. Started by the link (--automation) it serves its link object
// and waits for the host's calls; started by hand it says it must be opened from the host and
// ends, unless its command line is exactly "/debug", which opens a new graph at a scale of 25
// HIMETRIC per pixel with nobody to send to.
#pragma once

#include <cstdint>
#include <string>

namespace graph {

class fPage;

inline constexpr const char* kByHandMessage = "Add-in must be opened from Orvanel";
inline constexpr const char* kByHandTitle = "Orvanel Graph";
inline constexpr int32_t kStandAloneScale = 25;

enum class StartResult {
    Serving,  // serving the link: run the event loop
    Debug,    // the stand-alone editor is open: run the event loop
    Ended,    // nothing more to do (started by hand, or another copy serves the link)
};

// The steps of start-up for a command line; needs the application object.
StartResult StartUp(const std::string& commandLine, bool startedByAutomation);
// Closes the editor and stops serving, so that a test can start again.
void ShutDown();

// The editor window, made on first use; and the one made, if any.
fPage& Editor();
fPage* ExistingEditor();

// The program: returns its exit code.
int Main(int argc, char** argv);

}  // namespace graph
