// Sumbrel's stand-in for the person at the keyboard, for the cross-process tests that run the
// real program: active only when ORV_SUMBREL_TEST_LOG names a log file. It logs the editor's
// state once a "/debug" start is done ("Started <state>"). Beside the members every add-in's
// automated user has (plat::AddInUser: TestCommand, TestAnswer, TestClose, TestState,
// TestData) it adds:
//   TestKeys(text)       types the text with key events on the window ("\r" is Enter)
// TestCommand finds the toolbar buttons by their key ("Fraction", "S043") and the menu
// commands by object name. TestState gives "visible=1 caption=Equation scale=25 items=3
// selection=0 update=0 item=S1 sender=Orvanel".
#pragma once

#include "platform/addin/AddInProgram.h"

#include <functional>
#include <string>

namespace plat {
class ServedObject;
}

namespace equation {

class fPage;

namespace AutomatedUser {

inline constexpr const char* kLogVariable = "ORV_SUMBREL_TEST_LOG";

// The program as its test variant (sumbrel_driven) runs it, with this user in it.
plat::AddInProgram DrivenProgram();
// The editor's state as TestState gives it.
std::string State(fPage& editor);
void AddMembers(plat::ServedObject& link, std::function<fPage&()> editor);

}  // namespace AutomatedUser

}  // namespace equation
