// A stand-in for the person at an add-in's keyboard, for the cross-process tests that run the
// real program's code: it is built only into the test variant of each add-in (sumbrel_driven,
// curvane_driven, tessik_driven), never into a shipped program, and even there it exists only
// when the program's log variable (e.g. ORV_TESSIK_TEST_LOG) names a log file, and is inert
// otherwise.
//
// When active it answers every message box the program shows (from a queue the test fills,
// else the box's Escape answer), writing "Message <title>|<text>" to the log first; stops
// waiting for a host that does not answer ("Not responding|<text>"); and adds members to the
// link object through which a test acts in the editor window as a user would:
//   TestCommand(name)    triggers the menu command, tool or button of that object name
//                        (queued, so a dialog it opens does not hold the caller)
//   TestAnswer(answers)  queues answers for the next message boxes: "Yes,No,OK,Cancel,..."
//   TestClose(how)       "menu": File > Close; "box": the window's close box (queued)
//   TestState()          the editor's state as one line of text
//   TestData()           the editor's data string as it would be sent
// Each add-in adds members of its own beside these (typing, drawing).
#pragma once

#include "platform/addin/AddInProgram.h"

#include <functional>
#include <string>

class QAction;
class QString;
class QWidget;

namespace plat {

class ServedObject;

namespace AddInUser {

// Names the environment variable that holds the log file; call once, first.
void SetLogVariable(const char* name);
bool Active();
// Starts answering message boxes (call once the application object exists).
void Start();
// Appends a line to the log (nothing when inactive).
void Log(const std::string& line);

struct Editor {
    // The editor window (made on first use).
    std::function<QWidget&()> Window;
    // File > Close, as the user chooses it.
    std::function<void()> CloseByMenu;
    std::function<std::string()> State;
    std::function<std::string()> Data;
    // A command the window finds by name before its children are searched (a tool bar
    // button held elsewhere), or null.
    std::function<QAction*(const QString& name)> FindCommand;
};

// Adds TestCommand, TestAnswer, TestClose, TestState and TestData.
void AddMembers(ServedObject& link, Editor editor);

// The add-in program as its test variant runs it: the automated user reading LogVariable starts
// before start-up, logs "Started <State()>" after a "/debug" start and "Update ignored" for an
// Update on an unarmed object, and, while active, gives each link object the Members of the
// add-in's own user.
AddInProgram Driven(AddInProgram Program, const char* LogVariable,
                    std::function<std::string()> State, std::function<void(ServedObject&)> Members);

}  // namespace AddInUser

}  // namespace plat
