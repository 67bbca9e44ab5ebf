// A stand-in for the person at the keyboard, for the cross-process tests that run the real
// program: it exists only when ORV_CURVANE_TEST_LOG names a log file, and is inert otherwise.
//
// When active it answers every message box the program shows (from a queue the test fills,
// else the box's Escape answer), writing "Message <title>|<text>" to the log first; stops
// waiting for a host that does not answer ("Not responding|<text>"); logs the editor's state
// once start-up is done ("Started <state>"); and adds members to the link object through which
// a test acts in the editor window as a user would:
//   TestCommand(name)    clicks the menu command (popups included) or button of that name
//                        (queued, so a dialog it opens does not hold the caller)
//   TestTab(name)        clicks the tab of that set
//   TestAnswer(answers)  queues answers for the next message boxes: "Yes,No,OK,Cancel,..."
//   TestClose(how)       "menu": File > Close; "box": the window's close box (queued)
//   TestState()          "visible=1 caption=Graph scale=26 sets=Inequalities,Equations,Points
//                        current=Equations items=0 update=0 item=G1 sender=Orvanel"
//   TestData()           the graph's data string as it would be sent
#pragma once

#include <functional>
#include <string>

namespace plat {
class ServedObject;
}

namespace graph {

class fPage;

namespace AutomatedUser {

inline constexpr const char* kLogVariable = "ORV_CURVANE_TEST_LOG";

bool Active();
// Starts answering message boxes (call once the application object exists).
void Start();
// Appends a line to the log (nothing when inactive).
void Log(const std::string& line);
// The editor's state as TestState gives it.
std::string State(fPage& editor);
void AddMembers(plat::ServedObject& link, std::function<fPage&()> editor);

}  // namespace AutomatedUser

}  // namespace graph
