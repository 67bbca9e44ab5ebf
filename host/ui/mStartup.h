// Start-up of the host and the list of open projects: the start procedure, creating, switching
// and closing projects, and the project bar.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace host {

class cProject;
class fMDI;
class fPage;

// The start procedure: returns the process's exit code. BeforeStartUp runs once the application
// object exists, before start-up (the test variant's automated user; none in the program).
int Main(int argc, char** argv, const std::function<void()>& BeforeStartUp = {});

// ---- The start procedure in steps (Main runs them; tests run them in-process) ----

struct StartOptions {
    // How long the splash window stays; 0 shows none.
    int SplashMilliseconds = 2300;
    // Serve "Orvanel.cLink" to the add-ins (tests that need no link leave it off).
    bool ServeLink = true;
    // Use the system clipboard (tests keep their own).
    bool InstallClipboard = true;
    // Show the windows (tests offscreen may leave them hidden).
    bool ShowWindows = true;
    // The add-in list; empty: addin.ini in the program's folder.
    std::string AddInListPath;
};

enum class StartResult {
    Running,            // the windows are open: run the event loop, then ShutDown
    StartedByAutomation,  // ended at once
    AlreadyRunning,     // another host runs; the message was shown
};

// Steps 1 to 12 of start-up for a command line (the program's arguments joined by spaces).
// Needs the application object.
StartResult StartUp(const std::string& commandLine, const StartOptions& options = {});
// Closes the windows, stops serving the link and empties the program-wide state, so that a
// test can start again.
void ShutDown();

// The document path of a command line: every double quote removed.
std::string DocumentPath(const std::string& commandLine);

// The single instances of the forms made by StartUp (null when none). Tests that build their
// own forms install them here.
fMDI* MainForm();
fPage* PageForm();
void InstallForms(fMDI* mainForm, fPage* pageForm);

// ---- The project list ----

// Creates the next untitled project (Untitled1, Untitled2, ...) with one page and makes it
// current.
void NewUntitledProject();
// A new project with no pages yet, added to Projects as the current one.
cProject* CreateProject(const std::string& Name);
// Makes the project at Index (1-based) current and shows its current page; null when Index is
// out of range.
cProject* SwitchToProject(int32_t Index);
// Closes the project at Index when more than one is open; true when it was closed.
bool CloseProjectAt(int32_t Index);
// Asks every project to close in order; false as soon as one refuses.
bool CloseAllProjects();
// Rebuilds the project bar, the main window's caption and the Close command's state.
void RefreshProjectBar();

}  // namespace host
