// Curvane's stand-in for the person at the keyboard, for the cross-process tests that run the
// real program: active only when ORV_CURVANE_TEST_LOG names a log file. It logs the editor's
// state once a "/debug" start is done ("Started <state>"). Beside the members every add-in's
// automated user has (plat::AddInUser: TestCommand, TestAnswer, TestClose, TestState,
// TestData) it adds:
//   TestTab(name)        clicks the tab of that set
// TestCommand finds the menu commands (popups included) and the buttons by object name.
// TestState gives "visible=1 caption=Graph scale=26 sets=Inequalities,Equations,Points
// current=Equations items=0 update=0 item=G1 sender=Orvanel".
#pragma once

#include "platform/addin/AddInProgram.h"

#include <functional>
#include <string>

namespace plat {
class ServedObject;
}

namespace graph {

class fPage;

namespace AutomatedUser {

inline constexpr const char* kLogVariable = "ORV_CURVANE_TEST_LOG";

// The program as its test variant (curvane_driven) runs it, with this user in it.
plat::AddInProgram DrivenProgram();
// The editor's state as TestState gives it.
std::string State(fPage& editor);
void AddMembers(plat::ServedObject& link, std::function<fPage&()> editor);

}  // namespace AutomatedUser

}  // namespace graph
