// Tessik's stand-in for the person at the keyboard, for the cross-process tests that run the
// real program: active only when ORV_TESSIK_TEST_LOG names a log file. Beside the members every
// add-in's automated user has (plat::AddInUser: TestCommand, TestAnswer, TestClose, TestState,
// TestData) it adds the mouse and keys of the page:
//   TestMouse(kind, x, y)  "down", "rdown", "move", "up" or "dbl" at a page position
//   TestKey(code)          a key pressed and released on the page (65 "A", 46 Delete, ...)
// TestState gives "visible=1 caption=Figure scale=26 objects=3 graphs=0 grid=0 current=cLine
// update=0 item=F1 sender=Orvanel".
#pragma once

#include "platform/addin/AddInProgram.h"

#include <string>

namespace plat {
class ServedObject;
}

namespace figure {

class fMDI;

namespace AutomatedUser {

inline constexpr const char* kLogVariable = "ORV_TESSIK_TEST_LOG";

// The program as its test variant (tessik_driven) runs it, with this user in it.
plat::AddInProgram DrivenProgram();
std::string State(fMDI& editor);
void AddMembers(plat::ServedObject& link);

}  // namespace AutomatedUser

}  // namespace figure
